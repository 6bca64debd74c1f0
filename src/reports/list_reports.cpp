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


AccountReport::AccountReport()
    : PeriodReport(QStringLiteral("AccountReport"), QStringLiteral("Account Report"),
                   &WindowOpenFlags::OpenFlagAccountReport)
{
    setDefaultInstance(this);
}
