#include "install/install_page4.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/masked_edit.h"
#include "platform/numbers.h"
#include "platform/password_box.h"
#include "platform/tovix_error.h"
#include "session/analyser_exchange.h"
#include "session/app_state.h"
#include "platform/hex_dec.h"
#include "install/install_page3.h"
#include "session/security.h"
#include "platform/wheel_guard.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Configuration exchanges of this page always run at 9600 baud, whatever BAUD holds.
constexpr qint32 FixedLineBaud = 9600;

const QString NotRecordedVersion = QStringLiteral("0000-0000");

QString title()
{
    return QString::fromLatin1(frmInstalSettings4::Title);
}

// The analyser keeps the due date as it was written ("dd-mmm-yy"); other common forms are read
// too. Two-digit years are 20yy.
QDate readDueDate(const QString& value)
{
    static const char* const formats[] = {"dd-MMM-yy", "d-MMM-yy",   "dd-MMM-yyyy", "dd/MM/yy",  "d/M/yy",
                                          "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yy",    "dd-MM-yyyy", "yyyy-MM-dd"};
    const QString text = Num::trimBlanks(value);
    for (const char* f : formats) {
        const QString format = QString::fromLatin1(f);
        QDate d = Dates::fromText(text, format);
        if (!d.isValid() && format.contains(QLatin1String("MMM")) && text.size() > 3) {
            // Month names in capitals ("30-JUN-27").
            QString t = text.toLower();
            const qsizetype dash = t.indexOf(u'-');
            if (dash >= 0 && dash + 1 < t.size())
                t[dash + 1] = t[dash + 1].toUpper();
            d = Dates::fromText(t, format);
        }
        if (d.isValid())
            return d;
    }
    return {};
}

// Carried due date: the system's short date (typed 0000-0000) or "dd/MM/yy" (read from the
// analyser).
QDate readCarriedDate(const QString& text)
{
    QDate d = Dates::fromText(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = Dates::fromText(text, QStringLiteral("dd/MM/yy"));
    return d;
}

} // namespace

frmInstalSettings4::frmInstalSettings4() : WizardPage("frmInstalSettings4", "Installation Settings (4 of 5)")
{
    // Everything but the progress bar sits on one body, so that an exchange locks the page's
    // controls at once and gives each back with its own state.
    m_body = new QWidget(this);

    Frame1 = makeFrame("Instrument Info ");

    MaskEdBox1 = new MaskedEdit(QStringLiteral("AAAA-AAAA"), u'_', Frame1);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));

    DTPicker1 = new QDateEdit(Frame1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDateRange(QDate(2000, 1, 1), QDate(2100, 12, 31));

    auto* frameLayout = new QGridLayout(Frame1);
    frameLayout->addWidget(new QLabel(QStringLiteral("Version :"), Frame1), 0, 0);
    frameLayout->addWidget(MaskEdBox1, 0, 1);
    frameLayout->addWidget(new QLabel(QStringLiteral("Due Date :"), Frame1), 1, 0);
    frameLayout->addWidget(DTPicker1, 1, 1);

    // No default button: Enter does nothing here.
    cmdRead = makeButton("cmdRead", "&Read");
    cmdWrite = makeButton("cmdWrite", "&Write");
    cmdBack = makeButton("cmdBack", "&Back");
    cmdNext = makeButton("cmdNext", "&Next");
    cmdNext->setEnabled(false);

    auto* side = new QVBoxLayout;
    side->addWidget(cmdRead);
    side->addWidget(cmdWrite);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Frame1, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdBack);
    bottom->addWidget(cmdNext);
    // The layout takes frame and buttons into the body.
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->addLayout(top);
    bodyLayout->addLayout(bottom);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(6);
    ProgressBar1->setRange(0, 12);
    ProgressBar1->setValue(0);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_body);
    outer->addWidget(ProgressBar1);

    MSComm1 = new AnalyserLink(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    connect(MSComm1, &AnalyserLink::requestAcknowledged, this, &frmInstalSettings4::onRequestAcknowledged);
    connect(MSComm1, &AnalyserLink::replyReceived, this, &frmInstalSettings4::onReplyReceived);
    connect(MSComm1, &AnalyserLink::frameStarted, this, [this](int, int length) {
        ProgressBar1->setMaximum(length);
        ProgressBar1->setValue(0);
    });
    connect(MSComm1, &AnalyserLink::characterWritten, this, [this](int done, int) { ProgressBar1->setValue(done); });
    connect(MSComm1, &AnalyserLink::writeFinished, this, &frmInstalSettings4::onWriteFinished);
    connect(MSComm1, &AnalyserLink::failed, this, &frmInstalSettings4::onFailed);

    connect(MaskEdBox1, &QLineEdit::textChanged, this, &frmInstalSettings4::MaskEdBox1_Change);
    connect(cmdRead, &QPushButton::clicked, this, &frmInstalSettings4::cmdRead_Click);
    connect(cmdWrite, &QPushButton::clicked, this, &frmInstalSettings4::cmdWrite_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmInstalSettings4::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmInstalSettings4::cmdBack_Click);
    takeWheelOnlyWhenChosenIn(this);

    Form_Load();
    fixSizeAndCentre();
}

