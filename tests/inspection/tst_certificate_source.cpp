/*
 * Checks how Details::detailsRow turns a CertificateSource, filled as the test window leaves it,
 * into the 91 values of one tbl_Details row, and how Details::insertStatement writes that row.
 * petrolTest builds a baseline test, and each case changes a few fields of a fresh copy before
 * reading row ordinals through str. str renders null as "<null>", so a column that is not written
 * and one holding empty text compare as different strings. Two tests open a database through
 * TestEnv: one matches the column names against the real table, and the other inserts rows and
 * reads them back.
 */
#include "test_env.h"

#include "platform/database.h"
#include "platform/tovix_error.h"
#include "inspection/certificate_source.h"

#include <QSqlRecord>
#include <QTest>
#include <functional>

using Change = std::function<void(CertificateSource&)>;
// Registering the std::function type lets a QTest data table carry one lambda per row, which
// columnRules and unreadableDateOrFeeIsRefused apply to a new copy of the baseline.
Q_DECLARE_METATYPE(Change)

namespace {

// A complete petrol test as the window shows it after Stop, CO corrector off.
CertificateSource petrolTest()
{
    // Fields not set here (rpm, regRHC, newMake, newModel, biFuel, validity and the other
    // readings) keep CertificateSource's defaults; plainTest relies on the unset validity giving a
    // null column 90.
    CertificateSource s;
    s.puccNo = "AB017000042";
    s.name = "RAVI KUMAR";
    s.address1 = "12 MG ROAD";
    // An empty owner line is written as "-" in column 3.
    s.address2 = "";
    s.address3 = "BANGALORE";
    // Must be in dd/MMM/yy form: detailsRow turns "05/Mar/16" into "2016-03-05" and throws
    // TypeMismatch for any other form.
    s.testDate = "05/Mar/16";
    s.testTime = "10:15 AM";
    s.mobileNo = "9876543210";
    s.vehicleNo = "KA-01 AB 1234";
    s.yearOfMfg = "2012";
    s.engineType = "4 Stroke";
    s.vehicleType = "2W Mfg After 31st Mar 2000";
    s.make = "HONDA";
    s.model = "ACTIVA";
    s.fuel = "Petrol";
    s.fuelIndex = 0;
    s.catalyst = false;
    s.engineNo = "E123";
    s.chassisNo = "C456";
    s.speedoReading = "12000";
    s.fee = "50";
    s.monthIndex = 0;
    s.regCO = "3.5";
    s.regHC = "4500";
    // With the corrector off, this box goes to column 29 unchanged, leading space included, and
    // coLower goes to column 23.
    s.coTop = " 0.45";
    s.coLower = "----";
    s.hc = "120";
    // An empty reading is written as "--" in column 25 for petrol, but as empty text for CNG.
    s.rhc = "";
    s.co2 = "";
    s.o2 = "";
    s.nox = "";
    s.result = "PASS";
    // Written to column 7 as a Double, and also as the number in column 0 when the serial is 0.
    s.certificateSerial = 42;
    return s;
}

// Turns a row value into comparable text, with null kept apart from empty text.
QString str(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

} // namespace

class TestCertificateSource : public QObject
{
    Q_OBJECT
private slots:
    // The query returns no rows, so only its header is read. Details' column count and names must
    // line up one for one with the table, so that every ordinal used below indexes the intended
    // field.
    void columnsMatchTheShippedTable()
    {
        TestEnv env;
        env.openDatabase();
        QSqlQuery q = sqlExec("select * from tbl_Details where 0");
        const QSqlRecord rec = q.record();
        QCOMPARE(rec.count(), Details::ColumnCount);
        QCOMPARE(Details::columnNames().size(), Details::ColumnCount);
        for (int i = 0; i < rec.count(); ++i)
            QCOMPARE(Details::columnNames()[i], rec.fieldName(i));
    }

