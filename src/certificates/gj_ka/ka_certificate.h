#pragma once

#include "certificates/common/certificate_reports.h"

class AlignmentRow;
struct ActiveSource;
struct StationeryRow;

// The Karnataka certificate (state 12; also the state's layout when a spoiled print is re-issued
// from the print prompt). FillKACertificate follows the lenient skeleton (lenient_build.h):
// placement on stationery without captions, then the values (FillKAValues), then the report is
// shown. The report's load handler writes the centre's details and the identification line.
const Report::ReportDesign& KAPrintDesign();

// The load handler: name (3), address lines joined by ", " (4), phone (5), licence number (8),
// station code (9), identification line (90).
void FillKACentreBlock(Report::Section& s);

void FillKACertificate();
// The certificate as FillKACertificate places it for a row and a print mode, before any value is
// written: what the page-setup window measures.
Report::ReportModel KACertificateAsPlaced(const AlignmentRow& row, bool withLabel);
// What each label a build writes can print at most (LongestText), on a certificate so placed.
void KALongestTexts(Report::ReportModel& placed);

// Columns of tbl_KAAlignments: the value pairs of positions 70-83 in 0-27 (position p at
// 2(p - 70)), the gas-table offset 28-29, the photograph's Left, Top, Height, Width 30-33, Move
// All 34-35; the factory defaults of 0-33 in 36-69; the fee pair 70-71 (not printed), spare 72-73,
// six result cells 74-85 (not printed), their defaults 86-97, Move All's defaults 98-99.
namespace KAAlign {
inline constexpr int TestResultLeft = 28, TestResultTop = 29;
inline constexpr int ImageLeft = 30, ImageTop = 31, ImageHeight = 32, ImageWidth = 33;
inline constexpr int MoveAllLeft = 34, MoveAllTop = 35;
inline constexpr int ColumnCount = 100;
QStringList columnNames();
} // namespace KAAlign

// Without captions: positions 1-65, 89 and 91 hidden; 70-83 at their column pairs; the gas table
// (49-69) shifted by the gas-table offset; the photograph placed and sized, its stamps (85-87) and
// the identification line (90) moved with its top-left corner; the result line (88) moved by Move
// All. Every place counts from the design, plus Move All.
void PlaceKAForStationery(Report::Section& s, const StationeryRow& row);

// The values of the test: identity block, gas table (second row HC for "Petrol", else RHC/NMHC),
// result and validity, compliance sentence (shown only for a passed test with captions), photograph.
void FillKAValues(Report::Section& s, const ActiveSource& a, bool withLabel);
