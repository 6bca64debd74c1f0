#include "reports/monthly_summary_report.h"

#include "reports/frm_reports.h"

MonthlySummaryReport::MonthlySummaryReport()
    : ReportWindow(QStringLiteral("MonthlySummaryReport"), QStringLiteral("Monthly Report"),
                   &WindowOpenFlags::OpenFlagSummaryReport)
{
    setDefaultInstance(this);
}

void MonthlySummaryReport::Start(Kind kind, const ReportPeriod::Request& period)
{
    MonthlySummaryReport* report = load();
    report->setWindowTitle(kind == Kind::Monthly ? QStringLiteral("Monthly Report") : QStringLiteral("Summary Report"));
    report->Period = period;
    if (frmReports* w = frmReports::loaded())
        w->close();
    report->showReport();
}

void MonthlySummaryReport::Form_Unload()
{
    RestoreReportButtons();
    if (frmReports* w = frmReports::loaded())
        w->close();
    app().Flags.OpenFlagSummaryReport = false;
    RestoreReportCaption();
}