    void plainTest()
    {
        const QVariantList row = Details::detailsRow(petrolTest(), false, "P42.qzp");
        // From the baseline: empty address2 gives "-", the unset regRHC gives null, empty readings
        // give "--", catalyst false gives "NO", the corrector flag gives "False", and the mobile
        // number gets a "+91" prefix.
        QCOMPARE(row.size(), 91);
        const QMap<int, QString> expected{
            {0, "AB017000042"}, {1, "RAVI KUMAR"}, {2, "12 MG ROAD"}, {3, "-"}, {4, "BANGALORE"},
            {5, "2016-03-05"}, {6, "10:15 AM"}, {7, "42"}, {8, "KA-01 AB 1234"}, {9, "2012"},
            {10, "4 Stroke"}, {11, "2W Mfg After 31st Mar 2000"}, {12, "HONDA"}, {13, "ACTIVA"},
            {14, "Petrol"}, {15, "NO"}, {16, "E123"}, {17, "C456"}, {18, "12000"}, {19, "P42.qzp"},
            {20, "3.5"}, {21, "4500"}, {22, "<null>"}, {23, "----"}, {24, "120"}, {25, "--"},
            {26, "--"}, {27, "--"}, {28, "--"}, {29, " 0.45"}, {30, "--"}, {36, "--"}, {37, "PASS"},
            {38, "50"}, {39, "0"}, {40, "False"}, {89, "+919876543210"}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(str(row[it.key()]), it.value());
        // Ordinals 41 to 88 are never filled from a CertificateSource.
        for (int i = 41; i <= 88; ++i)
            QVERIFY(row[i].isNull());
        // The serial and fee are stored as numbers and the month as an integer;
        // rowIsStoredAsMapped reads these back as 42.0, 50.0 and 0.
        QCOMPARE(row[7].typeId(), QMetaType::Double);
        QCOMPARE(row[38].typeId(), QMetaType::Double);
        QCOMPARE(row[39].typeId(), QMetaType::Int);
        // The validity the test is issued with, as the setting holds it (also empty); none: not written.
        QVERIFY(row[90].isNull());
        // Any validity that is set, even an empty one, must come back as non-null text, unlike an
        // unset one.
        for (const QString& valid : {QStringLiteral("6 Months"), QStringLiteral("")}) {
            CertificateSource issued = petrolTest();
            issued.validity = valid;
            const QVariant stored = Details::detailsRow(issued, false, "P42.qzp")[90];
            QVERIFY(!stored.isNull());
            QCOMPARE(stored.toString(), valid);
        }
    }

    // Each case changes the petrol test and names the columns it expects.
    void columnRules_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("check");
        // QVariantMap keys are strings, so columnRules turns each ordinal back with toInt.
        QTest::addColumn<QVariantMap>("columns"); // ordinal -> text ("<null>": not written)

        // Owner fields that are empty or only spaces become a single "-", but text with content
        // keeps its spaces untrimmed.
        QTest::newRow("blank owner detail is one hyphen, text kept as shown")
            << Change([](CertificateSource& s) { s.name = "   "; s.address1 = " MG ROAD "; s.engineNo = ""; s.speedoReading = " "; })
            << false << QVariantMap{{"1", "-"}, {"2", " MG ROAD "}, {"16", "-"}, {"18", "-"}};
        // Readings differ from owner fields: only an empty box becomes "--", and a box of spaces
        // is kept as typed.
        QTest::newRow("blank reading is kept, empty one is two hyphens")
            << Change([](CertificateSource& s) { s.co2 = "   "; s.o2 = "20.9"; s.rpm = ""; s.pef = " "; })
            << false << QVariantMap{{"26", "   "}, {"27", "20.9"}, {"30", "--"}, {"36", " "}};
        QTest::newRow("corrector off, only the lower CO box")
            << Change([](CertificateSource& s) { s.coLower = "1.2"; s.coTop = ""; })
            << false << QVariantMap{{"23", "1.2"}, {"29", "--"}, {"40", "False"}};
        // With check true, a lone lower CO value moves to column 29, column 23 becomes empty text,
        // and the flag becomes "True".
        QTest::newRow("corrector on, only the lower CO box")
            << Change([](CertificateSource& s) { s.coLower = "1.2"; s.coTop = ""; })
            << true << QVariantMap{{"23", ""}, {"29", "1.2"}, {"40", "True"}};
        // With check true, both boxes are swapped: coTop goes to 23 and coLower to 29.
        QTest::newRow("corrector on, both boxes exchanged")
            << Change([](CertificateSource& s) { s.coLower = "1.3"; s.coTop = "1.1"; })
            << true << QVariantMap{{"23", "1.1"}, {"29", "1.3"}};
        // For LPG, the HC column 24 becomes "--", the RHC reading goes to 25 and its limit to 22.
        QTest::newRow("LPG")
            << Change([](CertificateSource& s) { s.fuel = "LPG"; s.fuelIndex = 1; s.rhc = "80"; s.regRHC = "2250"; })
            << false << QVariantMap{{"14", "LPG"}, {"22", "2250"}, {"24", "--"}, {"25", "80"}};
        QTest::newRow("CNG with empty reading")
            << Change([](CertificateSource& s) { s.fuel = "CNG"; s.fuelIndex = 2; s.rhc = ""; })
            << false << QVariantMap{{"14", "CNG"}, {"24", "--"}, {"25", ""}};
        // In bi-fuel mode, column 14 takes biFuelTag instead of fuel, and both the HC and the RHC
        // readings are kept.
        QTest::newRow("bi-fuel")
            << Change([](CertificateSource& s) { s.biFuel = true; s.biFuelTag = "PET - LPG"; s.fuel = "LPG"; s.fuelIndex = 1; s.hc = "110"; s.rhc = "70"; })
            << false << QVariantMap{{"14", "PET - LPG"}, {"24", "110"}, {"25", "70"}};
        QTest::newRow("bi-fuel stores an empty box as shown")
            << Change([](CertificateSource& s) { s.biFuel = true; s.biFuelTag = "PET - LPG"; s.fuel = "LPG"; s.fuelIndex = 1; s.rhc = ""; })
            << false << QVariantMap{{"24", "120"}, {"25", ""}};
        QTest::newRow("a five-gas test's readings as shown")
            << Change([](CertificateSource& s) { s.co2 = "14.2"; s.o2 = "0.8"; s.nox = "35"; s.rpm = "0850"; s.oilTemp = "072";
                                                 s.sensorTemp = "041"; s.pressure = "101"; s.lambda = "1.001"; s.afr = "14.70"; s.pef = "0.51"; })
            << false << QVariantMap{{"26", "14.2"}, {"27", "0.8"}, {"28", "35"}, {"30", "0850"}, {"31", "072"}, {"32", "041"},
                                    {"33", "101"}, {"34", "1.001"}, {"35", "14.70"}, {"36", "0.51"}};
        // With fuelIndex -1, neither HC nor RHC is written.
        QTest::newRow("no fuel chosen")
            << Change([](CertificateSource& s) { s.fuel = ""; s.fuelIndex = -1; })
            << false << QVariantMap{{"14", ""}, {"24", "<null>"}, {"25", "<null>"}};
        // An empty CO limit is still written as empty text, while empty HC and RHC limits are not
        // written.
        QTest::newRow("limits: CO always, HC and RHC only when filled")
            << Change([](CertificateSource& s) { s.regCO = ""; s.regHC = ""; s.regRHC = ""; })
            << false << QVariantMap{{"20", ""}, {"21", "<null>"}, {"22", "<null>"}};
        QTest::newRow("make Others takes both typed boxes")
            << Change([](CertificateSource& s) { s.make = "OTHERS"; s.model = "OTHERS"; s.newMake = "KINETIC"; s.newModel = "ZING"; })
            << false << QVariantMap{{"12", "KINETIC"}, {"13", "ZING"}};
        // "Others" is matched regardless of case, and once the make is Others the typed model
        // replaces even a listed one.
        QTest::newRow("make Others with a listed model still takes the typed model")
            << Change([](CertificateSource& s) { s.make = "Others"; s.model = "LUNA"; s.newMake = "KINETIC"; s.newModel = "ZING"; })
            << false << QVariantMap{{"12", "KINETIC"}, {"13", "ZING"}};
        // " others" with a leading space still counts as Others for the model alone; newMake is
        // ignored because the make is listed.
        QTest::newRow("model Others only")
            << Change([](CertificateSource& s) { s.model = " others"; s.newMake = "unused"; s.newModel = "DIO DLX"; })
            << false << QVariantMap{{"12", "HONDA"}, {"13", "DIO DLX"}};
        // An empty mobile number still gets the "+91" prefix.
        QTest::newRow("catalyst, month, mobile empty")
            << Change([](CertificateSource& s) { s.catalyst = true; s.monthIndex = 3; s.mobileNo = ""; })
            << false << QVariantMap{{"15", "YES"}, {"39", "3"}, {"89", "+91"}};
        // The fee "050" is read as the number 50; a serial of 0 is written as 0.
        QTest::newRow("fee with leading zero; failed test")
            << Change([](CertificateSource& s) { s.fee = "050"; s.result = "FAIL"; s.puccNo = "FAB017000008"; s.certificateSerial = 0; })
            << false << QVariantMap{{"0", "FAB017000008"}, {"7", "0"}, {"37", "FAIL"}, {"38", "50"}};
        // An empty fee leaves column 38 unwritten, while an empty speedo reading gives "-".
        QTest::newRow("empty fee is not written")
            << Change([](CertificateSource& s) { s.fee = ""; s.speedoReading = ""; })
            << false << QVariantMap{{"38", "<null>"}, {"18", "-"}};
        // A null QString is handled like an empty one: it is written as "", not left null.
        QTest::newRow("empty boxes given as null texts are still texts")
            << Change([](CertificateSource& s) { s.regCO = QString(); s.coTop = QString(); s.coLower = "1"; s.vehicleNo = QString(); })
            << true << QVariantMap{{"20", ""}, {"23", ""}, {"8", ""}};
    }
    // Each row starts from a new baseline, so no change leaks into another case.
    void columnRules()
    {
        QFETCH(Change, change);
        QFETCH(bool, check);
        QFETCH(QVariantMap, columns);
        CertificateSource s = petrolTest();
        change(s);
        const QVariantList row = Details::detailsRow(s, check, "P42.qzp");
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            const QVariant& v = row[it.key().toInt()];
            QCOMPARE(str(v), it.value().toString());
        }
    }

