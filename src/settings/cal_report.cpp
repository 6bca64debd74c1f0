/*
 * Describes the calibration report as constant data (fonts, a ruled box, 73 controls in one detail
 * section) and wraps it in a window that builds its Model from that data, previews it and prints
 * it. ShowCalReport sets the open flag, disables six toolbar buttons and calls showReport, which
 * refreshes the preview and shows the window in the main window's MDI area or on its own.
 * FillCalReport writes the Calibration page's texts into control captions, by number for most
 * labels and by name for the canister values. Printing errors come back as TovixError and are
 * reported under the report's caption.
 */
#include "settings/cal_report.h"

#include "session/app_state.h"
#include "session/window_host.h"
#include "session/toolbar_state.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/report/preview.h"
#include "platform/tovix_error.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Report;

namespace {

// The report's own font, handed to CalReportDesign below; the entries of Detail that name no font
// are listed without one.
constexpr Font ReportFont{"Arial", 10};
// The title, the manufacturer's lines and the "Gas" heading.
constexpr Font HeadFont{"Arial", 12, true};
// The table's headings and its twelve values.
constexpr Font TableFont{"Arial", 10, true};

// Short aliases keep each entry of Detail on one line.
constexpr auto L = Kind::Label;
constexpr auto N = Kind::Line;
constexpr auto C = Align::Centre;

// The ruled box: left and right edges, the split between captions and values, and the tops of
// its eight rows (the last entry is its bottom).
constexpr double BoxLeft = 900, BoxRight = 11000, Split = 5000, Caption = 1000, Value = 5100;
// Row i of the box runs from Row[i] to Row[i + 1]; captions sit 100 below a row's top, so caption
// 6 is at 5800 inside row 5's span of 5700 to 8400.
constexpr double Row[] = {2200, 2700, 3200, 4300, 4800, 5700, 8400, 8900, 10300};
// The gas table in row 6 and the canister table in row 8: columns at 5000, 7000 and 9000.
constexpr double TagColumn = 7000, ObservedColumn = 9000;
// Gas row i starts at 6200 + 360 × i, so gas(5) is 8000 and its 300-high label ends at 8300, above
// the rule at 8400.
constexpr double GasTop = 6200, GasStep = 360;
// The three canister lines inside the last row (8900 to 10300): the last starts at 9900 and ends
// at 10200.
constexpr double CanisterTop[] = {9000, 9450, 9900};

constexpr double gas(int i) { return GasTop + GasStep * i; }

// A value of the gas table: in the column at `column`, on gas row i, its name its caption until
// the build writes the figure.
constexpr ControlDesign gasFigure(const char* name, double column, int i)
{
    // The figure starts 100 right of its column rule and is 1800 wide, inside the 2000 between
    // rules; gasFigure("Label31", TagColumn, 0) lands at 7100, 6200.
    return asFigure({name, L, column + 100, gas(i), 1800, 300, name, TableFont, C});
}

// FillCalReport reaches Label2 to Label43 by number, and in this array LabelN is the Nth entry
// counting from one; moving an entry changes which label a number reaches. Label48 to Label50 are
// set by name and do not depend on order.
constexpr ControlDesign Detail[] = {
    {"Label1", L, BoxLeft, 300, BoxRight - BoxLeft, 450, "CALIBRATION REPORT", HeadFont, C},
    // Each manufacturer's line has room for two lines of its least size.
    asValue({"Label2", L, BoxLeft, 820, BoxRight - BoxLeft, 330, "Mfg Name", HeadFont, C}),
    asValue({"Label3", L, BoxLeft, 1155, BoxRight - BoxLeft, 330, "Address1", HeadFont, C}),
    asValue({"Label4", L, BoxLeft, 1490, BoxRight - BoxLeft, 330, "Address2", HeadFont, C}),
    {"Label5", L, Value, Row[5] + 80, 1800, 320, "Gas", HeadFont},
    {"Label6", L, 7400, 1860, 700, 300, "Date:"},
    asValue({"Label7", L, 8100, 1860, 2900, 300, "Date cmd"}),
    {"Label8", L, Caption, Row[0] + 100, 3900, 300, "1. Instrument Model:"},
    {"Label9", L, Caption, Row[1] + 100, 3900, 300, "2. Instrument Sl. No.:"},
    {"Label10", L, Caption, Row[2] + 100, 3900, 300, "3. PUC Centre:"},
    {"Label11", L, Caption, Row[3] + 100, 3900, 300, "4. Reg. No. of PUC Centre:"},
    {"Label12", L, Caption, Row[4] + 100, 3900, 300, "5. Objective of the test:"},
    {"Label13", L, Caption, Row[5] + 100, 3900, 300, "6. Calibration:"},
    {"Label14", L, TagColumn + 100, Row[5] + 80, 1800, 300, "Tag Value", TableFont, C},
    {"Label15", L, ObservedColumn + 100, Row[5] + 80, 1800, 300, "Observed Value", TableFont, C},
    {"Label16", L, Value, gas(0), 1800, 300, "Propane (ppm)"},
    {"Label17", L, Value, gas(1), 1800, 300, "Hexane (ppm)"},
    {"Label18", L, Value, gas(2), 1800, 300, "CO (%)"},
    {"Label19", L, Value, gas(3), 1800, 300, "CO2 (%)"},
    {"Label20", L, Value, gas(4), 1800, 300, "O2 (%)"},
    {"Label21", L, Value, gas(5), 1800, 300, "NOx (ppm)"},
    {"Label22", L, Caption, Row[6] + 100, 3900, 300, "7. Calibration Due Date:"},
    asValue({"Label23", L, Caption, 11300, 4000, 300, "Name ( Calibrated by )"}),
    asValue({"Label24", L, Value, Row[0] + 100, 5800, 300, "Model"}),
    asValue({"Label25", L, Value, Row[1] + 100, 5800, 300, "Serial No."}),
    asValue({"Label26", L, Value, Row[2] + 80, 5800, 300, "PUC centre Name"}),
    asValue({"Label27", L, Value, Row[2] + 400, 5800, 300, "Add1"}),
    asValue({"Label28", L, Value, Row[2] + 720, 5800, 300, "Add2"}),
    asValue({"Label29", L, Value, Row[3] + 100, 5800, 300, "Reg. No."}),
    {"Label30", L, Value, Row[4] + 80, 5800, 760,
     "To carry out Physcial and calibration of Gas Analyser as per the test procedure specified in Annexure 1 of "
     "CMVR / TAP 115-116 Part-8."},
    gasFigure("Label31", TagColumn, 0),
    gasFigure("Label32", TagColumn, 1),
    gasFigure("Label33", TagColumn, 2),
    gasFigure("Label34", TagColumn, 3),
    gasFigure("Label35", TagColumn, 4),
    gasFigure("Label36", TagColumn, 5),
    gasFigure("Label37", ObservedColumn, 0),
    gasFigure("Label38", ObservedColumn, 1),
    gasFigure("Label39", ObservedColumn, 2),
    gasFigure("Label40", ObservedColumn, 3),
    gasFigure("Label41", ObservedColumn, 4),
    gasFigure("Label42", ObservedColumn, 5),
    asValue({"Label43", L, Value, Row[6] + 100, 5800, 300, "Due date"}),
    // The box, its row rules, the split and the gas table's rules.
    {"Line2", N, BoxLeft, Row[0], BoxRight - BoxLeft, 0},
    {"Line3", N, BoxLeft, Row[1], BoxRight - BoxLeft, 0},
    {"Line4", N, BoxLeft, Row[2], BoxRight - BoxLeft, 0},
    {"Line5", N, BoxLeft, Row[3], BoxRight - BoxLeft, 0},
    {"Line6", N, BoxLeft, Row[4], BoxRight - BoxLeft, 0},
    {"Line7", N, BoxLeft, Row[5], BoxRight - BoxLeft, 0},
    {"Line8", N, BoxLeft, Row[6], BoxRight - BoxLeft, 0},
    {"Line9", N, BoxLeft, Row[7], BoxRight - BoxLeft, 0},
    {"Line10", N, BoxLeft, Row[8], BoxRight - BoxLeft, 0},
    {"Line11", N, BoxLeft, Row[0], 0, Row[8] - Row[0]},
    {"Line12", N, BoxRight, Row[0], 0, Row[8] - Row[0]},
    {"Line13", N, Split, Row[0], 0, Row[8] - Row[0]},
    {"Line16", N, Split, GasTop - 60, BoxRight - Split, 0},
    {"Line18", N, TagColumn, Row[5], 0, Row[6] - Row[5]},
    {"Line19", N, ObservedColumn, Row[5], 0, Row[6] - Row[5]},
    {"Line1", N, Split, gas(1) - 40, BoxRight - Split, 0},
    {"Line17", N, Split, gas(2) - 40, BoxRight - Split, 0},
    {"Line15", N, Split, gas(3) - 40, BoxRight - Split, 0},
    {"Line14", N, Split, gas(4) - 40, BoxRight - Split, 0},
    {"Label44", L, Caption, Row[7] + 100, 3900, 300, "8. Calibration Gas Canister:"},
    {"Line20", N, Split, CanisterTop[1] - 50, BoxRight - Split, 0},
    {"Line21", N, Split, CanisterTop[2] - 50, BoxRight - Split, 0},
    {"Label45", L, Value, CanisterTop[0], 1800, 300, "Number"},
    {"Label46", L, Value, CanisterTop[1], 1800, 300, "Make"},
    {"Label47", L, Value, CanisterTop[2], 1850, 300, "Exp./ Validity Date"},
    asValue({"Label48", L, TagColumn + 100, CanisterTop[0], 3800, 300, "Number Value"}),
    asValue({"Label49", L, TagColumn + 100, CanisterTop[1], 3800, 300, "Make Value"}),
    asValue({"Label50", L, TagColumn + 100, CanisterTop[2], 3800, 300, "Exp./ Validity Date Value"}),
    {"Line23", N, TagColumn, Row[7], 0, Row[8] - Row[7]},
    {"Line24", N, Caption, 11250, 3500, 0},
};
// Keeps the count stated in the header true: adding or removing a control stops the build until
// this is changed.
static_assert(std::size(Detail) == 73);

// Five sections in this stored order; only Section1 holds controls, and Section1() finds it by
// name.
constexpr SectionDesign Sections[] = {
    {"Section4", SectionKind::ReportHeader, 0, {}}, {"Section2", SectionKind::PageHeader, 0, {}},
    {"Section1", SectionKind::Detail, 12045, Detail}, {"Section3", SectionKind::PageFooter, 0, {}},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};

constexpr ReportDesign CalReportDesign{"dsrCalReport", "Calibration Report", ReportFont, 11906, 16838, Sections};

} // namespace

