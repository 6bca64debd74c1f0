// The installation wizard's instrument page and its password dialog, driven through their
// controls against the simulated analyser on a pseudo-terminal.
#include "analyser_simulator.h"
#include "denied_device.h"
#include "dialog_script.h"
#include "platform/clock.h"
#include "platform/masked_edit.h"
#include "platform/numbers.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "session/app_state.h"
#include "install/install_page4.h"
#include "install/install_wizard.h"
#include "session/security.h"
#include "test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWindow>
#include <memory>


using Answer = Dialogs::Answer;
using Icon = Dialogs::Icon;

Q_DECLARE_METATYPE(AnalyserSimulator::AckDelivery)

namespace {

const QString Question = QStringLiteral("Press VEH NO. key and check it's displaying CONFIG. SYSTEM or not.");
const QString Title = QStringLiteral("Installation settings");
// Fixed date that init hands to Clock::setFake. It is the picker's default in several rows and the
// base of the 180-day due date: 2026-12-14 plus 180 days is 2027-06-12, shown as "12/06/2027".
const QDate Today(2026, 12, 14);

} // namespace

// How opening the analyser's port fails in portFailures().
enum PortFailure { NoSuchPort, InUse, Denied };

// Qt Test class in which each private slot is one test function, and each `_data` slot supplies
// the rows for the slot of the same name. init and cleanup run around every test function and
// every row, so each one gets a fresh environment, dialog script, simulator and fake clock.
class TestInstallPage4 : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Holds the answers queued for the message boxes the page will show, and records each box that
    // was shown, in order. cleanup requires its unexpected() count to be zero.
    std::unique_ptr<DialogScript> script;
    // The analyser on the other end of the port; init exports its device path through TOVIX_COM1,
    // so the page's comport 1 opens it.
    std::unique_ptr<AnalyserSimulator> sim;
    // Counts calls to the quit hook installed in init, so a test can see whether the program would
    // have ended without the test process exiting.
    int programEnded = 0;

    // Upper bound in milliseconds for the QTRY waits on exchanges. Exchanges run on real time when
    // Clock::useSystem is in force, and closeDuringAnExchange allows three times this.
    static constexpr int Wait = 30000;

    // Shows the page through the wizard's own entry point, then finds it among the visible
    // top-level windows by object name. ShowInstalSettings4 reads WizardDetailsRead,
    // InstrumentVersion and DueDateText, so tests set these before calling.
    frmInstalSettings4* openPage()
    {
        ShowInstalSettings4();
        auto* page = qobject_cast<frmInstalSettings4*>(TestEnv::visibleWindow(QStringLiteral("frmInstalSettings4")));
        Q_ASSERT(page);
        return page;
    }

    // A control's own enabled state, whatever the lock of a running exchange does to it.
    static bool ownEnabled(QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Types the password into the open dialog and presses O&k.
    static void enterPassword(frmInstalSettings4* page, const QString& password)
    {
        // passwordDialog() is null when no dialog is open. A failing QVERIFY here returns only
        // from this helper; the failure is recorded and the caller carries on.
        frmInstalPassword* dlg = page->passwordDialog();
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        // setText skips key events; the dialog takes the text from Text1 when O&k is pressed.
        dlg->Text1->setText(password);
        click(dlg->cmdOk);
    }

    // Joins the shown texts into verifyMessage's failure output, so a missing box lists what did
    // appear instead.
    QStringList messageTexts() const
    {
        QStringList t;
        for (const auto& s : script->shown())
            t << s.text;
        return t;
    }

    // index counts boxes in the order shown since the script was created or last cleared. The
    // bound is checked first, so a short list fails with every text printed rather than at()
    // asserting.
    void verifyMessage(int index, const QString& text, const QString& title, Icon icon)
    {
        QVERIFY2(index < script->shown().size(), qPrintable(messageTexts().join(u'|')));
        const auto& m = script->shown().at(index);
        QCOMPARE(m.text, text);
        QCOMPARE(m.title, title);
        QCOMPARE(m.icon, icon);
    }

    // The Yes/No question that both Read and Write ask before any character is sent: the program's
    // title, no icon.
    void verifyQuestion(int index)
    {
        QVERIFY(index < script->shown().size());
        const auto& m = script->shown().at(index);
        QCOMPARE(m.text, Question);
        QCOMPARE(m.title, QString::fromLatin1(Dialogs::ProgramTitle));
        QCOMPARE(m.icon, Icon::None);
        QCOMPARE(m.buttons, Dialogs::Buttons::YesNo);
    }

private slots:
    // Order matters: the simulator must be started before its devicePath() is exported. StateIndex
    // 5 is what back() expects page 3 to show, and InstrumentKey is what the key frame
    // `*a00CD-0102$` carries in passwordDialogDuringRead.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->openDatabase(); // Next shows page 5, which reads the stored centre row
        script = std::make_unique<DialogScript>();
        // Time stands still at 10:00 on Today until a test calls Clock::advance, so reply
        // deadlines pass only when a test moves the clock.
        Clock::setFake(QDateTime(Today, QTime(10, 0, 0)));
        sim = std::make_unique<AnalyserSimulator>();
        QVERIFY(sim->start());
        qputenv("TOVIX_COM1", sim->devicePath().toLocal8Bit());
        app().PortIndex = 0;
        app().InstrumentKey = QStringLiteral("00CD-0102");
        app().StateIndex = 5;
        programEnded = 0;
        // Replaces ending the program with a count, so the close box and the end of an exchange
        // can be checked.
        InstallWizard::setQuitHook([this] { ++programEnded; });
    }

    void cleanup()
    {
        // Fails the test if any box appeared without a queued answer.
        QCOMPARE(script->unexpected(), 0);
        // Windows are closed while the counting hook is still installed, so a page closed here
        // only bumps programEnded. The hook is then cleared before the simulator and the
        // environment are destroyed.
        TestEnv::closeAllWindows();
        InstallWizard::setQuitHook({});
        sim.reset();
        script.reset();
        env.reset();
        qunsetenv("TOVIX_COM1");
    }

    // Rows pair stored wizard state with what the page shows. Next is on when details were read
    // without a version, or when the version is 0000-0000, and off when a real version is carried.
    // A due date like "30/06/27" fills the picker with 2027-06-30, while "soon" leaves it at
    // Today.
    void opening_data()
    {
        QTest::addColumn<bool>("detailsRead");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("dueDate");
        QTest::addColumn<bool>("nextEnabled");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("picker");
        QTest::newRow("new machine") << false << "" << "" << false << "____-____" << Today;
        QTest::newRow("details read, no version") << true << "" << "" << true << "____-____" << Today;
        QTest::newRow("read version, details read") << true << "1234-00A5" << "30/06/27" << false << "1234-00A5"
                                                    << QDate(2027, 6, 30);
        QTest::newRow("typed 0000-0000") << false << "0000-0000" << "12/06/2027" << true << "0000-0000" << QDate(2027, 6, 12);
        QTest::newRow("due date not a date") << false << "" << "soon" << false << "____-____" << Today;
    }
    void opening()
    {
        QFETCH(bool, detailsRead);
        QFETCH(QString, version);
        QFETCH(QString, dueDate);
        QFETCH(bool, nextEnabled);
        QFETCH(QString, shown);
        QFETCH(QDate, picker);
        app().WizardDetailsRead = detailsRead;
        app().InstrumentVersion = version;
        app().DueDateText = dueDate;
        frmInstalSettings4* page = openPage();
        // Captions, the picker's range and the mnemonics are fixed text the page must keep.
        QCOMPARE(page->windowTitle(), QStringLiteral("Installation Settings (4 of 5)"));
        QCOMPARE(page->Frame1->title(), QStringLiteral("Instrument Info "));
        QCOMPARE(page->cmdNext->isEnabled(), nextEnabled);
        QCOMPARE(page->versionText(), shown);
        QCOMPARE(page->DTPicker1->date(), picker);
        QVERIFY(page->MaskEdBox1->isEnabled());
        QVERIFY(page->DTPicker1->isEnabled());
        QVERIFY(page->ProgressBar1->isVisible());
        QCOMPARE(page->DTPicker1->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(page->DTPicker1->maximumDate(), QDate(2100, 12, 31));
        QCOMPARE(page->findChild<QPushButton*>("cmdRead")->text(), QStringLiteral("&Read"));
        QCOMPARE(page->findChild<QPushButton*>("cmdWrite")->text(), QStringLiteral("&Write"));
        QCOMPARE(page->findChild<QPushButton*>("cmdBack")->text(), QStringLiteral("&Back"));
        QCOMPARE(page->findChild<QPushButton*>("cmdNext")->text(), QStringLiteral("&Next"));
    }

    // Next is enabled exactly while the version box holds 0000-0000.
    void typingTheVersion()
    {
        frmInstalSettings4* page = openPage();
        // Eight digits fill both groups; the mask supplies the dash, giving "0000-0000".
        QTest::keyClicks(page->MaskEdBox1, QStringLiteral("00000000"));
        QCOMPARE(page->versionText(), QStringLiteral("0000-0000"));
        QVERIFY(page->cmdNext->isEnabled());
        // Backspace removes the last digit; its place shows the mask's underscore, and Next goes
        // off.
        QTest::keyClick(page->MaskEdBox1, Qt::Key_Backspace);
        QCOMPARE(page->versionText(), QStringLiteral("0000-000_"));
        QVERIFY(!page->cmdNext->isEnabled());
    }

    // Next with 0000-0000 carries the version and a due date 180 days ahead to page 5.
    void nextWithVersionNotRecorded()
    {
        frmInstalSettings4* page = openPage();
        // QPointer tracks whether the page is deleted after Next. QTRY_VERIFY allows the page to
        // be hidden or deleted only after the event loop runs.
        QPointer<QWidget> guard(page);
        page->MaskEdBox1->setText(QStringLiteral("0000-0000"));
        click(page->cmdNext);
        QCOMPARE(app().InstrumentVersion, QStringLiteral("0000-0000"));
        // Today plus 180 days, formatted by Dates::shortDate with a four-digit year, unlike the
        // two-digit "30/06/27" a read carries.
        QCOMPARE(app().DueDateText, Dates::shortDate(Today.addDays(180)));
        QCOMPARE(app().DueDateText, QStringLiteral("12/06/2027"));
        QVERIFY(TestEnv::visibleWindow(QStringLiteral("frmCentreDetails")));
        QTRY_VERIFY(!guard || !guard->isVisible());
        QCOMPARE(programEnded, 0);
        QCOMPARE(script->shown().size(), 0);
        // Next with 0000-0000 neither asks anything nor touches the port.
        QCOMPARE(sim->charactersReceived(), 0);
    }

    // "1234-00ff" is accepted, and so is lower case, while "1234-0100" (hexadecimal 256, one above
    // 00FF) is refused by both buttons with a capital V. Short or non-hexadecimal input gives
    // "invalid version." from Write and "Invalid version." from Next.
    void versionCheck_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("writeMessage");
        QTest::addColumn<QString>("nextMessage");
        QTest::newRow("valid") << "1234-00A5" << "" << "";
        QTest::newRow("lower-case digits") << "1234-00ff" << "" << "";
        QTest::newRow("256") << "1234-0100" << "Invalid Version." << "Invalid Version.";
        QTest::newRow("partly empty") << "12" << "invalid version." << "Invalid version.";
        QTest::newRow("letter beyond F") << "12G4-0001" << "invalid version." << "Invalid version.";
        QTest::newRow("last position not hexadecimal") << "1234-00AZ" << "invalid version." << "Invalid version.";
        QTest::newRow("empty") << "" << "invalid version." << "Invalid version.";
    }
    // Write and Next check the version box alike; Write's message for a bad digit has a small i.
    void versionCheck()
    {
        QFETCH(QString, version);
        QFETCH(QString, writeMessage);
        QFETCH(QString, nextMessage);

        // Write: a valid version opens the password dialog, nothing else happens.
        frmInstalSettings4* page = openPage();
        page->MaskEdBox1->setText(version);
        // A box blocks until answered, so its OK is queued before the click that shows it.
        if (!writeMessage.isEmpty())
            script->answerOk();
        click(page->cmdWrite);
        if (writeMessage.isEmpty()) {
            QCOMPARE(script->shown().size(), 0);
            QVERIFY(page->passwordDialog() && page->passwordDialog()->isVisible());
        } else {
            QCOMPARE(script->shown().size(), 1);
            verifyMessage(0, writeMessage, Title, Icon::Critical);
            QVERIFY(!page->passwordDialog());
        }
        // A rejected version never opens the port, and neither does the password dialog while it
        // is merely open.
        QCOMPARE(sim->charactersReceived(), 0);
        TestEnv::closeAllWindows();
        // Clearing the record makes the Next half's message index 0 again.
        script->clear();

        // Next: reachable when the page opens after details were read without a version; a
        // version typed then disables Next again, so a version read from the analyser is checked
        // by setting the box the way the reply does.
        app().WizardDetailsRead = true;
        app().InstrumentVersion.clear();
        page = openPage();
        QVERIFY(page->cmdNext->isEnabled());
        page->MaskEdBox1->setText(version);
        // Without this the click would hit a disabled button and show nothing.
        page->cmdNext->setEnabled(true);
        if (!nextMessage.isEmpty())
            script->answerOk();
        click(page->cmdNext);
        if (nextMessage.isEmpty()) {
            QVERIFY(TestEnv::visibleWindow(QStringLiteral("frmCentreDetails")));
        } else {
            verifyMessage(0, nextMessage, Title, Icon::Critical);
            QVERIFY(page->isVisible());
            QVERIFY(!TestEnv::visibleWindow(QStringLiteral("frmCentreDetails")));
        }
    }

    // Back shows page 3 and hides this page without ending the program.
    void back()
    {
        frmInstalSettings4* page = openPage();
        QPointer<QWidget> guard(page);
        click(page->cmdBack);
        QWidget* page3 = TestEnv::visibleWindow(QStringLiteral("frmInstalSettings3"));
        QVERIFY(page3);
        // Page 3 shows the state passed on last (StateIndex 5), not its first-run choice.
        QCOMPARE(page3->findChild<QComboBox*>(QStringLiteral("cboState"))->currentIndex(), 5);
        QTRY_VERIFY(!guard || !guard->isVisible());
        QCOMPARE(programEnded, 0);
    }

    // The close box ends the program; nothing has been stored.
    void closeBoxEndsProgram()
    {
        // close() delivers the close event at once, so the hook has already run once when close()
        // returns. The typed 0000-0000 is not stored as VERSION or DUEDATE.
        frmInstalSettings4* page = openPage();
        page->MaskEdBox1->setText(QStringLiteral("0000-0000"));
        page->close();
        QCOMPARE(programEnded, 1);
        QVERIFY(SettingsStore::get(QStringLiteral("VERSION")).isEmpty());
        QVERIFY(SettingsStore::get(QStringLiteral("DUEDATE")).isEmpty());
        QVERIFY(!TestEnv::visibleWindow(QStringLiteral("frmCentreDetails")));
    }

    // Read fills the page with the analyser's version and due date, however the acknowledgements
    // come; the page is locked with the busy pointer while the exchange runs.
    void readFillsPage_data()
    {
        // Acknowledgements sent one per character, split or joined, must all give the same result.
        QTest::addColumn<AnalyserSimulator::AckDelivery>("delivery");
        QTest::newRow("whole") << AnalyserSimulator::AckDelivery::Whole;
        QTest::newRow("split") << AnalyserSimulator::AckDelivery::Split;
        QTest::newRow("joined") << AnalyserSimulator::AckDelivery::Joined;
    }
    void readFillsPage()
    {
        QFETCH(AnalyserSimulator::AckDelivery, delivery);
        sim->setAckDelivery(delivery);
        sim->setVersion(QStringLiteral("0203-000B"));
        sim->setDueDate(QStringLiteral("30-Jun-27"));
        frmInstalSettings4* page = openPage();
        // Answers are used in the order the boxes appear: Yes to the question, then OK to
        // "Reception is over".
        script->answer(Answer::Yes).answerOk();
        click(page->cmdRead);
        // Checked just after the click returns: the exchange runs on from the event loop.
        // Meanwhile the page is locked with the wait cursor, and the progress bar stays hidden for
        // a read.
        QVERIFY(page->exchangeRunning());
        QCOMPARE(page->cursor().shape(), Qt::WaitCursor);
        QVERIFY(!page->cmdRead->isEnabled());
        QVERIFY(!page->cmdWrite->isEnabled());
        QVERIFY(!page->cmdBack->isEnabled());
        QVERIFY(!page->ProgressBar1->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning(), Wait);
        // `*B$` asks for the version and `*C$` for the due date, in that order; readMarkers shows
        // that the unconfigured marker stops the read after `*B$`.
        QCOMPARE(sim->frames(), (QStringList{"*B$", "*C$"}));
        QCOMPARE(page->versionText(), QStringLiteral("0203-000B"));
        QVERIFY(!page->MaskEdBox1->isEnabled());
        // The analyser's "30-Jun-27" fills the picker as 2027-06-30 and is carried as "30/06/27".
        // Both fields are locked once read, and Next comes on.
        QCOMPARE(page->DTPicker1->date(), QDate(2027, 6, 30));
        QVERIFY(!page->DTPicker1->isEnabled());
        QCOMPARE(app().InstrumentVersion, QStringLiteral("0203-000B"));
        QCOMPARE(app().DueDateText, QStringLiteral("30/06/27"));
        QVERIFY(app().WizardDetailsRead);
        QVERIFY(page->cmdNext->isEnabled());
        QVERIFY(page->cmdRead->isEnabled());
        QVERIFY(page->cmdWrite->isEnabled());
        QVERIFY(page->cmdBack->isEnabled());
        QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(script->shown().size(), 2);
        verifyQuestion(0);
        verifyMessage(1, QStringLiteral("Reception is over"), QStringLiteral("Reading details from Equipment"), Icon::Information);

        // Next passes what was read on to page 5.
        click(page->cmdNext);
        QVERIFY(TestEnv::visibleWindow(QStringLiteral("frmCentreDetails")));
        QCOMPARE(app().InstrumentVersion, QStringLiteral("0203-000B"));
        QCOMPARE(app().DueDateText, QStringLiteral("30/06/27"));
    }

    void readAnsweredNo()
    {
        frmInstalSettings4* page = openPage();
        script->answer(Answer::No);
        click(page->cmdRead);
        QVERIFY(!page->exchangeRunning());
        QVERIFY(page->cmdRead->isEnabled());
        QVERIFY(!page->ProgressBar1->isVisible()); // hidden before the question
        // Gives any stray character time to reach the simulator before it is counted.
        QTest::qWait(100);
        QCOMPARE(sim->charactersReceived(), 0);
    }

    // The markers of an unconfigured instrument: the version marker stops the read before the due
    // date; the due-date marker leaves picker and carried due date alone.
    void readMarkers_data()
    {
        // Exactly one marker is set per row. The unconfigured row stops after `*B$` and leaves the
        // version box open and blank. The other row locks the read version but leaves the picker
        // open at Today with no due date carried, so on reopening Next is on only in the first
        // row.
        QTest::addColumn<bool>("unconfigured");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("versionShown");
        QTest::newRow("memory not configured") << true << "IC is not configured." << QStringList{"*B$"} << "____-____";
        QTest::newRow("no due date") << false << "Duedate is not configured." << QStringList{"*B$", "*C$"} << "0203-000B";
    }
    void readMarkers()
    {
        QFETCH(bool, unconfigured);
        QFETCH(QString, message);
        QFETCH(QStringList, frames);
        QFETCH(QString, versionShown);
        sim->setUnconfigured(unconfigured);
        sim->setNoDueDate(!unconfigured);
        frmInstalSettings4* page = openPage();
        script->answer(Answer::Yes).answerOk();
        click(page->cmdRead);
        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning(), Wait);
        // Lets any further frame arrive before the frame list is compared.
        QTest::qWait(100);
        QCOMPARE(sim->frames(), frames);
        QCOMPARE(script->shown().size(), 2);
        verifyMessage(1, message, Title, Icon::Critical);
        QCOMPARE(page->versionText(), versionShown);
        QCOMPARE(page->MaskEdBox1->isEnabled(), unconfigured);
        QVERIFY(page->DTPicker1->isEnabled());
        QCOMPARE(page->DTPicker1->date(), Today);
        QVERIFY(app().DueDateText.isEmpty());
        QCOMPARE(app().InstrumentVersion, unconfigured ? QString() : QStringLiteral("0203-000B"));
        QVERIFY(app().WizardDetailsRead);
        QVERIFY(!page->cmdNext->isEnabled());
        QVERIFY(page->cmdRead->isEnabled());
        QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);

        // The next opening: Next enabled when no version was carried.
        TestEnv::closeAllWindows();
        page = openPage();
        QCOMPARE(page->cmdNext->isEnabled(), unconfigured);
    }

    // An analyser that does not answer, or answers the request but never replies: "Firmware not
    // responding." once the deadline has passed, and the page is usable again.
    void readWithoutAnswer_data()
    {
        // The deadline is 3000 ms when even the first character is not acknowledged, and 5000 ms
        // when the request is acknowledged but no reply follows.
        QTest::addColumn<bool>("acknowledges");
        QTest::addColumn<int>("deadlineMs");
        QTest::newRow("no acknowledgement") << false << 3000;
        QTest::newRow("no reply") << true << 5000;
    }
    void readWithoutAnswer()
    {
        QFETCH(bool, acknowledges);
        QFETCH(int, deadlineMs);
        if (acknowledges)
            sim->setRepliesEnabled(false);
        else
            sim->setAnswer(AnalyserSimulator::Answer::Silent);
        frmInstalSettings4* page = openPage();
        QVERIFY(QTest::qWaitForWindowActive(page));
        script->answer(Answer::Yes).answerOk();
        click(page->cmdRead);
        // Characters go out one at a time, each after the previous one was acknowledged. A silent
        // analyser therefore receives only `*`, while an acknowledging one receives all three of
        // `*B$`.
        QTRY_COMPARE_WITH_TIMEOUT(sim->charactersReceived(), acknowledges ? 3 : 1, Wait);
        if (acknowledges)
            QTRY_VERIFY_WITH_TIMEOUT(ownEnabled(page->cmdRead), Wait); // Read is given back once acknowledged
        QTest::qWait(100);
        // Still running one millisecond short of the deadline; the final millisecond ends it. The
        // qWait between them lets the page's timer see the fake clock.
        Clock::advance(deadlineMs - 1);
        QTest::qWait(150);
        QVERIFY(page->exchangeRunning());
        Clock::advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning(), Wait);
        QCOMPARE(script->shown().size(), 2);
        verifyMessage(1, QStringLiteral("Firmware not responding."), Title, Icon::Critical);
        QVERIFY(page->cmdRead->isEnabled());
        // After the failure, focus returns to Read, nothing counts as read, and the version box
        // stays blank.
        QVERIFY(page->cmdRead->hasFocus());
        QVERIFY(!page->cmdNext->isEnabled());
        QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!app().WizardDetailsRead);
        QCOMPARE(page->versionText(), QStringLiteral("____-____"));
    }

    // A due date that does not read as a date leaves the picker alone, without a failure.
    void readDueDateNotADate()
    {
        // An unparsable month: the read completes, but neither a failure box nor "Reception is
        // over" appears, which is why only the question's Yes is queued.
        sim->setDueDate(QStringLiteral("31-Foo-27"));
        frmInstalSettings4* page = openPage();
        script->answer(Answer::Yes);
        click(page->cmdRead);
        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning(), Wait);
        QCOMPARE(sim->frames(), (QStringList{"*B$", "*C$"}));
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(page->DTPicker1->date(), Today);
        QVERIFY(page->DTPicker1->isEnabled());
        QVERIFY(app().DueDateText.isEmpty());
        QVERIFY(!page->cmdNext->isEnabled());
        QVERIFY(page->cmdRead->isEnabled());
    }

    // A version read that fails Next's check keeps the installer on the page.
    void readVersionFailsNext()
    {
        // Hexadecimal 256 is accepted from the analyser and turns Next on, but Next's own check
        // refuses it. The refusal is box 2, after the question and "Reception is over".
        sim->setVersion(QStringLiteral("1234-0100"));
        frmInstalSettings4* page = openPage();
        script->answer(Answer::Yes).answerOk();
        click(page->cmdRead);
        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning(), Wait);
        QVERIFY(page->cmdNext->isEnabled());
        script->answerOk();
        click(page->cmdNext);
        verifyMessage(2, QStringLiteral("Invalid Version."), Title, Icon::Critical);
        QVERIFY(!TestEnv::visibleWindow(QStringLiteral("frmCentreDetails")));
    }

    // Write: password, question, the three frames in order, "Writing is over", then the read-back
    // shows what the analyser now holds.
    void writeAndReadBack()
    {
        Clock::useSystem(); // two real pauses of a second between the frames
        // The simulator starts with other values, so the read-back can only show the written ones
        // if the write reached the analyser.
        sim->setVersion(QStringLiteral("0001-0001"));
        sim->setDueDate(QStringLiteral("01-Jan-20"));
        app().InstrumentKey = QStringLiteral("00cd-0a0b");
        frmInstalSettings4* page = openPage();
        // Lower-case input: the frames carry it upper-cased, as do the key `00cd-0a0b` and the
        // picker date 2027-03-05, which becomes `05-Mar-27`.
        page->MaskEdBox1->setText(QStringLiteral("1234-00a5"));
        page->DTPicker1->setDate(QDate(2027, 3, 5));
        click(page->cmdWrite);
        // Write first shows only the password dialog; the question comes after the password.
        QCOMPARE(script->shown().size(), 0);

        script->answerWith([&](const DialogScript::Shown&) {
            // After the Yes: Write and Next are off, the progress bar shows, the page is locked.
            return Answer::Yes;
        });
        // Runs while "Writing is over" is up. Each frame is 12 characters, and the bar has counted
        // all 12 of the last one.
        script->answerWith([&](const DialogScript::Shown&) {
            // "Writing is over": all three frames written.
            [&] {
                QCOMPARE(sim->frames(), (QStringList{"*a00CD-0A0B$", "*b1234-00A5$", "*c05-Mar-27$"}));
                QCOMPARE(page->ProgressBar1->value(), 12);
                QCOMPARE(page->ProgressBar1->maximum(), 12);
            }();
            return Answer::Ok;
        });
        script->answerOk(); // "Reception is over"
        // Leading and trailing spaces and lower case are accepted for the password here.
        enterPassword(page, QStringLiteral("  wqeb "));
        QTRY_VERIFY(!page->passwordDialog());
        QVERIFY(page->exchangeRunning());
        QVERIFY(page->ProgressBar1->isVisible());
        // ownEnabled shows the page itself turned Write and Next off, apart from the lock.
        QVERIFY(!ownEnabled(page->cmdWrite));
        QVERIFY(!ownEnabled(page->cmdNext));
        QCOMPARE(page->cursor().shape(), Qt::WaitCursor);

        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning(), Wait);
        // The read-back frames follow the three written frames in the same exchange.
        QCOMPARE(sim->frames(), (QStringList{"*a00CD-0A0B$", "*b1234-00A5$", "*c05-Mar-27$", "*B$", "*C$"}));
        QCOMPARE(script->shown().size(), 3);
        verifyQuestion(0);
        verifyMessage(1, QStringLiteral("Writing is over"), QStringLiteral("Writing to Equipment"), Icon::Information);
        verifyMessage(2, QStringLiteral("Reception is over"), QStringLiteral("Reading details from Equipment"), Icon::Information);
        // What the analyser returned, not what was typed.
        QCOMPARE(page->versionText(), QStringLiteral("1234-00A5"));
        QCOMPARE(page->DTPicker1->date(), QDate(2027, 3, 5));
        QVERIFY(!page->MaskEdBox1->isEnabled());
        QVERIFY(!page->DTPicker1->isEnabled());
        QCOMPARE(app().InstrumentVersion, QStringLiteral("1234-00A5"));
        // The carried due date comes from the read-back, in the two-digit form.
        QCOMPARE(app().DueDateText, QStringLiteral("05/03/27"));
        QVERIFY(page->cmdNext->isEnabled());
        QVERIFY(page->cmdRead->isEnabled());
        QVERIFY(page->cmdWrite->isEnabled());
        QVERIFY(!page->ProgressBar1->isVisible());
        QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(sim->key(), QStringLiteral("00CD-0A0B"));
    }

    // The close box (or Alt+F4, or the end of the program) in the middle of a frame does not cut
    // it: the analyser acknowledges each character 40 ms late, the installer closes the page in
    // the key frame and again in the version frame; every frame and the read-back go out whole,
    // the analyser holds what was written, and the program ends (storing nothing) once the
    // exchange is over and its last box answered. A read is held the same way.
    void closeDuringAnExchange_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("write") << true;
        QTest::newRow("read") << false;
    }
    void closeDuringAnExchange()
    {
        QFETCH(bool, write);
        // Real time, because the simulator's 40 ms acknowledgements and the pauses must actually
        // pass.
        Clock::useSystem();
        sim->setAckDelayMs(40);
        sim->setVersion(QStringLiteral("0001-0001"));
        app().InstrumentKey = QStringLiteral("00cd-0a0b");
        frmInstalSettings4* page = openPage();
        QVERIFY(QTest::qWaitForWindowActive(page));
        page->MaskEdBox1->setText(QStringLiteral("1234-00a5"));
        page->DTPicker1->setDate(QDate(2027, 3, 5));
        // QPointer tells whether the page was deleted when the program ended.
        const QPointer<frmInstalSettings4> alive = page;
        // Shared, so the hook's copy and the test see the same slot: the number of characters
        // received when the program ended, or -1 if it never ended.
        auto endedAt = std::make_shared<int>(-1);
        InstallWizard::setQuitHook([this, endedAt] {
            ++programEnded;
            *endedAt = int(sim->received().size());
        });
        QStringList frames{"*B$", "*C$"};
        // Write sends 36 frame characters plus `*B$` and `*C$`.
        if (write) {
            frames = QStringList{"*a00CD-0A0B$", "*b1234-00A5$", "*c05-Mar-27$", "*B$", "*C$"};
            click(page->cmdWrite);
            // Answers are queued after the click because the password dialog does not block. They
            // cover the question, "Writing is over" and "Reception is over".
            script->answer(Answer::Yes).answerOk().answerOk();
            enterPassword(page, QStringLiteral("WQEB"));
        } else {
            script->answer(Answer::Yes).answerOk();
            click(page->cmdRead);
        }
        QVERIFY(page->exchangeRunning());

        // The window system's close request, each time in the middle of a frame.
        for (int at : write ? QList<int>{5, 17} : QList<int>{2}) {
            QTRY_VERIFY_WITH_TIMEOUT(sim->charactersReceived() >= at, Wait);
            // A close request through the window handle, as the window system sends it. The page
            // stays open and the program goes on.
            page->windowHandle()->close();
            QVERIFY(alive && page->isVisible());
            QCOMPARE(programEnded, 0);
        }
        // At 40 ms per character, 42 characters plus the pauses take seconds, hence three times
        // Wait.
        QTRY_COMPARE_WITH_TIMEOUT(programEnded, 1, 3 * Wait);
        QCOMPARE(sim->frames(), frames);
        // The byte stream equals the frames joined, so no frame was cut or repeated.
        QCOMPARE(sim->received(), frames.join(QString()).toLatin1()); // whole frames only
        // The program ended only after the last character was received.
        QCOMPARE(*endedAt, int(sim->received().size()));
        QCOMPARE(script->pending(), 0);
        QVERIFY(!alive || !alive->isVisible());
        if (write) {
            QCOMPARE(sim->key(), QStringLiteral("00CD-0A0B"));
            QCOMPARE(sim->version(), QStringLiteral("1234-00A5"));
            QCOMPARE(sim->dueDate(), QStringLiteral("05-Mar-27"));
        }
        QVERIFY(SettingsStore::get(QStringLiteral("VERSION")).isEmpty());
        // Two close requests still end the program just once.
        QTest::qWait(100);
        QCOMPARE(programEnded, 1);
    }

    // A refused character stops the write there: no later character, no later frame, no
    // read-back; Write is given back, Next stays off.
    void writeRejected_data()
    {
        QTest::addColumn<int>("rejectAt");
        QTest::addColumn<int>("framesWritten");
        // Character 5 is in the key frame, so no frame completes. Character 15 is the third of the
        // version frame, after the 12-character key frame.
        QTest::newRow("in the key frame") << 5 << 0;
        QTest::newRow("in the version frame") << 15 << 1;
    }
    void writeRejected()
    {
        QFETCH(int, rejectAt);
        QFETCH(int, framesWritten);
        Clock::useSystem();
        sim->setRejectAtCharacter(rejectAt);
        // A carried 0000-0000 turns Next on at opening, so its being off afterwards shows the
        // failure turned it off.
        app().InstrumentVersion = QStringLiteral("0000-0000");
        frmInstalSettings4* page = openPage();
        QVERIFY(page->cmdNext->isEnabled());
        page->MaskEdBox1->setText(QStringLiteral("1234-00A5"));
        click(page->cmdWrite);
        script->answer(Answer::Yes).answerOk();
        enterPassword(page, QStringLiteral("WQEB"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning(), Wait);
        // Time for any later character to arrive, so the exact count proves the write stopped.
        QTest::qWait(300);
        QCOMPARE(script->shown().size(), 2);
        verifyMessage(1, QStringLiteral("Errorr occured during communication."), Title, Icon::Critical);
        QCOMPARE(sim->charactersReceived(), rejectAt);
        QCOMPARE(sim->frames().size(), framesWritten);
        QVERIFY(page->cmdWrite->isEnabled());
        QVERIFY(!page->cmdNext->isEnabled());
        QVERIFY(page->ProgressBar1->isVisible());
        // The bar counts acknowledged characters within the current frame. For 5 that is 4 % 12 =
        // 4; for 15 it is 14 % 12 = 2.
        QCOMPARE(page->ProgressBar1->value(), (rejectAt - 1) % 12);
        QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
    }

    void writeToSilentAnalyser()
    {
        sim->setAnswer(AnalyserSimulator::Answer::Silent);
        frmInstalSettings4* page = openPage();
        page->MaskEdBox1->setText(QStringLiteral("1234-00A5"));
        click(page->cmdWrite);
        script->answer(Answer::Yes).answerOk();
        enterPassword(page, QStringLiteral("WQEB"));
        QTRY_COMPARE_WITH_TIMEOUT(sim->charactersReceived(), 1, Wait);
        // The same 3000 ms no-acknowledgement deadline as a read; only `*` was sent.
        Clock::advance(3000);
        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning(), Wait);
        verifyMessage(1, QStringLiteral("Firmware not responding."), Title, Icon::Critical);
        QCOMPARE(sim->received(), QByteArray("*"));
        QVERIFY(page->cmdWrite->isEnabled());
        QVERIFY(!page->cmdNext->isEnabled());
    }

    void writeAnsweredNo()
    {
        frmInstalSettings4* page = openPage();
        // With 0000-0000 Next was on before the question; answering No leaves it on.
        page->MaskEdBox1->setText(QStringLiteral("0000-0000"));
        click(page->cmdWrite);
        script->answer(Answer::No);
        enterPassword(page, QStringLiteral("WQEB"));
        verifyQuestion(0);
        QVERIFY(!page->exchangeRunning());
        QVERIFY(page->cmdWrite->isEnabled());
        QVERIFY(page->cmdNext->isEnabled());
        QTest::qWait(100);
        QCOMPARE(sim->charactersReceived(), 0);
    }

    // The password is checked against the stored hash; a wrong one keeps the dialog open.
    void password()
    {
        frmInstalSettings4* page = openPage();
        page->MaskEdBox1->setText(QStringLiteral("1234-00A5"));
        click(page->cmdWrite);
        frmInstalPassword* dlg = page->passwordDialog();
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Instalation Settings"));
        QCOMPARE(dlg->Text1->echoMode(), QLineEdit::Password);
        QCOMPARE(dlg->Text1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dlg->Text1), int('*'));
        QCOMPARE(dlg->findChild<QLabel*>()->text(), QStringLiteral("Enter Password :"));
        QCOMPARE(dlg->cmdOk->text(), QStringLiteral("O&k"));
        QCOMPARE(dlg->cmdCancel->text(), QStringLiteral("&Cancel"));
        QVERIFY(dlg->cmdOk->isDefault());
        // Not modal, so the page (and Read) stays usable while it is open.
        QVERIFY(!dlg->isModal());

        script->answerOk();
        enterPassword(page, QStringLiteral("WQE"));
        // The wrong password keeps the dialog open and keeps the typed text.
        QCOMPARE(script->shown().size(), 1);
        verifyMessage(0, QStringLiteral("Invalid Password."), Title, Icon::Critical);
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->Text1->text(), QStringLiteral("WQE"));

        // Cancel closes it; nothing is sent.
        click(dlg->cmdCancel);
        QTRY_VERIFY(!page->passwordDialog());
        QCOMPARE(script->shown().size(), 1);

        // A centre's own installation password replaces the factory one.
        QVERIFY(Security::SetInstallPassword(QStringLiteral("NEWPASS")));
        QVERIFY(!SettingsStore::read(QStringLiteral("Tovix"), QStringLiteral("Security"), QStringLiteral("INSTALLPASSWORD"))
                     .contains(QStringLiteral("NEWPASS")));
        click(page->cmdWrite);
        script->answerOk();
        // Once a centre password is set, the factory password is refused.
        enterPassword(page, QStringLiteral("WQEB"));
        verifyMessage(1, QStringLiteral("Invalid Password."), Title, Icon::Critical);
        script->answer(Answer::No);
        // Lower-case "newpass" matches "NEWPASS". No is answered to the question, so nothing is
        // sent.
        enterPassword(page, QStringLiteral("newpass"));
        QTRY_VERIFY(!page->passwordDialog());
        verifyQuestion(2);

        // Esc is Cancel; the page stays.
        click(page->cmdWrite);
        QVERIFY(page->passwordDialog());
        QTest::keyClick(page->passwordDialog(), Qt::Key_Escape);
        QTRY_VERIFY(!page->passwordDialog());
        QVERIFY(page->isVisible());
        QCOMPARE(programEnded, 0);
        // Esc neither shows a box nor ends the program.
        QCOMPARE(script->shown().size(), 3);
    }

    // The password dialog stays open while a Read runs, locked like the page's buttons, and
    // writes once the read is over.
    void passwordDialogDuringRead()
    {
        Clock::useSystem(); // the pauses between the frames
        frmInstalSettings4* page = openPage();
        page->MaskEdBox1->setText(QStringLiteral("1234-00A5"));
        click(page->cmdWrite);
        frmInstalPassword* dlg = page->passwordDialog();
        QVERIFY(dlg);
        dlg->Text1->setText(QStringLiteral("WQEB"));

        // Holding acknowledgements keeps the read running while the lock is checked.
        sim->setHoldAcknowledgements(true);
        script->answer(Answer::Yes);
        click(page->cmdRead);
        QVERIFY(page->exchangeRunning());
        QVERIFY(!dlg->isEnabled());
        QVERIFY(!dlg->cmdOk->isEnabled());
        // A click on the disabled O&k does nothing: the same dialog stays open.
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
        QCOMPARE(page->passwordDialog(), dlg);
        QVERIFY(dlg->isVisible());

        script->answerOk(); // "Reception is over"
        sim->setHoldAcknowledgements(false);
        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning(), Wait);
        QVERIFY(dlg->isEnabled());
        QCOMPARE(dlg->Text1->text(), QStringLiteral("WQEB"));

        script->answer(Answer::Yes).answerOk().answerOk();
        click(dlg->cmdOk);
        QTRY_VERIFY_WITH_TIMEOUT(!page->exchangeRunning() && script->pending() == 0, Wait);
        // The write sends what the read just filled in (the simulator's `0203-000B` and
        // `30-Jun-27`), not the typed `1234-00A5`. The key is the one from init.
        QCOMPARE(sim->frames(), (QStringList{"*B$", "*C$", "*a00CD-0102$", "*b0203-000B$", "*c30-Jun-27$", "*B$", "*C$"}));
    }

    // A version spoilt while the password dialog was open is refused before anything is sent.
    void versionChangedBehindPasswordDialog()
    {
        frmInstalSettings4* page = openPage();
        page->MaskEdBox1->setText(QStringLiteral("1234-00A5"));
        click(page->cmdWrite);
        // The version is changed after the dialog opened; O&k checks it again.
        page->MaskEdBox1->setText(QStringLiteral("1234-0100"));
        script->answerOk();
        enterPassword(page, QStringLiteral("WQEB"));
        QCOMPARE(script->shown().size(), 1);
        verifyMessage(0, QStringLiteral("Invalid Version."), Title, Icon::Critical);
        QVERIFY(!page->exchangeRunning());
        QVERIFY(page->cmdWrite->isEnabled());
        QTest::qWait(100);
        QCOMPARE(sim->charactersReceived(), 0);
    }

    // Failures to open the port: Read reports them without an icon under the program's title,
    // Write with the error icon under the page's title.
    void portFailures_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        // %1 the device, %2 the user.
        const QString denied = QStringLiteral(
            "comport : 1 (%1) cannot be opened: permission denied.\nUser %2 may not use this serial device. "
            "Add the user to group dialout (as administrator: adduser %2 dialout), then log out and log in again.");
        // In every row both buttons ask the question before opening the port, so each test expects
        // two boxes.
        QTest::newRow("read, no such port") << false << int(NoSuchPort) << "System doesn't having comport : 1";
        QTest::newRow("write, no such port") << true << int(NoSuchPort) << "System doesn't having comport : 1";
        QTest::newRow("read, port in use") << false << int(InUse) << "comport : 1 is already opened.";
        QTest::newRow("write, port in use") << true << int(InUse) << "comport : 1 is already opened.";
        QTest::newRow("read, permission denied") << false << int(Denied) << denied;
        QTest::newRow("write, permission denied") << true << int(Denied) << denied;
    }
    void portFailures()
    {
        QFETCH(bool, write);
        QFETCH(int, failure);
        QFETCH(QString, message);
        SerialPort other;
        std::unique_ptr<DeniedDevice> device;
        if (failure == InUse) {
            // Holding port 1 open here makes the page's own open fail. `other` lives until the
            // test function returns.
            other.open(1, 9600);
        } else if (failure == NoSuchPort) {
            qputenv("TOVIX_COM1", "/dev/tovix-no-such-port");
        } else {
            // When the device cannot be made in this environment, the row is skipped with the
            // helper's reason.
            device = std::make_unique<DeniedDevice>(0060, "dialout");
            if (!device->failure().isEmpty())
                QSKIP(qPrintable(device->failure()));
            qputenv("TOVIX_COM1", device->path().toLocal8Bit());
            // Fills %1 and %2 with the device path and the user the helper reports.
            message = message.arg(device->path(), DeniedDevice::user());
        }
        frmInstalSettings4* page = openPage();
        page->MaskEdBox1->setText(QStringLiteral("1234-00A5"));
        script->answer(Answer::Yes).answerOk();
        if (write) {
            click(page->cmdWrite);
            enterPassword(page, QStringLiteral("WQEB"));
        } else {
            click(page->cmdRead);
        }
        // The exchange never starts, and every button and the cursor return to normal.
        QVERIFY(!page->exchangeRunning());
        QCOMPARE(script->shown().size(), 2);
        if (write)
            verifyMessage(1, message, Title, Icon::Critical);
        else
            verifyMessage(1, message, QString::fromLatin1(Dialogs::ProgramTitle), Icon::None);
        QVERIFY(page->cmdRead->isEnabled());
        QVERIFY(page->cmdWrite->isEnabled());
        QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
    }
};

QTEST_MAIN(TestInstallPage4)
#include "tst_install_page4.moc"
