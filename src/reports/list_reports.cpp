#include "reports/list_reports.h"

#include "reports/frm_reports.h"


DailyReport::DailyReport()
    : ReportWindow(QStringLiteral("DailyReport"), QStringLiteral("Daily Report"), &WindowOpenFlags::OpenFlagDailyReport)
{
    setDefaultInstance(this);
}


DailyReport_Landscape::DailyReport_Landscape()
    : ReportWindow(QStringLiteral("DailyReport_Landscape"), QStringLiteral("Daily Report"),
                   &WindowOpenFlags::OpenFlagDailyReport)
{
    setDefaultInstance(this);
}


MonthlySummaryReport::MonthlySummaryReport()
    : ReportWindow(QStringLiteral("MonthlySummaryReport"), QStringLiteral("Monthly Report"),
                   &WindowOpenFlags::OpenFlagSummaryReport)
{
    setDefaultInstance(this);
}

void MonthlySummaryReport::Form_Unload()
{
    RestoreReportButtons();
    if (frmReports* w = frmReports::loaded())
        w->close();
    app().Flags.OpenFlagSummaryReport = false;
    RestoreReportCaption();
}


AccountReport::AccountReport()
    : ReportWindow(QStringLiteral("AccountReport"), QStringLiteral("Account Report"),
                   &WindowOpenFlags::OpenFlagAccountReport)
{
    setDefaultInstance(this);
}
