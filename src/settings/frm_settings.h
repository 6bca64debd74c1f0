#pragma once

#include "analyser/calibration_collector.h"
#include "analyser/analyser_link.h"
#include "session/window_protocol.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <array>

class MaskedEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class SerialPort;

// The settings window, caption "Settings": a fixed dialog with six pages on SSTab1, the button
// cmdClose "Cl&ose" (also Esc) and the progress bar ProgressBar1 below them.
//
// load() gives the loaded window or builds one; building it runs Form_Load, which shows the stored
// settings (it writes nothing but CHECK's "0" when CHECK is not exactly 1) and makes page 1
// (Centre Details) current. The login shows it for the administrator (pages 0 and 3 usable, page
// 0 current) or the guest (pages 0 and 3 unusable, Centre Details on show); the test window's New
// button shows it with only the Make and Model page usable. A page is made usable or unusable
// with SSTab1->setTabEnabled(); an unusable page cannot be chosen and its contents cannot be seen.
//
// Making a page current runs SSTab1_Click, which prepares that page (see frm_settings.cpp); the
// pages' own handlers live beside it: settings_centre.cpp (centre details), settings_state.cpp
// (state, validity, CO corrector), settings_counters.cpp (certificate-number counters),
// settings_guest.cpp (guest password), settings_printer.cpp (printer), settings_models.cpp
// (makes and models), settings_calibration.cpp (calibration run and records).
//
// Closing, however it closes: clears OpenFlagSettings; "Exit" when none of OpenFlagOpen,
// OpenFlagNew and OpenFlagCalReport is set; releases toolbar Settings. The window is then
// discarded, so the next use starts from its design state.
class frmSettings : public ProtocolDialog, public DefaultInstance<frmSettings>
{
    Q_OBJECT
public:
    frmSettings();
    ~frmSettings() override;

    enum Page { AdminSettings = 0, CentreDetails = 1, SystemSettings = 2, Calibration = 3, MakeAndModel = 4,
                Miscellaneous = 5 };

    QTabWidget* SSTab1 = nullptr;
    std::array<QWidget*, 6> Pages{};
    QPushButton* cmdClose = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // Page 0, Admin Settings.
    std::array<QGroupBox*, 1> Frame3{};
    QComboBox* cboState = nullptr;
    QComboBox* cbovalid = nullptr;
    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    MaskedEdit* MaskEdBox1 = nullptr;
    MaskedEdit* MaskEdBox2 = nullptr;
    QDateEdit* DTPicker1 = nullptr;
    QPushButton* cmdAdminClear = nullptr;
    QPushButton* cmdAdminRead = nullptr;
    QPushButton* cmdAdminWrite = nullptr;
    QPushButton* cmdAdminEdit = nullptr;
    QPushButton* cmdAdminSave = nullptr;

    // Page 1, Centre Details.
    QLabel* Label4 = nullptr;
    std::array<QLineEdit*, 9> Text2{};
    std::array<QFrame*, 2> Frame4{};
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;

    // Page 2, System Settings.
    QGroupBox* Frame10 = nullptr;
    QLineEdit *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr, *Text11 = nullptr,
              *Text12 = nullptr, *Text13 = nullptr, *Text14 = nullptr;
    QGroupBox* Frame9 = nullptr;
    std::array<QLineEdit*, 3> Text6{};
    QGroupBox* Frame5 = nullptr;
    QLineEdit *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr;
    QGroupBox *Frame6 = nullptr, *Frame7 = nullptr, *Frame8 = nullptr;
    QComboBox* cboBaud = nullptr;
    QComboBox* cboPort = nullptr;
    QPushButton* cmdComTest = nullptr;
    QPushButton* cmdSystemRead = nullptr;
    QPushButton* cmdCustWrite = nullptr;
    QPushButton* cmdSystemClear = nullptr;
    QPushButton* cmdGuestPassword = nullptr;

    // Page 3, Calibration.
    QGroupBox *Frame2 = nullptr, *Frame11 = nullptr, *Frame12 = nullptr, *Frame13 = nullptr, *Frame18 = nullptr;
    std::array<QLineEdit*, 13> Text1{};
    QTableWidget* MSFlexGrid1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;
    QComboBox* cboDate = nullptr;
    QLineEdit* Text15 = nullptr;
    QPushButton* cmdCalibStart = nullptr;
    QPushButton* cmdCalSave = nullptr;
    QPushButton* cmdCalUpdate = nullptr;
    QPushButton* cmdCalReport = nullptr;

