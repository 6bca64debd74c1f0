#pragma once

#include "certificates/common/certificate_reports.h"

class AlignmentRow;
struct ActiveSource;

// The default certificate: every state without a layout of its own prints it.
//
// FillDLCertificate, in this order:
//   1. the serial number (position 117) is the decimal text of the serial of the test printed
//      (CertificateSource::certificateSerial of the record window in use; "0" for a failed test
//      and without a record window);
//   2. WithLabel is read afresh from the setting WITHLABEL ("True"/"False"; empty counts False, as
//      start-up treats it; any other text is a type mismatch);
//   3. with captions: the centre block (FillDLCentreBlock); without: the stationery placement from
//      the first row of tbl_DLAlignments (PlaceDLForStationery);
//   4. the values of the test from the record window that ActiveRecordForm names (FillDLValues);
//   5. the report is shown.
// No error is trapped: a failure ends the build before the report is shown.
const Report::ReportDesign& DLPrintDesign();

class dsrDLPrint : public CertificateReport, public DefaultInstance<dsrDLPrint>
{
    Q_OBJECT
public:
    dsrDLPrint();
};

void FillDLCertificate();

// Positions 32 (centre name), 33 (address lines 2 and 3, ", " between), 28-31 (the first four
// characters of the station code, one a box).
void FillDLCentreBlock(Report::Section& s, const QString& name, const QString& address2, const QString& address3,
                       const QString& stationCode);

// Columns of tbl_DLAlignments: value pairs 0-43, photograph 44-47, Move All 48-49; spare 50-57;
// the factory defaults of column c in c + 58.
namespace DLAlign {
inline constexpr int PhotoLeft = 44, PhotoTop = 45, PhotoHeight = 46, PhotoWidth = 47;
inline constexpr int MoveAllLeft = 48, MoveAllTop = 49;
inline constexpr int CurrentCount = 50, SpareCount = 8, DefaultsOffset = 58, ColumnCount = 108;
// Column names in order.
QStringList columnNames();
} // namespace DLAlign

// Without captions: positions 1-51 hidden; 60-72, 52-59 and 73 at their column pairs plus Move
// All; the photograph at its columns plus Move All with the stored height and width; the stamps
// 75-77 follow the photograph; the result sentence 116 and the boxes S1 and S2 move by Move All.
void PlaceDLForStationery(Report::Section& s, const AlignmentRow& row);
// The certificate as step 3 places it for a row and a print mode, before any value is written:
// what the page-setup window measures.
Report::ReportModel DLCertificateAsPlaced(const AlignmentRow& row, bool withLabel);

// What each label a build writes can print at most (LongestText), on a certificate so placed.
void DLLongestTexts(Report::ReportModel& placed);

// The values of the test (step 4): vehicle and test lines, emission rows, result and validity,
// photograph, stamps. Reads the Valid setting and the photograph file.
void FillDLValues(Report::Section& s, const ActiveSource& a, const QString& stationCode);

// The category line of a vehicle type: "2W..." "2 Wheeler", "3W..." "3 Wheeler", "4W..."
// "4 Wheeler", "B..." "Bus", "T..." "Truck"; any other type prints its own text.
QString DLCategory(const QString& vehicleType);
