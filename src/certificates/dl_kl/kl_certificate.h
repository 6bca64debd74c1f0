#pragma once

#include "certificates/common/certificate_reports.h"

class AlignmentRow;
struct ActiveSource;

// The Kerala certificate, printed for state indexes 13 and 0.
//
// FillKLCertificate, on a report just made from its design, in this order:
//   1. without captions (WithLabel as it stands; the setting is not read again): the placement
//      from the first row of tbl_KLAlignments (PlaceKLForStationery); with captions the row is
//      not read;
//   2. the values of the test from the record window that ActiveRecordForm names (FillKLValues);
//   3. the report is shown.
// No error is trapped: a failure ends the build before the report is shown.
const Report::ReportDesign& KLPrintDesign();

// Created by the builder's first reference; its creation writes the centre's details (14-18) and
// the identification line (Ver).
class dsrKLPrint : public CertificateReport, public DefaultInstance<dsrKLPrint>
{
    Q_OBJECT
public:
    dsrKLPrint();
};

void FillKLCertificate();

// Columns of tbl_KLAlignments: value pairs 0-19 (positions 29-38), Val 20/21, the results table's
// top-left corner 22/23, photograph 24/25 and 28/29, Res 26/27, Move All 30/31, model 32/33;
// spare 34-41; the factory default of column c in c + 42.
namespace KLAlign {
inline constexpr int ValidUptoLeft = 20, ValidUptoTop = 21, TestResultsLeft = 22, TestResultsTop = 23;
inline constexpr int ImageLeft = 24, ImageTop = 25, PassFailLeft = 26, PassFailTop = 27;
inline constexpr int ImageHeight = 28, ImageWidth = 29, MoveAllLeft = 30, MoveAllTop = 31;
inline constexpr int ModelLeft = 32, ModelTop = 33;
inline constexpr int CurrentCount = 34, DefaultsOffset = 42, ColumnCount = 76;
} // namespace KLAlign

// Without captions: the stationery's captions hidden (1-22, 44, 45, 51, 52); the values, Val and
// Res at their column pairs plus Move All; the results table moved as one so that its top-left
// corner (the left rule's Left, the top rule's Top) lands on columns 22/23 plus Move All, the
// horizontal shift kept with its fraction, the vertical one taken to a whole number (halves to
// even), each lower rule segment joined to the end of its upper one; the photograph at its
// columns plus Move All with the stored height and width; Ver along the photograph's lower edge,
// its right end 1230 twips beyond the photograph's.
void PlaceKLForStationery(Report::Section& s, const AlignmentRow& row);
// The certificate as step 1 places it for a row and a print mode, before any value is written:
// what the page-setup window measures.
Report::ReportModel KLCertificateAsPlaced(const AlignmentRow& row, bool withLabel);

// What each label a build writes can print at most (LongestText), on a certificate so placed.
void KLLongestTexts(Report::ReportModel& placed);

// The values of the test, the validity date, the verdict and the photograph.
void FillKLValues(Report::Section& s, const ActiveSource& a);
