// The settings window's exchanges with the analyser, and its System Settings page's share of
// them: the instrument information and printout headings (Read, Write, Clear), the port and baud
// rate lists and the communication test.
//
// Every exchange runs on the window's line MSComm1 (an AnalyserLink) without blocking the window:
// it starts here or in settings_admin.cpp (beginExchange() locks the window: see lockWindow()),
// goes on in the link's signals, and ends in endExchange(), which unlocks the window and gives
// back the normal pointer. Nothing the operator does in between cuts it short (frm_settings.h). Deadlines are fixed
// delays on the monotonic clock: a request character must be acknowledged within 2 s, a reply
// must follow within 5 s, a write frame must be done within 3 s of its first character, frames
// are a second apart, and the communication test listens for one second.
//
// A read is a chain of requests: each reply is stored by ParseInstrumentReply, and ReplyCount
// after it selects the next request (Admin Settings: key, version, due date; System Settings:
// key, version, due date, sensor number, heading lines 1 to 3). A reply that cannot be stored, a
// missing acknowledgement or a missing reply ends the chain with a message and gives Read back.
#include "settings/frm_settings.h"
#include "settings/settings_parts.h"

#include "analyser/configuration_values.h"
#include "session/analyser_exchange.h"
#include "session/app_state.h"
#include "platform/dialogs.h"
#include "platform/masked_edit.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The line of the communication test and of the System Settings read, whatever BAUD holds.
constexpr qint32 FixedLineBaud = 9600;

const QString AlertTitle = QStringLiteral("Alert message");
const QString CompletedText = QStringLiteral("reception completed successfully.");
const QString CompletedTitle = QStringLiteral("Reading firmware information");

// The communication test's colours.
const QColor Orange{0xFF, 0xC0, 0x80};
const QColor Green{0, 255, 0};
const QColor Red{255, 0, 0};

QString comNumber()
{
    return QString::number(app().PortIndex + 1);
}

} // namespace

// --- The line and the exchange -----------------------------------------------------------------

