// The saved-test window on a centre's years of tests: opening it from the toolbar and showing a
// test by its vehicle number (typed, then chosen), each timed (their limits are held by make
// bench); its lists cost little more than reading their first pages. The database is
// generated once (200,000 tests; TOVIX_SCALE_ROWS sets another count, e.g. 1000000 for a
// measurement by hand; TOVIX_SCALE_DB names a database made beforehand by tovix-gen-tests-db, used
// instead of generating one).
#include "main_window_fixture.h"
#include "speed_limit.h"
#include "stored_tests.h"
#include "tests_db_generator.h"

#include "platform/database.h"
#include "platform/program_folder.h"
#include "session/app_state.h"
#include "app/main_window.h"
#include "session/toolbar_state.h"
#include "inspection/frm_open.h"
#include "inspection/saved_test_lists.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

namespace {

constexpr double BudgetMs = ScaleBudgetMs;
// The lists' processor time against their two pages read plainly: 1.7 measured on a quiet machine,
// up to 2.1 with two busy loops on every core (the load slows the lists' widget code more than the
// plain read). Lists that read the whole table cost thousands of times as much: the bound leaves
// room for any load. The clock's times are held to 3.0 by make bench.
constexpr double ListsRatio = 10.0;

template <typename F>
double timed(const char* what, F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    qInfo("%s: %.2f ms", what, ms);
    return ms;
}

} // namespace

class TstFrmOpenScale : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;

