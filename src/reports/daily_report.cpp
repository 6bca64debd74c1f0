/*
 * Lays out the daily report twice, for an A4 portrait and an A4 landscape sheet, as constant
 * tables of controls grouped into named sections, and gives each layout to its own window class.
 * Design() hands out a table, and the constructor passes that same table to ListReportWindow. It
 * then registers the window as its default instance and fills the centre's footer labels and the
 * CO heading through DataReport_Initialize. writePeriodLabels later writes the period's title and
 * text into labels found by section and control name, so those names must match the ones the code
 * looks up. The landscape window also sets the application's CoCorrector from the stored CHECK
 * setting each time it is built.
 */
#include "reports/list_reports.h"

#include "platform/numbers.h"
#include "platform/settings_store.h"

// The daily report, portrait and landscape: one band per test with its readings. Positions are
// twips from the left of the report's width and the top of each section; the controls stand in
// the stored order of their sections. Every column holds the widest value it can print beside its
// heading: a reading five digits (HC of a failing two-stroke engine reads above 9,999 ppm), a
// registration ten characters of the widest letters, a certificate number of twenty (a failed
// test's "F", a three-letter label code, a ten-character station code, six digits) on its one line;
// a make of thirty characters in real words, filling its lines where it must; only a make longer
// than its lines is cut.

using namespace Report;