void frmSettings::connectAnalyserLink()
{
    MSComm1 = new AnalyserLink(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    AnalyserLink::Timing t;
    t.characterMs = 2000;
    t.frameMs = 3000;
    t.replyMs = 5000;
    t.pauseMs = 1000;
    t.probeMs = 1000;
    MSComm1->setTiming(t);
    connect(MSComm1, &AnalyserLink::replyReceived, this, &frmSettings::onRequestReply);
    connect(MSComm1, &AnalyserLink::failed, this, &frmSettings::onLinkFailed);
    connect(MSComm1, &AnalyserLink::frameStarted, this, [this](int, int length) {
        ProgressBar1->setMaximum(length);
        ProgressBar1->setValue(0);
    });
    connect(MSComm1, &AnalyserLink::characterWritten, this, [this](int done, int) { ProgressBar1->setValue(done); });
    connect(MSComm1, &AnalyserLink::frameWritten, this, &frmSettings::onFrameWritten);
    connect(MSComm1, &AnalyserLink::writeFinished, this, &frmSettings::onWriteFinished);
    connect(MSComm1, &AnalyserLink::probeFinished, this,
            [this](AnalyserLink::ProbeResult r, const QByteArray&) { onProbeFinished(r); });
}

void frmSettings::beginExchange(Exchange e)
{
    const bool admin = e == Exchange::AdminRead || e == Exchange::AdminReadBack || e == Exchange::AdminWrite;
    if (m_exchange == Exchange::None) {
        m_lockedPage = Pages[admin ? AdminSettings : SystemSettings];
        // The window's own focus, also while a message box has it: the control the operator
        // worked with (the button just pressed) has it again when the exchange is over.
        QWidget* focused = focusWidget();
        m_focusBack = focused && m_lockedPage->isAncestorOf(focused) ? focused : nullptr;
        lockWindow(true);
        AnalyserExchange::begin(this);
    }
    m_exchange = e;
}

void frmSettings::endExchange()
{
    if (m_exchange == Exchange::None)
        return;
    m_exchange = Exchange::None;
    lockWindow(false);
    AnalyserExchange::end(this);
    // Keyboard work goes on where it was, not on whatever took the focus meanwhile.
    if (m_focusBack && m_focusBack->isEnabled() && m_lockedPage->isVisible())
        m_focusBack->setFocus(Qt::OtherFocusReason);
    m_focusBack = nullptr;
}

// While an exchange runs: its page locked, no other page to choose (a page that cannot be chosen
// ignores the mouse, Ctrl+Tab, Ctrl+PageDown and its access key alike), Close off (Esc presses
// it), the busy pointer. Afterwards every page can be chosen exactly as before.
void frmSettings::lockWindow(bool locked)
{
    if (locked) {
        m_pagesUsable.clear();
        for (int i = 0; i < SSTab1->count(); ++i)
            m_pagesUsable << SSTab1->isTabEnabled(i);
        // Close first, so that the focus leaving the locked page does not land on it.
        cmdClose->setEnabled(false);
        m_lockedPage->setEnabled(false);
        for (int i = 0; i < SSTab1->count(); ++i)
            if (i != SSTab1->currentIndex())
                SSTab1->setTabEnabled(i, false);
        setCursor(Qt::WaitCursor);
    } else {
        for (int i = 0; i < SSTab1->count() && i < m_pagesUsable.size(); ++i)
            if (i != SSTab1->currentIndex())
                SSTab1->setTabEnabled(i, m_pagesUsable.at(i));
        m_pagesUsable.clear();
        m_lockedPage->setEnabled(true);
        cmdClose->setEnabled(true);
        unsetCursor();
    }
}

void frmSettings::closeAnalyserPort()
{
    if (!MSComm1)
        return;
    const Exchange running = m_exchange;
    MSComm1->closePort();
    endExchange();
    // The button the exchange had taken is given back.
    if (running == Exchange::AdminRead || running == Exchange::AdminReadBack)
        cmdAdminRead->setEnabled(true);
    else if (running == Exchange::AdminWrite)
        cmdAdminWrite->setEnabled(true);
}

// Closes the line and opens COM PortIndex + 1 at the given rate. Throws TovixError.
void frmSettings::openAnalyserPort(qint32 baud)
{
    MSComm1->openPort(app().PortIndex + 1, baud);
}

// Starts an exchange on a freshly opened line. When the port will not open, the exchange ends
// at once with the box the caller's wording gives: no such port, port in use, and a port this
// user may not open (whose description already names the port and what to do) are named; any
// other failure shows its number and description.
frmSettings::PortOpened frmSettings::beginWithPort(Exchange e, qint32 baud, const PortFailureBox& box)
{
    beginExchange(e);
    try {
        openAnalyserPort(baud);
        return PortOpened::Yes;
    } catch (const TovixError& err) {
        endExchange();
        QString named;
        if (err.number == ErrorNo::InvalidPortNumber)
            named = QStringLiteral("System doesn't having comport : ") + comNumber();
        else if (err.number == ErrorNo::PortAlreadyOpen)
            named = QStringLiteral("comport : ") + comNumber() + QStringLiteral(" is already opened.");
        else if (err.number == ErrorNo::PermissionDenied)
            named = err.description;
        const QString text = !named.isEmpty() ? named
                                              : QString::fromLatin1(box.otherPrefix) + QString::number(err.number)
                                                    + QString::fromLatin1(box.otherSeparator) + err.description;
        Dialogs::message(text, QString::fromLatin1(named.isEmpty() ? box.otherTitle : box.namedTitle),
                         box.errorIcon ? Dialogs::Icon::Critical : Dialogs::Icon::None);
        return named.isEmpty() ? PortOpened::OtherFailure : PortOpened::NamedFailure;
    }
}

void frmSettings::SendInstrumentRequest(const QString& request)
{
    CurrentCommand = request;
    MSComm1->request(request.toLatin1());
}

void frmSettings::onRequestReply(const QByteArray& value)
{
    if (m_exchange != Exchange::AdminRead && m_exchange != Exchange::AdminReadBack && m_exchange != Exchange::SystemRead)
        return;
    if (!ParseInstrumentReply(QString::fromLatin1(value)))
        return;
    ++ReplyCount;
    struct Next
    {
        int count;
        const char* request;
        int state;
    };
    static constexpr Next chain[] = {{1, "*B$", 5},  {2, "*C$", 6}, {5, "*B$", 8}, {6, "*C$", 9},
                                     {7, "*G$", 10}, {8, "*D$", 1}, {9, "*E$", 2}, {10, "*F$", 3}};
    for (const Next& n : chain) {
        if (n.count == ReplyCount) {
            RequestState = n.state;
            SendInstrumentRequest(QString::fromLatin1(n.request));
            return;
        }
    }
}

// Ends a read chain and gives its Read button back; returns which read it was.
frmSettings::Exchange frmSettings::endReadChain()
{
    const Exchange ended = m_exchange;
    MSComm1->cancel();
    endExchange();
    if (ended == Exchange::SystemRead)
        cmdSystemRead->setEnabled(true);
    else
        cmdAdminRead->setEnabled(true);
    return ended;
}

// Stores one reply where its request belongs. False when the chain has ended here: after the
// last reply of a chain (and its completion message), or at a reply that cannot be stored (after
// its error message).
bool frmSettings::ParseInstrumentReply(const QString& value)
{
    using SettingsParts::InvalidPropertyValue;
    try {
        switch (RequestState) {
        case 1:
        case 2:
        case 3:
            Text6[RequestState - 1]->setText(Num::trimBlanks(value));
            if (RequestState != 3)
                return true;
            RequestState = 0;
            endReadChain();
            Dialogs::message(CompletedText, CompletedTitle, Dialogs::Icon::Information);
            return false;
        case 4:
        case 5:
            if (!ConfigValues::isKeyShaped(value))
                throw TovixError(InvalidPropertyValue, QStringLiteral("Invalid property value"));
            (RequestState == 4 ? MaskEdBox1 : MaskEdBox2)->setMaskedText(value);
            return true;
        case 6: {
            const QDate due = ConfigValues::dueDate(value);
            if (!due.isValid())
                throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
            if (due < QDate(2000, 1, 1) || due > QDate(2100, 1, 1))
                throw TovixError(InvalidPropertyValue, QStringLiteral("Invalid property value"));
            DTPicker1->setDate(due);
            RequestState = 0;
            const Exchange ended = endReadChain();
            cmdAdminSave->setEnabled(true);
            Dialogs::message(CompletedText, CompletedTitle, Dialogs::Icon::Information);
            if (ended == Exchange::AdminReadBack)
                askToSaveAdmin();
            return false;
        }
        case 7: Text7->setText(u' ' + value); return true;
        case 8: {
            Text8->setText(u' ' + value);
            const ConfigValues::VersionOptions o = ConfigValues::versionOptions(value);
            const auto yesNo = [](bool on) { return on ? QStringLiteral(" YES") : QStringLiteral(" NO"); };
            Text9->setText(yesNo(o.printer));
            Text10->setText(yesNo(o.pc));
            Text11->setText(yesNo(o.nox));
            Text12->setText(yesNo(o.otp));
            return true;
        }
        case 9: Text13->setText(u' ' + value); return true;
        case 10: Text14->setText(u' ' + value); return true;
        default: return true;
        }
    } catch (const TovixError& e) {
        // The chain stops at a reply it cannot store: the later replies would be stored with
        // nothing to show the operator that one is missing.
        const Exchange ended = endReadChain();
        Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r,"), e.description,
                       QStringLiteral("Commport selection"));
        if (ended == Exchange::AdminReadBack)
            askToSaveAdmin();
        return false;
    }
}

