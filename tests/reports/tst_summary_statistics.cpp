// The figures of the monthly and the summary report: counts by class and verdict, fees, the
// certificate-number ranges, the fee column's rule, and a failing database.
#include "database_test_case.h"
#include "dialog_script.h"
#include "refused_reads.h"
#include "stored_tests.h"
#include "test_env.h"

#include "platform/database.h"
#include "platform/settings_store.h"
#include "session/app_state.h"
#include "inspection/saved_tests.h"
#include "reports/summary_statistics.h"

#include <QtTest>

using namespace SavedTests;
using namespace SummaryStatistics;

namespace {

void addTest(const char* date, const char* type, const char* result, QVariant fee, const char* pucc)
{
    insertStoredRow(storedTestRow({{Col::PUCCNo, pucc},
                                   {Col::TestDate, date},
                                   {Col::VehicleType, type},
                                   {Col::Result, result},
                                   {Col::Fee, fee}}));
}

const char* const TwoOld = "2W Mfg On/Before 31st Mar 2000";
const char* const TwoNew = "2W Mfg After 31st Mar 2000";
const char* const Three = "3W Mfg After 31st Mar 2000";

// March 2016 with a test on either side of it.
void addFixtureMonth()
{
    addTest("2016-02-29", TwoNew, "PASS", 50.0, "AB017000001");
    addTest("2016-03-01", TwoNew, "PASS", 60.0, "AB017000010");
    // Texts compare without regard to case.
    addTest("2016-03-05", "2w mfg on/before 31st mar 2000", "pass", 60.5, "ab017000009");
    addTest("2016-03-10", TwoOld, "FAIL", 60.0, "FAB017000003");
    addTest("2016-03-12", Three, "PASS", 80.0, "AB017000012");
    addTest("2016-03-15", "4W B S | | & Above", "FAIL", 100.0, "FAB017000004");
    addTest("2016-03-15", "4W less than B S | |", "PASS", 100.0, "AB017000013");
    addTest("2016-03-20", "Bus", "PASS", 150.0, "AB017000014");
    addTest("2016-03-21", "Other", "FAIL", 70.0, "FAB017000005");
    // In none of the classes: counted among the others, its fee nowhere.
    addTest("2016-03-22", "Tractor", "PASS", 90.0, "AB017000015");
    // Neither passed nor failed: in no count, its fee in its class.
    addTest("2016-03-25", Three, "ABORT", 40.0, "AB017000016");
    addTest("2016-03-31", "Bus", "FAIL", 150.0, "FAB017000006");
    addTest("2016-04-01", "Bus", "PASS", 150.0, "AB017000099");
}

} // namespace

class TstSummaryStatistics : public DatabaseTestCase
{
    Q_OBJECT

private slots:
    void fixtureMonthByClassVerdictAndFee()
    {
        addFixtureMonth();
        const Figures f = compute(QDate(2016, 3, 1), QDate(2016, 3, 31));
        const QMap<QString, QString> c = captions(f);
        // Row: total, passed, rejected, fee.
        const QList<QStringList> expected = {
            {"Label21", "3", "Label26", "2", "Label31", "1", "Fee_2Wheeler", "180.5"},
            {"Label22", "1", "Label27", "1", "Label32", "0", "Fee_3Wheeler", "120"},
            {"Label23", "2", "Label28", "1", "Label33", "1", "Fee_4Wheeler", "200"},
            {"Bus_Total", "2", "Bus_Pass", "1", "Bus_Rej", "1", "Fee_Bus", "300"},
            {"Label24", "2", "Label29", "1", "Label34", "1", "Fee_Other", "70"},
            // 180.5 is taken to the even 180 as it is added: 870, not 870.5.
            {"Label25", "10", "Label30", "6", "Label35", "4", "Fee_Total", "870"},
        };
        for (const QStringList& row : expected)
            for (int i = 0; i < row.size(); i += 2)
                QCOMPARE(c.value(row[i]), row[i + 1]);
        // The first passed test of the month is 03-01's, whatever the numbers' text order.
        QCOMPARE(c.value("Label40"), QStringLiteral("AB017000010"));
        QCOMPARE(c.value("Label41"), QStringLiteral("AB017000015"));
        QCOMPARE(c.value("Label42"), QStringLiteral("FAB017000003"));
        QCOMPARE(c.value("Label43"), QStringLiteral("FAB017000006"));
        QVERIFY(!f.noVehicleTested());
        for (const ClassFigures& r : f.rows)
            QCOMPARE(r.passed + r.rejected, r.total());
    }

