// The saved-test window and the old-vehicle lookup on a centre's years of tests: the lists open,
// page, narrow and follow each other, and a test is found by either number, each well under a
// second. The database is generated once (200,000 tests; TOVIX_SCALE_ROWS sets another count, e.g.
// 1000000 for a measurement by hand).
#include "stored_tests.h"
#include "test_env.h"
#include "tests_db_generator.h"

#include "platform/database.h"
#include "inspection/saved_test_lists.h"
#include "inspection/saved_tests.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest>

using namespace SavedTests;

namespace {

constexpr qint64 BudgetMs = ScaleBudgetMs;

QString lastStored(const char* column)
{
    QSqlQuery q = sqlExec(QStringLiteral("select \"%1\" from tbl_Details order by rowid desc limit 1").arg(QLatin1String(column)));
    return q.next() ? q.value(0).toString() : QString();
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
        const TestsDbResult r = generateTestsDatabase(Database::filePath(), opts);
        qInfo("generated %lld tests in %lld ms", r.rows, r.milliseconds);
        env->openDatabase();
        QSqlQuery q = sqlExec(QStringLiteral("select count(*) from tbl_Details"));
        QVERIFY(q.next());
        rows = q.value(0).toLongLong();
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
        QVERIFY2(ms < BudgetMs, qPrintable(QString::number(ms)));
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
            QVERIFY2(ms < BudgetMs, qPrintable(QString::number(ms)));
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
        qint64 ms = timed("show by vehicle number", [&] { byVehicle = loadSavedTest(ChosenBy::VehicleNo, vehicle.toLower()); });
        QVERIFY2(ms < BudgetMs, qPrintable(QString::number(ms)));
        QCOMPARE(byVehicle.fields.value("Text2_6").toLower(), vehicle.toLower());

        ms = timed("show by certificate number", [&] { byPucc = loadSavedTest(ChosenBy::CertificateNo, pucc); });
        QVERIFY2(ms < BudgetMs, qPrintable(QString::number(ms)));
        QCOMPARE(byPucc.fields.value("cboVehNo"), vehicle);

        OldVehicleCopy copy;
        ms = timed("old-vehicle lookup", [&] { copy = lookupOldVehicle(vehicle); });
        QVERIFY2(ms < BudgetMs, qPrintable(QString::number(ms)));
        QVERIFY(copy.found);
        QCOMPARE(copy.steps.size(), 16);

        ms = timed("unknown vehicle number", [&] { copy = lookupOldVehicle(QStringLiteral("XX00ZZ0000")); });
        QVERIFY2(ms < BudgetMs, qPrintable(QString::number(ms)));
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
        QVERIFY2(ms < BudgetMs, qPrintable(QString::number(ms)));
        QCOMPARE(puccList.textAt(row), pucc);
        QVERIFY(puccList.rowCount() <= SavedTestListModel::PageSize + 1);

        ms = timed("vehicle list to the newest test's vehicle", [&] { row = vehList.revealValue(vehicle); });
        QVERIFY2(ms < BudgetMs, qPrintable(QString::number(ms)));
        QCOMPARE(vehList.textAt(row), vehicle);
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
            QVERIFY2(ms < BudgetMs, qPrintable(QString::number(ms)));
            QVERIFY(m.rowCount() > 1);
            QVERIFY(m.textAt(1).startsWith(typed, Qt::CaseInsensitive));
        }
        QVERIFY(m.findFetched(vehicle) >= 1);
    }
};

QTEST_MAIN(TstSavedTestsScale)
#include "tst_saved_tests_scale.moc"
