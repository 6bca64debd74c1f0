#pragma once

#include "session/window_protocol.h"
#include "platform/report/report.h"
#include "reports/report_period.h"
#include "reports/summary_statistics.h"

class QPushButton;
class ReportPreviewPane;

// The monthly and the summary report: one report, shown by the reports window's Monthly and
// Summary pages. A page with the centre's header, the tests of the period by vehicle class (total,
// passed, rejected, and in Tamil Nadu's summary report the fee), the first and last certificate
// numbers of passed and of failed vehicles, and a footer with the time the report was made and
// the identification string.
//
// Each instance is built from a fresh copy of the design table (Design()), so nothing one report
// set (a shown period line or no-vehicle line, the shortened rules of a hidden fee column) is
// carried into the next. Building it fills the header and footer (DataReport_Initialize). Then, in
// this order (Start): the title and the period line of the page; the figures of the period
// (FillSummaryStatistics); when they cannot be read, the error is shown and the report closes
// without ever being shown, so that no report with wrong figures is seen; else the reports window
// closes, the report is captioned "Monthly Report" or "Summary Report" and shown as a preview in
// the main window, whose Print (cmdPrint) prints it without a dialog (Printer).
//
// Closing, however it closes (the operator, CloseTopWindow, a failed fill): the toolbar buttons as
// after any report, then the reports window is closed while this report's flag is still set, then
// OpenFlagSummaryReport is cleared, then "Exit" and Reports as after any report.
class MonthlySummaryReport : public ReportWindow, public DefaultInstance<MonthlySummaryReport>
{
    Q_OBJECT
public:
    enum class Kind { Monthly, Summary };

    MonthlySummaryReport();

    // The stored layout: report header Section4, page header Section2, detail Section1, page
    // footer Section3, report footer Section5; positions in twips within the report's 10,020-twip
    // width.
    static const Report::ReportDesign& Design();
    // Where the layout sits on the paper (A4): every control moves right by LeftMargin, the
    // report header down by TopMargin, and the page footer ends BottomMargin above the paper's
    // edge.
    static constexpr double LeftMargin = 943; // centres the 10,020 twips on A4's 11,906
    static constexpr double TopMargin = 720;
    static constexpr double BottomMargin = 720;

    // Run by the reports window once it has set OpenFlagSummaryReport and locked the toolbar.
    static void Start(Kind kind, const ReportPeriod::Request& period);

    Report::ReportModel Model;
    ReportPreviewPane* Preview = nullptr;
    QPushButton* cmdPrint = nullptr;
    // The period the reports window asked for, with its texts.
    ReportPeriod::Request Period;

    Report::Section& Section4() { return Model.section(QStringLiteral("Section4")); }
    Report::Section& Section1() { return Model.section(QStringLiteral("Section1")); }
    Report::Section& Section3() { return Model.section(QStringLiteral("Section3")); }

    static void SetReportLabel(Report::Control& label, const QString& text);
    // The title (Label1) and the period line of the page: the monthly line (Label7, Label8) or the
    // summary line (Label9 to Label11).
    void SetTitleAndPeriod(Kind kind, const ReportPeriod::Request& period);
    // The figures into the table and the ranges; the no-vehicle line (Label44) when the period
    // has no certificate number at all; the fee column hidden, and the table's rules shortened to
    // end at its left edge, unless the state shows it (SummaryStatistics::showsFeeColumn, by the
    // title as written).
    void WriteStatistics(const SummaryStatistics::Figures& figures, int stateIndex);

    // Draws the preview again and shows it, in the main window's MDI area when there is one.
    void showReport();
    // Prints every page without a dialog. Returns the PDF written, if any. Throws TovixError.
    QString print() const;
    // Print: failures are shown ("Error No : ") and the preview stays open.
    void cmdPrint_Click();

protected:
    void Form_Unload() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DataReport_Initialize();
};
