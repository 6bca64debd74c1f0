// Every window of the program on a 1024 x 768 screen: the main window with its toolbar, the test
// and saved-test windows inside it, the login, the settings window with each of its tabs, the
// reports and backup windows, the page-setup window of every layout, every certificate with its
// print prompt, every report preview, the about box, the installation wizard's pages, and the
// old-vehicle lookup. Each window must lie on the screen, and every button, box, list and
// captioned label of it (on each tab) must lie inside the screen and inside everything that holds
// it, so the operator can reach and read it. What stands in a scrolling area (a record window in the main window's area, a
// preview's page) counts as reachable when scrolling brings it wholly into view.
#include "main_window_fixture.h"
#include "test_env.h"
#include "window_driver.h"

#include "session/app_state.h"
#include "app/frm_help.h"
#include "app/frm_password.h"
#include "app/main_window.h"
#include "session/toolbar_state.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/page_setup.h"
#include "certificates/common/print_prom.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "certificates/wb/wb_certificate.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"
#include "inspection/old_rec_dialog.h"
#include "install/install_page4.h"
#include "install/install_wizard.h"
#include "platform/up_down.h"
#include "reports/frm_backup.h"
#include "reports/frm_reports.h"
#include "reports/list_reports.h"
#include "reports/monthly_summary_report.h"
#include "settings/cal_report.h"
#include "settings/frm_settings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <functional>

namespace {

const QRect Screen(0, 0, 1024, 768);

// A control the operator works with: a button, a box, a list, a spinner, a tab bar, and the texts
// that tell what they are (a label with a text). The parts of a composite control (a list's edit
// box, a tab bar's scroll buttons) go with it.
bool isControl(const QWidget* w)
{
    const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
                          || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
                          || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w)
                          || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTabBar*>(w)
                          || qobject_cast<const QSlider*>(w) || qobject_cast<const UpDown*>(w)
                          || (qobject_cast<const QLabel*>(w) && !qobject_cast<const QLabel*>(w)->text().isEmpty());
    if (!control)
        return false;
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QTabBar*>(p) || qobject_cast<const UpDown*>(p))
            return false;
    return true;
}

QString describe(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            name = u'"' + b->text() + u'"';
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    const QRect g(w->mapToGlobal(QPoint(0, 0)), w->size());
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// Scrolls the areas that hold the control so that it comes into view, as the operator would.
void scrollTo(QWidget* control)
{
    for (QWidget* p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(control, 0, 0);
        else if (qobject_cast<QMdiArea*>(p))
            if (auto* mw = qobject_cast<frmMainMdi*>(app().MainWindow.data()))
                mw->ensureVisible(control);
    }
}

// What of the window's shown controls cannot be reached: outside the screen, or cut off by
// something that holds it.
QStringList unreachable(QWidget* window)
{
    QStringList out;
    const QRect frame = window->frameGeometry();
    if (!Screen.contains(frame))
        out << QStringLiteral("the window %1 at %2,%3 %4x%5")
                   .arg(window->objectName())
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !isControl(w))
            continue;
        scrollTo(w);
        QRect r = w->rect();
        QWidget* at = w;
        bool cut = false;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            r.translate(at->pos());
            at = p;
            if (!p->rect().contains(r)) {
                cut = true;
                break;
            }
            if (p == window)
                break;
        }
        if (cut || !Screen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
            out << describe(w);
    }
    return out;
}

// The window on every combination of its tabs' pages (each tab widget page by page).
QStringList unreachableOnEveryTab(QWidget* window)
{
    QCoreApplication::processEvents();
    QStringList out = unreachable(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString& s : unreachable(window))
                out << QStringLiteral("[%1] %2").arg(tabs->tabText(i), s);
        }
        tabs->setCurrentIndex(shown);
    }
    return out;
}