private slots:
    void initTestCase()
    {
        frmMainMdi::setProgramEnd([] {});
        fx.env = std::make_unique<TestEnv>();
        fx.env->setCompleteInstallation();
        const QString made = qEnvironmentVariable("TOVIX_SCALE_DB");
        if (!made.isEmpty()) {
            QVERIFY2(QFile::link(made, Database::filePath()), qPrintable(made));
        } else {
            TestsDbOptions opts;
            opts.rows = scaleTestRows();
            const TestsDbResult r = generateTestsDatabase(Database::filePath(), opts);
            qInfo("generated %lld tests in %lld ms", r.rows, r.milliseconds);
        }
        fx.env->openDatabase();
        fx.script = std::make_unique<DialogScript>();
        ShowMainWindow();
        fx.mw = qobject_cast<frmMainMdi*>(app().MainWindow.data());
        QVERIFY(fx.mw);
    }
    void cleanupTestCase() { QVERIFY(fx.finish()); }

    // The window's two lists, each with its first page in its box and sized for the window, cost
    // little more than reading those two pages: the same two statements run with every value read.
    // Processor time, the best of seven rounds of each taken in turn (ListsRatio).
    void listsCostTheirFirstPages()
    {
        using Column = SavedTestListModel::Column;
        qint64 rows = 0;
        const auto read = [&rows] {
            rows = 0;
            for (const char* column : {"PUCCNo", "VehicleNo"}) {
                QSqlQuery q(Database::connection());
                q.setForwardOnly(true);
                q.prepare(QStringLiteral("select rowid, \"%1\" from tbl_Details where rowid > ? and PUCCNo <> '' "
                                         "order by rowid limit ?").arg(QLatin1String(column)));
                q.addBindValue(-1);
                q.addBindValue(SavedTestListModel::PageSize);
                q.exec();
                QStringList texts;
                while (q.next()) {
                    rows += q.value(0).toLongLong() > 0;
                    texts << q.value(1).toString();
                }
            }
        };
        const auto lists = [] {
            QWidget host;
            auto* pucc = new QComboBox(&host);
            auto* vehicles = new QComboBox(&host);
            vehicles->setEditable(true);
            vehicles->setCompleter(nullptr);
            SavedTestLists::prepareBox(pucc, Column::PuccNo);
            SavedTestLists::prepareBox(vehicles, Column::VehicleNo);
            return SpeedLimit::measure([&] {
                auto* a = new SavedTestListModel(Column::PuccNo, pucc);
                auto* b = new SavedTestListModel(Column::VehicleNo, vehicles);
                pucc->setModel(a);
                vehicles->setModel(b);
                pucc->setCurrentIndex(0);
                vehicles->setCurrentIndex(0);
                // What the window's layout asks of each box when it is shown.
                (void)pucc->sizeHint();
                (void)vehicles->sizeHint();
            });
        };
        SpeedLimit::Cost floor, shown;
        for (int i = 0; i < 7; ++i) {
            floor.keepBest(SpeedLimit::measure(read));
            QCOMPARE(rows, 2 * SavedTestListModel::PageSize);
            shown.keepBest(lists());
        }
        qInfo("the two lists: %.3f ms processor, %.3f ms clock; their two first pages read: %.3f ms processor, "
              "%.3f ms clock (x%.2f, x%.2f)",
              shown.cpuMs, shown.wallMs, floor.cpuMs, floor.wallMs, shown.cpuMs / floor.cpuMs, shown.wallMs / floor.wallMs);
        QVERIFY2(shown.cpuMs < ListsRatio * floor.cpuMs,
                 qPrintable(QStringLiteral("%1 ms against %2 ms of processor time").arg(shown.cpuMs).arg(floor.cpuMs)));
        TOVIX_BENCH_LIMIT(shown.wallMs, 3.0 * floor.wallMs);
    }

    void openAndShowByVehicleNumber()
    {
        // The vehicle of the newest test, furthest from where the lists begin; choosing it shows
        // the vehicle's first test, whose photograph is put in place.
        QSqlQuery q = sqlExec(QStringLiteral("select VehicleNo from tbl_Details order by rowid desc limit 1"));
        QVERIFY(q.next());
        const QString vehicle = q.value(0).toString();
        q = sqlExec(QStringLiteral("select PUCCNo, Picture from tbl_Details where VehicleNo = ? order by rowid limit 1"), {vehicle});
        QVERIFY(q.next());
        const QString pucc = q.value(0).toString(), picture = q.value(1).toString();
        QDir().mkpath(ProgramFolder::picturePath());
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(Qt::gray);
        QVERIFY(photo.save(ProgramFolder::picturePath() + u'/' + picture, "JPG"));

        frmOpen* w = nullptr;
        const double openMs = timed("opening the saved-test window", [&] {
            fx.click("btnOpen");
            w = frmOpen::loaded();
            QCoreApplication::processEvents();
        });
        QVERIFY(w && w->isVisible());
        TOVIX_BENCH_LIMIT(openMs, BudgetMs);
        QCOMPARE(w->cboPuccNo->count(), SavedTestListModel::PageSize + 1);

        // Typed key by key over the list's text, then chosen.
        w->cboVehNo->lineEdit()->selectAll();
        for (int n = 1; n <= vehicle.size(); ++n) {
            const double ms = timed(qPrintable(QStringLiteral("typing \"%1\"").arg(vehicle.left(n))),
                                    [&] { QTest::keyClick(w->cboVehNo->lineEdit(), vehicle.at(n - 1).toLatin1()); });
            TOVIX_BENCH_LIMIT(ms, BudgetMs);
        }
        auto* list = qobject_cast<SavedTestListModel*>(w->cboVehNo->model());
        const int row = list->findFetched(vehicle);
        QVERIFY(row >= 1);

        const double showMs = timed("showing the test by vehicle number", [&] {
            w->cboVehNo->setCurrentIndex(row);
            emit w->cboVehNo->activated(row);
        });
        TOVIX_BENCH_LIMIT(showMs, BudgetMs);
        QVERIFY(fx.script->shown().isEmpty());
        QCOMPARE(w->Text2[6]->text(), vehicle);
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        QVERIFY(!w->Image1->pixmap().isNull());
        // The certificate list follows to the test shown.
        QCOMPARE(w->cboPuccNo->currentText(), pucc);
    }
};

QTEST_MAIN(TstFrmOpenScale)
#include "tst_frm_open_scale.moc"
