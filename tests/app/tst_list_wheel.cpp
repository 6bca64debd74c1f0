// The mouse wheel over the lists whose change acts at once (the settings window's, the test
// window's, the installation wizard's): a list that does not have the keyboard focus is left as
// it is, nothing is stored and nothing is opened; a list the operator has chosen takes the wheel.
#include "dialog_script.h"
#include "test_env.h"
#include "window_driver.h"

#include "install/install_wizard.h"
#include "inspection/frm_new.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/settings_store.h"
#include "session/app_state.h"
#include "settings/frm_settings.h"

#include <QApplication>
#include <QFile>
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

// One notch of the wheel with the pointer over the list, towards an entry that exists.
void turnWheel(QComboBox* list)
{
    const int delta = list->currentIndex() < list->count() - 1 ? -120 : 120;
    const QPointF at(list->width() / 2.0, list->height() / 2.0);
    QWheelEvent e(at, list->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &e);
}

} // namespace

class TestListWheel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DialogScript> script;
    QPointer<frmNew> testWindow;

    // The window holding the list, shown and active, with the list on show and ready to change.
    QWidget* openWindow(const QString& window, const QString& listName)
    {
        QWidget* w = nullptr;
        if (window == "settings") {
            frmSettings* s = frmSettings::load();
            s->showModal();
            for (QWidget* p = s->findChild<QComboBox*>(listName); p; p = p->parentWidget())
                if (s->SSTab1->indexOf(p) >= 0)
                    s->SSTab1->setCurrentWidget(p);
            w = s;
        } else if (window == "test window") {
            openNewTestWindow(testWindow);
            w = testWindow;
            // The operator's choices so far enable and fill every list.
            choose(list(w, "cboEngTyp"), QStringLiteral("4 Stroke"));
            choose(list(w, "cboVehTyp"), QStringLiteral("4W B S | | & Above"));
            box(w, 8)->setText(QStringLiteral("2012"));
            list(w, "cboMake")->setEnabled(true); // as leaving the year box does
            choose(list(w, "cboMake"), QStringLiteral("TATA"));
            choose(list(w, "cboFuel"), QStringLiteral("Petrol"));
            list(w, "CBO_Month")->setEnabled(true);
        } else if (window == "wizard port page") {
            ShowInstalSettings2();
            w = TestEnv::visibleWindow(QStringLiteral("frmInstalSettings2"));
        } else {
            ShowInstalSettings3();
            w = TestEnv::visibleWindow(QStringLiteral("frmInstalSettings3"));
        }
        if (w && !QTest::qWaitForWindowActive(w))
            return nullptr;
        return w;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->setCompleteInstallation();
        env->setSettings({{"CHECK", "0"}, {"PASSPUCC", "000041"}, {"FAILPUCC", "000007"}, {"Valid", "3 Months"}});
        env->openDatabase();
        app().StateIndex = 12;
        app().CentreLabelCode = QStringLiteral("AB");
        app().CentreStationCode = QStringLiteral("017");
        Clock::setFake(QDateTime(QDate(2026, 3, 5), QTime(13, 5, 20)));
        script = std::make_unique<DialogScript>();
    }
    void cleanup()
    {
        if (frmSettings* w = frmSettings::loaded())
            w->reject();
        TestEnv::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(script->unexpected(), 0);
        QCOMPARE(script->pending(), 0);
        script.reset();
        env.reset();
    }

    void wheelOverAnUnchosenListChangesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        for (const char* l : {"cboState", "cbovalid", "cboBaud", "cboPort", "cboType"})
            QTest::addRow("settings %s", l) << "settings" << l;
        for (const char* l : {"cboEngTyp", "cboVehTyp", "cboMake", "cboModel", "cboFuel", "CBO_Month"})
            QTest::addRow("test window %s", l) << "test window" << l;
        for (const char* l : {"cboPort", "cboBaud"})
            QTest::addRow("wizard %s", l) << "wizard port page" << l;
        QTest::addRow("wizard cboState") << "wizard state page" << "cboState";
    }
    void wheelOverAnUnchosenListChangesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        QWidget* w = openWindow(window, list);
        QVERIFY(w);
        QComboBox* target = ::list(w, qPrintable(list));
        QVERIFY2(target->isVisible() && target->isEnabled() && target->count() > 1,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(list).arg(target->isVisible()).arg(target->isEnabled()).arg(target->count())));
        QCOMPARE(target->focusPolicy(), Qt::StrongFocus);
        if (target->hasFocus())
            QTest::keyClick(target, Qt::Key_Tab); // the operator is elsewhere in the window
        QVERIFY(!target->hasFocus());

        const int index = target->currentIndex();
        const QByteArray stored = settingsBytes();
        QSignalSpy activated(target, &QComboBox::activated);
        turnWheel(target);
        QApplication::processEvents();
        QCOMPARE(target->currentIndex(), index);
        QCOMPARE(activated.count(), 0);
        QCOMPARE(settingsBytes(), stored);
        QVERIFY(script->shown().isEmpty());
        QVERIFY(!target->hasFocus());
    }

    // Chosen (by a click, by Tab) the list takes the wheel as before, and its change acts.
    void wheelOverTheChosenListChangesIt_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("key"); // the setting the change stores, if any
        QTest::newRow("settings validity") << "settings" << "cbovalid" << "Valid";
        QTest::newRow("settings baud rate") << "settings" << "cboBaud" << "BAUD";
        QTest::newRow("test window engine type") << "test window" << "cboEngTyp" << "";
        QTest::newRow("wizard baud rate") << "wizard port page" << "cboBaud" << "";
    }
    void wheelOverTheChosenListChangesIt()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(QString, key);
        QWidget* w = openWindow(window, list);
        QVERIFY(w);
        QComboBox* target = ::list(w, qPrintable(list));
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        const int index = target->currentIndex();
        QSignalSpy activated(target, &QComboBox::activated);
        turnWheel(target);
        QVERIFY(target->currentIndex() != index);
        QCOMPARE(activated.count(), 1);
        if (!key.isEmpty())
            QCOMPARE(SettingsStore::get(key), target->currentText());
    }
};

QTEST_MAIN(TestListWheel)
#include "tst_list_wheel.moc"
