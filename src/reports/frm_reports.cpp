#include "reports/frm_reports.h"

#include "reports/list_reports.h"
#include "app/state_table.h"
#include "app/toolbar.h"

#include <QPushButton>


frmReports::frmReports()
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Reports"));
    cmdClose = addCloseButton();
    setDefaultInstance(this);
}

void frmReports::StartReport(Report report)
{
    WindowOpenFlags& f = app().Flags;
    f.OpenFlagReports = false;
    for (int b : {TbButton::New, TbButton::Open, TbButton::Backup, TbButton::Settings, TbButton::PageSetup,
                  TbButton::Print})
        MainToolbar::setEnabled(b, false);

    ReportWindow* shown = nullptr;
    switch (report) {
    case Report::Daily:
        f.OpenFlagDailyReport = true;
        if (UsesLandscapeDailyReport(app().StateIndex))
            shown = DailyReport_Landscape::load();
        else
            shown = DailyReport::load();
        break;
    case Report::Monthly:
    case Report::Summary:
        f.OpenFlagSummaryReport = true;
        shown = MonthlySummaryReport::load();
        shown->setWindowTitle(report == Report::Monthly ? QStringLiteral("Monthly Report")
                                                        : QStringLiteral("Summary Report"));
        break;
    case Report::Account:
        f.OpenFlagAccountReport = true;
        shown = AccountReport::load();
        break;
    }
    close();
    shown->showReport();
}

void frmReports::Form_Unload()
{
    WindowOpenFlags& f = app().Flags;
    f.OpenFlagReports = false;
    const bool reportOpen = f.OpenFlagDailyReport || f.OpenFlagSummaryReport || f.OpenFlagAccountReport;
    if (!f.OpenFlagNew && !f.OpenFlagOpen && !reportOpen)
        MainToolbar::showExit();
    if (!reportOpen)
        MainToolbar::setEnabled(TbButton::Reports, true);
    MainToolbar::setPressed(TbButton::Reports, false);
}
