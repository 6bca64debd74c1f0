#include "platform/database.h"
#include "platform/tovix_error.h"
#include "denied_device.h"
#include "test_env.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <QTest>

#include <unistd.h>

namespace {
using Step = Database::CreateStep;

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the database a centre made before schema versions were kept into the program folder.
void placeVersionOneFixture()
{
    const QString fixture = QFINDTESTDATA("fixtures/tovix_v1.sqlite");
    QVERIFY(!fixture.isEmpty());
    QVERIFY(QFile::copy(fixture, Database::filePath()));
    QFile::setPermissions(Database::filePath(), QFile::ReadOwner | QFile::WriteOwner);
}

// A database file made by the shipped data, then closed, with its version set to `version`.
void makeDatabaseOfVersion(int version)
{
    Database::createFromShipped(Database::filePath());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "versioned");
        db.setDatabaseName(Database::filePath());
        QVERIFY(db.open());
        sqlExec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
        db.close();
    }
    QSqlDatabase::removeDatabase("versioned");
}

// The child process of the creation crash test: creates the database and ends itself on the spot
// after the given step, as a power cut would.
int runCreateChild(const QString& setup)
{
    const QStringList p = setup.split(u'|');
    const int step = p.value(1).toInt();
    Database::setCreateStepHook([step](Step s) {
        if (int(s) == step)
            ::_exit(0);
    });
    Database::createFromShipped(p.value(0));
    return 3; // the hook never fired
}

QStringList column(const QString& sql)
{
    QStringList out;
    QSqlQuery q = sqlExec(sql);
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}
}