void frmSettings::onLinkFailed(AnalyserLink::Failure failure)
{
    const bool rejected = failure == AnalyserLink::Failure::Rejected;
    const QString text = rejected ? QStringLiteral("Error occured during transmission.")
                                  : QStringLiteral("Firmware not responding.");
    switch (m_exchange) {
    case Exchange::AdminRead:
    case Exchange::AdminReadBack:
    case Exchange::SystemRead: {
        const Exchange ended = endReadChain();
        Dialogs::message(text, QStringLiteral("Reading Configuration Details"), Dialogs::Icon::Critical);
        if (ended == Exchange::AdminReadBack)
            askToSaveAdmin();
        return;
    }
    case Exchange::AdminWrite:
    case Exchange::HeadingWrite: {
        // The frame's remaining characters and the later frames are not sent.
        const bool admin = m_exchange == Exchange::AdminWrite;
        WriteFailed = true;
        endExchange();
        Dialogs::message(text, QStringLiteral("Configuring equipment"), Dialogs::Icon::Critical);
        WriteFailed = false;
        (admin ? cmdAdminWrite : cmdCustWrite)->setEnabled(true);
        return;
    }
    default: return;
    }
}

void frmSettings::onFrameWritten(int index)
{
    if (m_exchange == Exchange::AdminWrite && index >= 0 && index < m_frameBoxes.size()) {
        // Each box is locked once its value is in the analyser; Edit unlocks them.
        QWidget* const boxes[] = {MaskEdBox1, MaskEdBox2, DTPicker1};
        const int box = qBound(0, m_frameBoxes.at(index), 2);
        boxes[box]->setEnabled(false);
        // The analyser works with the key it has taken: so does the program.
        if (box == 0)
            putKeyInUse(m_keySent);
    }
}

