// The month's figures, the month export, a month's backup and restore and a year's backup on a
// centre's years of tests, each timed (their limits are held by make bench); the export of a year
// against reading and writing its rows plainly. The database is generated once (200,000 tests;
// TOVIX_SCALE_ROWS sets another count, e.g. 1000000 for a measurement by hand).
#include "backup_fixture.h"
#include "speed_limit.h"
#include "test_env.h"
#include "tests_db_generator.h"

#include "platform/database.h"
#include "platform/numbers.h"
#include "reports/backup_store.h"
#include "reports/month_export.h"
#include "reports/summary_statistics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest>

using namespace BackupFixture;

namespace {

const QDate MonthFirst(2020, 3, 1);
// The export's processor time against its floor's (1.2 to 1.4 measured, quiet or with two busy
// loops on every core).
constexpr double ExportRatio = 2.0;
const QDate MonthLast(2020, 3, 31);

} // namespace

class TstReportsScale : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString out;
    qint64 monthTests = 0;

    template <typename F>
    qint64 timed(const char* what, F&& f)
    {
        QElapsedTimer t;
        t.start();
        f();
        qInfo("%s: %.1f ms", what, double(t.nsecsElapsed()) / 1e6);
        return t.elapsed();
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        TestsDbOptions opts;
        opts.rows = scaleTestRows();
        const TestsDbResult r = generateTestsDatabase(Database::filePath(), opts);
        qInfo("generated %lld tests in %lld ms", r.rows, r.milliseconds);
        env->openDatabase();
        out = env->programFolder() + QStringLiteral("/out");
        QDir().mkpath(out);
        monthTests = MonthExport::countTests(MonthFirst, MonthLast);
        qInfo("tests in the month: %lld", monthTests);
        QVERIFY(monthTests > 0);
    }
    void cleanupTestCase() { env.reset(); }

    void monthFigures()
    {
        SummaryStatistics::Figures f;
        const qint64 ms = timed("summary figures of a month", [&] { f = SummaryStatistics::compute(MonthFirst, MonthLast); });
        QCOMPARE(f.rows[SummaryStatistics::Total].total(), monthTests);
        TOVIX_BENCH_LIMIT(ms, 300);
    }

    void monthExport()
    {
        const QString path = out + "/month.txt";
        bool written = false;
        const qint64 ms = timed("export of a month", [&] {
            written = MonthExport::writeFile(path, MonthFirst, MonthLast, "017", "6 Months", [](qint64, qint64) { return true; });
        });
        QVERIFY(written);
        QCOMPARE(QFile(path).size() > 0, true);
        TOVIX_BENCH_LIMIT(ms, 500);
    }

    // The export of a year's tests (a month is too short to time) costs little more than
    // reading the same rows and writing their stored texts to a file, each followed by ";":
    // processor time, the best of five rounds of each taken in turn. The clock's times also count
    // the export's wait for the disk when it commits its file, and every wait for a loaded core:
    // with two busy loops on every core their ratio rose from 1.3 to as much as 2.7, while the
    // ratio of processor times stayed at 1.2 to 1.4. The clock's ratio is held by make bench.
    void exportPacedByItsRows()
    {
        const QDate first(2020, 1, 1), last(2020, 12, 31);
        const QString path = out + "/year.txt", plain = out + "/year-plain.txt";
        bool plainWritten = true;
        const auto floorRun = [&] {
            QSqlQuery q = sqlExec(QStringLiteral("select %1 from tbl_Details where TestDate between ? and ? "
                                                 "order by TestDate, rowid").arg(MonthExport::selectList()),
                                  {Dates::toIso(first), Dates::toIso(last)});
            QFile f(plain);
            if (!f.open(QIODevice::WriteOnly)) {
                plainWritten = false;
                return;
            }
            QByteArray buffer;
            while (q.next()) {
                for (int i = 0; i < MonthExport::FieldCount; ++i) {
                    buffer += q.value(i).toString().toLatin1();
                    buffer += ';';
                }
                buffer += "\r\n";
                if (buffer.size() >= 65536) {
                    f.write(buffer);
                    buffer.resize(0);
                }
            }
            f.write(buffer);
            f.close();
        };
        const auto exportRun = [&] { MonthExport::writeFile(path, first, last, "017", "6 Months"); };
        SpeedLimit::Cost floor, exported;
        for (int i = 0; i < 5; ++i) {
            floor.keepBest(SpeedLimit::measure(floorRun));
            exported.keepBest(SpeedLimit::measure(exportRun));
        }
        qInfo("export of a year: %.1f ms processor, %.1f ms clock; its rows read and written as stored: %.1f ms "
              "processor, %.1f ms clock (x%.2f, x%.2f)",
              exported.cpuMs, exported.wallMs, floor.cpuMs, floor.wallMs, exported.cpuMs / floor.cpuMs,
              exported.wallMs / floor.wallMs);
        QVERIFY(plainWritten);
        QVERIFY(QFile(path).size() > 0);
        QVERIFY2(exported.cpuMs < ExportRatio * floor.cpuMs,
                 qPrintable(QStringLiteral("%1 ms against %2 ms of processor time").arg(exported.cpuMs).arg(floor.cpuMs)));
        TOVIX_BENCH_LIMIT(exported.wallMs, 2.0 * floor.wallMs);
    }

    void monthBackupAndRestore()
    {
        const QString path = out + "/month.sqlite";
        std::optional<qint64> n;
        qint64 ms = timed("backup of a month", [&] { n = BackupStore::backupRange(MonthFirst, MonthLast, path, [](qint64, qint64) { return true; }); });
        QCOMPARE(n.value_or(-1), monthTests);
        TOVIX_BENCH_LIMIT(ms, 1000);

        const qint64 before = countOf(Database::connection());
        sqlExec("delete from tbl_Details where TestDate between ? and ?", {Dates::toIso(MonthFirst), Dates::toIso(MonthLast)});
        std::optional<BackupStore::Counts> c;
        ms = timed("restore of a month", [&] { c = BackupStore::restoreFrom(path, [](qint64, qint64) { return true; }); });
        QVERIFY(c);
        QCOMPARE(c->restored, monthTests);
        QCOMPARE(countOf(Database::connection()), before);
        TOVIX_BENCH_LIMIT(ms, 1000);

        ms = timed("restore of a month already there", [&] { c = BackupStore::restoreFrom(path); });
        QCOMPARE(c->skipped, monthTests);
        TOVIX_BENCH_LIMIT(ms, 1000);
    }

    void yearBackup()
    {
        const QString path = out + "/year.sqlite";
        qint64 reports = 0;
        std::optional<qint64> n;
        const qint64 ms = timed("backup of a year", [&] {
            n = BackupStore::backupRange(QDate(2019, 1, 1), QDate(2019, 12, 31), path, [&reports](qint64, qint64) {
                ++reports;
                return true;
            });
        });
        QVERIFY(n.value_or(0) > 0);
        QCOMPARE(reports, 365); // progress after every day
        qInfo("tests in the year: %lld", *n);
        TOVIX_BENCH_LIMIT(ms, 10000);
    }
};

QTEST_MAIN(TstReportsScale)
#include "tst_reports_scale.moc"