    void dateAndTimeTexts()
    {
        QCOMPARE(testDateText(QDate(2016, 3, 5)), QStringLiteral("05/Mar/16"));
        QCOMPARE(testDateText(QDate(2026, 9, 30)), QStringLiteral("30/Sep/26"));
        // Twelve-hour clock with a leading zero and no seconds: 13:05:59 gives "01:05 PM", hour 0
        // gives 12 AM, and noon gives 12 PM.
        QCOMPARE(testTimeText(QTime(13, 5, 59)), QStringLiteral("01:05 PM"));
        QCOMPARE(testTimeText(QTime(0, 30)), QStringLiteral("12:30 AM"));
        QCOMPARE(testTimeText(QTime(12, 0)), QStringLiteral("12:00 PM"));
        // The date shown is the one stored.
        CertificateSource s = petrolTest();
        s.testDate = testDateText(QDate(2026, 12, 14));
        QCOMPARE(Details::detailsRow(s, false, "P42.qzp")[5].toString(), QStringLiteral("2026-12-14"));
    }

    // Each row makes detailsRow throw; "31/Feb/16" has the right form but names no real day, and
    // "5O" uses a letter.
    void unreadableDateOrFeeIsRefused_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("no date") << Change([](CertificateSource& s) { s.testDate = ""; });
        QTest::newRow("date in another form") << Change([](CertificateSource& s) { s.testDate = "2016-03-05"; });
        QTest::newRow("no such day") << Change([](CertificateSource& s) { s.testDate = "31/Feb/16"; });
        QTest::newRow("fee not a number") << Change([](CertificateSource& s) { s.fee = "5O"; });
    }
    void unreadableDateOrFeeIsRefused()
    {
        QFETCH(Change, change);
        CertificateSource s = petrolTest();
        change(s);
        try {
            Details::detailsRow(s, false, "P42.qzp");
            // Reached only if detailsRow returned without throwing.
            QFAIL("no error");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, ErrorNo::TypeMismatch);
        }
    }

    void rowIsStoredAsMapped()
    {
        TestEnv env;
        env.openDatabase();
        CertificateSource s = petrolTest();
        s.coLower = "1.2";
        s.coTop = "";
        const QVariantList row = Details::detailsRow(s, true, "P42.qzp");
        // The statement names only the columns that hold a value, which the absent RegRHC/NMHC
        // column shows; the values go in as binds.
        const Details::Insert ins = Details::insertStatement(row);
        QVERIFY(!ins.sql.contains("\"RegRHC/NMHC\"")); // not written: not named
        QVERIFY(ins.sql.contains("\"NM/RHC\""));
        sqlExec(ins.sql, ins.binds);

        QSqlQuery q = sqlExec("select * from tbl_Details where PUCCNo = ?", {"AB017000042"});
        QVERIFY(q.next());
        QCOMPARE(q.value(5).toString(), QStringLiteral("2016-03-05"));
        QCOMPARE(q.value(7).toDouble(), 42.0);
        // Corrector on with only the lower box leaves column 23 as empty text, which must survive
        // storage as non-null.
        QVERIFY(!q.value(23).isNull()); // empty text, not null
        QCOMPARE(q.value(23).toString(), QString());
        QCOMPARE(q.value(29).toString(), QStringLiteral("1.2"));
        // Left null because insertStatement did not name the column.
        QVERIFY(q.value(22).isNull());
        QCOMPARE(q.value(25).toString(), QStringLiteral("--"));
        QCOMPARE(q.value(38).toDouble(), 50.0);
        QCOMPARE(q.value(39).toInt(), 0);
        QCOMPARE(q.value(40).toString(), QStringLiteral("True"));
        QVERIFY(q.value(41).isNull());
        QCOMPARE(q.value(89).toString(), QStringLiteral("+919876543210"));

        // The certificate number is the key: a second row with it is refused.
        QVERIFY_THROWS_EXCEPTION(TovixError, sqlExec(ins.sql, ins.binds));

        // Values are bound: quotes in any box are stored as typed.
        s.puccNo = "AB017000043";
        // Single and double quotes pass through the binds and must read back unchanged.
        s.name = "O'BRIEN \"JR\"";
        const Details::Insert second = Details::insertStatement(Details::detailsRow(s, false, "P43.qzp"));
        sqlExec(second.sql, second.binds);
        QSqlQuery n = sqlExec("select Name from tbl_Details where PUCCNo = ?", {"AB017000043"});
        QVERIFY(n.next());
        QCOMPARE(n.value(0).toString(), QStringLiteral("O'BRIEN \"JR\""));
    }
};

QTEST_MAIN(TestCertificateSource)
#include "tst_certificate_source.moc"
