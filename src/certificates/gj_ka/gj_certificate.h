#pragma once

#include "certificates/common/certificate_reports.h"

class AlignmentRow;
struct ActiveSource;
struct StationeryRow;

// The Gujarat certificate (state 7). FillGJCertificate follows the lenient skeleton
// (lenient_build.h): placement on stationery without captions, then the values (FillGJValues),
// then the report is shown. The report's load handler writes the centre's details, its phone line
// and the identification line.
const Report::ReportDesign& GJPrintDesign();

// The load handler: name (21 and 23), licence number (22), address lines joined by "," (24),
// identification line (27), "Ph. : " and the phone (45).
void FillGJCentreBlock(Report::Section& s);

void FillGJCertificate();
// The certificate as FillGJCertificate places it for a row and a print mode, before any value is
// written: what the page-setup window measures.
Report::ReportModel GJCertificateAsPlaced(const AlignmentRow& row, bool withLabel);
// What each label a build writes can print at most (LongestText), on a certificate so placed.
void GJLongestTexts(Report::ReportModel& placed);

// Columns of tbl_GJAlignments: 29 Left/Top pairs, Move All (34-35) and the photograph's Height and
// Width (36-37) in 0-61; the factory default of column c in c + 62.
namespace GJAlign {
inline constexpr int ImageLeft = 26, ImageTop = 27, MoveAllLeft = 34, MoveAllTop = 35;
inline constexpr int ImageHeight = 36, ImageWidth = 37;
inline constexpr int CurrentCount = 62, ColumnCount = 124;
QStringList columnNames();
} // namespace GJAlign

// Without captions: every control whose name begins with "V" hidden; the values, the photograph
// (placed and sized) and the stamp 50 twips inside its stored corner at their column pairs plus
// Move All; the identification line 3000 twips left of the photograph's right edge and 200 above
// its bottom edge.
void PlaceGJForStationery(Report::Section& s, const StationeryRow& row);

// Which rows of the standards table a test fills.
enum class GJFuelClass { Petrol, Gas, BiFuel };
GJFuelClass GJFuelClassOf(const ActiveSource& a);

// The values of the test: the vehicle and test block (the vehicle type three times), the readings
// and the standards rows by fuel class (both rows emptied first), the stamps, result, validity
// and photograph.
void FillGJValues(Report::Section& s, const ActiveSource& a, bool withLabel);
