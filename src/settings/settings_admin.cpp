// The Admin Settings page's "Firmware Info": the analyser's key, version and due date, read from
// the analyser, edited, written into it (and read back) and stored. The exchanges themselves run
// on the window's line (settings_system.cpp).
#include "settings/frm_settings.h"

#include "session/app_state.h"
#include "platform/hex_dec.h"
#include "session/centre.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/masked_edit.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"

#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString NoVersion = QStringLiteral("0000-0000");
const QString CheckTitle = QStringLiteral("Configuring Equipment");

// The due date as the settings and the analyser keep it: "dd-mmm-yy", English month names.
QString dueDateText(const QDate& d)
{
    return Dates::toText(d, QStringLiteral("dd-MMM-yy"));
}

// Every position but the fifth holds a hexadecimal digit.
bool hexShaped(const QString& text)
{
    for (int i = 0; i < 9; ++i)
        if (i != 4 && (i >= text.size() || !isHexDigit(text.at(i))))
            return false;
    return true;
}

// The model code of a key (its first four digits) names one of the three analysers.
bool knownModel(int modelCode)
{
    return modelCode == 201 || modelCode == 202 || modelCode == 205;
}

} // namespace

void frmSettings::cmdAdminClear_Click()
{
    MaskEdBox1->setMaskedText(NoVersion);
    MaskEdBox2->setMaskedText(NoVersion);
    DTPicker1->setDate(Clock::today());
    cmdAdminSave->setEnabled(false);
}

void frmSettings::cmdAdminEdit_Click()
{
    MaskEdBox1->setEnabled(true);
    MaskEdBox2->setEnabled(true);
    DTPicker1->setEnabled(true);
}

void frmSettings::cmdAdminRead_Click()
{
    if (exchangeRunning())
        return;
    if (Dialogs::message(QStringLiteral("Press VEH NO. key and check it's displaying CONFIG. SYSTEM or not"),
                         QStringLiteral("Alert message"), Dialogs::Icon::None, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        return;
    cmdAdminRead->setEnabled(false);
    startAdminRead(Exchange::AdminRead);
}

// Reads key, version and due date on the configured line: "*A$", then "*B$" and "*C$" as the
// replies come (settings_system.cpp). Read (or the read-back after Write) is off meanwhile.
void frmSettings::startAdminRead(Exchange e)
{
    ReplyCount = 0;
    if (beginWithPort(e, Num::toInt32(app().BaudText), {"Commport selection", "Test :", "\r,", "Commport selection1"})
        != PortOpened::Yes) {
        // Read is given back after any failure to open the port, so that it can be tried again.
        cmdAdminRead->setEnabled(true);
        if (e == Exchange::AdminReadBack)
            askToSaveAdmin();
        return;
    }
    RequestState = 4;
    SendInstrumentRequest(QStringLiteral("*A$"));
}

void frmSettings::cmdAdminWrite_Click()
{
    if (exchangeRunning())
        return;
    App& a = app();
    const QString key = MaskEdBox1->text();
    if (!hexShaped(key)) {
        Dialogs::message(QStringLiteral("invalid key."), CheckTitle, Dialogs::Icon::Critical);
        return;
    }
    const int modelCode = hex_dec(key.left(4)).toInt();
    if (!knownModel(modelCode)) {
        Dialogs::message(QStringLiteral("Invalid Key."), CheckTitle, Dialogs::Icon::Critical);
        return;
    }
    // The key typed is not yet in use: it is once the analyser has taken its frame
    // (onFrameWritten) or once Save has stored it. A Write refused here, cancelled, or failing
    // before the key frame is through leaves the program working with the analyser it had.

    const QString version = MaskEdBox2->text();
    const bool sendVersion = version != NoVersion;
    if (!sendVersion)
        Dialogs::message(QStringLiteral("Check the Firmware Version"), QStringLiteral("Warning"), Dialogs::Icon::Exclamation);
    if (!hexShaped(version)) {
        Dialogs::message(QStringLiteral("invalid version."), CheckTitle, Dialogs::Icon::Critical);
        return;
    }
    if (hex_dec(version.right(4)).toLongLong() > 255) {
        Dialogs::message(QStringLiteral("Invalid Version."), CheckTitle, Dialogs::Icon::Critical);
        return;
    }

    ProgressBar1->setVisible(true);
    if (Dialogs::message(QStringLiteral("Press VEH NO. key and check it's displaying CONFIG. SYSTEM or not."),
                         QStringLiteral("Alert Message"), Dialogs::Icon::None, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes) {
        askToSaveAdmin();
        return;
    }

    cmdAdminWrite->setEnabled(false);
    const PortOpened opened = beginWithPort(Exchange::AdminWrite, Num::toInt32(a.BaudText),
                                            {"Port selection", "Error Number : ", "\r\r,", "Settings"});
    if (opened != PortOpened::Yes) {
        // Write is given back after any failure to open the port.
        cmdAdminWrite->setEnabled(true);
        if (opened == PortOpened::NamedFailure)
            cmdAdminWrite->setFocus();
        return;
    }

    // Key, version (unless none is set) and due date, a second apart. The analyser keeps the key
    // and the version exactly as they are sent: as typed, small letters included.
    QList<QByteArray> frames{(QStringLiteral("*a") + key + u'$').toLatin1()};
    m_frameBoxes = {0};
    if (sendVersion) {
        frames << (QStringLiteral("*b") + version + u'$').toLatin1();
        m_frameBoxes << 1;
    }
    frames << (QStringLiteral("*c") + dueDateText(DTPicker1->date()) + u'$').toLatin1();
    m_frameBoxes << 2;
    CurrentCommand = QString::fromLatin1(frames.first());
    m_keySent = key;
    WriteFailed = false;
    MSComm1->writeFrames(frames);
}

void frmSettings::askToSaveAdmin()
{
    if (Dialogs::message(QStringLiteral("Do you want save the information to databae"), QStringLiteral("Info"),
                         Dialogs::Icon::None, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes)
        cmdAdminSave_Click();
}

// The program works with this key from now on: InstrumentKey in capitals, as start-up makes it,
// and the analyser model of its code (model 201 in Kerala prints, as start-up sets it up). A key
// of no known model leaves the model as it was.
void frmSettings::putKeyInUse(const QString& key)
{
    App& a = app();
    a.InstrumentKey = key.toUpper();
    const int modelCode = hex_dec(key.left(4)).toInt();
    if (knownModel(modelCode))
        a.AnalyserModel = AnalyserModelFor(modelCode, a.StateIndex == 13);
}

// The key is stored as typed, as the analyser holds it, and is the key in use from now on. Save
// also switches the CO corrector on, and its box shows it at once: tests are judged on what is
// stored. The four values are written at once: all of them, or (told) none, and then the key in
// use and the box stay as they were.
void frmSettings::cmdAdminSave_Click()
{
    const QString title = QStringLiteral("Saving configuration details");
    if (!SettingsStore::setAll({{QStringLiteral("KEY"), MaskEdBox1->text()},
                                {QStringLiteral("VERSION"), MaskEdBox2->text()},
                                {QStringLiteral("DUEDATE"), dueDateText(DTPicker1->date())},
                                {QStringLiteral("CHECK"), QStringLiteral("1")}})) {
        Dialogs::message(SettingsStore::lastFailure(), title, Dialogs::Icon::Critical);
        return;
    }
    putKeyInUse(SettingsStore::get(QStringLiteral("KEY")));
    showStoredCoCorrector();
    Dialogs::message(QStringLiteral("data has been saved."), title);
}