void showCertificate(int state)
{
    app().StateIndex = state;
    MainToolbar::setEnabled(TbButton::Print, true);
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

    // Each row: how to open the window(s), and which to check.
    using Opener = std::function<QList<QWidget*>(MainWindowFixture&)>;
    QMap<QString, Opener> openers;

    static QList<QWidget*> certificateAndPrompt(MainWindowFixture& fx, int state)
    {
        showCertificate(state);
        fx.click("btnPrint");
        QWidget* report = nullptr;
        for (ReportWindow* w : fx.mw->findChildren<ReportWindow*>())
            if (w->isVisible())
                report = w;
        return {report, Print_Prom::loaded()};
    }

    static QList<QWidget*> pageSetup(MainWindowFixture& fx, int state)
    {
        app().StateIndex = state;
        fx.click("btnPageSetup");
        return {fx.mw->findChild<PageSetupDialog*>()};
    }

    static QList<QWidget*> wizardPage(void (*show)(), const char* name)
    {
        show();
        return {TestEnv::visibleWindow(QString::fromLatin1(name))};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::primaryScreen()->geometry() == Screen,
                 "the screen must be 1024 x 768 (see main below)");
        frmMainMdi::setProgramEnd([] {});
        InstallWizard::setQuitHook([] {});

        openers[QStringLiteral("main window")] = [](MainWindowFixture& fx) { return QList<QWidget*>{fx.mw}; };
        openers[QStringLiteral("test window")] = [](MainWindowFixture& fx) {
            fx.click("btnNew");
            return QList<QWidget*>{fx.mw};
        };
        openers[QStringLiteral("old-vehicle lookup")] = [](MainWindowFixture& fx) {
            fx.click("btnNew");
            frmNew* w = frmNew::loaded();
            QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
            return QList<QWidget*>{fx.mw, w->oldRecDialog()};
        };
        openers[QStringLiteral("saved-test window")] = [](MainWindowFixture& fx) {
            fx.click("btnOpen");
            return QList<QWidget*>{fx.mw};
        };
        openers[QStringLiteral("login")] = [](MainWindowFixture& fx) {
            fx.click("btnSettings");
            return QList<QWidget*>{frmPassword::loaded()};
        };
        openers[QStringLiteral("settings")] = [](MainWindowFixture&) {
            frmSettings::load()->showModal();
            app().Flags.OpenFlagSettings = true;
            return QList<QWidget*>{frmSettings::loaded()};
        };
        openers[QStringLiteral("reports")] = [](MainWindowFixture& fx) {
            fx.click("btnReports");
            return QList<QWidget*>{frmReports::loaded()};
        };
        openers[QStringLiteral("backup")] = [](MainWindowFixture& fx) {
            fx.click("btnBackup");
            return QList<QWidget*>{frmBackup::loaded()};
        };
        openers[QStringLiteral("about box")] = [](MainWindowFixture& fx) {
            fx.click("btnHelp");
            return QList<QWidget*>{frmHelp::loaded()};
        };
        for (const auto& [name, state] : std::initializer_list<std::pair<const char*, int>>{
                 {"West Bengal", 27}, {"default", 5}, {"Kerala", 13}, {"Gujarat", 7}, {"Karnataka", 12},
                 {"Tamil Nadu", 23}}) {
            const int s = state;
            openers[QStringLiteral("page setup, ") + QString::fromLatin1(name)]
                = [s](MainWindowFixture& fx) { return pageSetup(fx, s); };
            openers[QStringLiteral("certificate and print prompt, ") + QString::fromLatin1(name)]
                = [s](MainWindowFixture& fx) { return certificateAndPrompt(fx, s); };
        }
        openers[QStringLiteral("daily report")] = [](MainWindowFixture&) {
            DailyReport::load()->showReport();
            return QList<QWidget*>{DailyReport::loaded()};
        };
        openers[QStringLiteral("daily report, landscape")] = [](MainWindowFixture&) {
            DailyReport_Landscape::load()->showReport();
            return QList<QWidget*>{DailyReport_Landscape::loaded()};
        };
        openers[QStringLiteral("monthly and summary report")] = [](MainWindowFixture&) {
            MonthlySummaryReport::load()->showReport();
            return QList<QWidget*>{MonthlySummaryReport::loaded()};
        };
        openers[QStringLiteral("account report")] = [](MainWindowFixture&) {
            AccountReport::load()->showReport();
            return QList<QWidget*>{AccountReport::loaded()};
        };
        openers[QStringLiteral("calibration report")] = [](MainWindowFixture&) {
            ShowCalReport();
            return QList<QWidget*>{dsrCalReport::loaded()};
        };
        openers[QStringLiteral("wizard, key page")]
            = [](MainWindowFixture&) { return wizardPage(ShowInstalSettings1, "frmInstalSettings1"); };
        openers[QStringLiteral("wizard, port page")]
            = [](MainWindowFixture&) { return wizardPage(ShowInstalSettings2, "frmInstalSettings2"); };
        openers[QStringLiteral("wizard, state page")]
            = [](MainWindowFixture&) { return wizardPage(ShowInstalSettings3, "frmInstalSettings3"); };
        openers[QStringLiteral("wizard, instrument page and its password")] = [](MainWindowFixture&) {
            QList<QWidget*> out = wizardPage(ShowInstalSettings4, "frmInstalSettings4");
            auto* password = new frmInstalPassword(qobject_cast<frmInstalSettings4*>(out.first()));
            WizardPage::fixSizeAndCentre(password);
            password->show();
            return out << password;
        };
        openers[QStringLiteral("wizard, centre page")]
            = [](MainWindowFixture&) { return wizardPage(ShowCentreDetails, "frmCentreDetails"); };
    }

    void init() { QVERIFY(fx.start()); }
    void cleanup()
    {
        TestEnv::closeAllWindows();
        QVERIFY(fx.finish());
    }

    void everyControlOnScreen_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString& name : openers.keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyControlOnScreen()
    {
        QFETCH(QString, window);
        const QList<QWidget*> windows = openers.value(window)(fx);
        for (QWidget* w : windows) {
            QVERIFY2(w && w->isVisible(), qPrintable(window));
            // A window shown inside the main window's area is checked with the main window.
            w = w->window();
            const QStringList out = unreachableOnEveryTab(w);
            QVERIFY2(out.isEmpty(), qPrintable(w->objectName() + QStringLiteral(": ") + out.join(QStringLiteral("; "))));
        }
    }

    // The dialogs drawn with a fixed border: no minimise or maximise button, and a size the
    // operator cannot change (a window manager offers resizing and maximising to any window whose
    // smallest and largest sizes differ), on every tab. The row names the opener and which of
    // the windows it opens are the fixed ones.
    void fixedWindowsAreFixed_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<int>>("fixed");
        const QList<int> first{0};
        for (const char* name : {"login", "settings", "reports", "backup", "about box", "wizard, key page",
                                 "wizard, port page", "wizard, state page", "wizard, centre page"})
            QTest::newRow(name) << QString::fromLatin1(name) << first;
        QTest::newRow("wizard, instrument page and its password")
            << QStringLiteral("wizard, instrument page and its password") << QList<int>{0, 1};
        for (const char* state : {"West Bengal", "default", "Kerala", "Gujarat", "Karnataka", "Tamil Nadu"}) {
            const QString setup = QStringLiteral("page setup, ") + QString::fromLatin1(state);
            QTest::newRow(qPrintable(setup)) << setup << first;
            const QString prompt = QStringLiteral("certificate and print prompt, ") + QString::fromLatin1(state);
            QTest::newRow(qPrintable(prompt)) << prompt << QList<int>{1};
        }
    }

    void fixedWindowsAreFixed()
    {
        QFETCH(QString, window);
        QFETCH(QList<int>, fixed);
        QVERIFY(openers.contains(window));
        const QList<QWidget*> windows = openers.value(window)(fx);
        for (int i : fixed) {
            QWidget* w = windows.value(i);
            QVERIFY2(w && w->isVisible() && w->isWindow(), qPrintable(window));
            QVERIFY(QTest::qWaitForWindowExposed(w));
            const auto check = [w](const QString& where) {
                const QString what = w->objectName() + where;
                const Qt::WindowFlags flags = w->windowFlags();
                QVERIFY2(!(flags & Qt::WindowMinimizeButtonHint), qPrintable(what + ": minimise button"));
                QVERIFY2(!(flags & Qt::WindowMaximizeButtonHint), qPrintable(what + ": maximise button"));
                QVERIFY2(w->minimumSize() == w->maximumSize(),
                         qPrintable(QStringLiteral("%1: resizable from %2x%3 to %4x%5")
                                        .arg(what)
                                        .arg(w->minimumWidth())
                                        .arg(w->minimumHeight())
                                        .arg(w->maximumWidth())
                                        .arg(w->maximumHeight())));
                QCOMPARE(w->size(), w->minimumSize());
                // What the windowing system is told, too.
                QWindow* handle = w->windowHandle();
                QVERIFY(handle);
                QCOMPARE(handle->minimumSize(), handle->maximumSize());
            };
            check(QString());
            if (QTest::currentTestFailed())
                return;
            const QSize size = w->size();
            for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
                for (int t = 0; t < tabs->count(); ++t) {
                    if (!tabs->isTabEnabled(t))
                        continue;
                    tabs->setCurrentIndex(t);
                    QCoreApplication::processEvents();
                    check(QStringLiteral(" [%1]").arg(tabs->tabText(t)));
                    if (QTest::currentTestFailed())
                        return;
                    QCOMPARE(w->size(), size);
                }
            }
            // Asked to grow, it keeps its size.
            w->resize(size + QSize(120, 80));
            QCoreApplication::processEvents();
            QCOMPARE(w->size(), size);
        }
    }
};

// The offscreen platform's screen is 800 x 600 unless told otherwise: a configuration file makes
// it 1024 x 768. Any other platform must already show a 1024 x 768 screen (xvfb-run -s "-screen
// 0 1024x768x24").
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1024, "height": 768,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QDir::toNativeSeparators(config).toLocal8Bit());
    }
    QApplication application(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_fit.moc"