void frmSettings::onWriteFinished()
{
    if (m_exchange == Exchange::AdminWrite) {
        endExchange();
        Dialogs::message(QStringLiteral("Transmission completed successfully."), QStringLiteral("Writing firmware information"),
                         Dialogs::Icon::Information);
        ProgressBar1->setVisible(false);
        // Read back what the analyser now holds.
        cmdAdminWrite->setEnabled(true);
        cmdAdminRead->setEnabled(false);
        startAdminRead(Exchange::AdminReadBack);
    } else if (m_exchange == Exchange::HeadingWrite) {
        endExchange();
        cmdCustWrite->setEnabled(false);
        Dialogs::message(QStringLiteral("transmission completed successfully."), QStringLiteral("Writing printout heading"),
                         Dialogs::Icon::Information);
        ProgressBar1->setVisible(false);
    }
}

// --- Instrument information and printout headings ---------------------------------------------

void frmSettings::cmdSystemRead_Click()
{
    if (exchangeRunning())
        return;
    if (Dialogs::message(QStringLiteral("Please check whether equipment is displaying CONFIG. SYSTEM or not."), AlertTitle,
                         Dialogs::Icon::None, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::No)
        Dialogs::message(QStringLiteral("Press VEH NO. key until it display's CONFIG. SYSTEM."), AlertTitle,
                         Dialogs::Icon::Information);
    for (QLineEdit* b : Text6)
        b->clear();
    for (QLineEdit* b : {Text7, Text8, Text9, Text10, Text11, Text12, Text13, Text14})
        b->clear();
    ProgressBar1->setVisible(false);
    ReplyCount = 4;
    const PortOpened opened = beginWithPort(Exchange::SystemRead, FixedLineBaud,
                                            {"Commport selection", "Error Number : ", "\r\r\n,", "Reading configuration details"});
    if (opened == PortOpened::NamedFailure)
        cmdSystemRead->setEnabled(true);
    if (opened != PortOpened::Yes)
        return;
    RequestState = 7;
    SendInstrumentRequest(QStringLiteral("*A$"));
}

void frmSettings::cmdCustWrite_Click()
{
    if (exchangeRunning())
        return;
    // A heading the analyser cannot take is refused before anything goes out.
    for (int i = 0; i < int(Text6.size()); ++i) {
        const auto fault = ConfigValues::headingFault(Text6[i]->text());
        if (fault == ConfigValues::HeadingFault::None)
            continue;
        QString text;
        switch (fault) {
        case ConfigValues::HeadingFault::TooLong:
            text = QStringLiteral("Heading line %1 is longer than %2 characters.").arg(i + 1).arg(ConfigValues::HeadingWidth);
            break;
        case ConfigValues::HeadingFault::NotPrintable:
            text = QStringLiteral("Heading line %1 holds a character the analyser cannot print: use letters, digits, "
                                  "blanks and punctuation only.")
                       .arg(i + 1);
            break;
        default:
            text = QStringLiteral("Heading line %1 may not contain \"*\", \"$\" or \"&\".").arg(i + 1);
            break;
        }
        Dialogs::message(text, QStringLiteral("Configure headings"), Dialogs::Icon::Critical);
        Text6[i]->setFocus();
        return;
    }
    if (Dialogs::message(QStringLiteral("Please check whether equipment is displaying CONFIG. SYSTEM or not."), AlertTitle,
                         Dialogs::Icon::None, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::No)
        Dialogs::message(QStringLiteral("Press VEH NO. key in equipment side until showing CONFIG. SYSTEM."), AlertTitle,
                         Dialogs::Icon::Information);
    ProgressBar1->setVisible(true);
    const PortOpened opened = beginWithPort(Exchange::HeadingWrite, Num::toInt32(app().BaudText),
                                            {"Port Selection", "Error Number : ", "\r\r,", "Configure headings"});
    if (opened == PortOpened::NamedFailure) {
        cmdCustWrite->setEnabled(true);
        cmdCustWrite->setFocus();
    }
    if (opened != PortOpened::Yes)
        return;
    const QList<QByteArray> frames{ConfigValues::headingFrame('d', Text6[0]->text()),
                                   ConfigValues::headingFrame('e', Text6[1]->text()),
                                   ConfigValues::headingFrame('f', Text6[2]->text())};
    CurrentCommand = QString::fromLatin1(frames.first());
    MSComm1->writeFrames(frames);
}

void frmSettings::cmdSystemClear_Click()
{
    for (QLineEdit* b : Text6)
        b->clear();
    for (QLineEdit* b : {Text7, Text8, Text9, Text10, Text11, Text12, Text13, Text14})
        b->clear();
    cmdCustWrite->setEnabled(false);
    ProgressBar1->setVisible(false);
}

void frmSettings::Text6_Change(int)
{
    cmdCustWrite->setEnabled(true);
}

// --- Port, baud rate and communication test -------------------------------------------------

void frmSettings::cboBaud_Click()
{
    if (cboBaud->currentIndex() < 0)
        return;
    // A rate that cannot be stored is told, and the list shows the rate in use again.
    if (!SettingsStore::set(QStringLiteral("BAUD"), cboBaud->currentText())) {
        SettingsParts::tellNotStored(QStringLiteral("Alert message"), cboBaud,
                      cboBaud->findText(Num::trimBlanks(SettingsStore::get(QStringLiteral("BAUD")))));
        return;
    }
    app().BaudText = SettingsStore::get(QStringLiteral("BAUD"));
}

void frmSettings::cboPort_Click()
{
    testOpenPort(false);
}

void frmSettings::cboPort_LostFocus()
{
    testOpenPort(true);
}

// Opens the chosen port and closes it again, to prove that it exists and is free, then stores
// it. On failure PORT keeps its value while PortIndex already holds the choice.
void frmSettings::testOpenPort(bool lostFocus)
{
    // The window's own exchange holds the line (the list is locked meanwhile).
    if (cboPort->currentIndex() < 0 || exchangeRunning())
        return;
    App& a = app();
    a.PortIndex = cboPort->currentIndex();
    const QString port = lostFocus ? QStringLiteral("comport.") : QStringLiteral("commport.");
    try {
        closeAnalyserPort();
        openAnalyserPort(FixedLineBaud);
        closeAnalyserPort();
    } catch (const TovixError& e) {
        const QString title = QStringLiteral("Commport selection");
        if (e.number == ErrorNo::InvalidPortNumber)
            Dialogs::message(QStringLiteral("Invalid port selection, select right ") + port, title, Dialogs::Icon::Critical);
        else if (e.number == ErrorNo::PortAlreadyOpen)
            Dialogs::message(QStringLiteral("Comport ") + comNumber() + QStringLiteral(" already open, select right ") + port,
                             title, Dialogs::Icon::Critical);
        else if (e.number == ErrorNo::PermissionDenied)
            Dialogs::message(e.description, title, Dialogs::Icon::Critical);
        else if (lostFocus)
            Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r\r"), e.description, title);
        else
            Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), e.description, title);
        return;
    }
    // A port that cannot be stored is told; the program and the list go back to the stored one.
    const bool stored = SettingsStore::set(QStringLiteral("PORT"), QString::number(a.PortIndex));
    a.PortIndex = Num::toInt32(SettingsStore::get(QStringLiteral("PORT")));
    if (!stored)
        SettingsParts::tellNotStored(QStringLiteral("Commport selection"), cboPort,
                      a.PortIndex >= 0 && a.PortIndex < cboPort->count() ? a.PortIndex : -1);
}