namespace {

// DailyReport: A4 portrait, 11136 twips wide.
constexpr ControlDesign DailyHeader[] = {
    {"Label1", Kind::Label, 3768, 120, 3600, 330, "DAILY REPORT", {"Arial", 12, true}, Align::Centre, 0, false, true},
    {"Label2", Kind::Label, 5136, 540, 6000, 260, "Centre Name", {"Arial", 10, true}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label3", Kind::Label, 5136, 810, 6000, 240, "Address", {}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label4", Kind::Label, 5136, 1050, 6000, 240, "Address", {}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label5", Kind::Label, 5136, 1290, 6000, 240, "Phone No", {}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label6", Kind::Label, 1200, 900, 3600, 240, "Label6", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Label7", Kind::Label, 0, 1200, 1700, 240, "Report details on :", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label8", Kind::Label, 1700, 1200, 3400, 240, "Label8", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Shape1", Kind::Rectangle, 3768, 60, 3600, 420, "", {}, Align::Left, 0, false, true},
    {"Label9", Kind::Label, 0, 900, 1150, 240, "Licence No :", {"Arial", 8, true}, Align::Left, 0, false, true},
};
// The headings stand at 195 between two rules of tildes, one at the top and one at 390, each as
// wide as the report. Each heading's left and width match its detail control below, so a column
// moved here must be moved in DailyDetail too. For example, PUCC No. spans 580 to 2180 and Date
// starts at 2230.
constexpr ControlDesign DailyPageHeader[] = {
    {"Label15", Kind::Label, 0, 195, 550, 200, "Sl No", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label16", Kind::Label, 3070, 195, 1140, 200, "Veh No.", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label17", Kind::Label, 4240, 195, 680, 200, "Mfg Date", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label19", Kind::Label, 4960, 195, 1360, 200, "Veh Type", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label20", Kind::Label, 6350, 195, 960, 200, "Make", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label21", Kind::Label, 7340, 195, 450, 200, "Fuel", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label22", Kind::Label, 7820, 195, 460, 200, "CO", {"Arial", 8, true}, Align::Left, 0, false, true, nullptr, Fit::Figure},
    {"Label23", Kind::Label, 8310, 195, 460, 200, "HC", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label24", Kind::Label, 8800, 195, 645, 200, "NM/RHC", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label25", Kind::Label, 10455, 195, 680, 200, "Remarks", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label18", Kind::Label, 0, 0, 11136, 200, "~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~", {"Arial", 10.2}, Align::Left, 0, false, true},
    {"Label26", Kind::Label, 0, 390, 11136, 200, "~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~", {"Arial", 10.2}, Align::Left, 0, false, true},
    {"Label14", Kind::Label, 2230, 195, 810, 200, "Date", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label29", Kind::Label, 9475, 195, 460, 200, "CO2", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label30", Kind::Label, 9965, 195, 460, 200, "O2", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label10", Kind::Label, 580, 195, 1600, 200, "PUCC No.", {"Arial", 8, true}, Align::Left, 0, false, true},
};
// Each band is 540 high, and the tallest controls run from 60 to 480. The Date column holds two
// stacked lines: txtTestDate from 60 to 280 and txtTestTime from 280 to 500, both inside the band.
// The column after it is PUCC No. (580 to 2180), which is 1600 wide for the twenty-character
// number.
constexpr ControlDesign DailyDetail[] = {
    {"txtCerNo", Kind::Label, 0, 60, 550, 420, "", {}, Align::Left, 0, false, true, "CerNo", Fit::Figure},
    {"txtVehicleNo", Kind::Label, 3070, 60, 1140, 420, "", {}, Align::Left, 0, false, true, "VehicleNo", Fit::Shrink},
    {"txtDateOfMfg", Kind::Label, 4240, 60, 680, 420, "", {}, Align::Left, 0, false, true, "DateOfMfg", Fit::Figure},
    {"txtVehicleType", Kind::Label, 4960, 60, 1360, 420, "", {}, Align::Left, 0, false, true, "VehicleType", Fit::Shrink},
    {"txtMake", Kind::Label, 6350, 60, 960, 420, "", {}, Align::Left, 0, false, true, "Make", Fit::Shrink},
    {"txtFuel", Kind::Label, 7340, 60, 450, 420, "", {}, Align::Left, 0, false, true, "Fuel", Fit::Shrink},
    {"txtCO", Kind::Label, 7820, 60, 460, 240, "", {}, Align::Left, 0, false, true, "CO", Fit::Figure},
    {"txtHC", Kind::Label, 8310, 60, 460, 240, "", {}, Align::Left, 0, false, true, "HC", Fit::Figure},
    {"txtNMRHC", Kind::Label, 8800, 60, 645, 240, "", {}, Align::Left, 0, false, true, "NM/RHC", Fit::Figure},
    {"txtResult", Kind::Label, 10455, 60, 680, 240, "", {}, Align::Left, 0, false, true, "Result", Fit::Shrink},
    {"txtTestDate", Kind::Label, 2230, 60, 810, 220, "", {}, Align::Left, 0, false, true, "TestDate", Fit::Figure},
    {"txtTestTime", Kind::Label, 2230, 280, 810, 220, "", {}, Align::Left, 0, false, true, "TestTime", Fit::Figure},
    {"txtCO2", Kind::Label, 9475, 60, 460, 240, "", {}, Align::Left, 0, false, true, "CO2", Fit::Figure},
    {"txtO2", Kind::Label, 9965, 60, 460, 240, "", {}, Align::Left, 0, false, true, "O2", Fit::Figure},
    {"txtPUCCNo", Kind::Label, 580, 60, 1600, 240, "", {}, Align::Left, 0, false, true, "PUCCNo", Fit::Figure},
};
// Label13 is centred: 5068 plus half of its 1000 width gives 5568, half of 11136. Label12 ends at
// 5136 + 6000 = 11136, the right edge. Label11 and Label12 are named in DataReport_Initialize, so
// renaming them here breaks that lookup.
constexpr ControlDesign DailyPageFooter[] = {
    {"Label13", Kind::Label, 5068, 250, 1000, 240, "%p", {}, Align::Centre, 0, false, true},
    {"Label27", Kind::Label, 0, 0, 11136, 200, "~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~", {"Arial", 10.2}, Align::Left, 0, false, true},
    {"Label11", Kind::Label, 0, 250, 3600, 240, "", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Label12", Kind::Label, 5136, 250, 6000, 240, "Version", {}, Align::Right, qRgb(0x80, 0x80, 0xFF), true, true, nullptr, Fit::Shrink},
};
// DailyReport_Landscape: A4 landscape, the detail in a smaller font, as wide as the sheet lets a
// certificate number of twenty characters and a make of thirty print whole in their columns.
constexpr double LandscapeWidth = 13400;
// Unlike DailyHeader, there is no title box or Label1 here; the landscape title sits in the page
// header (Label32, Shape2). The right-aligned centre labels start at LandscapeWidth - 6000 = 7400,
// so they end on the right edge at 13400.
constexpr ControlDesign LandscapeHeader[] = {
    {"Label2", Kind::Label, LandscapeWidth - 6000, 480, 6000, 260, "Centre Name", {"Arial", 10, true}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label3", Kind::Label, LandscapeWidth - 6000, 750, 6000, 240, "Address", {}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label4", Kind::Label, LandscapeWidth - 6000, 990, 6000, 240, "Address", {}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label5", Kind::Label, LandscapeWidth - 6000, 1230, 6000, 240, "Phone No", {}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label6", Kind::Label, 1200, 900, 3600, 240, "Label6", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Label7", Kind::Label, 0, 1200, 1700, 240, "Report details on :", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label8", Kind::Label, 1700, 1200, 3400, 240, "Label8", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Label9", Kind::Label, 0, 900, 1150, 240, "Licence No :", {"Arial", 8, true}, Align::Left, 0, false, true},
};
// The headings are 360 high, room for two lines of the 7.5-point font. This is what lets "CO/ CO*"
// wrap. RPM and Oil T are columns that the portrait design does not have. The title box is
// centred: 6700 - 1800 = 4900, and with its 3600 width it spans 4900 to 8500 around the middle at
// 6700.
constexpr ControlDesign LandscapePageHeader[] = {
    {"Label15", Kind::Label, 0, 650, 560, 360, "Sl No.", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label16", Kind::Label, 3520, 650, 1130, 360, "Veh No.", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label17", Kind::Label, 4710, 650, 520, 360, "Mfg Date", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label19", Kind::Label, 5290, 650, 1460, 360, "Veh Type", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label20", Kind::Label, 6810, 650, 1620, 360, "Make", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label21", Kind::Label, 8490, 650, 520, 360, "Fuel", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label22", Kind::Label, 9070, 650, 420, 360, "CO", {"Arial", 7.5, true}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Label23", Kind::Label, 9550, 650, 440, 360, "HC", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label24", Kind::Label, 10050, 650, 610, 360, "NM/RHC", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label25", Kind::Label, 12720, 650, 680, 360, "Remarks", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label18", Kind::Label, 0, 470, LandscapeWidth, 200, "~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~", {"Arial", 7.7}, Align::Left, 0, false, true},
    {"Label26", Kind::Label, 0, 955, LandscapeWidth, 200, "~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~", {"Arial", 7.7}, Align::Left, 0, false, true},
    {"Label14", Kind::Label, 2700, 650, 760, 360, "Date", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label29", Kind::Label, 10720, 650, 440, 360, "CO2", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label30", Kind::Label, 11220, 650, 420, 360, "O2", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label10", Kind::Label, 620, 650, 1960, 360, "PUCC No.", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label28", Kind::Label, 11700, 650, 460, 360, "RPM", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Label31", Kind::Label, 12220, 650, 440, 360, "Oil T", {"Arial", 7.5, true}, Align::Left, 0, false, true},
    {"Shape2", Kind::Rectangle, LandscapeWidth / 2 - 1800, 40, 3600, 420, "", {}, Align::Left, 0, false, true},
    {"Label32", Kind::Label, LandscapeWidth / 2 - 1800, 100, 3600, 330, "DAILY REPORT", {"Arial", 12, true}, Align::Centre, 0, false, true},
};
// TxtCO_Corr takes txtCO's exact place (9070, 30, 420 by 200) and is the only control of either
// design whose last flag is false. Only one of the two ever shows in that place. The date and time
// stack from 30 to 220 and from 220 to 410, inside the 435 band.
constexpr ControlDesign LandscapeDetail[] = {
    {"txtCerNo", Kind::Label, 0, 30, 560, 380, "", {}, Align::Left, 0, false, true, "CerNo", Fit::Figure},
    {"txtVehicleNo", Kind::Label, 3520, 30, 1130, 380, "", {}, Align::Left, 0, false, true, "VehicleNo", Fit::Shrink},
    {"txtDateOfMfg", Kind::Label, 4710, 30, 520, 380, "", {}, Align::Left, 0, false, true, "DateOfMfg", Fit::Figure},
    {"txtVehicleType", Kind::Label, 5290, 30, 1460, 380, "", {}, Align::Left, 0, false, true, "VehicleType", Fit::Shrink},
    {"txtMake", Kind::Label, 6810, 30, 1620, 380, "", {}, Align::Left, 0, false, true, "Make", Fit::Shrink},
    {"txtFuel", Kind::Label, 8490, 30, 520, 380, "", {}, Align::Left, 0, false, true, "Fuel", Fit::Shrink},
    {"txtCO", Kind::Label, 9070, 30, 420, 200, "", {}, Align::Left, 0, false, true, "CO", Fit::Figure},
    {"txtHC", Kind::Label, 9550, 30, 440, 200, "", {}, Align::Left, 0, false, true, "HC", Fit::Figure},
    {"txtNMRHC", Kind::Label, 10050, 30, 610, 200, "", {}, Align::Left, 0, false, true, "NM/RHC", Fit::Figure},
    {"txtResult", Kind::Label, 12720, 30, 680, 200, "", {}, Align::Left, 0, false, true, "Result", Fit::Shrink},
    {"txtTestDate", Kind::Label, 2700, 30, 760, 190, "", {}, Align::Left, 0, false, true, "TestDate", Fit::Figure},
    {"txtTestTime", Kind::Label, 2700, 220, 760, 190, "", {}, Align::Left, 0, false, true, "TestTime", Fit::Figure},
    {"txtCO2", Kind::Label, 10720, 30, 440, 200, "", {}, Align::Left, 0, false, true, "CO2", Fit::Figure},
    {"txtO2", Kind::Label, 11220, 30, 420, 200, "", {}, Align::Left, 0, false, true, "O2", Fit::Figure},
    {"txtPUCCNo", Kind::Label, 620, 30, 1960, 200, "", {}, Align::Left, 0, false, true, "PUCCNo", Fit::Figure},
    {"Text1", Kind::Label, 11700, 30, 460, 200, "", {}, Align::Left, 0, false, true, "RPM", Fit::Figure},
    {"Text2", Kind::Label, 12220, 30, 440, 200, "", {}, Align::Left, 0, false, true, "OilTemp", Fit::Figure},
    {"TxtCO_Corr", Kind::Label, 9070, 30, 420, 200, "", {}, Align::Left, 0, false, false, "COCorrect", Fit::Figure},
};
// Both designs use the same footer control names, because DataReport_Initialize passes Label11 and
// Label12 to fillCentre in each. The page number is centred at 6200 + 500 = 6700, half of
// LandscapeWidth.
constexpr ControlDesign LandscapePageFooter[] = {
    {"Label13", Kind::Label, LandscapeWidth / 2 - 500, 240, 1000, 240, "%p", {}, Align::Centre, 0, false, true},
    {"Label27", Kind::Label, 0, 0, LandscapeWidth, 200, "~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~", {"Arial", 7.7}, Align::Left, 0, false, true},
    {"Label11", Kind::Label, 0, 240, 3600, 240, "", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Label12", Kind::Label, LandscapeWidth - 6000, 240, 6000, 240, "Version", {}, Align::Right, qRgb(0x80, 0x80, 0xFF), true, true, nullptr, Fit::Shrink},
};
// The section names are looked up by writePeriodLabels: Section4 for the header labels. The report
// footer has height 0 and no controls, so it takes no room.
constexpr SectionDesign DailySections[] = {
    {"Section4", SectionKind::ReportHeader, 1560, DailyHeader},
    {"Section2", SectionKind::PageHeader, 585, DailyPageHeader},
    {"Section1", SectionKind::Detail, 540, DailyDetail},
    {"Section3", SectionKind::PageFooter, 546, DailyPageFooter},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};
// These keep the same section names as the portrait design. writePeriodLabels for the landscape
// finds the title in Section2 and the period text in Section4.
constexpr SectionDesign LandscapeSections[] = {
    {"Section4", SectionKind::ReportHeader, 1590, LandscapeHeader},
    {"Section2", SectionKind::PageHeader, 1155, LandscapePageHeader},
    {"Section1", SectionKind::Detail, 435, LandscapeDetail},
    {"Section3", SectionKind::PageFooter, 525, LandscapePageFooter},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};

// This is passed as the design's font. The detail controls give no font of their own ({}), so it
// is the portrait detail's 8 points.
constexpr Font ReportFont{"Arial", 8};
// This font is one point smaller than ReportFont, which is the landscape detail's smaller font,
// since its detail controls give none of their own.
constexpr Font LandscapeFont{"Arial", 7};
// The sheet is 11906 by 16838 twips (A4 portrait), and the report is 11136 wide, so 770 twips of
// the sheet's width lie beside it.
constexpr ReportDesign DailyDesign{"DailyReport", "Daily Report", ReportFont, 11906, 16838, DailySections, 11136};
// The sheet's dimensions are swapped for landscape. Of its 16838 twips of width, the report takes
// 13400, which leaves 3438.
constexpr ReportDesign LandscapeDesign{"DailyReport_Landscape", "Daily Report", LandscapeFont, 16838, 11906,
                                       LandscapeSections, LandscapeWidth};

} // namespace

// This returns a reference to a namespace-scope constexpr table, which lives as long as the
// program, so callers may keep it.
const ReportDesign& DailyReport::Design()
{
    // This is the same object the constructor gives ListReportWindow, so a window and Design()
    // agree.
    return DailyDesign;
}

// This is the landscape counterpart of DailyReport::Design, and it too refers to a table that
// lives as long as the program.
const ReportDesign& DailyReport_Landscape::Design()
{
    // This is the object passed to the landscape constructor.
    return LandscapeDesign;
}

// Both daily report windows pass the same open flag, OpenFlagDailyReport. They differ only in the
// design they hand to ListReportWindow.
DailyReport::DailyReport() : ListReportWindow(DailyDesign, &WindowOpenFlags::OpenFlagDailyReport)
{
    // The window registers as the default instance before its labels are filled, so it already is
    // the default instance during DataReport_Initialize.
    setDefaultInstance(this);
    // This runs once, when the window is built, after the base window holds the design's controls.
    DataReport_Initialize();
}

// This fills what does not depend on the chosen period. writePeriodLabels fills the
// period-dependent labels separately.
void DailyReport::DataReport_Initialize()
{
    // "Ph :" is the text put before the phone number. Label11 and Label12 are page-footer controls
    // of both designs.
    fillCentre(QStringLiteral("Ph :"), QStringLiteral("Label11"), QStringLiteral("Label12"));
    // The portrait CO heading is 200 high, one line, so it gets no space for a break, unlike the
    // landscape "CO/ CO*".
    showJudgedCo(QStringLiteral("CO/CO*"));
}

// This writes the title and period into the report header's labels after a period has been chosen.
void DailyReport::writePeriodLabels()
{
    // This takes a reference, so the label changes below land in the model itself, not in a copy.
    Section& header = Model.section(QStringLiteral("Section4"));
    // An empty title leaves Label1 with its design caption "DAILY REPORT".
    if (!Period.title.isEmpty())
        SetReportLabel(header.control(QStringLiteral("Label1")), Period.title);
    // This is written even when empty, so the placeholder caption "Label8" never prints.
    SetReportLabel(header.control(QStringLiteral("Label8")), Period.periodText);
}

// This uses the same open flag as the portrait window. Only the landscape design is handed over.
DailyReport_Landscape::DailyReport_Landscape()
    : ListReportWindow(LandscapeDesign, &WindowOpenFlags::OpenFlagDailyReport)
{
    // The window registers before its initialisation, as the portrait constructor does.
    setDefaultInstance(this);
    // This also reads the CHECK setting into CoCorrector each time a landscape window is built.
    DataReport_Initialize();
}

// This is the same footer filling as the portrait design, plus the application's CoCorrector flag.
void DailyReport_Landscape::DataReport_Initialize()
{
    // This uses the same footer label names as the portrait design, which LandscapePageFooter
    // keeps.
    fillCentre(QStringLiteral("Ph :"), QStringLiteral("Label11"), QStringLiteral("Label12"));
    // CoCorrector follows CHECK (a CHECK that reads as no Boolean counts as off). The CO column
    // does not: a report lists tests judged before the setting last changed, each by its own flag,
    // in the place of txtCO; TxtCO_Corr stays hidden.
    app().CoCorrector = Num::toBool(SettingsStore::get(QStringLiteral("CHECK"))).value_or(false);
    showJudgedCo(QStringLiteral("CO/ CO*")); // the heading has room for two lines
}

// The landscape title is written into the page header, where Label32 stands, and the period text
// is written into the report header.
void DailyReport_Landscape::writePeriodLabels()
{
    // An empty title keeps Label32's design caption. Label32 is in Section2, since LandscapeHeader
    // has no Label1.
    if (!Period.title.isEmpty())
        SetReportLabel(Model.section(QStringLiteral("Section2")).control(QStringLiteral("Label32")), Period.title);
    // The period text is always written, as in the portrait report, so the "Label8" placeholder
    // never prints.
    SetReportLabel(Model.section(QStringLiteral("Section4")).control(QStringLiteral("Label8")), Period.periodText);
}
