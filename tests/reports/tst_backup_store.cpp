// Backup of a date range and its restore: what a backup file holds (tests and photographs), a
// failed or cancelled backup, the destinations a backup refuses, its work files, restoring with
// tests already there, twice, into another installation (whose own tests use the same photograph
// names) and without certificate numbers, photograph names taken while a restore runs, several
// photographs for one test, the files a restore refuses, a failure or Cancel part-way, a file
// that fails to read part-way (named as the file that failed), a full disk, and a restore whose
// process is killed part-way.
#include "backup_fixture.h"
#include "test_env.h"
#include "dialog_script.h"
#include "disk_crash.h"
#include "small_disk.h"
#include "size_limit.h"
#include "denied_device.h"
#include "failing_write.h"
#include "unwritable_database.h"
#include "tests_db_generator.h"

#include "platform/database.h"
#include "platform/disk_stop.h"
#include "platform/folder_listing.h"
#include "platform/installation_lock.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/sqlite_files.h"
#include "platform/tovix_error.h"
#include "platform/whole_file.h"
#include "inspection/photo_files.h"
#include "inspection/record_store.h"
#include "reports/backup_store.h"
#include "reports/month_export.h"
#include "inspection/numbering.h"
#include "platform/numbers.h"
#include "session/app_state.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <optional>
#include <chrono>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BackupFixture;

namespace {

const QStringList MarchAndAround = {"2016-02-29", "2016-03-01", "2016-03-15", "2016-03-15", "2016-03-31", "2016-04-01"};

// While it lives, from a few seconds on, opens the named pipes at paths without waiting, for
// writing and for reading, every tenth of a second: a clean-up that opened one and waits for the
// other end is let go, so that the test fails rather than hangs. woke(): a pipe had a reader.
class PipeWaker
{
public:
    explicit PipeWaker(const QStringList& paths, int afterMs = 3000)
    {
        QList<QByteArray> names;
        for (const QString& p : paths)
            names << QFile::encodeName(p);
        m_thread = std::thread([this, names, afterMs] {
            for (int waited = 0; !m_stop; waited += 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (waited < afterMs || waited % 100 != 0)
                    continue;
                for (const QByteArray& name : names) {
                    for (const int mode : {O_WRONLY, O_RDONLY}) {
                        const int fd = ::open(name.constData(), mode | O_NONBLOCK | O_CLOEXEC);
                        if (fd >= 0 && mode == O_WRONLY)
                            m_woke = true;
                        if (fd >= 0)
                            ::close(fd);
                    }
                }
            }
        });
    }
    ~PipeWaker()
    {
        m_stop = true;
        m_thread.join();
    }
    bool woke() const { return m_woke; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_woke{false};
    std::thread m_thread;
};

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString pictureOf(const QString& number)
{
    QSqlQuery q = sqlExec("select Picture from tbl_Details where PUCCNo = ?", {number});
    return q.next() ? q.value(0).toString() : QStringLiteral("<no test %1>").arg(number);
}

// Tests 1.. with their photographs are backed up to a file of their own; then neither they nor
// their files are here any more.
QString backupAndForget(const QString& folder, int tests)
{
    QStringList days;
    for (int i = 0; i < tests; ++i)
        days << QStringLiteral("2016-03-%1").arg(2 + i, 2, 10, QLatin1Char('0'));
    addTestsWithPhotos(days);
    const QString path = folder + "/march.sqlite";
    if (BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1) != tests)
        return {};
    sqlExec("delete from tbl_Details");
    for (const QString& f : pictureFiles())
        QFile::remove(PhotoFiles::path(f));
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The child process: opens the working database and restores the file, a little slowly, until it
// is killed (or finishes).
int runChild(const QString& setup)
{
    const QStringList p = setup.split(u'|');
    ProgramFolder::setPath(p.value(0));
    SettingsStore::setFilePath(p.value(1));
    Database::open();
    BackupStore::setRestoreChunkHook([](qint64 done) {
        printf("chunk %lld\n", done);
        fflush(stdout);
        QThread::msleep(30);
    });
    const QByteArray stopAt = qgetenv("TOVIX_RESTORE_STOP");
    const QString take = qEnvironmentVariable("TOVIX_RESTORE_TAKE");
    BackupStore::setRestorePhotoHook([stopAt, take](qint64 done, bool committed) {
        const QByteArray line = QByteArray(committed ? "moved " : "photo ") + QByteArray::number(done);
        printf("%s\n", line.constData());
        fflush(stdout);
        // Another program takes the name the first photograph was given.
        if (!committed && done == 1 && !take.isEmpty()) {
            QFile f(PhotoFiles::path(take));
            if (f.open(QIODevice::WriteOnly))
                f.write("taken meanwhile");
        }
        // Waits there to be killed.
        if (line == stopAt)
            QThread::sleep(120);
    });
    RecordStore::setStepHook([stopAt](RecordStore::Step s) {
        static int underTwoNames = 0, renamed = 0;
        QByteArray line;
        if (s == RecordStore::Step::RestoredPhotoUnderTwoNames)
            line = "two names " + QByteArray::number(++underTwoNames);
        else if (s == RecordStore::Step::RestoredPhotoRenamed)
            line = "renamed " + QByteArray::number(++renamed);
        else
            return;
        printf("%s\n", line.constData());
        fflush(stdout);
        if (line == stopAt)
            QThread::sleep(120);
    });
    try {
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(p.value(2));
        printf("done %lld %lld\n", c ? c->restored : -1, c ? c->skipped : -1);
    } catch (const TovixError& e) {
        fprintf(stderr, "restore failed: %s\n", qPrintable(e.description));
        return 2;
    }
    return 0;
}

// Every restored row's photograph is in place with the bytes it had; every file of the Picture
// folder but those of others is named by a row; no work file is left.
void checkPhotosWhole(const QMap<QString, QByteArray>& expected, const QStringList& others = {})
{
    QSqlQuery q = sqlExec("select PUCCNo, Picture from tbl_Details where Picture is not null");
    QSet<QString> named;
    while (q.next()) {
        const QString number = q.value(0).toString();
        const QString picture = q.value(1).toString();
        named.insert(picture);
        if (expected.contains(number))
            QVERIFY2(bytesOf(PhotoFiles::path(picture)) == expected.value(number), qPrintable(number + " " + picture));
    }
    for (const QString& f : pictureFiles())
        QVERIFY2(named.contains(f) || others.contains(f), qPrintable("a photograph no test names: " + f));
    QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
    QVERIFY(PhotoFiles::leftovers().isEmpty());
}

} // namespace

class TstBackupStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString out; // where backups go

    QString backupOfMarch(const QString& name = QStringLiteral("march.sqlite"))
    {
        const QString path = out + u'/' + name;
        const std::optional<qint64> n = BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path);
        return n ? path : QString();
    }

    // Tests 1..count of one day in March, backed up to a file of their own and no longer here.
    QString manyBackedUpAndForgotten(int count)
    {
        QSqlDatabase db = Database::connection();
        if (!db.transaction())
            return {};
        for (int i = 1; i <= count; ++i)
            insertStoredRow(fullRow(i, "2016-03-10"));
        if (!db.commit())
            return {};
        const QString path = backupOfMarch();
        sqlExec("delete from tbl_Details");
        return path;
    }