QColor frmSettings::comTestColour() const
{
    return cmdComTest->palette().color(QPalette::Button);
}

void frmSettings::setComTestColour(const QColor& colour)
{
    QPalette p = cmdComTest->palette();
    p.setColor(QPalette::Button, colour);
    cmdComTest->setPalette(p);
}

void frmSettings::cmdComTest_LostFocus()
{
    setComTestColour(QApplication::palette().color(QPalette::Button));
}

void frmSettings::cmdComTest_Click()
{
    if (exchangeRunning())
        return;
    setComTestColour(QApplication::palette().color(QPalette::Button));
    if (Dialogs::message(QStringLiteral("Press VEH NO. key and check it's displaying CONFIG. SYSTEM or not."), {},
                         Dialogs::Icon::None, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        return;
    const PortOpened opened =
        beginWithPort(Exchange::ComTest, FixedLineBaud, {Dialogs::ProgramTitle, "Error Number : ", "\r,", Dialogs::ProgramTitle, false});
    if (opened == PortOpened::NamedFailure) {
        cmdComTest->setEnabled(true);
        cmdComTest->setFocus();
    }
    if (opened != PortOpened::Yes)
        return;
    CurrentCommand = QStringLiteral("*");
    MSComm1->probe();
}

// The whole of what came back within the second counts: "#*" the analyser answered, a lone "*"
// only the line echoed it, anything else (nothing included) neither works. The line stays open.
void frmSettings::onProbeFinished(AnalyserLink::ProbeResult result)
{
    if (m_exchange != Exchange::ComTest)
        return;
    endExchange();
    switch (result) {
    case AnalyserLink::ProbeResult::LinkAndFirmware:
        setComTestColour(Green);
        Dialogs::message(QStringLiteral("Communication and firmware both are working properly."));
        break;
    case AnalyserLink::ProbeResult::LineOnly:
        setComTestColour(Orange);
        Dialogs::message(QStringLiteral("Communication working properly,but firmware not responding."));
        break;
    case AnalyserLink::ProbeResult::Nothing:
        setComTestColour(Red);
        Dialogs::message(QStringLiteral("Communication and firmware both are not working."));
        break;
    }
}