    // Page 4, Make and Model.
    QGroupBox *Frame15 = nullptr, *Frame16 = nullptr;
    QComboBox* cboType = nullptr;
    QLineEdit* txtMake = nullptr;
    QLineEdit* txtModel = nullptr;
    QListWidget* lstMake = nullptr;
    QListWidget* lstModel = nullptr;
    QPushButton* cmdAddMake = nullptr;
    QPushButton* cmdAddModel = nullptr;
    QPushButton* cmdRemoveMake = nullptr;
    QPushButton* cmdRemoveModel = nullptr;

    // Page 5, Miscellaneous.
    QGroupBox *Frame14 = nullptr, *Frame17 = nullptr;
    QLineEdit *Text16 = nullptr, *Text17 = nullptr, *Text18 = nullptr, *Text19 = nullptr, *Text20 = nullptr,
              *Text21 = nullptr, *Text22 = nullptr;
    QPushButton* cmdSetPuccno = nullptr;
    QPushButton* cmdFailPucc = nullptr;
    QPushButton* Command1 = nullptr;

    // The page switch (runs whenever the current page changes, by the operator or by code).
    void SSTab1_Click();

    // Centre details: shown, editable and saved only once the centre row has been read whole.
    void cmdEdit_Click();
    void cmdSave_Click();
    // State, validity, CO corrector.
    void cboState_Click();
    void cbovalid_Click();
    void Check1_Click();
    void showStoredCoCorrector();
    // Counters.
    void Text16_Change();
    void Text17_Change();
    void Text18_Change();
    // The leaving checks of the "Next no" boxes; true when the number was refused.
    bool Text16_LostFocus();
    bool Text18_LostFocus();
    void cmdSetPuccno_Click();
    void cmdFailPucc_Click();
    // Guest password.
    void Text4_Change();
    void cmdGuestPassword_Click();
    // Printer.
    void Command1_Click();
    // Makes and models.
    void cboType_Click();
    void lstMake_Click();
    void cmdAddMake_Click();
    void cmdAddModel_Click();
    void cmdRemoveMake_Click();
    void cmdRemoveModel_Click();

    // Calibration (settings_calibration.cpp): a run collects the analyser's calibration stream
    // into the grid; records are rows of tbl_CalReport, each known by its Id.
    SerialPort* CalibPort = nullptr; // the analyser's line during a calibration run
    void cmdCalibStart_Click();
    void CalibPort_OnComm();
    void cboDate_Click();
    void cmdCalSave_Click();
    void cmdCalUpdate_Click();
    void cmdCalReport_Click();
    bool calibStreaming() const { return CalibStreaming; }
    qint64 calRecordId() const { return m_calRecordId; } // the record on show; 0 for a new one

    // --- Analyser exchanges (settings_admin.cpp: key, version, due date; settings_system.cpp:
    // the shared machinery, instrument information, printout headings, port, baud rate and the
    // communication test). One exchange at a time runs on the window's line MSComm1. The line
    // stays open between exchanges; the next exchange's set-up, a change to any page but Make and
    // Model, or closing the window closes it.
    //
    // Nothing the operator does cuts an exchange short: while it runs its page is locked, the
    // other pages cannot be chosen (mouse, Ctrl+Tab, access keys), Close is off and Esc does
    // nothing, and the window shows the busy pointer. A request to close the window (its close
    // box, Alt+F4, the main window's Close, the end of the program) is held: the window closes
    // once the exchange is over and its messages are answered (session/analyser_exchange.h).
    // Choosing a page from code still runs the page switch.
    AnalyserLink* MSComm1 = nullptr;
    QString CurrentCommand; // the request, frame or probe being sent
    int ReplyCount = 0;     // replies of the running read chain: from 0 (Admin), from 4 (System)
    int RequestState = 0;   // what the awaited reply holds (see ParseInstrumentReply); 0 none
    bool WriteFailed = false;
    bool exchangeRunning() const { return m_exchange != Exchange::None; }
    // Closes the line, ending a running exchange: its page is unlocked and its button given back.
    void closeAnalyserPort();

