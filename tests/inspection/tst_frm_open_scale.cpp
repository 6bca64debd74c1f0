// The saved-test window on a centre's years of tests: opening it from the toolbar and showing a
// test by its vehicle number (typed, then chosen), each timed (their limits are held by make
// bench); its two lists sized without measuring the entries they read (what they cost against
// reading their first pages is printed, and held by make bench). The database is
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

    // The saved-test window, opened from the toolbar unless it is open.
    frmOpen* openWindow()
    {
        if (!frmOpen::loaded()) {
            fx.click("btnOpen");
            QCoreApplication::processEvents();
        }
        return fx.mw->findChild<frmOpen*>(QStringLiteral("frmOpen"));
    }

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

    // A vehicle tested seven times or more: typed into the vehicle list, each of its entries
    // shows its own test (the newest of them too, which lies at the end of the certificate list),
    // and the certificate list follows to it.
    void everyEntryOfAVehicleShowsItsOwnTest()
    {
        // The vehicle of the newest test among those with at least seven, its tests in storing order.
        QSqlQuery q = sqlExec(QStringLiteral("select VehicleNo from tbl_Details where PUCCNo <> '' group by VehicleNo "
                                             "having count(*) >= 7 order by max(rowid) desc limit 1"));
        QVERIFY(q.next());
        const QString vehicle = q.value(0).toString();
        QStringList certificates;
        q = sqlExec(QStringLiteral("select PUCCNo, Picture from tbl_Details where VehicleNo = ? and PUCCNo <> '' "
                                   "order by rowid"),
                    {vehicle});
        QDir().mkpath(ProgramFolder::picturePath());
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        while (q.next()) {
            certificates << q.value(0).toString();
            QVERIFY(photo.save(ProgramFolder::picturePath() + u'/' + q.value(1).toString(), "JPG"));
        }
        QVERIFY(certificates.size() >= 7);
        qInfo("%s: %lld tests", qPrintable(vehicle), qint64(certificates.size()));

        frmOpen* w = openWindow();
        QVERIFY(w);
        w->cboVehNo->lineEdit()->selectAll();
        QTest::keyClicks(w->cboVehNo->lineEdit(), vehicle);
        QCOMPARE(w->cboVehNo->count(), 1 + int(certificates.size()));
        // The newest first, then the others from the oldest.
        QList<int> entries{int(certificates.size())};
        for (int k = 1; k < certificates.size(); ++k)
            entries << k;
        for (int k : entries) {
            QCOMPARE(w->cboVehNo->itemText(k), vehicle);
            const double ms = timed(qPrintable(QStringLiteral("showing entry %1 of the vehicle").arg(k)), [&] {
                w->cboVehNo->setCurrentIndex(k);
                emit w->cboVehNo->activated(k);
            });
            TOVIX_BENCH_LIMIT(ms, BudgetMs);
            QCOMPARE(w->cboPuccNo->currentText(), certificates[k - 1]);
            QCOMPARE(w->certificateSource().puccNo, certificates[k - 1]);
            QCOMPARE(w->cboVehNo->currentIndex(), k);
            QCOMPARE(w->Text2[6]->text(), vehicle);
            QVERIFY(!w->Image1->pixmap().isNull());
        }
        QVERIFY(fx.script->shown().isEmpty());
    }

    // The window's two lists are as wide as the longest number each holds, set before they are
    // filled: a combo box left to size itself by its contents (AdjustToContentsOnFirstShow, Qt's
    // default, or AdjustToContents) reads and measures every entry its model has read when it is
    // first shown, and AdjustToContents again at every page read as the list is scrolled. Read
    // from the window the toolbar opened, without a clock.
    void listsSizedWithoutMeasuringEntries()
    {
        // A fresh window, each list at its first page.
        if (frmOpen* shown = frmOpen::loaded()) {
            QVERIFY(shown->parentWidget()->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        frmOpen* w = openWindow();
        QVERIFY(w);
        for (const char* name : {"cboPuccNo", "cboVehNo"}) {
            auto* box = w->findChild<QComboBox*>(QLatin1String(name));
            QVERIFY2(box, name);
            const QComboBox::SizeAdjustPolicy policy = box->sizeAdjustPolicy();
            QVERIFY2(policy != QComboBox::AdjustToContents && policy != QComboBox::AdjustToContentsOnFirstShow,
                     qPrintable(QStringLiteral("%1 sizes itself by its entries (policy %2)")
                                    .arg(QLatin1String(name))
                                    .arg(int(policy))));
            // Wide enough for every number read: the box is as wide as that many letters "X".
            int longest = 0, widest = 0;
            for (int row = 1; row < box->count(); ++row) {
                longest = std::max(longest, int(box->itemText(row).size()));
                widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(row)));
            }
            qInfo("%s: %d entries read, the longest %d characters, %d pixels; room for %d characters, %d pixels", name,
                  box->count() - 1, longest, widest, box->minimumContentsLength(),
                  box->minimumContentsLength() * box->fontMetrics().horizontalAdvance(u'X'));
            QCOMPARE(box->count(), SavedTestListModel::PageSize + 1);
            QVERIFY2(box->minimumContentsLength() >= longest,
                     qPrintable(QStringLiteral("%1: room for %2 characters, an entry of %3")
                                    .arg(QLatin1String(name))
                                    .arg(box->minimumContentsLength())
                                    .arg(longest)));
            QVERIFY(box->minimumContentsLength() * box->fontMetrics().horizontalAdvance(u'X') >= widest);
        }
    }

    // The window's two lists, each with its first page in a box sized as the window sizes it, cost
    // little more than reading those two pages: the same two statements run with every value read.
    // Best of seven rounds of each taken in turn; a figure only (the clock's ratio is held by make
    // bench): whether the boxes measure their entries is listsSizedWithoutMeasuringEntries.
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
        frmOpen* w = openWindow();
        QVERIFY(w);
        // Fresh boxes (a box measures its entries when it is first shown), sized as the window's.
        const auto sizedAs = [](QComboBox* box, const QComboBox* windowBox) {
            box->setSizeAdjustPolicy(windowBox->sizeAdjustPolicy());
            box->setMinimumContentsLength(windowBox->minimumContentsLength());
        };
        const auto lists = [&] {
            QWidget host;
            auto* pucc = new QComboBox(&host);
            auto* vehicles = new QComboBox(&host);
            vehicles->setEditable(true);
            vehicles->setCompleter(nullptr);
            sizedAs(pucc, w->cboPuccNo);
            sizedAs(vehicles, w->cboVehNo);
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
        TOVIX_BENCH_LIMIT(shown.wallMs, 3.0 * floor.wallMs);
    }
};

QTEST_MAIN(TstFrmOpenScale)
#include "tst_frm_open_scale.moc"
