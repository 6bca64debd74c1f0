// The settings window's exchanges with the analyser, driven through the window's controls
// against the simulated analyser on a pseudo-terminal: key, version and due date (Admin
// Settings), instrument information and printout headings (System Settings), the port and baud
// lists and the communication test.
#include "analyser_simulator.h"
#include "denied_device.h"
#include "dialog_script.h"
#include "test_env.h"
#include "window_driver.h"

#include "analyser/configuration_values.h"
#include "session/app_state.h"
#include "platform/clock.h"
#include "platform/masked_edit.h"
#include "platform/numbers.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "settings/frm_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QPointer>
#include <QTest>
#include <QWindow>

using Answer = Dialogs::Answer;
using Icon = Dialogs::Icon;

Q_DECLARE_METATYPE(AnalyserSimulator::AckDelivery)

namespace {

const QDate Today(2026, 12, 14);
constexpr int Wait = 30000;
const QString ProgramTitle = QString::fromLatin1(Dialogs::ProgramTitle);
const QString Completed = QStringLiteral("reception completed successfully.");
const QString CompletedTitle = QStringLiteral("Reading firmware information");
const QString NotResponding = QStringLiteral("Firmware not responding.");
const QString ReadTitle = QStringLiteral("Reading Configuration Details");
const QString Rejected = QStringLiteral("Error occured during transmission.");
const QString WriteTitle = QStringLiteral("Configuring equipment");

// A control's own enabled state, whatever the lock of a running exchange does to it.
bool ownEnabled(QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

void click(QPushButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

QString blanks(int n)
{
    return QString(n, u' ');
}

} // namespace

// How the analyser falls silent in a read chain.
enum Silence { NoAcknowledgement, NoReply };
// Where opening the port fails.
enum PortFailure { NoSuchPort, InUse, Denied };
// How an administrator write ends before the analyser has taken the key.
enum WriteEnd { NoPort, NoAnswer, AnsweredNo, KeyRefused };
// How the administrator comes to save the key, version and due date.
enum SaveWay { SaveAfterNo, SaveAfterRead };
// Which handler opens the port.
enum Opener { AdminRead, AdminWrite, SystemRead, HeadingWrite, ComTest, PortList };
// How the operator tries to leave a write while its frames go out.
enum Leaving {
    TabClick,    // a click on another page's tab
    PageKeys,    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown, Ctrl+PageUp
    AccessKey,   // Alt and the underlined letter of another page's caption
    EscapeKey,   // Esc (presses Close)
    CloseButton, // a click on Close, and its access key Alt+O
    CloseBox,    // the window's close box (and Alt+F4, which the window manager turns into it)
};

class TestSettingsAnalyser : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DialogScript> script;
    std::unique_ptr<AnalyserSimulator> sim;

    frmSettings* open(int page)
    {
        frmSettings* w = frmSettings::load();
        w->showModal();
        w->SSTab1->setCurrentIndex(page);
        return w;
    }

    void expectBox(int index, const QString& text, const QString& title, Icon icon)
    {
        QStringList all;
        for (const auto& s : script->shown())
            all << s.text;
        QVERIFY2(index < script->shown().size(), qPrintable(all.join(u'|')));
        const auto& m = script->shown().at(index);
        QCOMPARE(m.text, text);
        QCOMPARE(m.title, title);
        QCOMPARE(m.icon, icon);
    }

    // The analyser stops answering once it has received `frames` complete frames: no
    // acknowledgements at all, or acknowledgements without a reply.
    void silenceAfter(int frames, Silence how)
    {
        auto apply = [this, how] {
            if (how == NoAcknowledgement)
                sim->setAnswer(AnalyserSimulator::Answer::Silent);
            else
                sim->setRepliesEnabled(false);
        };
        if (frames == 0) {
            apply();
            return;
        }
        auto count = std::make_shared<int>(0);
        connect(sim.get(), &AnalyserSimulator::frameReceived, sim.get(), [=] {
            if (++*count == frames)
                apply();
        });
    }

    // Moves the fake clock to one millisecond before the deadline, checks that the exchange
    // still runs, then past it.
    void runOutDeadline(frmSettings* w, int charactersExpected, int deadlineMs)
    {
        QTRY_COMPARE_WITH_TIMEOUT(sim->charactersReceived(), charactersExpected, Wait);
        QTest::qWait(100);
        Clock::advance(deadlineMs - 1);
        QTest::qWait(150);
        QVERIFY(w->exchangeRunning());
        Clock::advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
    }

    // The operator tries to leave the page or the window in the given way.
    static void leave(frmSettings* w, Leaving how)
    {
        const int page = w->SSTab1->currentIndex();
        switch (how) {
        case TabClick: {
            QTabBar* bar = w->SSTab1->tabBar();
            for (int i = 0; i < w->SSTab1->count(); ++i)
                if (i != page)
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            break;
        }
        case PageKeys:
            QTest::keyClick(w->SSTab1, Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClick(w->SSTab1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyClick(w->SSTab1, Qt::Key_PageDown, Qt::ControlModifier);
            QTest::keyClick(w->SSTab1, Qt::Key_PageUp, Qt::ControlModifier);
            break;
        case AccessKey:
            // "&Admin Settings", "Ce&ntre Details", "Syste&m Settings", "Cali&bration".
            for (Qt::Key key : {Qt::Key_A, Qt::Key_N, Qt::Key_M, Qt::Key_B})
                QTest::keyClick(w, key, Qt::AltModifier);
            break;
        case EscapeKey: {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : static_cast<QWidget*>(w), Qt::Key_Escape);
            break;
        }
        case CloseButton:
            click(w->cmdClose);
            QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);
            break;
        case CloseBox:
            // What the close box and the window manager's Alt+F4 do: a close request from the
            // window system.
            w->windowHandle()->close();
            break;
        }
    }

    // Watches the window's closing: how much of the exchange the analyser had received and how
    // many boxes had been answered when it closed (-1 while it is open).
    struct ClosingWatch
    {
        std::shared_ptr<int> frames = std::make_shared<int>(-1);
        std::shared_ptr<int> boxes = std::make_shared<int>(-1);
        std::shared_ptr<bool> running = std::make_shared<bool>(false);
    };
    ClosingWatch watchClosing(frmSettings* w)
    {
        ClosingWatch watch;
        connect(w, &QDialog::finished, this, [this, w, watch] {
            *watch.frames = int(sim->frames().size());
            *watch.boxes = int(script->shown().size());
            *watch.running = w->exchangeRunning();
        });
        return watch;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->setCompleteInstallation();
        env->openDatabase();
        script = std::make_unique<DialogScript>();
        Clock::setFake(QDateTime(Today, QTime(10, 0, 0)));
        sim = std::make_unique<AnalyserSimulator>();
        QVERIFY(sim->start());
        qputenv("TOVIX_COM1", sim->devicePath().toLocal8Bit());
        App& a = app();
        a.PortIndex = 0;
        a.BaudText = QStringLiteral("9600");
        a.StateIndex = 12;
        a.InstrumentKey = QStringLiteral("00CD-0102");
    }

    void cleanup()
    {
        if (frmSettings* w = frmSettings::loaded())
            w->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(script->unexpected(), 0);
        sim.reset();
        script.reset();
        env.reset();
        Clock::useSystem();
        qunsetenv("TOVIX_COM1");
        qunsetenv("TOVIX_COM2");
    }

    // --- Heading frames (no line needed) ----------------------------------------------------

    void headingCentring_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("frame");
        QTest::newRow("13 characters: the odd blank to the left")
            << "SRI GANESH PU" << "*e" + blanks(6) + "SRI GANESH PU" + blanks(5) + "$";
        QTest::newRow("14 characters") << "SRI GANESH PUC" << "*e" + blanks(5) + "SRI GANESH PUC" + blanks(5) + "$";
        QTest::newRow("24 characters") << "ABCDEFGHIJKLMNOPQRSTUVWX" << "*eABCDEFGHIJKLMNOPQRSTUVWX$";
        QTest::newRow("empty") << "" << "*e" + blanks(24) + "$";
        // Blanks typed around a heading are sent, and the field stays 24 characters wide.
        QTest::newRow("trailing blank, even pad") << "AB " << "*e" + blanks(10) + "AB " + blanks(11) + "$";
        QTest::newRow("leading blank, even pad") << " AB" << "*e" + blanks(10) + " AB" + blanks(11) + "$";
        QTest::newRow("leading blank, odd pad") << " ABC" << "*e" + blanks(11) + " ABC" + blanks(9) + "$";
        QTest::newRow("blanks both sides") << " ABC " << "*e" + blanks(11) + " ABC " + blanks(8) + "$";
        QTest::newRow("24 with a leading blank") << " ABCDEFGHIJKLMNOPQRSTUVW" << "*e ABCDEFGHIJKLMNOPQRSTUVW$";
        QTest::newRow("blanks only") << "   " << "*e" + blanks(24) + "$";
    }
    void headingCentring()
    {
        QFETCH(QString, text);
        QFETCH(QString, frame);
        QCOMPARE(ConfigValues::headingFault(text), ConfigValues::HeadingFault::None);
        const QByteArray written = ConfigValues::headingFrame('e', text);
        QCOMPARE(QString::fromLatin1(written), frame);
        QCOMPARE(written.size(), 2 + ConfigValues::HeadingWidth + 1);
    }