QString frmInstalSettings4::versionText() const
{
    return MaskEdBox1->text();
}

void frmInstalSettings4::Form_Load()
{
    const App& a = app();
    if (a.WizardDetailsRead)
        cmdNext->setEnabled(true);
    if (!a.InstrumentVersion.isEmpty())
        MaskEdBox1->setText(a.InstrumentVersion);
    QDate due;
    if (!a.DueDateText.isEmpty())
        due = readCarriedDate(a.DueDateText);
    // A carried date that does not read as a date leaves the picker on today.
    DTPicker1->setDate(due.isValid() ? due : Clock::today());
}

void frmInstalSettings4::MaskEdBox1_Change()
{
    cmdNext->setEnabled(versionText() == NotRecordedVersion);
}

bool frmInstalSettings4::checkVersion(CheckFor who)
{
    const QString v = versionText();
    for (int i = 0; i < 9; ++i) {
        const QChar c = i < v.size() ? v.at(i) : QChar();
        if (i == 4) {
            if (c != u'-') {
                Dialogs::message(QStringLiteral("Invalid version."), title(), Dialogs::Icon::Critical);
                return false;
            }
        } else if (!isHexDigit(c)) {
            Dialogs::message(who == CheckFor::Write ? QStringLiteral("invalid version.") : QStringLiteral("Invalid version."),
                             title(), Dialogs::Icon::Critical);
            return false;
        }
    }
    if (hex_dec(v.mid(5, 4)).toLongLong() > 255 && v != NotRecordedVersion) {
        Dialogs::message(QStringLiteral("Invalid Version."), title(), Dialogs::Icon::Critical);
        return false;
    }
    return true;
}

void frmInstalSettings4::beginExchange(Exchange e)
{
    m_exchange = e;
    AnalyserExchange::begin(this);
    m_body->setEnabled(false);
    // An open password dialog would start a write in the middle of this exchange.
    if (m_password)
        m_password->setEnabled(false);
    setCursor(Qt::WaitCursor);
}

void frmInstalSettings4::endExchange()
{
    if (m_exchange == Exchange::None)
        return;
    m_exchange = Exchange::None;
    AnalyserExchange::end(this);
    m_body->setEnabled(true);
    if (m_password)
        m_password->setEnabled(true);
    unsetCursor();
    // The button the exchange gave back takes the focus once the page is unlocked.
    if (m_focusAfter && m_focusAfter->isEnabled())
        m_focusAfter->setFocus();
    m_focusAfter = nullptr;
}

void frmInstalSettings4::closeEvent(QCloseEvent* event)
{
    if (AnalyserExchange::busy(this)) {
        event->ignore();
        // Closed as it was asked for: by a page transition, or by the user (ending the program).
        if (closingByProgram())
            AnalyserExchange::whenIdle(this, [this] { closeByProgram(); });
        else
            AnalyserExchange::whenIdle(this, [this] { close(); });
        return;
    }
    WizardPage::closeEvent(event);
}

