// Backup of a date range and its restore: what a backup file holds (tests and photographs), a
// failed or cancelled backup, the destinations a backup refuses, its work files, restoring with
// tests already there, twice, into another installation and without certificate numbers, the
// files a restore refuses, a failure or Cancel part-way, a full disk, and a restore whose process
// is killed part-way.
#include "backup_fixture.h"
#include "test_env.h"
#include "small_disk.h"
#include "tests_db_generator.h"

#include "platform/database.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "inspection/photo_files.h"
#include "inspection/record_store.h"
#include "reports/backup_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace BackupFixture;

namespace {

const QStringList MarchAndAround = {"2016-02-29", "2016-03-01", "2016-03-15", "2016-03-15", "2016-03-31", "2016-04-01"};

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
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
    BackupStore::setRestorePhotoHook([stopAt](qint64 done, bool committed) {
        const QByteArray line = QByteArray(committed ? "moved " : "photo ") + QByteArray::number(done);
        printf("%s\n", line.constData());
        fflush(stdout);
        // Waits there to be killed.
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
// folder is named by a row; no work file is left.
void checkPhotosWhole(const QMap<QString, QByteArray>& expected)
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
        QVERIFY2(named.contains(f), qPrintable("a photograph no test names: " + f));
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

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        out = env->programFolder() + QStringLiteral("/backups");
        QDir().mkpath(out);
        BackupStore::setRestoreChunkHook({});
        BackupStore::setRestorePhotoHook({});
    }
    void cleanup() { env.reset(); }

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
        QCOMPARE(expected.constFirst().size(), 90);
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
        QCOMPARE(pictures, (QStringList{pucc(1) + "=P1_2.qzp", pucc(2) + "=P2.qzp", pucc(3) + "=P3.qzp", pucc(9) + "=P9.qzp"}));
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

    // The next backup into a folder removes the work files that killed backups left there (its
    // own naming only, never one a running backup holds, never the operator's files).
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
        // Left by killed backups: work files of this program, and temporaries of its earlier naming.
        writeBytes(BackupStore::workFileFor(out + "/a.sqlite"), "half a backup");
        auto earlierTemporary = [](const QString& path) {
            OtherFile f(path);
            sqlExec(f.db(), "create table tbl_Details (PUCCNo TEXT, Name TEXT)");
            sqlExec(f.db(), "insert into tbl_Details values ('AB017000001', 'X')");
        };
        earlierTemporary(out + "/.b.sqlite.Xy12Zq");
        aged(out + "/.b.sqlite.Xy12Zq");
        writeBytes(out + "/.c.sqlite.AAAAAA", QByteArray());
        aged(out + "/.c.sqlite.AAAAAA");
        // The operator's files, and a temporary of the earlier naming still being written.
        writeBytes(out + "/.notes.sqlite.Ab12Cd", "my notes");
        aged(out + "/.notes.sqlite.Ab12Cd");
        writeBytes(out + "/.profile", "x");
        aged(out + "/.profile");
        {
            OtherFile other(out + "/.mine.sqlite.Qw12Er");
            sqlExec(other.db(), "create table accounts (id INTEGER)");
        }
        aged(out + "/.mine.sqlite.Qw12Er");
        earlierTemporary(out + "/.fresh.sqlite.Zz99Zz");
        // A running backup's work file: its lock is held.
        const QString running = BackupStore::workFileFor(out + "/running.sqlite");
        writeBytes(running, "being written");
        const int fd = ::open(QFile::encodeName(running).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

        QVERIFY(!backupOfMarch("new.sqlite").isEmpty());
        QCOMPARE(filesIn(out), (QStringList{".fresh.sqlite.Zz99Zz", ".mine.sqlite.Qw12Er", ".notes.sqlite.Ab12Cd", ".profile",
                                            ".running.sqlite.tovix-part", "kept.sqlite", "new.sqlite"}));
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
        // Once it has gone, its work file is stale and the backup takes the name.
        QVERIFY(!backupOfMarch("running.sqlite").isEmpty());
        QVERIFY(!QFileInfo::exists(running));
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

    // Tests already there are skipped and counted, the others appended with every column; the
    // same file a second time restores nothing.
    void restoreWithDuplicatesAndTwice()
    {
        addTests(MarchAndAround);
        const QList<QVariantList> before = rowsOf(Database::connection());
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

    void refusedBeforeAnythingIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("working database") << "working" << "is the working database itself";
        QTest::newRow("working database by another name") << "link" << "is the working database itself";
        QTest::newRow("missing") << "missing" << "was not found";
        QTest::newRow("a folder") << "folder" << "is a folder, not a backup file. Choose the backup file itself";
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
        QVERIFY(db.transaction());
        for (int i = 1; i <= 5000; ++i)
            insertStoredRow(fullRow(i, "2016-03-10"));
        QVERIFY(db.commit());
        const QString path = backupOfMarch();
        sqlExec("delete from tbl_Details");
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

    // A restore with photographs killed at any point: before the commit no test and no
    // photograph stays; after it every test gets its photograph once the next restore (or the
    // test window's recovery) has run; never a photograph without its test.
    void killedWithPhotographs_data()
    {
        QTest::addColumn<QString>("killAt"); // the child's line after which it is killed; empty: let it finish
        QTest::newRow("while writing photographs") << "photo 5";
        QTest::newRow("with every photograph written, before the commit") << "photo 40";
        QTest::newRow("after the commit, moving photographs") << "moved 7";
        QTest::newRow("not killed") << "";
    }
    void killedWithPhotographs()
    {
        QFETCH(QString, killAt);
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
        // What the next restore (or the test window's recovery) does first.
        RecordStore::finishRestoredPhotos();
        checkPhotosWhole(expected);
        QCOMPARE(bytesOf(PhotoFiles::path("P3.qzp")), QByteArray("own"));
        QCOMPARE(pictureFiles().size(), restored + 1);
        // Whatever is missing comes with the next restore.
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(source);
        QVERIFY(c);
        QCOMPARE(c->restored, 40 - restored);
        checkPhotosWhole(expected);
        QCOMPARE(pictureFiles().size(), 41);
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
