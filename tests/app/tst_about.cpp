/*
 * Checks the About box that the main window's Help button opens. It checks the labels drawn from
 * the stored settings, the window title and the version grid read from tbl_Version, how the box
 * behaves while database reads fail, and what the toolbar shows once it closes. Each test opens
 * the box through the shared fixture's click on btnHelp and reaches its widgets through
 * frmHelp::loaded(). After each test, cleanup requires that no message box was shown that the test
 * did not collect or expect.
 */
#include "main_window_fixture.h"
#include "refused_reads.h"
#include "platform/database.h"
#include "platform/settings_store.h"
#include "session/app_state.h"
#include "app/frm_help.h"
#include "app/main_window.h"
#include "session/toolbar_state.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

class AboutTest : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;

    // Opens the box the way the operator does and returns the instance now loaded, or null when
    // nothing loaded.
    frmHelp* openAbout()
    {
        fx.click("btnHelp");
        return frmHelp::loaded();
    }

private slots:
    // Each test starts from a fresh fixture; a failed start stops the test before it touches any
    // window.
    void init() { QVERIFY(fx.start(false)); }

    void cleanup()
    {
        // Any message box a test expected is collected or cleared before it ends, so one still
        // listed here was unasked.
        QVERIFY(fx.script->shown().isEmpty());
        QVERIFY(fx.finish());
    }

    void labels_data()
    {
        // The eight settings are stored in this order under the keys listed in labels(); the
        // fourteen expected texts follow the label order of the array built there.
        QTest::addColumn<QStringList>("settings"); // KEY, VERSION, DUEDATE, PORT, BAUD, STATE, WITHLABEL, CHECK
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("expected"); // Label5, 6, 7, 8, 9, 18, 19, 10, 11, 12, 13, 14, 15, 20
        QTest::addColumn<bool>("coCorrector");

        // The port label shows the stored number plus one ("0" shows 1, "14" shows 15), and CHECK
        // "1" turns the CO corrector on.
        QTest::newRow("five gas, Karnataka")
            << QStringList{"00CD-12AB", "1234-00A5", "01/06/27", "0", "9600", "12", "True", "1"} << 2
            << QStringList{": 4779", ": 00CD-12AB", ": 1234-00A5", ": YES", ": NO", ": YES", ": NO", ": 01/06/27", ": 1",
                           ": 9600", ": Karnataka", ": Five Gas", ": with Label", ": True"}
            << true;
        // Lower-case letters are no digits to this window: the nearest digit to their right
        // counts instead (none here), so "12ab" reads 4608. The version's option digits are
        // upper-cased first.
        QTest::newRow("lower-case key and version, Sikkim")
            << QStringList{"00c9-12ab", "0000-00a5", "", "14", "4800", "28", "False", "0"} << 0
            << QStringList{": 4608", ": 00c9-12ab", ": 0000-00a5", ": YES", ": NO", ": YES", ": NO", ": ", ": 15",
                           ": 4800", ": Sikkim", ": Single Gas", ": without Label", ": False"}
            << false;
        // With the version's option digits all F, all four option labels read YES; state 0 is the
        // first state on the list.
        QTest::newRow("all option bits, state 0")
            << QStringList{"00CA-0001", "0102-000F", "31/12/30", "2", "9600", "0", "False", "0"} << 1
            << QStringList{": 1", ": 00CA-0001", ": 0102-000F", ": YES", ": YES", ": YES", ": YES", ": 31/12/30", ": 3",
                           ": 9600", ": Andhra Pradesh", ": Two Gas", ": without Label", ": False"}
            << false;
        // With WITHLABEL set, "true" in lower case also reads as with Label.
        QTest::newRow("0xFA options, Jharkhand")
            << QStringList{"00CD-FFFF", "0203-00FA", "", "1", "19200", "11", "true", "1"} << 2
            << QStringList{": 65535", ": 00CD-FFFF", ": 0203-00FA", ": NO", ": YES", ": NO", ": YES", ": ", ": 2",
                           ": 19200", ": Jharkhand", ": Five Gas", ": with Label", ": True"}
            << true;
        // Not exactly 0 to 28: no state; printout mode: no format; unreadable print type and CO
        // corrector count as false; an empty version sets no option.
        QTest::newRow("state 012, printout mode, odd texts")
            << QStringList{"00C9-0000", "", "", "", "", "012", "perhaps", "yes"} << 4
            << QStringList{": 0", ": 00C9-0000", ": ", ": NO", ": NO", ": NO", ": NO", ": ", ": 1", ": ", "", "",
                           ": without Label", ": False"}
            << false;
        // An empty key shows only ": ", and a port that is not a number ("abc") shows 1, as an
        // empty one does.
        QTest::newRow("state 29, version 0000-0000")
            << QStringList{"", "0000-0000", "", "abc", "9600", "29", "False", "0"} << 3
            << QStringList{": 0", ": ", ": 0000-0000", ": NO", ": NO", ": NO", ": NO", ": ", ": 1", ": 9600", "", "",
                           ": without Label", ": False"}
            << false;
    }

    // Every label shows the stored setting (not the program's loaded value), with ": " in front.
    void labels()
    {
        QFETCH(QStringList, settings);
        QFETCH(int, model);
        QFETCH(QStringList, expected);
        QFETCH(bool, coCorrector);

        // Stored first, so the window can only get these values by reading the store as it opens.
        const char* keys[] = {"KEY", "VERSION", "DUEDATE", "PORT", "BAUD", "STATE", "WITHLABEL", "CHECK"};
        for (int i = 0; i < 8; ++i)
            QVERIFY(SettingsStore::set(QString::fromLatin1(keys[i]), settings[i]));
        App& a = app();
        a.AnalyserModel = model;
        // The CO corrector is set to the opposite of the expected value, so the later check proves
        // that opening the box set it from CHECK.
        a.CoCorrector = !coCorrector;
        a.InstrumentKey = QStringLiteral("FFFF-FFFF"); // loaded values are not what it shows
        a.BaudText = QStringLiteral("1200");
        a.StateIndex = 5;

        frmHelp* w = openAbout();
        QVERIFY(w && w->isVisible() && w->isModal());
        // Same order as the expected column, so index i pairs each label with its text.
        const QLabel* labels[] = {w->Label5,  w->Label6,  w->Label7,  w->Label8,  w->Label9,  w->Label18, w->Label19,
                                  w->Label10, w->Label11, w->Label12, w->Label13, w->Label14, w->Label15, w->Label20};
        for (int i = 0; i < 14; ++i)
            QCOMPARE(labels[i]->text(), expected[i]);
        QCOMPARE(a.CoCorrector, coCorrector);

        // Each panel's colons stand in one column, the CO corrector's with the others.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Takes the width of the text in front of the first colon, maps it into window coordinates
        // and returns the colon's x; the window must be exposed first for the geometry to be real.
        const auto colonAt = [w](const QLabel* l) {
            return l->mapTo(w, QPoint(l->fontMetrics().horizontalAdvance(l->text().left(l->text().indexOf(u':'))), 0)).x();
        };
        // Two panels: Label6 anchors the first group and Label5 the second, and every label in a
        // group must put its colon at its anchor's x.
        for (const QLabel* l : {w->Label6, w->Label11, w->Label12, w->Label13, w->Label14, w->Label15, w->Label20})
            QCOMPARE(colonAt(l), colonAt(w->Label6));
        for (const QLabel* l : {w->Label7, w->Label8, w->Label9, w->Label18, w->Label19, w->Label10})
            QCOMPARE(colonAt(l), colonAt(w->Label5));
    }

    void windowAndVersionGrid()
    {
        // Only the part before the first '/' is expected in Label1, so the version suffix and the
        // trailing number stay out of the heading.
        app().IdentificationString = QStringLiteral("KORVA Tovix 2.3.01/0000-0000/258");
        // A version without a description, and more versions than the grid's 49 rows.
        sqlExec(QStringLiteral("insert into tbl_Version (Version, ReleasedDate, Description) values (?, ?, ?)"),
                {QStringLiteral("1.7"), QStringLiteral("2017-02-01"), QString()});
        // Four versions are already in the table, so 4 + 1 + 46 = 51 versions make 52 rows with
        // the heading row.
        for (int i = 0; i < 46; ++i)
            sqlExec(QStringLiteral("insert into tbl_Version (Version, ReleasedDate, Description) values (?, ?, ?)"),
                    {QStringLiteral("3.%1").arg(i + 10), QStringLiteral("2024-01-01"), QStringLiteral("later")});

        frmHelp* w = openAbout();
        QCOMPARE(w->windowTitle(), QStringLiteral("About KORVA Tovix"));
        QCOMPARE(w->Label1->text(), QStringLiteral("KORVA Tovix 2.3.01"));
        QCOMPARE(w->cmdOk->text(), QStringLiteral("O&k"));
        QVERIFY(w->cmdOk->isDefault());

        // Row 0 holds the headings and version rows start at 1; the 1.7 row sits third, between
        // the stored versions.
        QTableWidget* grid = w->MSFlexGrid1;
        QCOMPARE(grid->toolTip(), QStringLiteral("version details"));
        QCOMPARE(grid->columnCount(), 3);
        const auto cell = [grid](int r, int c) {
            const QTableWidgetItem* item = grid->item(r, c);
            return item ? item->text() : QString();
        };
        QCOMPARE(cell(0, 0), QStringLiteral("Version"));
        QCOMPARE(cell(0, 1), QStringLiteral("Released Date"));
        QCOMPARE(cell(0, 2), QStringLiteral(" Description"));
        QCOMPARE(cell(1, 0), QStringLiteral("1.0.00"));
        QCOMPARE(cell(1, 2), QStringLiteral("First release"));
        QCOMPARE(grid->item(1, 0)->textAlignment(), int(Qt::AlignCenter));
        QCOMPARE(cell(3, 0), QStringLiteral("1.7"));
        QCOMPARE(cell(3, 1), QStringLiteral("2017-02-01"));
        // A null description comes out as an empty cell rather than a missing one or a "null"
        // text.
        QCOMPARE(cell(3, 2), QString());
        QCOMPARE(cell(4, 0), QStringLiteral("2.0.00"));
        QCOMPARE(cell(5, 0), QStringLiteral("2.3.00"));
        // 51 versions: none is dropped.
        QCOMPARE(grid->rowCount(), 52);
        QCOMPARE(cell(51, 0), QStringLiteral("3.55"));
    }

    // The About box while the disk refuses the reads of the database (another program has just
    // written to it), each read of its opening refused in turn: the versions that cannot be read
    // are told in the box's title, and the box opens all the same, with its headings and whatever
    // was read before; it closes as ever. Once the disk reads again it shows every version.
    void aboutWhileTheDiskRefusesReads()
    {
        // Sixty long rows make the reads of opening many enough that refusing each one in turn
        // covers every step of the load.
        for (int i = 0; i < 60; ++i)
            sqlExec(QStringLiteral("insert into tbl_Version (Version, ReleasedDate, Description) values (?, ?, ?)"),
                    {QStringLiteral("3.%1").arg(i + 10), QStringLiteral("2024-01-01"), QString(200, u'x')});
        // Each round lets `skip` reads through and then refuses reads; MostReads bounds the loop,
        // so a box that keeps failing ends the test instead of spinning.
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the About box never got through");
            // Cleared and re-armed every round, because each failed round answers exactly one
            // error box.
            fx.script->clear();
            fx.script->answerOk();
            RefusedReads refused(skip);
            QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
            frmHelp* w = openAbout();
            // The count of refused reads that actually fired; zero means every read of the opening
            // came before the refusal began.
            const int fired = refused.end();
            QVERIFY(w);
            QVERIFY(w->isVisible());
            QTableWidget* grid = w->MSFlexGrid1;
            QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Version"));
            // With nothing refused the box is whole: 4 + 60 versions make 65 rows, the last one
            // 3.69. A zero on the first round would mean opening read nothing from disk.
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QVERIFY(fx.script->shown().isEmpty());
                QCOMPARE(grid->rowCount(), 65);
                QCOMPARE(grid->item(64, 0)->text(), QStringLiteral("3.69"));
                fx.script->clear();
                w->cmdOk->click();
                break;
            }
            // Any refused read gives exactly one critical box, titled like the About window and
            // naming the database path with native separators.
            QCOMPARE(fx.script->shown().size(), 1);
            QCOMPARE(fx.script->last().text, QStringLiteral("Error No : -2147467259\r\n\r\nThe database '%1' could not be used "
                                                            "(disk I/O error).")
                                                 .arg(QDir::toNativeSeparators(Database::filePath())));
            QCOMPARE(fx.script->last().title, QStringLiteral("About KORVA Tovix"));
            QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
            // The Help button stays pressed while the half-filled box is open, and is released
            // when Ok unloads it.
            QVERIFY(MainToolbar::isPressed(TbButton::Help));
            w->cmdOk->click();
            QVERIFY(!frmHelp::loaded());
            QVERIFY(!MainToolbar::isPressed(TbButton::Help));
        }
        QCOMPARE(fx.script->unexpected(), 0);
    }

    // Each row names the open-window flag set before About opens, and the Exit button's caption
    // expected after About closes.
    void closing_data()
    {
        QTest::addColumn<QString>("openFlag");
        QTest::addColumn<QString>("caption");
        QTest::newRow("nothing else open") << "" << "Exit";
        QTest::newRow("test window") << "OpenFlagNew" << "Close";
        QTest::newRow("saved-test window") << "OpenFlagOpen" << "Close";
        QTest::newRow("daily report") << "OpenFlagDailyReport" << "Close";
        QTest::newRow("summary report") << "OpenFlagSummaryReport" << "Close";
        QTest::newRow("account report") << "OpenFlagAccountReport" << "Close";
        QTest::newRow("certificate") << "OpenFlagCertificate" << "Close";
        // The calibration report flag does not keep "Close": with only it set the caption goes
        // back to Exit, as with no window open.
        QTest::newRow("calibration report") << "OpenFlagCalReport" << "Exit";
    }

    void closing()
    {
        QFETCH(QString, openFlag);
        QFETCH(QString, caption);
        WindowOpenFlags& f = app().Flags;
        const std::pair<const char*, bool*> flags[] = {
            {"OpenFlagNew", &f.OpenFlagNew},
            {"OpenFlagOpen", &f.OpenFlagOpen},
            {"OpenFlagDailyReport", &f.OpenFlagDailyReport},
            {"OpenFlagSummaryReport", &f.OpenFlagSummaryReport},
            {"OpenFlagAccountReport", &f.OpenFlagAccountReport},
            {"OpenFlagCertificate", &f.OpenFlagCertificate},
            {"OpenFlagCalReport", &f.OpenFlagCalReport}};
        // An empty openFlag matches no name, so no flag is set and the "nothing else open" case
        // needs no branch of its own.
        for (const auto& [name, flag] : flags)
            if (openFlag == QLatin1String(name))
                *flag = true;

        frmHelp* w = openAbout();
        QVERIFY(f.OpenFlagAbout);
        QVERIFY(MainToolbar::isPressed(TbButton::Help));
        // While About is open the Exit button reads Close whatever else is open, so only the
        // caption after closing tells the cases apart.
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));
        w->cmdOk->click();
        QVERIFY(!frmHelp::loaded());
        QVERIFY(!f.OpenFlagAbout);
        QVERIFY(!MainToolbar::isPressed(TbButton::Help));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), caption);

        // Built afresh each time.
        frmHelp* again = openAbout();
        // A second opening builds a new window, and its Label20 carries one colon, so no ": "
        // prefix is added twice.
        QVERIFY(again && again != w);
        QCOMPARE(again->Label20->text().count(u':'), 1);
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