    void emptyPeriodAndPassedOnly()
    {
        addFixtureMonth();
        Figures f = compute(QDate(2017, 1, 1), QDate(2017, 1, 31));
        QMap<QString, QString> c = captions(f);
        for (const char* cell : {"Label21", "Label26", "Label31", "Bus_Total", "Bus_Rej", "Label24", "Label29",
                                 "Label25", "Label30", "Label35", "Fee_2Wheeler", "Fee_Other", "Fee_Total"})
            QCOMPARE(c.value(cell), QStringLiteral("0"));
        for (const char* cell : {"Label40", "Label41", "Label42", "Label43"})
            QCOMPARE(c.value(cell), QStringLiteral("-"));
        QVERIFY(f.noVehicleTested());

        f = compute(QDate(2016, 3, 1), QDate(2016, 3, 1));
        c = captions(f);
        QCOMPARE(c.value("Label40"), QStringLiteral("AB017000010"));
        QCOMPARE(c.value("Label41"), QStringLiteral("AB017000010"));
        QCOMPARE(c.value("Label42"), QStringLiteral("-"));
        QCOMPARE(c.value("Label43"), QStringLiteral("-"));
        QVERIFY(!f.noVehicleTested());
    }

    void firstAndLastIssued_data()
    {
        // The centre KA/01. The tests of March 2023 in the order they were stored, as
        // "number date time"; the counters as they stand; the four range cells.
        QTest::addColumn<QStringList>("tests");
        QTest::addColumn<QString>("passCounter");
        QTest::addColumn<QString>("failCounter");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("an ordinary month")
            << QStringList{"KA01000100 03-14 09:05 AM", "KA01000101 03-14 11:40 AM", "FKA01000040 03-15 10:00 AM",
                           "KA01000102 03-20 02:15 PM", "FKA01000041 03-21 04:00 PM"}
            << "000102" << "000041" << QStringList{"KA01000100", "KA01000102", "FKA01000040", "FKA01000041"};
        QTest::newRow("across the wrap")
            << QStringList{"KA01999998 03-14 09:05 AM", "KA01999999 03-14 09:30 AM", "FKA01999999 03-14 10:00 AM",
                           "KA01000000 03-14 10:30 AM", "FKA01000000 03-15 10:00 AM", "KA01000001 03-15 11:00 AM"}
            << "000001" << "000000" << QStringList{"KA01999998", "KA01000001", "FKA01999999", "FKA01000000"};
        // 999990 issued, the numbering went on past the wrap, then Next no was set to 999991 (a
        // gap the round before had left): the counter stands at 999990 again.
        QTest::newRow("a Set back into a gap of the round before")
            << QStringList{"KA01999990 03-14 09:05 AM", "KA01999992 03-14 09:30 AM", "KA01999997 03-14 11:00 AM",
                           "KA01999999 03-14 12:30 PM", "KA01000000 03-14 01:00 PM", "KA01000001 03-14 03:00 PM"}
            << "999990" << "000000" << QStringList{"KA01999990", "KA01000001", "-", "-"};
        // Stored out of their order (a restore brought the morning after the afternoon): the time
        // of day decides, read as a time (12 AM is midnight, 12 PM noon; "01:05 PM" sorts first
        // as text); of two tests of the same minute, the one stored first.
        QTest::newRow("the time of day, not the storing order")
            << QStringList{"KA01000000 03-14 01:05 PM", "KA01000001 03-14 04:45 PM", "KA01999999 03-14 12:10 PM",
                           "KA01999997 03-14 12:05 AM", "KA01999998 03-14 11:55 AM", "FKA01000007 03-14 09:00 AM",
                           "FKA01000005 03-14 09:00 AM"}
            << "000001" << "000007" << QStringList{"KA01999997", "KA01000001", "FKA01000007", "FKA01000005"};
        QTest::newRow("the other forms of a time")
            << QStringList{"KA01000003 03-14 13:05", "KA01000001 03-14 09:05:30 AM", "KA01000004 03-14 01:10 PM",
                           "KA01000002 03-14 9:06 AM"}
            << "000004" << "000000" << QStringList{"KA01000001", "KA01000004", "-", "-"};
        // The day comes before the time: an evening's test is not after the next morning's.
        QTest::newRow("the date first")
            << QStringList{"KA01000002 03-15 08:00 AM", "KA01000001 03-14 11:00 PM"}
            << "000002" << "000000" << QStringList{"KA01000001", "KA01000002", "-", "-"};
        // Another centre's tests, brought by a restore, count where they were issued.
        QTest::newRow("another centre's numbers")
            << QStringList{"KA01000005 03-14 10:00 AM", "AB017000900 03-02 10:00 AM", "ZZ09000001 03-30 10:00 AM",
                           "FKA01000003 03-14 10:00 AM"}
            << "000005" << "000003" << QStringList{"AB017000900", "ZZ09000001", "FKA01000003", "FKA01000003"};
    }