void frmInstalSettings4::cmdRead_Click()
{
    if (exchangeRunning())
        return;
    ProgressBar1->hide();
    if (Dialogs::message(QString::fromLatin1(ConfigQuestion), {}, Dialogs::Icon::None, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        return;
    cmdRead->setEnabled(false);
    beginExchange(Exchange::Read);
    ReplyCount = 1;
    startRead(true);
}

// Opens the port on the fixed line and sends the version request. fromRead: started by Read
// (which gets Read back once the request is acknowledged), not by the read-back after a write.
void frmInstalSettings4::startRead(bool fromRead)
{
    if (!openPort(fromRead))
        return;
    RequestState = 1;
    CurrentCommand = QStringLiteral("*B$");
    m_focusReadOnAck = fromRead;
    MSComm1->request(CurrentCommand.toLatin1());
}

// Opens the page's port on the fixed line. A failure ends the exchange; Read reports it without
// an icon under the program's title, the write (and its read-back) with the error icon under the
// page's title. After "no such port", "in use" and "permission denied" the button that started
// the exchange is given back; after any other failure it stays off.
bool frmInstalSettings4::openPort(bool forRead)
{
    try {
        MSComm1->openPort(app().PortIndex + 1, FixedLineBaud);
        return true;
    } catch (const TovixError& e) {
        endExchange();
        reportPortFailure(e, forRead);
        return false;
    }
}

void frmInstalSettings4::reportPortFailure(const TovixError& e, bool forRead)
{
    const QString n = QString::number(app().PortIndex + 1);
    const bool named = e.number == ErrorNo::InvalidPortNumber || e.number == ErrorNo::PortAlreadyOpen
                       || e.number == ErrorNo::PermissionDenied;
    QString text;
    if (e.number == ErrorNo::InvalidPortNumber)
        text = QStringLiteral("System doesn't having comport : ") + n;
    else if (e.number == ErrorNo::PortAlreadyOpen)
        text = QStringLiteral("comport : ") + n + QStringLiteral(" is already opened.");
    else if (e.number == ErrorNo::PermissionDenied)
        text = e.description; // names the device, the user and what to do
    else
        text = QStringLiteral("Error Number : ") + QString::number(e.number) + QStringLiteral("\r,") + e.description;
    Dialogs::message(text, forRead ? QString() : title(), forRead ? Dialogs::Icon::None : Dialogs::Icon::Critical);
    if (!named)
        return;
    QPushButton* button = forRead ? cmdRead : cmdWrite;
    button->setEnabled(true);
    if (forRead && e.number == ErrorNo::InvalidPortNumber)
        button->setFocus();
}

void frmInstalSettings4::onRequestAcknowledged()
{
    if (!m_focusReadOnAck)
        return;
    m_focusReadOnAck = false;
    cmdRead->setEnabled(true);
    m_focusAfter = cmdRead;
}

void frmInstalSettings4::onReplyReceived(const QByteArray& value)
{
    ParseInstrumentReply(QString::fromLatin1(value));
    ++ReplyCount;
    if (ReplyCount == 2) {
        CurrentCommand = QStringLiteral("*C$");
        RequestState = 2;
        MSComm1->request(CurrentCommand.toLatin1());
        return;
    }
    endExchange();
}

void frmInstalSettings4::ParseInstrumentReply(const QString& value)
{
    App& a = app();
    if (RequestState == 1) {
        if (value.contains(QChar(0xFF))) {
            endExchange();
            Dialogs::message(QStringLiteral("IC is not configured."), title(), Dialogs::Icon::Critical);
            cmdRead->setEnabled(true);
            a.WizardDetailsRead = true;
            // The due date is not asked for.
            ReplyCount = 2;
            return;
        }
        MaskEdBox1->setText(value);
        a.InstrumentVersion = value;
        MaskEdBox1->setEnabled(false);
        return;
    }
    if (RequestState == 2) {
        if (value.contains(u'_')) {
            endExchange();
            Dialogs::message(QStringLiteral("Duedate is not configured."), title(), Dialogs::Icon::Critical);
            cmdRead->setEnabled(true);
            a.WizardDetailsRead = true;
            return;
        }
        const QDate due = readDueDate(value);
        if (!due.isValid() || due < DTPicker1->minimumDate() || due > DTPicker1->maximumDate()) {
            // A due date that does not read as a date leaves the picker and the carried due date
            // as they were; the installer can read again.
            endExchange();
            cmdRead->setEnabled(true);
            return;
        }
        DTPicker1->setDate(due);
        a.DueDateText = Dates::toText(due, QStringLiteral("dd/MM/yy"));
        DTPicker1->setEnabled(false);
        cmdNext->setEnabled(true);
        cmdRead->setEnabled(true);
        a.WizardDetailsRead = true;
        endExchange();
        Dialogs::message(QStringLiteral("Reception is over"), QStringLiteral("Reading details from Equipment"),
                         Dialogs::Icon::Information);
    }
}

void frmInstalSettings4::cmdWrite_Click()
{
    if (exchangeRunning() || !checkVersion(CheckFor::Write))
        return;
    if (!m_password) {
        m_password = new frmInstalPassword(this);
        fixSizeAndCentre(m_password);
    }
    m_password->show();
    m_password->activateWindow();
}

void frmInstalSettings4::instal_write()
{
    // The version box stays editable while the password dialog is open: what is written is
    // checked again, so a version spoilt meanwhile never reaches the analyser.
    if (exchangeRunning() || !checkVersion(CheckFor::Write))
        return;
    if (Dialogs::message(QString::fromLatin1(ConfigQuestion), {}, Dialogs::Icon::None, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        return;
    cmdWrite->setEnabled(false);
    cmdNext->setEnabled(false);
    ProgressBar1->show();
    beginExchange(Exchange::Write);

    if (!openPort(false))
        return;

    const QList<QByteArray> frames{
        (QStringLiteral("*a") + app().InstrumentKey.toUpper() + u'$').toLatin1(),
        (QStringLiteral("*b") + versionText().toUpper() + u'$').toLatin1(),
        (QStringLiteral("*c") + Dates::toText(DTPicker1->date(), QStringLiteral("dd-MMM-yy")) + u'$').toLatin1(),
    };
    MSComm1->writeFrames(frames);
}

void frmInstalSettings4::onWriteFinished()
{
    cmdWrite->setEnabled(true);
    m_focusAfter = cmdWrite;
    Dialogs::message(QStringLiteral("Writing is over"), QStringLiteral("Writing to Equipment"), Dialogs::Icon::Information);
    ProgressBar1->hide();
    cmdRead->setEnabled(false);
    ReplyCount = 1;
    m_exchange = Exchange::Read;
    startRead(false);
}

void frmInstalSettings4::onFailed(AnalyserLink::Failure failure)
{
    const bool writing = m_exchange == Exchange::Write;
    // Read's own request ends, acknowledged or not, with Read given back and focused.
    if (m_focusReadOnAck) {
        m_focusReadOnAck = false;
        cmdRead->setEnabled(true);
        m_focusAfter = cmdRead;
    }
    endExchange();
    if (writing) {
        Dialogs::message(failure == AnalyserLink::Failure::Rejected ? QStringLiteral("Errorr occured during communication.")
                                                                    : QStringLiteral("Firmware not responding."),
                         title(), Dialogs::Icon::Critical);
        cmdWrite->setEnabled(true);
        return;
    }
    Dialogs::message(QStringLiteral("Firmware not responding."), title(), Dialogs::Icon::Critical);
    cmdRead->setEnabled(true);
}

void frmInstalSettings4::cmdNext_Click()
{
    if (!checkVersion(CheckFor::Next))
        return;
    if (versionText() == NotRecordedVersion) {
        app().InstrumentVersion = NotRecordedVersion;
        app().DueDateText = Dates::shortDate(Clock::today().addDays(180));
    }
    ShowCentreDetails();
    closeByProgram();
}

void frmInstalSettings4::cmdBack_Click()
{
    // Page 3 shows the state passed on last.
    auto* page3 = openWizardPage<frmInstalSettings3>();
    page3->chooseState(app().StateIndex);
    page3->showPage();
    closeByProgram();
}

// The password dialog.

frmInstalPassword::frmInstalPassword(frmInstalSettings4* page) : QDialog(page), m_page(page)
{
    setObjectName(QStringLiteral("frmInstalPassword"));
    setWindowTitle(QStringLiteral("Instalation Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    makeStarPasswordBox(Text1);

    const PasswordButtons buttonPair = makePasswordButtons(this);
    cmdOk = buttonPair.ok;
    cmdCancel = buttonPair.cancel;

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Enter Password :"), this));
    row->addWidget(Text1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmInstalPassword::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInstalPassword::cmdCancel_Click);
}

void frmInstalPassword::cmdOk_Click()
{
    if (!Security::IsInstallPassword(Num::trimBlanks(Text1->text()).toUpper())) {
        Dialogs::message(QStringLiteral("Invalid Password."), QString::fromLatin1(frmInstalSettings4::Title),
                         Dialogs::Icon::Critical);
        return;
    }
    const QPointer<frmInstalSettings4> page = m_page;
    accept();
    if (page)
        page->instal_write();
}

void frmInstalPassword::cmdCancel_Click()
{
    reject();
}

void ShowInstalSettings4()
{
    openWizardPage<frmInstalSettings4>()->showPage();
}
