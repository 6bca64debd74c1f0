#pragma once

#include "analyser/analyser_link.h"
#include "install/install_wizard.h"

#include <QDialog>
#include <QPointer>

class MaskedEdit;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class frmInstalPassword;
struct TovixError;

// Page 4 of the installation wizard: the instrument's version and due date. The installer types
// the version 0000-0000 (details not recorded, due date 180 days ahead), reads version and due
// date from the analyser, or writes key, version and due date into it (guarded by the
// installation password) and reads them back. Carries InstrumentVersion and DueDateText to page 5.
class frmInstalSettings4 : public WizardPage
{
    Q_OBJECT
public:
    frmInstalSettings4();

    QGroupBox* Frame1;
    MaskedEdit* MaskEdBox1; // version, mask AAAA-AAAA, "_" for an unfilled position
    QDateEdit* DTPicker1;  // due date
    QPushButton* cmdRead;
    QPushButton* cmdWrite;
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QProgressBar* ProgressBar1;
    AnalyserLink* MSComm1; // the page's serial line to the analyser

    // The version box's text: always nine characters, "_" where nothing is filled in.
    QString versionText() const;

    // Link state: which reply the page expects (0 none yet, 1 version, 2 due date), the request
    // being sent and the step counter of a read.
    int RequestState = 0;
    QString CurrentCommand;
    int ReplyCount = 0;

    // True while an exchange with the analyser runs: the page's controls are locked and the busy
    // pointer shows.
    bool exchangeRunning() const { return m_exchange != Exchange::None; }

    // Writes key, version and due date into the analyser and reads them back. Run by the password
    // dialog once the installation password is right.
    void instal_write();

    // The password dialog, while it is open.
    frmInstalPassword* passwordDialog() const { return m_password; }

    // The question asked before every exchange.
    static constexpr const char* ConfigQuestion = "Press VEH NO. key and check it's displaying CONFIG. SYSTEM or not.";
    static constexpr const char* Title = InstallWizard::MessageTitle;

protected:
    // Closing the page (its close box, Alt+F4, the end of the program) while an exchange is not
    // over is held: the page closes, and the program ends, once the exchange is over (the frame
    // in flight is never cut; session/analyser_exchange.h).
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Exchange { None, Read, Write };
    enum class CheckFor { Write, Next };

    void Form_Load();
    void MaskEdBox1_Change();
    void cmdRead_Click();
    void cmdWrite_Click();
    void cmdNext_Click();
    void cmdBack_Click();

    bool checkVersion(CheckFor who);
    void startRead(bool fromRead);
    bool openPort(bool forRead);
    void reportPortFailure(const TovixError& e, bool forRead);
    void onRequestAcknowledged();
    void onReplyReceived(const QByteArray& value);
    void onWriteFinished();
    void onFailed(AnalyserLink::Failure failure);
    void ParseInstrumentReply(const QString& value);
    void beginExchange(Exchange e);
    void endExchange();

    Exchange m_exchange = Exchange::None;
    bool m_focusReadOnAck = false;
    QPointer<QWidget> m_focusAfter;
    QWidget* m_body = nullptr;
    QPointer<frmInstalPassword> m_password;
};

// The installation password dialog: asks for the installation password before the instrument
// page writes to the analyser. Modeless; the page stays usable while it is open.
class frmInstalPassword : public QDialog
{
    Q_OBJECT
public:
    explicit frmInstalPassword(frmInstalSettings4* page);

    QLineEdit* Text1;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void cmdOk_Click();
    void cmdCancel_Click();

    QPointer<frmInstalSettings4> m_page;
};
