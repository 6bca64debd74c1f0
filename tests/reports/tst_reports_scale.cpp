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
#include "session/app_state.h"
#include "inspection/photo_files.h"
#include "reports/backup_store.h"
#include "reports/month_export.h"
#include "reports/summary_statistics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>
#include <tuple>
#include <optional>
#include <QLocale>
#include <QTime>

#include <sys/resource.h>

using namespace BackupFixture;

namespace {

const QDate MonthFirst(2020, 3, 1);
// The export's processor time against its floor's (1.2 to 1.4 measured, quiet or with two busy
// loops on every core).
constexpr double ExportRatio = 2.0;
const QDate MonthLast(2020, 3, 31);

// The processor time of the children this process has waited for.
double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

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
        // The generated centre's codes: the month's own numbers are placed in the numbering's order.
        app().CentreLabelCode = QStringLiteral("AB");
        app().CentreStationCode = QStringLiteral("017");
        SummaryStatistics::Figures f;
        const qint64 ms = timed("summary figures of a month", [&] { f = SummaryStatistics::compute(MonthFirst, MonthLast); });
        QCOMPARE(f.rows[SummaryStatistics::Total].total(), monthTests);
        TOVIX_BENCH_LIMIT(ms, 300);
        // The first and the last passed test of the month: by date, then time of day, then the
        // order they were stored (the generated times do not follow the numbers).
        QSqlQuery q = sqlExec(QStringLiteral("select PUCCNo, TestDate, TestTime, rowid from tbl_Details where Result = ? "
                                             "and TestDate between ? and ?"),
                              {QStringLiteral("PASS"), Dates::toIso(MonthFirst), Dates::toIso(MonthLast)});
        using Key = std::tuple<QString, QTime, qint64>;
        std::optional<std::pair<Key, QString>> first, last;
        while (q.next()) {
            const Key k{q.value(1).toString(), QLocale::c().toTime(q.value(2).toString(), QStringLiteral("hh:mm AP")),
                        q.value(3).toLongLong()};
            if (!first || k < first->first)
                first = {k, q.value(0).toString()};
            if (!last || last->first < k)
                last = {k, q.value(0).toString()};
        }
        QVERIFY(first && last);
        QCOMPARE(f.passFirst, first->second);
        QCOMPARE(f.passLast, last->second);
        QVERIFY(f.passFirst.startsWith(QStringLiteral("AB017")));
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

    // A month's restore costs what its month holds, not what the table holds: against the sqlite3
    // shell inserting the same rows into the same file, less the shell's own start-up (the same
    // command inserting no row), the three taken in turn, best of seven of each; without the shell,
    // against the same insert on the program's connection. The generator's months grow with the
    // table, so a step that reads every stored test shows in the ratio. make bench holds the ratio
    // to 1.5; make test only prints it (the shell's time is another process's clock, which a
    // loaded machine stretches unlike the restore's).
    void restorePacedByItsRows()
    {
        const QString path = out + "/month-paced.sqlite";
        QCOMPARE(BackupStore::backupRange(MonthFirst, MonthLast, path).value_or(-1), monthTests);
        // A centre that saves tests has the work folder of its saves (empty between saves).
        QVERIFY(QDir().mkpath(PhotoFiles::pendingFolder()));
        const QVariantList month{Dates::toIso(MonthFirst), Dates::toIso(MonthLast)};
        const auto monthStored = [&] {
            QSqlQuery q = sqlExec("select count(*) from tbl_Details where TestDate between ? and ?", month);
            return q.next() ? q.value(0).toLongLong() : -1;
        };
        const auto forget = [&] { sqlExec("delete from tbl_Details where TestDate between ? and ?", month); };
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        const QString quotedPath = QString(path).replace(u'\'', QLatin1String("''"));
        // The shell inserting the month's rows, or (rows false) none of them; its processor time is
        // the child's.
        const auto insertRun = [&](bool rows) {
            forget();
            const QString insert = QStringLiteral("insert into main.tbl_Details select * from paced.tbl_Details%1")
                                       .arg(rows ? QString() : QStringLiteral(" where 0"));
            bool done = true;
            SpeedLimit::Cost cost;
            if (shell.isEmpty()) {
                if (!rows)
                    return SpeedLimit::Cost{0, 0};
                cost = SpeedLimit::measure([&] {
                    sqlExec(QStringLiteral("ATTACH DATABASE ? AS paced"), {path});
                    sqlExec(insert);
                    sqlExec(QStringLiteral("DETACH DATABASE paced"));
                });
            } else {
                const double childBefore = childrenCpuMs();
                cost = SpeedLimit::measure([&] {
                    QProcess p;
                    p.start(shell, {QStringLiteral("-bail"), Database::filePath(),
                                    QStringLiteral("ATTACH DATABASE '%1' AS paced; %2;").arg(quotedPath, insert)});
                    done = p.waitForFinished(60000) && p.exitCode() == 0;
                });
                cost.cpuMs = childrenCpuMs() - childBefore;
            }
            return done && monthStored() == (rows ? monthTests : 0) ? cost : SpeedLimit::Cost{};
        };
        const auto restoreRun = [&] {
            forget();
            std::optional<BackupStore::Counts> c;
            const SpeedLimit::Cost cost = SpeedLimit::measure([&] { c = BackupStore::restoreFrom(path); });
            return c && c->restored == monthTests && monthStored() == monthTests ? cost : SpeedLimit::Cost{};
        };
        SpeedLimit::Cost start, insert, restore;
        for (int i = 0; i < 7; ++i) {
            start.keepBest(insertRun(false));
            insert.keepBest(insertRun(true));
            restore.keepBest(restoreRun());
        }
        QVERIFY(start.wallMs < 1e300 && insert.wallMs < 1e300 && restore.wallMs < 1e300);
        const double floorMs = insert.wallMs - start.wallMs, floorCpuMs = insert.cpuMs - start.cpuMs;
        qInfo("restore of a month (%lld tests) into %lld: %.1f ms (%.1f ms processor); %s inserting the same rows: "
              "%.1f ms (%.1f ms processor), %.1f ms (%.1f ms) of it starting; ratio %.2f (processor %.2f)",
              monthTests, countOf(Database::connection()), restore.wallMs, restore.cpuMs,
              shell.isEmpty() ? "plain SQL" : "the sqlite3 shell", insert.wallMs, insert.cpuMs, start.wallMs, start.cpuMs,
              restore.wallMs / floorMs, restore.cpuMs / floorCpuMs);
        TOVIX_BENCH_LIMIT(restore.wallMs, 1.5 * floorMs);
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
