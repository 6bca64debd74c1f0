/*
 * Drives the program's main MDI window through a shared fixture. It covers the toolbar buttons,
 * the modal windows and record windows they open, the order in which Close walks down the open
 * windows, and the saving and restoring of the window's place between runs. Most tests press a
 * toolbar button by its key and read the toolbar back through toolbarState, a one-line string of
 * enabled, pressed and caption marks, compared along with the window flags in the application
 * state. init replaces the program's end with a counter, so each test can tell whether a Close or
 * a closed main window would have ended the run. The fixture's script answers and records dialog
 * boxes, while file-size limits and refused disk reads are imposed only for the scope of a single
 * step.
 */
#include "certificates/common/certificate_reports.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "certificates/wb/wb_certificate.h"
#include "main_window_fixture.h"
#include "refused_reads.h"
#include "size_limit.h"
#include "analyser_simulator.h"
#include "certificates/common/print_prom.h"
#include "platform/database.h"
#include "platform/settings_store.h"
#include "reports/frm_backup.h"
#include "reports/frm_reports.h"
#include "reports/list_reports.h"
#include "settings/cal_report.h"
#include "settings/frm_settings.h"
#include "session/app_state.h"
#include "session/security.h"
#include "app/frm_password.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "session/state_table.h"
#include "app/toolbar.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"
#include "inspection/photo_files.h"
#include "platform/program_folder.h"

#include <QTabWidget>
#include <QTimer>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <optional>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>

using Answer = Dialogs::Answer;

namespace {

// The toolbar at a glance: each keyed button with "+" (enabled) or "-" (disabled) and "*" when
// pressed, then the last button's caption. The state at start is
// "New+ Open+ Reports+ Backup+ Settings+ Setup+ Print- Help+ Exit".
QString toolbarState()
{
    // Exit is left out of this list and reported by its caption only, since that caption switches
    // between Exit and Close.
    const std::pair<int, const char*> buttons[] = {
        {TbButton::New, "New"},         {TbButton::Open, "Open"},       {TbButton::Reports, "Reports"},
        {TbButton::Backup, "Backup"},   {TbButton::Settings, "Settings"}, {TbButton::PageSetup, "Setup"},
        {TbButton::Print, "Print"},     {TbButton::Help, "Help"}};
    QStringList parts;
    for (const auto& [index, name] : buttons)
        parts << QString::fromLatin1(name) + (MainToolbar::isEnabled(index) ? u'+' : u'-')
                     + (MainToolbar::isPressed(index) ? QStringLiteral("*") : QString());
    parts << MainToolbar::caption(TbButton::Exit);
    return parts.join(u' ');
}

// The toolbar with no window open.
const QString AtStart = QStringLiteral("New+ Open+ Reports+ Backup+ Settings+ Setup+ Print- Help+ Exit");
// The toolbar while a certificate or report is shown: only Help and Close remain usable.
const QString Locked = QStringLiteral("New- Open- Reports- Backup- Settings- Setup- Print- Help+ Close");

// The whole contents, or an empty array when the file cannot be opened; used for byte-for-byte
// checks around failed writes.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Null-safe: a window never loaded, one already unloaded and one hidden all count as not shown.
// This is why a QPointer whose window was deleted by a close can be passed straight in.
bool isShown(QWidget* w)
{
    return w && !isUnloaded(w) && w->isVisible();
}

} // namespace

// Each slot runs between init and cleanup. mw refers to the fixture's own pointer, so a test that
// deletes or replaces the main window must update mw for cleanup to see the change.
class MainWindowTest : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;
    std::unique_ptr<DialogScript>& script = fx.script;
    frmMainMdi*& mw = fx.mw;
    // How many times the program's end was called in the current test. A close that ends the
    // program raises it to 1.
    int ended = 0;

    void click(const char* key) { fx.click(key); }

