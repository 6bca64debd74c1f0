#include "platform/database.h"
#include "platform/tovix_error.h"
#include "test_env.h"

#include <QFile>
#include <QSqlRecord>
#include <QTest>

namespace {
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
    void createdFromShippedDataWhenMissing()
    {
        TestEnv env;
        QVERIFY(!QFile::exists(Database::filePath()));
        Database::open();
        QVERIFY(Database::isOpen());
        QVERIFY(QFile::exists(Database::filePath()));
        QCOMPARE(QFile::permissions(Database::filePath()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(column("PRAGMA journal_mode"), QStringList{"wal"});

        // A second open keeps what is there.
        sqlExec("update tbl_Centre set Name = ?", {"Kept"});
        Database::open();
        QCOMPARE(column("select Name from tbl_Centre"), QStringList{"Kept"});
    }

    void detailsHasNinetyColumnsInOrder()
    {
        TestEnv env;
        Database::open();
        const QSqlRecord r = Database::connection().record("tbl_Details");
        QCOMPARE(r.count(), 90);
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
        Database::open();
        QCOMPARE(column("select count(*) from tbl_Centre"), QStringList{"1"});
        QCOMPARE(column("select Name || PhoneNo || LicenceValidity from tbl_Centre"), QStringList{""});

        const QStringList versions = column("select Version from tbl_Version order by Version asc");
        QVERIFY(!versions.isEmpty());
        QCOMPARE(versions.last(), QStringLiteral("2.3"));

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

    void unreadableFileIsAnError()
    {
        TestEnv env;
        QFile f(Database::filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        try {
            Database::open();
            QFAIL("a file that is not a database was opened");
        } catch (const TovixError& e) {
            QVERIFY(e.number != 0);
            QVERIFY(!e.description.isEmpty());
        }
        QVERIFY(!Database::isOpen());
    }

    void scriptSplitting()
    {
        const QStringList s = splitSqlScript("-- comment\nCREATE TABLE a (x TEXT);\nINSERT INTO a VALUES ('a;b');\n\nINSERT INTO a\n  VALUES ('c');\n");
        QCOMPARE(s.size(), 3);
        QCOMPARE(s[1], QStringLiteral("INSERT INTO a VALUES ('a;b')"));
        QCOMPARE(s[2], QStringLiteral("INSERT INTO a\n  VALUES ('c')"));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
