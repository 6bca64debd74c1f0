#pragma once

#include <QPointer>
#include <QDate>
#include <QString>
#include <optional>

class QMainWindow;

// Which windows and reports are open. A toolbar button that opens one sets its flag; the window's
// closing clears it.
struct WindowOpenFlags
{
    bool OpenFlagNew = false;
    bool OpenFlagOpen = false;
    bool OpenFlagReports = false;
    bool OpenFlagDailyReport = false;
    bool OpenFlagSummaryReport = false;
    bool OpenFlagAccountReport = false;
    bool OpenFlagSettings = false;
    bool OpenFlagAbout = false;
    bool OpenFlagPageSetup = false;
    bool OpenFlagLogin = false;
    bool OpenFlagBackup = false;
    bool OpenFlagCertificate = false;
    bool OpenFlagCalReport = false;

    bool operator==(const WindowOpenFlags&) const = default;
};

// The application-wide state: one object, reached with app(). Every value starts empty, zero or
// false; tests reset it between cases with resetApp().
struct App
{
    // Instrument and line.
    QString InstrumentKey;     // nine characters "XXXX-XXXX", upper-cased by start-up and the wizard
    QString InstrumentVersion; // setting VERSION as stored
    QString DueDateText;       // the instrument's due date while the wizard runs
    QString BaudText;          // setting BAUD
    bool CoCorrector = false;  // setting CHECK is not numerically 0
    qint32 AnalyserModel = 0;  // 0 model 201, 1 model 202, 2 model 205, 4 model 201 in Kerala
    QString TemperatureUnit;   // degree sign + " C"
    qint32 InstrumentSerial = 0;
    QString IdentificationString;

    // State.
    qint32 StateIndex = 0;
    // The state administrator password is the installation password followed by StateCode; the
    // installation password is held hashed, so what is kept here is the state's code, and
    // IsStateAdminPassword() checks a typed password against both.
    QString StateAdminCode;
    qint32 PortIndex = 0;
    QString GuestPassword; // setting GUESTPASSWORD as stored (a hash)
    bool WithLabel = false;
    QString ValidityText;

    // Centre details (tbl_Centre's first row). A null column reads as empty text.
    QString CentreName, CentreAddress1, CentreAddress2, CentreAddress3, CentrePhone;
    QString CentreLabelCode, CentreStationCode, CentreLicenceNo, CentreLicenceValidity;

    // Windows.
    qint32 ActiveRecordForm = 0; // 0 none, 1 test window, 2 saved-test window
    // The serial the test window's Stop was given (0 for a failed test), also set by the
    // saved-test window when it shows a test. No certificate reads it: each takes the serial of
    // the test it prints from that test's window (CertificateSource::certificateSerial).
    double CertificateSerial = 0;
    WindowOpenFlags Flags;
    QPointer<QMainWindow> MainWindow;
    qint32 FailedGuestLogins = 0; // rejected guest logins in this run (the login window's count)

    // Reports window: the tab last made current and the period last asked for (they outlive the
    // window; the summary statistics read the period).
    bool DailyTabSelected = false, MonthlyTabSelected = false, SummaryTabSelected = false,
         AccountTabSelected = false;
    QDate ReportFromDate, ReportToDate;

    // Installation wizard only.
    qint32 intmodel = 0; // the model code read from the key on the wizard's first page
    std::optional<qint32> WizardStateChoice;
    bool WizardDetailsRead = false;
};

App& app();
// Back to the initial state (tests). Deletes no window.
void resetApp();

// The analyser model (App::AnalyserModel) of a key's model code: 201 gives 4 in Kerala (state 13,
// the analyser's printout mode) and 0 elsewhere, 202 gives 1, 205 gives 2; any other code stands
// as it is.
qint32 AnalyserModelFor(qint32 modelCode, bool kerala);

// Model 205 reads the CO-corrector setting again before each set: CHECK "1" gives true, "0"
// false; anything else leaves app().CoCorrector as it was. Returns the value in force.
bool refreshCoCorrector();