    void dueDateForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("as written") << "30-Jun-27" << QDate(2027, 6, 30);
        QTest::newRow("capitals") << "05-MAR-27" << QDate(2027, 3, 5);
        QTest::newRow("numeric") << "05/03/2027" << QDate(2027, 3, 5);
        QTest::newRow("no due date") << "_" << QDate();
        QTest::newRow("no such month") << "31-Foo-27" << QDate();
        QTest::newRow("no such day") << "31-Feb-27" << QDate();
    }
    void dueDateForms()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(ConfigValues::dueDate(text), date);
    }

    // --- Admin Settings: key, version, due date ---------------------------------------------

    // Read fills the three boxes from the analyser, whatever way the acknowledgements arrive;
    // the page is locked with the busy pointer meanwhile.
    void adminRead_data()
    {
        QTest::addColumn<AnalyserSimulator::AckDelivery>("delivery");
        QTest::newRow("whole") << AnalyserSimulator::AckDelivery::Whole;
        QTest::newRow("split") << AnalyserSimulator::AckDelivery::Split;
        QTest::newRow("joined") << AnalyserSimulator::AckDelivery::Joined;
    }
    void adminRead()
    {
        QFETCH(AnalyserSimulator::AckDelivery, delivery);
        sim->setAckDelivery(delivery);
        sim->setKey(QStringLiteral("00CA-0A0B"));
        sim->setVersion(QStringLiteral("0203-00A5"));
        sim->setDueDate(QStringLiteral("30-Jun-27"));
        frmSettings* w = open(frmSettings::AdminSettings);
        QVERIFY(!w->cmdAdminSave->isEnabled());
        script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminRead);
        QVERIFY(w->exchangeRunning());
        QVERIFY(!w->Pages[frmSettings::AdminSettings]->isEnabled());
        QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
        QVERIFY(!ownEnabled(w->cmdAdminRead));

        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        QCOMPARE(sim->frames(), (QStringList{"*A$", "*B$", "*C$"}));
        QCOMPARE(script->shown().size(), 2);
        expectBox(0, QStringLiteral("Press VEH NO. key and check it's displaying CONFIG. SYSTEM or not"),
                  QStringLiteral("Alert message"), Icon::None);
        QCOMPARE(script->shown().at(0).buttons, Dialogs::Buttons::YesNo);
        expectBox(1, Completed, CompletedTitle, Icon::Information);
        QCOMPARE(w->MaskEdBox1->text(), QStringLiteral("00CA-0A0B"));
        QCOMPARE(w->MaskEdBox2->text(), QStringLiteral("0203-00A5"));
        QCOMPARE(w->DTPicker1->date(), QDate(2027, 6, 30));
        QVERIFY(w->cmdAdminRead->isEnabled());
        QVERIFY(w->cmdAdminSave->isEnabled());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(w->RequestState, 0);
        QVERIFY(w->MSComm1->isPortOpen()); // the line stays open after an exchange
    }

    void adminReadAnsweredNo()
    {
        frmSettings* w = open(frmSettings::AdminSettings);
        script->answer(Answer::No);
        click(w->cmdAdminRead);
        QVERIFY(!w->exchangeRunning());
        QTest::qWait(100);
        QCOMPARE(sim->charactersReceived(), 0);
        QVERIFY(w->cmdAdminRead->isEnabled());
    }

    // The analyser falls silent at each step of the chain: "Firmware not responding." once the
    // deadline has passed, what came before is shown, Read is given back, nothing is left locked.
    void adminReadSilent_data()
    {
        QTest::addColumn<int>("framesAnswered");
        QTest::addColumn<int>("silence");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("version");
        QTest::newRow("key not acknowledged") << 0 << int(NoAcknowledgement) << "____-____" << "0000-0000";
        QTest::newRow("no key reply") << 0 << int(NoReply) << "____-____" << "0000-0000";
        QTest::newRow("version not acknowledged") << 1 << int(NoAcknowledgement) << "00CD-0102" << "0000-0000";
        QTest::newRow("no version reply") << 1 << int(NoReply) << "00CD-0102" << "0000-0000";
        QTest::newRow("due date not acknowledged") << 2 << int(NoAcknowledgement) << "00CD-0102" << "0203-000B";
        QTest::newRow("no due-date reply") << 2 << int(NoReply) << "00CD-0102" << "0203-000B";
    }
    void adminReadSilent()
    {
        QFETCH(int, framesAnswered);
        QFETCH(int, silence);
        QFETCH(QString, key);
        QFETCH(QString, version);
        QVERIFY(SettingsStore::set("KEY", ""));
        silenceAfter(framesAnswered, Silence(silence));
        frmSettings* w = open(frmSettings::AdminSettings);
        script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminRead);
        const bool acknowledged = silence == NoReply;
        runOutDeadline(w, framesAnswered * 3 + (acknowledged ? 3 : 1), acknowledged ? 5000 : 2000);
        QCOMPARE(script->shown().size(), 2);
        expectBox(1, NotResponding, ReadTitle, Icon::Critical);
        QCOMPARE(w->MaskEdBox1->text(), key);
        QCOMPARE(w->MaskEdBox2->text(), version);
        QVERIFY(w->cmdAdminRead->isEnabled());
        QVERIFY(!w->cmdAdminSave->isEnabled());
        QVERIFY(w->Pages[frmSettings::AdminSettings]->isEnabled());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    // A reply that cannot be stored ends the chain there with an error; nothing more is asked.
    void adminReadBadReply_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("dueDate");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("message");
        QTest::newRow("key too short") << "00CD" << "30-Jun-27" << QStringList{"*A$"}
                                       << "Error Number : 380\r,Invalid property value";
        QTest::newRow("due date not a date") << "00CD-0102" << "31-Foo-27" << QStringList{"*A$", "*B$", "*C$"}
                                             << "Error Number : 13\r,Type mismatch";
        QTest::newRow("due date before 2000") << "00CD-0102" << "01-Jan-1999" << QStringList{"*A$", "*B$", "*C$"}
                                              << "Error Number : 380\r,Invalid property value";
    }
    void adminReadBadReply()
    {
        QFETCH(QString, key);
        QFETCH(QString, dueDate);
        QFETCH(QStringList, frames);
        QFETCH(QString, message);
        sim->setKey(key);
        sim->setDueDate(dueDate);
        frmSettings* w = open(frmSettings::AdminSettings);
        const QDate before = w->DTPicker1->date();
        script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminRead);
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        QTest::qWait(150);
        QCOMPARE(sim->frames(), frames);
        QCOMPARE(script->shown().size(), 2);
        expectBox(1, message, QStringLiteral("Commport selection"), Icon::Critical);
        QCOMPARE(w->DTPicker1->date(), before);
        QVERIFY(w->cmdAdminRead->isEnabled());
        QVERIFY(!w->cmdAdminSave->isEnabled());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    // Write sends key, version and due date (the version only when one is set), reads them back
    // and, when asked to, stores them; the key and the version as typed, small letters included
    // (the key is in capitals in memory).
    void adminWriteAndReadBack_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("with version") << "0203-00a5"
                                      << QStringList{"*a00cd-0a0b$", "*b0203-00a5$", "*c05-Mar-27$", "*A$", "*B$", "*C$"};
        QTest::newRow("version 0000-0000") << "0000-0000"
                                           << QStringList{"*a00cd-0a0b$", "*c05-Mar-27$", "*A$", "*B$", "*C$"};
    }
    void adminWriteAndReadBack()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, frames);
        Clock::useSystem(); // real pauses of a second between the frames
        sim->setVersion(QStringLiteral("0000-0000"));
        frmSettings* w = open(frmSettings::AdminSettings);
        w->MaskEdBox1->setMaskedText(QStringLiteral("00cd-0a0b"));
        w->MaskEdBox2->setMaskedText(version);
        w->DTPicker1->setDate(QDate(2027, 3, 5));
        const bool noVersion = version == QStringLiteral("0000-0000");
        if (noVersion)
            script->answerOk(); // "Check the Firmware Version"
        script->answer(Answer::Yes).answerOk().answerOk().answer(Answer::Yes).answerOk();
        click(w->cmdAdminWrite);
        QVERIFY(w->exchangeRunning());
        QVERIFY(!ownEnabled(w->cmdAdminWrite));
        QVERIFY(w->ProgressBar1->isVisible());
        QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
        QTRY_VERIFY_WITH_TIMEOUT(script->pending() == 0 && !w->exchangeRunning(), Wait);

        QCOMPARE(sim->frames(), frames);
        QCOMPARE(sim->key(), QStringLiteral("00cd-0a0b")); // as typed
        QCOMPARE(sim->dueDate(), QStringLiteral("05-Mar-27"));
        int i = 0;
        if (noVersion)
            expectBox(i++, QStringLiteral("Check the Firmware Version"), QStringLiteral("Warning"), Icon::Exclamation);
        expectBox(i++, QStringLiteral("Press VEH NO. key and check it's displaying CONFIG. SYSTEM or not."),
                  QStringLiteral("Alert Message"), Icon::None);
        expectBox(i++, QStringLiteral("Transmission completed successfully."), QStringLiteral("Writing firmware information"),
                  Icon::Information);
        expectBox(i++, Completed, CompletedTitle, Icon::Information);
        expectBox(i++, QStringLiteral("Do you want save the information to databae"), QStringLiteral("Info"), Icon::None);
        expectBox(i++, QStringLiteral("data has been saved."), QStringLiteral("Saving configuration details"), Icon::None);
        QCOMPARE(script->shown().size(), i);

        // The boxes show what the analyser returned, and are locked until Edit.
        QCOMPARE(w->MaskEdBox1->text(), QStringLiteral("00cd-0a0b"));
        QCOMPARE(w->MaskEdBox2->text(), version); // as typed, as the analyser holds it
        QVERIFY(!w->MaskEdBox1->isEnabled());
        QCOMPARE(w->MaskEdBox2->isEnabled(), noVersion);
        QVERIFY(!w->DTPicker1->isEnabled());
        QVERIFY(!w->ProgressBar1->isVisible());
        QVERIFY(w->cmdAdminWrite->isEnabled());
        QVERIFY(w->cmdAdminRead->isEnabled());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(app().AnalyserModel, 2);

        QCOMPARE(SettingsStore::get("KEY"), QStringLiteral("00cd-0a0b"));
        QCOMPARE(SettingsStore::get("VERSION"), version);
        QCOMPARE(SettingsStore::get("DUEDATE"), QStringLiteral("05-Mar-27"));
        QCOMPARE(SettingsStore::get("CHECK"), QStringLiteral("1"));
        QCOMPARE(app().InstrumentKey, QStringLiteral("00CD-0A0B"));

        click(w->cmdAdminEdit);
        QVERIFY(w->MaskEdBox1->isEnabled() && w->MaskEdBox2->isEnabled() && w->DTPicker1->isEnabled());
    }

    // What Write refuses before anything goes out; the analyser model and the key in use stay
    // as they were, even when the key itself passed its checks.
    void adminWriteChecks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("message");
        QTest::newRow("unfilled key") << "00CD-01__" << "0203-000B" << "invalid key.";
        QTest::newRow("key letter beyond F") << "00CD-01G2" << "0203-000B" << "invalid key.";
        QTest::newRow("unknown model") << "00CE-0102" << "0203-000B" << "Invalid Key.";
        QTest::newRow("version letter beyond F") << "00CA-0102" << "0203-00Z1" << "invalid version.";
        QTest::newRow("version beyond 00FF") << "00C9-0102" << "0203-0100" << "Invalid Version.";
        QTest::newRow("two-gas key, version beyond 00FF") << "00CA-0102" << "0001-0100" << "Invalid Version.";
    }
    void adminWriteChecks()
    {
        QFETCH(QString, key);
        QFETCH(QString, version);
        QFETCH(QString, message);
        app().AnalyserModel = 2;
        frmSettings* w = open(frmSettings::AdminSettings);
        w->MaskEdBox1->setMaskedText(key);
        w->MaskEdBox2->setMaskedText(version);
        script->answerOk();
        click(w->cmdAdminWrite);
        QCOMPARE(script->shown().size(), 1);
        expectBox(0, message, QStringLiteral("Configuring Equipment"), Icon::Critical);
        QCOMPARE(app().AnalyserModel, 2);
        QCOMPARE(app().InstrumentKey, QStringLiteral("00CD-0102"));
        QVERIFY(!w->exchangeRunning());
        QTest::qWait(100);
        QCOMPARE(sim->charactersReceived(), 0);
    }

    // Answering No sends nothing but still offers to save.
    void adminWriteAnsweredNo()
    {
        frmSettings* w = open(frmSettings::AdminSettings);
        w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
        script->answer(Answer::No).answer(Answer::No);
        click(w->cmdAdminWrite);
        QCOMPARE(script->shown().size(), 2);
        QCOMPARE(script->last().text, QStringLiteral("Do you want save the information to databae"));
        QVERIFY(w->ProgressBar1->isVisible());
        QTest::qWait(100);
        QCOMPARE(sim->charactersReceived(), 0);
        QCOMPARE(SettingsStore::get("VERSION"), QStringLiteral("0000-0000"));
    }

    // A refused character stops the write there: no later character or frame, no read-back, no
    // offer to save; Write is given back.
    void adminWriteRejected_data()
    {
        QTest::addColumn<int>("rejectAt");
        QTest::addColumn<int>("framesWritten");
        QTest::newRow("key frame, first character") << 1 << 0;
        QTest::newRow("key frame, last character") << 12 << 0;
        QTest::newRow("version frame, first character") << 13 << 1;
        QTest::newRow("version frame, middle") << 19 << 1;
        QTest::newRow("due-date frame, last character") << 36 << 2;
    }
    void adminWriteRejected()
    {
        QFETCH(int, rejectAt);
        QFETCH(int, framesWritten);
        Clock::useSystem();
        sim->setRejectAtCharacter(rejectAt);
        frmSettings* w = open(frmSettings::AdminSettings);
        w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
        script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminWrite);
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        QTest::qWait(200);
        QCOMPARE(script->shown().size(), 2);
        expectBox(1, Rejected, WriteTitle, Icon::Critical);
        QCOMPARE(sim->charactersReceived(), rejectAt);
        QCOMPARE(sim->frames().size(), framesWritten);
        QVERIFY(w->cmdAdminWrite->isEnabled());
        QCOMPARE(w->ProgressBar1->value(), (rejectAt - 1) % 12);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!w->WriteFailed);
        QCOMPARE(SettingsStore::get("VERSION"), QStringLiteral("0000-0000"));
    }

    // An analyser that stops acknowledging in a frame: "Firmware not responding." at the
    // frame's deadline.
    void adminWriteSilent()
    {
        sim->setAnswer(AnalyserSimulator::Answer::Silent);
        frmSettings* w = open(frmSettings::AdminSettings);
        w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
        script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminWrite);
        runOutDeadline(w, 1, 3000);
        expectBox(1, NotResponding, WriteTitle, Icon::Critical);
        QVERIFY(w->cmdAdminWrite->isEnabled());
        QVERIFY(w->MaskEdBox1->isEnabled());
    }

    // The analyser falls silent after some frames: the frames before stay written and their boxes
    // locked; silence in the read-back still offers to save what was written.
    void adminWriteSilentLater_data()
    {
        QTest::addColumn<int>("framesAnswered");
        QTest::newRow("at the version frame") << 1;
        QTest::newRow("at the due-date frame") << 2;
        QTest::newRow("at the read-back") << 3;
    }
    void adminWriteSilentLater()
    {
        QFETCH(int, framesAnswered);
        Clock::useSystem();
        silenceAfter(framesAnswered, NoAcknowledgement);
        frmSettings* w = open(frmSettings::AdminSettings);
        w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
        const bool readBack = framesAnswered == 3;
        script->answer(Answer::Yes);
        if (readBack)
            script->answerOk().answerOk().answer(Answer::No);
        else
            script->answerOk();
        click(w->cmdAdminWrite);
        QTRY_VERIFY_WITH_TIMEOUT(script->pending() == 0 && !w->exchangeRunning(), 3 * Wait);
        QCOMPARE(sim->frames().size(), framesAnswered);
        if (readBack) {
            QCOMPARE(script->shown().size(), 4);
            expectBox(2, NotResponding, ReadTitle, Icon::Critical);
            QCOMPARE(script->last().text, QStringLiteral("Do you want save the information to databae"));
            QVERIFY(w->cmdAdminRead->isEnabled());
        } else {
            QCOMPARE(script->shown().size(), 2);
            expectBox(1, NotResponding, WriteTitle, Icon::Critical);
        }
        QVERIFY(w->cmdAdminWrite->isEnabled());
        QCOMPARE(w->MaskEdBox1->isEnabled(), framesAnswered < 1);
        QCOMPARE(w->MaskEdBox2->isEnabled(), framesAnswered < 2);
        QCOMPARE(w->DTPicker1->isEnabled(), framesAnswered < 3);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    // Clear, then Save: "0000-0000" twice, today, the CO corrector on; a key typed in small
    // letters is stored as typed, and held in capitals in memory.
    void clearAndSave()
    {
        QVERIFY(SettingsStore::set("CHECK", "0"));
        frmSettings* w = open(frmSettings::AdminSettings);
        click(w->cmdAdminClear);
        QCOMPARE(w->MaskEdBox1->text(), QStringLiteral("0000-0000"));
        QCOMPARE(w->DTPicker1->date(), Today);
        QVERIFY(!w->cmdAdminSave->isEnabled());
        w->MaskEdBox1->setMaskedText(QStringLiteral("00cd-0a0b"));
        script->answerOk();
        w->cmdAdminSave_Click();
        expectBox(0, QStringLiteral("data has been saved."), QStringLiteral("Saving configuration details"), Icon::None);
        QCOMPARE(SettingsStore::get("KEY"), QStringLiteral("00cd-0a0b"));
        QCOMPARE(SettingsStore::get("VERSION"), QStringLiteral("0000-0000"));
        QCOMPARE(SettingsStore::get("DUEDATE"), QStringLiteral("14-Dec-26"));
        QCOMPARE(SettingsStore::get("CHECK"), QStringLiteral("1"));
        QCOMPARE(app().InstrumentKey, QStringLiteral("00CD-0A0B"));
    }

    // --- System Settings: instrument information and headings ----------------------------

    // Headings written, read back with everything else the analyser tells, and centred; the
    // acknowledgements count however they arrive.
    void headingsWrittenAndReadBack_data()
    {
        adminRead_data();
    }
    void headingsWrittenAndReadBack()
    {
        QFETCH(AnalyserSimulator::AckDelivery, delivery);
        sim->setAckDelivery(delivery);
        Clock::useSystem();
        sim->setVersion(QStringLiteral("0203-000B"));
        sim->setSensorNumber(QStringLiteral("SN-4711"));
        frmSettings* w = open(frmSettings::SystemSettings);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(w->cmdCustWrite->isEnabled()); // the default headings were put back
        w->Text6[0]->setText(QStringLiteral("SRI GANESH PU"));
        w->Text6[1]->setText(QStringLiteral("MG ROAD"));
        w->Text6[2]->setText(QStringLiteral("BENGALURU 560001"));
        script->answer(Answer::Yes).answerOk();
        click(w->cmdCustWrite);
        QVERIFY(w->exchangeRunning());
        QVERIFY(!w->Pages[frmSettings::SystemSettings]->isEnabled());
        QVERIFY(w->ProgressBar1->isVisible());
        QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        const QStringList written{"*d" + blanks(6) + "SRI GANESH PU" + blanks(5) + "$",
                                  "*e" + blanks(9) + "MG ROAD" + blanks(8) + "$",
                                  "*f" + blanks(4) + "BENGALURU 560001" + blanks(4) + "$"};
        QCOMPARE(sim->frames(), written);
        expectBox(0, QStringLiteral("Please check whether equipment is displaying CONFIG. SYSTEM or not."),
                  QStringLiteral("Alert message"), Icon::None);
        expectBox(1, QStringLiteral("transmission completed successfully."), QStringLiteral("Writing printout heading"),
                  Icon::Information);
        QVERIFY(!w->cmdCustWrite->isEnabled());
        QVERIFY(!w->ProgressBar1->isVisible());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);

        // Read: the whole chain, the headings without their blanks.
        Clock::setFake(QDateTime(Today, QTime(10, 0, 0)));
        script->clear();
        sim->clearLog();
        script->answer(Answer::No).answerOk().answerOk();
        click(w->cmdSystemRead);
        QVERIFY(w->Text6[0]->text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        QCOMPARE(sim->frames(), (QStringList{"*A$", "*B$", "*C$", "*G$", "*D$", "*E$", "*F$"}));
        expectBox(1, QStringLiteral("Press VEH NO. key until it display's CONFIG. SYSTEM."), QStringLiteral("Alert message"),
                  Icon::Information);
        expectBox(2, Completed, CompletedTitle, Icon::Information);
        QCOMPARE(w->Text6[0]->text(), QStringLiteral("SRI GANESH PU"));
        QCOMPARE(w->Text6[1]->text(), QStringLiteral("MG ROAD"));
        QCOMPARE(w->Text6[2]->text(), QStringLiteral("BENGALURU 560001"));
        QCOMPARE(w->Text7->text(), QStringLiteral(" 00CD-0102"));
        QCOMPARE(w->Text8->text(), QStringLiteral(" 0203-000B"));
        // 0B: printer, PC and OTP; no NOx.
        QCOMPARE(w->Text9->text(), QStringLiteral(" YES"));
        QCOMPARE(w->Text10->text(), QStringLiteral(" YES"));
        QCOMPARE(w->Text11->text(), QStringLiteral(" NO"));
        QCOMPARE(w->Text12->text(), QStringLiteral(" YES"));
        QCOMPARE(w->Text13->text(), QStringLiteral(" 30-Jun-27"));
        QCOMPARE(w->Text14->text(), QStringLiteral(" SN-4711"));
        QVERIFY(w->cmdCustWrite->isEnabled()); // the read changed the headings
        QVERIFY(w->cmdSystemRead->isEnabled());
        QVERIFY(w->cmdSystemRead->hasFocus()); // keyboard work goes on at Read

        click(w->cmdSystemClear);
        for (QLineEdit* b : {w->Text6[0], w->Text6[1], w->Text6[2], w->Text7, w->Text8, w->Text9, w->Text10, w->Text11,
                             w->Text12, w->Text13, w->Text14})
            QVERIFY(b->text().isEmpty());
        QVERIFY(!w->cmdCustWrite->isEnabled());
    }

    // A heading the analyser cannot take is refused before anything goes out.
    void headingRefused_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("25 characters") << 2 << "ABCDEFGHIJKLMNOPQRSTUVWXY" << "Heading line 2 is longer than 24 characters.";
        QTest::newRow("dollar") << 1 << "A$B" << "Heading line 1 may not contain \"*\", \"$\" or \"&\".";
        QTest::newRow("star") << 3 << "A*B" << "Heading line 3 may not contain \"*\", \"$\" or \"&\".";
        QTest::newRow("ampersand") << 3 << "R & D" << "Heading line 3 may not contain \"*\", \"$\" or \"&\".";
        const QString unprintable = QStringLiteral(
            "Heading line %1 holds a character the analyser cannot print: use letters, digits, blanks and punctuation only.");
        QTest::newRow("tab") << 1 << "MG\tROAD" << unprintable.arg(1);
        QTest::newRow("carriage return") << 2 << "MG ROAD\r" << unprintable.arg(2);
        QTest::newRow("accented letter") << 2 << QString::fromUtf8("Caf\u00e9 PUC") << unprintable.arg(2);
        QTest::newRow("beyond Latin-1") << 3 << QString::fromUtf8("PUC \u20b9 50") << unprintable.arg(3);
        QTest::newRow("delete") << 1 << QStringLiteral("AB") + QChar(0x7F) << unprintable.arg(1);
    }
    void headingRefused()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, message);
        frmSettings* w = open(frmSettings::SystemSettings);
        w->Text6[line - 1]->setText(text);
        script->answerOk();
        click(w->cmdCustWrite);
        QCOMPARE(script->shown().size(), 1);
        expectBox(0, message, QStringLiteral("Configure headings"), Icon::Critical);
        QVERIFY(!w->exchangeRunning());
        QTest::qWait(100);
        QCOMPARE(sim->charactersReceived(), 0);
    }

    // What the analyser keeps of a heading typed with blanks around it is a full field.
    void headingWithBlanksFillsTheField()
    {
        Clock::useSystem();
        frmSettings* w = open(frmSettings::SystemSettings);
        w->Text6[0]->setText(QStringLiteral(" AB"));
        w->Text6[1]->setText(QStringLiteral("AB "));
        w->Text6[2]->setText(QStringLiteral(" ABC "));
        script->answer(Answer::Yes).answerOk();
        click(w->cmdCustWrite);
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        QCOMPARE(script->last().text, QStringLiteral("transmission completed successfully."));
        QCOMPARE(sim->heading(1), blanks(10) + " AB" + blanks(11));
        QCOMPARE(sim->heading(2), blanks(10) + "AB " + blanks(11));
        QCOMPARE(sim->heading(3), blanks(11) + " ABC " + blanks(8));
    }

    // A heading line refused or unanswered: the lines before it stay written, the later ones are
    // not sent, Write stays usable.
    void headingWriteFails_data()
    {
        QTest::addColumn<int>("rejectAt");       // 0: the analyser falls silent instead
        QTest::addColumn<int>("silentAfter");    // frames answered before it falls silent
        QTest::addColumn<int>("framesWritten");
        QTest::newRow("line 1 refused at its first character") << 1 << 0 << 0;
        QTest::newRow("line 2 refused at its last character") << 54 << 0 << 1;
        QTest::newRow("line 3 refused in the middle") << 70 << 0 << 2;
        QTest::newRow("silent at line 2") << 0 << 1 << 1;
        QTest::newRow("silent at line 3") << 0 << 2 << 2;
    }
    void headingWriteFails()
    {
        QFETCH(int, rejectAt);
        QFETCH(int, silentAfter);
        QFETCH(int, framesWritten);
        Clock::useSystem();
        if (rejectAt)
            sim->setRejectAtCharacter(rejectAt);
        else
            silenceAfter(silentAfter, NoAcknowledgement);
        frmSettings* w = open(frmSettings::SystemSettings);
        script->answer(Answer::Yes).answerOk();
        click(w->cmdCustWrite);
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        QTest::qWait(200);
        QCOMPARE(script->shown().size(), 2);
        expectBox(1, rejectAt ? Rejected : NotResponding, WriteTitle, Icon::Critical);
        QCOMPARE(sim->frames().size(), framesWritten);
        if (rejectAt)
            QCOMPARE(sim->charactersReceived(), rejectAt);
        else
            QCOMPARE(sim->charactersReceived(), framesWritten * 27 + 1);
        QVERIFY(w->cmdCustWrite->isEnabled());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(w->Pages[frmSettings::SystemSettings]->isEnabled());
    }

    // The System Settings read falls silent at each of its seven requests.
    void systemReadSilent_data()
    {
        QTest::addColumn<int>("framesAnswered");
        QTest::addColumn<int>("silence");
        for (int k = 0; k < 7; ++k) {
            QTest::addRow("request %d not acknowledged", k + 1) << k << int(NoAcknowledgement);
            QTest::addRow("no reply to request %d", k + 1) << k << int(NoReply);
        }
    }
    void systemReadSilent()
    {
        QFETCH(int, framesAnswered);
        QFETCH(int, silence);
        silenceAfter(framesAnswered, Silence(silence));
        frmSettings* w = open(frmSettings::SystemSettings);
        script->answer(Answer::Yes).answerOk();
        click(w->cmdSystemRead);
        const bool acknowledged = silence == NoReply;
        runOutDeadline(w, framesAnswered * 3 + (acknowledged ? 3 : 1), acknowledged ? 5000 : 2000);
        QCOMPARE(script->shown().size(), 2);
        expectBox(1, NotResponding, ReadTitle, Icon::Critical);
        // What was answered is shown, the rest stays empty.
        QLineEdit* const filled[] = {w->Text7, w->Text8, w->Text13, w->Text14, w->Text6[0], w->Text6[1], w->Text6[2]};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(filled[i]->text().isEmpty(), i >= framesAnswered);
        QVERIFY(w->cmdSystemRead->isEnabled());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(w->Pages[frmSettings::SystemSettings]->isEnabled());
    }

    // --- Port, baud rate, communication test ---------------------------------------------

    // The test listens for one second, whatever BAUD holds, and judges the whole reply.
    void comTest_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("message");
        QTest::newRow("analyser answers") << int(AnalyserSimulator::Answer::Acknowledge) << QColor(0, 255, 0)
                                          << "Communication and firmware both are working properly.";
        QTest::newRow("line echoes") << int(AnalyserSimulator::Answer::Echo) << QColor(0xFF, 0xC0, 0x80)
                                     << "Communication working properly,but firmware not responding.";
        QTest::newRow("silence") << int(AnalyserSimulator::Answer::Silent) << QColor(255, 0, 0)
                                 << "Communication and firmware both are not working.";
    }
    void comTest()
    {
        QFETCH(int, answer);
        QFETCH(QColor, colour);
        QFETCH(QString, message);
        sim->setAnswer(AnalyserSimulator::Answer(answer));
        app().BaudText = QStringLiteral("19200");
        frmSettings* w = open(frmSettings::SystemSettings);
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QColor face = w->comTestColour();
        // The two boxes are really shown: each takes the activation, and the settings window gets
        // it back only later, through the event loop, as under a window manager (X11 tells the
        // program that its window is active again some time after the box has gone).
        const auto shownBox = [](Answer answer) {
            return [answer](const DialogScript::Shown&) {
                QDialog box;
                box.setWindowTitle(QStringLiteral("box"));
                box.show();
                box.activateWindow();
                if (!QTest::qWaitForWindowActive(&box))
                    qWarning("the stand-in box never became active");
                return answer;
            };
        };
        script->answerWith(shownBox(Answer::Yes)).answerWith(shownBox(Answer::Ok));
        click(w->cmdComTest);
        QCOMPARE(w->CurrentCommand, QStringLiteral("*"));
        QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
        runOutDeadline(w, 1, 1000);
        QCOMPARE(sim->received(), QByteArray("*"));
        expectBox(0, QStringLiteral("Press VEH NO. key and check it's displaying CONFIG. SYSTEM or not."), ProgramTitle,
                  Icon::None);
        expectBox(1, message, ProgramTitle, Icon::None);
        QCOMPARE(w->comTestColour(), colour);
        QVERIFY(w->MSComm1->isPortOpen());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);

        // Back in the window (the window manager's part once the box has gone), the button the
        // operator pressed has the focus again and keeps its colour; Tab leaves it, and leaving
        // it puts its colour back (cmdComTest_LostFocus).
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cmdComTest));
        QCOMPARE(w->comTestColour(), colour);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != w->cmdComTest);
        QCOMPARE(w->comTestColour(), face);
    }

    void comTestAnsweredNo()
    {
        frmSettings* w = open(frmSettings::SystemSettings);
        script->answer(Answer::No);
        click(w->cmdComTest);
        QVERIFY(!w->exchangeRunning());
        QTest::qWait(100);
        QCOMPARE(sim->charactersReceived(), 0);
    }

    // Choosing a port proves it and stores it; choosing a rate stores it.
    void portAndBaudChoice()
    {
        qputenv("TOVIX_COM3", sim->devicePath().toLocal8Bit());
        frmSettings* w = open(frmSettings::SystemSettings);
        w->cboPort->setCurrentIndex(2);
        QCOMPARE(SettingsStore::get("PORT"), QStringLiteral("2"));
        QCOMPARE(app().PortIndex, 2);
        QVERIFY(!w->MSComm1->isPortOpen());
        choose(w->cboBaud, QStringLiteral("19200"));
        QCOMPARE(SettingsStore::get("BAUD"), QStringLiteral("19200"));
        QCOMPARE(app().BaudText, QStringLiteral("19200"));

        // Com 15 does not exist: PORT keeps its value, PortIndex takes the choice; leaving the
        // list tries it again with the list's other wording.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->cboPort->setFocus();
        script->answerOk().answerOk();
        w->cboPort->setCurrentIndex(14);
        expectBox(0, QStringLiteral("Invalid port selection, select right commport."), QStringLiteral("Commport selection"),
                  Icon::Critical);
        QCOMPARE(SettingsStore::get("PORT"), QStringLiteral("2"));
        QCOMPARE(app().PortIndex, 14);
        w->cboBaud->setFocus();
        QTRY_COMPARE(script->shown().size(), 2);
        expectBox(1, QStringLiteral("Invalid port selection, select right comport."), QStringLiteral("Commport selection"),
                  Icon::Critical);
        qunsetenv("TOVIX_COM3");
    }

    // BAUD says 19200 while the analyser talks at 9600: the page shows 19200, a read at that
    // rate is not understood, and choosing 9600 in the list makes the next read work.
    void baudChosenToMatchTheAnalyser()
    {
        sim->setLineSpeed(9600);
        QVERIFY(SettingsStore::set("BAUD", "19200"));
        app().BaudText = QStringLiteral("19200");
        frmSettings* w = open(frmSettings::SystemSettings);
        QCOMPARE(w->cboBaud->currentText(), QStringLiteral("19200"));

        w->SSTab1->setCurrentIndex(frmSettings::AdminSettings);
        script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminRead);
        QCOMPARE(sim->programLineSpeed(), 19200);
        runOutDeadline(w, 1, 2000);
        expectBox(1, NotResponding, ReadTitle, Icon::Critical);

        w->SSTab1->setCurrentIndex(frmSettings::SystemSettings);
        choose(w->cboBaud, QStringLiteral("9600"));
        QCOMPARE(SettingsStore::get("BAUD"), QStringLiteral("9600"));
        QCOMPARE(app().BaudText, QStringLiteral("9600"));

        w->SSTab1->setCurrentIndex(frmSettings::AdminSettings);
        script->clear();
        sim->clearLog();
        script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminRead);
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        QCOMPARE(sim->programLineSpeed(), 9600);
        QCOMPARE(sim->frames(), (QStringList{"*A$", "*B$", "*C$"}));
        expectBox(1, Completed, CompletedTitle, Icon::Information);
        QCOMPARE(w->MaskEdBox1->text(), QStringLiteral("00CD-0102"));
    }

    // Every handler that opens the port names its failures; the button is given back.
    void portFailures_data()
    {
        QTest::addColumn<int>("opener");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        const QString none = QStringLiteral("System doesn't having comport : 2");
        const QString inUse = QStringLiteral("comport : 2 is already opened.");
        const QString denied = QStringLiteral("%1"); // the serial layer's description
        const struct
        {
            Opener opener;
            const char* name;
            const char* title;
            Icon icon;
        } openers[] = {{AdminRead, "admin read", "Commport selection", Icon::Critical},
                       {AdminWrite, "admin write", "Port selection", Icon::Critical},
                       {SystemRead, "system read", "Commport selection", Icon::Critical},
                       {HeadingWrite, "heading write", "Port Selection", Icon::Critical},
                       {ComTest, "communication test", Dialogs::ProgramTitle, Icon::None}};
        for (const auto& o : openers) {
            QTest::addRow("%s, no such port", o.name) << int(o.opener) << int(NoSuchPort) << none << o.title << int(o.icon);
            QTest::addRow("%s, in use", o.name) << int(o.opener) << int(InUse) << inUse << o.title << int(o.icon);
            QTest::addRow("%s, denied", o.name) << int(o.opener) << int(Denied) << denied << o.title << int(o.icon);
        }
        QTest::newRow("port list, no such port") << int(PortList) << int(NoSuchPort)
                                                 << "Invalid port selection, select right commport." << "Commport selection"
                                                 << int(Icon::Critical);
        QTest::newRow("port list, in use") << int(PortList) << int(InUse) << "Comport 2 already open, select right commport."
                                           << "Commport selection" << int(Icon::Critical);
        QTest::newRow("port list, denied") << int(PortList) << int(Denied) << denied << "Commport selection"
                                           << int(Icon::Critical);
    }
    void portFailures()
    {
        QFETCH(int, opener);
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QVERIFY(SettingsStore::set("PORT", "1"));
        qputenv("TOVIX_COM2", sim->devicePath().toLocal8Bit());
        SerialPort other;
        std::unique_ptr<DeniedDevice> device;
        if (failure == InUse) {
            other.open(2, 9600);
        } else if (failure == NoSuchPort) {
            qputenv("TOVIX_COM2", "/dev/tovix-no-such-port");
        } else {
            device = std::make_unique<DeniedDevice>(0060, "dialout");
            if (!device->failure().isEmpty())
                QSKIP(qPrintable(device->failure()));
            qputenv("TOVIX_COM2", device->path().toLocal8Bit());
            message = QStringLiteral("comport : 2 (%1) cannot be opened: permission denied.\nUser %2 may not use this serial "
                                     "device. Add the user to group dialout (as administrator: adduser %2 dialout), then "
                                     "log out and log in again.")
                          .arg(device->path(), DeniedDevice::user());
        }
        const bool admin = opener == AdminRead || opener == AdminWrite;
        frmSettings* w = open(admin ? frmSettings::AdminSettings : frmSettings::SystemSettings);
        QCOMPARE(app().PortIndex, 1);
        QPushButton* button = nullptr;
        switch (Opener(opener)) {
        case AdminRead: button = w->cmdAdminRead; break;
        case AdminWrite:
            w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
            button = w->cmdAdminWrite;
            break;
        case SystemRead: button = w->cmdSystemRead; break;
        case HeadingWrite: button = w->cmdCustWrite; break;
        case ComTest: button = w->cmdComTest; break;
        case PortList: break;
        }
        if (button) {
            script->answer(Answer::Yes).answerOk();
            click(button);
            QCOMPARE(script->shown().size(), 2);
            expectBox(1, message, title, Icon(icon));
            QVERIFY(button->isEnabled());
        } else {
            {
                const QSignalBlocker b(w->cboPort);
                w->cboPort->setCurrentIndex(0);
            }
            script->answerOk();
            w->cboPort->setCurrentIndex(1);
            QCOMPARE(script->shown().size(), 1);
            expectBox(0, message, title, Icon(icon));
        }
        QVERIFY(!w->exchangeRunning());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(SettingsStore::get("PORT"), QStringLiteral("1"));
    }

    // The communication test and the System Settings read talk at 9600 baud whatever BAUD
    // holds; the other exchanges at BAUD's rate.
    void lineSpeeds_data()
    {
        QTest::addColumn<int>("opener");
        QTest::addColumn<int>("baud");
        QTest::newRow("admin read") << int(AdminRead) << 19200;
        QTest::newRow("admin write") << int(AdminWrite) << 19200;
        QTest::newRow("system read") << int(SystemRead) << 9600;
        QTest::newRow("heading write") << int(HeadingWrite) << 19200;
        QTest::newRow("communication test") << int(ComTest) << 9600;
    }
    void lineSpeeds()
    {
        QFETCH(int, opener);
        QFETCH(int, baud);
        app().BaudText = QStringLiteral("19200");
        sim->setHoldAcknowledgements(true);
        const bool admin = opener == AdminRead || opener == AdminWrite;
        frmSettings* w = open(admin ? frmSettings::AdminSettings : frmSettings::SystemSettings);
        w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
        QPushButton* const buttons[] = {w->cmdAdminRead, w->cmdAdminWrite, w->cmdSystemRead, w->cmdCustWrite, w->cmdComTest};
        script->answer(Answer::Yes);
        click(buttons[opener]);
        QVERIFY(w->exchangeRunning());
        const auto* line = w->MSComm1->port()->findChild<QSerialPort*>();
        QVERIFY(line && line->isOpen());
        QCOMPARE(line->baudRate(), baud);
        w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
    }

    // A port that opens but refuses the line: the handler's own wording, and Read is given back
    // so that it can be tried again.
    void lineRefused()
    {
        app().BaudText = QStringLiteral("");
        frmSettings* w = open(frmSettings::AdminSettings);
        script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminRead);
        QCOMPARE(script->shown().size(), 2);
        QVERIFY2(script->last().text.startsWith(QStringLiteral("Test :8015\r,")), qPrintable(script->last().text));
        QCOMPARE(script->last().title, QStringLiteral("Commport selection1"));
        QVERIFY(w->cmdAdminRead->isEnabled());
        QVERIFY(!w->exchangeRunning());
    }

    // The key is in use, with the analyser model of its code, from the moment the analyser has
    // taken its frame: before the pause that follows it, and whatever becomes of the later
    // frames (here the version frame is refused). Model 201 in Kerala prints as start-up sets it
    // up.
    void adminWriteSetsModel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("model");
        QTest::newRow("201") << "00C9-0102" << 12 << 0;
        QTest::newRow("201 in Kerala") << "00C9-0102" << 13 << 4;
        QTest::newRow("202, small letters") << "00ca-0102" << 13 << 1;
        QTest::newRow("205") << "00CD-0a0b" << 12 << 2;
    }
    void adminWriteSetsModel()
    {
        QFETCH(QString, key);
        QFETCH(int, state);
        QFETCH(int, model);
        app().StateIndex = state;
        app().AnalyserModel = 7;
        app().InstrumentKey = QStringLiteral("00CE-0001");
        sim->setRejectAtCharacter(13); // the version frame's first character
        frmSettings* w = open(frmSettings::AdminSettings);
        w->MaskEdBox1->setMaskedText(key);
        w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
        script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminWrite);
        QTRY_COMPARE_WITH_TIMEOUT(sim->frames().size(), 1, Wait);
        QTRY_COMPARE_WITH_TIMEOUT(app().AnalyserModel, model, Wait);
        QCOMPARE(app().InstrumentKey, key.toUpper());
        QVERIFY(w->exchangeRunning()); // the pause before the version frame

        Clock::advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        expectBox(1, Rejected, WriteTitle, Icon::Critical);
        QCOMPARE(script->shown().size(), 2);
        QCOMPARE(sim->charactersReceived(), 13);
        QCOMPARE(app().AnalyserModel, model);
        QCOMPARE(app().InstrumentKey, key.toUpper());
        QCOMPARE(SettingsStore::get("KEY"), QStringLiteral("00CD-0102")); // stored only by Save
    }

    // A Write that ends before the analyser has taken the key changes nothing the program
    // works with: the analyser model and the key in use stay those of the five-gas analyser
    // however the two-gas key typed meanwhile fails to reach it.
    void keyNotTakenChangesNothing_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("rejectAt"); // KeyRefused: the refused character
        QTest::newRow("no such port") << int(NoPort) << 0;
        QTest::newRow("no answer") << int(NoAnswer) << 0;
        QTest::newRow("No to CONFIG. SYSTEM, not saved") << int(AnsweredNo) << 0;
        QTest::newRow("key frame refused at its first character") << int(KeyRefused) << 1;
        QTest::newRow("key frame refused midway") << int(KeyRefused) << 7;
        QTest::newRow("key frame refused at its last character") << int(KeyRefused) << 12;
    }
    void keyNotTakenChangesNothing()
    {
        QFETCH(int, end);
        QFETCH(int, rejectAt);
        app().AnalyserModel = 2;
        switch (WriteEnd(end)) {
        case NoPort: qputenv("TOVIX_COM1", "/dev/tovix-no-such-port"); break;
        case NoAnswer: sim->setAnswer(AnalyserSimulator::Answer::Silent); break;
        case KeyRefused: sim->setRejectAtCharacter(rejectAt); break;
        case AnsweredNo: break;
        }
        frmSettings* w = open(frmSettings::AdminSettings);
        w->MaskEdBox1->setMaskedText(QStringLiteral("00CA-0102"));
        w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
        if (end == AnsweredNo)
            script->answer(Answer::No).answer(Answer::No);
        else
            script->answer(Answer::Yes).answerOk();
        click(w->cmdAdminWrite);
        if (end == NoAnswer)
            runOutDeadline(w, 1, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(script->pending() == 0 && !w->exchangeRunning(), Wait);
        QTest::qWait(100);
        QCOMPARE(script->shown().size(), 2);
        if (end == NoAnswer)
            expectBox(1, NotResponding, WriteTitle, Icon::Critical);
        else if (end == KeyRefused)
            expectBox(1, Rejected, WriteTitle, Icon::Critical);
        QVERIFY(sim->frames().isEmpty());
        QCOMPARE(app().AnalyserModel, 2);
        QCOMPARE(app().InstrumentKey, QStringLiteral("00CD-0102"));
        QCOMPARE(SettingsStore::get("KEY"), QStringLiteral("00CD-0102"));
    }

    // Save puts what it stores in use: the key, with the analyser model of its code (a key of
    // no known model leaves the model as it was), and the CO corrector it switches on shows on
    // the page at once.
    void saveTakesEffect_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("model");
        QTest::newRow("No to CONFIG. SYSTEM, then saved") << int(SaveAfterNo) << "00ca-0102" << 1;
        QTest::newRow("Save after Read") << int(SaveAfterRead) << "00C9-0A0B" << 0;
        QTest::newRow("Save after Read, key of no known model") << int(SaveAfterRead) << "00CE-0102" << 2;
    }
    void saveTakesEffect()
    {
        QFETCH(int, way);
        QFETCH(QString, key);
        QFETCH(int, model);
        app().AnalyserModel = 2;
        QVERIFY(SettingsStore::set("CHECK", "0"));
        frmSettings* w = open(frmSettings::AdminSettings);
        QVERIFY(!w->Check1->isChecked());
        switch (SaveWay(way)) {
        case SaveAfterNo:
            w->MaskEdBox1->setMaskedText(key);
            w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
            script->answer(Answer::No).answer(Answer::Yes).answerOk();
            click(w->cmdAdminWrite);
            QVERIFY(sim->frames().isEmpty());
            break;
        case SaveAfterRead:
            sim->setKey(key);
            script->answer(Answer::Yes).answerOk();
            click(w->cmdAdminRead);
            QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
            QCOMPARE(w->MaskEdBox1->text(), key);
            script->answerOk();
            click(w->cmdAdminSave);
            break;
        }
        QCOMPARE(script->pending(), 0);
        QCOMPARE(script->last().text, QStringLiteral("data has been saved."));
        QCOMPARE(SettingsStore::get("KEY"), key);
        QCOMPARE(app().InstrumentKey, key.toUpper());
        QCOMPARE(app().AnalyserModel, model);
        QCOMPARE(SettingsStore::get("CHECK"), QStringLiteral("1"));
        QVERIFY(w->Check1->isChecked());
    }

    // Leaving for any page but Make and Model closes the line and ends a running read; Make and
    // Model keeps it.
    void pageSwitchClosesLine()
    {
        frmSettings* w = open(frmSettings::AdminSettings);
        sim->setHoldAcknowledgements(true);
        script->answer(Answer::Yes);
        click(w->cmdAdminRead);
        QTRY_COMPARE_WITH_TIMEOUT(sim->charactersReceived(), 1, Wait);
        QVERIFY(w->exchangeRunning());
        w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
        QVERIFY(!w->exchangeRunning());
        QVERIFY(!w->MSComm1->isPortOpen());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(w->cmdAdminRead->isEnabled());
        QVERIFY(w->Pages[frmSettings::AdminSettings]->isEnabled());
        sim->setHoldAcknowledgements(false);
        QTest::qWait(100);
        QCOMPARE(script->shown().size(), 1); // nothing more comes of the abandoned read

        // A finished exchange leaves the line open; Make and Model keeps it, others close it.
        w->SSTab1->setCurrentIndex(frmSettings::SystemSettings);
        script->answer(Answer::Yes).answerOk();
        click(w->cmdComTest);
        Clock::advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->exchangeRunning(), Wait);
        QVERIFY(w->MSComm1->isPortOpen());
        w->SSTab1->setCurrentIndex(frmSettings::MakeAndModel);
        QVERIFY(w->MSComm1->isPortOpen());
        w->SSTab1->setCurrentIndex(frmSettings::Miscellaneous);
        QVERIFY(!w->MSComm1->isPortOpen());
    }

    // --- Nothing cuts an exchange short --------------------------------------------------------

    // While any exchange of the window runs (held at its first character), no way the operator
    // has of leaving the page or the window takes: no other page is shown, nothing more is sent,
    // the line stays open. The close box is held: the window closes once the exchange is over
    // and its messages are answered, not before; without it the window stays, every page and
    // Close usable again.
    void nothingLeavesARunningExchange_data()
    {
        QTest::addColumn<int>("opener");
        QTest::addColumn<bool>("closeBox");
        const std::pair<Opener, const char*> openers[] = {{AdminRead, "admin read"},
                                                          {AdminWrite, "admin write"},
                                                          {SystemRead, "system read"},
                                                          {HeadingWrite, "heading write"},
                                                          {ComTest, "communication test"}};
        for (const auto& [opener, name] : openers) {
            QTest::addRow("%s", name) << int(opener) << false;
            QTest::addRow("%s, close box", name) << int(opener) << true;
        }
    }
    void nothingLeavesARunningExchange()
    {
        QFETCH(int, opener);
        QFETCH(bool, closeBox);
        Clock::useSystem();
        const bool admin = opener == AdminRead || opener == AdminWrite;
        const int page = admin ? frmSettings::AdminSettings : frmSettings::SystemSettings;
        // A close held until the exchange is over deletes the window then: watched, not owned.
        const QPointer<frmSettings> w = open(page);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->MaskEdBox2->setMaskedText(QStringLiteral("0203-000B"));
        const ClosingWatch closing = watchClosing(w);
        int boxes = 0;
        QStringList frames;
        switch (Opener(opener)) {
        case AdminRead:
            script->answer(Answer::Yes).answerOk();
            boxes = 2;
            frames = QStringList{"*A$", "*B$", "*C$"};
            break;
        case AdminWrite:
            script->answer(Answer::Yes).answerOk().answerOk().answer(Answer::No);
            boxes = 4;
            frames = QStringList{"*a00CD-0102$", "*b0203-000B$", "*c" + Dates::toText(w->DTPicker1->date(), "dd-MMM-yy") + "$",
                                 "*A$", "*B$", "*C$"};
            break;
        case SystemRead:
            script->answer(Answer::Yes).answerOk();
            boxes = 2;
            frames = QStringList{"*A$", "*B$", "*C$", "*G$", "*D$", "*E$", "*F$"};
            break;
        case HeadingWrite:
            script->answer(Answer::Yes).answerOk();
            boxes = 2;
            for (int i = 0; i < 3; ++i)
                frames << QString::fromLatin1(
                    ConfigValues::headingFrame(char('d' + i), QString::fromLatin1(frmSettings::DefaultHeadings[size_t(i)])));
            break;
        case ComTest:
            script->answer(Answer::Yes).answerOk();
            boxes = 2;
            break;
        case PortList: break;
        }
        QPushButton* const buttons[] = {w->cmdAdminRead, w->cmdAdminWrite, w->cmdSystemRead, w->cmdCustWrite, w->cmdComTest};
        if (opener != ComTest)
            sim->setHoldAcknowledgements(true);
        click(buttons[opener]);
        QTRY_COMPARE_WITH_TIMEOUT(sim->charactersReceived(), 1, Wait);
        QVERIFY(w->exchangeRunning());

        for (Leaving how : {TabClick, PageKeys, AccessKey, EscapeKey, CloseButton}) {
            leave(w, how);
            QCOMPARE(w->SSTab1->currentIndex(), page);
            QVERIFY(w->isVisible());
        }
        if (closeBox)
            leave(w, CloseBox);
        QTest::qWait(50);
        QVERIFY(w->isVisible());
        QCOMPARE(frmSettings::loaded(), w.data());
        QCOMPARE(w->SSTab1->currentIndex(), page);
        QVERIFY(w->exchangeRunning());
        QVERIFY(w->MSComm1->isPortOpen());
        QCOMPARE(sim->charactersReceived(), 1);
        QCOMPARE(script->shown().size(), 1); // the question before the exchange, nothing since

        sim->setHoldAcknowledgements(false);
        QTRY_VERIFY_WITH_TIMEOUT(script->pending() == 0 && (!w || !w->exchangeRunning()), 3 * Wait);
        QCOMPARE(script->shown().size(), boxes);
        if (opener == ComTest) {
            QCOMPARE(sim->received(), QByteArray("*"));
        } else {
            QCOMPARE(sim->frames(), frames);
            QCOMPARE(sim->received(), frames.join(QString()).toLatin1()); // whole frames only
        }
        if (closeBox) {
            // Closed once the exchange was over and its last box answered.
            QTRY_VERIFY_WITH_TIMEOUT(!frmSettings::loaded() && !w, Wait);
            QCOMPARE(*closing.frames, int(frames.size()));
            QCOMPARE(*closing.boxes, boxes);
            QVERIFY(!*closing.running);
            QVERIFY(!app().Flags.OpenFlagSettings);
            return;
        }
        QTest::qWait(150);
        QVERIFY(w->isVisible());
        QCOMPARE(*closing.frames, -1);
        QCOMPARE(w->SSTab1->currentIndex(), page);
        for (int i = 0; i < w->SSTab1->count(); ++i)
            QVERIFY(w->SSTab1->isTabEnabled(i));
        QVERIFY(w->cmdClose->isEnabled());
        // The window closes normally now.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!frmSettings::loaded());
    }

    // A guest's window: the pages the login closed stay closed after an exchange.
    void closedPagesStayClosed()
    {
        frmSettings* w = frmSettings::load();
        w->SSTab1->setTabEnabled(frmSettings::AdminSettings, false);
        w->SSTab1->setTabEnabled(frmSettings::Calibration, false);
        w->showModal();
        w->SSTab1->setCurrentIndex(frmSettings::SystemSettings);
        script->answer(Answer::Yes).answerOk();
        click(w->cmdComTest);
        QVERIFY(w->exchangeRunning());
        for (int i = 0; i < w->SSTab1->count(); ++i)
            QCOMPARE(w->SSTab1->isTabEnabled(i), i == frmSettings::SystemSettings);
        runOutDeadline(w, 1, 1000);
        for (int i = 0; i < w->SSTab1->count(); ++i)
            QCOMPARE(w->SSTab1->isTabEnabled(i), i != frmSettings::AdminSettings && i != frmSettings::Calibration);
    }

    // End to end, as an operator would: the analyser acknowledges each character 40 ms late (a
    // heading frame takes over a second), and the operator clicks another tab in the first frame,
    // presses Esc in the second and (in some rows) clicks the close box in the third. The
    // analyser holds exactly what was typed, every frame arrived whole, the page never changed;
    // the window closes once the write (with an administrator write's read-back and question)
    // is over, or stays and closes normally afterwards.
    void writeInterruptedByTheOperator_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("admin write: tab click, Esc") << true << false;
        QTest::newRow("admin write: tab click, Esc, close box") << true << true;
        QTest::newRow("heading write: tab click, Esc") << false << false;
        QTest::newRow("heading write: tab click, Esc, close box") << false << true;
    }
    void writeInterruptedByTheOperator()
    {
        QFETCH(bool, admin);
        QFETCH(bool, closeBox);
        Clock::useSystem();
        sim->setAckDelayMs(40);
        sim->setVersion(QStringLiteral("0000-0000"));
        const int page = admin ? frmSettings::AdminSettings : frmSettings::SystemSettings;
        // A close held until the exchange is over deletes the window then: watched, not owned.
        const QPointer<frmSettings> w = open(page);
        QVERIFY(QTest::qWaitForWindowActive(w));
        const ClosingWatch closing = watchClosing(w);
        QStringList frames;
        int frameLength = 0;
        int boxes = 0;
        if (admin) {
            w->MaskEdBox1->setMaskedText(QStringLiteral("00cd-0a0b"));
            w->MaskEdBox2->setMaskedText(QStringLiteral("0203-00a5"));
            w->DTPicker1->setDate(QDate(2027, 3, 5));
            frames = QStringList{"*a00cd-0a0b$", "*b0203-00a5$", "*c05-Mar-27$", "*A$", "*B$", "*C$"};
            frameLength = 12;
            script->answer(Answer::Yes).answerOk().answerOk().answer(Answer::No);
            boxes = 4;
        } else {
            w->Text6[0]->setText(QStringLiteral("KORVA TEST CENTRE"));
            w->Text6[1]->setText(QStringLiteral("MG ROAD"));
            w->Text6[2]->setText(QStringLiteral("MYSURU 570001"));
            frames = QStringList{"*d" + blanks(4) + "KORVA TEST CENTRE" + blanks(3) + "$",
                                 "*e" + blanks(9) + "MG ROAD" + blanks(8) + "$",
                                 "*f" + blanks(6) + "MYSURU 570001" + blanks(5) + "$"};
            frameLength = 27;
            script->answer(Answer::Yes).answerOk();
            boxes = 2;
        }
        click(admin ? w->cmdAdminWrite : w->cmdCustWrite);
        QVERIFY(w->exchangeRunning());

        // Each in the middle of a frame: a few characters of it are in the analyser, the rest
        // still to go.
        const Leaving interruptions[] = {TabClick, EscapeKey, CloseBox};
        for (int frame = 0; frame < (closeBox ? 3 : 2); ++frame) {
            QTRY_VERIFY_WITH_TIMEOUT(sim->charactersReceived() >= frame * frameLength + 5, Wait);
            QVERIFY(sim->charactersReceived() < (frame + 1) * frameLength);
            leave(w, interruptions[frame]);
            QCOMPARE(w->SSTab1->currentIndex(), page);
            QVERIFY(w->isVisible());
            QVERIFY(w->exchangeRunning());
        }

        QTRY_VERIFY_WITH_TIMEOUT(script->pending() == 0 && (!w || !w->exchangeRunning()), 4 * Wait);
        QCOMPARE(sim->frames(), frames);
        // Nothing but whole frames reached the analyser.
        QCOMPARE(sim->received(), frames.join(QString()).toLatin1());
        if (admin) {
            QCOMPARE(sim->key(), QStringLiteral("00cd-0a0b"));
            QCOMPARE(sim->version(), QStringLiteral("0203-00a5"));
            QCOMPARE(sim->dueDate(), QStringLiteral("05-Mar-27"));
            expectBox(1, QStringLiteral("Transmission completed successfully."),
                      QStringLiteral("Writing firmware information"), Icon::Information);
            expectBox(2, Completed, CompletedTitle, Icon::Information);
        } else {
            for (int line = 1; line <= 3; ++line)
                QCOMPARE(sim->heading(line), frames.at(line - 1).mid(2, 24));
            expectBox(1, QStringLiteral("transmission completed successfully."), QStringLiteral("Writing printout heading"),
                      Icon::Information);
        }
        QCOMPARE(script->shown().size(), boxes);
        if (closeBox) {
            QTRY_VERIFY_WITH_TIMEOUT(!frmSettings::loaded() && !w, Wait);
            QCOMPARE(*closing.frames, int(frames.size()));
            QCOMPARE(*closing.boxes, boxes);
            QVERIFY(!*closing.running);
            return;
        }
        QTest::qWait(150);
        QVERIFY(w->isVisible());
        QCOMPARE(w->SSTab1->currentIndex(), page);
        // Once the write is over the window closes normally.
        click(w->cmdClose);
        QVERIFY(!frmSettings::loaded());
        QCOMPARE(*closing.frames, int(frames.size()));
    }
};

QTEST_MAIN(TestSettingsAnalyser)
#include "tst_settings_analyser.moc"
