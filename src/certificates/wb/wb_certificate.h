#pragma once

#include "certificates/common/certificate_reports.h"

#include <QColor>
#include <QPoint>

class AlignmentRow;
struct ActiveSource;

// The certificate of the West Bengal family: West Bengal (27), Orissa (20), Tripura (24), Bihar (3)
// and Nagaland (19) print dsrWBPrint, a small certificate at the top (what pre-printed stationery
// carries) above the full test report.
//
// FillWBCertificate, on a report just made from its design, in this order:
//   1. WithLabel is read afresh from the setting WITHLABEL (WithLabelSetting);
//   2. without captions: the top certificate's captions and frames (1-24) and Shape9 (152) are
//      hidden, its seven values (26-32) and the photograph (25) go to the first row of
//      tbl_WBAlignments plus Move All (PlaceWBForStationery);
//   3. in both modes the test report (the BottomBlock: 33-156 but the page border, the PEF caption
//      and the mobile-number row included) moves by BottomLeft/BottomTop plus Move All, the page
//      border (154) by Move All alone; a table without a row stops the build here even with
//      captions (MoveWBBottomBlock);
//   4. the state's captions: Orissa's and Tripura's number prefix and rule line, Orissa without
//      hologram and seal (ApplyWBStateCaptions); Bihar and Nagaland set theirs before step 1;
//   5. the values of the test from the record window that ActiveRecordForm names (FillWBValues);
//   6. the report is shown.
// No error is trapped: a failure ends the build before the report is shown. West Bengal's own
// after-step (the gas captions by the gas of the test printed) runs once the builder returns.
const Report::ReportDesign& WBPrintDesign();

// Created by the builder's first reference; its creation writes the centre's details and the
// identification line (positions 30, 32, 35-39, 51, 151; the phone line 153 for Tripura).
class dsrWBPrint : public CertificateReport, public DefaultInstance<dsrWBPrint>
{
    Q_OBJECT
public:
    dsrWBPrint();
};

void FillWBCertificate();
// Number prefix "" and the state's rule line (by name: Label12, Label2, Label23), then
// FillWBCertificate.
void FillBiharCertificate();
void FillNagalandCertificate();

// Columns of tbl_WBAlignments: value pairs 0-13 (positions 26-32), photograph 14/15 and 18/19,
// the test report's offset 16/17 (selected by name), Move All 20/21; spare 22-31; the factory
// default of column c in c + 32.
namespace WBAlign {
inline constexpr int ImageLeft = 14, ImageTop = 15, BottomLeft = 16, BottomTop = 17;
inline constexpr int ImageHeight = 18, ImageWidth = 19, MoveAllLeft = 20, MoveAllTop = 21;
inline constexpr int CurrentCount = 22, DefaultsOffset = 32, ColumnCount = 54;
} // namespace WBAlign

// Steps 2 to 4 above on a report just made from its design: without captions (stationery given)
// the placement from that row; in both modes the test report by (bottomLeft, bottomTop) plus Move
// All; the state's captions.
void PlaceWBCertificate(Report::Section& s, const AlignmentRow* stationery, double bottomLeft, double bottomTop,
                        int stateIndex);
// The certificate as those steps place it for a row (every column read from it) and a print mode,
// in StateIndex's state, before any value is written: what the page-setup window measures.
Report::ReportModel WBCertificateAsPlaced(const AlignmentRow& row, bool withLabel);
// Its parts. PlaceWBForStationery returns the Move All pair it read.
QPoint PlaceWBForStationery(Report::Section& s, const AlignmentRow& row);
void MoveWBBottomBlock(Report::Section& s, double bottomLeft, double bottomTop, QPoint moveAll);
void ApplyWBStateCaptions(Report::Section& s, int stateIndex);

// What each label a build writes can print at most (LongestText), on a certificate so placed.
void WBLongestTexts(Report::ReportModel& placed);

// The values of the test, the validity date, the verdict, the photograph, the fuel rows, the grade
// and the second CO caption. From the test window it reads the setting CHECK (a text that is no
// Boolean, the empty one included, is a type mismatch) and leaves it in CoCorrector.
void FillWBValues(Report::Section& s, const ActiveSource& a);

// The gas a fuel text names, "LPG" or "CNG", or empty: a single fuel ("LPG"), or a bi-fuel tag
// ("PET - LPG", "LPG - PET") by its fuel codes in characters 1-3 and 7-9, LPG looked for first.
QString WBGasOfFuel(const QString& fuel);

// The grade beside "Grade:": the CO limit and the CO read by the leading-number rule in single
// precision; half the limit or less "A" (green), up to the limit "B" (yellow), above it "C" (red).
struct WBGrade
{
    QString letter;
    QColor colour;
};
WBGrade GradeOf(const QString& limitText, const QString& coText);