private slots:
    // The counter is reset and the end handler installed before the fixture starts, so even a
    // close during start-up is counted instead of ending the run.
    void init()
    {
        ended = 0;
        frmMainMdi::setProgramEnd([this] { ++ended; });
        QVERIFY(fx.start());
    }

    // The empty handler is restored only after the fixture finishes, so an end reached while
    // finishing still goes to this test's counter.
    void cleanup()
    {
        QVERIFY(fx.finish());
        frmMainMdi::setProgramEnd({});
    }

    // Checks all thirteen toolbar slots by index. Slots without a key also have no caption, and
    // pressing one must change nothing.
    void toolbarDesign()
    {
        QCOMPARE(mw->windowTitle(), QStringLiteral("KORVA Tovix"));
        QCOMPARE(mw->Toolbar1->objectName(), QStringLiteral("Toolbar1"));
        QVERIFY(mw->MdiArea);

        struct Row
        {
            int index;
            const char* key;
            const char* caption;
            const char* tip;
        };
        const Row rows[] = {{1, "", "", ""},
                            {2, "", "", ""},
                            {3, "btnNew", "New", "New test"},
                            {4, "btnOpen", "Open", "Open existing test details"},
                            {5, "btnReports", "Reports", "View reports"},
                            {6, "btnBackup", "Backup", "data backup"},
                            {7, "", "", ""},
                            {8, "btnSettings", "Settings", "system settings"},
                            {9, "btnPageSetup", "Page setup", "page setup"},
                            {10, "btnPrint", "Print", "Print"},
                            {11, "btnHelp", "Help", "Help"},
                            {12, "", "", ""},
                            {13, "btnExit", "Exit", "Exit"}};
        for (const Row& r : rows) {
            QCOMPARE(mw->Toolbar1->key(r.index), QString::fromLatin1(r.key));
            QCOMPARE(mw->Toolbar1->caption(r.index), QString::fromLatin1(r.caption));
            // Only keyed buttons have a tip and an icon to check.
            if (*r.key) {
                QCOMPARE(mw->Toolbar1->button(r.index)->toolTip(), QString::fromLatin1(r.tip));
                QVERIFY2(!mw->Toolbar1->button(r.index)->icon().isNull(), r.key);
            }
        }
        QCOMPARE(toolbarState(), AtStart);

        // A button without a key does nothing.
        const WindowOpenFlags before = app().Flags;
        mw->Toolbar1->button(7)->trigger();
        // The flags are compared as a whole, so any flag set by the keyless button fails the test.
        QCOMPARE(app().Flags, before);
        QCOMPARE(toolbarState(), AtStart);
    }

    // Deletes the fixture's window and closes the database, so that StartUp runs the whole start
    // again; the test then takes the main window that StartUp registered.
    void startUpShowsMainWindow()
    {
        delete mw;
        Database::close();
        QVERIFY(StartUp());
        // The cast yields null if start-up registered no main window, which the next check
        // catches.
        mw = qobject_cast<frmMainMdi*>(app().MainWindow.data());
        QVERIFY(mw && mw->isVisible());
        QCOMPARE(toolbarState(), AtStart);
        // The first start: maximised, returning to the design size.
        QVERIFY(mw->isMaximized());
        QCOMPARE(mw->normalGeometry().size(), QSize(792, 599));
    }

    // One row restores a normal window. The other restores a maximised window whose normal
    // geometry must still be kept.
    void placementRememberedBetweenRuns_data()
    {
        QTest::addColumn<QRect>("normal");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("normal") << QRect(40, 50, 700, 500) << false;
        QTest::newRow("maximised") << QRect(30, 40, 640, 480) << true;
    }

    // Closing the main window keeps its size and position; the next start opens there.
    void placementRememberedBetweenRuns()
    {
        QFETCH(QRect, normal);
        QFETCH(bool, maximised);
        mw->showNormal();
        mw->setGeometry(normal);
        if (maximised)
            mw->showMaximized();
        // The window system applies maximising, so the test waits until the state is reached.
        QTRY_COMPARE(mw->isMaximized(), maximised);
        // close succeeds, and the counted end runs exactly once.
        QVERIFY(mw->close());
        QCOMPARE(ended, 1);
        // The normal geometry, not the maximised one, is written under Window, with Maximised
        // stored as 1 or 0.
        const QString section = QStringLiteral("Window");
        QCOMPARE(SettingsStore::read("Tovix", section, "Left"), QString::number(normal.x()));
        QCOMPARE(SettingsStore::read("Tovix", section, "Top"), QString::number(normal.y()));
        QCOMPARE(SettingsStore::read("Tovix", section, "Width"), QString::number(normal.width()));
        QCOMPARE(SettingsStore::read("Tovix", section, "Height"), QString::number(normal.height()));
        QCOMPARE(SettingsStore::read("Tovix", section, "Maximised"), QString::fromLatin1(maximised ? "1" : "0"));

        // The closed main window is deleted later, so the test waits for the guarded pointer to
        // clear before showing a new window.
        QTRY_VERIFY(app().MainWindow.isNull());
        ShowMainWindow();
        mw = qobject_cast<frmMainMdi*>(app().MainWindow.data());
        QVERIFY(mw && mw->isVisible());
        QCOMPARE(mw->isMaximized(), maximised);
        QCOMPARE(mw->normalGeometry(), normal);
        // A maximised window's geometry is not its normal one, so only the normal row compares it.
        if (!maximised)
            QCOMPARE(mw->geometry(), normal);
    }

    void exitThatCannotStoreThePlaceKeepsTheFile_data()
    {
        QTest::addColumn<int>("room"); // bytes the file may grow by; -1: a limit below its size
        QTest::newRow("limit below the file's size") << -1;
        // Enough for one of the two longer values of the new place, not for both.
        QTest::newRow("room for part of the new place") << 1;
    }
    // Exit with the settings file unable to take the new place (a file-size limit): the program
    // still ends, silently, and the file keeps every key it had, byte for byte: the place is
    // written whole or not at all, never Left from this run beside Top from the last.
    void exitThatCannotStoreThePlaceKeepsTheFile()
    {
        QFETCH(int, room);
        const char* keys[] = {"Left", "Top", "Width", "Height", "Maximised"};
        const char* stored[] = {"2", "3", "600", "400", "0"};
        // The stored place, 2,3 600x400, differs from the new 40,50 700x500 in every value, so any
        // partial write would change the file.
        for (int i = 0; i < 5; ++i)
            QVERIFY(SettingsStore::save("Tovix", "Window", QString::fromLatin1(keys[i]), QString::fromLatin1(stored[i])));
        // The two passwords make the file larger than 300 bytes, so the fixed 300-byte limit of
        // the first row is below its size.
        QVERIFY(Security::SetAdminPassword("MUDOR"));
        QVERIFY(Security::SetInstallPassword("WQEB"));
        const QByteArray before = fileBytes(SettingsStore::filePath());
        // A room of -1 selects the fixed 300-byte limit. Otherwise the limit is the file's current
        // size plus the room, so a room of 1 lets the file grow by a single byte.
        const qint64 limit = room < 0 ? 300 : before.size() + room;
        QVERIFY(before.size() > 300);
        mw->showNormal();
        mw->setGeometry(QRect(40, 50, 700, 500));
        // Waits until the new geometry has been applied, so that the place Exit tries to write
        // really is the new one.
        QTRY_COMPARE(mw->geometry(), QRect(40, 50, 700, 500));
        {
            const SizeLimit limited(limit);
            click("btnExit");
        }
        QCOMPARE(ended, 1);
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(fileBytes(SettingsStore::filePath()), before);
    }

    // One row fits the screen. In each of the others the stored place cannot be used: it is off
    // every screen, larger than the screen, partly off it, zero wide, not a number, or missing a
    // value. Each of those rows falls back to a maximised window.
    void placementThatFitsNoScreenOpensMaximised_data()
    {
        QTest::addColumn<QStringList>("stored"); // Left, Top, Width, Height, Maximised
        QTest::addColumn<bool>("maximised");
        QTest::newRow("fits") << QStringList{"20", "30", "600", "400", "0"} << false;
        QTest::newRow("screen gone (off to the right)") << QStringList{"5000", "30", "600", "400", "0"} << true;
        QTest::newRow("larger than the screen") << QStringList{"0", "0", "3000", "2000", "0"} << true;
        QTest::newRow("partly off the screen") << QStringList{"-300", "30", "600", "400", "0"} << true;
        QTest::newRow("no width") << QStringList{"20", "30", "0", "400", "0"} << true;
        QTest::newRow("not numbers") << QStringList{"left", "30", "600", "400", "0"} << true;
        QTest::newRow("height missing") << QStringList{"20", "30", "600", "", "0"} << true;
    }

    void placementThatFitsNoScreenOpensMaximised()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, maximised);
        // Deletes the window without closing it, since deletion sends no close event. Its closing
        // code therefore does not overwrite the values saved below.
        delete mw;
        const char* keys[] = {"Left", "Top", "Width", "Height", "Maximised"};
        for (int i = 0; i < 5; ++i)
            QVERIFY(SettingsStore::save("Tovix", "Window", QString::fromLatin1(keys[i]), stored[i]));
        ShowMainWindow();
        mw = qobject_cast<frmMainMdi*>(app().MainWindow.data());
        QVERIFY(mw && mw->isVisible());
        QCOMPARE(mw->isMaximized(), maximised);
        if (!maximised)
            QCOMPARE(mw->geometry(), QRect(20, 30, 600, 400));
    }

    // The rule requires the whole rectangle to lie inside a single screen, using the two screens
    // given in fitsAScreen.
    void fitsAScreen_data()
    {
        QTest::addColumn<QRect>("normal");
        QTest::addColumn<bool>("fits");
        QTest::newRow("on the first screen") << QRect(100, 100, 800, 600) << true;
        // x 1500 to 2300 and y 100 to 700 lie within the second screen, which spans 1366 to 2390
        // by 0 to 768.
        QTest::newRow("on the second screen") << QRect(1500, 100, 800, 600) << true;
        // x 1000 to 1800 straddles the boundary at 1366, so the rectangle fits neither screen,
        // though it lies inside their union.
        QTest::newRow("across both") << QRect(1000, 100, 800, 600) << false;
        // y 700 to 1300 runs past the first screen's height of 738.
        QTest::newRow("below the first") << QRect(100, 700, 800, 600) << false;
        // A null rectangle never fits.
        QTest::newRow("empty") << QRect() << false;
    }

    void fitsAScreen()
    {
        QFETCH(QRect, normal);
        QFETCH(bool, fits);
        // 1366 x 738 beside 1024 x 768 placed to its right.
        const QList<QRect> screens = {QRect(0, 0, 1366, 738), QRect(1366, 0, 1024, 768)};
        // The screens are passed in, so the rule is checked without depending on the test
        // machine's own screens.
        QCOMPARE(frmMainMdi::fitsAScreen(normal, screens), fits);
    }

    // For each record window, four controls spread across it and the one control that takes the
    // focus.
    void recordWindowLargerThanTheAreaScrolls_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QString>("focusTaker");
        QTest::newRow("test window") << "btnNew" << QStringList{"cmdStart", "cmdStop", "cmdSave", "cmdReset"}
                                     << "cmdReset";
        QTest::newRow("saved-test window") << "btnOpen" << QStringList{"Text2_30", "Image1", "Text2_29", "cboPuccNo"}
                                           << "cboPuccNo";
    }

    // A main window smaller than a record window: the area scrolls, every control can be brought
    // into view, and the control that takes the focus is.
    void recordWindowLargerThanTheAreaScrolls()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, controls);
        QFETCH(QString, focusTaker);
        mw->showNormal();
        // 640 x 420 is smaller than either record window, which forces both scroll bars to appear.
        mw->resize(640, 420);
        click(qPrintable(button));
        QWidget* child = button == u"btnNew" ? static_cast<QWidget*>(frmNew::loaded()) : frmOpen::loaded();
        QVERIFY(child);
        // The record window's MDI frame is maximised, yet the area still scrolls because the
        // window is larger than the viewport.
        QVERIFY(child->parentWidget()->isMaximized());
        QWidget* viewport = mw->MdiArea->viewport();
        // A control counts as in view only when its whole rectangle, mapped into viewport
        // coordinates, lies inside the viewport.
        const auto inView = [&](QWidget* c) {
            return viewport->rect().contains(QRect(c->mapTo(viewport, QPoint(0, 0)), c->size()));
        };
        QTRY_VERIFY(mw->MdiArea->verticalScrollBar()->isVisible());
        QVERIFY(mw->MdiArea->horizontalScrollBar()->isVisible());
        QVERIFY(!inView(child)); // more than fits
        for (const QString& name : controls) {
            QWidget* c = child->findChild<QWidget*>(name);
            QVERIFY2(c && c->isVisible(), qPrintable(name));
            mw->ensureVisible(c);
            QVERIFY2(inView(c), qPrintable(name));
        }

        // The keyboard reaches the control: the area follows the focus.
        mw->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mw));
        QWidget* taker = child->findChild<QWidget*>(focusTaker);
        // Scrolls to the end away from the control that will take the focus, and halfway across,
        // so that the control starts out of view.
        mw->MdiArea->verticalScrollBar()->setValue(button == u"btnNew" ? mw->MdiArea->verticalScrollBar()->minimum()
                                                                         : mw->MdiArea->verticalScrollBar()->maximum());
        mw->MdiArea->horizontalScrollBar()->setValue(mw->MdiArea->horizontalScrollBar()->maximum() / 2);
        QVERIFY(!inView(taker));
        // Tab focus is the reason the area follows. Focus moved by a mouse click leaves the view
        // where it is, as clickedFocusLeavesTheViewAlone checks.
        taker->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(taker->hasFocus());
        QVERIFY(inView(taker));

        // Given room, the window fills the area again and nothing scrolls.
        mw->resize(1300, 900);
        QTRY_VERIFY(!mw->MdiArea->verticalScrollBar()->isVisible());
        QVERIFY(!mw->MdiArea->horizontalScrollBar()->isVisible());
        // Once there is room, the subwindow covers the viewport exactly.
        QCOMPARE(child->parentWidget()->geometry(), viewport->rect());
    }

    // The test window and the saved-test window replace each other. Opening one closes the other,
    // the MDI area never holds more than one, and ActiveRecordForm is 1 for the test window, 2 for
    // the saved-test window and 0 for none.
    void newAndOpenCloseEachOther()
    {
        click("btnNew");
        QVERIFY(isShown(frmNew::loaded()));
        QCOMPARE(mw->MdiArea->subWindowList().size(), 1);
        QVERIFY(app().Flags.OpenFlagNew);
        QCOMPARE(app().ActiveRecordForm, 1);
        // While the test window is open, New and Settings are disabled and Exit reads Close.
        QCOMPARE(toolbarState(), QStringLiteral("New- Open+ Reports+ Backup+ Settings- Setup+ Print- Help+ Close"));

        // A saved test enables Print; opening a saved test closes the test window.
        MainToolbar::setEnabled(TbButton::Print, true);
        click("btnOpen");
        QVERIFY(!frmNew::loaded());
        QVERIFY(isShown(frmOpen::loaded()));
        QCOMPARE(frmOpen::loaded()->windowTitle(), QStringLiteral("Existing Record"));
        QCOMPARE(mw->MdiArea->subWindowList().size(), 1);
        QVERIFY(!app().Flags.OpenFlagNew);
        QVERIFY(app().Flags.OpenFlagOpen);
        QCOMPARE(app().ActiveRecordForm, 2);
        // Print, which was enabled by hand above, is disabled again by the switch of record
        // windows.
        QCOMPARE(toolbarState(), QStringLiteral("New+ Open- Reports+ Backup+ Settings+ Setup+ Print- Help+ Close"));

        click("btnNew");
        QVERIFY(!frmOpen::loaded());
        QVERIFY(isShown(frmNew::loaded()));
        QVERIFY(!app().Flags.OpenFlagOpen);
        QCOMPARE(app().ActiveRecordForm, 1);
        QCOMPARE(toolbarState(), QStringLiteral("New- Open+ Reports+ Backup+ Settings- Setup+ Print- Help+ Close"));

        // The test window's own close box.
        frmNew::loaded()->parentWidget()->close();
        QVERIFY(!frmNew::loaded());
        QCOMPARE(app().ActiveRecordForm, 0);
        QCOMPARE(toolbarState(), AtStart);
    }

    // The settings window is modal, and the click returns only after it closes. A zero-delay timer
    // therefore reads the page states and closes the window while it is open.
    void makeButtonOpensSettingsOnItsMakeAndModelPageOnly()
    {
        click("btnNew");
        frmNew* test = frmNew::loaded();
        QVERIFY(test);
        QString seen;
        QTimer::singleShot(0, [&] {
            frmSettings* s = frmSettings::loaded();
            if (!s)
                return;
            for (int i = 0; i < s->SSTab1->count(); ++i)
                seen += s->SSTab1->isTabEnabled(i) ? QLatin1Char('+') : QLatin1Char('-');
            seen += QString::number(s->SSTab1->currentIndex());
            seen += s->isModal() ? QStringLiteral(" modal") : QStringLiteral(" modeless");
            s->cmdClose->click();
        });
        test->Cmd_NewVeh->click();
        // '----+-' covers pages 0 to 5 with only page 4 enabled; the 4 that follows is the current
        // page.
        QCOMPARE(seen, QStringLiteral("----+-4 modal"));
        QVERIFY(!frmSettings::loaded());
        QVERIFY(frmNew::loaded());
    }

    void refusedCloseKeepsTestWindowAndRefusesSettings()
    {
        click("btnNew");
        // RefuseClose makes the test window decline its close, so both record windows stay open.
        frmNew::loaded()->RefuseClose = true;
        click("btnOpen");
        // Open has shown the saved-test window and set its buttons before the test window refused.
        QVERIFY(isShown(frmNew::loaded()));
        QVERIFY(isShown(frmOpen::loaded()));
        QVERIFY(app().Flags.OpenFlagNew);
        QVERIFY(app().Flags.OpenFlagOpen);
        QCOMPARE(app().ActiveRecordForm, 2);
        const QString state = QStringLiteral("New+ Open- Reports+ Backup+ Settings+ Setup+ Print- Help+ Close");
        QCOMPARE(toolbarState(), state);

        // Settings can be pressed, but the open test window refuses it with nothing changed.
        const WindowOpenFlags flags = app().Flags;
        // The single refusal box is answered with Ok.
        script->answerOk();
        click("btnSettings");
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->last().text, QStringLiteral("Close currently opened window."));
        QCOMPARE(script->last().title, QString::fromLatin1(Dialogs::ProgramTitle));
        QCOMPARE(script->last().icon, Dialogs::Icon::None);
        // No login window appears, because the refusal comes before the login would open.
        QVERIFY(!frmPassword::loaded());
        QCOMPARE(app().Flags, flags);
        QCOMPARE(toolbarState(), state);
    }

    // Settings is allowed beside the saved-test window. The login opens modal, and Settings shows
    // pressed only until the login is cancelled.
    void settingsProceedsWithSavedTestWindow()
    {
        click("btnOpen");
        click("btnSettings");
        frmPassword* login = frmPassword::loaded();
        QVERIFY(isShown(login));
        QVERIFY(login->isModal());
        QVERIFY(app().Flags.OpenFlagLogin);
        QCOMPARE(toolbarState(), QStringLiteral("New+ Open- Reports+ Backup+ Settings+* Setup+ Print- Help+ Close"));
        login->cmdCancel->click();
        QVERIFY(!frmPassword::loaded());
        QVERIFY(!app().Flags.OpenFlagLogin);
        QCOMPARE(toolbarState(), QStringLiteral("New+ Open- Reports+ Backup+ Settings+ Setup+ Print- Help+ Close"));
    }

    // Each button is tried with and without a saved-test window. The expected toolbar for a
    // saved-test row is made from the plain row by turning Open+ into Open-.
    void modalWindows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("whileOpen");
        QTest::addColumn<bool>("withSavedTest");
        const struct
        {
            const char* key;
            const char* window;
            const char* whileOpen;
        } rows[] = {
            {"btnReports", "frmReports", "New+ Open+ Reports- Backup+ Settings+ Setup+ Print- Help+ Close"},
            {"btnBackup", "frmBackup", "New+ Open+ Reports+ Backup+* Settings+ Setup+ Print- Help+ Close"},
            {"btnPageSetup", "frmKAPrintSetup", "New+ Open+ Reports+ Backup+ Settings+ Setup+* Print- Help+ Close"},
            {"btnHelp", "frmHelp", "New+ Open+ Reports+ Backup+ Settings+ Setup+ Print- Help+* Close"},
            {"btnSettings", "frmPassword", "New+ Open+ Reports+ Backup+ Settings+* Setup+ Print- Help+ Close"},
        };
        // Reports is shown disabled rather than pressed while its window is open; the other
        // buttons show as pressed.
        for (const auto& r : rows) {
            QTest::newRow(r.key) << r.key << r.window << r.whileOpen << false;
            QTest::newRow(QByteArray(r.key) + " with saved test")
                << r.key << r.window << QString::fromLatin1(r.whileOpen).replace(QStringLiteral("Open+"), QStringLiteral("Open-"))
                << true;
        }
    }

    // Each modal window sets its flag and buttons when the toolbar opens it and puts them back when
    // it closes, however it closes; "Exit" returns only when no record window is open.
    void modalWindows()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(QString, whileOpen);
        QFETCH(bool, withSavedTest);

        // State 12 selects the page setup window named frmKAPrintSetup in the Setup row.
        app().StateIndex = 12;
        if (withSavedTest)
            click("btnOpen");
        const QString before = toolbarState();
        const WindowOpenFlags flagsBefore = app().Flags;

        click(key.toLatin1().constData());
        auto* dialog = mw->findChild<QDialog*>(window);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(toolbarState(), whileOpen);
        // Opening must change at least one flag, so that the restore below is a real check.
        QVERIFY(app().Flags != flagsBefore);

        dialog->reject(); // Esc or the close box
        QCOMPARE(toolbarState(), before);
        QCOMPARE(app().Flags, flagsBefore);
        QCOMPARE(before.endsWith(QStringLiteral("Close")), withSavedTest);
        // The dialog is deleted later, so the test waits for it to leave the main window's
        // children.
        QTRY_VERIFY(!mw->findChild<QDialog*>(window));
    }

    // The page setup window depends on the state, and several states share one window. States 0
    // and 13 share one window and caption. States 3, 19, 20, 24 and 27 share frmWBPrintSetup, each
    // with its own state named in the caption. States 5 and 28 share frmDLPrintSetup.
    void pageSetupWindowByState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("0") << 0 << "frmKLPrintSetup" << "Page setup of K.L Print Format";
        QTest::newRow("13") << 13 << "frmKLPrintSetup" << "Page setup of K.L Print Format";
        QTest::newRow("3") << 3 << "frmWBPrintSetup" << "Page Setup of Bihar Print format";
        QTest::newRow("19") << 19 << "frmWBPrintSetup" << "Page Setup of Nagaland Print format";
        QTest::newRow("20") << 20 << "frmWBPrintSetup" << "Page Setup of Orissa Print format";
        QTest::newRow("24") << 24 << "frmWBPrintSetup" << "Page Setup of Tripura Print format";
        QTest::newRow("27") << 27 << "frmWBPrintSetup" << "Page Setup of West Bengal Print format";
        QTest::newRow("7") << 7 << "frmGJPrintSetup" << "Page setup of Gujarat Print Format";
        QTest::newRow("12") << 12 << "frmKAPrintSetup" << "Page Setup of Karnataka Print format";
        QTest::newRow("23") << 23 << "frmTNprintsetup" << "Page Setup of Tamil Nadu Print format";
        QTest::newRow("5") << 5 << "frmDLPrintSetup" << "Page Setup of Delhi Print format";
        QTest::newRow("28") << 28 << "frmDLPrintSetup" << "Page Setup of Delhi Print format";
    }

    void pageSetupWindowByState()
    {
        QFETCH(int, state);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        app().StateIndex = state;
        click("btnPageSetup");
        auto* dialog = mw->findChild<QDialog*>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), caption);
        QVERIFY(app().Flags.OpenFlagPageSetup);
        dialog->reject();
        QVERIFY(!app().Flags.OpenFlagPageSetup);
        QCOMPARE(toolbarState(), AtStart);
    }

    // State 9 has no layout of its own among these rows and falls to dsrDLPrint.
    void printShowsCertificateAndPrompt_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("report");
        QTest::newRow("0 Kerala family") << 0 << "dsrKLPrint";
        QTest::newRow("13 Kerala") << 13 << "dsrKLPrint";
        QTest::newRow("3 Bihar") << 3 << "dsrWBPrint";
        QTest::newRow("19 Nagaland") << 19 << "dsrWBPrint";
        QTest::newRow("7 Gujarat") << 7 << "dsrGJPrint";
        QTest::newRow("12 Karnataka") << 12 << "dsrKAPrint";
        QTest::newRow("23 Tamil Nadu") << 23 << "dsrTNPrint";
        QTest::newRow("9 default") << 9 << "dsrDLPrint";
    }

    // Print locks the toolbar (Help and Close stay usable), shows the state's certificate and the
    // print prompt; the prompt's closing leaves the toolbar locked; Close then closes the
    // certificate and restores the toolbar.
    void printShowsCertificateAndPrompt()
    {
        QFETCH(int, state);
        QFETCH(QString, report);
        app().StateIndex = state;
        // Print is disabled at start, so it is enabled by hand, as a saved test would leave it.
        MainToolbar::setEnabled(TbButton::Print, true);

        click("btnPrint");
        QCOMPARE(toolbarState(), Locked);
        QVERIFY(app().Flags.OpenFlagCertificate);
        auto* preview = mw->findChild<QWidget*>(report);
        QVERIFY(isShown(preview));
        auto* prompt = mw->findChild<Print_Prom*>();
        QVERIFY(prompt && prompt->isVisible() && prompt->isModal());
        QCOMPARE(prompt->windowTitle(), QStringLiteral("Dialog Caption"));

        prompt->CancelButton->click();
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(toolbarState(), Locked);
        QVERIFY(isShown(preview));

        // This Close takes only the certificate. ended stays at 0, since closing a window does not
        // end the program.
        click("btnExit");
        QVERIFY(!isShown(preview));
        QVERIFY(!app().Flags.OpenFlagCertificate);
        QCOMPARE(toolbarState(), AtStart);
        QCOMPARE(ended, 0);
    }

    // The tag comparison is case-sensitive: 'lpg' gets the CNG captions, and so does an empty tag.
    void westBengalGasCaptionsFromTag_data()
    {
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("hc");
        QTest::newRow("LPG") << "LPG" << "LPG" << "RHC(ppm)";
        QTest::newRow("PET - LPG") << "PET - LPG" << "LPG" << "RHC(ppm)";
        QTest::newRow("CNG") << "CNG" << "CNG" << "NMHC(ppm)";
        QTest::newRow("lpg lower case") << "lpg" << "CNG" << "NMHC(ppm)";
        QTest::newRow("empty") << "" << "CNG" << "NMHC(ppm)";
    }

    void westBengalGasCaptionsFromTag()
    {
        QFETCH(QString, fuel);
        QFETCH(QString, gas);
        QFETCH(QString, hc);
        // State 27 uses the layout that reads the Print tag.
        app().StateIndex = 27;
        MainToolbar::setEnabled(TbButton::Print, true);
        MainToolbar::setTag(TbButton::Print, fuel);
        click("btnPrint");
        dsrWBPrint* report = dsrWBPrint::loaded();
        QVERIFY(report);
        QCOMPARE(report->control(QStringLiteral("Label59")).caption, gas);
        QCOMPARE(report->control(QStringLiteral("Label68")).caption, hc);
        // The print consumes the tag and leaves it empty.
        QCOMPARE(MainToolbar::tag(TbButton::Print), QString());
    }

    // Outside West Bengal the tag is left for the next print.
    void tagKeptOutsideWestBengal()
    {
        app().StateIndex = 20;
        MainToolbar::setEnabled(TbButton::Print, true);
        MainToolbar::setTag(TbButton::Print, QStringLiteral("CNG"));
        click("btnPrint");
        QCOMPARE(MainToolbar::tag(TbButton::Print), QStringLiteral("CNG"));
        // State 20 shows the same certificate, yet keeps the LPG captions while the tag says CNG.
        QCOMPARE(dsrWBPrint::loaded()->control(QStringLiteral("Label59")).caption, QStringLiteral("LPG"));
        QCOMPARE(dsrWBPrint::loaded()->control(QStringLiteral("Label68")).caption, QStringLiteral("RHC(ppm)"));
    }

    // A print that fails before its certificate shows is told as the print's failure, and leaves
    // the toolbar as it was (Print and its tag too): the print can be tried again.
    void failingPrintShowsErrorBox()
    {
        // With the database closed, the print fails before any certificate is built.
        Database::close();
        MainToolbar::setEnabled(TbButton::Print, true);
        MainToolbar::setTag(TbButton::Print, QStringLiteral("LPG"));
        const QString before = toolbarState();
        script->answerOk();
        click("btnPrint");
        QCOMPARE(script->shown().size(), 1);
        // The text must match to the character, the error number and the CR-LF pairs included.
        QCOMPARE(script->last().text, QStringLiteral("Error No : -2147467259\r\n\r\nThe database is not open."));
        QCOMPARE(script->last().title, QStringLiteral("Print Info"));
        QCOMPARE(script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(toolbarState(), before);
        QCOMPARE(MainToolbar::tag(TbButton::Print), QStringLiteral("LPG"));
        QVERIFY(!app().Flags.OpenFlagCertificate);
        QVERIFY(!Print_Prom::loaded());
    }

    // New while the disk refuses the reads of the database (another program has just written to
    // it), each read of the test window's opening refused in turn, from the saved-test window: a
    // test window that could not read what it shows is closed after telling, and the toolbar is
    // as with no test window (New, Open and Settings enabled, Print disabled, "Exit"); New once
    // the disk reads opens it with its number.
    void newWhileTheDiskRefusesReads()
    {
        // Each pass gives RefusedReads a larger skip, so the reads of the test window's opening
        // are refused in turn. The loop stops at the first pass in which end reports that nothing
        // was refused, and fails if skip reaches MostReads without that happening.
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the test window never opened");
            script->clear();
            script->answerOk().answerOk().answerOk();
            click("btnOpen");
            QVERIFY(frmOpen::loaded());
            std::optional<RefusedReads> refused(skip);
            // A failure to set up the refusal is reported along with its reason.
            QVERIFY2(refused->failure().isEmpty(), qPrintable(refused->failure()));
            click("btnNew");
            const int fired = refused->end();
            QVERIFY(!frmOpen::loaded());
            bool failed = false;
            // A pass counts as failed when any recorded box is titled 'Error message'.
            for (const DialogScript::Shown& s : script->shown())
                failed = failed || s.title == u"Error message";
            if (!failed) {
                QVERIFY(frmNew::loaded());
                QVERIFY(!frmNew::loaded()->Text1[0]->text().isEmpty());
                QCOMPARE(toolbarState(), QStringLiteral("New- Open+ Reports+ Backup+ Settings- Setup+ Print- Help+ Close"));
                if (fired == 0) {
                    // A skip of 0 with nothing refused would mean no read reached the disk, and
                    // the test would prove nothing.
                    QVERIFY2(skip > 0, "no read went to the disk");
                    script->clear();
                    break;
                }
                // A refusal fired but the window opened anyway, so the window is closed before the
                // next pass.
                click("btnExit");
                QVERIFY(!frmNew::loaded());
                continue;
            }
            // After a failure the test window goes away later, so the test waits for it and for
            // its subwindow.
            QTRY_VERIFY(!frmNew::loaded());
            QTRY_VERIFY(mw->MdiArea->subWindowList().isEmpty());
            QVERIFY(!app().Flags.OpenFlagNew && !app().Flags.OpenFlagOpen);
            QCOMPARE(app().ActiveRecordForm, 0);
            QCOMPARE(toolbarState(), QStringLiteral("New+ Open+ Reports+ Backup+ Settings+ Setup+ Print- Help+ Exit"));
        }
    }

    // The first Close closes the certificate, the second the test window, the third ends the
    // program.
    void closeWalksDownToTheEnd()
    {
        click("btnNew");
        MainToolbar::setEnabled(TbButton::Print, true); // the test was saved, with its photograph
        {
            // A small image saved under the test's number serves as its photograph, so the print
            // below can be checked to show no box.
            const QString photo = PhotoFiles::pathFor(frmNew::loaded()->Text1[0]->text(), false);
            QDir().mkpath(ProgramFolder::picturePath());
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            QVERIFY(image.save(photo, "JPG"));
        }
        click("btnPrint");
        QVERIFY(script->shown().isEmpty());
        Print_Prom::loaded()->CancelButton->click();

        click("btnExit");
        QVERIFY(!dsrKLPrint::loaded());
        QCOMPARE(toolbarState(), QStringLiteral("New- Open+ Reports+ Backup+ Settings- Setup+ Print- Help+ Close"));
        click("btnExit");
        QVERIFY(!frmNew::loaded());
        QCOMPARE(toolbarState(), AtStart);
        QCOMPARE(ended, 0);

        // On the third Close, the programEnding signal and the end handler each run exactly once.
        QSignalSpy ending(mw, &frmMainMdi::programEnding);
        QPointer<frmMainMdi> main = mw;
        click("btnExit");
        QCOMPARE(ended, 1);
        QCOMPARE(ending.size(), 1);
        // The guarded pointer allows for the main window having been deleted by then.
        QVERIFY(!main || !main->isVisible());
        QVERIFY(script->shown().isEmpty());
    }

    void closeTopWindowOrder_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("dailyReport");
        QTest::addColumn<QString>("certificate");
        QTest::newRow("Karnataka") << 12 << "DailyReport" << "dsrKAPrint";
        QTest::newRow("West Bengal") << 27 << "DailyReport_Landscape" << "dsrWBPrint";
        QTest::newRow("Bihar") << 3 << "DailyReport_Landscape" << "dsrWBPrint";
        QTest::newRow("Kerala") << 13 << "DailyReport" << "dsrKLPrint";
        QTest::newRow("Delhi") << 5 << "DailyReport" << "dsrDLPrint";
    }

    // With every kind of window open at once, each Close closes exactly the next one in priority
    // order; a test window that refuses leaves everything as it was until it agrees.
    void closeTopWindowOrder()
    {
        QFETCH(int, state);
        QFETCH(QString, dailyReport);
        QFETCH(QString, certificate);
        app().StateIndex = state;
        WindowOpenFlags& f = app().Flags;

        click("btnNew");
        frmNew::loaded()->RefuseClose = true;
        click("btnOpen");

        // Each window is shown directly, with its flag set by hand in the same way the toolbar
        // path would set it.
        if (UsesLandscapeDailyReport(state))
            DailyReport_Landscape::load()->showReport();
        else
            DailyReport::load()->showReport();
        f.OpenFlagDailyReport = true;
        MonthlySummaryReport::load()->showReport();
        f.OpenFlagSummaryReport = true;
        AccountReport::load()->showReport();
        f.OpenFlagAccountReport = true;
        ShowCalReport();
        f.OpenFlagCertificate = true;
        {
            // No test is shown in the saved-test window: the certificate of no test.
            const int active = std::exchange(app().ActiveRecordForm, 0);
            switch (StateLayout(state)) {
            case LayoutFamily::Kerala: FillKLCertificate(); break;
            case LayoutFamily::WestBengal: FillWBCertificate(); break;
            case LayoutFamily::Karnataka: FillKACertificate(); break;
            default: FillDLCertificate(); break;
            }
            app().ActiveRecordForm = active;
        }
        frmSettings::load()->showModal();
        f.OpenFlagSettings = true;
        frmBackup::load()->showModal();
        f.OpenFlagBackup = true;
        frmReports::load()->showModal();
        f.OpenFlagReports = true;

        const QStringList order = {QStringLiteral("frmReports"),   dailyReport,
                                   QStringLiteral("MonthlySummaryReport"), QStringLiteral("AccountReport"),
                                   QStringLiteral("frmBackup"),    QStringLiteral("frmSettings"),
                                   certificate,                    QStringLiteral("dsrCalReport"),
                                   QStringLiteral("frmNew"),       QStringLiteral("frmOpen")};
        // The QPointer entries turn null as their windows are deleted, and isShown treats null as
        // closed.
        QList<QPointer<QWidget>> windows;
        for (const QString& name : order) {
            windows << mw->findChild<QWidget*>(name);
            QVERIFY2(isShown(windows.constLast()), qPrintable(name));
        }

        // Each Close must close window i and leave every later window in the order shown.
        for (int i = 0; i < order.size(); ++i) {
            if (order[i] == QLatin1String("frmNew")) {
                const QString state = toolbarState();
                const WindowOpenFlags flags = app().Flags;
                click("btnExit");
                QVERIFY(isShown(windows[i]));
                QCOMPARE(app().Flags, flags);
                QCOMPARE(toolbarState(), state);
                // After the refused Close the test window agrees, and the Close that follows
                // closes it.
                qobject_cast<frmNew*>(windows[i].data())->RefuseClose = false;
            }
            click("btnExit");
            QVERIFY2(!isShown(windows[i]), qPrintable(order[i]));
            for (int j = i + 1; j < order.size(); ++j)
                QVERIFY2(isShown(windows[j]), qPrintable(order[i] + QStringLiteral(" closed ") + order[j]));
            QCOMPARE(ended, 0);
        }
        // Every flag is cleared and the toolbar is back at start; only then does Close end the
        // program.
        QCOMPARE(app().Flags, WindowOpenFlags{});
        QCOMPARE(toolbarState(), AtStart);
        click("btnExit");
        QCOMPARE(ended, 1);
    }

    // A report started from the reports window: the reports window closes, the report's flag is
    // set and the toolbar stays locked until the report closes.
    void reportFromReportsWindow_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("window");
        QTest::newRow("daily") << int(frmReports::Report::Daily) << 12 << "DailyReport";
        // State 24 uses the landscape daily report.
        QTest::newRow("daily landscape") << int(frmReports::Report::Daily) << 24 << "DailyReport_Landscape";
        QTest::newRow("monthly") << int(frmReports::Report::Monthly) << 12 << "MonthlySummaryReport";
        // Monthly and Summary both open MonthlySummaryReport.
        QTest::newRow("summary") << int(frmReports::Report::Summary) << 12 << "MonthlySummaryReport";
        QTest::newRow("account") << int(frmReports::Report::Account) << 12 << "AccountReport";
    }

    void reportFromReportsWindow()
    {
        QFETCH(int, report);
        QFETCH(int, state);
        QFETCH(QString, window);
        app().StateIndex = state;
        click("btnReports");
        frmReports::loaded()->StartReport(frmReports::Report(report));
        QVERIFY(!frmReports::loaded());
        QVERIFY(!app().Flags.OpenFlagReports);
        auto* shown = mw->findChild<QWidget*>(window);
        QVERIFY(isShown(shown));
        QCOMPARE(toolbarState(), QStringLiteral("New- Open- Reports- Backup- Settings- Setup- Print- Help+ Close"));

        // Help over an open report leaves "Close" when it closes.
        click("btnHelp");
        mw->findChild<QDialog*>(QStringLiteral("frmHelp"))->reject();
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));

        // Closing the report runs its own rule, which clears every flag and unlocks the toolbar.
        shown->close();
        QCOMPARE(app().Flags, WindowOpenFlags{});
        QCOMPARE(toolbarState(), AtStart);
    }

    // The monthly report closes the reports window while its own flag is still set, so the
    // reports window's closing leaves Reports disabled and the report's own rule enables it.
    void monthlyReportClosesReportsWindow()
    {
        click("btnReports");
        MonthlySummaryReport::load()->showReport();
        app().Flags.OpenFlagSummaryReport = true;
        MonthlySummaryReport::loaded()->close();
        QVERIFY(!frmReports::loaded());
        QCOMPARE(app().Flags, WindowOpenFlags{});
        QCOMPARE(toolbarState(), AtStart);
    }

    // The settings window loaded without being shown (as the test window's make list may leave
    // it) still runs its closing rule when CloseTopWindow closes it.
    void closeTopWindowClosesHiddenSettings()
    {
        new frmSettings;
        // The flag, the pressed Settings button and Close are set by hand, as the login would set
        // them.
        app().Flags.OpenFlagSettings = true;
        MainToolbar::setPressed(TbButton::Settings, true);
        MainToolbar::showClose();
        click("btnExit");
        QVERIFY(!frmSettings::loaded());
        QCOMPARE(app().Flags, WindowOpenFlags{});
        QCOMPARE(toolbarState(), AtStart);
        QCOMPARE(ended, 0);
    }

    // The settings window writes printout headings to the analyser, which acknowledges each
    // character 40 ms late (a heading frame takes over a second), when the toolbar's Close is
    // pressed or the main window is closed (the program's own quit, which closes every window as
    // Qt's quit does). Neither cuts a frame: the settings window closes, or the program ends, once
    // the write is over and its last box answered; the analyser holds the headings typed.
    void closingWhileTheSettingsWindowWrites_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("toolbar Close") << false;
        QTest::newRow("main window closed") << true;
    }
    void closingWhileTheSettingsWindowWrites()
    {
        QFETCH(bool, quit);
        AnalyserSimulator sim;
        QVERIFY(sim.start());
        sim.setAckDelayMs(40);
        // The simulator's port reaches the program through TOVIX_COM1. The guard clears it
        // whenever the test leaves, a failed check included.
        qputenv("TOVIX_COM1", sim.devicePath().toLocal8Bit());
        const auto unsetPort = qScopeGuard([] { qunsetenv("TOVIX_COM1"); });
        auto endedAt = std::make_shared<int>(-1);
        // The end handler records how many bytes the analyser had received when the end ran, then
        // closes every window, as a real quit would.
        frmMainMdi::setProgramEnd([this, &sim, endedAt] {
            ++ended;
            *endedAt = int(sim.received().size());
            QApplication::closeAllWindows(); // what QCoreApplication::quit() does first
        });
        App& a = app();
        a.PortIndex = 0;
        a.BaudText = QStringLiteral("9600");
        // Opened as the login opens it for the administrator.
        a.Flags.OpenFlagSettings = true;
        MainToolbar::setPressed(TbButton::Settings, true);
        MainToolbar::showClose();
        frmSettings* w = frmSettings::load();
        w->showModal();
        w->SSTab1->setCurrentIndex(frmSettings::SystemSettings);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Text6[0]->setText(QStringLiteral("KORVA TEST CENTRE"));
        w->Text6[1]->setText(QStringLiteral("MG ROAD"));
        w->Text6[2]->setText(QStringLiteral("MYSURU 570001"));
        const QStringList frames{"*d    KORVA TEST CENTRE   $", "*e         MG ROAD        $", "*f      MYSURU 570001     $"};
        auto closedAt = std::make_shared<int>(-1);
        connect(w, &QDialog::finished, this, [&sim, closedAt] { *closedAt = int(sim.received().size()); });
        // Yes confirms the write and Ok answers the completion box; exactly these two boxes are
        // expected later.
        script->answer(Answer::Yes).answerOk();
        QTest::mouseClick(w->cmdCustWrite, Qt::LeftButton);
        QVERIFY(w->exchangeRunning());
        // Waits for five characters, so the close comes in the middle of the first frame.
        QTRY_VERIFY_WITH_TIMEOUT(sim.charactersReceived() >= 5, 8000);

        QPointer<frmMainMdi> main = mw;
        if (quit) {
            // The main window refuses to close while the write runs, and the end is not called
            // yet.
            QVERIFY(!mw->close());
            QCOMPARE(ended, 0);
        } else {
            // Close waits as well: the flag stays set and the caption stays Close.
            click("btnExit");
            QVERIFY(a.Flags.OpenFlagSettings);
            QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));
        }
        QVERIFY(isShown(w));
        QVERIFY(w->exchangeRunning());

        // Each frame is 27 characters, so 81 characters at 40 ms each take about 3.2 s, well
        // within the 20 s allowed.
        QTRY_VERIFY_WITH_TIMEOUT(!frmSettings::loaded(), 20000);
        QCOMPARE(sim.frames(), frames);
        // What the analyser received equals the joined frames, so no frame was cut short or
        // repeated.
        QCOMPARE(sim.received(), frames.join(QString()).toLatin1()); // whole frames only
        QCOMPARE(sim.heading(1), QStringLiteral("    KORVA TEST CENTRE   "));
        // The settings window finished only after the last byte had arrived.
        QCOMPARE(*closedAt, int(sim.received().size()));
        QCOMPARE(script->shown().size(), 2);
        QCOMPARE(script->last().text, QStringLiteral("transmission completed successfully."));
        QVERIFY(!a.Flags.OpenFlagSettings);
        if (quit) {
            QTRY_COMPARE(ended, 1);
            // The end also ran only after every byte had arrived.
            QCOMPARE(*endedAt, int(sim.received().size()));
            QVERIFY(!main || !main->isVisible());
        } else {
            QCOMPARE(toolbarState(), AtStart);
            // A short wait confirms that Close did not also end the program.
            QTest::qWait(100);
            QCOMPARE(ended, 0);
            QVERIFY(main && main->isVisible());
        }
    }

    void restoreRulesBesideRecordWindows_data()
    {
        QTest::addColumn<bool>("testWindow");
        QTest::addColumn<bool>("savedTestWindow");
        QTest::addColumn<int>("activeForm");
        QTest::addColumn<QString>("afterReport");
        QTest::addColumn<QString>("afterDialog");
        QTest::newRow("none") << false << false << 0 << AtStart << QStringLiteral("Exit");
        QTest::newRow("test window") << true << false << 1
                                     << QStringLiteral("New- Open+ Reports+ Backup+ Settings- Setup+ Print- Help+ Close")
                                     << QStringLiteral("Close");
        QTest::newRow("saved-test window")
            << false << true << 2 << QStringLiteral("New+ Open- Reports+ Backup+ Settings+ Setup+ Print- Help+ Close")
            << QStringLiteral("Close");
        // The test window kept open behind the saved-test window (Open, its close refused): New
        // goes back to it, as after the toolbar's Open.
        QTest::newRow("both, the saved-test window in use")
            << true << true << 2 << QStringLiteral("New+ Open- Reports+ Backup+ Settings- Setup+ Print- Help+ Close")
            << QStringLiteral("Close");
        QTest::newRow("both, the test window in use")
            << true << true << 1 << QStringLiteral("New- Open- Reports+ Backup+ Settings- Setup+ Print- Help+ Close")
            << QStringLiteral("Close");
    }

    // The two closing rules on a locked toolbar, with the record windows' flags as given: a
    // report's rule unlocks what the open record windows allow; a dialog's rule only releases its
    // button and keeps "Close" while a record window is open.
    void restoreRulesBesideRecordWindows()
    {
        QFETCH(bool, testWindow);
        QFETCH(bool, savedTestWindow);
        QFETCH(int, activeForm);
        QFETCH(QString, afterReport);
        QFETCH(QString, afterDialog);
        app().ActiveRecordForm = activeForm;
        // lock puts the toolbar into its report-open state: Close is shown and every button except
        // Help is disabled.
        const auto lock = [] {
            MainToolbar::showClose();
            for (int b : {TbButton::New, TbButton::Open, TbButton::Reports, TbButton::Backup, TbButton::Settings,
                          TbButton::PageSetup, TbButton::Print})
                MainToolbar::setEnabled(b, false);
        };
        WindowOpenFlags& f = app().Flags;
        f.OpenFlagNew = testWindow;
        f.OpenFlagOpen = savedTestWindow;

        lock();
        f.OpenFlagCertificate = true;
        // The report rule is given a pointer to the flag member, clears that flag, and enables
        // only what the record windows' flags allow.
        RestoreToolbarAfterReport(&WindowOpenFlags::OpenFlagCertificate);
        QVERIFY(!f.OpenFlagCertificate);
        QCOMPARE(toolbarState(), afterReport);

        lock();
        MainToolbar::setPressed(TbButton::Backup, true);
        f.OpenFlagBackup = true;
        const QString locked = toolbarState();
        RestoreToolbarAfterDialog(&WindowOpenFlags::OpenFlagBackup, TbButton::Backup);
        QVERIFY(!f.OpenFlagBackup);
        // The dialog's rule only removes Backup's pressed mark and, with no record window open,
        // turns Close back into Exit; every disabled button stays disabled.
        QCOMPARE(toolbarState(), QString(locked).replace(QStringLiteral("Backup-*"), QStringLiteral("Backup-"))
                                     .replace(QStringLiteral("Close"), afterDialog));
    }

    // The calibration report locks the toolbar but keeps Exit, unlike the Locked string, and
    // closing the report clears its flag and restores the toolbar.
    void calibrationReportLocksToolbar()
    {
        ShowCalReport();
        QCOMPARE(toolbarState(), QStringLiteral("New- Open- Reports- Backup- Settings- Setup- Print- Help+ Exit"));
        dsrCalReport::loaded()->close();
        QVERIFY(!app().Flags.OpenFlagCalReport);
        QCOMPARE(toolbarState(), AtStart);
    }

    // Closing the main window first closes the record windows. A test window that refuses makes
    // the whole close fail without ending the program; once it agrees, the program ends and the
    // test window's flag is cleared.
    void closingTheFrameClosesRecordWindows()
    {
        click("btnNew");
        frmNew::loaded()->RefuseClose = true;
        QVERIFY(!mw->close());
        QCOMPARE(ended, 0);
        QVERIFY(isShown(frmNew::loaded()));

        frmNew::loaded()->RefuseClose = false;
        QVERIFY(mw->close());
        QCOMPARE(ended, 1);
        QVERIFY(!app().Flags.OpenFlagNew);
    }

    // A click that moves the focus elsewhere (a read-only box of the saved-test window sends it
    // to the certificate list) leaves the view where the operator is looking.
    void clickedFocusLeavesTheViewAlone()
    {
        mw->showNormal();
        mw->resize(640, 420);
        click("btnOpen");
        frmOpen* w = frmOpen::loaded();
        mw->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mw));
        QScrollBar* bar = mw->MdiArea->verticalScrollBar();
        // Waits until layout has given the scroll bar a range.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTest::mouseClick(w->Text2[31], Qt::LeftButton);
        QVERIFY(w->cboPuccNo->hasFocus());
        // The bar stays at its maximum: focus given by a mouse click does not scroll the view.
        QCOMPARE(bar->value(), bar->maximum());
    }

    // Taking the main window apart moves the focus out of the windows inside it; the view must not
    // try to follow it into the parts already gone.
    void deletedWithWindowsOpen()
    {
        click("btnNew");
        frmBackup::load()->showModal();
        QVERIFY(QTest::qWaitForWindowActive(frmBackup::loaded()));
        // A focus widget must exist inside the main window for its deletion to move the focus.
        QVERIFY(QApplication::focusWidget());
        delete mw;
        // Set to null so that cleanup does not touch the deleted window.
        mw = nullptr;
        // The backup window was deleted together with its parent.
        QVERIFY(!frmBackup::loaded());
    }

    // Writes the main window's picture when TOVIX_SCREENSHOT names a file.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("TOVIX_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("TOVIX_SCREENSHOT not set");
        // The design size, the same one startUpShowsMainWindow expects after a first start.
        mw->resize(792, 599);
        QVERIFY(QTest::qWaitForWindowExposed(mw));
        QVERIFY(mw->grab().save(path));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
