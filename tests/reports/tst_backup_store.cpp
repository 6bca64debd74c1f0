// Backup of a date range and its restore: what a backup file holds, a failed or cancelled backup,
// restoring with tests already there and twice, the files a restore refuses, a failure or Cancel
// part-way, and a restore whose process is killed part-way.
#include "backup_fixture.h"
#include "test_env.h"
#include "tests_db_generator.h"

#include "platform/database.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "reports/backup_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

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
    try {
        const std::optional<BackupStore::Counts> c = BackupStore::restoreFrom(p.value(2));
        printf("done %lld %lld\n", c ? c->restored : -1, c ? c->skipped : -1);
    } catch (const TovixError& e) {
        fprintf(stderr, "restore failed: %s\n", qPrintable(e.description));
        return 2;
    }
    return 0;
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
        QCOMPARE(backup.db().tables(), QStringList{"tbl_Details"});
        QCOMPARE(Database::versionOf(backup.db()), Database::currentVersion());
        QSqlQuery mode = sqlExec(backup.db(), "PRAGMA journal_mode");
        QVERIFY(mode.next());
        QVERIFY(mode.value(0).toString() != "wal");
        QCOMPARE(integrityOf(backup.db()), QStringLiteral("ok"));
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
            QVERIFY(!QFileInfo::exists(path + QLatin1String(suffix)));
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
