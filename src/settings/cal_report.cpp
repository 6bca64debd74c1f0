#include "settings/cal_report.h"

#include "app/toolbar.h"


dsrCalReport::dsrCalReport()
    : ReportWindow(QStringLiteral("dsrCalReport"), QStringLiteral("Calibration Report"),
                   &WindowOpenFlags::OpenFlagCalReport)
{
    setDefaultInstance(this);
}

void ShowCalReport()
{
    app().Flags.OpenFlagCalReport = true;
    for (int b : {TbButton::New, TbButton::Open, TbButton::Reports, TbButton::Backup, TbButton::Settings,
                  TbButton::PageSetup})
        MainToolbar::setEnabled(b, false);
    dsrCalReport::load()->showReport();
}
