#pragma once

#include "app/window_protocol.h"

class QPushButton;

// The reports window, caption "Reports", shown modally by the toolbar's Reports button (which
// disables Reports, shows "Close" and sets OpenFlagReports).
//
// Starting a report (StartReport): clears OpenFlagReports; disables toolbar New, Open, Backup,
// Settings, Page setup and Print; sets the report's flag (OpenFlagDailyReport for the daily
// report, portrait or landscape by state; OpenFlagSummaryReport for the monthly and the summary
// report; OpenFlagAccountReport for the account report); closes this window; shows the report
// without waiting.
//
// Closing (Form_Unload), however it closes: clears OpenFlagReports; "Exit" when none of
// OpenFlagNew, OpenFlagOpen and the three report flags is set; enables Reports when none of the
// three report flags is set; releases Reports.
class frmReports : public ProtocolDialog, public DefaultInstance<frmReports>
{
    Q_OBJECT
public:
    frmReports();
    enum class Report { Daily, Monthly, Summary, Account };

    void StartReport(Report report);

    QPushButton* cmdClose = nullptr;

protected:
    void Form_Unload() override;

};
