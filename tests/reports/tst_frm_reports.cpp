/*
 * Tests the reports window and the period rules behind it. The data-driven period test calls
 * ReportPeriod::request directly with a fixed today. The other tests open frmReports through the
 * fixture's Reports button, switch its tab pages and press its buttons. Message boxes and file
 * dialogs are answered and recorded by fx.script. init starts the fixture and fakes the clock on
 * Today, and cleanup restores the system clock before checking that the fixture finishes, so each
 * test closes or rejects what it opened.
 */
#include "main_window_fixture.h"
#include "refused_reads.h"
#include "stored_tests.h"

#include "session/app_state.h"
#include "inspection/saved_tests.h"
#include "platform/database.h"
#include "session/toolbar_state.h"
#include "platform/clock.h"
#include "platform/up_down.h"
#include "reports/frm_reports.h"
#include "reports/list_reports.h"
#include "reports/report_period.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using ReportPeriod::Page;

// Registers Page with the meta-type system so it can be a QTest data column and be read back by
// QFETCH.
Q_DECLARE_METATYPE(ReportPeriod::Page)

namespace {
// The fixed "today" shared by the faked clock and the period table. Every relative date such as
// Today.addDays(1) depends on it, and the table expects it to print as a Monday.
const QDate Today(2026, 12, 14);
}

class TestFrmReports : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;

    // Returns the form that the Reports click loaded, made visible so visibility checks on it and
    // its children hold, or null when the click loaded none.
    frmReports* openReports()
    {
        fx.click("btnReports");
        frmReports* w = frmReports::loaded();
        if (w)
            w->setVisible(true);
        return w;
    }

