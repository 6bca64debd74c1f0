// The mouse wheel over the controls whose change acts at once: the lists of the settings window,
// the test window, the saved-test window, the reports, the login and the installation wizard,
// every date box and every tab bar. A control the operator has not chosen (by a click, Tab, a key
// in it) is left as it is, nothing is stored, opened or loaded, also when the program gave it the
// focus as its page opened; a control the operator has chosen takes the wheel.
#include "centre_fixture.h"
#include "dialog_script.h"
#include "stored_tests.h"
#include "test_env.h"
#include "window_driver.h"

#include "app/main_window.h"
#include "app/toolbar.h"
#include "certificates/common/page_setup.h"
#include "install/install_wizard.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"
#include "inspection/saved_tests.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/settings_store.h"
#include "session/app_state.h"
#include "settings/frm_settings.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QDateEdit>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

QByteArray settingsBytes()
{
    QFile f(SettingsStore::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One notch of the wheel with the pointer over the control, towards a value that exists: the
// next entry of a list or tab bar (the one before at the end), the day before in a date box.
void turnWheel(QWidget* control)
{
    int delta = -120;
    if (auto* l = qobject_cast<QComboBox*>(control))
        delta = l->currentIndex() < l->count() - 1 ? -120 : 120;
    else if (auto* t = qobject_cast<QTabBar*>(control))
        delta = t->currentIndex() < t->count() - 1 ? -120 : 120;
    const QPointF at(control->width() / 2.0, control->height() / 2.0);
    QWheelEvent e(at, control->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &e);
}

// What the control shows: a list's entry, a date box's date, a tab bar's page.
QString valueOf(const QWidget* control)
{
    if (auto* l = qobject_cast<const QComboBox*>(control))
        return QString::number(l->currentIndex()) + u' ' + l->currentText();
    if (auto* d = qobject_cast<const QDateEdit*>(control))
        return d->date().toString(Qt::ISODate);
    if (auto* t = qobject_cast<const QTabBar*>(control))
        return QString::number(t->currentIndex());
    return QStringLiteral("<unknown control>");
}

void clickToolbar(const char* key)
{
    auto* mw = qobject_cast<frmMainMdi*>(app().MainWindow.data());
    if (!mw)
        qFatal("no main window");
    if (QAction* a = mw->Toolbar1->findChild<QAction*>(QString::fromLatin1(key)))
        a->trigger();
    else
        qFatal("no toolbar button %s", key);
}

} // namespace

class TestListWheel : public QObject
{
    Q_OBJECT

    CentreFixture fx;
    std::unique_ptr<DialogScript>& script = fx.script;
    QPointer<frmNew> testWindow;

    // The window holding the control, shown and active, with the control on show and ready to
    // change. A tab bar is named by its tab widget ("SSTab1").
    QWidget* openWindow(const QString& window, const QString& name)
    {
        QWidget* w = nullptr;
        if (window == "settings") {
            frmSettings* s = frmSettings::load();
            s->showModal();
            w = s;
        } else if (window == "test window") {
            openNewTestWindow(testWindow);
            w = testWindow;
            // The operator's choices so far enable and fill every list.
            chooseUpToTheMake(testWindow);
            choose(list(w, "cboMake"), QStringLiteral("TATA"));
            choose(list(w, "cboFuel"), QStringLiteral("Petrol"));
            list(w, "CBO_Month")->setEnabled(true);
        } else if (window == "wizard port page") {
            ShowInstalSettings2();
            w = TestEnv::visibleWindow(QStringLiteral("frmInstalSettings2"));
        } else if (window == "wizard state page") {
            ShowInstalSettings3();
            w = TestEnv::visibleWindow(QStringLiteral("frmInstalSettings3"));
        } else if (window == "wizard instrument page") {
            ShowInstalSettings4();
            w = TestEnv::visibleWindow(QStringLiteral("frmInstalSettings4"));
        } else {
            // The windows the toolbar opens, over the main window.
            ShowMainWindow();
            if (window == "saved-test window") {
                insertStoredRow(storedTestRow({{SavedTests::Col::PUCCNo, "AB017000002"}, {SavedTests::Col::VehicleNo, "KA01AB0002"}}));
                insertStoredRow(storedTestRow({{SavedTests::Col::PUCCNo, "AB017000003"}, {SavedTests::Col::VehicleNo, "KA01AB0003"}}));
                clickToolbar("btnOpen");
                w = frmOpen::loaded();
                if (w) {
                    script->answerOk(); // "Photo of the vehicle not available."
                    choose(list(w, qPrintable(name)), 1); // a test is on show
                }
            } else if (window == "reports") {
                clickToolbar("btnReports");
                w = TestEnv::visibleWindow(QStringLiteral("frmReports"));
            } else if (window == "backup") {
                clickToolbar("btnBackup");
                w = TestEnv::visibleWindow(QStringLiteral("frmBackup"));
            } else if (window == "login") {
                clickToolbar("btnSettings");
                w = TestEnv::visibleWindow(QStringLiteral("frmPassword"));
            } else if (window == "page setup") {
                clickToolbar("btnPageSetup");
                w = app().MainWindow->findChild<PageSetupDialog*>();
            }
        }
        if (!w)
            return nullptr;
        showPageOf(w, name);
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        return w;
    }

    // The page of the window's tabs that holds the named control, on show.
    static void showPageOf(QWidget* w, const QString& name)
    {
        if (auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("SSTab1")))
            for (QWidget* p = w->findChild<QWidget*>(name); p; p = p->parentWidget())
                if (tabs->indexOf(p) >= 0)
                    tabs->setCurrentWidget(p);
    }

    // The named control of the window; a tab widget stands for its tab bar.
    static QWidget* control(const QWidget* w, const QString& name)
    {
        if (auto* tabs = w->findChild<QTabWidget*>(name))
            return tabs->tabBar();
        return w->findChild<QWidget*>(name);
    }

    // The control in its window, opened as above; nullptr when either is missing.
    QWidget* openControl(const QString& window, const QString& name)
    {
        const QWidget* w = openWindow(window, name);
        return w ? control(w, name) : nullptr;
    }

private slots:
    void init() { fx.start(); }
    void cleanup() { QVERIFY2(fx.finish(), "a box came unasked or an answer was left unused"); }

    void wheelOverAnUnchosenControlChangesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        for (const char* l : {"cboState", "cbovalid", "cboBaud", "cboPort", "cboType", "DTPicker1", "DTPicker2", "SSTab1"})
            QTest::addRow("settings %s", l) << "settings" << l;
        for (const char* l : {"cboEngTyp", "cboVehTyp", "cboMake", "cboModel", "cboFuel", "CBO_Month"})
            QTest::addRow("test window %s", l) << "test window" << l;
        for (const char* l : {"cboPort", "cboBaud"})
            QTest::addRow("wizard %s", l) << "wizard port page" << l;
        QTest::addRow("wizard cboState") << "wizard state page" << "cboState";
        QTest::addRow("wizard due date") << "wizard instrument page" << "DTPicker1";
        for (const char* l : {"cboPuccNo", "cboVehNo"})
            QTest::addRow("saved-test window %s", l) << "saved-test window" << l;
        for (const char* l : {"DTPicker5", "Combo1", "DTPicker1", "DTPicker2", "DTPicker3", "DTPicker4", "SSTab1"})
            QTest::addRow("reports %s", l) << "reports" << l;
        for (const char* l : {"DTPicker1", "DTPicker2", "SSTab1"})
            QTest::addRow("backup %s", l) << "backup" << l;
        QTest::addRow("login cboUser") << "login" << "cboUser";
    }
    void wheelOverAnUnchosenControlChangesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QWidget* target = openControl(window, control);
        QVERIFY2(target, qPrintable(control));
        QVERIFY2(target->isVisible() && target->isEnabled(), qPrintable(control));
        if (auto* l = qobject_cast<QComboBox*>(target))
            QVERIFY2(l->count() > 1, qPrintable(control));
        if (target->hasFocus())
            QTest::keyClick(target, Qt::Key_Tab); // the operator is elsewhere in the window
        QVERIFY(!target->hasFocus());

        const QString value = valueOf(target);
        const QByteArray stored = settingsBytes();
        const qsizetype shown = script->shown().size();
        int activated = 0;
        QMetaObject::Connection counting;
        if (auto* l = qobject_cast<QComboBox*>(target))
            counting = connect(l, &QComboBox::activated, target, [&activated] { ++activated; });
        const auto stopCounting = qScopeGuard([&counting] { QObject::disconnect(counting); });
        turnWheel(target);
        QApplication::processEvents();
        QCOMPARE(valueOf(target), value);
        QCOMPARE(activated, 0);
        QCOMPARE(settingsBytes(), stored);
        QCOMPARE(script->shown().size(), shown);
        QVERIFY(!target->hasFocus());
    }

    // A page that opens with its first control focused: the focus is the program's, not the
    // operator's choice, and a wheel turned over the control changes nothing (no port is chosen
    // and tested, no state taken). Once the operator acts in it (a key, a click) it takes the wheel.
    void wheelOverAControlFocusedByItsPageChangesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::newRow("wizard comport") << "wizard port page" << "cboPort";
        QTest::newRow("wizard state") << "wizard state page" << "cboState";
    }
    void wheelOverAControlFocusedByItsPageChangesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QWidget* target = openControl(window, control);
        QVERIFY2(target, qPrintable(control));
        QTRY_VERIFY(target->hasFocus());
        const QString value = valueOf(target);
        turnWheel(target);
        turnWheel(target);
        QApplication::processEvents();
        QCOMPARE(valueOf(target), value);
        QVERIFY(script->shown().isEmpty());
        QVERIFY(target->hasFocus());

        // The operator clicks it (the list opens; Escape closes it) and then turns the wheel.
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(target->hasFocus());
        const int index = qobject_cast<QComboBox*>(target)->currentIndex();
        if (control == "cboPort") {
            // Choosing a port tests it: here no port names a device, and the test says so.
            for (int com = 1; com <= 15; ++com)
                qputenv(qPrintable(QStringLiteral("TOVIX_COM%1").arg(com)), "/nonexistent/tovix-com");
            script->answerOk();
        }
        turnWheel(target);
        for (int com = 1; com <= 15; ++com)
            qunsetenv(qPrintable(QStringLiteral("TOVIX_COM%1").arg(com)));
        QVERIFY(qobject_cast<QComboBox*>(target)->currentIndex() != index);
    }

    // Chosen (by Tab, by a click) the control takes the wheel as before, and its change acts.
    void wheelOverTheChosenControlChangesIt_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key"); // the setting the change stores, if any
        QTest::newRow("settings validity") << "settings" << "cbovalid" << "Valid";
        QTest::newRow("settings baud rate") << "settings" << "cboBaud" << "BAUD";
        QTest::newRow("settings tabs") << "settings" << "SSTab1" << "";
        QTest::newRow("test window engine type") << "test window" << "cboEngTyp" << "";
        QTest::newRow("wizard baud rate") << "wizard port page" << "cboBaud" << "";
        QTest::newRow("reports day") << "reports" << "DTPicker5" << "";
        QTest::newRow("backup from") << "backup" << "DTPicker1" << "";
    }
    void wheelOverTheChosenControlChangesIt()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QWidget* target = openControl(window, control);
        QVERIFY2(target, qPrintable(control));
        target->clearFocus(); // a tab bar may hold the focus from the window's opening
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        const QString value = valueOf(target);
        turnWheel(target);
        QVERIFY(valueOf(target) != value);
        if (!key.isEmpty())
            QCOMPARE(SettingsStore::get(key), qobject_cast<QComboBox*>(target)->currentText());
        // Given the focus by the program afterwards, it no longer takes the wheel.
        target->clearFocus();
        target->setFocus();
        const QString now = valueOf(target);
        turnWheel(target);
        QCOMPARE(valueOf(target), now);
    }

    // A click on a box the operator cannot change hands the focus on (the saved-test window to
    // its certificate list, the test window to itself, a page-setup box to its spinner, a locked
    // calibration box to the settings window). That focus is the program's: no control takes
    // the wheel by it, also when the operator had chosen that control before the click, and no
    // test is loaded, no page switched, nothing stored.
    void aClickOnAReadOnlyBoxArmsNoWheel_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("chosen"); // what the operator chose (Tab) before; empty: nothing
        QTest::addColumn<QString>("box");    // the box clicked
        QTest::addColumn<QStringList>("wheeled");
        const QStringList savedLists{QStringLiteral("cboPuccNo"), QStringLiteral("cboVehNo")};
        for (const char* box : {"Text2_0", "Text2_30", "txtRegHC_1", "chkCatalyst_1"}) {
            QTest::addRow("saved-test window %s", box) << "saved-test window" << "" << box << savedLists;
            QTest::addRow("saved-test window, list chosen, %s", box)
                << "saved-test window" << "cboPuccNo" << box << savedLists;
        }
        const QStringList testLists{QStringLiteral("cboEngTyp"), QStringLiteral("cboVehTyp"), QStringLiteral("cboMake"),
                                    QStringLiteral("cboModel"), QStringLiteral("cboFuel")};
        QTest::addRow("test window Text1_0") << "test window" << "cboMake" << "Text1_0" << testLists;
        QTest::addRow("test window txtRegCO_0") << "test window" << "cboMake" << "txtRegCO_0" << testLists;
        QTest::addRow("page setup Text1_0") << "page setup" << "SSTab1" << "Text1_0" << QStringList{"SSTab1"};
        QTest::addRow("settings calibration Text1_3")
            << "settings" << "SSTab1" << "Text1_3" << QStringList{"SSTab1", "cboState", "cbovalid"};
    }
    void aClickOnAReadOnlyBoxArmsNoWheel()
    {
        QFETCH(QString, window);
        QFETCH(QString, chosen);
        QFETCH(QString, box);
        QFETCH(QStringList, wheeled);
        QWidget* w = openWindow(window, chosen.isEmpty() ? wheeled.first() : chosen);
        QVERIFY(w);
        showPageOf(w, box);
        if (!chosen.isEmpty()) {
            QWidget* c = control(w, chosen);
            QVERIFY2(c, qPrintable(chosen));
            c->setFocus(Qt::TabFocusReason);
            QVERIFY(c->hasFocus());
        }
        auto* clicked = w->findChild<QWidget*>(box);
        QVERIFY2(clicked && clicked->isVisible(), qPrintable(box));
        QTest::mouseClick(clicked, Qt::LeftButton);
        QVERIFY(QApplication::focusWidget() != clicked); // the focus was handed on

        const QByteArray stored = settingsBytes();
        const qsizetype shown = script->shown().size();
        for (const QString& name : wheeled) {
            QWidget* target = control(w, name);
            QVERIFY2(target, qPrintable(name));
            const QString value = valueOf(target);
            turnWheel(target);
            QApplication::processEvents();
            QVERIFY2(valueOf(target) == value, qPrintable(name + u' ' + value + u' ' + valueOf(target)));
        }
        QCOMPARE(settingsBytes(), stored);
        QCOMPARE(script->shown().size(), shown);
    }
};

QTEST_MAIN(TestListWheel)
#include "tst_list_wheel.moc"
