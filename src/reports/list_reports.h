#pragma once

#include "session/window_protocol.h"
#include "platform/prepared_query.h"
#include "platform/report/list_report.h"
#include "reports/monthly_summary_report.h"
#include "reports/report_period.h"

#include <QDate>

class PagedPreviewPane;
class QLabel;
class QPushButton;

// The reports the reports window shows, each a modeless report window.

// A report of a period: the reports window hands it the period and the texts it shows for it,
// then calls showReport().
class PeriodReport : public ReportWindow
{
    Q_OBJECT
public:
    using ReportWindow::ReportWindow;
    ReportPeriod::Request Period;
    virtual void showReport() { ReportWindow::showReport(); }
};

// The data command of the daily and account reports (DataEnvironment1, Command1): the tests whose
// TestDate lies between the period's first and last day, both included, in the order of the
// test-date index (by date, then in the order they were saved). The days are bound as ISO dates,
// so the result never depends on the system's date order; a page is read by key from the last
// row of the page before (never by counting rows from the start).
class DataEnvironment1 : public Report::RowSource
{
public:
    // columns: the tbl_Details columns each row carries, by name.
    DataEnvironment1(const QDate& from, const QDate& to, const QStringList& columns);
    QStringList columns() const override { return m_columns; }
    Report::RowBatch read(const Report::RowKey& after, int count) override;

private:
    QDate m_from, m_to;
    QStringList m_columns;
    PreparedQuery m_query; // prepared once, run once per page
};

// A list report window (daily, landscape daily, account): its report, made afresh from the
// design when the window is created, a Print button and the preview, in the main window's MDI
// area. Creating it fills the centre header and the page footer (DataReport_Initialize of each
// report); showReport() writes the period's labels, lists the tests of the period and shows the
// first page at once, the rest as it is read. The bar above the pages counts them ("Pages: 3 ..."
// while more are read, "Pages: 3" once all are). A read that fails is never the end of the rows:
// when the first page cannot be read, the failure is told and the report closes (the toolbar is
// given back); when a later page cannot be read (found or drawn again), the failure is told, the
// pages read so far stay, the bar says that the rest could not be read and Read again
// (cmdReadAgain) goes on from there. Print reads every page itself: the whole report or, when a
// read fails, nothing (the failure told). Closing it, however it closes, runs
// DataReport_Terminate: RestoreToolbarAfterReport with the report's flag.
class ListReportWindow : public PeriodReport
{
    Q_OBJECT
public:
    ListReportWindow(const Report::ReportDesign& design, OpenFlag flag);

    Report::ListReport List;
    Report::ReportModel& Model = List.Model;
    PagedPreviewPane* Preview = nullptr;
    QPushButton* cmdPrint = nullptr;
    QLabel* lblPages = nullptr;
    // Shown only while the report is incomplete after a failed read: reads on from where the
    // preview stopped.
    QPushButton* cmdReadAgain = nullptr;

    // What the box of a failed read of a later page adds to the failure.
    static constexpr const char* IncompleteText =
        "The report is incomplete: only the pages read so far are shown. Read again reads the rest; Print prints "
        "the whole report or nothing.";

    // The label's caption becomes the text.
    static void SetReportLabel(Report::Control& label, const QString& text);

    void showReport() override;
    // Prints every page without a dialog (the program's printer, or a PDF file under
    // $TOVIX_PRINT_TO). Returns the PDF written, if any. Throws TovixError.
    QString print();

    // The creation time of the page footer: "hh:mm:ss AM  MM:dd:yyyy".
    static QString creationTime(const QDateTime& t);

protected:
    // The load of every list report: the centre's name, address lines 1 and 2 joined by ", ",
    // line 3, the phone after its prefix and the licence number in Label2 to Label6 of the report
    // header; the creation time and IdentificationString in the page footer's two labels.
    void fillCentre(const QString& phonePrefix, const QString& timeLabel, const QString& identityLabel);
    // The labels the reports window writes for the period (title, period texts).
    virtual void writePeriodLabels() = 0;
    // The daily reports' CO column: each test's CO as its verdict compared it, by the flag stored
    // with the test (SavedTests::judgedCo), a corrected one marked "*" ("0.40*"); the heading
    // (Label22 of the page header) says which the page lists: "CO" the measured CO only, "CO*"
    // the corrected CO only, `both` both ("CO/CO*" on one line, or "CO/ CO*" in a heading of two).
    // A bi-fuel test stored with its first run shows both runs' CO in the order they ran, each by
    // the test's flag ("0.81 / 0.21", "0.72* / 0.20*"), on two lines of its cell; HC and NM/RHC
    // stay one value each, and a test stored before the first run was kept shows its one CO.
    void showJudgedCo(const QString& both);
    // Columns the rows carry besides those the report's controls are bound to.
    QStringList ExtraColumns;
    void DataReport_Terminate();
    void Form_Unload() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void printClicked();
    void showPages(int pages, bool complete);
};

// Daily report (portrait), caption "Daily Report": the tests of the period with their readings,
// each its CO as judged (showJudgedCo); title "DAILY REPORT" (Label1) in the report header,
// "MONTHLY REPORT" for a month. Closing: RestoreToolbarAfterReport(OpenFlagDailyReport).
class DailyReport : public ListReportWindow, public DefaultInstance<DailyReport>
{
    Q_OBJECT
public:
    DailyReport();
    // The stored layout every instance starts from.
    static const Report::ReportDesign& Design();
    void DataReport_Initialize();

protected:
    void writePeriodLabels() override;
};

// Daily report in landscape, for the states that print it so (UsesLandscapeDailyReport), with
// engine speed and oil temperature; its title (Label32) heads every page. Creating it reads
// CHECK into CoCorrector; its CO column, in the place of txtCO, is the daily report's
// (showJudgedCo), whatever CHECK says now. Closing as DailyReport.
class DailyReport_Landscape : public ListReportWindow, public DefaultInstance<DailyReport_Landscape>
{
    Q_OBJECT
public:
    DailyReport_Landscape();
    // The stored layout every instance starts from.
    static const Report::ReportDesign& Design();
    void DataReport_Initialize();

protected:
    void writePeriodLabels() override;
};

// Account report, caption "Account Report": the tests of the period with their fees and, after
// the last row, their total. Closing: RestoreToolbarAfterReport(OpenFlagAccountReport).
class AccountReport : public ListReportWindow, public DefaultInstance<AccountReport>
{
    Q_OBJECT
public:
    AccountReport();
    // The stored layout every instance starts from.
    static const Report::ReportDesign& Design();
    void DataReport_Initialize();

protected:
    void writePeriodLabels() override;
};