class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        Database::useMigrations({});
        Database::setCreateStepHook({});
    }

    void createdFromShippedDataWhenMissing()
    {
        TestEnv env;
        QVERIFY(!QFile::exists(Database::filePath()));
        Database::openOrCreate();
        QVERIFY(Database::isOpen());
        QVERIFY(QFile::exists(Database::filePath()));
        QCOMPARE(QFile::permissions(Database::filePath()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(column("PRAGMA journal_mode"), QStringList{"wal"});
        QCOMPARE(Database::versionOf(Database::connection()), Database::currentVersion());
        QVERIFY(Database::currentVersion() >= 2);
        // Nothing of the build is left beside it.
        QCOMPARE(QDir(env.programFolder()).entryList({"*.new*"}, QDir::Files), QStringList());

        // A second open keeps what is there.
        sqlExec("update tbl_Centre set Name = ?", {"Kept"});
        Database::openOrCreate();
        QCOMPARE(column("select Name from tbl_Centre"), QStringList{"Kept"});
        Database::open();
        QCOMPARE(column("select Name from tbl_Centre"), QStringList{"Kept"});
    }

    void missingFileIsNotCreatedByOpen()
    {
        TestEnv env;
        try {
            Database::open();
            QFAIL("a missing database was opened");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, ErrorNo::FileNotFound);
            QVERIFY2(e.description.contains(QDir::toNativeSeparators(Database::filePath())), qPrintable(e.description));
        }
        QVERIFY(!Database::isOpen());
        QVERIFY(!QFile::exists(Database::filePath()));
    }

    void createNeverReplacesAFile()
    {
        TestEnv env;
        QFile f(Database::filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
        f.close();
        QVERIFY_THROWS_EXCEPTION(TovixError, Database::createFromShipped(Database::filePath()));
        QCOMPARE(fileBytes(Database::filePath()), QByteArray("kept"));
    }

    void versionOneDatabaseIsMigratedWithItsRows()
    {
        TestEnv env;
        placeVersionOneFixture();
        Database::open();
        QCOMPARE(Database::versionOf(Database::connection()), Database::currentVersion());
        QCOMPARE(column("select PUCCNo || ' ' || Name || ' ' || VehicleNo || ' ' || Result from tbl_Details order by rowid"),
                 (QStringList{"KA010042000001 R. Kumar KA01AB1234 PASS", "FKA010042000001 S. Iyer KA05MN0007 FAIL"}));
        QCOMPARE(column("select Name || '/' || LabelCode || '/' || StationCode from tbl_Centre"),
                 QStringList{"Sri Ganesh Emission Test Centre/KA01/0042"});
        // The shipped version texts take the form the product line is built for.
        QCOMPARE(column("select Version from tbl_Version order by Version asc").last(), QStringLiteral("2.3.00"));
        // Opened again: nothing more to do, nothing changes.
        Database::open();
        QCOMPARE(column("select count(*) from tbl_Details"), QStringList{"2"});
    }

    // The photograph names the stored tests hold are found through an index, compared as the
    // column compares them (without regard to case), also for tests stored before the index came.
    void photographNamesAreLookedUpOnAnIndex()
    {
        TestEnv env;
        placeVersionOneFixture();
        Database::open();
        const QString lookup = QStringLiteral("select PUCCNo from tbl_Details where Picture = ?");
        QSqlQuery plan = sqlExec(QStringLiteral("EXPLAIN QUERY PLAN ") + lookup, {QStringLiteral("P1.qzp")});
        QString steps;
        while (plan.next())
            steps += plan.value(3).toString() + u'\n';
        QVERIFY2(steps.contains(QLatin1String("INDEX")) && steps.contains(QLatin1String("(Picture=?)")), qPrintable(steps));
        QCOMPARE(column(QStringLiteral("select PUCCNo from tbl_Details where Picture = 'p1.QZP'")), QStringList{"KA010042000001"});
        QCOMPARE(column(QStringLiteral("select PUCCNo from tbl_Details where Picture = 'f1.qzp'")), QStringList{"FKA010042000001"});
    }

    void newerVersionIsRefusedUntouched()
    {
        TestEnv env;
        makeDatabaseOfVersion(Database::currentVersion() + 1);
        const QByteArray before = fileBytes(Database::filePath());
        try {
            Database::open();
            QFAIL("a database of a newer version was opened");
        } catch (const TovixError& e) {
            QVERIFY2(e.description.contains("newer version of Tovix"), qPrintable(e.description));
            QVERIFY2(e.description.contains(QDir::toNativeSeparators(Database::filePath())), qPrintable(e.description));
        }
        QVERIFY(!Database::isOpen());
        QCOMPARE(fileBytes(Database::filePath()), before);
    }

    void failedMigrationLeavesTheFileAsItWas()
    {
        TestEnv env;
        placeVersionOneFixture();
        const QList<Database::Migration> shipped = Database::shippedMigrations();
        QList<Database::Migration> broken = shipped;
        const int next = Database::currentVersion() + 1;
        broken.append({next, "adds a table", "CREATE TABLE tbl_Added (x TEXT);\nINSERT INTO tbl_Details (PUCCNo) VALUES ('NEW1');\n"});
        broken.append({next + 1, "fails", "CREATE TABLE tbl_Other (y TEXT);\nINSERT INTO tbl_NoSuchTable VALUES (1);\n"});
        Database::useMigrations(broken);
        try {
            Database::open();
            QFAIL("a failing migration was reported as success");
        } catch (const TovixError& e) {
            QVERIFY2(e.description.contains("could not be brought up to date"), qPrintable(e.description));
            QVERIFY2(e.description.contains("fails"), qPrintable(e.description));
        }
        QVERIFY(!Database::isOpen());

        // The file reads exactly as before: version, tables and rows.
        Database::useMigrations({});
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "inspect");
        db.setDatabaseName(Database::filePath());
        QVERIFY(db.open());
        QCOMPARE(Database::versionOf(db), 0);
        QSqlQuery t = sqlExec(db, "select count(*) from sqlite_master where name in ('tbl_Added', 'tbl_Other')");
        QVERIFY(t.next());
        QCOMPARE(t.value(0).toInt(), 0);
        QSqlQuery r = sqlExec(db, "select count(*) from tbl_Details");
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toInt(), 2);
        QSqlQuery v = sqlExec(db, "select max(Version) from tbl_Version");
        QVERIFY(v.next());
        QCOMPARE(v.value(0).toString(), QStringLiteral("2.3"));
        t = QSqlQuery(); r = QSqlQuery(); v = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("inspect");

        // With the program's own migrations it opens and updates.
        Database::open();
        QCOMPARE(Database::versionOf(Database::connection()), Database::currentVersion());
    }

    void notATovixDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("text file") << "text";
        QTest::newRow("another program's SQLite file") << "foreign";
        QTest::newRow("our tables, one missing") << "missing";
    }
    void notATovixDatabase()
    {
        QFETCH(QString, kind);
        TestEnv env;
        const QString path = Database::filePath();
        if (kind == "empty" || kind == "text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == "text")
                f.write(QByteArray(4096, 'x'));
        } else {
            if (kind == "missing")
                Database::createFromShipped(path);
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            if (kind == "foreign")
                sqlExec(db, "create table recipes (name text, minutes integer)");
            else
                sqlExec(db, "drop table tbl_Version");
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        }
        const QByteArray before = fileBytes(path);
        try {
            Database::open();
            QFAIL("a file that is not a Tovix database was opened");
        } catch (const TovixError& e) {
            QVERIFY2(e.description.contains("is not a Tovix database"), qPrintable(e.description));
            QVERIFY2(e.description.contains(QDir::toNativeSeparators(path)), qPrintable(e.description));
            QVERIFY2(!e.description.contains("no such table"), qPrintable(e.description));
            if (kind == "missing")
                QVERIFY2(e.description.contains("tbl_Version"), qPrintable(e.description));
        }
        QVERIFY(!Database::isOpen());
        QCOMPARE(fileBytes(path), before);
    }

    void creationEndedAtEachStepLeavesAStartableProgram_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("temporary file opened") << int(Step::TemporaryOpened);
        QTest::newRow("schema written, not committed") << int(Step::SchemaWritten);
        QTest::newRow("rows written") << int(Step::RowsWritten);
        QTest::newRow("migrated") << int(Step::Migrated);
        QTest::newRow("synced, not renamed") << int(Step::Synced);
        QTest::newRow("renamed") << int(Step::Renamed);
    }
    void creationEndedAtEachStepLeavesAStartableProgram()
    {
        QFETCH(int, step);
        TestEnv env;
        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TOVIX_CREATE_CHILD", Database::filePath() + '|' + QString::number(step));
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);

        // Either no database or a complete one; never a half-made file at the database's name.
        const bool complete = step == int(Step::Renamed);
        QCOMPARE(QFile::exists(Database::filePath()), complete);
        if (complete) {
            Database::open();
            QCOMPARE(Database::versionOf(Database::connection()), Database::currentVersion());
            Database::close();
        }
        // The next first start gets a complete database and nothing is left over.
        Database::openOrCreate();
        QCOMPARE(Database::versionOf(Database::connection()), Database::currentVersion());
        QCOMPARE(column("select count(*) from tbl_Centre"), QStringList{"1"});
        QVERIFY(column("select count(*) from tbl_Models").value(0).toInt() > 0);
        QCOMPARE(QDir(env.programFolder()).entryList({"*.new*"}, QDir::Files), QStringList());
    }

    void detailsColumnsInOrder()
    {
        TestEnv env;
        Database::openOrCreate();
        const QSqlRecord r = Database::connection().record("tbl_Details");
        QCOMPARE(r.count(), 91);
        const QStringList firstColumns{"PUCCNo", "Name", "Address1", "Address2", "Address3", "TestDate", "TestTime",
                                       "CerNo", "VehicleNo", "DateOfMfg", "EngineType", "VehicleType", "Make", "Model",
                                       "Fuel", "Catalyst", "EngineNo", "ChassisNo", "SpeedoReading", "Picture", "RegCO",
                                       "RegHC", "RegRHC/NMHC", "COCorrect", "HC", "NM/RHC", "CO2", "O2", "NOx", "CO",
                                       "RPM", "OilTemp", "SensorTemp", "Pressure", "Lambda", "AFR", "PEF", "Result",
                                       "Fee", "Month", "COCorrectFlag"};
        for (int i = 0; i < firstColumns.size(); ++i)
            QCOMPARE(r.fieldName(i), firstColumns[i]);
        QCOMPARE(r.fieldName(41), QStringLiteral("Spare41"));
        QCOMPARE(r.fieldName(88), QStringLiteral("Spare88"));
        QCOMPARE(r.fieldName(89), QStringLiteral("MobileNo"));
        QCOMPARE(r.fieldName(90), QStringLiteral("Validity"));

        // PUCCNo is unique, without regard to case.
        sqlExec("insert into tbl_Details (PUCCNo, VehicleNo) values (?, ?)", {"KA01000001", "KA01AB1234"});
        QVERIFY_THROWS_EXCEPTION(TovixError, sqlExec("insert into tbl_Details (PUCCNo) values (?)", {"ka01000001"}));
        // Vehicle numbers match without regard to case; the filtered columns are indexed.
        QSqlQuery c = sqlExec("select count(*) from tbl_Details where VehicleNo = ?", {"ka01ab1234"});
        QVERIFY(c.next());
        QCOMPARE(c.value(0).toInt(), 1);
        const QStringList indexes = column("select name from sqlite_master where type = 'index' and tbl_name = 'tbl_Details' and sql is not null");
        for (const char* col : {"TestDate", "VehicleNo", "Result"})
            QVERIFY2(std::any_of(indexes.begin(), indexes.end(), [&](const QString& n) { return n.contains(col); }), col);
    }

    void shippedRows()
    {
        TestEnv env;
        Database::openOrCreate();
        QCOMPARE(column("select count(*) from tbl_Centre"), QStringList{"1"});
        QCOMPARE(column("select Name || PhoneNo || LicenceValidity from tbl_Centre"), QStringList{""});

        const QStringList versions = column("select Version from tbl_Version order by Version asc");
        QVERIFY(!versions.isEmpty());
        QCOMPARE(versions.last(), QStringLiteral("2.3.00"));

        QCOMPARE(column("select EngineType from tbl_DropList where EngineType is not null order by Seq"),
                 (QStringList{"2 Stroke", "4 Stroke"}));
        QCOMPARE(column("select VehicleType from tbl_DropList where VehicleType is not null order by Seq"),
                 (QStringList{"2W Mfg On/Before 31st Mar 2000", "2W Mfg After 31st Mar 2000",
                              "3W Mfg On/Before 31st Mar 2000", "3W Mfg After 31st Mar 2000", "4W B S | | & Above",
                              "4W less than B S | |", "Bus", "Other", "Truck Mfg After 31st Mar 2000",
                              "Truck Mfg On/Before 31st Mar 2000"}));

        for (const char* type : {"2W", "3W", "4W", "Bus", "Other"}) {
            QSqlQuery q = sqlExec("select count(distinct Make) from tbl_Models where Type = ? and Make <> 'OTHERS'", {type});
            QVERIFY(q.next());
            QVERIFY2(q.value(0).toInt() >= 3, type);
            QSqlQuery o = sqlExec("select count(*) from tbl_Models where Type = ? and Make = ? and Model = ?",
                                  {type, "Others", "others"});
            QVERIFY(o.next());
            QVERIFY2(o.value(0).toInt() == 1, type);
        }
    }

    // A write that meets a read-only database while the program runs is told with advice that
    // works as written, never in SQLite's words ("could not be used (attempt to write a readonly
    // database)"): a connection SQLite opened read-only writes nothing until the database is opened
    // again, so its advice is a new start, also once its file is writable again. Following the
    // advice, the database opens and takes the write.
    void readOnlyWritesSayWhatWorks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("says");
        QTest::newRow("file read-only, connection read-only")
            << "read-only"
            << "The database '<file>' is read-only; nothing was stored. Make it writable for the user Tovix runs as, then "
               "close Tovix and start it again.";
        QTest::newRow("file writable again, connection read-only")
            << "mended"
            << "The database '<file>' cannot be written by this run of Tovix, which found it read-only; nothing was "
               "stored. Close Tovix and start it again.";
    }
    void readOnlyWritesSayWhatWorks()
    {
        QFETCH(QString, state);
        QFETCH(QString, says);
        TestEnv env;
        Database::openOrCreate();
        Database::close();
        const QString path = Database::filePath();
        PermissionsHold hold;
        if (!hold.failure().isEmpty())
            QSKIP(qPrintable(hold.failure()));
        if (state == "read-only")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "running");
            db.setDatabaseName(path);
            if (state == "mended")
                db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QVERIFY(db.open());
            QVERIFY(sqlExec(db, "select count(*) from tbl_Centre").next());
            try {
                sqlExec(db, "update tbl_Centre set Name = ?", {"Written"});
                QFAIL("written");
            } catch (const SqlFailure& e) {
                QCOMPARE(e.description, QString(says).replace("<file>", QDir::toNativeSeparators(path)));
                QCOMPARE(e.number, ErrorNo::PathFileAccess);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("running");

        // As told: the file writable (with what SQLite made beside it), and a new start.
        for (const char* suffix : {"", "-wal", "-shm"})
            if (QFileInfo::exists(path + suffix))
                QVERIFY(QFile::setPermissions(path + suffix, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        Database::open();
        sqlExec("update tbl_Centre set Name = ?", {"Written"});
        QCOMPARE(column("select Name from tbl_Centre"), QStringList{"Written"});
        Database::close();
    }

    void scriptSplitting()
    {
        const QStringList s = splitSqlScript("-- comment\nCREATE TABLE a (x TEXT);\nINSERT INTO a VALUES ('a;b');\n\nINSERT INTO a\n  VALUES ('c');\n");
        QCOMPARE(s.size(), 3);
        QCOMPARE(s[1], QStringLiteral("INSERT INTO a VALUES ('a;b')"));
        QCOMPARE(s[2], QStringLiteral("INSERT INTO a\n  VALUES ('c')"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable("TOVIX_CREATE_CHILD");
    if (!child.isEmpty())
        return runCreateChild(child);
    TestDatabase tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_database.moc"