private slots:
    void init()
    {
        QVERIFY(fx.start());
        // Ten o'clock on Today: the future-date refusals and the form's default dates are measured
        // against this moment.
        Clock::setFake(QDateTime(Today, QTime(10, 0)));
    }
    void cleanup()
    {
        // The real clock comes back before finish so that nothing the fixture does at shutdown
        // sees the fake time.
        Clock::useSystem();
        QVERIFY(fx.finish());
    }

    // --- The period and its checks -------------------------------------------------------

    void period_data()
    {
        // An empty refusal means the period is accepted. A refused request is expected to carry
        // null from and to dates and empty title and texts.
        QTest::addColumn<Page>("page");
        QTest::addColumn<QDate>("a"); // daily day, or From
        QTest::addColumn<QDate>("b"); // To
        QTest::addColumn<bool>("byMonth");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("periodText");
        QTest::addColumn<QString>("toText");

        // A null QDate. It fills inputs the row's page does not use and is the expected from and
        // to of a refusal.
        const QDate none;
        QTest::newRow("daily today") << Page::Daily << Today << none << false << 0 << 0 << "" << Today << Today << ""
                                     << " Monday , December 14 , 2026" << "";
        QTest::newRow("daily, a Friday") << Page::Daily << QDate(2015, 6, 5) << none << false << 0 << 0 << "" << QDate(2015, 6, 5)
                                         << QDate(2015, 6, 5) << "" << " Friday , June 5 , 2015" << "";
        // Tomorrow is refused as "invalid date." in lower case, while a null date gives "Invalid
        // date."; the comparison is exact, so the case matters.
        QTest::newRow("daily tomorrow") << Page::Daily << Today.addDays(1) << none << false << 0 << 0 << "invalid date."
                                        << none << none << "" << "" << "";
        QTest::newRow("daily, no date") << Page::Daily << none << none << false << 0 << 0 << "Invalid date." << none << none
                                        << "" << "" << "";
        // By month, the daily page widens the day to its whole month: 10 Feb 2016 becomes 1 Feb to
        // 29 Feb, because 2016 is a leap year.
        QTest::newRow("daily by month, leap February") << Page::Daily << QDate(2016, 2, 10) << none << true << 0 << 0 << ""
                                                       << QDate(2016, 2, 1) << QDate(2016, 2, 29) << "MONTHLY REPORT"
                                                       << "February  2016" << "";
        // 20 Dec 2026 is six days after Today, so it is refused even though its month is the
        // current one.
        QTest::newRow("daily by month, a later day of this month") << Page::Daily << QDate(2026, 12, 20) << none << true << 0
                                                                   << 0 << "invalid date." << none << none << "" << "" << "";
        QTest::newRow("monthly, this month") << Page::Monthly << none << none << false << 12 << 2026 << "" << QDate(2026, 12, 1)
                                             << QDate(2026, 12, 31) << "MONTHLY REPORT" << " December , 2026" << "";
        QTest::newRow("monthly, last December") << Page::Monthly << none << none << false << 12 << 2025 << ""
                                                << QDate(2025, 12, 1) << QDate(2025, 12, 31) << "MONTHLY REPORT"
                                                << " December , 2025" << "";
        // January 2027 starts after Today's month, so the monthly page refuses it.
        QTest::newRow("monthly, next month") << Page::Monthly << none << none << false << 1 << 2027 << "invalid date." << none
                                             << none << "" << "" << "";
        QTest::newRow("summary") << Page::Summary << QDate(2026, 11, 1) << QDate(2026, 11, 30) << false << 0 << 0 << ""
                                 << QDate(2026, 11, 1) << QDate(2026, 11, 30) << "SUMMARY REPORT" << "November 1, 2026"
                                 << "November 30, 2026";
        QTest::newRow("summary, one day") << Page::Summary << Today << Today << false << 0 << 0 << "" << Today << Today
                                          << "SUMMARY REPORT" << "December 14, 2026" << "December 14, 2026";
        // From lies after To and both lie in the future. The expected message is the interval one,
        // so the interval check must run before the future-date checks.
        QTest::newRow("interval first, both in the future") << Page::Summary << Today.addDays(9) << Today.addDays(3) << false
                                                            << 0 << 0 << "invalid date intervals." << none << none << ""
                                                            << "" << "";
        // On the Account page, a From in the future is named first; the next row, with From on
        // Today and To in the future, names TO.
        QTest::newRow("from in the future") << Page::Account << Today.addDays(1) << Today.addDays(2) << false << 0 << 0
                                            << "invalid FROM date." << none << none << "" << "" << "";
        QTest::newRow("to in the future") << Page::Account << Today << Today.addDays(2) << false << 0 << 0
                                          << "invalid TO date." << none << none << "" << "" << "";
        // Account texts print as dd/MMM/yyyy, unlike the long dates of the Daily and Summary
        // pages.
        QTest::newRow("account") << Page::Account << QDate(2015, 6, 5) << QDate(2015, 7, 4) << false << 0 << 0 << ""
                                 << QDate(2015, 6, 5) << QDate(2015, 7, 4) << "" << "05/Jun/2015" << "04/Jul/2015";
    }
    void period()
    {
        QFETCH(Page, page);
        QFETCH(QDate, a);
        QFETCH(QDate, b);
        QFETCH(bool, byMonth);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QString, refusal);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, title);
        QFETCH(QString, periodText);
        QFETCH(QString, toText);
        // Column a fills both the daily date and From, and b fills To, so one table serves every
        // page; the expected values show which fields each page reads.
        ReportPeriod::Entries e;
        e.page = page;
        e.daily = a;
        e.dailyByMonth = byMonth;
        e.month = month;
        e.year = year;
        e.from = a;
        e.to = b;
        // Today is passed in rather than read from Clock, so the function is checked apart from
        // the window.
        const ReportPeriod::Request r = ReportPeriod::request(e, Today);
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(r.from, from);
        QCOMPARE(r.to, to);
        QCOMPARE(r.title, title);
        QCOMPARE(r.periodText, periodText);
        QCOMPARE(r.toText, toText);
    }

    void yearSpinnerStaysBetween2000AndThisYear()
    {
        // yearDown stops at 2000 and yearUp stops at Today's year: 2026 stays 2026 and 2025 goes
        // up to 2026.
        QCOMPARE(ReportPeriod::yearDown(2001), 2000);
        QCOMPARE(ReportPeriod::yearDown(2000), 2000);
        QCOMPARE(ReportPeriod::yearUp(2026, Today), 2026);
        QCOMPARE(ReportPeriod::yearUp(2025, Today), 2026);

        frmReports* w = openReports();
        // Page 1 is the monthly page, and it opens on Today's month and year. Up at 2026 stays
        // put, and down goes to 2025.
        w->SSTab1->setCurrentIndex(1);
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("December"));
        QCOMPARE(w->Combo1->count(), 12);
        QCOMPARE(w->Text1->text(), QStringLiteral("2026"));
        w->UpDown1->upButton()->click();
        QCOMPARE(w->Text1->text(), QStringLiteral("2026"));
        w->UpDown1->downButton()->click();
        QCOMPARE(w->Text1->text(), QStringLiteral("2025"));
        w->reject();
    }

    // --- The window ----------------------------------------------------------------------

    void enteringAPageResetsItsDates()
    {
        // The screenshot loop ends on page 0 so that the daily-page checks below still hold when
        // screenshots are taken.
        frmReports* w = openReports();
        // TOVIX_SCREENSHOT_DIR=folder: the window as the operator sees it, for the documentation.
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            for (int page : {1, 0})
                w->SSTab1->setCurrentIndex(page), w->grab().save(QStringLiteral("%1/reports-page%2.png").arg(dir).arg(page));
        }
        // Page 0 is the daily page, whose date picker DTPicker5 starts on Today.
        QVERIFY(app().DailyTabSelected);
        QCOMPARE(w->DTPicker5->date(), Today);
        // Page 2 is the summary page. Leaving it for page 3 and coming back resets DTPicker1 from
        // 1 Jan 2026 to Today.
        w->SSTab1->setCurrentIndex(2);
        QVERIFY(app().SummaryTabSelected && !app().DailyTabSelected);
        w->DTPicker1->setDate(QDate(2026, 1, 1));
        w->SSTab1->setCurrentIndex(3);
        w->SSTab1->setCurrentIndex(2);
        QCOMPARE(w->DTPicker1->date(), Today);
        QCOMPARE(w->DTPicker2->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(w->DTPicker5->focusPolicy(), Qt::ClickFocus);
        w->reject();
    }

    void exportOnlyOnTamilNadusDailyPage_data()
    {
        QTest::addColumn<int>("state");
        // State indexes 23 and 12 are the rows' states. Export must show only for 23, and only on
        // page 0.
        QTest::newRow("Tamil Nadu") << 23;
        QTest::newRow("Karnataka") << 12;
    }
    void exportOnlyOnTamilNadusDailyPage()
    {
        QFETCH(int, state);
        app().StateIndex = state;
        frmReports* w = openReports();
        QCOMPARE(w->Export->isVisibleTo(w), state == 23);
        w->SSTab1->setCurrentIndex(1);
        QVERIFY(!w->Export->isVisibleTo(w));
        w->SSTab1->setCurrentIndex(0);
        QCOMPARE(w->Export->isVisibleTo(w), state == 23);
        w->reject();
    }

    // Tamil Nadu's Export while the disk refuses the reads of the database (another program has
    // just written to it), each read refused in turn: the export's own box tells the failure and
    // never "Successful", the chosen file is not written, and the reports window stays open with
    // nothing else over it, so that Export can be pressed again; once the disk reads it exports.
    void exportUnderRefusedReadsKeepsTheWindow()
    {
        namespace Col = SavedTests::Col;
        // Index 23 makes the Export button visible on the daily page.
        app().StateIndex = 23;
        QSqlDatabase db = Database::connection();
        // 120 rows are written in one transaction, with PUCC numbers AB017000001 to AB017000120
        // and dates cycling over 1–30 November, four per day.
        QVERIFY(db.transaction());
        for (int i = 0; i < 120; ++i)
            insertStoredRow(storedTestRow({{Col::PUCCNo, QStringLiteral("AB017%1").arg(i + 1, 6, 10, QLatin1Char('0'))},
                                           {Col::TestDate, QStringLiteral("2026-11-%1").arg(i % 30 + 1, 2, 10, QLatin1Char('0'))}}));
        QVERIFY(db.commit());
        const QString file = fx.env->programFolder() + QStringLiteral("/november.txt");
        frmReports* w = openReports();
        w->DTPicker5->setDate(QDate(2026, 11, 20));
        // Each pass lets a growing number of reads through before refusing. The pass whose end()
        // reports no refusal fired is the one where the export got through, and MostReads bounds
        // the passes.
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the export never got through");
            // The script is reset and reloaded each pass: the file dialog, if asked, gets the
            // chosen file, and the box that follows gets OK.
            fx.script->clear();
            fx.script->answerFileIfAsked(file).answerOk();
            RefusedReads refused(skip);
            QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
            w->Export->click();
            // end() stops the refusals and returns how many fired, so the checks below read the
            // disk normally.
            const int fired = refused.end();
            QCOMPARE(frmReports::loaded(), w);
            QVERIFY(w->isVisible() && w->Export->isEnabled());
            QCOMPARE(QApplication::activeModalWidget(), w);
            // Success is told under the title "Info", and a failure under the export's own title
            // "Export".
            QCOMPARE(fx.script->last().title, fired == 0 ? QStringLiteral("Info") : QStringLiteral("Export"));
            if (fired == 0) {
                // A success on the very first pass would mean the export took no read from the
                // disk at all.
                QVERIFY2(skip > 0, "no read went to the disk");
                QCOMPARE(fx.script->last().text, QStringLiteral("The Export Operation is Successful done."));
                QFile f(file);
                QVERIFY(f.open(QIODevice::ReadOnly));
                // One CRLF line end is expected for each of the 120 seeded rows.
                QCOMPARE(f.readAll().count("\r\n"), 120);
                break;
            }
            QVERIFY(fx.script->last().text.contains(QStringLiteral("could not be read (Input/output error); nothing was exported")));
            // A failed pass must leave no file behind, so the next pass cannot pass on an earlier
            // file.
            QVERIFY(!QFile::exists(file));
        }
        w->reject();
    }

    void refusedPeriodKeepsTheWindow()
    {
        frmReports* w = openReports();
        // Tomorrow on the daily page is refused with a critical "Alert message", the form stays
        // loaded, and no daily report is flagged open.
        w->DTPicker5->setDate(Today.addDays(1));
        fx.script->answerOk();
        w->cmeReports->click();
        QCOMPARE(fx.script->last().text, QStringLiteral("invalid date."));
        QCOMPARE(fx.script->last().title, QStringLiteral("Alert message"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(frmReports::loaded(), w);
        QVERIFY(!app().Flags.OpenFlagDailyReport);
        w->reject();
        // A plain close gives the toolbar back.
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Exit"));
        QVERIFY(MainToolbar::isEnabled(TbButton::Reports));
        QVERIFY(!MainToolbar::isPressed(TbButton::Reports));
    }

    void windowIsFixedInArial()
    {
        frmReports* w = openReports();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Neither resizable nor maximisable, at least the designed 5760 x 3855 twips.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // The design sizes are in twips; 15 twips make one pixel at 96 dpi, so 5760 x 3855 is at
        // least 384 x 257 pixels.
        QVERIFY(w->width() >= 5760 / 15 && w->height() >= 3855 / 15);
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        // Every text in Arial, and every control of every page inside the window.
        for (int page = 0; page < w->SSTab1->count(); ++page) {
            w->SSTab1->setCurrentIndex(page);
            // Children hidden on other pages fail isVisibleTo and are skipped, so each page checks
            // only its own controls.
            for (QWidget* c : w->findChildren<QWidget*>()) {
                if (!c->isVisibleTo(w))
                    continue;
                QVERIFY2(c->font().family() == QLatin1String("Arial"), qPrintable(c->objectName()));
                // The child's rectangle is mapped into window coordinates before the containment
                // test, since nested controls have parent-relative positions.
                const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
                QVERIFY2(w->rect().contains(r), qPrintable(c->objectName()));
            }
        }
        w->reject();
    }

    void acceptedPeriodOpensTheReport()
    {
        frmReports* w = openReports();
        // Page 3 is the account page, with DTPicker3 as From and DTPicker4 as To.
        w->SSTab1->setCurrentIndex(3);
        w->DTPicker3->setDate(QDate(2026, 11, 1));
        w->DTPicker4->setDate(QDate(2026, 11, 30));
        w->cmeReports->click();
        // An accepted period unloads the form and loads an AccountReport carrying the chosen
        // dates.
        QVERIFY(!frmReports::loaded());
        AccountReport* report = AccountReport::loaded();
        QVERIFY(report);
        QVERIFY(app().Flags.OpenFlagAccountReport);
        QCOMPARE(app().ReportFromDate, QDate(2026, 11, 1));
        QCOMPARE(app().ReportToDate, QDate(2026, 11, 30));
        QCOMPARE(report->Period.periodText, QStringLiteral("01/Nov/2026"));
        QCOMPARE(report->Period.toText, QStringLiteral("30/Nov/2026"));
        // While a report is open, Reports is disabled and Exit reads "Close"; closing the report
        // enables Reports again.
        QVERIFY(!MainToolbar::isEnabled(TbButton::Reports));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));
        report->close();
        QVERIFY(MainToolbar::isEnabled(TbButton::Reports));
    }
};

// QTEST_MAIN builds the application object the widgets need. The moc include is required because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmReports)
#include "tst_frm_reports.moc"
