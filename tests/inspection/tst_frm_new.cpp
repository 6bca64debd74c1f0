/*
 * Drives the frmNew window through Qt Test, one private slot per case, and checks what it shows,
 * enables, derives and reports. Each case finds widgets by object name or by box index. init
 * builds a fresh environment for every case: a database, settings whose counter is 000041, centre
 * codes, a fixed fake clock, and a DialogScript that records each dialog and answers it from
 * answers queued beforehand. Most cases open the window, choose an engine and then a vehicle type,
 * type a year, and compare limits, lists, focus and the "text|title" strings of the dialogs shown.
 * Other cases refuse disk reads, cap the settings file's size or drop tables to test opening,
 * Reset and closing when a step fails, or host the window in an MDI area to test its clock timer
 * and closing.
 */
#include "dialog_script.h"
#include "refused_reads.h"
#include "size_limit.h"
#include "stored_tests.h"
#include "test_env.h"
#include "window_driver.h"

#include "platform/clock.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "inspection/photo_files.h"
#include "session/app_state.h"
#include "inspection/frm_new.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// The vehicle types listed under "2 Stroke", in list order. The int indexes that cases pass to
// chooseVehicle and choose address this order, so index 4 here is "Other".
const QStringList TwoStrokeTypes{"2W Mfg On/Before 31st Mar 2000", "2W Mfg After 31st Mar 2000",
                                 "3W Mfg On/Before 31st Mar 2000", "3W Mfg After 31st Mar 2000", "Other"};
// The ten vehicle types listed under "4 Stroke", in list order. limits_data walks it by position,
// and yearRules_data groups its indexes by the year rule each type follows.
const QStringList AllTypes{"2W Mfg On/Before 31st Mar 2000", "2W Mfg After 31st Mar 2000",
                           "3W Mfg On/Before 31st Mar 2000", "3W Mfg After 31st Mar 2000",
                           "4W B S | | & Above",             "4W less than B S | |",
                           "Bus",                            "Other",
                           "Truck Mfg After 31st Mar 2000",  "Truck Mfg On/Before 31st Mar 2000"};

// Titles of the year-check dialogs. The three strings below join a dialog's text and title with
// '|', the same form shown() builds, so a case can compare every dialog it expects as one string
// list.
const QString Selection = QStringLiteral("Manufacture date selection");
const QString Details = QStringLiteral("Manufacture date details");
// The month prompt appears when the year typed is the cut-off year of a type that has a cut-off; a
// refused month then adds Mismatch after it, as the yearRules rows show.
const QString MonthPrompt = QStringLiteral("Enter month (number of the month).|") + Details;
const QString Mismatch = QStringLiteral("Vehicle type and manufacture date are mismatching.|") + Selection;
const QString Invalid = QStringLiteral("Invalid date|") + Details;

// Reads a box's background (Base) colour, which the window switches to
// VehicleValidation::FocusColour for the boxes that take a focus colour.
QColor base(const QLineEdit* box)
{
    return box->palette().color(QPalette::Base);
}

// The colour expected on a box not coloured for focus: the application palette's Light role.
QColor resting()
{
    return QApplication::palette().color(QPalette::Light);
}

// A main window with its MDI area, showing one window as a maximised sub-window.
struct MdiHost
{
    // Declared first, so it is destroyed last; as the area's parent it deletes the area and with
    // it any sub-window still left.
    QMainWindow main;
    // Parented to main, which deletes it; setCentralWidget below only places it in the window.
    QMdiArea* area = new QMdiArea(&main);
    // A guarded pointer: it turns null once the sub-window is deleted, which the closing cases
    // wait for.
    QPointer<QMdiSubWindow> sub;

    explicit MdiHost(QWidget* child)
    {
        main.setCentralWidget(area);
        // The window becomes this sub-window's widget; the closing cases rely on the sub-window
        // going away when the window closes.
        sub = area->addSubWindow(child);
        main.show();
        sub->showMaximized();
    }
};

// A test window that refuses to close.
class RefusingWindow : public frmNew
{
protected:
    // Returning false makes every close refuse. refusedCloseChangesNothing uses this to check that
    // neither the sub-window's close nor requestClose changes the flags or emits closed.
    bool queryUnload() override { return false; }
};

} // namespace

// Qt Test runs init before and cleanup after each private slot; a slot with a _data twin runs once
// per data row, with init and cleanup around each row.
class TestFrmNew : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Records each dialog the window shows (text, title, icon, kind) and answers it from the queue
    // filled by answerOk, answerInput or answerWith, in queue order.
    std::unique_ptr<DialogScript> script;
    // A guarded pointer, so a window that deletes itself on closing leaves it null rather than
    // dangling; closingInsideTheMainWindow checks exactly that.
    QPointer<frmNew> w;

    // Opens the window as the toolbar's New does, shown and active.
    void open() { openNewTestWindow(w); }

    // Engine type, then vehicle type by position.
    void chooseVehicle(const QString& engine, int typeIndex)
    {
        // The engine goes first: choosing it refills the vehicle-type list and clears the entry
        // made so far, so a type index only has meaning after it.
        choose(list(w, "cboEngTyp"), engine);
        choose(list(w, "cboVehTyp"), typeIndex);
    }

    // Types a year into Text1(8) and leaves the box for the fee; the year check runs once the
    // focus has moved.
    void enterYear(const QString& year)
    {
        QLineEdit* y = box(w, 8);
        // setFocus delivers the focus through events; waiting until it arrives keeps the typed
        // keys and the later focus move from racing it.
        y->setFocus();
        QTRY_VERIFY(y->hasFocus());
        QTest::keyClicks(y, year);
        // Moving the focus to the fee box, Text1(29), is what starts the year check; the short
        // wait lets the dialogs and focus changes it queues run before the case inspects the
        // window.
        box(w, 29)->setFocus();
        QTest::qWait(20);
    }

    // Joins each recorded dialog's text and title with '|', in the order shown, for comparison
    // with lists built from Selection, Details and the other constants.
    QStringList shown() const
    {
        QStringList out;
        for (const DialogScript::Shown& s : script->shown())
            out << s.text + QLatin1Char('|') + s.title;
        return out;
    }

