#pragma once

#include "app/window_protocol.h"
#include "reports/monthly_summary_report.h"
#include "reports/report_period.h"

// The list reports the reports window shows, each a modeless report window. Their contents come
// with the reports themselves; what is fixed here is how they take part in the window protocol.
// The monthly and summary report has files of its own (monthly_summary_report.h).

// A report of a period: the reports window hands it the period and the texts it shows for it.
class PeriodReport : public ReportWindow
{
    Q_OBJECT
public:
    using ReportWindow::ReportWindow;
    ReportPeriod::Request Period;
};

// Daily report (portrait). Closing: RestoreToolbarAfterReport(OpenFlagDailyReport).
class DailyReport : public PeriodReport, public DefaultInstance<DailyReport>
{
    Q_OBJECT
public:
    DailyReport();
};

// Daily report in landscape (the states that print it so, UsesLandscapeDailyReport). Closing as
// DailyReport.
class DailyReport_Landscape : public PeriodReport, public DefaultInstance<DailyReport_Landscape>
{
    Q_OBJECT
public:
    DailyReport_Landscape();
};

// Account report. Closing: RestoreToolbarAfterReport(OpenFlagAccountReport).
class AccountReport : public PeriodReport, public DefaultInstance<AccountReport>
{
    Q_OBJECT
public:
    AccountReport();
};