// Returns the one constant design object, so the reference stays valid for the whole program.
const ReportDesign& dsrCalReport::design()
{
    return CalReportDesign;
}

// Model is built from the design here, so every new window starts from the designed captions, not
// from a previous fill.
dsrCalReport::dsrCalReport()
    : ReportWindow(QStringLiteral("dsrCalReport"), QStringLiteral("Calibration Report"),
                   &WindowOpenFlags::OpenFlagCalReport),
      Model(ReportModel::fromDesign(CalReportDesign))
{
    // No outer margins so the preview pane takes the window's full width; the button bar keeps a
    // 6-pixel margin on three sides.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 6, 6, 0);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    bar->addWidget(cmdPrint);
    bar->addStretch();
    layout->addLayout(bar);
    // The pane is given the address of Model, so it shows the captions FillCalReport writes into
    // it.
    Preview = new ReportPreviewPane(&Model, this);
    layout->addWidget(Preview);
    // The click goes through cmdPrint_Click so that a printing error is caught and shown rather
    // than escaping the signal.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    setDefaultInstance(this);
}

void dsrCalReport::showReport()
{
    // Refreshed before showing, so the page on screen carries the captions set since the last
    // refresh.
    Preview->refresh();
    // With no host window the report becomes a top-level window.
    if (auto* mw = windowHost())
        mw->showMdiChild(this);
    else
        show();
}

