#pragma once

#include "certificates/common/certificate_reports.h"

class AlignmentRow;
struct ActiveSource;
struct StationeryRow;

// The Tamil Nadu certificate (state 23), held in the page header Section2, the report's first
// section. FillTNCertificate follows the lenient skeleton (lenient_build.h): its first step writes
// the validity period (FillTNValidityText), then placement on stationery without captions, the
// values (FillTNValues) and the report is shown. It states no verdict: a passed test shows its
// valid-upto date, a failed one leaves the place empty.
const Report::ReportDesign& TNPrintDesign();

// The section that holds the certificate.
Report::Section& TNCertificateSection(Report::ReportModel& model);
Report::Section& TNCertificateSection(CertificateReport& report);

// The load handler: name (5), address lines joined by ", " (6), phone (7), licence number and
// validity joined by " & " (34), identification line (71), station code (58 and 65).
void FillTNCentreBlock(Report::Section& s);

void FillTNCertificate();
// The certificate as FillTNCertificate places it for a row and a print mode, before any value is
// written: what the page-setup window measures.
Report::ReportModel TNCertificateAsPlaced(const AlignmentRow& row, bool withLabel);
// What each label a build writes can print at most (LongestText), on a certificate so placed.
void TNLongestTexts(Report::ReportModel& placed);

// Columns of tbl_TNAlignments: value pairs 0-31, the photograph's Height, Width, Left, Top 32-35,
// their defaults in 36-71 (column c at c + 36); the five result cells 72-81, spare 82-85, Move All
// 86-87; the defaults of 72-81 in 88-97 and of Move All in 98-99.
namespace TNAlign {
inline constexpr int ImageHeight = 32, ImageWidth = 33, ImageLeft = 34, ImageTop = 35;
inline constexpr int MoveAllLeft = 86, MoveAllTop = 87;
inline constexpr int ColumnCount = 100;
QStringList columnNames();
} // namespace TNAlign

// The validity period (setting Valid, as stored) beside "Validity:" (60); the values step puts
// the period the test was issued with in its place.
void FillTNValidityText(Report::Section& s);

// Without captions: 49 captions, rules and fixed texts hidden; 21 values at their column pairs
// plus Move All; the photograph placed and sized; the identification line 1250 twips right of
// the photograph's stored left and 200 above its stored bottom.
void PlaceTNForStationery(Report::Section& s, const StationeryRow& row);

// "YES" when the vehicle type begins with "4W with"; the category "2 Wheeler", "3 Wheeler",
// "4 Wheeler" by the type's first two characters, else the type itself.
QString TNCompliance(const QString& vehicleType);
QString TNCategory(const QString& vehicleType);

// The values of the test, the validity period it was issued with (60), the valid-upto date of a
// passed test and the photograph.
void FillTNValues(Report::Section& s, const ActiveSource& a, bool withLabel);