    // The first and last numbers issued in the period are those of the first and the last test
    // issued (by date, then time of day, then storing order): never a comparison of the numbers,
    // which after the wrap or a Set do not follow the order they were given in.
    void firstAndLastIssued()
    {
        QFETCH(QStringList, tests);
        QFETCH(QString, passCounter);
        QFETCH(QString, failCounter);
        QFETCH(QStringList, cells);
        app().CentreLabelCode = QStringLiteral("KA");
        app().CentreStationCode = QStringLiteral("01");
        QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), passCounter));
        QVERIFY(SettingsStore::set(QStringLiteral("FAILPUCC"), failCounter));
        // Tests of the months around.
        addTest("2023-02-28", TwoNew, "PASS", 50.0, "KA01999980");
        addTest("2023-04-01", TwoNew, "FAIL", 50.0, "FKA01999980");
        for (const QString& t : tests) {
            const QString number = t.section(u' ', 0, 0);
            insertStoredRow(storedTestRow({{Col::PUCCNo, number},
                                           {Col::TestDate, QStringLiteral("2023-") + t.section(u' ', 1, 1)},
                                           {Col::TestTime, t.section(u' ', 2)},
                                           {Col::VehicleType, TwoNew},
                                           {Col::Result, number.startsWith(u'F') ? "FAIL" : "PASS"}}));
        }
        const QMap<QString, QString> c = captions(compute(QDate(2023, 3, 1), QDate(2023, 3, 31)));
        QCOMPARE((QStringList{c.value("Label40"), c.value("Label41"), c.value("Label42"), c.value("Label43")}), cells);
    }

    // More tests than a 16-bit count holds.
    void largeCountsAreExact()
    {
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        QVERIFY(q.prepare("insert into tbl_Details (PUCCNo, TestDate, VehicleType, Result, Fee) values (?, ?, ?, ?, ?)"));
        for (int i = 0; i < 40000; ++i) {
            q.addBindValue(QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0')));
            q.addBindValue("2016-05-10");
            q.addBindValue(TwoNew);
            q.addBindValue("PASS");
            q.addBindValue(60.0);
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
        const Figures f = compute(QDate(2016, 5, 1), QDate(2016, 5, 31));
        QCOMPARE(f.rows[TwoWheeler].passed, 40000);
        QCOMPARE(f.rows[Others].passed, 0);
        QCOMPARE(f.rows[Total].passed, 40000);
        QCOMPARE(*f.rows[Total].fee, 2400000.0);
    }

    void feeColumn_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Tamil Nadu summary") << 23 << "SUMMARY REPORT" << true;
        QTest::newRow("Tamil Nadu monthly") << 23 << "MONTHLY REPORT" << false;
        QTest::newRow("Karnataka summary") << 12 << "SUMMARY REPORT" << false;
        QTest::newRow("Karnataka monthly") << 12 << "MONTHLY REPORT" << false;
    }
    void feeColumn()
    {
        QFETCH(int, state);
        QFETCH(QString, title);
        QFETCH(bool, shown);
        QCOMPARE(showsFeeColumn(state, title), shown);
    }

    // The disk refuses the reads of the database (another program has just written to it), each
    // read of the figures refused in turn, in a period of many pages of tests: the failure is
    // told and there are no figures at all, or the figures are those of every test of the period,
    // never of the tests read before the refusal.
    void refusedReadsGiveAllFiguresOrNone_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("a month") << QDate(2016, 3, 1) << QDate(2016, 3, 31);
        QTest::newRow("a day") << QDate(2016, 3, 15) << QDate(2016, 3, 15);
    }
    void refusedReadsGiveAllFiguresOrNone()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const char* const types[] = {TwoOld, TwoNew, Three, "4W B S | | & Above", "Bus", "Other", "Tractor"};
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        for (int i = 0; i < 700; ++i)
            addTest(qPrintable(QStringLiteral("2016-03-%1").arg(i % 31 + 1, 2, 10, QLatin1Char('0'))), types[i % 7],
                    i % 3 ? "PASS" : "FAIL", 50.0 + i % 4,
                    qPrintable(QStringLiteral("%1AB017%2").arg(i % 3 ? "" : "F").arg(i + 1, 6, 10, QLatin1Char('0'))));
        QVERIFY(db.commit());
        const QMap<QString, QString> whole = captions(compute(from, to));
        QVERIFY(whole.value("Label25").toInt() > 0);
        DialogScript script;
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the figures never got through");
            script.clear();
            script.answerOk();
            RefusedReads refused(skip);
            QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
            const std::optional<Figures> f = FillSummaryStatistics(from, to);
            const int fired = refused.end();
            if (f) {
                QCOMPARE(captions(*f), whole);
                QVERIFY(script.shown().isEmpty());
                if (fired == 0) {
                    QVERIFY2(skip > 0, "no read went to the disk");
                    break;
                }
                continue;
            }
            QCOMPARE(script.shown().size(), 1);
            QCOMPARE(script.last().text, QStringLiteral("Error No : -2147467259\r\n\r\nThe database '%1' could not be used "
                                                        "(disk I/O error).")
                                             .arg(QDir::toNativeSeparators(Database::sqliteFileName())));
            QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        }
        script.clear();
    }

    // A database that cannot give the figures: an error, and no figures at all.
    void failingQueryGivesNoFigures()
    {
        addFixtureMonth();
        sqlExec("alter table tbl_Details rename to tbl_Gone");
        DialogScript script;
        script.answerOk();
        const std::optional<Figures> f = FillSummaryStatistics(QDate(2016, 3, 1), QDate(2016, 3, 31));
        QVERIFY(!f);
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(script.last().text.startsWith("Error No : "));
        QVERIFY(script.last().text.contains("tbl_Details"));
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);

        sqlExec("alter table tbl_Gone rename to tbl_Details");
        const std::optional<Figures> ok = FillSummaryStatistics(QDate(2016, 3, 1), QDate(2016, 3, 31));
        QVERIFY(ok);
        QCOMPARE(ok->rows[Total].total(), 10);
        QCOMPARE(script.shown().size(), 1);
    }
};

QTEST_MAIN(TstSummaryStatistics)
#include "tst_summary_statistics.moc"
