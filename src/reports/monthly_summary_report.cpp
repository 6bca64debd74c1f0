/*
 * Monthly and summary report window: a fixed layout of report header, detail table and page footer
 * is copied, shifted by the margins, and shown in a preview pane above a Print button. The
 * constructor fills the centre's header and the footer once. Start loads the window, sets title
 * and period, asks FillSummaryStatistics for the figures of the period, then writes them into the
 * detail and shows the report. If no figures come back, it closes the window unseen instead.
 * Printing sends the same placed model to the printer. Closing restores the report buttons, clears
 * OpenFlagSummaryReport and closes the reports window.
 */
#include "reports/monthly_summary_report.h"

#include "session/window_host.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/report/preview.h"
#include "platform/tovix_error.h"
#include "reports/frm_reports.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Report;

namespace {

// The fonts the sections' controls name; the report as a whole is given PlainFont in Layout below.
constexpr Font PlainFont{"Arial", 8.25};
constexpr Font TitleFont{"Arial", 16, true};
constexpr Font CentreNameFont{"Arial", 11, true};
constexpr Font AddressFont{"Arial", 9};
constexpr Font PeriodFont{"Arial", 8.25, true};
constexpr Font HeadingFont{"Arial", 9, true};
constexpr Font FigureFont{"Arial", 10};
constexpr Font FooterFont{"Arial", 8};
constexpr Font CaretsFont{"Arial", 6};

constexpr QRgb LightBlue = 0x8080FF; // &HFF8080 (blue, green, red)

// Report header, Section4.
constexpr ControlDesign HeaderControls[] = {
    {"Label1", Kind::Label, 3226, 115, 4147, 375, "REPORT", TitleFont, Align::Centre},
    asValue({"Label2", Kind::Label, 5452, 930, 4515, 285, "TEST CENTRE NAME", CentreNameFont, Align::Right}),
    asValue({"Label3", Kind::Label, 5452, 1176, 4515, 285, "Address", AddressFont, Align::Right}),
    asValue({"Label4", Kind::Label, 5452, 1440, 4515, 285, "Address", AddressFont, Align::Right}),
    asValue({"Label5", Kind::Label, 6277, 1786, 3690, 285, "Phone No", AddressFont, Align::Right}),
    asValue({"Label6", Kind::Label, 1440, 1440, 1695, 240, "Label6", AddressFont}),
    {"Label7", Kind::Label, 58, 1786, 2505, 240, "Rport  for  the  Month  of :", PeriodFont, Align::Left, 0, false,
     false},
    asValue({"Label8", Kind::Label, 2480, 1786, 1770, 240, "Label8", PeriodFont, Align::Left, 0, false, false}),
    {"Label9", Kind::Label, 58, 1786, 5460, 240,
     "Summary  Report    From:                                       To:", PeriodFont, Align::Left, 0, false, false},
    asValue({"Label10", Kind::Label, 2247, 1786, 1620, 240, "Label10", PeriodFont, Align::Left, 0, false, false}),
    asValue({"Label11", Kind::Label, 4263, 1786, 1725, 240, "Label11", PeriodFont, Align::Left, 0, false, false}),
    {"Label47", Kind::Label, 58, 1440, 1440, 240, "License No :", AddressFont},
    {"Line13", Kind::Line, 0, 2247, 10020, 0},
    {"Line14", Kind::Line, 0, 2131, 10020, 0},
    {"Label46", Kind::Label, 0, 2074, 10020, 240, ""},
    {"Line15", Kind::Line, 0, 692, 10020, 0},
    {"Line16", Kind::Line, 0, 806, 10020, 0},
    {"Label50", Kind::Label, 0, 634, 10020, 240, ""},
};

// Detail, Section1: the table, the certificate-number ranges and the signature lines.
constexpr double RowTops[] = {855, 1482, 2052, 3140, 3711}; // 2 Wheeler, 3 Wheeler, 4 Wheeler, Others, TOTAL
// The ranges' rows: the first number after "From :" (which ends at 3181 in the fail row), "to :"
// after it, the last number after that.
constexpr double RangeL = 3240, RangeW = 2300, ToW = 300, RangeToL = RangeL + RangeW + 60;

// The asFigure controls start empty (or "0" or "-") and get their captions by name from
// SummaryStatistics::captions in WriteStatistics. The Fee_ controls and Line18 are the fee column,
// hidden or narrowed there. Worked positions: RangeToL = 3240 + 2300 + 60 = 5600, so "to :" spans
// 5600..5900 and the last number starts at 5600 + 300 + 60 = 5960 and ends at 8260.
constexpr ControlDesign DetailControls[] = {
    {"Line1", Kind::Line, 865, 174, 8385, 0},
    {"Line2", Kind::Line, 865, 744, 8385, 0},
    {"Line3", Kind::Line, 865, 1314, 8385, 0},
    {"Line4", Kind::Line, 865, 1884, 8385, 0},
    {"Line5", Kind::Line, 865, 2454, 8385, 0},
    {"Line6", Kind::Line, 865, 3024, 8385, 0},
    {"Line7", Kind::Line, 865, 4113, 8385, 0},
    {"Line8", Kind::Line, 863, 174, 0, 3975},
    {"Line9", Kind::Line, 2534, 173, 0, 3975},
    {"Line10", Kind::Line, 4435, 173, 0, 3975},
    {"Line11", Kind::Line, 6163, 173, 0, 3975},
    {"Line12", Kind::Line, 7891, 173, 0, 3975},
    {"Label12", Kind::Label, 921, 342, 1575, 285, "Type of Vehicle", HeadingFont, Align::Centre},
    {"Label18", Kind::Label, 2880, 230, 1335, 495, "Total Vehicles Tested", HeadingFont, Align::Centre},
    {"Label19", Kind::Label, 4608, 230, 1335, 495, "Vehicles Passed", HeadingFont, Align::Centre},
    {"Label20", Kind::Label, 6451, 230, 1335, 495, "Vehicles Rejected", HeadingFont, Align::Centre},
    {"Label13", Kind::Label, 921, 853, 1575, 285, "2 Wheeler", HeadingFont, Align::Centre},
    {"Label14", Kind::Label, 921, 1476, 1530, 285, "3 Wheeler", HeadingFont, Align::Centre},
    {"Label15", Kind::Label, 922, 2016, 1530, 285, "4 Wheeler", HeadingFont, Align::Centre},
    {"Label16", Kind::Label, 979, 3128, 1530, 270, "Others", HeadingFont, Align::Centre},
    {"Label17", Kind::Label, 979, 3695, 1530, 270, "TOTAL", HeadingFont, Align::Centre},
    asFigure({"Label21", Kind::Label, 3077, RowTops[0], 1005, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label22", Kind::Label, 3077, RowTops[1], 1005, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label23", Kind::Label, 3077, RowTops[2], 1005, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label24", Kind::Label, 3077, RowTops[3], 1005, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label25", Kind::Label, 3077, RowTops[4], 1005, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label26", Kind::Label, 4724, RowTops[0], 1125, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label27", Kind::Label, 4724, RowTops[1], 1125, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label28", Kind::Label, 4724, RowTops[2], 1125, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label29", Kind::Label, 4724, RowTops[3], 1125, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label30", Kind::Label, 4724, RowTops[4], 1125, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label31", Kind::Label, 6429, RowTops[0], 1305, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label32", Kind::Label, 6429, RowTops[1], 1305, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label33", Kind::Label, 6429, RowTops[2], 1305, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label34", Kind::Label, 6429, RowTops[3], 1305, 285, "", FigureFont, Align::Centre}),
    asFigure({"Label35", Kind::Label, 6429, RowTops[4], 1305, 285, "", FigureFont, Align::Centre}),
    // The certificate-number ranges: "From :", the first number, "to :" (Label52, Label53), the
    // last, each number with room for a failed test's of twenty characters on its one line.
    {"Label38", Kind::Label, 0, 4782, RangeL - 20, 240, "PUCC No issued for pass vehicles   From :", PlainFont},
    {"Label39", Kind::Label, 0, 5124, RangeL - 20, 240, "PUCC No issued for fail vehicles       From :", PlainFont},
    asFigure({"Label40", Kind::Label, RangeL, 4782, RangeW, 240, "-", PlainFont}),
    asFigure({"Label41", Kind::Label, RangeToL + ToW + 60, 4782, RangeW, 240, "-", PlainFont}),
    asFigure({"Label42", Kind::Label, RangeL, 5123, RangeW, 240, "-", PlainFont}),
    asFigure({"Label43", Kind::Label, RangeToL + ToW + 60, 5123, RangeW, 240, "-", PlainFont}),
    {"Label44", Kind::Label, 1418, 5519, 5445, 240, "Sorry,   No one vehicle tested in this time interval.", HeadingFont,
     Align::Centre, 0, false, false},
    {"Label36", Kind::Label, 0, 6140, 2550, 240, "Seal of testing centre", PlainFont},
    {"Label37", Kind::Label, 7198, 6140, 2550, 465, "Name of Authorised Signatory With Signature", PlainFont,
     Align::Centre},
    {"Line17", Kind::Line, 865, 3600, 8385, 0},
    {"Label51", Kind::Label, 979, 2592, 1530, 270, "Bus", HeadingFont, Align::Centre},
    asFigure({"Bus_Total", Kind::Label, 3077, 2622, 1005, 285, "", FigureFont, Align::Centre}),
    asFigure({"Bus_Pass", Kind::Label, 4724, 2622, 1125, 285, "", FigureFont, Align::Centre}),
    asFigure({"Bus_Rej", Kind::Label, 6429, 2622, 1305, 285, "", FigureFont, Align::Centre}),
    {"Line18", Kind::Line, 9250, 173, 0, 3975},
    {"Fee_Cap", Kind::Label, 7949, 230, 1335, 495, "Fee (Rs)", HeadingFont, Align::Centre},
    asFigure({"Fee_2Wheeler", Kind::Label, 8215, 855, 825, 285, "0", FigureFont, Align::Centre}),
    asFigure({"Fee_3Wheeler", Kind::Label, 8215, 1482, 825, 285, "0", FigureFont, Align::Centre}),
    asFigure({"Fee_4Wheeler", Kind::Label, 8215, 2052, 825, 285, "0", FigureFont, Align::Centre}),
    asFigure({"Fee_Other", Kind::Label, 8215, 3140, 825, 285, "0", FigureFont, Align::Centre}),
    asFigure({"Fee_Total", Kind::Label, 8215, 3711, 825, 285, "0", FigureFont, Align::Centre}),
    asFigure({"Fee_Bus", Kind::Label, 8215, 2622, 825, 285, "0", FigureFont, Align::Centre}),
    {"Label52", Kind::Label, RangeToL, 4782, ToW, 240, "to :", PlainFont},
    {"Label53", Kind::Label, RangeToL, 5124, ToW, 240, "to :", PlainFont},
};

// Page footer, Section3, on every page.
constexpr ControlDesign FooterControls[] = {
    asValue({"Label45", Kind::Label, 0, 232, 2592, 240, "Label45", FooterFont}),
    asValue({"Label49", Kind::Label, 6221, 232, 3510, 240, "Version", FooterFont, Align::Left, LightBlue, true}),
    {"Label48", Kind::Label, 0, 0, 9907, 173,
     "^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ "
     "^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ",
     CaretsFont},
};

// Five sections in report order; the page header and report footer have height 0 and no controls.
// Going by the captions set in DataReport_Initialize, the header is section 1 and the page footer
// section 4 when counted from one.
constexpr SectionDesign Sections[] = {
    {"Section4", SectionKind::ReportHeader, 2355, HeaderControls},
    {"Section2", SectionKind::PageHeader, 0, {}},
    {"Section1", SectionKind::Detail, 6810, DetailControls},
    {"Section3", SectionKind::PageFooter, 641, FooterControls},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};

// Name, caption, default font, page width and height, and the sections; kept constexpr and never
// changed, since every window works on its own copy.
constexpr ReportDesign Layout{"MonthlySummaryReport", "Monthly Report", PlainFont, 11906, 16838, Sections};

// A fresh copy of the layout, placed on the paper.
ReportModel placedModel()
{
    // fromDesign builds a separate model, so the margins added below never touch Layout, and
    // Design() still returns the unshifted layout.
    ReportModel m = ReportModel::fromDesign(Layout);
    // Every control of every section moves right by LeftMargin, so the whole page shifts together
    // and the columns keep their relative positions.
    for (Section& s : m.sections) {
        for (Control& c : s.controls)
            c.left += MonthlySummaryReport::LeftMargin;
        // Only the report header takes the top margin: it grows by TopMargin and its controls move
        // down by the same amount, keeping their spacing to the section's bottom edge.
        if (s.kind == SectionKind::ReportHeader) {
            s.height += MonthlySummaryReport::TopMargin;
            for (Control& c : s.controls)
                c.top += MonthlySummaryReport::TopMargin;
        } else if (s.kind == SectionKind::PageFooter) {
            // The page footer only grows; its controls stay where they are, so the bottom margin
            // is extra room below them.
            s.height += MonthlySummaryReport::BottomMargin;
        }
    }
    return m;
}

} // namespace

// The unplaced layout, without the margins placedModel adds.
const ReportDesign& MonthlySummaryReport::Design()
{
    return Layout;
}

// Model is built in the initialiser list, before the preview pane that is given its address, and
// lives as long as the window.
MonthlySummaryReport::MonthlySummaryReport()
    : ReportWindow(QStringLiteral("MonthlySummaryReport"), QStringLiteral("Monthly Report"),
                   &WindowOpenFlags::OpenFlagSummaryReport),
      Model(placedModel())
{
    // No margins or spacing, so the bar and the preview fill the window edge to edge.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(QStringLiteral("Print the report"));
    bar->addWidget(cmdPrint);
    bar->addStretch();
    layout->addLayout(bar);
    Preview = new ReportPreviewPane(&Model, this);
    layout->addWidget(Preview);
    connect(cmdPrint, &QPushButton::clicked, this, &MonthlySummaryReport::cmdPrint_Click);

    // Registered only after the widgets exist; the header and footer captions are then filled once
    // for the window's lifetime.
    setDefaultInstance(this);
    DataReport_Initialize();
}

// Only the caption changes; visibility stays as it was, and the preview shows the new text after
// its next refresh (showReport does one).
void MonthlySummaryReport::SetReportLabel(Control& label, const QString& text)
{
    label.caption = text;
}

// The centre's header and the footer, once, when the report is made.
void MonthlySummaryReport::DataReport_Initialize()
{
    const App& a = app();
    SetReportLabel(Model.control(1, 2), a.CentreName);
    SetReportLabel(Model.control(1, 3), a.CentreAddress1 + QStringLiteral(", ") + a.CentreAddress2);
    SetReportLabel(Model.control(1, 4), a.CentreAddress3);
    SetReportLabel(Model.control(1, 5), QStringLiteral("Ph: ") + a.CentrePhone);
    SetReportLabel(Model.control(1, 6), a.CentreLicenceNo);
    // The time is read once, so the time and the date parts come from the same instant; the footer
    // shows time first, then the month-first date with colons, e.g. "02:05:09 PM  " followed by
    // the date.
    const QDateTime now = Clock::now();
    SetReportLabel(Model.control(4, 1), Dates::toText(now.time(), QStringLiteral("hh:mm:ss AP")) + QStringLiteral("  ")
                                            + Dates::toText(now.date(), QStringLiteral("MM:dd:yyyy")));
    SetReportLabel(Model.control(4, 2), a.IdentificationString);
}

// Must run before WriteStatistics, which reads Label1's caption to decide on the fee column.
void MonthlySummaryReport::SetTitleAndPeriod(Kind kind, const ReportPeriod::Request& period)
{
    Section& header = Section4();
    // A null caption, as passed by {}, only makes the control visible and keeps its fixed text
    // from the layout.
    const auto show = [&header](const char* name, const QString& caption) {
        Control& c = header.control(QString::fromLatin1(name));
        c.visible = true;
        if (!caption.isNull())
            SetReportLabel(c, caption);
    };
    // Monthly shows Label7 with the period beside it. The summary shows Label9, whose wide caption
    // leaves gaps where Label10 (at 2247) and Label11 (at 4263) hold the from and to texts on the
    // same line.
    if (kind == Kind::Monthly) {
        SetReportLabel(header.control(QStringLiteral("Label1")), QStringLiteral("MONTHLY REPORT"));
        show("Label7", {});
        show("Label8", period.periodText);
    } else {
        SetReportLabel(header.control(QStringLiteral("Label1")), QStringLiteral("SUMMARY REPORT"));
        show("Label9", {});
        show("Label10", period.periodText);
        show("Label11", period.toText);
    }
}

void MonthlySummaryReport::WriteStatistics(const SummaryStatistics::Figures& figures, int stateIndex)
{
    Section& detail = Section1();
    // Each key of the map names a detail control; a caption for a name missing from DetailControls
    // would depend on how Section::control treats unknown names.
    const QMap<QString, QString> cells = SummaryStatistics::captions(figures);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        SetReportLabel(detail.control(it.key()), it.value());
    // The "Sorry, No one vehicle tested" line is visible exactly when the figures say no vehicle
    // was tested, and hidden otherwise.
    detail.control(QStringLiteral("Label44")).visible = figures.noVehicleTested();

    const QString& title = Section4().control(QStringLiteral("Label1")).caption;
    // When the state and the title do not show fees, the fee rules are narrowed to NarrowRuleWidth
    // and the fee captions hidden. Nothing here makes them visible again.
    if (!SummaryStatistics::showsFeeColumn(stateIndex, title)) {
        for (const QString& rule : SummaryStatistics::feeColumnRules())
            detail.control(rule).width = SummaryStatistics::NarrowRuleWidth;
        for (const QString& name : SummaryStatistics::feeColumnControls())
            detail.control(name).visible = false;
    }
}

void MonthlySummaryReport::Start(Kind kind, const ReportPeriod::Request& period)
{
    // load() gives the window the figures are written into; the period is stored before anything
    // is shown.
    MonthlySummaryReport* report = load();
    report->Period = period;
    report->SetTitleAndPeriod(kind, period);

    // The figures cover period.from..period.to; an empty optional means the statistics could not
    // be gathered and the error was already shown to the user.
    const std::optional<SummaryStatistics::Figures> figures = FillSummaryStatistics(period.from, period.to);
    if (!figures) {
        // The error has been shown; the report is discarded unseen and its closing rule gives the
        // toolbar back (closing the reports window too).
        report->close();
        return;
    }
    report->WriteStatistics(*figures, app().StateIndex);

    // The reports window is closed only once the figures are written; loaded() gives null when it
    // is not open.
    if (frmReports* w = frmReports::loaded())
        w->close();
    // The title follows kind, matching the Label1 caption chosen in SetTitleAndPeriod.
    report->setWindowTitle(kind == Kind::Monthly ? QStringLiteral("Monthly Report") : QStringLiteral("Summary Report"));
    report->showReport();
}

void MonthlySummaryReport::showReport()
{
    // The preview is refreshed first so the captions set since construction are drawn. The window
    // becomes an MDI child when there is a host, else a top-level window.
    Preview->refresh();
    if (auto* mw = windowHost())
        mw->showMdiChild(this);
    else
        show();
}

QString MonthlySummaryReport::print() const
{
    // Prints the same placed model the preview shows, margins included.
    return Printer::print(Model);
}

void MonthlySummaryReport::cmdPrint_Click()
{
    // Only TovixError is handled here; showFailure is given a fallback that shows the error
    // number, a blank line and the description.
    try {
        print();
    } catch (const TovixError& e) {
        PrinterChoice::showFailure(e, [](const TovixError& shown) {
            Dialogs::error(QStringLiteral("Error No : "), shown.number, QStringLiteral("\r\n\r\n"), shown.description);
        });
    }
}

void MonthlySummaryReport::Form_Unload()
{
    // Order kept: report buttons back, reports window closed if still open, the open flag cleared
    // so the report can be started again, then the caption restored.
    RestoreReportButtons();
    if (frmReports* w = frmReports::loaded())
        w->close();
    app().Flags.OpenFlagSummaryReport = false;
    RestoreReportCaption();
}

// Without an MDI host the window has no QMdiSubWindow parent, so the cast gives null and only this
// window closes.
void MonthlySummaryReport::closeEvent(QCloseEvent* event)
{
    ReportWindow::closeEvent(event);
    // Closed from the program (CloseTopWindow): its MDI frame goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->isVisible())
        frame->close();
}
