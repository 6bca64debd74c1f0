#pragma once

#include "session/window_protocol.h"
#include "reports/report_period.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class UpDown;

// The reports window, caption "Reports", shown modally by the toolbar's Reports button (which
// disables Reports, shows "Close" and sets OpenFlagReports). Four pages, one a report: Daily,
// Monthly, Summary, Account. Entering a page resets its dates to today (the Monthly page to this
// month and year) and records it as the page in use (DailyTabSelected ...).
//
// Reports (cmeReports_Click): the period of the page in use is checked (ReportPeriod); a refused
// period shows its "Alert message" and the window stays as it is. An accepted one is kept in
// ReportFromDate/ReportToDate and StartReport shows the report: clears OpenFlagReports; disables
// toolbar New, Open, Backup, Settings, Page setup and Print; sets the report's flag
// (OpenFlagDailyReport for the daily report, portrait or landscape by state; OpenFlagSummaryReport
// for the monthly and the summary report; OpenFlagAccountReport for the account report); closes
// this window; shows the report without waiting.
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

    void StartReport(Report report, const ReportPeriod::Request& period = {});

    QTabWidget* SSTab1 = nullptr;
    // Daily.
    QDateEdit* DTPicker5 = nullptr;
    QCheckBox* Check1 = nullptr;
    // Monthly.
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;
    UpDown* UpDown1 = nullptr;
    // Summary and Account.
    QDateEdit *DTPicker1 = nullptr, *DTPicker2 = nullptr, *DTPicker3 = nullptr, *DTPicker4 = nullptr;
    std::array<QLabel*, 4> Label2{};
    std::array<QFrame*, 8> Frame1{};

    QPushButton* Export = nullptr;
    QPushButton* cmeReports = nullptr;
    QPushButton* cmdClose = nullptr;

    void SSTab1_Click();
    void cmeReports_Click();
    void Export_Click();
    void UpDown1_DownClick();
    void UpDown1_UpClick();

protected:
    void Form_Unload() override;

private:
    void Form_Load();
    void setTabStops(int page);
    ReportPeriod::Entries entries() const;
};