    void cmdAdminClear_Click();
    void cmdAdminEdit_Click();
    void cmdAdminRead_Click();
    void cmdAdminWrite_Click();
    void cmdAdminSave_Click();
    void cmdSystemRead_Click();
    void cmdCustWrite_Click();
    void cmdSystemClear_Click();
    void Text6_Change(int index);
    void cboBaud_Click();
    void cboPort_Click();
    void cboPort_LostFocus();
    void cmdComTest_Click();
    void cmdComTest_LostFocus();
    // The communication test button's background: the button face at rest, then the last result.
    QColor comTestColour() const;

    // The texts the heading boxes hold when the window is built and whenever page 2 is chosen:
    // the maker's name and the two lines of its address.
    static const std::array<const char*, 3> DefaultHeadings;
    static const std::array<const char*, 6> PageCaptions;

    void done(int result) override;

protected:
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildAdminPage();
    void buildCentrePage();
    void buildSystemPage();
    void buildCalibrationPage();
    void buildModelPage();
    void buildMiscPage();
    void connectControls();

    void Form_Load();
    void loadSteps();
    bool m_loading = false;
    // Reads the centre row into the boxes; throws when it cannot be read whole (boxes left empty).
    void showCentreRow();
    bool m_centreRead = false;
    void preparePage(int page);
    void setTabStops(int page);

    // Calibration.
    void connectCalibration();
    void listCalibrationRecords();
    void endCalibrationRun();
    void prepareNewCalRecord();
    void loadCalRecord(qint64 id);
    void clearCalibrationCells();
    void writeCalibrationCells(const Calibration::Refresh& cells);
    bool calibrationInputComplete();
    QVariantList calRecordValues() const;
    void setDateListEnabled(bool on);
    bool CalibStreaming = false;
    QObject* m_calibBoxes = nullptr; // focus colours and Enter of the page's boxes
    Calibration::Collector m_calib;
    qint64 m_calRecordId = 0;

    QString m_text16Accepted; // the digit filters' memories
    QString m_text18Accepted;
    // A "Next no" box that was left and whose check has not been made yet; while there is one,
    // m_leftBoxGuard makes the check before any click or key reaches another control of the
    // window (see settings_counters.cpp).
    QLineEdit* m_leftNextBox = nullptr;
    QObject* m_leftBoxGuard = nullptr;
    bool m_checkingLeftBox = false;
    void nextBoxLeft(QLineEdit* box);
    bool checkLeftNextBox(QWidget* reachedBy = nullptr);

    // Analyser exchanges.
    enum class Exchange { None, AdminRead, AdminReadBack, AdminWrite, SystemRead, HeadingWrite, ComTest };
    void connectAnalyserLink();
    void beginExchange(Exchange e);
    void endExchange();
    void openAnalyserPort(qint32 baud);
    // How an exchange reports a port that will not open: the named failures (no such port, in
    // use, permission denied) under one title, any other as prefix + number + separator +
    // description under another; with the error icon or none.
    struct PortFailureBox
    {
        const char* namedTitle;
        const char* otherPrefix;
        const char* otherSeparator;
        const char* otherTitle;
        bool errorIcon = true;
    };
    enum class PortOpened { Yes, NamedFailure, OtherFailure };
    PortOpened beginWithPort(Exchange e, qint32 baud, const PortFailureBox& box);
    void SendInstrumentRequest(const QString& request);
    void startAdminRead(Exchange e);
    Exchange endReadChain();
    bool ParseInstrumentReply(const QString& value);
    void onRequestReply(const QByteArray& value);
    void onLinkFailed(AnalyserLink::Failure failure);
    void onFrameWritten(int index);
    void onWriteFinished();
    void onProbeFinished(AnalyserLink::ProbeResult result);
    void askToSaveAdmin();
    void putKeyInUse(const QString& key);
    void testOpenPort(bool lostFocus);
    void setComTestColour(const QColor& colour);
    void lockWindow(bool locked);
    void holdClose();
    Exchange m_exchange = Exchange::None;
    QList<bool> m_pagesUsable; // which pages could be chosen before the window was locked
    QWidget* m_lockedPage = nullptr; // the page of the running exchange
    QPointer<QWidget> m_focusBack;   // had the focus when the page was locked; has it again after
    QList<int> m_frameBoxes; // Admin write: which box each frame came from (0 key, 1 version, 2 due date)
    QString m_keySent;       // Admin write: the key its key frame carries
    int m_lastPage = -1;
};

// The test window's New button beside the make: the settings window with only its Make and
// Model page usable and current, modal over the main window; returns when the operator has
// closed it, so that the caller lists the makes again.
void ShowSettingsMakeAndModelOnly();
