// Recovery and a save on a centre's years of tests: with both counters far behind (as after a
// reinstall, which starts them at "000001"), bringing them up to the highest stored serials stays
// a matter of milliseconds; a save whose usual photograph names older tests hold costs what a
// save costs (the limits are held by make bench). The database is generated once (200,000 tests;
// TOVIX_SCALE_ROWS sets another count, e.g. 1000000 for a measurement by hand).
#include "stored_tests.h"
#include "speed_limit.h"
#include "test_env.h"
#include "tests_db_generator.h"

#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/video_capture.h"
#include "inspection/photo_files.h"
#include "inspection/record_store.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// Generous against a loaded build machine: the catch-up takes a few milliseconds, most of it
// writing the two counters to the settings file (which waits for the disk); reading serial by
// serial took over a second on this many tests.
constexpr double CatchUpBudgetMs = 200;

QString highestStored(const QString& prefix)
{
    QSqlQuery q = sqlExec(QStringLiteral("select max(PUCCNo) from tbl_Details where PUCCNo >= ? and PUCCNo <= ?"),
                          {prefix + QStringLiteral("000000"), prefix + QStringLiteral("999999")});
    return q.next() ? q.value(0).toString().right(6) : QString();
}

} // namespace

class TstRecordStoreScale : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    TestsDbOptions opts;

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        opts.rows = scaleTestRows();
        const TestsDbResult r = generateTestsDatabase(Database::filePath(), opts);
        qInfo("generated %lld tests in %lld ms", r.rows, r.milliseconds);
        env->openDatabase();
    }
    void cleanupTestCase() { env.reset(); }

    void countersFarBehindCatchUp()
    {
        const QString prefix = opts.labelCode + opts.stationCode;
        const QString highestPass = highestStored(prefix), highestFail = highestStored("F" + prefix);
        QVERIFY(Num::val(highestPass) > 1000 && Num::val(highestFail) > 1000);
        // The best of three rounds is held to the budget: a settings write can wait on a busy disk.
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), QStringLiteral("000001")));
            QVERIFY(SettingsStore::set(QStringLiteral("FAILPUCC"), QStringLiteral("000001")));
            QElapsedTimer t;
            t.start();
            const RecordStore::RecoveryResult r = RecordStore::recover(opts.labelCode, opts.stationCode);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            qInfo("catch-up of both counters: %.3f ms", ms);
            QVERIFY(r.passCounterAdvanced && r.failCounterAdvanced);
            QCOMPARE(SettingsStore::get(QStringLiteral("PASSPUCC")), highestPass);
            QCOMPARE(SettingsStore::get(QStringLiteral("FAILPUCC")), highestFail);
            best = std::min(best, ms);
        }
        TOVIX_BENCH_LIMIT(best, CatchUpBudgetMs);
        // Nothing to do: the counters are where they belong.
        QElapsedTimer t;
        t.start();
        const RecordStore::RecoveryResult again = RecordStore::recover(opts.labelCode, opts.stationCode);
        QVERIFY(!again.passCounterAdvanced && !again.failCounterAdvanced);
        const double nothingMs = double(t.nsecsElapsed()) / 1e6;
        TOVIX_BENCH_LIMIT(nothingMs, CatchUpBudgetMs);
    }

    // Saves under another label code, as after a restore from another centre: the usual name of
    // each new photograph is one an older test holds (its file is not there), so every save looks
    // names up among the stored tests' names. Each still gets a name of its own, as quickly as a
    // save takes on a small table.
    void saveWhereOlderTestsHoldTheUsualName()
    {
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(QColor(40, 120, 200));
        VideoCapture::useFakeFrame(frame);
        QList<double> times;
        QStringList names, expected;
        for (int serial = 1; serial <= 15; ++serial) {
            const QString number = QStringLiteral("ZZ%1%2").arg(opts.stationCode).arg(serial, 6, 10, QLatin1Char('0'));
            QVariantList row = storedTestRow({{0, number}, {37, QStringLiteral("PASS")}});
            VideoCapture camera;
            QElapsedTimer t;
            t.start();
            const RecordStore::SaveResult r = RecordStore::saveTest({row, number, QStringLiteral("PASS")},
                                                                    [&](const QString& p) { camera.saveFrame(p); });
            times << double(t.nsecsElapsed()) / 1e6;
            QVERIFY(!r.afterCommit);
            names << r.pictureName;
            expected << QStringLiteral("P%1_2.qzp").arg(serial);
        }
        VideoCapture::useFakeFrame(QImage());
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        qInfo("a save whose usual photograph name an older test holds: median %.2f ms, best %.2f ms", median, times.first());
        QCOMPARE(names, expected);
        TOVIX_BENCH_LIMIT(median, 50);
    }
};

QTEST_MAIN(TstRecordStoreScale)
#include "tst_record_store_scale.moc"