private slots:
    // The counter PASSPUCC at 000041 makes the next serial 000042, and the centre codes give the
    // prefix AB017, so an opening shows AB017000042. CHECK 0 leaves the CO corrector off. The fake
    // clock fixes the date box, the 13:05 clock and the current year the year rules compare
    // against.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        env->setSettings({{"CHECK", "0"}, {"PASSPUCC", "000041"}});
        app().CentreLabelCode = QStringLiteral("AB");
        app().CentreStationCode = QStringLiteral("017");
        app().TemperatureUnit = QString(QChar(176)) + QStringLiteral(" C");
        Clock::setFake(QDateTime(QDate(2026, 3, 5), QTime(13, 5, 20)));
        script = std::make_unique<DialogScript>();
    }

    void cleanup()
    {
        // Checked before the script is dropped: a case that queued an answer no dialog used fails
        // here, so a dialog the window should have shown but did not is caught.
        QCOMPARE(script->pending(), 0);
        script.reset();
        // openMakeModelSettings is static; newButtonRefreshesMakesAndLimits sets it to a lambda
        // capturing that case's locals, which must not be called once the case is over.
        frmNew::openMakeModelSettings = {};
        env.reset();
    }

    // The serial follows from init: prefix AB017 plus the counter 000041 advanced by one, padded
    // to six digits, gives AB017000042. The date box is the fake clock's day in
    // day/month-name/two-digit-year form.
    void openingState()
    {
        open();
        QCOMPARE(w->objectName(), QStringLiteral("frmNew"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Test Vehicle"));
        QCOMPARE(control<QGroupBox>(w, "Frame2")->title(), QStringLiteral("Personal Info"));
        QCOMPARE(control<QGroupBox>(w, "Frame3")->title(), QStringLiteral("Vehicle Info"));
        QCOMPARE(control<QGroupBox>(w, "Frame4")->title(), QStringLiteral("Test Result"));

        QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000042"));
        QCOMPARE(box(w, 5)->text(), QStringLiteral("05/Mar/26"));
        QCOMPARE(box(w, 32)->text(), QStringLiteral("+91"));
        // Boxes 5 and 6 hold the date and the running clock, so they are left out; 0 and 32 lie
        // outside the range and were checked above.
        for (int i = 1; i <= 31; ++i)
            if (i != 5 && i != 6)
                QVERIFY2(box(w, i)->text().isEmpty(), qPrintable(QString::number(i)));

        // Lists: the first engine type is chosen and its vehicle types listed, nothing else.
        QCOMPARE(entries(list(w, "cboEngTyp")), (QStringList{"2 Stroke", "4 Stroke"}));
        QCOMPARE(list(w, "cboEngTyp")->currentIndex(), 0);
        QCOMPARE(entries(list(w, "cboVehTyp")), TwoStrokeTypes);
        // No vehicle type is chosen at opening, so the year box, month list, makes, models and
        // limits that depend on it start empty or disabled.
        QCOMPARE(list(w, "cboVehTyp")->currentIndex(), -1);
        QVERIFY(list(w, "cboVehTyp")->isEnabled());
        QCOMPARE(entries(list(w, "cboFuel")), (QStringList{"Petrol", "LPG", "CNG"}));
        QCOMPARE(list(w, "cboFuel")->currentIndex(), -1);
        QVERIFY(!list(w, "cboFuel")->isEnabled());
        QCOMPARE(list(w, "CBO_Month")->count(), 13);
        QCOMPARE(list(w, "CBO_Month")->currentText(), QStringLiteral("Select"));
        QVERIFY(!list(w, "CBO_Month")->isEnabled());
        for (const char* name : {"cboMake", "cboModel"}) {
            QCOMPARE(list(w, name)->count(), 0);
            QVERIFY(!list(w, name)->isEnabled());
            QVERIFY(list(w, name)->isVisible());
        }
        // No list accepts typing: every entry must come from the listed values.
        for (QComboBox* l : w->findChildren<QComboBox*>())
            QVERIFY(!l->isEditable());

        // Limits: every box empty.
        for (const char* name : {"txtRegCO_0", "txtRegHC_0", "txtRegRHC_0", "txtRegCO2_0", "txtRegO2_0", "txtRegNOx_0"}) {
            QVERIFY(control<QLineEdit>(w, name)->text().isEmpty());
            QVERIFY(control<QLineEdit>(w, name)->isReadOnly());
        }

        // Year box empty and disabled; typed make and model hidden with their captions.
        QVERIFY(!box(w, 8)->isEnabled());
        for (const char* name : {"Text1_9", "Text1_10", "Label1_11", "Label1_12"})
            QVERIFY2(!control<QWidget>(w, name)->isVisible(), name);
        QCOMPARE(control<QLabel>(w, "Label1_9")->text(), QStringLiteral("Make :"));
        QCOMPARE(control<QLabel>(w, "Label1_10")->text(), QStringLiteral("Model :"));
        QCOMPARE(control<QLabel>(w, "Label1_11")->text(), QStringLiteral("New Make :"));
        QCOMPARE(control<QLabel>(w, "Label1_12")->text(), QStringLiteral("New Model :"));

        // Buttons.
        QVERIFY(control<QPushButton>(w, "cmdStart")->isEnabled());
        QVERIFY(!control<QPushButton>(w, "cmdStop")->isEnabled());
        QVERIFY(!control<QPushButton>(w, "cmdSave")->isEnabled());
        QVERIFY(control<QPushButton>(w, "cmdReset")->isEnabled());
        QVERIFY(control<QPushButton>(w, "Cmd_NewVeh")->isEnabled());
        QVERIFY(control<QPushButton>(w, "Old_Vehno_Btn")->isEnabled());
        QCOMPARE(control<QPushButton>(w, "cmdStart")->text(), QStringLiteral("St&art"));
        QCOMPARE(control<QPushButton>(w, "cmdReset")->toolTip(), QStringLiteral("clear the fields"));

        // Unlocked inputs; the shown-only boxes are locked.
        for (int i : {1, 2, 3, 4, 7, 11, 12, 13, 29, 31})
            QVERIFY2(!box(w, i)->isReadOnly() && box(w, i)->isEnabled(), qPrintable(QString::number(i)));
        // The boxes only the window fills must be read-only; the loop above lists those an
        // operator types into, which must be open and enabled.
        for (int i : {0, 5, 6, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 32})
            QVERIFY2(box(w, i)->isReadOnly(), qPrintable(QString::number(i)));
        for (const char* name : {"cboEngTyp", "cboVehTyp", "CBO_Month", "cboMake", "cboModel", "cboFuel"})
            QVERIFY(!frmNew::isLocked(list(w, name)));
        QVERIFY(control<QCheckBox>(w, "chkBiFuel")->isEnabled());
        QVERIFY(!control<QCheckBox>(w, "chkBiFuel")->isChecked());
        QVERIFY(control<QCheckBox>(w, "chkCatalyst_0")->isEnabled());

        // Captions set at opening.
        QCOMPARE(control<QLabel>(w, "Label2_13")->text(), app().TemperatureUnit);
        QCOMPARE(control<QLabel>(w, "Label2_14")->text(), app().TemperatureUnit);
        QCOMPARE(control<QLabel>(w, "Label1_17")->text(), QStringLiteral("CO Act :"));
        QCOMPARE(control<QLabel>(w, "Label1_23")->text(), QStringLiteral("CO Corr :"));
        QCOMPARE(control<QLabel>(w, "Label1_19")->text(), QStringLiteral("RHC :"));
        // CHECK is 0 from init, so the opening leaves the corrector off and the top caption reads
        // "CO Act" above "CO Corr".
        QVERIFY(!app().CoCorrector);

        // A clean opening shows no dialog at all.
        QCOMPARE(script->shown().size(), 0);
    }

    // An empty counter counts as none used: the next serial is 000001 after the AB017 prefix.
    void emptyCounterShowsTheFirstSerial()
    {
        env->setSettings({{"PASSPUCC", ""}});
        open();
        QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000001"));
    }

    void coCaptionsFollowTheSetting_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<bool>("corrector");
        QTest::newRow("corrector on") << "1" << "CO Corr :" << "CO Act :" << true;
        QTest::newRow("corrector off") << "0" << "CO Act :" << "CO Corr :" << false;
    }
    void coCaptionsFollowTheSetting()
    {
        QFETCH(QString, check);
        QFETCH(QString, top);
        QFETCH(QString, lower);
        QFETCH(bool, corrector);
        // The flag is set to the opposite of what the row expects, so the final comparison proves
        // that the opening wrote it from CHECK rather than leaving it as it was.
        app().CoCorrector = !corrector;
        env->setSettings({{"CHECK", check.toLatin1().constData()}});
        open();
        QCOMPARE(control<QLabel>(w, "Label1_17")->text(), top);
        QCOMPARE(control<QLabel>(w, "Label1_23")->text(), lower);
        QCOMPARE(app().CoCorrector, corrector);
    }

    // Two ways to fail: dropping the list table fails the opening's first reads, while a CHECK
    // value that is not a Boolean fails only at its last step, whose exact text the row gives.
    void openingThatFailsClosesTheWindow_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("told");
        QTest::newRow("the lists' table gone") << "table" << QString();
        QTest::newRow("CHECK no Boolean (the last step)") << "check" << QStringLiteral("Error No:13\n\nType mismatch");
    }

    // An opening that fails at any step is told ("Error message", and that the window could not be
    // opened), the window offers nothing to start, save or reset meanwhile, and it closes by
    // itself: its flags go back as at every closing.
    void openingThatFailsClosesTheWindow()
    {
        QFETCH(QString, cause);
        QFETCH(QString, told);
        // sqlExec runs the statement on the test database before the window exists, so the
        // constructor meets the broken state.
        if (cause == u"table")
            sqlExec("drop table tbl_DropList");
        else
            env->setSettings({{"CHECK", "maybe"}});
        app().Flags.OpenFlagNew = true;
        app().ActiveRecordForm = 1;
        script->answerOk();
        // Built directly rather than through open(): the failure happens inside the constructor,
        // whose dialog is already recorded when it returns.
        w = new frmNew;
        // The spy is connected after construction and still sees the closing, because the window
        // closes later from the event loop, which QTRY_COMPARE lets run.
        QSignalSpy closed(w.data(), &frmNew::closed);
        QCOMPARE(script->shown().size(), 1);
        const QString closing = QStringLiteral("\n\nThe test window could not be opened; open it again with New.");
        // For the table row only the "Error No:" start is fixed; the CHECK row must begin with its
        // exact error text followed directly by the closing sentence.
        QVERIFY2(script->last().text.startsWith(told.isEmpty() ? QStringLiteral("Error No:") : told + closing),
                 qPrintable(script->last().text));
        QVERIFY2(script->last().text.endsWith(closing), qPrintable(script->last().text));
        QCOMPARE(script->last().title, QStringLiteral("Error message"));
        QCOMPARE(script->last().icon, Dialogs::Icon::Critical);
        // Between the message and the closing, nothing may be started, stopped, saved or reset.
        for (const char* name : {"cmdStart", "cmdStop", "cmdSave", "cmdReset"})
            QVERIFY2(!control<QPushButton>(w, name)->isEnabled(), name);
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(!frmNew::loaded());
        QVERIFY(!app().Flags.OpenFlagNew);
        QCOMPARE(app().ActiveRecordForm, 0);
        // Closing adds no dialog: the one error stays the only one.
        QCOMPARE(script->shown().size(), 1);
    }

    // The window opened while the disk refuses the reads of the database (another program has
    // just written to it), each read of the opening refused in turn: either the window is closed
    // after telling, or it shows everything it read whole (its lists, the next number, today's
    // date) and offers Start; never an empty number, date or list with Start offered. A number
    // that could not be checked against the stored tests is told ("Info"): the counter's own,
    // which Save checks again.
    void openingWhileTheDiskRefusesReads()
    {
        // Each round lets skip reads through and refuses the next. Rounds continue until one where
        // no refusal fired, meaning the opening read everything it needed; RefusedReads::MostReads
        // bounds the loop.
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the window never opened");
            script->clear();
            // Three Ok answers cover the dialogs a round may show; unused ones are dropped by the
            // next round's clear(), or by the clear() before break, so cleanup's pending check
            // passes.
            script->answerOk().answerOk().answerOk();
            app().Flags.OpenFlagNew = true;
            app().ActiveRecordForm = 1;
            // Held in an optional so the refusals end right after the constructor, before the
            // event loop runs the window's deferred work.
            std::optional<RefusedReads> refused(skip);
            QVERIFY2(refused->failure().isEmpty(), qPrintable(refused->failure()));
            w = new frmNew;
            // end() reports how many reads were refused; zero means the round ran untouched.
            const int fired = refused->end();
            refused.reset();
            QPointer<frmNew> opened = w;
            QTest::qWait(1);
            QCoreApplication::processEvents();
            const QStringList titles = [&] {
                QStringList t;
                for (const DialogScript::Shown& s : script->shown())
                    t << s.title;
                return t;
            }();
            // A failed opening must show exactly one error, and only when a read was really
            // refused; then it closes itself and puts the flags back.
            if (titles.contains(QStringLiteral("Error message"))) {
                QVERIFY(fired > 0);
                QCOMPARE(titles.count(QStringLiteral("Error message")), 1);
                QTRY_VERIFY(!frmNew::loaded());
                QVERIFY(!app().Flags.OpenFlagNew);
                QCOMPARE(app().ActiveRecordForm, 0);
                delete opened;
                continue;
            }
            // Otherwise the window must show each item whole. Any dialog it showed must be an Info
            // about a serial that could not be checked against the stored tests.
            QVERIFY(frmNew::loaded());
            QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000042"));
            QCOMPARE(box(w, 5)->text(), QStringLiteral("05/Mar/26"));
            QCOMPARE(entries(list(w, "cboEngTyp")), (QStringList{"2 Stroke", "4 Stroke"}));
            QCOMPARE(entries(list(w, "cboVehTyp")), TwoStrokeTypes);
            QVERIFY(control<QPushButton>(w, "cmdStart")->isEnabled());
            for (const QString& title : titles)
                QCOMPARE(title, QStringLiteral("Info"));
            // A round with no refusal ends the loop. It must follow at least one refused round, or
            // the opening never reached the disk, and it must show nothing.
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QVERIFY(titles.isEmpty());
                script->clear();
                break;
            }
            // A window that opened is closed and deleted before the next round builds another.
            QVERIFY(w->requestClose());
            delete opened;
        }
    }

    // Before the window is shown and active, Timer1 ticks every 1000 ms, yet the clock box still
    // reaches the fake 13:05, shown as 01:05 PM.
    void clockTicksSlowlyUntilActivated()
    {
        w = new frmNew;
        QTimer* timer = w->findChild<QTimer*>("Timer1");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(box(w, 6)->text(), QStringLiteral("01:05 PM"), 30000);

        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Activation speeds the timer up to 100 ms.
        QCOMPARE(timer->interval(), 100);
        Clock::advance(11 * 60 * 60 * 1000); // 00:05 the next day
        // In the 12-hour form the midnight hour shows as 12, so 00:05 reads 12:05 AM.
        QTRY_COMPARE_WITH_TIMEOUT(box(w, 6)->text(), QStringLiteral("12:05 AM"), 30000);
    }

    void clockInsideTheMainWindow()
    {
        w = new frmNew;
        QTimer* timer = w->findChild<QTimer*>("Timer1");
        MdiHost host(w);
        QMdiArea* area = host.area;
        QMdiSubWindow* sub = host.sub;
        QVERIFY(QTest::qWaitForWindowActive(&host.main));
        area->setActiveSubWindow(sub);
        // Inside an MDI area the activation comes from the sub-window becoming active, which sets
        // the 100 ms interval.
        QTRY_COMPARE(timer->interval(), 100);
        // Stopped (as Stop will do) and activated again: the clock runs at 100 ms again.
        timer->stop();
        timer->setInterval(0);
        // A second sub-window takes the activation and gives it back, so the window sees a fresh
        // activation after the stop.
        auto* other = area->addSubWindow(new QWidget);
        other->show();
        area->setActiveSubWindow(other);
        area->setActiveSubWindow(sub);
        QTRY_COMPARE(timer->interval(), 100);
    }

    // Switching to 4 Stroke lists all ten types with none chosen; switching back to 2 Stroke cuts
    // the list to the five again.
    void twoStrokeLeavesOutFourWheelersBusesAndTrucks()
    {
        open();
        choose(list(w, "cboEngTyp"), "4 Stroke");
        QCOMPARE(entries(list(w, "cboVehTyp")), AllTypes);
        QCOMPARE(list(w, "cboVehTyp")->currentIndex(), -1);
        choose(list(w, "cboEngTyp"), "2 Stroke");
        QCOMPARE(entries(list(w, "cboVehTyp")), TwoStrokeTypes);
    }

    // A make chosen once the year passes fills the model list. Choosing an engine must then empty
    // makes and models, clear and disable the year box and month list, and clear the limits.
    void engineChoiceRestartsTheEntryAndItsLimits()
    {
        open();
        chooseVehicle("4 Stroke", 1);
        enterYear("2010");
        QVERIFY(list(w, "cboMake")->isEnabled());
        choose(list(w, "cboMake"), "HONDA");
        QVERIFY(list(w, "cboModel")->count() > 0);

        choose(list(w, "cboEngTyp"), "2 Stroke");
        QCOMPARE(entries(list(w, "cboVehTyp")), TwoStrokeTypes);
        QCOMPARE(list(w, "cboVehTyp")->currentIndex(), -1);
        QCOMPARE(list(w, "cboMake")->count(), 0);
        QCOMPARE(list(w, "cboModel")->count(), 0);
        QVERIFY(box(w, 8)->text().isEmpty());
        QVERIFY(!box(w, 8)->isEnabled());
        QVERIFY(!list(w, "CBO_Month")->isEnabled());
        // No vehicle type now: no limits stay from the one chosen before.
        QCOMPARE(control<QLineEdit>(w, "txtRegCO_0")->text(), QString());
        QCOMPARE(control<QLineEdit>(w, "txtRegHC_0")->text(), QString());
    }

    // A vehicle type enables the fuel list and year box and fills the make list, but makes and
    // models stay disabled until a year passes.
    void vehicleChoiceStartsTheYearMakeAndModel()
    {
        open();
        chooseVehicle("4 Stroke", 4);
        QVERIFY(list(w, "cboFuel")->isEnabled());
        QVERIFY(box(w, 8)->isEnabled());
        QVERIFY(!list(w, "cboMake")->isEnabled());
        QVERIFY(!list(w, "cboModel")->isEnabled());
        QVERIFY(list(w, "cboMake")->count() > 0);
        QCOMPARE(list(w, "cboMake")->currentIndex(), -1);
    }

    // One row per vehicle type, with its expected CO and HC limits in the order of AllTypes and
    // TwoStrokeTypes. Two-stroke types after the cut-off expect HC 6000 where four-stroke ones
    // expect 4500, and the two-stroke "Other" expects none.
    void limits_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("co");
        QTest::addColumn<QString>("hc");
        const char* const four[][2] = {{"4.5", "9000"}, {"3.5", "4500"}, {"4.5", "9000"}, {"3.5", "4500"},
                                       {"0.5", "750"},  {"3", "1500"},   {"0.5", "750"},  {"3", "1500"},
                                       {"0.5", "750"},  {"3", "1500"}};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("4 Stroke %d %s", i, qPrintable(AllTypes[i])) << "4 Stroke" << i << four[i][0] << four[i][1];
        const char* const two[][2] = {{"4.5", "9000"}, {"3.5", "6000"}, {"4.5", "9000"}, {"3.5", "6000"}, {"", ""}};
        for (int i = 0; i < 5; ++i)
            QTest::addRow("2 Stroke %d %s", i, qPrintable(TwoStrokeTypes[i])) << "2 Stroke" << i << two[i][0] << two[i][1];
    }
    void limits()
    {
        QFETCH(QString, engine);
        QFETCH(int, index);
        QFETCH(QString, co);
        QFETCH(QString, hc);
        open();
        chooseVehicle(engine, index);
        QCOMPARE(control<QLineEdit>(w, "txtRegCO_0")->text(), co);
        QCOMPARE(control<QLineEdit>(w, "txtRegHC_0")->text(), hc);
        // With no fuel chosen yet, RHC, CO2, O2 and NOx stay empty for every type.
        QVERIFY(control<QLineEdit>(w, "txtRegRHC_0")->text().isEmpty());
        for (const char* name : {"txtRegCO2_0", "txtRegO2_0", "txtRegNOx_0"})
            QVERIFY(control<QLineEdit>(w, name)->text().isEmpty());
    }

    // Index 5 with LPG first fills CO, HC and RHC, so the empty boxes afterwards show that the
    // switch to the two-stroke "Other" cleared all three.
    void noLimitsWhereNoRuleApplies()
    {
        open();
        chooseVehicle("4 Stroke", 5);
        choose(list(w, "cboFuel"), "LPG");
        // "Other" is the fifth two-stroke type: no limits for it, none stay from the previous type.
        chooseVehicle("2 Stroke", 4);
        QCOMPARE(list(w, "cboVehTyp")->currentText(), QStringLiteral("Other"));
        QCOMPARE(control<QLineEdit>(w, "txtRegCO_0")->text(), QString());
        QCOMPARE(control<QLineEdit>(w, "txtRegHC_0")->text(), QString());
        QCOMPARE(control<QLineEdit>(w, "txtRegRHC_0")->text(), QString());
    }

    // The rows fit an RHC limit of half the type's HC limit for LPG and three tenths of it for
    // CNG: HC 9000 gives 4500 and 2700, HC 750 gives 375 and 225. State index 23 keeps CNG's 2700
    // but gives LPG 750 whatever the HC limit. No HC limit gives no RHC limit.
    void fuelRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QString>("rhc");
        QTest::addColumn<QString>("caption");
        QTest::newRow("petrol shows the HC row") << "4 Stroke" << 0 << 0 << "Petrol" << "" << "RHC :";
        QTest::newRow("LPG 9000") << "4 Stroke" << 0 << 0 << "LPG" << "4500" << "RHC :";
        QTest::newRow("CNG 9000") << "4 Stroke" << 0 << 0 << "CNG" << "2700" << "NMHC :";
        QTest::newRow("LPG 6000") << "2 Stroke" << 1 << 0 << "LPG" << "3000" << "RHC :";
        QTest::newRow("CNG 6000") << "2 Stroke" << 3 << 0 << "CNG" << "1800" << "NMHC :";
        QTest::newRow("LPG 4500") << "4 Stroke" << 1 << 0 << "LPG" << "2250" << "RHC :";
        QTest::newRow("CNG 4500") << "4 Stroke" << 3 << 0 << "CNG" << "1350" << "NMHC :";
        QTest::newRow("LPG 1500") << "4 Stroke" << 5 << 0 << "LPG" << "750" << "RHC :";
        QTest::newRow("CNG 1500") << "4 Stroke" << 7 << 0 << "CNG" << "450" << "NMHC :";
        QTest::newRow("LPG 750") << "4 Stroke" << 4 << 0 << "LPG" << "375" << "RHC :";
        QTest::newRow("CNG 750") << "4 Stroke" << 8 << 0 << "CNG" << "225" << "NMHC :";
        QTest::newRow("Tamil Nadu LPG 9000") << "4 Stroke" << 0 << 23 << "LPG" << "750" << "RHC :";
        QTest::newRow("Tamil Nadu LPG 750") << "4 Stroke" << 4 << 23 << "LPG" << "750" << "RHC :";
        QTest::newRow("Tamil Nadu CNG 9000") << "4 Stroke" << 0 << 23 << "CNG" << "2700" << "NMHC :";
        QTest::newRow("LPG without HC limit") << "2 Stroke" << 4 << 0 << "LPG" << "" << "RHC :";
        QTest::newRow("Tamil Nadu LPG without a limits row") << "2 Stroke" << 4 << 23 << "LPG" << "" << "RHC :";
    }
    void fuelRows()
    {
        QFETCH(QString, engine);
        QFETCH(int, index);
        QFETCH(int, state);
        QFETCH(QString, fuel);
        QFETCH(QString, rhc);
        QFETCH(QString, caption);
        // StateIndex is set before the opening, so the window has it when the limits are set.
        app().StateIndex = state;
        open();
        chooseVehicle(engine, index);
        choose(list(w, "cboFuel"), fuel);
        // Petrol shows the HC row's caption, boxes and labels; LPG and CNG show the RHC row
        // instead, and exactly one of the two groups is visible.
        const bool petrol = fuel == QLatin1String("Petrol");
        QCOMPARE(control<QLineEdit>(w, "txtRegRHC_0")->text(), rhc);
        QCOMPARE(control<QLabel>(w, "Label1_19")->text(), caption);
        for (const char* name : {"Label1_18", "txtRegHC_0", "Label2_1", "Text1_15", "Label2_7"})
            QVERIFY2(control<QWidget>(w, name)->isVisible() == petrol, name);
        for (const char* name : {"Label1_19", "txtRegRHC_0", "Label2_2", "Text1_16", "Label2_8"})
            QVERIFY2(control<QWidget>(w, name)->isVisible() == !petrol, name);
    }

    void derivedLimitFollowsTheVehicleTypeAndTheFuel()
    {
        open();
        chooseVehicle("4 Stroke", 0);
        choose(list(w, "cboFuel"), "LPG");
        QCOMPARE(control<QLineEdit>(w, "txtRegRHC_0")->text(), QStringLiteral("4500"));
        // Petrol hides the row and keeps its caption; a petrol test has no RHC limit.
        choose(list(w, "cboFuel"), "Petrol");
        QVERIFY(!control<QLineEdit>(w, "txtRegRHC_0")->isVisible());
        QCOMPARE(control<QLineEdit>(w, "txtRegRHC_0")->text(), QString());
        QCOMPARE(control<QLabel>(w, "Label1_19")->text(), QStringLiteral("RHC :"));
        // Another vehicle type keeps the fuel and sets every limit for it.
        choose(list(w, "cboFuel"), "LPG");
        // Index 4 has HC 750; LPG is kept, so its RHC becomes half of that, 375.
        choose(list(w, "cboVehTyp"), 4);
        QCOMPARE(list(w, "cboFuel")->currentText(), QStringLiteral("LPG"));
        QCOMPARE(control<QLineEdit>(w, "txtRegHC_0")->text(), QStringLiteral("750"));
        QCOMPARE(control<QLineEdit>(w, "txtRegRHC_0")->text(), QStringLiteral("375"));
    }

    // Each class lists its makes sorted, with "Others" among them, and each make its models
    // sorted; the truck row expects no makes at all.
    void makesAndModelsByClass_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("makes");
        QTest::addColumn<QString>("make");
        QTest::addColumn<QStringList>("models");
        QTest::newRow("2W") << "2 Stroke" << "2W Mfg After 31st Mar 2000"
                            << QStringList{"BAJAJ", "HERO", "HONDA", "Others", "ROYAL ENFIELD", "SUZUKI", "TVS", "YAMAHA"}
                            << "HONDA" << QStringList{"ACTIVA", "CB HORNET", "DIO", "SHINE", "UNICORN"};
        QTest::newRow("3W") << "4 Stroke" << "3W Mfg On/Before 31st Mar 2000"
                            << QStringList{"ATUL", "BAJAJ", "MAHINDRA", "Others", "PIAGGIO", "TVS"} << "BAJAJ"
                            << QStringList{"MAXIMA", "RE 4S", "RE COMPACT"};
        QTest::newRow("4W") << "4 Stroke" << "4W B S | | & Above"
                            << QStringList{"HONDA", "HYUNDAI", "MAHINDRA", "MARUTI SUZUKI", "Others", "TATA", "TOYOTA"}
                            << "TATA" << QStringList{"INDICA", "NEXON", "SUMO", "TIAGO"};
        QTest::newRow("Bus") << "4 Stroke" << "Bus" << QStringList{"ASHOK LEYLAND", "EICHER", "Others", "TATA"} << "TATA"
                             << QStringList{"CITYRIDE", "LP 909", "STARBUS"};
        QTest::newRow("Other") << "2 Stroke" << "Other"
                               << QStringList{"ASHOK LEYLAND", "EICHER", "MAHINDRA", "Others", "TATA"} << "TATA"
                               << QStringList{"407", "ACE", "LPT 1613"};
        QTest::newRow("Truck has no class") << "4 Stroke" << "Truck Mfg After 31st Mar 2000" << QStringList{}
                                            << "" << QStringList{};
    }
    void makesAndModelsByClass()
    {
        QFETCH(QString, engine);
        QFETCH(QString, type);
        QFETCH(QStringList, makes);
        QFETCH(QString, make);
        QFETCH(QStringList, models);
        open();
        choose(list(w, "cboEngTyp"), engine);
        choose(list(w, "cboVehTyp"), type);
        QCOMPARE(entries(list(w, "cboMake")), makes);
        QCOMPARE(list(w, "cboMake")->currentIndex(), -1);
        // A truck type has no class, so the case ends after checking the empty make list.
        if (make.isEmpty())
            return;
        choose(list(w, "cboMake"), make);
        QCOMPARE(entries(list(w, "cboModel")), models);
        QCOMPARE(list(w, "cboModel")->currentIndex(), -1);
        QVERIFY(list(w, "cboModel")->isEnabled());
    }

    // Two 2W rows spell the type and make in different cases, and a 3W row adds a third model. The
    // 2W list of eight makes gains one entry, nine in all, sorted second. Its models are the two
    // 2W ones, not the 3W one, and no dialog is shown.
    void makeWithApostropheAndAnyCaseFindsItsModels()
    {
        const QString insert = QStringLiteral("insert into tbl_Models (Type, Make, Model) values (?, ?, ?)");
        sqlExec(insert, {"2W", "D'Souza Motors", "Sprint"});
        sqlExec(insert, {"2w", "D'SOUZA MOTORS", "Ride"});
        sqlExec(insert, {"3W", "D'Souza Motors", "Cargo"});
        open();
        chooseVehicle("4 Stroke", 1);
        QCOMPARE(list(w, "cboMake")->findText("D'Souza Motors", Qt::MatchFixedString), 1);
        QCOMPARE(list(w, "cboMake")->count(), 9);
        choose(list(w, "cboMake"), "D'Souza Motors");
        QCOMPARE(entries(list(w, "cboModel")), (QStringList{"Ride", "Sprint"}));
        QCOMPARE(script->shown().size(), 0);
    }

    // Choosing Others as the make swaps the make list and its caption for the typed-make box
    // Text1_9 and its caption, focuses that box, and offers only Others as a model.
    void othersOpensTheTypedBoxes()
    {
        open();
        chooseVehicle("4 Stroke", 1);
        enterYear("2015");
        choose(list(w, "cboMake"), "Others");
        QVERIFY(!list(w, "cboMake")->isVisible());
        QVERIFY(!control<QLabel>(w, "Label1_9")->isVisible());
        QVERIFY(control<QLabel>(w, "Label1_11")->isVisible());
        QVERIFY(box(w, 9)->isVisible());
        QTRY_VERIFY(box(w, 9)->hasFocus());
        QCOMPARE(entries(list(w, "cboModel")), QStringList{"Others"});
        QVERIFY(list(w, "cboModel")->isEnabled());

        QTest::keyClicks(box(w, 9), "Kinetic");
        // Choosing the Others model asks for the new model name in a box with no icon; its Ok
        // answer is queued first.
        script->answerOk();
        choose(list(w, "cboModel"), "Others");
        QCOMPARE(shown(), QStringList{QStringLiteral("Enter the New model name.|") + Dialogs::ProgramTitle});
        QCOMPARE(script->last().icon, Dialogs::Icon::None);
        QVERIFY(!list(w, "cboModel")->isVisible());
        QVERIFY(!control<QLabel>(w, "Label1_10")->isVisible());
        QVERIFY(control<QLabel>(w, "Label1_12")->isVisible());
        QVERIFY(box(w, 10)->isVisible());
        QTRY_VERIFY(box(w, 10)->hasFocus());

        // A new vehicle type shows the lists again; the typed text stays in the hidden boxes.
        choose(list(w, "cboVehTyp"), 3);
        QVERIFY(list(w, "cboMake")->isVisible());
        QVERIFY(list(w, "cboModel")->isVisible());
        QVERIFY(control<QLabel>(w, "Label1_9")->isVisible());
        QVERIFY(!box(w, 9)->isVisible());
        QVERIFY(!box(w, 10)->isVisible());
        QCOMPARE(box(w, 9)->text(), QStringLiteral("Kinetic"));
    }

    // Another model of a listed make keeps the lists shown and asks nothing.
    void otherModelOfAListedMakeChangesNothing()
    {
        open();
        chooseVehicle("4 Stroke", 1);
        choose(list(w, "cboMake"), "HERO");
        choose(list(w, "cboModel"), "GLAMOUR");
        QVERIFY(list(w, "cboModel")->isVisible());
        QVERIFY(!box(w, 10)->isVisible());
        QCOMPARE(script->shown().size(), 0);
    }

    void newButtonRefreshesMakesAndLimits()
    {
        int opened = 0;
        // The hook stands in for the make and model settings window: it counts calls and adds a
        // make while it runs, which the refresh must then list.
        frmNew::openMakeModelSettings = [&] {
            ++opened;
            // The operator adds a make while the settings window is up.
            sqlExec("insert into tbl_Models (Type, Make, Model) values (?, ?, ?)", {"2W", "ATHER", "450X"});
        };
        open();
        chooseVehicle("4 Stroke", 1);
        enterYear("2015");
        choose(list(w, "cboMake"), "Others");
        QVERIFY(box(w, 9)->isVisible());
        // Junk in the limit boxes shows that Cmd_NewVeh sets the chosen type's limits again, 3.5
        // and 4500 for index 1, and clears the make choice while keeping the accepted year.
        control<QLineEdit>(w, "txtRegCO_0")->setText("x");
        control<QLineEdit>(w, "txtRegHC_0")->setText("y");

        QTest::mouseClick(control<QPushButton>(w, "Cmd_NewVeh"), Qt::LeftButton);
        QCOMPARE(opened, 1);
        QVERIFY(entries(list(w, "cboMake")).contains("ATHER"));
        QCOMPARE(list(w, "cboMake")->currentIndex(), -1);
        // The year stays accepted: the make list stays usable.
        QVERIFY(list(w, "cboMake")->isEnabled());
        QCOMPARE(box(w, 8)->text(), QStringLiteral("2015"));
        QVERIFY(box(w, 8)->isEnabled());
        QCOMPARE(list(w, "cboModel")->count(), 0);
        QVERIFY(!list(w, "cboModel")->isEnabled());
        QVERIFY(list(w, "cboMake")->isVisible());
        QVERIFY(!box(w, 9)->isVisible());
        QVERIFY(list(w, "cboFuel")->isEnabled());
        QCOMPARE(control<QLineEdit>(w, "txtRegCO_0")->text(), QStringLiteral("3.5"));
        QCOMPARE(control<QLineEdit>(w, "txtRegHC_0")->text(), QStringLiteral("4500"));
    }

    // Index 8 is a truck type after the cut-off: no class means no makes, and the refresh sets its
    // CO limit of 0.5.
    void newButtonWithoutSettingsWindowStillRefreshes()
    {
        open();
        chooseVehicle("4 Stroke", 8); // a truck: no class, no makes
        QTest::mouseClick(control<QPushButton>(w, "Cmd_NewVeh"), Qt::LeftButton);
        QCOMPARE(list(w, "cboMake")->count(), 0);
        QCOMPARE(control<QLineEdit>(w, "txtRegCO_0")->text(), QStringLiteral("0.5"));
    }

    // After the check, each row expects the year text, CBO_Month's index, whether makes and the
    // month list are enabled, the object name holding the focus, and whether the year box has the
    // resting colour (false means the focus colour).
    void yearRules_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("answers"); // month prompt answers, in order
        QTest::addColumn<QStringList>("boxes");   // "text|title" of every box shown
        QTest::addColumn<QString>("yearAfter");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("makeEnabled");
        QTest::addColumn<bool>("monthEnabled");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("restingColour");

        const QString S = "4 Stroke";
        const QStringList none;
        // Up to March 2000: indexes 0, 2, 5, 9.
        QTest::newRow("0: 2001 mismatch") << S << 0 << "2001" << none << QStringList{Mismatch} << "" << 0 << false << false << "cboVehTyp" << true;
        // For types on or before the cut-off, a later year is a mismatch that clears the year and
        // sends the focus back to the vehicle type. At the cut-off year a month is asked for; 0 is
        // asked again, and a month past the cut-off month is a mismatch.
        QTest::newRow("0: 2000, month 0 asks again, March passes")
            << S << 0 << "2000" << QStringList{"0", "3"} << QStringList{MonthPrompt, MonthPrompt} << "2000" << 3 << true
            << false << "Text1_29" << true;
        QTest::newRow("0: 2000 April mismatch") << S << 0 << "2000" << QStringList{"4"} << QStringList{MonthPrompt, Mismatch}
                                                << "" << 0 << false << false << "cboVehTyp" << true;
        QTest::newRow("0: 1949 invalid") << S << 0 << "1949" << none << QStringList{Invalid} << "1949" << 0 << false << true << "Text1_8" << false;
        QTest::newRow("0: 1999 passes") << S << 0 << "1999" << none << none << "1999" << 0 << true << true << "Text1_29" << true;
        QTest::newRow("2: 2001 mismatch") << S << 2 << "2001" << none << QStringList{Mismatch} << "" << 0 << false << false << "cboVehTyp" << true;
        QTest::newRow("5: 2001 mismatch") << S << 5 << "2001" << none << QStringList{Mismatch} << "" << 0 << false << false << "cboVehTyp" << true;
        QTest::newRow("9: 2000 January passes") << S << 9 << "2000" << QStringList{"1"} << QStringList{MonthPrompt} << "2000" << 1
                                                << true << false << "Text1_29" << true;
        // From April 2000: indexes 1, 3, 4, 8.
        QTest::newRow("1: 1999 mismatch") << S << 1 << "1999" << none << QStringList{Mismatch} << "" << 0 << false << false << "cboVehTyp" << true;
        // For types after the cut-off, an earlier year is a mismatch, and at the cut-off year the
        // month decides, asked once. A year past the fake clock's year is invalid; the clock's own
        // year passes.
        QTest::newRow("1: 2000 April passes") << S << 1 << "2000" << QStringList{"4"} << QStringList{MonthPrompt} << "2000" << 4
                                              << true << false << "Text1_29" << true;
        QTest::newRow("1: 2000 March mismatch, asked once") << S << 1 << "2000" << QStringList{"3"} << QStringList{MonthPrompt, Mismatch}
                                                            << "" << 0 << false << false << "cboVehTyp" << true;
        QTest::newRow("1: next year invalid") << S << 1 << "2027" << none << QStringList{Invalid} << "2027" << 0 << false << true << "Text1_8" << false;
        QTest::newRow("1: this year passes") << S << 1 << "2026" << none << none << "2026" << 0 << true << true << "Text1_29" << true;
        QTest::newRow("3: 1999 mismatch") << S << 3 << "1999" << none << QStringList{Mismatch} << "" << 0 << false << false << "cboVehTyp" << true;
        QTest::newRow("4: 1999 mismatch") << S << 4 << "1999" << none << QStringList{Mismatch} << "" << 0 << false << false << "cboVehTyp" << true;
        QTest::newRow("8: 1999 mismatch") << S << 8 << "1999" << none << QStringList{Mismatch} << "" << 0 << false << false << "cboVehTyp" << true;
        // Bus and Other: 1950 to this year.
        QTest::newRow("6 Bus: 1949 invalid") << S << 6 << "1949" << none << QStringList{Invalid} << "1949" << 0 << false << true << "Text1_8" << false;
        // Bus and Other have no cut-off: only the range counts, so the cut-off year passes without
        // a month prompt.
        QTest::newRow("6 Bus: 1950 passes") << S << 6 << "1950" << none << none << "1950" << 0 << true << true << "Text1_29" << true;
        QTest::newRow("6 Bus: 2000 keeps the month list") << S << 6 << "2000" << none << none << "2000" << 0 << true << true << "Text1_29" << true;
        QTest::newRow("7 Other: next year invalid") << S << 7 << "2027" << none << QStringList{Invalid} << "2027" << 0 << false << true << "Text1_8" << false;
        QTest::newRow("2 Stroke 4 Other: 1999 passes") << "2 Stroke" << 4 << "1999" << none << none << "1999" << 0 << true << true << "Text1_29" << true;
        // Entries refused before the rules.
        QTest::newRow("empty") << S << 0 << "" << none
                               << QStringList{"enter year of manufactured the vehicle |" + Selection} << "" << 0 << false
                               << false << "Text1_8" << false;
        // Entries refused before any rule (empty, non-numeric, too short) each show their own box,
        // clear the year and keep the focus in the year box.
        QTest::newRow("not numeric") << S << 0 << "19a9" << none << QStringList{"enter numeric value.|" + Selection} << ""
                                     << 0 << false << false << "Text1_8" << false;
        QTest::newRow("too short") << S << 0 << "199" << none << QStringList{"invalid data.|" + Selection} << "" << 0
                                   << false << false << "Text1_8" << false;
        // An empty answer to the prompt is reported as a type mismatch; the year stays, but the
        // makes stay disabled and no month is set.
        QTest::newRow("month prompt cancelled")
            << S << 1 << "2000" << QStringList{""}
            << QStringList{MonthPrompt, "Error No:13\n\nType mismatch|" + Selection} << "2000" << 0 << false << false
            << "Text1_29" << false;
    }
    void yearRules()
    {
        QFETCH(QString, engine);
        QFETCH(int, index);
        QFETCH(QString, year);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, boxes);
        QFETCH(QString, yearAfter);
        QFETCH(int, month);
        QFETCH(bool, makeEnabled);
        QFETCH(bool, monthEnabled);
        QFETCH(QString, focus);
        QFETCH(bool, restingColour);

        open();
        chooseVehicle(engine, index);
        int answer = 0;
        // Answers are queued in the order the dialogs are expected: each month prompt takes the
        // next entry of answers, and every other box is answered Ok.
        for (const QString& b : boxes) {
            if (b == MonthPrompt)
                script->answerInput(answers.value(answer++));
            else
                script->answerOk();
        }
        enterYear(year);

        QCOMPARE(shown(), boxes);
        // Every message box of the year check carries the critical icon; prompts are not messages
        // and are skipped.
        for (const DialogScript::Shown& s : script->shown())
            if (s.kind == DialogScript::Kind::Message)
                QCOMPARE(s.icon, Dialogs::Icon::Critical);
        QCOMPARE(box(w, 8)->text(), yearAfter);
        QCOMPARE(list(w, "CBO_Month")->currentIndex(), month);
        QCOMPARE(list(w, "cboMake")->isEnabled(), makeEnabled);
        QCOMPARE(list(w, "CBO_Month")->isEnabled(), monthEnabled);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
        // Rows marked false expect the focus colour to stay on the year box after the check.
        QCOMPARE(base(box(w, 8)), restingColour ? resting() : VehicleValidation::FocusColour);
        // intMon holds the last month answered, also one the rules then refused.
        if (!answers.isEmpty() && !answers.last().isEmpty())
            QCOMPARE(w->intMon, answers.last().toInt());
        // A month from the prompt lets the year box take up to 15 characters from then on.
        QCOMPARE(box(w, 8)->maxLength(), month > 0 ? 15 : 4);
    }

    // The answer callback moves the focus into the year box and out again while the mismatch box
    // is up. The check must not run again from that move, so only one Mismatch is recorded.
    void yearCheckIsNotReenteredByItsOwnBoxes()
    {
        open();
        chooseVehicle("4 Stroke", 0);
        // While the mismatch box is up the focus moves through the year box and out again, as a
        // real message box takes and returns the focus.
        script->answerWith([this](const DialogScript::Shown&) {
            box(w, 8)->setFocus();
            box(w, 29)->setFocus();
            return Dialogs::Answer::Ok;
        });
        enterYear("2005");
        QTest::qWait(50);
        QCOMPARE(shown(), QStringList{Mismatch});
        QTRY_VERIFY(list(w, "cboVehTyp")->hasFocus());
    }

    // The window is hosted in an MDI area and closed while the year box holds the focus; the focus
    // leaving the box on close must start neither the year check nor any other dialog.
    void closingFromTheYearBoxChecksNothing()
    {
        w = new frmNew;
        MdiHost host(w);
        QVERIFY(QTest::qWaitForWindowActive(&host.main));
        chooseVehicle("4 Stroke", 0);
        box(w, 8)->setFocus();
        QTRY_VERIFY(box(w, 8)->hasFocus());
        QVERIFY(w->requestClose());
        QTest::qWait(20);
        QCOMPARE(script->shown().size(), 0);
    }

    // A make list that cannot be read ends the choice with a message: no make is offered, and the
    // limits shown are the chosen type's, not the type's before.
    void unreadableListEndsTheChoiceWithAMessage()
    {
        open();
        // Limits are read as "CO/HC", so two types' limits compare as one string.
        const auto limits = [&] {
            return control<QLineEdit>(w, "txtRegCO_0")->text() + u'/' + control<QLineEdit>(w, "txtRegHC_0")->text();
        };
        choose(list(w, "cboVehTyp"), 0);
        const QString first = limits();
        choose(list(w, "cboVehTyp"), 1);
        QVERIFY(limits() != first);
        // With the models table dropped, choosing index 0 again cannot read makes. It shows one
        // error, keeps the window open, leaves the make list empty and disabled, and still
        // switches to index 0's limits.
        sqlExec("drop table tbl_Models");
        script->answerOk();
        choose(list(w, "cboVehTyp"), 0);
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(script->last().text.startsWith("Error No:"));
        QCOMPARE(script->last().title, QStringLiteral("Error message"));
        QCOMPARE(script->last().icon, Dialogs::Icon::Critical);
        QVERIFY(w->isVisible());
        QCOMPARE(list(w, "cboMake")->count(), 0);
        QVERIFY(!list(w, "cboMake")->isEnabled());
        QCOMPARE(limits(), first);
    }

    // The year box is enabled by hand with no type chosen; even a year far outside the range shows
    // nothing and keeps its text.
    void yearCheckWaitsForAVehicleType()
    {
        open();
        // Enabled by hand: without a vehicle type nothing is checked.
        box(w, 8)->setEnabled(true);
        enterYear("1800");
        QCOMPARE(script->shown().size(), 0);
        QCOMPARE(box(w, 8)->text(), QStringLiteral("1800"));
    }

    // The month list is enabled only while the year has four characters: three leave it off, a
    // fourth turns it on, and Backspace turns it off again.
    void monthListFollowsTheYearLength()
    {
        open();
        chooseVehicle("4 Stroke", 1);
        box(w, 8)->setFocus();
        QTest::keyClicks(box(w, 8), "201");
        QVERIFY(!list(w, "CBO_Month")->isEnabled());
        QTest::keyClick(box(w, 8), Qt::Key_5);
        QVERIFY(list(w, "CBO_Month")->isEnabled());
        QTest::keyClick(box(w, 8), Qt::Key_Backspace);
        QVERIFY(!list(w, "CBO_Month")->isEnabled());
    }

    // Each row gives a box index, the keys typed one by one, and the text that must remain.
    void inputFilters_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("registration: slash refused") << 7 << "KA-01 AB/" << "KA-01 AB";
        QTest::newRow("registration: small letters stay") << 7 << "ka01" << "ka01";
        QTest::newRow("registration: up to 17") << 7 << "KA01AB1234KA01AB12" << "KA01AB1234KA01AB1";
        QTest::newRow("speedometer: digits only") << 13 << "12.5km" << "125";
        QTest::newRow("speedometer: up to 9") << 13 << "1234567890" << "123456789";
        QTest::newRow("fee: letter refused") << 29 << "12a" << "12";
        QTest::newRow("fee: up to 3") << 29 << "1000" << "100";
        QTest::newRow("name takes anything") << 1 << "R/avi #1" << "R/avi #1";
        QTest::newRow("mobile: up to 10, no filter") << 31 << "98x4512345678" << "98x4512345";
        // What every certificate prints whole.
        QTest::newRow("make typed under Others: up to 30") << 9 << "KINETIC ENGINEERING LTD (PUNE) SATARA"
                                                           << "KINETIC ENGINEERING LTD (PUNE)";
        QTest::newRow("model typed under Others: up to 30") << 10 << "ZX SUPER DELUXE 2 STROKE 150CC DLX"
                                                            << "ZX SUPER DELUXE 2 STROKE 150CC";
    }
    void inputFilters()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        open();
        box(w, index)->setFocus();
        QTest::keyClicks(box(w, index), typed);
        QCOMPARE(box(w, index)->text(), shown);
        // The cursor ends right after the kept text, so refused keys leave no gap.
        QCOMPARE(box(w, index)->cursorPosition(), int(shown.size()));
    }

    // Only the character just typed is examined, so a letter inserted between two digits stays:
    // "12", Left, then "a" gives "1a2". Each box keeps its own last accepted text, so refusing the
    // x in the speedometer leaves the fee untouched.
    void filterExaminesOnlyTheLastCharacter()
    {
        open();
        box(w, 29)->setFocus();
        QTest::keyClicks(box(w, 29), "12");
        QTest::keyClick(box(w, 29), Qt::Key_Left);
        QTest::keyClick(box(w, 29), Qt::Key_A);
        QCOMPARE(box(w, 29)->text(), QStringLiteral("1a2"));
        QCOMPARE(box(w, 29)->cursorPosition(), 3);
        // The speedometer keeps its own last accepted text.
        box(w, 13)->setFocus();
        QTest::keyClicks(box(w, 13), "7x");
        QCOMPARE(box(w, 13)->text(), QStringLiteral("7"));
        QCOMPARE(box(w, 29)->text(), QStringLiteral("1a2"));
    }

    // The expected CCE values fit (CO limit − compared CO) / CO limit × 100. Limit 4.5 and 0.45
    // give 90; "--" counts as 0 and gives 100; limit 3 and 1 give 66.666...
    void cceFollowsTheComparedCo()
    {
        open();
        // No CO limit yet: the CCE box keeps its text.
        box(w, 30)->setText("old");
        box(w, 20)->setText(" 0.45");
        QCOMPARE(box(w, 30)->text(), QStringLiteral("old"));

        chooseVehicle("4 Stroke", 0); // CO limit 4.5
        box(w, 20)->setText(" 0.450");
        QCOMPARE(box(w, 30)->text(), QStringLiteral("90"));
        box(w, 20)->setText("--");
        QCOMPARE(box(w, 30)->text(), QStringLiteral("100"));
        chooseVehicle("4 Stroke", 5); // CO limit 3
        box(w, 20)->setText(" 1");
        QCOMPARE(box(w, 30)->text(), QStringLiteral("66.6666666666667"));
    }

    // The name and address boxes take the focus colour while focused and give it up on leaving;
    // the mobile box, 31, keeps the resting colour even with the focus.
    void focusColours()
    {
        open();
        box(w, 1)->setFocus();
        QTRY_COMPARE(base(box(w, 1)), VehicleValidation::FocusColour);
        box(w, 2)->setFocus();
        QTRY_COMPARE(base(box(w, 2)), VehicleValidation::FocusColour);
        QCOMPARE(base(box(w, 1)), resting());
        box(w, 31)->setFocus();
        QTRY_VERIFY(box(w, 31)->hasFocus());
        QCOMPARE(base(box(w, 31)), resting());
        QCOMPARE(base(box(w, 2)), resting());
    }

    // Each read-only box, clicked once, and the HC limit double-clicked, must hand the focus to
    // the window itself.
    void readOnlyBoxesNeverKeepTheFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("doubleClick");
        for (const char* name : {"Text1_0", "Text1_5", "Text1_6", "Text1_14", "Text1_20", "Text1_28", "txtRegCO_0", "txtRegNOx_0"})
            QTest::newRow(name) << name << false;
        QTest::newRow("txtRegHC_0 double-click") << "txtRegHC_0" << true;
    }
    void readOnlyBoxesNeverKeepTheFocus()
    {
        QFETCH(QString, name);
        QFETCH(bool, doubleClick);
        open();
        auto* target = control<QLineEdit>(w, name);
        if (doubleClick)
            QTest::mouseDClick(target, Qt::LeftButton);
        else
            QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(!target->hasFocus());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.data()));
    }

    // The fee box and the read-only CCE box, 30, both take the focus on a click.
    void feeAndCceBoxesTakeTheFocus()
    {
        open();
        QTest::mouseClick(box(w, 29), Qt::LeftButton);
        QTRY_VERIFY(box(w, 29)->hasFocus());
        QTest::mouseClick(box(w, 30), Qt::LeftButton);
        QTRY_VERIFY(box(w, 30)->hasFocus());
    }

    // A key pressed in the read-only CO limit box moves the focus out of it.
    void keyInCoLimitBoxMovesTheFocusAway()
    {
        open();
        control<QLineEdit>(w, "txtRegCO_0")->setFocus();
        QTRY_VERIFY(control<QLineEdit>(w, "txtRegCO_0")->hasFocus());
        QTest::keyClick(control<QLineEdit>(w, "txtRegCO_0"), Qt::Key_A);
        QVERIFY(!control<QLineEdit>(w, "txtRegCO_0")->hasFocus());
    }

    // enterIn presses Return in a widget and records where the focus went; expect compares that
    // widget's object name with the one named.
    void enterChain()
    {
        open();
        QWidget* focus = nullptr;
        const auto enterIn = [&](QWidget* from) {
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Return);
            QTest::qWait(10);
            focus = QApplication::focusWidget();
        };
        const auto expect = [&](const char* from, const char* to) {
            enterIn(control<QWidget>(w, from));
            return focus && focus->objectName() == QLatin1String(to);
        };
        QVERIFY(expect("Text1_0", "Text1_1"));
        QVERIFY(expect("Text1_1", "Text1_2"));
        QVERIFY(expect("Text1_2", "Text1_3"));
        QVERIFY(expect("Text1_3", "Text1_4"));
        // Return passes over Text1_5 and Text1_6, the date and the clock.
        QVERIFY(expect("Text1_4", "Text1_7"));
        QVERIFY(expect("Text1_7", "cboEngTyp"));
        QVERIFY(expect("cboEngTyp", "cboVehTyp"));
        // No vehicle type chosen: Enter stays.
        QVERIFY(expect("cboVehTyp", "cboVehTyp"));
        chooseVehicle("4 Stroke", 0);
        QVERIFY(expect("cboVehTyp", "Text1_8"));
        QTest::keyClicks(box(w, 8), "1999");
        QVERIFY(expect("Text1_8", "Text1_29")); // leaving the year box checks it: 1999 passes
        QVERIFY(list(w, "cboMake")->isEnabled());
        QVERIFY(expect("Text1_29", "cboMake"));
        // No make chosen, so the model list is disabled: Enter stays.
        QVERIFY(expect("cboMake", "cboMake"));
        choose(list(w, "cboMake"), "HONDA");
        QVERIFY(expect("cboMake", "cboModel"));
        QVERIFY(expect("cboModel", "Text1_11"));
        QVERIFY(expect("Text1_11", "Text1_12"));
        QVERIFY(expect("Text1_12", "Text1_13"));
        QVERIFY(expect("Text1_13", "Text1_13"));
        QVERIFY(expect("Text1_31", "Text1_31"));
        // The typed make goes on to the typed model only while it is shown.
        choose(list(w, "cboMake"), "Others");
        QVERIFY(expect("Text1_9", "Text1_9"));
        // Choosing the Others model shows the new-model prompt, the only dialog of the case, as
        // the final count checks.
        script->answerOk();
        choose(list(w, "cboModel"), "Others");
        QVERIFY(expect("Text1_9", "Text1_10"));
        QVERIFY(expect("Text1_10", "Text1_11"));
        // The fee goes to the make list only while it is shown and usable.
        QVERIFY(expect("Text1_29", "Text1_29"));
        QCOMPARE(script->shown().size(), 1);
    }

    // Ticking bi-fuel before any type asks for the first fuel. The box then stays ticked and
    // disabled with blnFuelSelflg set, and the focus stays where it was.
    void biFuelBeforeAVehicleType()
    {
        open();
        auto* bi = control<QCheckBox>(w, "chkBiFuel");
        box(w, 1)->setFocus();
        QTRY_VERIFY(box(w, 1)->hasFocus());
        script->answerOk();
        bi->click();
        QCOMPARE(shown(), QStringList{QStringLiteral("Select First fuel for test.|") + Dialogs::ProgramTitle});
        QCOMPARE(script->last().icon, Dialogs::Icon::None);
        QVERIFY(bi->isChecked());
        QVERIFY(!bi->isEnabled());
        QVERIFY(w->blnFuelSelflg);
        QVERIFY(box(w, 1)->hasFocus());
    }

    // With a type chosen, the focus goes to the fuel list instead.
    void biFuelMovesToTheFuelList()
    {
        open();
        chooseVehicle("4 Stroke", 1);
        script->answerOk();
        control<QCheckBox>(w, "chkBiFuel")->click();
        QVERIFY(w->blnFuelSelflg);
        QTRY_VERIFY(list(w, "cboFuel")->hasFocus());
    }

    // certificateSource copies what the window shows. The CCE 65.714... fits (3.5 − 1.2) / 3.5 ×
    // 100. regRHC 2250 is half of HC 4500 for LPG, and fuelIndex 1 is LPG's position.
    // storedMobileNo puts the +91 box before the typed number. monthIndex stays 0 since no month
    // was asked.
    void certificateSourceIsTheWindowAsShown()
    {
        app().CertificateSerial = 42;
        open();
        QTest::keyClicks(box(w, 1), "Ravi Kumar");
        box(w, 2)->setText("12 MG Road");
        box(w, 7)->setText("KA01AB1234");
        chooseVehicle("4 Stroke", 1);
        choose(list(w, "cboMake"), "HONDA");
        choose(list(w, "cboModel"), "SHINE");
        choose(list(w, "cboFuel"), "LPG");
        control<QCheckBox>(w, "chkCatalyst_0")->setChecked(true);
        box(w, 29)->setText("60");
        box(w, 31)->setText("9876543210");
        box(w, 20)->setText(" 1.2");

        const CertificateSource s = w->certificateSource();
        QCOMPARE(s.puccNo, QStringLiteral("AB017000042"));
        QCOMPARE(s.name, QStringLiteral("Ravi Kumar"));
        QCOMPARE(s.address1, QStringLiteral("12 MG Road"));
        QCOMPARE(s.testDate, QStringLiteral("05/Mar/26"));
        QCOMPARE(s.vehicleNo, QStringLiteral("KA01AB1234"));
        QCOMPARE(s.engineType, QStringLiteral("4 Stroke"));
        QCOMPARE(s.vehicleType, QStringLiteral("2W Mfg After 31st Mar 2000"));
        QCOMPARE(s.make, QStringLiteral("HONDA"));
        QCOMPARE(s.model, QStringLiteral("SHINE"));
        QCOMPARE(s.fuel, QStringLiteral("LPG"));
        QCOMPARE(s.fuelIndex, 1);
        QVERIFY(s.catalyst);
        QVERIFY(!s.biFuel);
        QCOMPARE(s.fee, QStringLiteral("60"));
        QCOMPARE(s.storedMobileNo(), QStringLiteral("+919876543210"));
        QCOMPARE(s.regCO, QStringLiteral("3.5"));
        QCOMPARE(s.regHC, QStringLiteral("4500"));
        QCOMPARE(s.regRHC, QStringLiteral("2250"));
        QCOMPARE(s.rhcCaption, QStringLiteral("RHC :"));
        QCOMPARE(s.coTop, QStringLiteral(" 1.2"));
        QCOMPARE(s.coTopCaption, QStringLiteral("CO Act :"));
        QCOMPARE(s.coLowerCaption, QStringLiteral("CO Corr :"));
        QCOMPARE(s.cce, QStringLiteral("65.7142857142857"));
        QCOMPARE(s.monthIndex, 0);
        QCOMPARE(s.temperatureUnit, app().TemperatureUnit);
        QCOMPARE(s.certificateSerial, 42.0);
    }

    // Reset clears what belongs to the vehicle and its owner for the next one; the CCE and the
    // "+91" prefix keep their text. The owner's mobile number must not reach the next test.
    void resetClearsTheOwnersBoxes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("afterReset");
        QTest::newRow("owner's name") << 1 << "RINA DAS" << "";
        QTest::newRow("mobile number") << 31 << "9876543210" << "";
        QTest::newRow("CCE") << 30 << "12.5" << "12.5";
        QTest::newRow("+91") << 32 << "+91" << "+91";
    }
    // Reset must show nothing and leave the serial at AB017000042, since nothing was stored.
    void resetClearsTheOwnersBoxes()
    {
        QFETCH(int, index);
        QFETCH(QString, entered);
        QFETCH(QString, afterReset);
        open();
        box(w, index)->setText(entered);
        QCOMPARE(box(w, index)->text(), entered);
        control<QPushButton>(w, "cmdReset")->click();
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(box(w, index)->text(), afterReset);
        QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000042"));
    }

    // A counter that cannot be caught up with the stored tests (the settings cannot be written) is
    // told, once Reset has cleared the window all the same; the number shown goes on after the
    // stored one, never empty and never a number given twice.
    void resetWhoseCounterCannotBeWrittenStillResets()
    {
        // The serial shown is then stored while the counter is still behind, so Reset must write
        // the counter to catch up.
        open();
        insertStoredRow(storedTestRow()); // AB017000042: stored, the counter still at 000041
        box(w, 1)->setText("RINA DAS");
        QFile settings(env->settingsFile());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray before = settings.readAll();
        settings.close();
        script->answerOk();
        {
            // SizeLimit, scoped to the click, caps file size at half the settings file's, so
            // rewriting the file fails with the "File too large" reason the message carries, and
            // its bytes stay as before.
            SizeLimit limit(before.size() / 2);
            control<QPushButton>(w, "cmdReset")->click();
        }
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->last().title, QStringLiteral("Info"));
        // Told as every counter that cannot be written is: the exclamation icon, the store's reason
        // alone (never "nothing was stored" beside a test that is stored).
        QCOMPARE(script->last().icon, Dialogs::Icon::Exclamation);
        QVERIFY2(script->last().text.startsWith("The numbers of the tests already stored could not be written to the "
                                                "counter PASSPUCC:\n")
                     && script->last().text.contains("could not be written (File too large).\n")
                     && !script->last().text.contains("nothing was stored"),
                 qPrintable(script->last().text));
        QCOMPARE(box(w, 1)->text(), QString());
        // The stored 000042 is passed over: the next serial is 000043 even though the counter
        // could not move.
        QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000043"));
        QVERIFY(control<QPushButton>(w, "cmdStart")->isEnabled());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), before);
        settings.close();

        // With room again, the next Reset catches the counter up.
        script->clear();
        // With the limit gone, the second Reset shows nothing and keeps 000043.
        control<QPushButton>(w, "cmdReset")->click();
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000043"));
    }

    // A Karnataka withdrawal of an earlier version, cut short after its test was deleted (a power
    // cut), is completed when the window opens, or at Reset: its number goes back to the counter,
    // without a word. When the counter cannot be written the number is not skipped: the work file
    // waits, the window says the withdrawal is not finished, and the number comes back once the
    // counter can be written.
    void withdrawalCompletedAtTheOpening_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("atReset");
        QTest::addColumn<QString>("counter");
        QTest::newRow("opening, settings writable") << true << false << "000042";
        QTest::newRow("opening, settings not writable") << false << false << "000042";
        QTest::newRow("Reset, settings not writable") << false << true << "000042";
        // A save cut short before its commit leaves the same work file, but its counter never
        // named the number: nothing to give back, the number comes again.
        QTest::newRow("a save cut short, settings not writable") << false << false << "000041";
    }
    void withdrawalCompletedAtTheOpening()
    {
        QFETCH(bool, writable);
        QFETCH(bool, atReset);
        QFETCH(QString, counter);
        // The withdrawal stays waiting only when the counter still names 42 and cannot be written;
        // with the counter at 000041 there is nothing to give back.
        const bool waits = !writable && counter == QLatin1String("000042");
        if (atReset)
            open();
        // What the withdrawal of AB017000042 leaves when cut short after deleting its row: the
        // counter still names its serial, its photograph waits in its work file.
        QVERIFY(SettingsStore::set("PASSPUCC", counter));
        QVERIFY(QDir().mkpath(ProgramFolder::picturePath()));
        {
            // The photograph is written to the picture folder and moved into the pending work
            // file, the state a cut-short withdrawal leaves.
            QFile photo(PhotoFiles::path(QStringLiteral("P42.qzp")));
            QVERIFY(photo.open(QIODevice::WriteOnly));
            photo.write("jpeg");
        }
        QVERIFY(QDir().mkpath(PhotoFiles::pendingFolder()));
        const QString work = PhotoFiles::pendingPathFor(QStringLiteral("AB017000042"), QStringLiteral("P42.qzp"));
        QVERIFY(QFile::rename(PhotoFiles::path(QStringLiteral("P42.qzp")), work));
        const auto settingsBytes = [this] {
            QFile f(env->settingsFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Captured first, to prove that a refused write leaves the settings file untouched.
        const QByteArray before = settingsBytes();
        // The database's shared-memory file is made at its first read, before the limit.
        sqlExec("select count(*) from tbl_Details");
        if (waits)
            script->answerOk();
        {
            // The limit covers only the opening or the Reset, so the retry at the end runs with
            // room.
            std::optional<SizeLimit> limit;
            if (!writable)
                limit.emplace(before.size() / 2);
            if (atReset)
                control<QPushButton>(w, "cmdReset")->click();
            else
                open();
        }
        // When nothing waits, the work file is gone, no dialog is shown, the counter is back at
        // 000041, and the window shows 42 again.
        if (!waits) {
            QVERIFY(!QFileInfo::exists(work));
            QVERIFY2(script->shown().isEmpty(), qPrintable(shown().join(u'\n')));
            QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));
            QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000042"));
            return;
        }
        QVERIFY(QFileInfo::exists(work));
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->last().title, QStringLiteral("Info"));
        const QString told = script->last().text;
        QVERIFY2(told.startsWith("The withdrawal of the test AB017000042 is not finished: its number could not be given "
                                 "back to the counter PASSPUCC:\n")
                     && told.contains("could not be written (File too large)")
                     && told.endsWith("It is given back once the counter can be written.")
                     && !told.contains("skipped"),
                 qPrintable(told));
        QCOMPARE(settingsBytes(), before);
        // The withdrawal still waits, so 42 is not reused and the window shows 43.
        QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000043"));
        // With the settings writable again the number comes back, without a word.
        script->clear();
        // This Reset has room: the work file goes, the counter drops back, and 42 returns.
        control<QPushButton>(w, "cmdReset")->click();
        QVERIFY2(script->shown().isEmpty(), qPrintable(shown().join(u'\n')));
        QVERIFY(!QFileInfo::exists(work));
        QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000042"));
    }

    // The stored tests cannot be read at Reset (here: their table renamed away): the window is
    // reset all the same, with the counter's own next number, and the reason is told.
    void resetThatCannotReadTheStoredTestsStillResets()
    {
        open();
        box(w, 1)->setText("RINA DAS");
        // The table is renamed back right after the click, so later reads in the case find it
        // again.
        sqlExec("alter table tbl_Details rename to tbl_Details_away");
        script->answerOk();
        control<QPushButton>(w, "cmdReset")->click();
        sqlExec("alter table tbl_Details_away rename to tbl_Details");
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->last().title, QStringLiteral("Info"));
        QVERIFY2(script->last().text.contains("tbl_Details"), qPrintable(script->last().text));
        QCOMPARE(box(w, 1)->text(), QString());
        // The counter's own next number: 000041 plus one gives 42.
        QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000042"));
        QVERIFY(control<QPushButton>(w, "cmdStart")->isEnabled());
    }

    // Reset while the disk refuses the reads of the database, each read of the reset refused in
    // turn: a reset that cannot read the lists it shows stops part-way, says so ("Info") and
    // offers nothing to start or save until a Reset gets through; one that can shows the next
    // number and the lists read whole.
    void resetWhileTheDiskRefusesReads()
    {
        open();
        const QString notReset = QStringLiteral("\r\n\r\nThe window is not reset: press Reset again.");
        // isReset gathers the checks for a reset that got through: owner box empty, next serial,
        // two-stroke types and Start enabled.
        const auto isReset = [&] {
            QCOMPARE(box(w, 1)->text(), QString());
            QCOMPARE(box(w, 0)->text(), QStringLiteral("AB017000042"));
            QCOMPARE(entries(list(w, "cboVehTyp")), TwoStrokeTypes);
            QVERIFY(control<QPushButton>(w, "cmdStart")->isEnabled());
        };
        // Stepped like the opening loop: each round refuses the read after skip successful ones,
        // until a round with none refused.
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the reset never got through");
            box(w, 1)->setText("RINA DAS");
            script->clear();
            script->answerOk().answerOk().answerOk();
            std::optional<RefusedReads> refused(skip);
            QVERIFY2(refused->failure().isEmpty(), qPrintable(refused->failure()));
            control<QPushButton>(w, "cmdReset")->click();
            const int fired = refused->end();
            bool stopped = false;
            for (const DialogScript::Shown& s : script->shown()) {
                QCOMPARE(s.title, QStringLiteral("Info"));
                // A stopped reset ends an Info text with notReset; either way every dialog must be
                // an Info.
                stopped = stopped || s.text.endsWith(notReset);
            }
            if (!stopped) {
                isReset();
                if (fired == 0) {
                    QVERIFY2(skip > 0, "no read went to the disk");
                    QVERIFY(script->shown().isEmpty());
                    script->clear();
                    break;
                }
                continue;
            }
            // A stopped reset offers only Reset, and pressing it with no refusals must then get
            // through silently.
            for (const char* name : {"cmdStart", "cmdStop", "cmdSave"})
                QVERIFY2(!control<QPushButton>(w, name)->isEnabled(), name);
            QVERIFY(control<QPushButton>(w, "cmdReset")->isEnabled());
            script->clear();
            control<QPushButton>(w, "cmdReset")->click();
            QVERIFY(script->shown().isEmpty());
            isReset();
        }
    }

    // When another record window, 2, is already active, closing leaves ActiveRecordForm alone;
    // from 1 it goes back to 0.
    void closingClearsTheFlags_data()
    {
        QTest::addColumn<int>("activeBefore");
        QTest::addColumn<int>("activeAfter");
        QTest::newRow("still the active record window") << 1 << 0;
        QTest::newRow("saved-test window already active") << 2 << 2;
    }
    void closingClearsTheFlags()
    {
        QFETCH(int, activeBefore);
        QFETCH(int, activeAfter);
        open();
        QSignalSpy closed(w.data(), &frmNew::closed);
        app().ActiveRecordForm = activeBefore;
        // The closed signal is emitted synchronously inside requestClose, as the count checked
        // right after shows.
        QVERIFY(w->requestClose());
        QCOMPARE(closed.size(), 1);
        QVERIFY(!app().Flags.OpenFlagNew);
        QCOMPARE(app().ActiveRecordForm, activeAfter);
        // The clock timer stops with the closing.
        QVERIFY(!w->findChild<QTimer*>("Timer1")->isActive());
        // Asking again changes nothing more.
        QVERIFY(w->requestClose());
        QCOMPARE(closed.size(), 1);
    }

    // In an MDI area, requestClose also removes the sub-window and deletes the window, which both
    // guarded pointers show.
    void closingInsideTheMainWindow()
    {
        app().Flags.OpenFlagNew = true;
        app().ActiveRecordForm = 1;
        w = new frmNew;
        MdiHost host(w);
        QSignalSpy closed(w.data(), &frmNew::closed);
        QVERIFY(w->requestClose());
        QCOMPARE(closed.size(), 1);
        QVERIFY(!app().Flags.OpenFlagNew);
        QCOMPARE(app().ActiveRecordForm, 0);
        QTRY_VERIFY(host.sub.isNull());
        QVERIFY(w.isNull());
    }

    // Calling close() on the window itself, rather than requestClose, must also remove its
    // sub-window from the area.
    void closingTheWindowItselfTakesItsSubWindow()
    {
        w = new frmNew;
        MdiHost host(w);
        QVERIFY(w->close());
        QTRY_VERIFY(host.sub.isNull());
        QVERIFY(host.area->subWindowList().isEmpty());
    }

    // The refusing window keeps everything: both close paths return false, closed is never
    // emitted, the flags are untouched, and the sub-window and window are still there after events
    // run.
    void refusedCloseChangesNothing()
    {
        app().Flags.OpenFlagNew = true;
        app().ActiveRecordForm = 1;
        w = new RefusingWindow;
        MdiHost host(w);
        QSignalSpy closed(w.data(), &frmNew::closed);
        QVERIFY(!host.sub->close());
        QVERIFY(!w->requestClose());
        QCOMPARE(closed.size(), 0);
        QVERIFY(app().Flags.OpenFlagNew);
        QCOMPARE(app().ActiveRecordForm, 1);
        QTest::qWait(10);
        QVERIFY(!host.sub.isNull());
        QVERIFY(w->isVisible());
    }
};

// QTEST_MAIN supplies main with a QApplication, which the widgets and focus handling need, and
// runs every private slot; the moc include supplies the Q_OBJECT code for a class defined in this
// .cpp.
QTEST_MAIN(TestFrmNew)
#include "tst_frm_new.moc"