private slots:
    void init()
    {
        SqliteFiles::clearFaults();
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        out = env->programFolder() + QStringLiteral("/backups");
        QDir().mkpath(out);
        BackupStore::setRestoreChunkHook({});
        BackupStore::setRestorePhotoHook({});
    }
    void cleanup()
    {
        SqliteFiles::clearFaults();
        env.reset();
    }

    void backupHoldsExactlyTheRangeWithEveryColumn()
    {
        addTests(MarchAndAround);
        insertStoredRow(fullRow(50, QString())); // no date: in no range
        const QString path = out + "/march.sqlite";
        const std::optional<qint64> n = BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path);
        QCOMPARE(n.value_or(-1), 4);
        QCOMPARE(filesIn(out), QStringList{"march.sqlite"});

        const QList<QVariantList> expected = rowsOf(Database::connection(), "TestDate between ? and ?", {"2016-03-01", "2016-03-31"});
        QCOMPARE(expected.size(), 4);
        QCOMPARE(expected.constFirst().size(), SavedTests::Col::Count);
        OtherFile backup(path);
        QCOMPARE(rowsOf(backup.db()), expected);
        QStringList tables = backup.db().tables();
        tables.sort();
        QCOMPARE(tables, (QStringList{"tbl_BackupPhotos", "tbl_Details"}));
        QCOMPARE(Database::versionOf(backup.db()), Database::currentVersion());
        QSqlQuery mode = sqlExec(backup.db(), "PRAGMA journal_mode");
        QVERIFY(mode.next());
        QVERIFY(mode.value(0).toString() != "wal");
        QCOMPARE(integrityOf(backup.db()), QStringLiteral("ok"));
    }

    // Photographs of stored tests that wait in a work folder (a restore's, a save's) are not lost
    // to a backup: it carries them from there. A work folder the disk refuses to list (at its
    // opening, or part-way) is never taken as empty: the backup fails, naming the folder and the
    // system's reason, with nothing written and no work file left; it never says the tests were
    // saved without their photographs. A restore then refuses too, storing nothing and leaving
    // every work file where it was.
    void photographsWaitingInAWorkFolder_data()
    {
        QTest::addColumn<bool>("restoring"); // the restore's work folder, else the saves'
        QTest::addColumn<int>("entriesFirst"); // names read before the listing fails; -1: it does not
        QTest::newRow("a restore's, read") << true << -1;
        QTest::newRow("the saves', read") << false << -1;
        QTest::newRow("a restore's, refused at its opening") << true << 0;
        QTest::newRow("a restore's, refused part-way") << true << 1;
        QTest::newRow("the saves', refused at its opening") << false << 0;
        QTest::newRow("the saves', refused part-way") << false << 1;
    }
    void photographsWaitingInAWorkFolder()
    {
        QFETCH(bool, restoring);
        QFETCH(int, entriesFirst);
        const int tests = 3;
        addTestsWithPhotos({"2016-03-02", "2016-03-03", "2016-03-04"});
        const QString folder = restoring ? PhotoFiles::restoreFolder() : PhotoFiles::pendingFolder();
        QDir().mkpath(folder);
        QStringList waiting;
        for (int i = 1; i <= tests; ++i) {
            const QString name = QStringLiteral("P%1.qzp").arg(i);
            waiting << (restoring ? PhotoFiles::restoreWorkPathFor(pucc(i), name) : PhotoFiles::pendingPathFor(pucc(i), name));
            QVERIFY(QFile::rename(PhotoFiles::path(name), waiting.last()));
        }
        const QString path = out + "/march.sqlite";
        if (entriesFirst < 0) {
            BackupStore::BackupSummary summary;
            QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path, {}, &summary).value_or(-1), tests);
            QCOMPARE(summary.photos, tests);
            QCOMPARE(summary.withoutPhoto, 0);
            OtherFile file(path);
            QSqlQuery q = sqlExec(file.db(), QStringLiteral("select PUCCNo, Photo from %1").arg(QLatin1String(BackupStore::PhotoTable)));
            int carried = 0;
            while (q.next()) {
                ++carried;
                QCOMPARE(q.value(1).toByteArray(), photoOf(q.value(0).toString().right(6).toInt()));
            }
            QCOMPARE(carried, tests);
            return;
        }

        const auto refusedListing = [&](const std::function<void()>& step) -> QString {
            FolderListing::failListings(folder, EIO, entriesFirst);
            const auto clear = qScopeGuard([] { FolderListing::clearFaults(); });
            try {
                step();
            } catch (const TovixError& e) {
                return FolderListing::faultsFired() > 0 ? e.description : QStringLiteral("<no listing refused>");
            }
            return QStringLiteral("<not refused>");
        };
        const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
        const QString told = refusedListing([&] { BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path); });
        QCOMPARE(told, QStringLiteral("The folder '%1' could not be read (%2): photographs of saved tests may wait there, and "
                                      "the backup would be made without them. Nothing was written. Check the disk it lies "
                                      "on, then make the backup again.")
                           .arg(QDir::toNativeSeparators(folder), reason));
        QCOMPARE(filesIn(out), QStringList());
        for (const QString& w : waiting)
            QVERIFY2(QFileInfo::exists(w), qPrintable(w));

        // The file to restore: another installation's backup of other tests.
        const QString other = out + "/other.sqlite";
        {
            sqlExec("update tbl_Details set TestDate = '2016-05-02'");
            addTestsWithPhotos({"2016-03-10"}, 50);
            QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 10), QDate(2016, 3, 10), other).value_or(-1), 1);
            sqlExec("delete from tbl_Details where PUCCNo = ?", {pucc(50)});
            QVERIFY(QFile::remove(PhotoFiles::path("P50.qzp")));
        }
        const qint64 before = countOf(Database::connection());
        const QString restoreTold = refusedListing([&] { BackupStore::restoreFrom(other); });
        QVERIFY2(restoreTold.startsWith(QStringLiteral("The folder '%1' could not be read (%2).").arg(QDir::toNativeSeparators(folder), reason)),
                 qPrintable(restoreTold));
        QCOMPARE(countOf(Database::connection()), before);
        for (const QString& w : waiting)
            QVERIFY2(QFileInfo::exists(w), qPrintable(w));
        QVERIFY(!PhotoFiles::restoreRecord());
    }

    // A backup carries its tests' photographs; restored into another installation each test gets
    // its photograph back under the name the save would give it (never over a file there), and
    // names the file used.
    void photographsTravelWithTheirTests()
    {
        addTestsWithPhotos({"2016-03-02", "2016-03-03", "2016-03-04"});
        // A test whose photograph file has gone: backed up without it, its Picture kept.
        QVariantList lost = fullRow(9, "2016-03-05");
        lost[SavedTests::Col::Picture] = "P9.qzp";
        insertStoredRow(lost);
        // Outside the range: not carried.
        addTestsWithPhotos({"2016-04-01"}, 20);

        QTemporaryDir keep;
        const QString path = keep.path() + "/march.sqlite";
        BackupStore::BackupSummary summary;
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path, {}, &summary).value_or(-1), 4);
        QCOMPARE(summary.tests, 4);
        QCOMPARE(summary.photos, 3);
        QCOMPARE(summary.withoutPhoto, 1);
        {
            OtherFile backup(path);
            QStringList tables = backup.db().tables();
            tables.sort();
            QCOMPARE(tables, (QStringList{"tbl_BackupPhotos", "tbl_Details"}));
        }

        // Another installation, where the name test 1's photograph would take is taken.
        env.reset();
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        writeBytes(PhotoFiles::path("P1.qzp"), "this centre's own photograph");
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 4);
        QCOMPARE(c->photos, 3);
        QVERIFY(c->fileHasPhotos);

        QSqlQuery q = sqlExec("select PUCCNo, Picture from tbl_Details order by PUCCNo");
        QStringList pictures;
        while (q.next())
            pictures << q.value(0).toString() + '=' + q.value(1).toString();
        // The test whose photograph did not travel names none (its result is no "PASS": "F").
        QCOMPARE(pictures, (QStringList{pucc(1) + "=P1_2.qzp", pucc(2) + "=P2.qzp", pucc(3) + "=P3.qzp", pucc(9) + "=F9-none.qzp"}));
        QCOMPARE(bytesOf(PhotoFiles::path("P1.qzp")), QByteArray("this centre's own photograph"));
        for (int i = 1; i <= 3; ++i) {
            const QString name = i == 1 ? "P1_2.qzp" : QStringLiteral("P%1.qzp").arg(i);
            QCOMPARE(bytesOf(PhotoFiles::path(name)), photoOf(i));
            QVERIFY(!PhotoFiles::load(PhotoFiles::path(name)).isNull());
        }
        QCOMPARE(pictureFiles(), (QStringList{"P1.qzp", "P1_2.qzp", "P2.qzp", "P3.qzp"}));
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());

        // Again: everything is there already; no photograph is written twice.
        const std::optional<BackupStore::Counts> again = BackupStore::restoreFrom(path);
        QVERIFY(again);
        QCOMPARE(again->restored, 0);
        QCOMPARE(again->skipped, 4);
        QCOMPARE(again->photos, 0);
        QCOMPARE(pictureFiles(), (QStringList{"P1.qzp", "P1_2.qzp", "P2.qzp", "P3.qzp"}));
    }

    // An older backup (no photographs) or a current one, restored into a second installation
    // whose own tests use the same photograph names: every restored test names its own photograph
    // or no file at all, never a name another stored test holds (also one whose file is gone) or a
    // file that was in the folder before.
    void restoredTestsNameTheirOwnPhotographOrNone_data()
    {
        QTest::addColumn<bool>("withPhotos");
        QTest::addColumn<QStringList>("expected"); // the restored tests' Picture, tests 1 to 5
        QTest::newRow("a backup with photographs")
            << true << QStringList{"P1_2.qzp", "P2_2.qzp", "P3_2.qzp", "P4.qzp", "P5-none.qzp"};
        QTest::newRow("an older backup, without photographs")
            << false << QStringList{"P1-none.qzp", "P2-none.qzp", "P3-none.qzp", "P4-none.qzp", "P5-none.qzp"};
    }
    void restoredTestsNameTheirOwnPhotographOrNone()
    {
        QFETCH(bool, withPhotos);
        QFETCH(QStringList, expected);
        // The first centre: tests 1 to 4 with their photographs, test 5 whose file has gone.
        addTestsWithPhotos({"2016-03-02", "2016-03-03", "2016-03-04", "2016-03-05"});
        QVariantList lost = fullRow(5, "2016-03-06");
        lost[SavedTests::Col::Result] = "PASS";
        lost[SavedTests::Col::Picture] = "P5.qzp";
        insertStoredRow(lost);
        QTemporaryDir keep;
        const QString path = keep.path() + "/march.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1), 5);
        if (!withPhotos) {
            OtherFile backup(path);
            sqlExec(backup.db(), "drop table tbl_BackupPhotos");
        }

        // The second centre: its own tests (another code) hold P1 and P2, whose files are there,
        // and P3, whose file was lost; a file P5.qzp lies in the folder without a test.
        env.reset();
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        const auto own = [](int i, const QString& picture, bool file) {
            QVariantList row = fullRow(100 + i, "2016-03-20");
            row[SavedTests::Col::PUCCNo] = QStringLiteral("CD017%1").arg(i, 6, 10, QLatin1Char('0'));
            row[SavedTests::Col::Result] = "PASS";
            row[SavedTests::Col::Picture] = picture;
            insertStoredRow(row);
            if (file)
                writeBytes(PhotoFiles::path(picture), "own photograph " + picture.toLatin1());
        };
        own(1, "P1.qzp", true);
        own(2, "P2.qzp", true);
        own(3, "P3.qzp", false);
        writeBytes(PhotoFiles::path("P5.qzp"), "a stray file");
        const QList<QVariantList> ownRows = rowsOf(Database::connection());
        const QStringList filesBefore = pictureFiles();

        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 5);
        QCOMPARE(c->photos, withPhotos ? 4 : 0);

        QStringList names;
        for (int i = 1; i <= 5; ++i) {
            names << pictureOf(pucc(i));
            // What the saved-test window loads: the test's own photograph, or no file.
            const SavedTests::SavedTest shown = SavedTests::loadSavedTest(SavedTests::ChosenBy::CertificateNo, pucc(i));
            const bool itsOwn = withPhotos && i <= 4;
            QCOMPARE(QFileInfo::exists(shown.photoPath), itsOwn);
            if (itsOwn)
                QCOMPARE(bytesOf(shown.photoPath), photoOf(i));
        }
        QCOMPARE(names, expected);
        QCOMPARE(c->withoutPhoto, withPhotos ? 1 : 5);
        // No name is held twice; this centre's tests and files are as they were.
        QVERIFY(!sqlExec("select 1 from tbl_Details group by Picture collate nocase having count(*) > 1").next());
        QCOMPARE(rowsOf(Database::connection(), "PUCCNo like 'CD%'"), ownRows);
        for (const QString& f : filesBefore)
            QCOMPARE(bytesOf(PhotoFiles::path(f)), f == "P5.qzp" ? QByteArray("a stray file") : "own photograph " + f.toLatin1());
        QCOMPARE(pictureFiles().size(), filesBefore.size() + c->photos);
    }

    // Another program, or an operator copying files back, takes the names the restore chose
    // while it runs (after the photographs were written, before they are moved into place): each
    // photograph goes under the next free name and its row names that; nothing is overwritten,
    // nothing stays in the work folder, and the test window's recovery and a later restore run as
    // usual.
    void nameTakenWhileTheRestoreRuns_data()
    {
        QTest::addColumn<QString>("takenBy");
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to nowhere") << "link";
    }
    void nameTakenWhileTheRestoreRuns()
    {
        QFETCH(QString, takenBy);
        const QString path = backupAndForget(out, 3);
        QVERIFY(!path.isEmpty());
        const QStringList taken = {"P1.qzp", "P2.qzp", "P2_2.qzp"};
        BackupStore::setRestorePhotoHook([&](qint64 done, bool committed) {
            if (committed || done != 3)
                return;
            for (const QString& name : taken) {
                const QString file = PhotoFiles::path(name);
                if (takenBy == "file")
                    writeBytes(file, "taken: " + name.toLatin1());
                else if (takenBy == "folder")
                    QVERIFY(QDir().mkpath(file));
                else
                    QVERIFY(QFile::link(file + ".nowhere", file));
            }
        });
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        BackupStore::setRestorePhotoHook({});
        QVERIFY(c);
        QCOMPARE(c->restored, 3);
        QCOMPARE(c->photos, 3);
        QCOMPARE(c->photosRenamed, 2);
        QCOMPARE(c->photosLeft, 0);
        const QStringList expected = {"P1_2.qzp", "P2_3.qzp", "P3.qzp"};
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(pictureOf(pucc(i)), expected[i - 1]);
            QCOMPARE(bytesOf(PhotoFiles::path(expected[i - 1])), photoOf(i));
        }
        for (const QString& name : taken) {
            const QFileInfo info(PhotoFiles::path(name));
            if (takenBy == "file")
                QCOMPARE(bytesOf(info.filePath()), "taken: " + name.toLatin1());
            else if (takenBy == "folder")
                QVERIFY(info.isDir());
            else
                QVERIFY(info.isSymLink() && !info.exists());
        }
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());

        // The test window opens (its recovery runs), and the file restores again.
        const RecordStore::RecoveryResult r = RecordStore::recover(QStringLiteral("AB"), QStringLiteral("017"));
        QCOMPARE(r.restoredPhotosLeft, 0);
        const std::optional<BackupStore::Counts> again = BackupStore::restoreFrom(path);
        QVERIFY(again);
        QCOMPARE(again->skipped, 3);
    }

    // A restore cut short after its commit left photographs in the work folder, and meanwhile the
    // name one of them is meant for was taken (a file copied back by hand): the test window's
    // recovery puts it under the next free name (past a name a row holds whose file is gone) and
    // changes its row, and puts the others in place all the same; it never fails.
    void recoveryPutsAPhotographWhoseNameWasTakenUnderTheNext()
    {
        for (int i = 1; i <= 3; ++i) {
            QVariantList row = fullRow(i, "2016-03-10");
            row[SavedTests::Col::Result] = "PASS";
            row[SavedTests::Col::Picture] = PhotoFiles::fileName(pucc(i), true);
            insertStoredRow(row);
            writeBytes(PhotoFiles::restoreWorkPathFor(pucc(i), PhotoFiles::fileName(pucc(i), true)), photoOf(i));
        }
        writeBytes(PhotoFiles::path("P1.qzp"), "copied back by hand");
        QVariantList other = fullRow(50, "2016-03-01");
        other[SavedTests::Col::PUCCNo] = "CD017000001";
        other[SavedTests::Col::Picture] = "P1_2.qzp"; // its file is gone
        insertStoredRow(other);

        const RecordStore::RecoveryResult r = RecordStore::recover(QStringLiteral("AB"), QStringLiteral("017"));
        QCOMPARE(r.restoredPhotosMoved, 3);
        QCOMPARE(r.restoredPhotosLeft, 0);
        QCOMPARE(pictureOf(pucc(1)), QStringLiteral("P1_3.qzp"));
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(bytesOf(PhotoFiles::path(pictureOf(pucc(i)))), photoOf(i));
        QCOMPARE(bytesOf(PhotoFiles::path("P1.qzp")), QByteArray("copied back by hand"));
        QCOMPARE(pictureFiles(), (QStringList{"P1.qzp", "P1_3.qzp", "P2.qzp", "P3.qzp"}));
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
    }

    // The restore is interrupted while it gives a photograph the next free name: the tests stay
    // restored, the photograph is counted as waiting with the reason, and the next recovery puts
    // it in place under a name its row holds; nothing is lost or left behind.
    void interruptedWhileTakingTheNextName_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("under both work names") << int(RecordStore::Step::RestoredPhotoUnderTwoNames);
        QTest::newRow("its row changed") << int(RecordStore::Step::RestoredPhotoRenamed);
    }
    void interruptedWhileTakingTheNextName()
    {
        QFETCH(int, step);
        const QString path = backupAndForget(out, 3);
        QVERIFY(!path.isEmpty());
        BackupStore::setRestorePhotoHook([](qint64 done, bool committed) {
            if (!committed && done == 3)
                writeBytes(PhotoFiles::path("P2.qzp"), "taken meanwhile");
        });
        RecordStore::setStepHook([step](RecordStore::Step s) {
            if (int(s) == step)
                throw TovixError(ErrorNo::PathFileAccess, "interrupted for the test");
        });
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        RecordStore::setStepHook({});
        BackupStore::setRestorePhotoHook({});
        QVERIFY(c);
        QCOMPARE(c->restored, 3);
        QCOMPARE(c->photos, 2);
        QCOMPARE(c->photosLeft, 1);
        QCOMPARE(c->photosProblem, QStringLiteral("interrupted for the test"));

        const RecordStore::RestoredPhotosResult r = RecordStore::finishRestoredPhotos();
        QCOMPARE(r.moved, 1);
        QCOMPARE(r.left, 0);
        QCOMPARE(pictureOf(pucc(2)), QStringLiteral("P2_2.qzp"));
        QMap<QString, QByteArray> expected;
        for (int i = 1; i <= 3; ++i)
            expected.insert(pucc(i), photoOf(i));
        checkPhotosWhole(expected, {"P2.qzp"});
        QCOMPARE(bytesOf(PhotoFiles::path("P2.qzp")), QByteArray("taken meanwhile"));
    }

    // A hand-made backup whose photograph table has several rows for one test (it has no key):
    // one photograph file per restored test, the one named as the test was, else the first.
    void onePhotographPerTest_data()
    {
        QTest::addColumn<QStringList>("rows"); // test 1's photograph rows in the file's order: "name|i", photoOf(i), 0: empty
        QTest::addColumn<int>("photo");        // whose photograph test 1 gets
        QTest::newRow("an older copy first") << QStringList{"P1-old.qzp|91", "P1.qzp|1"} << 1;
        QTest::newRow("its own first") << QStringList{"P1.qzp|1", "P1-old.qzp|91"} << 1;
        QTest::newRow("none named as the test") << QStringList{"X.qzp|92", "Y.qzp|93"} << 92;
        QTest::newRow("an empty one first") << QStringList{"P1.qzp|0", "X.qzp|94"} << 94;
    }
    void onePhotographPerTest()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, photo);
        const QString path = backupAndForget(out, 2);
        QVERIFY(!path.isEmpty());
        {
            OtherFile backup(path);
            sqlExec(backup.db(), "create table photos (PUCCNo TEXT, Picture TEXT, Photo BLOB)");
            for (const QString& r : rows) {
                const int i = r.section('|', 1).toInt();
                sqlExec(backup.db(), "insert into photos values (?, ?, ?)",
                        {pucc(1), r.section('|', 0, 0), i == 0 ? QByteArray("") : photoOf(i)});
            }
            sqlExec(backup.db(), "insert into photos select PUCCNo, Picture, Photo from tbl_BackupPhotos where PUCCNo = ?", {pucc(2)});
            sqlExec(backup.db(), "drop table tbl_BackupPhotos");
            sqlExec(backup.db(), "alter table photos rename to tbl_BackupPhotos");
        }
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 2);
        QCOMPARE(c->photos, 2);
        QCOMPARE(pictureFiles(), (QStringList{"P1.qzp", "P2.qzp"}));
        QCOMPARE(bytesOf(PhotoFiles::path(pictureOf(pucc(1)))), photoOf(photo));
        QCOMPARE(bytesOf(PhotoFiles::path(pictureOf(pucc(2)))), photoOf(2));
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
    }

    // A row without a certificate number is not restored (a unique column that may be empty
    // never conflicts, so it came back at every restore); it is counted.
    void rowsWithoutCertificateNumberAreLeftOut()
    {
        addTests({"2016-03-02", "2016-03-03"});
        for (const QVariant& number : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("   "))}) {
            QVariantList row = fullRow(0, "2016-03-04");
            row[SavedTests::Col::PUCCNo] = number;
            insertStoredRow(row);
        }
        const QString path = backupOfMarch();
        QVERIFY(!path.isEmpty());
        sqlExec("delete from tbl_Details");
        for (int round = 1; round <= 2; ++round) {
            const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
            QVERIFY(c);
            QCOMPARE(c->restored, round == 1 ? 2 : 0);
            QCOMPARE(c->skipped, round == 1 ? 0 : 2);
            QCOMPARE(c->withoutNumber, 3);
            QCOMPARE(countOf(Database::connection()), 2);
        }
    }

    // Files of the program's own are refused as a destination, by name and by identity, with the
    // path and the reason; nothing is written to them.
    void programFilesAreRefusedAsDestination_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("database") << "db" << "is the working database";
        QTest::newRow("its -wal") << "-wal" << "its wal file";
        QTest::newRow("its -shm") << "-shm" << "its shm file";
        QTest::newRow("its -journal (not there)") << "-journal" << "its journal file";
        QTest::newRow("link to its -wal") << "link-wal" << "its wal file";
        QTest::newRow("link to its -journal (not there)") << "link-journal" << "its journal file";
        QTest::newRow("another name of the database") << "hardlink" << "is the working database";
        QTest::newRow("the database by a detour") << "detour" << "is the working database";
        QTest::newRow("settings file") << "settings" << "is the program's settings file";
        QTest::newRow("link to the settings file") << "link-settings" << "is the program's settings file";
        QTest::newRow("the running copy's lock file") << "lock" << "keeps a second copy of Tovix from starting";
        QTest::newRow("a photograph") << "photo" << "is in the folder of the vehicle photographs";
        QTest::newRow("a new file among the photographs") << "photo-new" << "is in the folder of the vehicle photographs";
        QTest::newRow("the photographs' work folder") << "photo-work" << "is in the folder of the vehicle photographs";
    }
    void programFilesAreRefusedAsDestination()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        addTestsWithPhotos({"2016-03-02", "2016-03-03"});
        const QString db = Database::filePath();
        QVERIFY(QFileInfo::exists(db + "-wal"));
        QString path;
        if (kind == "db")
            path = db;
        else if (kind.startsWith('-'))
            path = db + kind;
        else if (kind == "link-wal" || kind == "link-journal") {
            path = out + "/link.sqlite";
            QVERIFY(QFile::link(db + kind.mid(4), path));
        } else if (kind == "hardlink") {
            path = out + "/same.sqlite";
            QCOMPARE(::link(QFile::encodeName(db).constData(), QFile::encodeName(path).constData()), 0);
        } else if (kind == "detour")
            path = out + "/../" + QFileInfo(db).fileName();
        else if (kind == "settings")
            path = env->settingsFile();
        else if (kind == "link-settings") {
            path = out + "/settings.sqlite";
            QVERIFY(QFile::link(env->settingsFile(), path));
        } else if (kind == "lock") {
            path = ProgramFolder::filePath(InstallationLock::FileName);
            QFile lock(path);
            QVERIFY(lock.open(QIODevice::WriteOnly));
        } else if (kind == "photo")
            path = PhotoFiles::path("P1.qzp");
        else if (kind == "photo-new")
            path = PhotoFiles::path("march.sqlite");
        else {
            QDir().mkpath(PhotoFiles::pendingFolder());
            path = PhotoFiles::pendingFolder() + "/march.sqlite";
        }
        const QString target = QFileInfo(path).isSymLink() ? QFileInfo(path).symLinkTarget() : path;
        const QByteArray before = bytesOf(target);
        const bool existed = QFileInfo::exists(target);

        const QString refusal = BackupStore::destinationRefusal(path);
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
        QVERIFY2(refusal.contains(QDir::toNativeSeparators(path)), qPrintable(refusal));
        try {
            BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path);
            QFAIL("the backup was written");
        } catch (const BackupStore::Refused& e) {
            QCOMPARE(e.description, refusal);
        }
        QCOMPARE(QFileInfo::exists(target), existed);
        QCOMPARE(bytesOf(target), before);
        QCOMPARE(countOf(Database::connection()), 2);
        QCOMPARE(integrityOf(Database::connection()), QStringLiteral("ok"));
        // An ordinary file beside them is taken.
        QVERIFY(BackupStore::destinationRefusal(out + "/march.sqlite").isEmpty());
        QVERIFY(BackupStore::destinationRefusal(env->programFolder() + "/march.sqlite").isEmpty());
    }

    // The next backup to a file removes what killed writers of that file left beside it: the work
    // files of its name only (never one a running backup holds), and never opens anything else:
    // other backups' work files, a person's hidden files ending like work files and named pipes
    // named like them (opened, a pipe would hold the backup until something wrote into it) stay.
    void killedBackupsLeaveNothingForLong()
    {
        addTests(MarchAndAround);
        const QString march = backupOfMarch("kept.sqlite");
        QVERIFY(!march.isEmpty());
        const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
        auto aged = [&yesterday](const QString& path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(yesterday, QFileDevice::FileModificationTime));
        };
        auto earlierTemporary = [](const QString& path) {
            OtherFile f(path);
            sqlExec(f.db(), "create table tbl_Details (PUCCNo TEXT, Name TEXT)");
            sqlExec(f.db(), "insert into tbl_Details values ('AB017000001', 'X')");
        };
        // Left by killed writers of a.sqlite: a backup's work file, temporaries of the earlier
        // naming, a whole file's work file.
        writeBytes(BackupStore::workFileFor(out + "/a.sqlite"), "half a backup");
        earlierTemporary(out + "/.a.sqlite.Xy12Zq");
        aged(out + "/.a.sqlite.Xy12Zq");
        writeBytes(out + "/.a.sqlite.AAAAAA", QByteArray());
        aged(out + "/.a.sqlite.AAAAAA");
        writeBytes(out + "/.a.sqlite.k1x9z0p4q7r2.tovix-part", "half a file");
        // Everything else: other backups' leftovers, the operator's files, a temporary of the
        // earlier naming still being written, pipes named like work files (of a.sqlite too).
        writeBytes(BackupStore::workFileFor(out + "/b.sqlite"), "half another backup");
        earlierTemporary(out + "/.b.sqlite.Xy12Zq");
        aged(out + "/.b.sqlite.Xy12Zq");
        const QByteArray album = "the person's own photo album";
        writeBytes(out + "/.photo-album.tovix-part", album);
        writeBytes(out + "/.notes.sqlite.Ab12Cd", "my notes");
        aged(out + "/.notes.sqlite.Ab12Cd");
        writeBytes(out + "/.profile", "x");
        aged(out + "/.profile");
        {
            OtherFile other(out + "/.a.sqlite.Qw12Er");
            sqlExec(other.db(), "create table accounts (id INTEGER)");
        }
        aged(out + "/.a.sqlite.Qw12Er");
        earlierTemporary(out + "/.a.sqlite.Zz99Zz");
        const QStringList pipes{out + "/.fifo.tovix-part", out + "/.a.sqlite.p1p1.tovix-part"};
        for (const QString& pipe : pipes)
            QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        // A running backup's work file: its lock is held.
        const QString running = BackupStore::workFileFor(out + "/running.sqlite");
        writeBytes(running, "being written");
        const int fd = ::open(QFile::encodeName(running).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

        {
            const PipeWaker waker(pipes);
            QVERIFY(!backupOfMarch("a.sqlite").isEmpty());
            QVERIFY2(!waker.woke(), "the backup opened a named pipe and waited for a writer");
        }
        QCOMPARE(filesIn(out), (QStringList{".a.sqlite.Qw12Er", ".a.sqlite.Zz99Zz", ".b.sqlite.Xy12Zq", ".b.sqlite.tovix-part",
                                            ".notes.sqlite.Ab12Cd", ".photo-album.tovix-part", ".profile",
                                            ".running.sqlite.tovix-part", "a.sqlite", "kept.sqlite"}));
        for (const QString& pipe : pipes) {
            struct stat st {};
            QVERIFY2(::lstat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode), qPrintable(pipe));
        }
        QCOMPARE(bytesOf(out + "/.photo-album.tovix-part"), album);
        QCOMPARE(bytesOf(BackupStore::workFileFor(out + "/b.sqlite")), QByteArray("half another backup"));
        QCOMPARE(bytesOf(running), QByteArray("being written"));

        // A second backup to the destination a running backup is writing is refused; the running
        // one's work file stays.
        try {
            BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), out + "/running.sqlite");
            QFAIL("two backups wrote one work file");
        } catch (const TovixError& e) {
            QVERIFY2(e.description.contains("Another backup to"), qPrintable(e.description));
        }
        QCOMPARE(bytesOf(running), QByteArray("being written"));
        ::close(fd);
        // Once it has gone, its work file is stale and the backup takes the name; so does the
        // next backup to b.sqlite, which removes its earlier temporary too.
        QVERIFY(!backupOfMarch("running.sqlite").isEmpty());
        QVERIFY(!QFileInfo::exists(running));
        QVERIFY(!backupOfMarch("b.sqlite").isEmpty());
        QVERIFY(!QFileInfo::exists(BackupStore::workFileFor(out + "/b.sqlite")));
        QVERIFY(!QFileInfo::exists(out + "/.b.sqlite.Xy12Zq"));
    }

    // A symbolic link chosen as the file: the backup replaces the link itself, and the file it led
    // to stays as it was; the export replaces the file the link leads to, and the link stays.
    void linkChosenAsTheFile_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("backup") << "backup";
        QTest::newRow("export") << "export";
    }
    void linkChosenAsTheFile()
    {
        QFETCH(QString, writer);
        addTests(MarchAndAround);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.path() + "/kept";
        writeFile(target, "an earlier file");
        const QString link = out + "/march";
        QVERIFY(QFile::link(target, link));
        if (writer == "backup") {
            QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), link).value_or(-1), 4);
            QVERIFY(!QFileInfo(link).isSymLink());
            QVERIFY(readAll(link).startsWith("SQLite format 3"));
            QCOMPARE(readAll(target), QByteArray("an earlier file"));
        } else {
            QVERIFY(MonthExport::writeFile(link, QDate(2016, 3, 1), QDate(2016, 3, 31), "017", "6 Months"));
            QCOMPARE(QFileInfo(link).symLinkTarget(), target);
            QCOMPARE(readAll(target).count("\r\n"), 4);
        }
        QCOMPARE(filesIn(out), QStringList{"march"});
        QCOMPARE(filesIn(elsewhere.path()), QStringList{"kept"});
    }

    void emptyRangeGivesAnEmptyBackup()
    {
        addTests(MarchAndAround);
        const QString path = out + "/empty.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2017, 1, 1), QDate(2017, 1, 2), path).value_or(-1), 0);
        OtherFile backup(path);
        QCOMPARE(countOf(backup.db()), 0);
    }

    // A backup that fails or is cancelled part-way leaves no file, and a file it was to replace
    // as it was.
    void failedOrCancelledBackupLeavesDestinationIntact()
    {
        addTests(MarchAndAround);
        const QString path = out + "/march.sqlite";
        writeFile(path, "an older backup");
        int days = 0;
        QVERIFY_THROWS_EXCEPTION(TovixError, BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path,
                                                                      [&days](qint64, qint64) {
                                                                          if (++days == 10)
                                                                              throw TovixError(ErrorNo::PathFileAccess, "disk full");
                                                                          return true;
                                                                      }));
        QCOMPARE(readAll(path), QByteArray("an older backup"));
        QCOMPARE(filesIn(out), QStringList{"march.sqlite"});

        days = 0;
        const std::optional<qint64> n = BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path,
                                                                 [&days](qint64, qint64) { return ++days < 10; });
        QVERIFY(!n);
        QCOMPARE(readAll(path), QByteArray("an older backup"));
        QCOMPARE(filesIn(out), QStringList{"march.sqlite"});

        // Completed, it replaces the older file.
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1), 4);
        OtherFile backup(path);
        QCOMPARE(countOf(backup.db()), 4);
    }

    void backupNeverReplacesTheWorkingDatabase()
    {
        addTests(MarchAndAround);
        QVERIFY_THROWS_EXCEPTION(TovixError, BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), Database::filePath()));
        QCOMPARE(countOf(Database::connection()), 6);
        QCOMPARE(integrityOf(Database::connection()), QStringLiteral("ok"));
    }

    // Tests already there are skipped and counted, the others appended with every column (but
    // Picture: their photographs did not travel, so they name none); the same file a second time
    // restores nothing.
    void restoreWithDuplicatesAndTwice()
    {
        addTests(MarchAndAround);
        QList<QVariantList> before = rowsOf(Database::connection());
        for (QVariantList& row : before)
            if (row[SavedTests::Col::PUCCNo] == pucc(3) || row[SavedTests::Col::PUCCNo] == pucc(5))
                row[SavedTests::Col::Picture] = PhotoFiles::missingFileName(row[SavedTests::Col::PUCCNo].toString(), false);
        const QString path = backupOfMarch();
        QVERIFY(!path.isEmpty());
        sqlExec("delete from tbl_Details where PUCCNo in (?, ?)", {pucc(3), pucc(5)});

        std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 2);
        QCOMPARE(c->skipped, 2);
        QCOMPARE(rowsOf(Database::connection()), before);

        c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 0);
        QCOMPARE(c->skipped, 4);
        QCOMPARE(rowsOf(Database::connection()), before);
        QCOMPARE(Database::connection().databaseName(), Database::filePath());
        QCOMPARE(filesIn(out), QStringList{"march.sqlite"}); // nothing written beside the file
    }

    // The validity each test was issued with goes into a backup and comes back with the restore;
    // a backup made before tests kept theirs (schema 10, no such column) restores its tests
    // whole, without one.
    void issuedValidityTravelsWithItsTest_data()
    {
        QTest::addColumn<bool>("olderBackup");
        QTest::newRow("current backup") << false;
        QTest::newRow("backup made before tests kept their validity") << true;
    }
    void issuedValidityTravelsWithItsTest()
    {
        QFETCH(bool, olderBackup);
        using SavedTests::Col::Validity;
        QVariantList issued = fullRow(1, "2016-03-02");
        issued[Validity] = QStringLiteral("6 Months");
        insertStoredRow(issued);
        QVariantList before = fullRow(2, "2016-03-03");
        before[Validity] = QVariant();
        insertStoredRow(before);
        const QList<QVariantList> stored = rowsOf(Database::connection());
        QTemporaryDir keep;
        const QString path = keep.path() + "/march.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1), 2);
        if (olderBackup) {
            OtherFile f(path);
            sqlExec(f.db(), "alter table tbl_Details drop column Validity");
            sqlExec(f.db(), "PRAGMA user_version = 10");
        }

        env.reset();
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 2);
        QList<QVariantList> expected = stored;
        if (olderBackup)
            expected[0][Validity] = stored[1][Validity]; // a null as the database gives it
        for (QVariantList& row : expected) // the photographs did not travel: no file was there
            row[SavedTests::Col::Picture] = QVariant();
        QList<QVariantList> restored = rowsOf(Database::connection());
        for (QVariantList& row : restored)
            row[SavedTests::Col::Picture] = QVariant();
        QCOMPARE(restored, expected);
    }

    // A file of an older schema (fewer columns) or any Tovix database: the columns it has, by name.
    void restoreCarriesTheColumnsTheFileHas()
    {
        const QString path = out + "/older.sqlite";
        {
            OtherFile f(path);
            sqlExec(f.db(), "create table tbl_Details (TestDate TEXT, PUCCNo TEXT, Name TEXT)");
            sqlExec(f.db(), "insert into tbl_Details values ('2016-03-02', 'AB017000777', 'OLD OWNER')");
        }
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 1);
        QSqlQuery q = sqlExec("select PUCCNo, Name, TestDate, VehicleNo from tbl_Details");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("AB017000777"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("OLD OWNER"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("2016-03-02"));
        QVERIFY(q.value(3).isNull());
    }

    // Each restored test is written once, with the name it keeps (no row is written and then
    // renamed), and it is the file's first row of its number that is stored: in a file without a
    // unique number (an older or a hand-made one) a later row of the same number, in any case of
    // its letters, is another test (another day) and is left out and named; a test stored already
    // (the same day: the only one of the vehicle, day and time the file has) is skipped, and a row
    // without a number is left out.
    void restoredRowsAreWrittenOnceWithTheirNames_data()
    {
        QTest::addColumn<bool>("withPhotos");
        QTest::newRow("with a photograph") << true;
        QTest::newRow("without photographs") << false;
    }
    void restoredRowsAreWrittenOnceWithTheirNames()
    {
        QFETCH(bool, withPhotos);
        const QString path = out + "/handmade.sqlite";
        {
            OtherFile f(path);
            sqlExec(f.db(), "create table tbl_Details (TestDate TEXT, PUCCNo TEXT, Result TEXT, Picture TEXT)");
            const QList<QVariantList> rows = {
                {"2016-03-01", pucc(1), "PASS", "P1.qzp"},                  // stored already
                {"2016-03-02", pucc(2), "PASS", "elsewhere.qzp"},           // restored
                {"2016-03-03", pucc(2).toLower(), "FAIL", "P2.qzp"},        // the same number again
                {"2016-03-04", "  ", "PASS", "blank.qzp"},                  // no number
                {"2016-03-05", pucc(3), "FAIL", QVariant()},                // restored
                {"2016-03-06", pucc(3), "PASS", "F3.qzp"},                  // the same number again
            };
            for (const QVariantList& r : rows)
                sqlExec(f.db(), "insert into tbl_Details values (?, ?, ?, ?)", r);
            if (withPhotos) {
                sqlExec(f.db(), "create table tbl_BackupPhotos (PUCCNo TEXT, Picture TEXT, Photo BLOB NOT NULL)");
                sqlExec(f.db(), "insert into tbl_BackupPhotos values (?, ?, ?)", {pucc(3), "F3.qzp", photoOf(3)});
            }
        }
        QVariantList stored = fullRow(1, "2016-03-01");
        stored[SavedTests::Col::Picture] = "P1.qzp";
        insertStoredRow(stored);
        sqlExec("create temp table written (kind TEXT, number TEXT)");
        sqlExec("create temp trigger written_insert after insert on main.tbl_Details "
                "begin insert into written values ('insert', new.PUCCNo); end");
        sqlExec("create temp trigger written_update after update on main.tbl_Details "
                "begin insert into written values ('update', new.PUCCNo); end");

        const auto cacheSize = [] { QSqlQuery q = sqlExec("PRAGMA main.cache_size"); return q.next() ? q.value(0) : QVariant(); };
        const QVariant cacheBefore = cacheSize();
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QCOMPARE(cacheSize(), cacheBefore); // the restore's larger cache is given back
        QVERIFY(c);
        QCOMPARE(c->restored, 2);
        QCOMPARE(c->skipped, 1);
        QCOMPARE(c->numberHeld, 2);
        QCOMPARE(c->numberHeldFirst.size(), 2);
        QCOMPARE(c->numberHeldFirst.at(0).number, pucc(2).toLower());
        QCOMPARE(c->numberHeldFirst.at(0).testDate, QStringLiteral("2016-03-03"));
        QCOMPARE(c->numberHeldFirst.at(1).number, pucc(3));
        QCOMPARE(c->numberHeldFirst.at(1).testDate, QStringLiteral("2016-03-06"));
        QCOMPARE(c->withoutNumber, 1);
        QCOMPARE(c->photos, withPhotos ? 1 : 0);
        QCOMPARE(c->withoutPhoto, withPhotos ? 1 : 2);
        QStringList writes;
        for (QSqlQuery q = sqlExec("select kind, number from written order by rowid"); q.next();)
            writes << q.value(0).toString() + ' ' + q.value(1).toString();
        QCOMPARE(writes, (QStringList{"insert " + pucc(2), "insert " + pucc(3)}));

        QSqlQuery q = sqlExec("select PUCCNo, TestDate, Result, Picture from tbl_Details where PUCCNo <> ? order by PUCCNo", {pucc(1)});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), pucc(2));
        QCOMPARE(q.value(1).toString(), QStringLiteral("2016-03-02"));
        QCOMPARE(q.value(3).toString(), PhotoFiles::NameChoice::firstName(pucc(2), true, true));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), pucc(3));
        QCOMPARE(q.value(1).toString(), QStringLiteral("2016-03-05"));
        QCOMPARE(q.value(3).toString(), PhotoFiles::NameChoice::firstName(pucc(3), false, !withPhotos));
        QVERIFY(!q.next());
        if (withPhotos)
            QCOMPARE(bytesOf(PhotoFiles::path(PhotoFiles::NameChoice::firstName(pucc(3), false, false))), photoOf(3));
        QVERIFY(!sqlExec("select 1 from sqlite_temp_master where name like '%restored%'").next());
    }

    // A centre gives its numbers in order: after a restore each counter stands at least at the
    // highest serial of its kind stored under the centre's own codes (a gap in the file's numbers
    // does not matter), and is never lowered; another centre's numbers and a cancelled restore
    // leave the counters as they were.
    void countersFollowTheHighestRestored_data()
    {
        QTest::addColumn<QString>("label"); // the centre's label code (station 017)
        QTest::addColumn<QString>("passBefore");
        QTest::addColumn<QString>("failBefore");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("passAfter");
        QTest::addColumn<QString>("failAfter");
        QTest::newRow("a new installation") << "AB" << "000001" << "000001" << false << "000021" << "000002";
        QTest::newRow("counters as a rollback writes them") << "AB" << "5" << "" << false << "000021" << "000002";
        QTest::newRow("counters ahead are never lowered") << "AB" << "000040" << "000007" << false << "000040" << "000007";
        QTest::newRow("one ahead, one behind") << "AB" << "000030" << "000001" << false << "000030" << "000002";
        QTest::newRow("another centre's numbers") << "CD" << "000001" << "000001" << false << "000001" << "000001";
        QTest::newRow("cancelled") << "AB" << "000001" << "000001" << true << "000001" << "000001";
    }
    void countersFollowTheHighestRestored()
    {
        QFETCH(QString, label);
        QFETCH(QString, passBefore);
        QFETCH(QString, failBefore);
        QFETCH(bool, cancel);
        QFETCH(QString, passAfter);
        QFETCH(QString, failAfter);
        // The file: AB017000020 and AB017000021 passed, FAB017000002 failed.
        for (int i : {20, 21}) {
            QVariantList row = fullRow(i, "2016-03-10");
            row[SavedTests::Col::Result] = "PASS";
            insertStoredRow(row);
        }
        QVariantList failed = fullRow(2, "2016-03-10");
        failed[SavedTests::Col::PUCCNo] = "FAB017000002";
        failed[SavedTests::Col::Result] = "FAIL";
        insertStoredRow(failed);
        const QString path = backupOfMarch();
        QVERIFY(!path.isEmpty());
        sqlExec("delete from tbl_Details");
        app().CentreLabelCode = label;
        app().CentreStationCode = "017";
        QVERIFY(SettingsStore::set(Numbering::PassCounterKey, passBefore));
        QVERIFY(SettingsStore::set(Numbering::FailCounterKey, failBefore));

        const std::optional<BackupStore::Counts> c =
            BackupStore::restoreFrom(path, [cancel](qint64, qint64) { return !cancel; });
        QCOMPARE(c.has_value(), !cancel);
        QCOMPARE(countOf(Database::connection()), cancel ? 0 : 3);
        QCOMPARE(SettingsStore::get(Numbering::PassCounterKey), passAfter);
        QCOMPARE(SettingsStore::get(Numbering::FailCounterKey), failAfter);
        if (c) {
            QCOMPARE(c->passCounterRaisedTo, passAfter == passBefore ? QString() : passAfter);
            QCOMPARE(c->failCounterRaisedTo, failAfter == failBefore ? QString() : failAfter);
        }
        // The test window offers the next number, one never given.
        if (label == "AB" && !cancel)
            QCOMPARE(Numbering::nextPassedNumber(), QStringLiteral("AB017") + Num::zeroPad(qint64(Num::val(passAfter)) + 1, 6));
    }

    // A test stored as the file holds it whose photograph is not there (its file gone, or it names
    // a missing photograph) takes the file's photograph, under a name no other test holds, and the
    // photograph is counted as put back; a test whose photograph is there keeps it.
    void storedTestTakesItsPhotographBack_data()
    {
        QTest::addColumn<QString>("names");      // the name stored test 1 holds (its file gone)
        QTest::addColumn<bool>("fileThere");     // ... unless its file is there
        QTest::addColumn<QString>("otherHolds"); // a name another test holds, with its file
        QTest::addColumn<QString>("expected");   // the name test 1 holds afterwards
        QTest::newRow("its file gone") << "P1.qzp" << false << "" << "P1.qzp";
        QTest::newRow("the name of a missing photograph") << "P1-none.qzp" << false << "" << "P1.qzp";
        QTest::newRow("another test holds its usual name") << "P1-none.qzp" << false << "P1.qzp" << "P1_2.qzp";
        QTest::newRow("its photograph there") << "P1.qzp" << true << "" << "P1.qzp";
    }
    void storedTestTakesItsPhotographBack()
    {
        QFETCH(QString, names);
        QFETCH(bool, fileThere);
        QFETCH(QString, otherHolds);
        QFETCH(QString, expected);
        const QString path = backupAndForget(out, 2);
        QVERIFY(!path.isEmpty());
        QCOMPARE(BackupStore::restoreFrom(path).value_or(BackupStore::Counts{}).photos, 2);
        sqlExec("update tbl_Details set Picture = ? where PUCCNo = ?", {names, pucc(1)});
        QVERIFY(QFile::remove(PhotoFiles::path("P1.qzp")));
        if (fileThere)
            writeBytes(PhotoFiles::path(names), "its own");
        if (!otherHolds.isEmpty()) {
            QVariantList other = fullRow(60, "2016-03-20");
            other[SavedTests::Col::PUCCNo] = "CD017000001";
            other[SavedTests::Col::Picture] = otherHolds;
            insertStoredRow(other);
            writeBytes(PhotoFiles::path(otherHolds), "the other test's");
        }

        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 0);
        QCOMPARE(c->skipped, 2);
        QCOMPARE(c->photos, fileThere ? 0 : 1);
        QCOMPARE(c->photosToStored, fileThere ? 0 : 1);
        QCOMPARE(pictureOf(pucc(1)), expected);
        QCOMPARE(bytesOf(PhotoFiles::path(expected)), fileThere ? QByteArray("its own") : photoOf(1));
        QCOMPARE(bytesOf(PhotoFiles::path("P2.qzp")), photoOf(2));
        if (!otherHolds.isEmpty())
            QCOMPARE(bytesOf(PhotoFiles::path(otherHolds)), QByteArray("the other test's"));
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
        const QString text = BackupStore::restoreMessage(*c);
        QVERIFY2(text.startsWith("No test has been restored: every test in the file is already in the database.\r\n\r\n"
                                 "0 restored, 2 skipped"),
                 qPrintable(text));
        QCOMPARE(text.contains("\r\nPhotographs put back: 1 (1 of them to tests already in the database, which had none)"),
                 !fileThere);
    }

    // Another installation's database chosen as the file (the story of a centre moving from its
    // old PC): its tests come with the photographs in the Picture folder beside it, the message
    // names each test that came without one and why (without a Picture folder beside it, says so
    // once; restoring it again once the folder is there brings the photographs), never blaming a
    // backup made before Tovix kept them; the real backup restored afterwards brings the missing
    // photographs back to the
    // tests already stored. A database in this installation's own folder brings no photograph:
    // a name in its own Picture folder may be another test's.
    void databaseBringsThePhotographsBesideIt_data()
    {
        QTest::addColumn<QString>("where");      // "old PC": a folder of its own; "own": this program folder
        QTest::addColumn<QStringList>("beside"); // the photographs copied with it
        QTest::addColumn<bool>("pictureFolder"); // a Picture folder lies beside it
        QTest::newRow("its Picture folder copied with it") << "old PC" << QStringList{"P1.qzp", "P2.qzp"} << true;
        QTest::newRow("its Picture folder copied empty") << "old PC" << QStringList{} << true;
        QTest::newRow("no Picture folder beside it") << "old PC" << QStringList{} << false;
        QTest::newRow("lying in this program folder") << "own" << QStringList{} << true;
    }
    void databaseBringsThePhotographsBesideIt()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, beside);
        QFETCH(bool, pictureFolder);
        // Tests 1 to 3 with their photographs, 4 naming none.
        addTestsWithPhotos({"2016-03-02", "2016-03-03", "2016-03-04"});
        QVariantList none = fullRow(4, "2016-03-05");
        none[SavedTests::Col::Result] = "PASS";
        none[SavedTests::Col::Picture] = QVariant();
        insertStoredRow(none);
        const QString backup = backupOfMarch();
        QVERIFY(!backup.isEmpty());
        QTemporaryDir keep;
        const QString folder = where == "own" ? env->programFolder() : keep.path() + "/old-pc";
        QVERIFY(QDir().mkpath(pictureFolder ? folder + "/Picture" : folder));
        const QString database = folder + "/Tovix_Database (old PC).sqlite";
        sqlExec("VACUUM INTO ?", {database});
        for (const QString& f : beside)
            QVERIFY(QFile::copy(PhotoFiles::path(f), folder + "/Picture/" + f));
        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::remove(PhotoFiles::path(f)));

        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(database);
        QVERIFY(c);
        QCOMPARE(c->restored, 4);
        QVERIFY(c->fromDatabase);
        QCOMPARE(c->photos, beside.size());
        QCOMPARE(c->withoutPhoto, 4 - beside.size());
        for (const QString& f : beside)
            QCOMPARE(bytesOf(PhotoFiles::path(f)), photoOf(f.mid(1, 1).toInt()));
        const QString text = BackupStore::restoreMessage(*c);
        QVERIFY2(!text.contains("a backup made before Tovix kept them"), qPrintable(text));
        if (where == "own") {
            QVERIFY2(text.contains(QStringLiteral("the Picture folder beside it (%1) is this installation's own")
                                       .arg(QDir::toNativeSeparators(folder + "/Picture"))),
                     qPrintable(text));
        } else if (!pictureFolder) {
            // Said once, then the tests; no test blamed on a file of a folder that is not there.
            QVERIFY2(text.contains(QStringLiteral("The file is a Tovix database, not a backup, and no Picture folder lies "
                                                  "beside it (%1): its tests' photographs are files in that folder. Copy the "
                                                  "Picture folder of the installation it comes from there and restore the "
                                                  "database again: its photographs then come to its tests. Restored without a "
                                                  "photograph (they show none): 4 (certificate number, vehicle, test date):")
                                       .arg(QDir::toNativeSeparators(folder + "/Picture"))),
                     qPrintable(text));
            QCOMPARE(text.count(QStringLiteral("Picture folder")), 2);
            QVERIFY2(!text.contains("is not in that folder") && !text.contains("names no photograph"), qPrintable(text));
            for (int i = 1; i <= 4; ++i)
                QVERIFY2(text.contains(QStringLiteral("\r\n%1   c8-%2   0%3/03/2016").arg(pucc(i)).arg(i).arg(i + 1)), qPrintable(text));
            QVERIFY(!QFileInfo::exists(folder + "/Picture"));

            // As it says: the folder copied there, the database restored again brings the photographs.
            for (int i = 1; i <= 3; ++i)
                writeBytes(folder + QStringLiteral("/Picture/P%1.qzp").arg(i), photoOf(i));
            const std::optional<BackupStore::Counts> withFolder = BackupStore::restoreFrom(database);
            QVERIFY(withFolder);
            QCOMPARE(withFolder->restored, 0);
            QCOMPARE(withFolder->skipped, 4);
            QCOMPARE(withFolder->photosToStored, 3);
            beside = QStringList{"P1.qzp", "P2.qzp", "P3.qzp"};
        } else {
            QVERIFY2(text.contains(QStringLiteral("The file is a Tovix database, not a backup: its tests' photographs are "
                                                  "taken from the Picture folder beside it (%1). Restored without a "
                                                  "photograph (they show none): %2 (certificate number, vehicle, test date, why):")
                                       .arg(QDir::toNativeSeparators(folder + "/Picture"))
                                       .arg(4 - beside.size())),
                     qPrintable(text));
            for (int i = 1; i <= 3; ++i)
                QCOMPARE(text.contains(QStringLiteral("\r\n%1   c8-%2   0%3/03/2016   its photograph P%2.qzp is not in that folder")
                                           .arg(pucc(i))
                                           .arg(i)
                                           .arg(i + 1)),
                         !beside.contains(QStringLiteral("P%1.qzp").arg(i)));
            QVERIFY2(text.contains(QStringLiteral("\r\n%1   c8-4   05/03/2016   it names no photograph").arg(pucc(4))),
                     qPrintable(text));
        }

        // The real backup afterwards: every test already there, the missing photographs put back.
        const std::optional<BackupStore::Counts> again = BackupStore::restoreFrom(backup);
        QVERIFY(again);
        QCOMPARE(again->restored, 0);
        QCOMPARE(again->skipped, 4);
        QCOMPARE(again->photosToStored, 3 - (where == "own" ? 0 : beside.size()));
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(bytesOf(PhotoFiles::path(pictureOf(pucc(i)))), photoOf(i));
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
    }

    // A restore reads its source and never writes it: a copy of a database in use (its tests partly
    // in its -wal), with or without its -shm, a database closed cleanly (in WAL mode, nothing
    // beside it) and a backup, in a folder of their own or a read-only one. Every test is
    // restored, those in the -wal too, and the folder holds the same files with the same bytes.
    void sourceIsOnlyRead_data()
    {
        QTest::addColumn<QString>("source");  // "in use": the database copied while open; "closed"; "backup"
        QTest::addColumn<QStringList>("beside"); // the companions copied with a database
        QTest::addColumn<bool>("readOnly");   // the folder is read-only
        for (const bool readOnly : {false, true}) {
            const char* where = readOnly ? ", in a read-only folder" : "";
            QTest::addRow("a database in use, with its -wal and -shm%s", where) << "in use" << QStringList{"-wal", "-shm"} << readOnly;
            QTest::addRow("a database in use, its -wal without its -shm%s", where) << "in use" << QStringList{"-wal"} << readOnly;
            QTest::addRow("a database closed cleanly%s", where) << "closed" << QStringList{} << readOnly;
            QTest::addRow("a backup%s", where) << "backup" << QStringList{} << readOnly;
        }
        // Characters an SQLite URI reserves, and others, in the file's name.
        QTest::newRow("a backup named \"march #1 ?%20 é.sqlite\"") << "backup: march #1 ?%20 é.sqlite" << QStringList{} << false;
    }
    void sourceIsOnlyRead()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, beside);
        QFETCH(bool, readOnly);
        // Tests 1 to 3 in the database file, 4 and 5 only in its -wal.
        addTestsWithPhotos({"2016-03-02", "2016-03-03", "2016-03-04"});
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
        addTestsWithPhotos({"2016-03-05", "2016-03-06"}, 4);
        QTemporaryDir keep;
        const QString folder = keep.path() + "/old-pc";
        QVERIFY(QDir().mkpath(folder + "/Picture"));
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::copy(PhotoFiles::path(f), folder + "/Picture/" + f));
        QString path = folder + "/Tovix_Database.sqlite";
        if (source.startsWith("backup")) {
            path = folder + u'/' + (source == "backup" ? QStringLiteral("march.sqlite") : source.section(": ", 1));
            QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1), 5);
        } else {
            if (source == "closed")
                sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
            const QString working = Database::filePath();
            QCOMPARE(QFileInfo(working + "-wal").size() > 0, source == "in use");
            QVERIFY(QFile::copy(working, path));
            for (const QString& suffix : beside)
                QVERIFY(QFile::copy(working + suffix, path + suffix));
        }
        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::remove(PhotoFiles::path(f)));
        const auto snapshot = [&folder] {
            QMap<QString, QByteArray> files;
            QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                files.insert(f.mid(folder.size()), bytesOf(f));
            }
            return files;
        };
        const QMap<QString, QByteArray> before = snapshot();
        QCOMPARE(before.size(), 5 + 1 + beside.size());

        std::optional<PermissionsHold> hold;
        if (readOnly) {
            hold.emplace();
            if (!hold->failure().isEmpty())
                QSKIP(qPrintable(hold->failure()));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
            QVERIFY(!QFile(folder + "/probe").open(QIODevice::WriteOnly));
        }
        const auto writable = qScopeGuard([&folder] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
        std::optional<BackupStore::Counts> c;
        try {
            c = BackupStore::restoreFrom(path);
        } catch (const TovixError& e) {
            QFAIL(qPrintable(e.description));
        }
        hold.reset();
        QVERIFY(c);
        QCOMPARE(c->restored, 5);
        QCOMPARE(c->photos, 5);
        QCOMPARE(countOf(Database::connection()), 5);
        const QMap<QString, QByteArray> after = snapshot();
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + " changed"));
        // Nothing of a copy the restore read from is left in the program folder.
        QCOMPARE(QDir(env->programFolder()).entryList({".restore-source*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // A test whose number a stored test holds is never restored over it. When the stored test is
    // another (another vehicle, day or time: a test saved here before the restore, after a
    // reinstall) the backup's test is counted and named as left out; the same test (whatever else
    // of it changed since, such as its photograph's name) is skipped as already there.
    void numberHeldByAnotherTest_data()
    {
        QTest::addColumn<int>("column");    // what the stored test of number 2 has of its own, -1: nothing
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("another");  // it is another test
        QTest::newRow("another vehicle") << int(SavedTests::Col::VehicleNo) << "WB99Z0001" << true;
        QTest::newRow("another day") << int(SavedTests::Col::TestDate) << "2016-03-20" << true;
        QTest::newRow("another time") << int(SavedTests::Col::TestTime) << "11:05 AM" << true;
        QTest::newRow("the same test") << -1 << "" << false;
        QTest::newRow("the same vehicle in capitals") << int(SavedTests::Col::VehicleNo) << "C8-2" << false;
        QTest::newRow("the same test, its photograph renamed") << int(SavedTests::Col::Picture) << "P2_2.qzp" << false;
        QTest::newRow("the same test, another owner's name") << int(SavedTests::Col::Name) << "ANOTHER" << false;
    }
    void numberHeldByAnotherTest()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(bool, another);
        addTests({"2016-03-10", "2016-03-11", "2016-03-12"});
        const QString path = backupOfMarch();
        QVERIFY(!path.isEmpty());
        sqlExec("delete from tbl_Details");
        QVariantList own = fullRow(2, "2016-03-11");
        if (column >= 0)
            own[column] = value;
        insertStoredRow(own);
        const QList<QVariantList> ownRow = rowsOf(Database::connection());

        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 2);
        QCOMPARE(c->skipped, another ? 0 : 1);
        QCOMPARE(c->numberHeld, another ? 1 : 0);
        QCOMPARE(c->numberHeldFirst.size(), another ? 1 : 0);
        if (another) {
            // The backup's test, as the file holds it.
            QCOMPARE(c->numberHeldFirst.at(0).number, pucc(2));
            QCOMPARE(c->numberHeldFirst.at(0).vehicle, QStringLiteral("c8-2"));
            QCOMPARE(c->numberHeldFirst.at(0).testDate, QStringLiteral("2016-03-11"));
        }
        // The stored test is never touched.
        QCOMPARE(rowsOf(Database::connection(), "PUCCNo = ?", {pucc(2)}), ownRow);
        QCOMPARE(countOf(Database::connection()), 3);
    }

    // Every test left out is counted, in batches and across them, and the first ones of the file
    // are named: a file (made by hand, without a unique number) whose later rows repeat the
    // numbers of earlier ones, some as other tests, some as the same.
    void everyTestLeftOutIsCounted()
    {
        const QString path = out + "/repeats.sqlite";
        {
            OtherFile f(path);
            sqlExec(f.db(), "create table tbl_Details (PUCCNo TEXT, TestDate TEXT, VehicleNo TEXT)");
            QVERIFY(f.db().transaction());
            for (int i = 1; i <= 1200; ++i)
                sqlExec(f.db(), "insert into tbl_Details values (?, '2016-03-10', ?)", {pucc(i), QStringLiteral("V%1").arg(i)});
            for (int i = 1; i <= 30; ++i) // other vehicles
                sqlExec(f.db(), "insert into tbl_Details values (?, '2016-03-10', ?)", {pucc(i * 37), QStringLiteral("W%1").arg(i)});
            for (int i = 1; i <= 15; ++i) // the same tests again
                sqlExec(f.db(), "insert into tbl_Details values (?, '2016-03-10', ?)", {pucc(i * 41), QStringLiteral("V%1").arg(i * 41)});
            QVERIFY(f.db().commit());
        }
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 1200);
        QCOMPARE(c->numberHeld, 30);
        QCOMPARE(c->skipped, 15);
        QCOMPARE(c->numberHeldFirst.size(), BackupStore::NumberHeldListed);
        for (int i = 0; i < BackupStore::NumberHeldListed; ++i) {
            QCOMPARE(c->numberHeldFirst.at(i).number, pucc((i + 1) * 37));
            QCOMPARE(c->numberHeldFirst.at(i).vehicle, QStringLiteral("W%1").arg(i + 1));
        }
        QSqlQuery q = sqlExec("select VehicleNo from tbl_Details where PUCCNo = ?", {pucc(37)});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("V37"));
    }

    // The progress of a restore moves while its tests are read, named and appended, and ends once
    // the restore can no longer be cancelled: an answer to stop after that changes nothing. A
    // Cancel at the last moment it counts restores nothing.
    void progressMovesUntilItCannotCancel()
    {
        QSqlDatabase db = Database::connection();
        const QString path = manyBackedUpAndForgotten(3000);
        QVERIFY(!path.isEmpty());

        QList<qint64> reports;
        qint64 total = 0;
        bool committing = false;
        bool reportedAfter = false;
        std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(
            path,
            [&](qint64 done, qint64 all) {
                reports << done;
                total = all;
                reportedAfter = reportedAfter || committing;
                return !committing; // stop, once it no longer can
            },
            [&] {
                committing = true;
                QCOMPARE(countOf(db), 3000); // appended, not yet committed
            });
        QVERIFY(c);
        QVERIFY(committing);
        QCOMPARE(c->restored, 3000);
        QCOMPARE(total, 3000);
        QCOMPARE(reports.constLast(), total);
        // The bar moves in small steps all the way, never back.
        qint64 before = 0;
        for (const qint64 done : std::as_const(reports)) {
            QVERIFY2(done >= before && done - before <= total / 5, qPrintable(QStringLiteral("%1 after %2").arg(done).arg(before)));
            before = done;
        }
        QVERIFY(reports.size() >= 6);

        // Stopped at the last report before the commit: nothing.
        sqlExec("delete from tbl_Details");
        const qint64 lastReport = reports.size() - (reportedAfter ? 2 : 1);
        qint64 n = 0;
        committing = false;
        c = BackupStore::restoreFrom(path, [&](qint64, qint64) { return ++n < lastReport + 1; }, [&] { committing = true; });
        QVERIFY(!c);
        QVERIFY(!committing);
        QCOMPARE(countOf(db), 0);
    }

    void refusedBeforeAnythingIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("working database") << "working" << "is the working database itself";
        QTest::newRow("working database by another name") << "link" << "is the working database itself";
        QTest::newRow("missing") << "missing" << "was not found";
        QTest::newRow("a folder") << "folder" << "is a folder, not a backup file. Choose the backup file itself";
        QTest::newRow("a named pipe") << "pipe" << "is a named pipe, not an ordinary file: it is no backup. Choose the backup file itself";
        QTest::newRow("a link to a device") << "device" << "leads to a device ('/dev/null'), not an ordinary file: it is no backup";
        QTest::newRow("a journal beside it") << "journal" << "-journal', a journal left by a program or a copy that did not finish";
        QTest::newRow("not SQLite") << "text" << "it is not an SQLite database file";
        QTest::newRow("empty file") << "empty" << "it is not an SQLite database file";
        QTest::newRow("truncated") << "truncated" << "it is cut short";
        QTest::newRow("damaged") << "damaged" << "it is damaged";
        QTest::newRow("foreign tables") << "foreign" << "tables that are not Tovix's: accounts";
        QTest::newRow("no test table") << "notable" << "it holds no test table";
        QTest::newRow("unknown column") << "column" << "columns Tovix does not know: Wheels";
        QTest::newRow("newer version") << "newer" << "was made by a newer version of Tovix";
    }
    void refusedBeforeAnythingIsRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        addTests(MarchAndAround);
        const QString march = backupOfMarch();
        sqlExec("delete from tbl_Details where TestDate like '2016-03%'");
        const QList<QVariantList> before = rowsOf(Database::connection());

        QString path = out + "/source.sqlite";
        if (kind == "working") {
            path = Database::filePath();
        } else if (kind == "link") {
            QVERIFY(QFile::link(Database::filePath(), path));
        } else if (kind == "missing") {
            // nothing at the path
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
            QVERIFY(QFile::copy(march, path + "/march.sqlite"));
        } else if (kind == "pipe") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "device") {
            QVERIFY(QFile::link("/dev/null", path));
        } else if (kind == "journal") {
            QVERIFY(QFile::copy(march, path));
            writeFile(path + "-journal", QByteArray(4096, 'j'));
        } else if (kind == "text") {
            writeFile(path, QByteArray("PUCCNo;Name\r\n").repeated(200));
        } else if (kind == "empty") {
            writeFile(path, QByteArray());
        } else if (kind == "truncated") {
            const QByteArray all = readAll(march);
            QVERIFY(all.size() > 8192);
            writeFile(path, all.left(all.size() / 2 / 4096 * 4096));
        } else if (kind == "damaged") {
            QByteArray all = readAll(march);
            for (qsizetype i = all.size() - 4096 + 10; i < all.size() - 10; ++i)
                all[i] = char(0xA5);
            writeFile(path, all);
        } else if (kind == "newer") {
            QVERIFY(QFile::copy(march, path));
            OtherFile f(path);
            sqlExec(f.db(), QStringLiteral("PRAGMA user_version = %1").arg(Database::currentVersion() + 1));
        } else {
            OtherFile f(path);
            if (kind == "foreign") {
                sqlExec(f.db(), "create table accounts (id INTEGER, owner TEXT)");
                sqlExec(f.db(), "create table tbl_Details (PUCCNo TEXT)");
            } else if (kind == "notable") {
                sqlExec(f.db(), "create table tbl_Centre (Name TEXT)");
            } else if (kind == "column") {
                sqlExec(f.db(), "create table tbl_Details (PUCCNo TEXT, Wheels INTEGER)");
                sqlExec(f.db(), "insert into tbl_Details values ('AB017000001', 4)");
            }
        }

        try {
            BackupStore::restoreFrom(path);
            QFAIL("the file was restored");
        } catch (const BackupStore::Refused& e) {
            QVERIFY2(e.description.contains(reason), qPrintable(e.description));
            if (kind != "working" && kind != "link")
                QVERIFY2(e.description.contains(QDir::toNativeSeparators(path)), qPrintable(e.description));
        }
        QCOMPARE(rowsOf(Database::connection()), before);
        QCOMPARE(Database::connection().databaseName(), Database::filePath());
        // Nothing was created beside a refused file.
        if (kind != "working" && kind != "link")
            for (const char* suffix : {"-journal", "-wal", "-shm"})
                QVERIFY(!QFileInfo::exists(path + QLatin1String(suffix)) || (kind == "journal" && suffix == QByteArray("-journal")));
        if (kind == "journal")
            QCOMPARE(readAll(path + "-journal"), QByteArray(4096, 'j'));
    }

    // Any failure part-way, or a Cancel, restores nothing at all.
    void failureOrCancelPartWayRestoresNothing()
    {
        QSqlDatabase db = Database::connection();
        const QString path = manyBackedUpAndForgotten(5000);
        QVERIFY(!path.isEmpty());
        // The working database refuses one late test.
        sqlExec(QStringLiteral("create trigger refuse_one before insert on tbl_Details when new.PUCCNo = '%1' "
                               "begin select raise(abort, 'refused for the test'); end")
                    .arg(pucc(4900)));
        QVERIFY_THROWS_EXCEPTION(TovixError, BackupStore::restoreFrom(path));
        QCOMPARE(countOf(db), 0);
        sqlExec("drop trigger refuse_one");

        int reports = 0;
        const std::optional<BackupStore::Counts> c =
            BackupStore::restoreFrom(path, [&reports](qint64 done, qint64 total) { return ++reports < 2 && done < total; });
        QVERIFY(!c);
        QCOMPARE(reports, 2);
        QCOMPARE(countOf(db), 0);

        // The connection is usable and the file restorable afterwards.
        QCOMPARE(BackupStore::restoreFrom(path).value_or(BackupStore::Counts{}).restored, 5000);
        QCOMPARE(countOf(db), 5000);
    }

    // A backup that fails under the restore after its first batch of tests (a stick pulled out, a
    // bad sector: the file cut short, or a page of it read back as garbage) is named as the file
    // that could not be read, never the working database, which SQLite's words alone would blame
    // for "database disk image is malformed": nothing is restored, and the working database is
    // whole and holds what it held.
    void backupFailingPartWayIsNamedNotTheDatabase_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut short") << "cut";
        QTest::newRow("a page read back as garbage") << "garbage";
    }
    void backupFailingPartWayIsNamedNotTheDatabase()
    {
        QFETCH(QString, damage);
        QSqlDatabase db = Database::connection();
        const QString path = manyBackedUpAndForgotten(3000);
        QVERIFY(!path.isEmpty());
        addTests({"2016-05-02", "2016-05-03"}, 9001); // the working database's own tests
        const qint64 before = countOf(db);
        const qint64 size = QFileInfo(path).size();
        const qint64 half = size / 2 / 4096 * 4096;
        bool damaged = false;
        BackupStore::setRestoreChunkHook([&](qint64) {
            if (damaged)
                return;
            damaged = true;
            if (damage == "cut") {
                QVERIFY(::truncate(QFile::encodeName(path).constData(), half) == 0);
            } else {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.seek(half));
                QCOMPARE(f.write(QByteArray(4096, '\xA5')), 4096);
            }
        });
        try {
            BackupStore::restoreFrom(path);
            QFAIL("restored from a backup that could not be read");
        } catch (const BackupStore::Explained& e) {
            const QString why = damage == "cut" ? QStringLiteral("it is cut short: %1 of %2 bytes").arg(half).arg(size)
                                                : QStringLiteral("it is damaged");
            QCOMPARE(e.description, QStringLiteral("'%1' could not be read (%2); nothing was restored, and the database is as "
                                                   "it was. Check the disk or stick the file lies on, or restore another copy "
                                                   "of it.")
                                        .arg(QDir::toNativeSeparators(path), why));
        } catch (const TovixError& e) {
            QFAIL(qPrintable("not told as the backup's failure: " + e.description));
        }
        QVERIFY(damaged);
        QCOMPARE(countOf(db), before);
        QSqlQuery check = sqlExec("PRAGMA quick_check");
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
    }

    // A backup whose reads of the working database fail (a damaged page) names the working
    // database as damaged, by its own check, never the backup's hidden work file; neither a backup
    // nor a work file is left.
    void damagedDatabaseIsNamedByTheBackup()
    {
        QStringList days;
        for (int i = 0; i < 400; ++i)
            days << QStringLiteral("2016-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        addTests(days);
        qint64 root = 0, pageSize = 0;
        {
            QSqlQuery q = sqlExec("select rootpage from sqlite_master where name = 'tbl_Details'");
            QVERIFY(q.next());
            root = q.value(0).toLongLong();
            QSqlQuery p = sqlExec("PRAGMA page_size");
            QVERIFY(p.next());
            pageSize = p.value(0).toLongLong();
        }
        Database::close(); // everything in the database file itself
        {
            QFile f(Database::filePath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek((root - 1) * pageSize));
            QCOMPARE(f.write(QByteArray(int(pageSize), '\xA5')), pageSize);
        }
        Database::open();
        const QString path = out + "/march.sqlite";
        try {
            BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path);
            QFAIL("backed up from a damaged database");
        } catch (const BackupStore::NothingWritten& e) {
            QCOMPARE(e.description, QStringLiteral("The database '%1' is damaged: SQLite's check stops at a damaged part of it; "
                                                   "nothing was written.")
                                        .arg(QDir::toNativeSeparators(Database::filePath())));
        } catch (const TovixError& e) {
            QFAIL(qPrintable("not told as the working database's failure: " + e.description));
        }
        QCOMPARE(filesIn(out), QStringList());
    }

    // Reads the system refuses (a disk or stick going bad: EIO) are told for the file that failed
    // and how, never as a damaged database nor as a file that is no backup: the backup read by the
    // restore, a database read beside its -wal (the file or its -wal, as Tovix copies them into
    // the program folder; Tovix's copy there at the check), or the working database, at the
    // check before the restore or part-way. Nothing is restored and nothing is left behind.
    // A database in use (a -wal beside it) is read from Tovix's copy in the program folder. Under a
    // file-size limit (ulimit -f) smaller than the database the copy cannot be written: that is
    // told as the limit it met, for the copy, never as a disk that failed; nothing is restored and
    // nothing of the copy is left.
    void copyOfADatabaseInUseUnderAFileSizeLimit()
    {
        QString path = manyBackedUpAndForgotten(3000);
        QVERIFY(!path.isEmpty());
        const QString scratch = out + "/scratch.sqlite";
        QVERIFY(QFile::copy(path, scratch));
        {
            OtherFile f(scratch);
            sqlExec(f.db(), "PRAGMA journal_mode=WAL");
            sqlExec(f.db(), "PRAGMA wal_autocheckpoint=0");
            sqlExec(f.db(), "update tbl_Details set Name = Name || '.' where rowid = (select min(rowid) from tbl_Details)");
            path = out + "/with-wal.sqlite";
            QVERIFY(QFile::copy(scratch, path));
            QVERIFY(QFile::copy(scratch + "-wal", path + "-wal"));
        }
        const qint64 size = QFileInfo(path).size();
        QVERIFY(size > 64 * 1024);
        const QList<QVariantList> before = rowsOf(Database::connection());
        QString told;
        {
            const SizeLimit limit(size / 2);
            try {
                BackupStore::restoreFrom(path);
                told = "<restored>";
            } catch (const TovixError& e) {
                told = e.description;
            }
        }
        const QString copy = env->programFolder() + "/.restore-source/source.sqlite";
        QCOMPARE(told, QStringLiteral("%1 could not be written (%2); nothing was restored.")
                           .arg(QDir::toNativeSeparators(copy), QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(rowsOf(Database::connection()), before);
        QCOMPARE(QDir(env->programFolder()).entryList({".restore-source*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    void refusedReadsAreNamedByTheirFile_data()
    {
        QTest::addColumn<QString>("file");  // "backup", "source", "source-wal", "copy", "database"
        QTest::addColumn<int>("skip");      // reads that go through first; -1: from the second batch on
        QTest::newRow("backup, first read of the check") << "backup" << 0;
        QTest::newRow("backup, during the check") << "backup" << 6;
        QTest::newRow("backup, part-way") << "backup" << -1;
        QTest::newRow("a database beside its -wal, copied") << "source" << 0;
        QTest::newRow("a database beside its -wal, copied part-way") << "source" << 20;
        QTest::newRow("the -wal beside a database, copied") << "source-wal" << 0;
        QTest::newRow("copy in the program folder, at the check") << "copy" << 0;
        QTest::newRow("database, at the check") << "database" << 0;
        QTest::newRow("database, part-way") << "database" << -1;
    }
    void refusedReadsAreNamedByTheirFile()
    {
        QFETCH(QString, file);
        QFETCH(int, skip);
        QSqlDatabase db = Database::connection();
        QString path = manyBackedUpAndForgotten(3000);
        QVERIFY(!path.isEmpty());
        if (file == "copy" || file.startsWith("source")) {
            // The backup with a -wal beside it and no -shm: read from a copy in the program folder.
            const QString scratch = out + "/scratch.sqlite";
            QVERIFY(QFile::copy(path, scratch));
            {
                OtherFile f(scratch);
                sqlExec(f.db(), "PRAGMA journal_mode=WAL");
                sqlExec(f.db(), "PRAGMA wal_autocheckpoint=0");
                // A change of a row (an update that leaves a row as it was writes nothing).
                sqlExec(f.db(), "update tbl_Details set Name = Name || '.' where rowid = (select min(rowid) from tbl_Details)");
                path = out + "/with-wal.sqlite";
                QVERIFY(QFile::copy(scratch, path));
                QVERIFY(QFile::copy(scratch + "-wal", path + "-wal"));
            }
            QVERIFY(QFileInfo(path + "-wal").size() > 0);
        }
        addTests({"2016-05-02", "2016-05-03"}, 9001);
        const QList<QVariantList> before = rowsOf(db);
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
        const QString failing = file == "backup" || file == "source" ? path
            : file == "source-wal"                                   ? path + "-wal"
            : file == "copy"                                         ? env->programFolder() + "/.restore-source/source.sqlite"
                                                                     : Database::filePath();
        const auto arm = [&](int first) {
            SqliteFiles::failCalls(QFileInfo(failing).fileName(), SqliteFiles::Operation::Read, EIO, first, -1);
            if (file == "database") {
                SqliteFiles::failCalls(QFileInfo(failing).fileName() + "-wal", SqliteFiles::Operation::Read, EIO, first, -1);
                // Pages written part-way are read back from the disk.
                sqlExec(db, "PRAGMA main.cache_size = 10");
            }
            // Pages already read are read again from the disk.
            sqlExec(db, "PRAGMA shrink_memory");
        };
        bool armed = false;
        if (skip >= 0) {
            arm(skip);
            armed = true;
        } else {
            BackupStore::setRestoreChunkHook([&](qint64) {
                if (!armed)
                    arm(0);
                armed = true;
            });
        }
        QString told;
        try {
            BackupStore::restoreFrom(path);
            told = "<restored>";
        } catch (const TovixError& e) {
            told = e.description;
        }
        QVERIFY(SqliteFiles::faultsFired() > 0);
        SqliteFiles::clearFaults();
        const QString shown = QDir::toNativeSeparators(path);
        const QString unread = QStringLiteral("could not be read (%1)").arg(QString::fromLocal8Bit(std::strerror(EIO)));
        QString expected;
        if (file == "database")
            expected = QStringLiteral("The database '%1' %2; nothing was restored.").arg(QDir::toNativeSeparators(failing), unread);
        else if (file == "copy")
            expected = QStringLiteral("Tovix's copy of '%1' in the program folder ('%2') %3. Nothing has been restored. '%1' itself is "
                                      "as it was: the disk holding the program folder failed. Check that disk, then restore again.")
                           .arg(shown, QDir::toNativeSeparators(failing), unread);
        else if (file == "source-wal")
            expected = QStringLiteral("'%1', which SQLite keeps beside '%2', %3. Nothing has been restored. Check the disk or "
                                      "stick the file lies on, or restore another copy of it.")
                           .arg(QDir::toNativeSeparators(failing), shown, unread);
        else if (skip >= 0)
            expected = QStringLiteral("'%1' %2. Nothing has been restored. Check the disk or stick the file lies on, or restore "
                                      "another copy of it.")
                           .arg(shown, unread);
        else
            expected = QStringLiteral("'%1' %2; nothing was restored, and the database is as it was. Check the disk or stick the "
                                      "file lies on, or restore another copy of it.")
                           .arg(shown, unread);
        QCOMPARE(told, expected);
        QCOMPARE(rowsOf(db), before);
        QCOMPARE(integrityOf(db), QStringLiteral("ok"));
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
        QCOMPARE(QDir(env->programFolder()).entryList({".restore-source*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // A backup's reads of the working database that the system refuses, at the attach or part-way,
    // name the working database and how (never the backup's hidden work file, never "malformed");
    // nothing is left in the folder.
    void backupNamesTheDatabaseItCouldNotRead_data()
    {
        QTest::addColumn<int>("skip");
        QTest::newRow("at the attach") << 0;
        QTest::newRow("part-way") << 12;
    }
    void backupNamesTheDatabaseItCouldNotRead()
    {
        QFETCH(int, skip);
        QStringList days;
        for (int i = 0; i < 2000; ++i)
            days << QStringLiteral("2016-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        addTests(days);
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
        SqliteFiles::failCalls(QString::fromLatin1(Database::FileName), SqliteFiles::Operation::Read, EIO, skip, -1);
        QString told;
        try {
            BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), out + "/march.sqlite");
            told = "<written>";
        } catch (const BackupStore::NothingWritten& e) {
            told = e.description;
        } catch (const TovixError& e) {
            told = "not told as the working database's: " + e.description;
        }
        QVERIFY(SqliteFiles::faultsFired() > 0);
        SqliteFiles::clearFaults();
        QCOMPARE(told, QStringLiteral("The database '%1' could not be read (%2); nothing was written.")
                           .arg(QDir::toNativeSeparators(Database::filePath()), QString::fromLocal8Bit(std::strerror(EIO))));
        QCOMPARE(filesIn(out), QStringList());
    }

    // SQLite finding what it read of the working database damaged, while the system refused no
    // read, tells the database as damaged only when SQLite's own check of it says so: a read that
    // gave wrong bytes once (the check finds the file whole) is a read that failed; a page written
    // over on the disk is damage, told in a few words (the count of problems and the first, cut
    // short). The same for a backup, a restore and a statement of the program's own.
    void workingDatabaseIsDamagedOnlyByItsOwnCheck_data()
    {
        QTest::addColumn<QString>("during"); // "backup", "restore", "statement"
        QTest::addColumn<bool>("onDisk");    // a page written over on the disk; else one read gives wrong bytes
        for (const char* during : {"backup", "restore", "statement"}) {
            QTest::addRow("%s, a read gives wrong bytes", during) << QString::fromLatin1(during) << false;
            QTest::addRow("%s, a page written over", during) << QString::fromLatin1(during) << true;
        }
    }
    void workingDatabaseIsDamagedOnlyByItsOwnCheck()
    {
        QFETCH(QString, during);
        QFETCH(bool, onDisk);
        const QString backup = during == "restore" ? manyBackedUpAndForgotten(3000) : QString();
        QStringList days;
        for (int i = 0; i < 2000; ++i)
            days << QStringLiteral("2016-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        addTests(days, 9001);
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
        const QString file = Database::filePath();
        if (onDisk) {
            // The table's first page, written over as a disk that lost it would.
            QSqlQuery root = sqlExec("select rootpage from sqlite_master where name = 'tbl_Details'");
            QVERIFY(root.next());
            const qint64 page = root.value(0).toLongLong();
            Database::close();
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek((page - 1) * 4096));
            QCOMPARE(f.write(QByteArray(4096, '\xA5')), 4096);
            f.close();
            Database::open();
        }
        QSqlDatabase db = Database::connection();
        const auto arm = [&] {
            if (onDisk)
                return;
            // Pages already read are read again from the disk, one of them wrong.
            sqlExec(db, "PRAGMA main.cache_size = 10");
            sqlExec(db, "PRAGMA shrink_memory");
            SqliteFiles::garbleReads(QString::fromLatin1(Database::FileName), during == "backup" ? 12 : 0, 1);
        };
        QString told;
        try {
            if (during == "backup") {
                arm();
                BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), out + "/march.sqlite");
            } else if (during == "restore") {
                bool armed = false;
                BackupStore::setRestoreChunkHook([&](qint64) {
                    if (!armed)
                        arm();
                    armed = true;
                });
                BackupStore::restoreFrom(backup);
            } else {
                arm();
                sqlExec(db, "select count(*) from tbl_Details where Fee >= 0 and VehicleNo like '%9%'").next();
            }
            told = "<no failure>";
        } catch (const TovixError& e) {
            told = e.description;
        }
        QVERIFY(onDisk || SqliteFiles::faultsFired() > 0);
        SqliteFiles::clearFaults();
        const QString end = during == "backup" ? QStringLiteral("; nothing was written.")
            : during == "restore"              ? QStringLiteral("; nothing was restored.")
                                               : QStringLiteral(".");
        const QString database = QStringLiteral("The database '%1' ").arg(QDir::toNativeSeparators(file));
        QVERIFY2(!told.contains(QLatin1String("malformed")), qPrintable(told));
        if (!onDisk) {
            QCOMPARE(told, database + "could not be read (a read gave wrong data; SQLite's check finds the file whole)" + end);
            // The connection reads the page again from the disk: whole.
            sqlExec(db, "PRAGMA shrink_memory");
            QCOMPARE(integrityOf(db), QStringLiteral("ok"));
        } else {
            const QString lead = database + "is damaged: SQLite's check found ";
            QVERIFY2(told.startsWith(lead) && told.endsWith(end), qPrintable(told));
            QVERIFY2(!told.contains(u'\n') && told.size() < lead.size() + 200, qPrintable(told));
        }
        QCOMPARE(filesIn(out), during == "restore" ? QStringList{QFileInfo(backup).fileName()} : QStringList());
    }

    // A backup with many damaged pages is refused in a few words that fit a message box: how many
    // problems SQLite's check found and the first, on one short line, never the check's own lines.
    void damagedBackupIsToldInAFewWords()
    {
        const QString path = manyBackedUpAndForgotten(3000);
        QVERIFY(!path.isEmpty());
        QVERIFY(damagePages(path));
        try {
            BackupStore::checkSource(path);
            QFAIL("a damaged backup was accepted");
        } catch (const BackupStore::Refused& e) {
            const QString lead = QStringLiteral("'%1' is not a Tovix backup (it is damaged: SQLite's check found ")
                                     .arg(QDir::toNativeSeparators(path));
            QVERIFY2(e.description.startsWith(lead), qPrintable(e.description));
            QVERIFY2(e.description.endsWith(QLatin1String("). Nothing has been restored.")), qPrintable(e.description));
            QVERIFY2(!e.description.contains(u'\n') && e.description.size() < lead.size() + 200, qPrintable(e.description));
        }
    }

    // A backup written over by another good backup while it is restored (a copy onto its name) is
    // told as such, never as the working database's failure; nothing is restored.
    void backupWrittenOverWhileRestored()
    {
        QSqlDatabase db = Database::connection();
        const QString other = [&] {
            for (int i = 5001; i <= 9000; ++i)
                insertStoredRow(fullRow(i, "2016-03-12"));
            const QString p = backupOfMarch("other.sqlite");
            sqlExec("delete from tbl_Details");
            return p;
        }();
        const QString path = manyBackedUpAndForgotten(3000);
        QVERIFY(!path.isEmpty() && !other.isEmpty());
        const QByteArray replacement = readAll(other);
        bool replaced = false;
        BackupStore::setRestoreChunkHook([&](qint64) {
            if (replaced)
                return;
            replaced = true;
            QFile f(path); // as cp -f does: the same file, truncated and written again
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(replacement), replacement.size());
            f.close();
            sqlExec(db, "PRAGMA shrink_memory");
        });
        try {
            BackupStore::restoreFrom(path);
            QFAIL("restored from a file written over");
        } catch (const BackupStore::Explained& e) {
            QCOMPARE(e.description, QStringLiteral("'%1' was written over while it was being read (by another program, or a copy onto "
                                                   "its name); nothing was restored, and the database is as it was. Restore it "
                                                   "again once nothing writes to it.")
                                        .arg(QDir::toNativeSeparators(path)));
        } catch (const TovixError& e) {
            QFAIL(qPrintable("not told as a file written over: " + e.description));
        }
        QVERIFY(replaced);
        QCOMPARE(countOf(db), 0);
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
    }

    // A photograph that is there but cannot be read (no rights to it, a read the disk refuses) is
    // named as unreadable by a backup, never counted with the missing ones, and by a restore from
    // a database beside its Picture folder, never called empty.
    void photographThereButUnreadable_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("no rights to it") << "mode";
        QTest::newRow("a read the system refuses") << "eio";
    }
    void photographThereButUnreadable()
    {
        QFETCH(QString, way);
        addTestsWithPhotos({"2016-03-02", "2016-03-03", "2016-03-04"});
        const QString picture = PhotoFiles::fileName(pucc(2), true);
        const QString photo = PhotoFiles::path(picture);
        std::optional<PermissionsHold> hold;
        QString reason;
        if (way == "mode") {
            QVERIFY(QFile::setPermissions(photo, QFileDevice::Permissions()));
            hold.emplace();
            if (!hold->failure().isEmpty())
                QSKIP(qPrintable(hold->failure()));
            reason = QString::fromLocal8Bit(std::strerror(EACCES));
        } else {
            // Reading this file from its start fails with EIO.
            QVERIFY(QFile::remove(photo));
            QVERIFY(QFile::link("/proc/self/mem", photo));
            reason = QString::fromLocal8Bit(std::strerror(EIO));
        }
        BackupStore::BackupSummary summary;
        const QString path = out + "/march.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path, {}, &summary).value_or(-1), 3);
        QCOMPARE(summary.photos, 2);
        QCOMPARE(summary.withoutPhoto, 0);
        QCOMPARE(summary.unreadablePhotos, 1);
        QCOMPARE(summary.unreadable, QStringList{QStringLiteral("%1 (%2)").arg(picture, reason)});

        // The same Picture folder beside a copy of the database, restored into an empty one.
        QTemporaryDir keep;
        const QString folder = keep.path() + "/old-pc";
        const QString pictures = folder + "/Picture";
        QVERIFY(QDir().mkpath(folder));
        const QString database = folder + "/Tovix_Database.sqlite";
        sqlExec("VACUUM INTO ?", {database});
        QVERIFY(QFile::rename(ProgramFolder::picturePath(), pictures));
        QVERIFY(QDir().mkpath(ProgramFolder::picturePath()));
        sqlExec("delete from tbl_Details");
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(database);
        QVERIFY(c);
        QCOMPARE(c->restored, 3);
        QCOMPARE(c->photos, 2);
        QCOMPARE(c->withoutPhotoFirst.size(), 1);
        QCOMPARE(c->withoutPhotoFirst.constFirst().why, QStringLiteral("its photograph %1 cannot be read (%2)").arg(picture, reason));
    }

    // The sync of the working database's -wal fails at the restore's commit (a disk going bad): the
    // outcome is unknown, so the program stops (it says so and ends) and its next step (New's
    // recovery, the same restore again) decides nothing: the photographs wait in their work files,
    // the counters stay past the numbers. After a crash (the files as they lie on the disk) and a
    // start, every restored test there has its photograph. The same with the database behind a
    // link.
    void restoreWhoseCommitTheDiskLeftUnknownStops_data()
    {
        QTest::addColumn<bool>("behindALink");
        QTest::newRow("database in the program folder") << false;
        QTest::newRow("database behind a link") << true;
    }
    void restoreWhoseCommitTheDiskLeftUnknownStops()
    {
        QFETCH(bool, behindALink);
        if (behindALink) {
            Database::close();
            DiskCrash::moveDatabaseBehindALink();
            Database::open();
        }
        addTestsWithPhotos({"2016-03-02", "2016-03-03", "2016-03-04"});
        const QString path = backupOfMarch();
        QVERIFY(!path.isEmpty());
        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::remove(PhotoFiles::path(f)));
        addTests({"2016-05-02"}, 9001); // a commit before: the -wal holds frames already
        const QString database = Database::sqliteFileName();
        int ended = 0;
        DiskStop::setEnd([&ended] { ++ended; });
        DialogScript script;
        script.answerOk();
        try {
            BackupStore::restoreFrom(path, {}, [&database] {
                SqliteFiles::failCalls(QFileInfo(database).fileName() + "-wal", SqliteFiles::Operation::Sync, EIO);
            });
            QFAIL("a commit the disk refused to flush was taken for done");
        } catch (const TovixError&) {
        }
        QCOMPARE(SqliteFiles::faultsFired(), 1);
        SqliteFiles::clearFaults();
        QCOMPARE(ended, 1);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QCOMPARE(script.last().text,
                 QStringLiteral("The disk failed while the tests of '%1' were being restored: the file '%2-wal' could not be "
                                "flushed to the disk (%3). The tests may be in the database or not; nothing was thrown away "
                                "(their photographs wait in %4).\nTovix ends now: it cannot be sure what the disk holds. Check "
                                "the disk, then start Tovix again; the start settles it. Then open the saved tests and look for "
                                "them before restoring the file again (a test already there is skipped).")
                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(database),
                          QString::fromLocal8Bit(std::strerror(EIO)), QDir::toNativeSeparators(PhotoFiles::restoreFolder())));

        // New's recovery and the restore again: refused, nothing moved, removed or told.
        // The photographs, and the restore's record of itself.
        const QStringList waiting = QDir(PhotoFiles::restoreFolder()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(waiting.size(), 4);
        QVERIFY(PhotoFiles::restoreRecord());
        const QByteArray settings = readAll(env->settingsFile());
        const auto refused = [](const std::function<void()>& step) {
            try {
                step();
            } catch (const TovixError&) {
            }
        };
        refused([] { RecordStore::recover(QStringLiteral("AB"), QStringLiteral("017")); });
        refused([&path] { BackupStore::restoreFrom(path); });
        QCOMPARE(QDir(PhotoFiles::restoreFolder()).entryList(QDir::Files | QDir::Hidden), waiting);
        QCOMPARE(pictureFiles(), QStringList());
        QCOMPARE(readAll(env->settingsFile()), settings);
        QCOMPARE(script.shown().size(), 1);

        DiskCrash::crashAndOpen();
        RecordStore::recover(QStringLiteral("AB"), QStringLiteral("017"));
        QSqlQuery q = sqlExec("select PUCCNo, Picture from tbl_Details where PUCCNo <> ?", {pucc(9001)});
        int rows = 0;
        while (q.next()) {
            ++rows;
            QVERIFY2(QFileInfo(PhotoFiles::path(q.value(1).toString())).size() > 0, qPrintable(q.value(0).toString()));
        }
        QCOMPARE(rows, 3); // the commit's last frame was written before its sync failed
        QCOMPARE(QDir(PhotoFiles::restoreFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A restore never moves a counter back, in counting order. After the wrap (999999 and
    // 000000..000003 stored) a Set of 000010 stands: a restore that brings a test (another centre's;
    // one already there) leaves the counter at 000009. A restore raising a counter well past a
    // test waiting for its print (000003 -> 400000): the numbering no longer reaches that test, so
    // its withdrawal is refused (the number would not be given again).
    void restoreNeverMovesACounterBack_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::newRow("pass counter") << true;
        QTest::newRow("fail counter") << false;
    }
    void restoreNeverMovesACounterBack()
    {
        QFETCH(bool, passed);
        app().CentreLabelCode = "AB";
        app().CentreStationCode = "017";
        const QString prefix = QString(passed ? "" : "F") + "AB017";
        const QString key = QLatin1String(passed ? Numbering::PassCounterKey : Numbering::FailCounterKey);
        const auto row = [passed](const QString& number, int i) {
            QVariantList r = fullRow(i, "2016-03-10");
            r[SavedTests::Col::PUCCNo] = number;
            r[SavedTests::Col::Result] = passed ? "PASS" : "FAIL";
            return r;
        };
        // The file: another centre's test and one of the centre's own.
        insertStoredRow(row("CD017000500", 1));
        insertStoredRow(row(prefix + "000002", 2));
        const QString path = backupOfMarch();
        QVERIFY(!path.isEmpty());
        sqlExec("delete from tbl_Details");
        int i = 10;
        for (const char* serial : {"999999", "000000", "000001", "000002", "000003"})
            insertStoredRow(row(prefix + serial, i++));
        QVERIFY(Numbering::nextCanBeSet(passed, 10));
        QVERIFY(SettingsStore::set(key, Numbering::counterForNext(10)));
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
        QVERIFY(c);
        QCOMPARE(c->restored, 1);
        QCOMPARE(SettingsStore::get(key), QStringLiteral("000009"));
        QCOMPARE(passed ? Numbering::nextPassedNumber() : Numbering::nextFailedNumber(), prefix + "000010");

        // The counter raised far past a waiting test.
        sqlExec("delete from tbl_Details");
        insertStoredRow(row(prefix + "400000", 1));
        const QString later = out + "/later.sqlite";
        QVERIFY(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), later));
        sqlExec("delete from tbl_Details");
        for (int s = 1; s <= 3; ++s)
            insertStoredRow(row(prefix + Num::zeroPad(s, 6), s));
        QVERIFY(SettingsStore::set(key, "000003"));
        QVERIFY(BackupStore::restoreFrom(later));
        QCOMPARE(SettingsStore::get(key), QStringLiteral("400000"));
        try {
            RecordStore::rollbackUnprintedTest(prefix + "000003", passed ? "PASS" : "FAIL");
            QFAIL("withdrawn with a counter whose numbering does not reach it");
        } catch (const TovixError& e) {
            QCOMPARE(e.description, QStringLiteral("The test %1 was not withdrawn; it stays saved.\nThe counter %2 has moved on "
                                                   "past its number (it stands at 400000): withdrawn, the number would not be "
                                                   "given again. Print its certificate instead.")
                                        .arg(prefix + "000003", key));
        }
        QVERIFY(RecordStore::certificateStored(prefix + "000003"));
        QCOMPARE(SettingsStore::get(key), QStringLiteral("400000"));
    }

    // A backup of the centre's tests of one kind with the serials of `ranges` ("A-B,C-D": A..B
    // then C..D, 000000 after 999999), issued in that order from March `day` on, eight a day from
    // 9 AM to 4 PM; each day's tests stored in the reverse order of their issue, so that neither
    // the order they are stored in nor the text of their time tells which was issued last. Gives
    // the file and how many tests it holds; nothing of it stays in the database.
    std::pair<QString, int> backupOfSerials(bool passed, const QString& ranges, int day)
    {
        const QString prefix = QString(passed ? "" : "F") + "AB017";
        QList<QVariantList> rows;
        for (const QString& range : ranges.split(u',')) {
            const qint64 from = range.section(u'-', 0, 0).toLongLong(), to = range.section(u'-', 1, 1).toLongLong();
            for (qint64 s = from;; s = (s + 1) % 1000000) {
                const qint64 k = rows.size();
                QVariantList r = fullRow(int(s % 100000), QDate(2016, 3, day).addDays(k / 8).toString(Qt::ISODate));
                r[SavedTests::Col::PUCCNo] = prefix + Num::zeroPad(s, 6);
                r[SavedTests::Col::Result] = passed ? "PASS" : "FAIL";
                const int hour = 9 + int(k % 8);
                r[SavedTests::Col::TestTime] =
                    QStringLiteral("%1:05 %2").arg((hour - 1) % 12 + 1, 2, 10, QLatin1Char('0')).arg(hour < 12 ? "AM" : "PM");
                rows.append(r);
                if (s == to)
                    break;
            }
        }
        for (qsizetype i = 0; i < rows.size(); i += 8)
            for (qsizetype j = std::min(i + 8, rows.size()) - 1; j >= i; --j)
                insertStoredRow(rows[j]);
        const QString path = out + QStringLiteral("/serials-%1-%2.sqlite").arg(QString(ranges).replace(u',', u'_')).arg(passed);
        const QDate first(2016, 3, day);
        const bool made = BackupStore::backupRange(first, first.addDays((rows.size() - 1) / 8), path).has_value();
        for (const QVariantList& r : rows)
            sqlExec("delete from tbl_Details where PUCCNo = ?", {r[SavedTests::Col::PUCCNo]});
        return {made ? path : QString(), int(rows.size())};
    }

    // The counters after restores, in counting order: a restore raises a counter only to restored
    // serials that come after it (the furthest of them), never back, with or without a wrap; a
    // counter that has given nothing (a new installation's) takes the serial of the latest
    // restored test, by date and time. The steps, for one kind of test (the other's counter stays):
    //   set N        the Miscellaneous page's Set of the next number N (it must take it)
    //   save N       a test saved under N (its row, and the counter writes N)
    //   restore A-B,C-D D  a backup of A..B, then C..D, issued from March D on (backupOfSerials),
    //                restored whole
    //   counter N    the counter stands at N
    //   withdraw N   the waiting test N is withdrawn (its number given back)
    void restoreRaisesCountersInCountingOrder_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QStringList>("steps");
        for (const bool passed : {true, false}) {
            const auto row = [passed](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", passed ? "pass" : "fail", name) << passed;
            };
            row("no wrap: an older backup after a Set on a new machine")
                << QStringList{"set 000501", "save 000501", "save 000502", "restore 000485-000490 1", "counter 000502"};
            row("wrap: a Set, then a backup of the round before")
                << QStringList{"set 000006", "restore 999990-999999 1", "counter 000005"};
            row("wrap: the backup restored, then the Set")
                << QStringList{"restore 999990-999999 1", "counter 999999", "set 000006", "counter 000005"};
            row("wrap: an older backup after a newer one")
                << QStringList{"restore 999991-000005 10", "counter 000005", "save 000006", "restore 999980-999990 1",
                               "counter 000006", "withdraw 000006", "counter 000005"};
            row("a new installation's restore") << QStringList{"restore 600000-600010 1", "counter 600010"};
            row("raised to the furthest restored after it")
                << QStringList{"set 000100", "save 000100", "restore 000090-000099,000105-000120 1", "counter 000120"};
            row("raised past the wrap")
                << QStringList{"set 999990", "save 999990", "restore 999980-999989,999995-000003 1", "counter 000003"};
        }
    }
    void restoreRaisesCountersInCountingOrder()
    {
        QFETCH(bool, passed);
        QFETCH(QStringList, steps);
        app().CentreLabelCode = "AB";
        app().CentreStationCode = "017";
        QVERIFY(SettingsStore::set(Numbering::PassCounterKey, "000001"));
        QVERIFY(SettingsStore::set(Numbering::FailCounterKey, "000001"));
        const QString prefix = QString(passed ? "" : "F") + "AB017";
        const QString key = QLatin1String(passed ? Numbering::PassCounterKey : Numbering::FailCounterKey);
        const QString other = QLatin1String(passed ? Numbering::FailCounterKey : Numbering::PassCounterKey);
        for (const QString& step : steps) {
            const QStringList w = step.split(u' ');
            const QString& arg = w.at(1);
            if (w[0] == "set") {
                QVERIFY2(Numbering::nextCanBeSet(passed, arg.toLongLong()), qPrintable(step));
                QVERIFY(SettingsStore::set(key, Numbering::counterForNext(arg.toLongLong())));
            } else if (w[0] == "save") {
                QVariantList r = fullRow(int(arg.toLongLong() % 100000), "2016-05-02");
                r[SavedTests::Col::PUCCNo] = prefix + arg;
                r[SavedTests::Col::Result] = passed ? "PASS" : "FAIL";
                insertStoredRow(r);
                QVERIFY(SettingsStore::set(key, arg));
            } else if (w[0] == "restore") {
                const auto [path, tests] = backupOfSerials(passed, arg, w.at(2).toInt());
                QVERIFY(!path.isEmpty());
                const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(path);
                QVERIFY2(c, qPrintable(step));
                QCOMPARE(c->restored, tests);
            } else if (w[0] == "counter") {
                QVERIFY2(SettingsStore::get(key) == arg, qPrintable(step + ", not " + SettingsStore::get(key)));
            } else if (w[0] == "withdraw") {
                try {
                    RecordStore::rollbackUnprintedTest(prefix + arg, passed ? "PASS" : "FAIL");
                } catch (const TovixError& e) {
                    QFAIL(qPrintable(e.description));
                }
                QVERIFY(!RecordStore::certificateStored(prefix + arg));
            } else {
                QFAIL(qPrintable("no such step: " + step));
            }
        }
        // The numbering goes on from the counter; the other kind's counter never moved.
        const QString next = prefix + Numbering::nextSerial(SettingsStore::get(key));
        QCOMPARE(passed ? Numbering::nextPassedNumber() : Numbering::nextFailedNumber(), next);
        QVERIFY(!RecordStore::certificateStored(next));
        QCOMPARE(SettingsStore::get(other), QStringLiteral("000001"));
    }

    // The working database's disk fills up part-way: the message says so and what to do; nothing
    // is restored, no photograph is left, and the same file restores once there is room.
    void restoreOnAFullDiskSaysSo()
    {
        addTestsWithPhotos({"2016-03-02", "2016-03-03"});
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        for (int i = 10; i < 3000; ++i)
            insertStoredRow(fullRow(i, "2016-03-10"));
        QVERIFY(db.commit());
        const QString path = backupOfMarch();
        QVERIFY(!path.isEmpty());
        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::remove(PhotoFiles::path(f)));
        sqlExec("VACUUM");
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
        qint64 pages = 0;
        {
            QSqlQuery q = sqlExec("PRAGMA page_count");
            QVERIFY(q.next());
            pages = q.value(0).toLongLong();
        }
        // The database may grow by a few pages only: as on a disk that is full.
        sqlExec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 8));
        try {
            BackupStore::restoreFrom(path);
            QFAIL("restored onto a full disk");
        } catch (const BackupStore::DiskFull& e) {
            QCOMPARE(e.description, QStringLiteral("The disk holding %1 is full; nothing was restored. Free some space and try again.")
                                        .arg(QDir::toNativeSeparators(env->programFolder())));
        } catch (const TovixError& e) {
            QFAIL(qPrintable("not named as a full disk: " + e.description));
        }
        QCOMPARE(countOf(db), 0);
        QVERIFY(pictureFiles().isEmpty());
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
        sqlExec("PRAGMA max_page_count = 1073741823");
        QCOMPARE(BackupStore::restoreFrom(path).value_or(BackupStore::Counts{}).restored, 2992);
        QCOMPARE(pictureFiles(), (QStringList{"P1.qzp", "P2.qzp"}));
    }

    // A restore while another program holds the working database, or onto a read-only database
    // file: said in the program's words, naming the file, that nothing was restored (once: the
    // window adds nothing to it); no test, photograph or counter changes, and the same file
    // restores once the database is free.
    void restoreOnAnUnwritableDatabase_data()
    {
        UnwritableDatabase::addRows();
    }
    void restoreOnAnUnwritableDatabase()
    {
        QFETCH(UnwritableDatabase::Fault, fault);
        addTestsWithPhotos({"2016-03-02", "2016-03-03"});
        const QString path = out + "/march.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1), 2);
        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::remove(PhotoFiles::path(f)));
        app().CentreLabelCode = "AB";
        app().CentreStationCode = "017";
        QVERIFY(SettingsStore::set(Numbering::PassCounterKey, "000000"));
        {
            UnwritableDatabase::During unwritable(fault);
            if (!unwritable.failure().isEmpty())
                QSKIP(qPrintable(unwritable.failure()));
            try {
                BackupStore::restoreFrom(path);
                QFAIL("restored into a database that cannot be written");
            } catch (const BackupStore::NothingWritten& e) {
                QCOMPARE(e.description, UnwritableDatabase::expectedText(fault, QStringLiteral("restored")));
                QCOMPARE(e.number, UnwritableDatabase::expectedNumber(fault));
            } catch (const TovixError& e) {
                QFAIL(qPrintable("not told in the program's words: " + e.description));
            }
        }
        QCOMPARE(countOf(Database::connection()), 0);
        QVERIFY(pictureFiles().isEmpty());
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
        QCOMPARE(SettingsStore::get(Numbering::PassCounterKey), QStringLiteral("000000"));
        QCOMPARE(BackupStore::restoreFrom(path).value_or(BackupStore::Counts{}).restored, 2);
        QVERIFY(SettingsStore::get(Numbering::PassCounterKey) != QStringLiteral("000000"));
    }

    // A disk that is really full (a small disk of its own, where the machine allows it): the
    // backup and the restore say so and leave nothing behind.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
    }
    void fullDisk()
    {
        QFETCH(QString, step);
        const QString disk = SmallDisk::mountPoint();
        if (disk.isEmpty()) {
            const SmallDisk::Run run = SmallDisk::rerun(8 * 1024);
            if (run.unavailable)
                QSKIP("no small disk of its own here (no unprivileged mount namespace); restoreOnAFullDiskSaysSo covers the restore");
            QVERIFY2(run.passed, qPrintable(run.output));
            return;
        }
        // Here the program folder is on the small disk.
        QVERIFY(env->programFolder().startsWith(disk));
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        for (int i = 1; i <= 1500; ++i)
            insertStoredRow(fullRow(i, "2016-03-10"));
        QVERIFY(db.commit());
        addTestsWithPhotos({"2016-03-11", "2016-03-12"}, 5000);
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
        if (step == "backup") {
            const QString folder = disk + "/backups";
            QVERIFY(QDir().mkpath(folder));
            const QString filler = SmallDisk::fill(disk, 64 * 1024);
            try {
                BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), folder + "/march.sqlite");
                QFAIL("a backup was written to a full disk");
            } catch (const BackupStore::DiskFull& e) {
                QCOMPARE(e.description, QStringLiteral("The disk holding %1 is full; nothing was written. Free some space and try again.")
                                            .arg(QDir::toNativeSeparators(folder)));
            }
            QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
            QVERIFY(QFile::remove(filler));
            QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), folder + "/march.sqlite").value_or(-1), 1502);
        } else {
            QTemporaryDir elsewhere("/tmp/tovix-source-XXXXXX"); // on the big disk
            const QString source = elsewhere.path() + "/march.sqlite";
            QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), source).value_or(-1), 1502);
            sqlExec("delete from tbl_Details");
            for (const QString& f : pictureFiles())
                QVERIFY(QFile::remove(PhotoFiles::path(f)));
            sqlExec("VACUUM");
            sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
            const QString filler = SmallDisk::fill(disk, 64 * 1024);
            try {
                BackupStore::restoreFrom(source);
                QFAIL("restored onto a full disk");
            } catch (const BackupStore::DiskFull& e) {
                QCOMPARE(e.description, QStringLiteral("The disk holding %1 is full; nothing was restored. Free some space and try again.")
                                            .arg(QDir::toNativeSeparators(env->programFolder())));
            }
            QCOMPARE(countOf(db), 0);
            QVERIFY(pictureFiles().isEmpty());
            QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
            QVERIFY(QFile::remove(filler));
            QCOMPARE(BackupStore::restoreFrom(source).value_or(BackupStore::Counts{}).restored, 1502);
            QCOMPARE(pictureFiles(), (QStringList{"P5000.qzp", "P5001.qzp"}));
        }
    }

    // Under a file-size limit the backup and the restore name the file and the system's reason,
    // as every other writer does; nothing is written or restored, and both work once the limit is
    // gone.
    void fileTooLarge_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
    }
    void fileTooLarge()
    {
        QFETCH(QString, step);
        // Below a page of the database and of the backup; above the settings file (the counters
        // a restore raises) and a photograph.
        constexpr qint64 Limit = 4096;
        QVERIFY(QFileInfo(env->settingsFile()).size() < Limit);
        QSqlDatabase db = Database::connection();
        addTestsWithPhotos({"2016-03-02", "2016-03-03"});
        const QString path = out + "/march.sqlite";
        if (step == "restore") {
            QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1), 2);
            sqlExec("delete from tbl_Details");
            for (const QString& f : pictureFiles())
                QVERIFY(QFile::remove(PhotoFiles::path(f)));
            sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        const QStringList filesBefore = filesIn(out);
        const QByteArray before = readAll(path);
        const QString written = step == "backup" ? path : Database::filePath();
        const QString what = step == "backup" ? QStringLiteral("written") : QStringLiteral("restored");
        try {
            const SizeLimit limit(Limit);
            if (step == "backup")
                BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path);
            else
                BackupStore::restoreFrom(path);
            QFAIL("written past the size limit");
        } catch (const TovixError& e) {
            QCOMPARE(e.description, FailingWrite::expectedText(FailingWrite::Way::SizeLimit, written, what));
            QCOMPARE(e.number, int(ErrorNo::PathFileAccess));
        }
        QCOMPARE(filesIn(out), filesBefore);
        QCOMPARE(readAll(path), before);
        if (step == "backup") {
            QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1), 2);
        } else {
            QCOMPARE(countOf(db), 0);
            QVERIFY(pictureFiles().isEmpty());
            QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
            QCOMPARE(BackupStore::restoreFrom(path).value_or(BackupStore::Counts{}).restored, 2);
        }
    }

    // A source read through a copy in the program's folder (a database with its -wal and without
    // its -shm, which SQLite makes beside the copy at its first read) while that folder's writes
    // fail: the restore says what happened, never that the file is not a Tovix backup; the source
    // and the working database stay as they were, no copy is left, and with room again it restores.
    void sourceReadOnAFailingProgramFolder_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("size limit") << "size limit";
        QTest::newRow("full disk, room for the copy alone") << "copy";
        QTest::newRow("full disk") << "full";
    }
    void sourceReadOnAFailingProgramFolder()
    {
        QFETCH(QString, way);
        const QString disk = SmallDisk::mountPoint();
        if (way != "size limit" && disk.isEmpty()) {
            const SmallDisk::Run run = SmallDisk::rerun(4096);
            if (run.unavailable)
                QSKIP("no small disk of its own here (no unprivileged mount namespace)");
            QVERIFY2(run.passed, qPrintable(run.output));
            return;
        }
        // A small database in use elsewhere, copied with its -wal alone (on the big disk).
        QTemporaryDir elsewhere("/tmp/tovix-source-XXXXXX");
        const QString path = elsewhere.path() + "/Tovix_Database.sqlite";
        {
            const QString scratch = elsewhere.path() + "/scratch.sqlite";
            OtherFile f(scratch);
            sqlExec(f.db(), "PRAGMA journal_mode=WAL");
            sqlExec(f.db(), "PRAGMA wal_autocheckpoint=0");
            sqlExec(f.db(), "create table tbl_Details (PUCCNo TEXT)");
            sqlExec(f.db(), "insert into tbl_Details values (?)", {pucc(7)});
            QVERIFY(QFile::copy(scratch, path));
            QVERIFY(QFile::copy(scratch + "-wal", path + "-wal"));
        }
        const qint64 copySize = QFileInfo(path).size() + QFileInfo(path + "-wal").size();
        // The -shm needs 32 KiB; the copy must fit.
        constexpr qint64 Limit = 16 * 1024;
        QVERIFY(QFileInfo(path).size() < Limit && QFileInfo(path + "-wal").size() < Limit);
        const QMap<QString, QByteArray> source{{path, readAll(path)}, {path + "-wal", readAll(path + "-wal")}};
        const QList<QVariantList> rowsBefore = rowsOf(Database::connection());
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");

        QString told;
        {
            std::optional<SizeLimit> limit;
            QString filler;
            if (way == "size limit")
                limit.emplace(Limit);
            else
                filler = SmallDisk::fill(disk, way == "copy" ? (copySize + 4095) / 4096 * 4096 + 8192 : 0);
            const auto lift = qScopeGuard([&filler] {
                if (!filler.isEmpty())
                    QFile::remove(filler);
            });
            try {
                BackupStore::restoreFrom(path);
                told = QStringLiteral("<restored>");
            } catch (const TovixError& e) {
                told = e.description;
            }
        }
        QVERIFY2(!told.contains(QLatin1String("not a Tovix backup")), qPrintable(told));
        if (way == "size limit")
            QVERIFY2(told.endsWith(QLatin1String(" could not be written (File too large); nothing was restored.")), qPrintable(told));
        else
            QCOMPARE(told, WriteFailure::diskFullText(env->programFolder(), QStringLiteral("restored")));
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            QVERIFY2(readAll(it.key()) == it.value(), qPrintable(it.key() + " changed"));
        QVERIFY(!QFileInfo::exists(path + "-shm"));
        QCOMPARE(rowsOf(Database::connection()), rowsBefore);
        QCOMPARE(QDir(env->programFolder()).entryList({".restore-source*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        QCOMPARE(BackupStore::restoreFrom(path).value_or(BackupStore::Counts{}).restored, 1);
    }

    // A restore with photographs killed at any point: before the commit no test and no
    // photograph stays; after it every test gets its photograph once the next restore (or the
    // test window's recovery) has run; never a photograph without its test.
    void killedWithPhotographs_data()
    {
        QTest::addColumn<QString>("killAt"); // the child's line after which it is killed; empty: let it finish
        QTest::addColumn<QString>("take");   // a name taken once the first photograph was named
        QTest::newRow("while writing photographs") << "photo 5" << "";
        QTest::newRow("with every photograph written, before the commit") << "photo 40" << "";
        QTest::newRow("after the commit, moving photographs") << "moved 7" << "";
        QTest::newRow("not killed") << "" << "";
        QTest::newRow("a name taken: killed with the photograph under both work names") << "two names 1" << "P1.qzp";
        QTest::newRow("a name taken: killed after its row changed") << "renamed 1" << "P1.qzp";
        QTest::newRow("a name taken: not killed") << "" << "P1.qzp";
    }
    void killedWithPhotographs()
    {
        QFETCH(QString, killAt);
        QFETCH(QString, take);
        QStringList days;
        for (int i = 0; i < 40; ++i)
            days << "2016-03-10";
        addTestsWithPhotos(days);
        QMap<QString, QByteArray> expected;
        for (int i = 1; i <= 40; ++i)
            expected.insert(pucc(i), photoOf(i));
        QTemporaryDir keep;
        const QString source = keep.path() + "/march.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), source).value_or(-1), 40);
        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::remove(PhotoFiles::path(f)));
        // This installation's own photograph under a name a restored test would take.
        writeBytes(PhotoFiles::path("P3.qzp"), "own");
        QVariantList own = fullRow(900, "2016-03-09");
        own[SavedTests::Col::Picture] = "P3.qzp";
        insertStoredRow(own);
        Database::close();

        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TOVIX_RESTORE_CHILD", env->programFolder() + '|' + env->settingsFile() + '|' + source);
        e.insert("TOVIX_RESTORE_STOP", killAt);
        e.insert("TOVIX_RESTORE_TAKE", take);
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        if (!killAt.isEmpty()) {
            bool reached = false;
            while (!reached) {
                QVERIFY2(child.waitForReadyRead(20000), "the child ended before the point of the kill");
                while (child.canReadLine())
                    reached = reached || child.readLine().trimmed() == killAt.toLatin1();
            }
            child.kill();
            QVERIFY(child.waitForFinished(10000));
        } else {
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitCode(), 0);
        }

        Database::open();
        const qint64 restored = countOf(Database::connection()) - 1;
        QVERIFY2(restored == 0 || restored == 40, qPrintable(QString::number(restored)));
        QCOMPARE(restored == 40, !killAt.startsWith("photo"));
        // What the next restore (or the test window's recovery) does first: only the photographs of
        // a restore that committed are put in place (and in sight at start-up); the work files of
        // one that did not simply go.
        qint64 reported = 0;
        RecordStore::finishRestoredPhotos([&reported](qint64, qint64 total) { reported = std::max(reported, total); });
        QCOMPARE(reported > 0, !killAt.isEmpty() && !killAt.startsWith("photo"));
        const QStringList others = take.isEmpty() ? QStringList() : QStringList{take};
        checkPhotosWhole(expected, others);
        QCOMPARE(bytesOf(PhotoFiles::path("P3.qzp")), QByteArray("own"));
        if (!take.isEmpty())
            QCOMPARE(bytesOf(PhotoFiles::path(take)), QByteArray("taken meanwhile"));
        QCOMPARE(pictureFiles().size(), restored + 1 + others.size());
        // Whatever is missing comes with the next restore.
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(source);
        QVERIFY(c);
        QCOMPARE(c->restored, 40 - restored);
        checkPhotosWhole(expected, others);
        QCOMPARE(pictureFiles().size(), 41 + others.size());
    }

    // A restore whose process is killed part-way: afterwards the working database holds none or
    // all of the file's tests and is sound.
    void killedPartWay_data()
    {
        QTest::addColumn<int>("chunksBeforeKill"); // -1: let it finish
        QTest::newRow("after the first chunk") << 1;
        QTest::newRow("after several chunks") << 4;
        QTest::newRow("not killed") << -1;
    }
    void killedPartWay()
    {
        QFETCH(int, chunksBeforeKill);
        addTests(MarchAndAround);
        const qint64 before = countOf(Database::connection());
        // Another centre's database as the source: 20,000 tests, none of them here.
        const QString source = out + "/other.sqlite";
        TestsDbOptions opts;
        opts.rows = 20000;
        opts.labelCode = QStringLiteral("CD");
        generateTestsDatabase(source, opts);
        Database::close();

        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TOVIX_RESTORE_CHILD", env->programFolder() + '|' + env->settingsFile() + '|' + source);
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        if (chunksBeforeKill > 0) {
            int chunks = 0;
            while (chunks < chunksBeforeKill) {
                QVERIFY(child.waitForReadyRead(20000));
                while (child.canReadLine())
                    if (child.readLine().startsWith("chunk"))
                        ++chunks;
            }
            child.kill();
            QVERIFY(child.waitForFinished(10000));
        } else {
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitCode(), 0);
            QVERIFY(child.readAllStandardOutput().contains("done 20000 0"));
        }

        Database::open();
        const qint64 after = countOf(Database::connection());
        QVERIFY2(after == before || after == before + 20000, qPrintable(QString::number(after - before)));
        if (chunksBeforeKill < 0)
            QCOMPARE(after, before + 20000);
        QCOMPARE(integrityOf(Database::connection()), QStringLiteral("ok"));
        // Once more, in this process: whatever is missing.
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(source);
        QVERIFY(c);
        QCOMPARE(c->restored, before + 20000 - after);
        QCOMPARE(c->restored + c->skipped, 20000);
        QCOMPARE(countOf(Database::connection()), before + 20000);
    }

    // ---- The backup's work file and its folder ----

    // A hard link to a person's file under the backup's work name (as a killed backup's file
    // would lie there): the backup makes its own file, and the person's file keeps its bytes.
    void aLinkUnderTheWorkNameKeepsItsFile()
    {
        addTests(MarchAndAround);
        const QString theirs = out + "/accounts.sqlite";
        const QByteArray bytes = "the person's own accounts";
        writeFile(theirs, bytes);
        const QString path = out + "/march.sqlite";
        QVERIFY(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(BackupStore::workFileFor(path)).constData()) == 0);

        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1), 4);
        QCOMPARE(readAll(theirs), bytes);
        QCOMPARE(filesIn(out), (QStringList{"accounts.sqlite", "march.sqlite"}));
        OtherFile backup(path);
        QCOMPARE(countOf(backup.db()), 4);
    }

    // A folder that lets the backup make and open files by name but not list it (or open it to
    // flush it): the backup is whole, in place and told as written.
    void aFolderThatCannotBeListedTakesTheBackup()
    {
        addTests(MarchAndAround);
        const QString path = out + "/march.sqlite";
        writeFile(path, "an older backup");
        const QByteArray folder = QFile::encodeName(out);
        const auto reopen = qScopeGuard([&folder] { ::chmod(folder.constData(), 0755); });
        QVERIFY(::chmod(folder.constData(), 0333) == 0);
        std::optional<qint64> written;
        {
            const PermissionsHold hold;
            if (!hold.failure().isEmpty())
                QSKIP(qPrintable(hold.failure()));
            if (DIR* d = ::opendir(folder.constData())) {
                ::closedir(d);
                QSKIP("this process lists a folder of mode 0333 all the same");
            }
            try {
                written = BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path);
            } catch (const TovixError& e) {
                QFAIL(qPrintable(QStringLiteral("Error No : %1 %2").arg(e.number).arg(e.description)));
            }
        }
        QCOMPARE(written.value_or(-1), 4);
        QVERIFY(::chmod(folder.constData(), 0755) == 0);
        QCOMPARE(filesIn(out), QStringList{"march.sqlite"});
        OtherFile backup(path);
        QCOMPARE(countOf(backup.db()), 4);
    }

    // A folder that refuses the backup's work file is named as the folder, never the hidden work
    // file; a backup there before stays as it was.
    void aFolderThatCannotBeWrittenIsNamed_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("a new backup") << false;
        QTest::newRow("over an earlier backup") << true;
    }
    void aFolderThatCannotBeWrittenIsNamed()
    {
        QFETCH(bool, earlier);
        addTests(MarchAndAround);
        const QString path = out + "/march.sqlite";
        if (earlier)
            writeFile(path, "an older backup");
        const QByteArray folder = QFile::encodeName(out);
        const auto reopen = qScopeGuard([&folder] { ::chmod(folder.constData(), 0755); });
        QVERIFY(::chmod(folder.constData(), 0555) == 0);
        {
            const PermissionsHold hold;
            if (!hold.failure().isEmpty())
                QSKIP(qPrintable(hold.failure()));
            try {
                BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path);
                QFAIL("a backup was written into a folder that cannot be written");
            } catch (const TovixError& e) {
                QCOMPARE(e.description, "The folder '" + QDir::toNativeSeparators(out)
                                            + "' cannot be written (Permission denied); nothing was written.");
                QCOMPARE(e.number, int(ErrorNo::PathFileAccess));
            }
        }
        QVERIFY(::chmod(folder.constData(), 0755) == 0);
        QCOMPARE(filesIn(out), earlier ? QStringList{"march.sqlite"} : QStringList{});
        if (earlier)
            QCOMPARE(readAll(path), QByteArray("an older backup"));
    }

    // Beside a backup's file, a person's files that end like work files but are not named as a
    // writer names them stay, byte for byte; the work file a killed writer of whole files left
    // for that name goes.
    void theCleanUpTakesOnlyItsOwnWorkNames()
    {
        addTests(MarchAndAround);
        const QString path = out + "/march.sqlite";
        QStringList theirs;
        for (const char* part : {"bak", "notes", "v2", "backup2016", "old-copy", "K1X9Z0P4Q7R2", "k1x9z0p4q7r2x"})
            theirs << QStringLiteral(".march.sqlite.%1.tovix-part").arg(QLatin1String(part));
        for (const QString& name : theirs)
            writeBytes(out + u'/' + name, "their own " + name.toUtf8());
        // A writer of the whole file, killed part way.
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            WholeFile killed(path);
            ::_exit(killed.open() && killed.write(QByteArray("half a file")) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(filesIn(out).size(), theirs.size() + 1);

        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), path).value_or(-1), 4);
        QStringList expected = theirs + QStringList{"march.sqlite"};
        expected.sort();
        QCOMPARE(filesIn(out), expected);
        for (const QString& name : theirs)
            QCOMPARE(bytesOf(out + u'/' + name), "their own " + name.toUtf8());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString child = qEnvironmentVariable("TOVIX_RESTORE_CHILD");
    if (!child.isEmpty())
        return runChild(child);
    TstBackupStore tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_backup_store.moc"
