// The saved-test window and the old-vehicle lookup on a centre's years of tests: the lists open,
// page, narrow and follow each other, and a test is found by either number, each timed (their
// limits are held by make bench); a page deep down a list and a look-up by key against a page read
// in the same run. The database is generated once (200,000 tests; TOVIX_SCALE_ROWS sets another count, e.g.
// 1000000 for a measurement by hand; TOVIX_SCALE_DB names a database made beforehand by
// tovix-gen-tests-db, used instead of generating one).
#include "stored_tests.h"
#include "speed_limit.h"
#include "test_env.h"
#include "tests_db_generator.h"

#include "platform/database.h"
#include "inspection/saved_test_lists.h"
#include "inspection/saved_tests.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

using namespace SavedTests;

namespace {

constexpr qint64 BudgetMs = ScaleBudgetMs;

QString lastStored(const char* column)
{
    QSqlQuery q = sqlExec(QStringLiteral("select \"%1\" from tbl_Details order by rowid desc limit 1").arg(QLatin1String(column)));
    return q.next() ? q.value(0).toString() : QString();
}

qint64 lastRowId()
{
    QSqlQuery q = sqlExec(QStringLiteral("select max(rowid) from tbl_Details"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// The medians of runs timings of f, on the clock and of processor time: a step measured on a
// warm cache, not the odd run that met a busy machine.
template <typename F>
SpeedLimit::Cost medianCost(const char* what, int runs, F&& f)
{
    QVector<double> cpu, wall;
    for (int i = 0; i < runs; ++i) {
        const SpeedLimit::Cost c = SpeedLimit::measure(f);
        cpu << c.cpuMs;
        wall << c.wallMs;
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    const SpeedLimit::Cost median{cpu[cpu.size() / 2], wall[wall.size() / 2]};
    qInfo("%s: %.3f ms, %.3f ms processor (medians of %d)", what, median.wallMs, median.cpuMs, runs);
    return median;
}

// The median time on the clock, in milliseconds.
template <typename F>
double medianMs(const char* what, int runs, F&& f)
{
    return medianCost(what, runs, std::forward<F>(f)).wallMs;
}

} // namespace

class TstSavedTestsScale : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    qint64 rows = 0;

    template <typename F>
    qint64 timed(const char* what, F&& f)
    {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 ms = t.nsecsElapsed() / 1000000;
        qInfo("%s: %.2f ms", what, double(t.nsecsElapsed()) / 1e6);
        return ms;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        TestsDbOptions opts;
        opts.rows = scaleTestRows();
        const QString made = qEnvironmentVariable("TOVIX_SCALE_DB");
        if (!made.isEmpty()) {
            QVERIFY2(QFile::link(made, Database::filePath()), qPrintable(made));
        } else {
            const TestsDbResult r = generateTestsDatabase(Database::filePath(), opts);
            qInfo("generated %lld tests in %lld ms", r.rows, r.milliseconds);
        }
        env->openDatabase();
        QSqlQuery q = sqlExec(QStringLiteral("select count(*) from tbl_Details"));
        QVERIFY(q.next());
        rows = q.value(0).toLongLong();
        if (made.isEmpty())
            QCOMPARE(rows, opts.rows);
    }
    void cleanupTestCase() { env.reset(); }

    // Form_Load: both lists filled with their first page, in two combo boxes.
    void windowListsOpen()
    {
        QComboBox cboPuccNo, cboVehNo;
        const qint64 ms = timed("opening both lists", [&] {
            cboPuccNo.setModel(new SavedTestListModel(SavedTestListModel::Column::PuccNo, &cboPuccNo));
            cboVehNo.setModel(new SavedTestListModel(SavedTestListModel::Column::VehicleNo, &cboVehNo));
            cboPuccNo.setCurrentIndex(0);
            cboVehNo.setCurrentIndex(0);
        });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QCOMPARE(cboPuccNo.count(), SavedTestListModel::PageSize + 1);
        QCOMPARE(cboVehNo.count(), SavedTestListModel::PageSize + 1);
        QCOMPARE(cboPuccNo.itemText(0), QStringLiteral("Select PUCC No."));
        QCOMPARE(cboVehNo.itemText(0), QStringLiteral("Select Vehicle No."));
    }

    void scrollingReadsPages()
    {
        SavedTestListModel m(SavedTestListModel::Column::VehicleNo);
        for (int page = 0; page < 20; ++page) {
            QVERIFY(m.canFetchMore({}));
            const qint64 ms = timed("next page", [&] { m.fetchMore({}); });
            TOVIX_BENCH_LIMIT(ms, BudgetMs);
        }
        QCOMPARE(m.rowCount(), 21 * SavedTestListModel::PageSize + 1);
    }

    // ShowSavedTest by either list, and the old-vehicle lookup, for the newest test (the last
    // rows of the table, furthest from where the lists begin).
    void lookupsByEitherNumber()
    {
        const QString pucc = lastStored("PUCCNo");
        const QString vehicle = lastStored("VehicleNo");
        QVERIFY(!pucc.isEmpty() && !vehicle.isEmpty());

        SavedTest byVehicle, byPucc;
        qint64 ms = timed("show by vehicle number", [&] { byVehicle = loadVehicleEntry(lastRowId(), vehicle.toLower()); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QCOMPARE(byVehicle.fields.value("Text2_6").toLower(), vehicle.toLower());
        QCOMPARE(byVehicle.fields.value("cboPuccNo"), pucc);

        ms = timed("show by certificate number", [&] { byPucc = loadSavedTest(ChosenBy::CertificateNo, pucc); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QCOMPARE(byPucc.fields.value("cboVehNo"), vehicle);

        OldVehicleCopy copy;
        ms = timed("old-vehicle lookup", [&] { copy = lookupOldVehicle(vehicle); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QVERIFY(copy.found);
        QCOMPARE(copy.steps.size(), 16);

        ms = timed("unknown vehicle number", [&] { copy = lookupOldVehicle(QStringLiteral("XX00ZZ0000")); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QVERIFY(!copy.found);
    }

    // After a show, the other list is set to the test's number without reading the list up to it.
    void listsFollowEachOther()
    {
        const QString pucc = lastStored("PUCCNo");
        const QString vehicle = lastStored("VehicleNo");
        SavedTestListModel puccList(SavedTestListModel::Column::PuccNo);
        SavedTestListModel vehList(SavedTestListModel::Column::VehicleNo);
        int row = -1;
        qint64 ms = timed("certificate list to the newest test", [&] { row = puccList.revealValue(pucc); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QCOMPARE(puccList.textAt(row), pucc);
        QVERIFY(puccList.rowCount() <= SavedTestListModel::PageSize + 1);

        ms = timed("vehicle list to the newest test's vehicle", [&] { row = vehList.revealValue(vehicle); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QCOMPARE(vehList.textAt(row), vehicle);
        QVERIFY(vehList.rowCount() <= SavedTestListModel::PageSize + 1);

        // The window selects the shown test's own entry.
        vehList.reload();
        ms = timed("vehicle list to the newest test's entry", [&] { row = vehList.revealTest(lastRowId()); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QCOMPARE(vehList.textAt(row), vehicle);
        QCOMPARE(vehList.index(row).data(Qt::UserRole).toLongLong(), lastRowId());
        QVERIFY(vehList.rowCount() <= SavedTestListModel::PageSize + 1);
    }

    // Search as you type in the vehicle list, one keystroke at a time.
    void searchAsYouType()
    {
        const QString vehicle = lastStored("VehicleNo");
        SavedTestListModel m(SavedTestListModel::Column::VehicleNo);
        for (int n = 1; n <= vehicle.size(); ++n) {
            const QString typed = vehicle.left(n).toLower();
            const qint64 ms = timed(qPrintable(QStringLiteral("narrow to \"%1\"").arg(typed)), [&] { m.setPrefix(typed); });
            TOVIX_BENCH_LIMIT(ms, BudgetMs);
            QVERIFY(m.rowCount() > 1);
            QVERIFY(m.textAt(1).startsWith(typed, Qt::CaseInsensitive));
        }
        QVERIFY(m.findFetched(vehicle) >= 1);
    }

    // A narrowed list scrolled deep: every page costs what the first one did, whatever was read
    // before it (each page goes on from the last key read).
    void narrowedListScrolledDeep()
    {
        SavedTestListModel m(SavedTestListModel::Column::VehicleNo);
        const SpeedLimit::Cost first = medianCost("prefix \"w\", page 1", 101, [&] { m.setPrefix(QStringLiteral("w")); });
        TOVIX_BENCH_LIMIT(first.wallMs, BudgetMs);
        const int pages = int(std::min<qint64>(500, rows / SavedTestListModel::PageSize - 10));
        for (int page = 2; page < pages - 5; ++page)
            m.fetchMore({});
        int read = 0;
        const SpeedLimit::Cost deep = medianCost(qPrintable(QStringLiteral("prefix \"w\", page %1").arg(pages)), 11, [&] {
            const int before = m.rowCount();
            m.fetchMore({});
            read += m.rowCount() - before;
        });
        QCOMPARE(read, 11 * SavedTestListModel::PageSize);
        TOVIX_BENCH_LIMIT(deep.wallMs, BudgetMs);
        // A page deep down the list costs about what the first one did (its rows lie further
        // apart in the file), not what re-reading the pages before it would: processor times.
        // With two busy loops on every core the median of the deep pages' clock times once took
        // 14 ms against 0.26 ms for the first page (1.3 ms quiet). The ratio of the clock's times
        // is held by make bench.
        QVERIFY2(deep.cpuMs < 10 * first.cpuMs + 3,
                 qPrintable(QStringLiteral("page 1: %1 ms, deep: %2 ms of processor time").arg(first.cpuMs).arg(deep.cpuMs)));
        TOVIX_BENCH_LIMIT(deep.wallMs, 10 * first.wallMs + 3);
        // In the order of the number, then of storing, every entry beginning with the prefix.
        for (int row = 2; row < m.rowCount(); ++row) {
            const QString a = foldNoCase(m.textAt(row - 1)), b = foldNoCase(m.textAt(row));
            QVERIFY2(a < b || (a == b && m.data(m.index(row - 1), Qt::UserRole).toLongLong()
                                             < m.data(m.index(row), Qt::UserRole).toLongLong()),
                     qPrintable(QStringLiteral("row %1: %2 then %3").arg(row).arg(a, b)));
            QVERIFY(b.startsWith(u'w'));
        }
    }

    // After 100,000 entries read, following the other list finds its entry by key, not by
    // comparing every entry read.
    void followingAfterManyRowsRead()
    {
        SavedTestListModel m(SavedTestListModel::Column::VehicleNo);
        while (m.rowCount() <= 100000 && m.canFetchMore({}))
            m.fetchMore({});
        const int fetched = m.rowCount();
        // The last entry read, and a number that no test has.
        const QString last = m.textAt(fetched - 1);
        int row = -1;
        const SpeedLimit::Cost foundCost =
            medianCost("other list's entry among 100,000 read", 101, [&] { row = m.revealValue(last); });
        const double found = foundCost.wallMs;
        QCOMPARE(foldNoCase(m.textAt(row)), foldNoCase(last));
        QVERIFY(row <= fetched - 1);
        QCOMPARE(m.rowCount(), fetched); // nothing re-read
        TOVIX_BENCH_LIMIT(found, BudgetMs);
        const double missing = medianMs("a number no test has, 100,000 read", 101,
                                        [&] { row = m.revealValue(QStringLiteral("XX00ZZ0000")); });
        QCOMPARE(row, -1);
        QCOMPARE(m.rowCount(), fetched);
        TOVIX_BENCH_LIMIT(missing, BudgetMs);
        // Found by its number: quicker than reading one page of the list (processor times: about
        // 0.002 ms against 0.15 ms, quiet or busy).
        const double page = medianCost("a page of the list", 21, [&] { m.setPrefix(QStringLiteral("w")); }).cpuMs;
        QVERIFY2(foundCost.cpuMs < page,
                 qPrintable(QStringLiteral("found in %1 ms, a page in %2 ms of processor time").arg(foundCost.cpuMs).arg(page)));
    }

    // The hot look-ups, each run many times on one connection.
    void repeatedLookups()
    {
        const QString vehicle = lastStored("VehicleNo");
        const QString pucc = lastStored("PUCCNo");
        SavedTest t;
        const qint64 rowId = lastRowId();
        double ms = medianMs("showing a test by vehicle number", 101, [&] { t = loadVehicleEntry(rowId, vehicle); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QCOMPARE(t.fields.value("Text2_6"), vehicle);
        QCOMPARE(t.fields.value("cboPuccNo"), pucc);
        ms = medianMs("showing a test by certificate number", 101, [&] { t = loadSavedTest(ChosenBy::CertificateNo, pucc); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QCOMPARE(t.fields.value("cboPuccNo"), pucc);
        OldVehicleCopy copy;
        ms = medianMs("old-vehicle lookup", 101, [&] { copy = lookupOldVehicle(vehicle); });
        TOVIX_BENCH_LIMIT(ms, BudgetMs);
        QVERIFY(copy.found);
    }
};

QTEST_MAIN(TstSavedTestsScale)
#include "tst_saved_tests_scale.moc"
