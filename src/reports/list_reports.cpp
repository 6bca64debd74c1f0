#include "reports/list_reports.h"

#include "reports/frm_reports.h"


DailyReport::DailyReport()
    : PeriodReport(QStringLiteral("DailyReport"), QStringLiteral("Daily Report"), &WindowOpenFlags::OpenFlagDailyReport)
{
    setDefaultInstance(this);
}


DailyReport_Landscape::DailyReport_Landscape()
    : PeriodReport(QStringLiteral("DailyReport_Landscape"), QStringLiteral("Daily Report"),
                   &WindowOpenFlags::OpenFlagDailyReport)
{
    setDefaultInstance(this);
}


MonthlySummaryReport::MonthlySummaryReport()
    : PeriodReport(QStringLiteral("MonthlySummaryReport"), QStringLiteral("Monthly Report"),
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
    : PeriodReport(QStringLiteral("AccountReport"), QStringLiteral("Account Report"),
                   &WindowOpenFlags::OpenFlagAccountReport)
{
    setDefaultInstance(this);
}
