/*
 * Declares the account report's layout as constant tables of sections and controls and gives the
 * report window its behaviour. The constructor hands those tables to ListReportWindow, then
 * measures the header caption's text so that the two period labels sit just after its "From:" and
 * "To:". It then fills the page footer's centre labels. writePeriodLabels later puts the chosen
 * period's texts into those two labels.
 */
#include "reports/list_reports.h"

#include "platform/report/renderer.h"

#include <QFont>
#include <QFontMetricsF>

// The account report: one line per test with its fee, and the total of the fees after the last
// line. Positions are twips from the left of the report's width and the top of each section. The
// vehicle number's column holds a registration of seventeen characters (what the test window
// takes) at its design size, the longest vehicle type keeps room beside it, and the certificate
// number's a failed test's number of twenty characters; a value wider than its column prints
// smaller, on its one line.

using namespace Report;

namespace {

// AccountReport: A4 portrait, 10425 twips wide.
constexpr ControlDesign AccountHeader[] = {
    {"Label1", Kind::Label, 3412, 120, 3600, 330, "ACCOUNTS REPORT", {"Arial", 12, true}, Align::Centre, 0, false, true},
    {"Label2", Kind::Label, 4425, 560, 6000, 260, "Centre Name", {"Arial", 10, true}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label3", Kind::Label, 4425, 830, 6000, 240, "Address", {}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label4", Kind::Label, 4425, 1070, 6000, 240, "Phone No", {}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label5", Kind::Label, 6425, 1380, 4000, 240, "Phone No", {}, Align::Right, 0, false, true, nullptr, Fit::Shrink},
    {"Label6", Kind::Label, 1200, 1080, 3600, 240, "Label6", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Label7", Kind::Label, 0, 1380, 6400, 240, "Account details     From:                                       To:", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label8", Kind::Label, 2200, 1380, 1400, 240, "Label8", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Label9", Kind::Label, 4600, 1380, 1400, 240, "Label9", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Shape1", Kind::RoundedRectangle, 3412, 60, 3600, 420, "", {}, Align::Left, 0, false, true},
    {"Label22", Kind::Label, 0, 1080, 1150, 240, "License No :", {"Arial", 8, true}, Align::Left, 0, false, true},
};
// Each heading's left edge and width match the detail control of its column (0, 2140, 2940, 3940,
// 5640, 8240, 8940), so moving a column means changing both tables. The array order is not the
// order across the page: the serial number prints between the PUCC number and the test date.
constexpr ControlDesign AccountPageHeader[] = {
    {"Label10", Kind::Label, 0, 110, 2100, 200, "Pucc No.", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label11", Kind::Label, 2940, 110, 960, 200, "Test Date", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label12", Kind::Label, 2140, 110, 760, 200, "Serial no", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label13", Kind::Label, 3940, 110, 1660, 200, "Vehicle No.", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label16", Kind::Label, 5640, 110, 2560, 200, "Vehicle Type", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label14", Kind::Label, 8240, 110, 660, 200, "Result", {"Arial", 8, true}, Align::Left, 0, false, true},
    {"Label15", Kind::Label, 8940, 110, 1445, 200, "Fee", {"Arial", 8, true}, Align::Right, 0, false, true},
    {"Label17", Kind::Label, 0, -20, 10425, 200, "^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^", {"Arial", 7.9}, Align::Left, 0, false, true},
    {"Label19", Kind::Label, 0, 280, 10425, 140, "^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^", {"Arial", 7.9}, Align::Left, 0, false, true},
};
// Every detail caption is empty; the string after the visible flag names the field whose value
// fills it on each line. Fit::Figure is used for the number and date columns, Fit::Shrink for the
// free-text ones.
constexpr ControlDesign AccountDetail[] = {
    {"txtPUCCNo", Kind::Label, 0, 20, 2100, 200, "", {}, Align::Left, 0, false, true, "PUCCNo", Fit::Figure},
    {"txtTestDate", Kind::Label, 2940, 20, 960, 200, "", {}, Align::Left, 0, false, true, "TestDate", Fit::Figure},
    {"txtCerNo", Kind::Label, 2140, 20, 760, 200, "", {}, Align::Left, 0, false, true, "CerNo", Fit::Figure},
    {"txtVehicleNo", Kind::Label, 3940, 20, 1660, 200, "", {}, Align::Left, 0, false, true, "VehicleNo", Fit::Shrink},
    {"txtResult", Kind::Label, 8240, 20, 660, 200, "", {}, Align::Left, 0, false, true, "Result", Fit::Shrink},
    {"txtFee", Kind::Label, 8940, 20, 1445, 200, "", {}, Align::Right, 0, false, true, "Fee", Fit::Figure},
    {"txtVehicleType", Kind::Label, 5640, 20, 2560, 200, "", {}, Align::Left, 0, false, true, "VehicleType", Fit::Shrink},
};
// The two empty labels at the bottom get their text at run time from fillCentre in
// DataReport_Initialize.
constexpr ControlDesign AccountPageFooter[] = {
    {"Label18", Kind::Label, 4712, 200, 1000, 240, "%p", {}, Align::Centre, 0, false, true},
    {"Label21", Kind::Label, 0, 0, 10425, 200, "^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^", {"Arial", 7.9}, Align::Left, 0, false, true},
    {"Label24", Kind::Label, 0, 200, 3600, 240, "", {}, Align::Left, 0, false, true, nullptr, Fit::Shrink},
    {"Label26", Kind::Label, 4425, 200, 6000, 240, "", {}, Align::Right, qRgb(0x80, 0x80, 0xFF), true, true, nullptr, Fit::Shrink},
};
// The rectangle spans 7880 to 10425 twips, enclosing both the "Total :" label (7940 to 8900) and
// the total under the fee column (8940 to 10385).
constexpr ControlDesign AccountReportFooter[] = {
    {"Label20", Kind::Label, 7940, 45, 960, 200, "Total :", {"Arial", 8, true}, Align::Right, 0, false, true},
    {"Function1", Kind::Label, 8940, 45, 1445, 200, "", {"Arial", 8, true}, Align::Right, 0, false, true, "Fee", Fit::Figure},
    {"Shape2", Kind::Rectangle, 7880, 15, 2545, 255, "", {}, Align::Left, 0, false, true},
};
// Heights are in twips; the 240-twip detail section holds the 200-twip-high line controls placed
// 20 twips down.
constexpr SectionDesign AccountSections[] = {
    {"Section4", SectionKind::ReportHeader, 1665, AccountHeader},
    {"Section2", SectionKind::PageHeader, 390, AccountPageHeader},
    {"Section1", SectionKind::Detail, 240, AccountDetail},
    {"Section3", SectionKind::PageFooter, 435, AccountPageFooter},
    {"Section5", SectionKind::ReportFooter, 285, AccountReportFooter},
};

constexpr Font ReportFont{"Arial", 8};
// The page is 11906 by 16838 twips. The last value, 10425, is the printable width that the
// full-width rules and the footer rectangle's right edge reach.
constexpr ReportDesign AccountDesign{"AccountReport", "Account Report", ReportFont, 11906, 16838, AccountSections,
                                     10425};

// Where the text of a label ends when it has printed `prefix` (twips from the section's left).
double endOf(const Control& label, const QString& prefix)
{
    QFont f(installedFamily(label.fontFamily));
    // One point is 20 twips, so a pixel size of points times 20 makes the font metrics measure in
    // twips, the unit of label.left. For example, 8 pt gives a 160-pixel font.
    f.setPixelSize(int(label.fontPoints * 20 + 0.5));
    f.setBold(label.bold);
    return label.left + QFontMetricsF(f).horizontalAdvance(prefix);
}

} // namespace

// Returns the same constant design the constructor passes to the base window.
const ReportDesign& AccountReport::Design()
{
    return AccountDesign;
}

AccountReport::AccountReport() : ListReportWindow(AccountDesign, &WindowOpenFlags::OpenFlagAccountReport)
{
    setDefaultInstance(this);
    // The first and last day stand in the gaps that the caption of Label7 leaves after "From:"
    // and "To:".
    Section& header = Model.section(QStringLiteral("Section4"));
    const Control& caption = header.control(QStringLiteral("Label7"));
    const qsizetype to = caption.caption.indexOf(QStringLiteral("To:"));
    // "From:" starts at index 20 of the caption (15 characters of "Account details", then 5
    // spaces), so left(25) measures up to and including it. The label then starts 60 twips past
    // that end.
    header.control(QStringLiteral("Label8")).left
        = endOf(caption, caption.caption.left(caption.caption.indexOf(QStringLiteral("From:")) + 5)) + 60;
    // to + 3 takes the prefix through "To:", so the last day starts 60 twips after it.
    header.control(QStringLiteral("Label9")).left = endOf(caption, caption.caption.left(to + 3)) + 60;
    DataReport_Initialize();
}

void AccountReport::DataReport_Initialize()
{
    // The footer labels named here are empty in the design, so any text they show comes from this
    // call.
    fillCentre(QStringLiteral("Ph: "), QStringLiteral("Label24"), QStringLiteral("Label26"));
}

void AccountReport::writePeriodLabels()
{
    Section& header = Model.section(QStringLiteral("Section4"));
    // The header labels, placed by the constructor, are 1400 twips wide with Fit::Shrink, so a
    // longer period text prints smaller rather than running into the next gap.
    SetReportLabel(header.control(QStringLiteral("Label8")), Period.periodText);
    SetReportLabel(header.control(QStringLiteral("Label9")), Period.toText);
}