QString dsrCalReport::print() const
{
    // Any TovixError from Printer::print passes through to the caller.
    return Printer::print(Model);
}

void dsrCalReport::cmdPrint_Click()
{
    try {
        // The returned PDF name is not used here.
        print();
    } catch (const TovixError& e) {
        // The error and a routine that shows it are handed to PrinterChoice, which decides whether
        // the routine runs.
        PrinterChoice::showFailure(e, [](const TovixError& shown) {
            Dialogs::error(QStringLiteral("Error Number : "), shown.number, QStringLiteral("\r,"), shown.description,
                           QStringLiteral("Calibration Report"));
        });
    }
}

void dsrCalReport::closeEvent(QCloseEvent* event)
{
    // The base handler runs first; the MDI frame is closed afterwards only if it is still visible.
    ReportWindow::closeEvent(event);
    // Closed from the program (CloseTopWindow): its MDI frame goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->isVisible())
        frame->close();
}

// Texts go in as given, untrimmed; each assignment replaces a caption in the report's Model.
void FillCalReport(dsrCalReport& report, const CalReportSource& s)
{
    auto set = [&](int position, const QString& text) { report.control(position).caption = text; };
    set(2, s.boxes[0]);
    set(3, s.boxes[1]);
    set(4, s.boxes[2]);
    set(7, s.dateTime);
    for (int i = 0; i < 6; ++i)
        set(24 + i, s.boxes[3 + i]); // model, serial, centre name and address, registration
    // Cells alternate tag and observed per gas row: row 2 (CO) takes cells[4] into Label33 and,
    // below, cells[5] into Label39.
    for (int row = 0; row < 6; ++row)
        set(31 + row, s.cells[2 * row]);
    for (int row = 0; row < 6; ++row)
        set(37 + row, s.cells[2 * row + 1]);
    set(43, s.boxes[10]);
    set(23, s.boxes[9]);
    // The three canister values are addressed by name.
    report.control(QStringLiteral("Label48")).caption = s.boxes[11];
    report.control(QStringLiteral("Label49")).caption = s.boxes[12];
    report.control(QStringLiteral("Label50")).caption = s.canisterExpiry;
}

void ShowCalReport()
{
    // Set before the report opens; frmSettings::Form_Unload reads this flag when choosing whether
    // to show Exit.
    app().Flags.OpenFlagCalReport = true;
    for (int b : {TbButton::New, TbButton::Open, TbButton::Reports, TbButton::Backup, TbButton::Settings,
                  TbButton::PageSetup})
        MainToolbar::setEnabled(b, false);
    // load() supplies the window, which is then refreshed and shown.
    dsrCalReport::load()->showReport();
}
