/*
 * Checks the test record's save rules, the 90-column row it builds for storage, and how it reads
 * the CHECK setting. Each data row starts from one savable record from complete() and applies a
 * Change lambda to it. Only the rows of checkSetting touch settings, so only they create a TestEnv
 * of their own.
 */
#include "test_env.h"

#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "test/test_record.h"

#include <QTest>
#include <functional>

using TestRecord::CheckFailure;
using TestRecord::Fields;
using Change = std::function<void(Fields&)>;
// Registering the std::function type lets QTest store each row's lambda in a data column and
// QFETCH it back.
Q_DECLARE_METATYPE(Change)

namespace {

// A model 205 petrol test that may be saved.
Fields complete()
{
    Fields f;
    const QStringList t = {"KA01000042", "Owner", "Street", "", "", "05/Mar/16", "10:15 AM", "KA 01 AB 1234", "2012", "",
                           "", "E1", "C1", "12345", "0.30", "120", "", "14.2", "0.8", "35", "0.29", "0850", "072", "041",
                           "101", "1.001", "14.70", "0.51", "PASS", "50", "12.5", "9876543210", "+91"};
    // The list holds exactly 33 texts, so indexes 0 to 32 match text1[0..32]. Rows refer to these
    // positions, for example box 14 "0.30" and box 20 "0.29" for the two CO values.
    for (int i = 0; i < 33; ++i)
        f.text1[i] = t[i];
    f.regCO = "4.5";
    f.regHC = "1500";
    f.regRHC = "";
    f.engineType = "4 Stroke";
    f.vehicleType = "4 Wheeler";
    f.make = "MARUTI";
    f.makeSelected = true;
    f.model = "ALTO";
    f.modelSelected = true;
    f.fuel = "Petrol";
    f.fuelIndex = 0;
    f.month = 3;
    f.certificateSerial = 4711;
    return f;
}

} // namespace

class TestTestRecord : public QObject
{
    Q_OBJECT
private slots:
    void checks_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text"); // empty: may be saved
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("focus");
        // Titles are compared exactly, padding included. The rows use 13, 14 or 15 trailing
        // spaces, so each row spells out its own width.
        const QString a13 = "Alert message" + QString(13, ' ');
        const QString saving = "Saving data";
        const QString alert = "Alert message";
        auto row = [](const char* name, Change c, int model, int state, QString text, QString title, int focus) {
            QTest::newRow(name) << c << model << state << text << title << focus;
        };
        // The model column is a small number (2 in most rows, 0 to 4 overall). The state is 12
        // except in the rows named Gujarat (7) and the printout row (13).
        row("complete", [](Fields&) {}, 2, 12, "", "", -1);
        row("no date", [](Fields& f) { f.text1[5].clear(); }, 2, 12, "date is not displayed, check system date.", a13, 5);
        row("no time", [](Fields& f) { f.text1[6].clear(); }, 2, 12, "Time is not displayed, check system time.", a13, 6);
        row("no registration", [](Fields& f) { f.text1[7].clear(); }, 2, 12, "Enter Vehicle Reg. No.", a13, 7);
        row("registration of blanks passes", [](Fields& f) { f.text1[7] = "   "; }, 2, 12, "", "", -1);
        row("no year", [](Fields& f) { f.text1[8].clear(); }, 2, 12, "Enter Manufactured year of the vehicle.",
            "Alert message" + QString(15, ' '), 8);
        row("no speedometer", [](Fields& f) { f.text1[13].clear(); }, 2, 12, "Enter speedo mtr reading.",
            "Alert message" + QString(14, ' '), 13);
        // In state 7 an empty speedometer box lifts the fee requirement. Clearing only the fee, in
        // the next row, still fails on box 29.
        row("Gujarat: no speedometer, no fee", [](Fields& f) { f.text1[13].clear(); f.text1[29].clear(); }, 2, 7, "", "", -1);
        row("Gujarat: speedometer needs the fee", [](Fields& f) { f.text1[29].clear(); }, 2, 7, "Entered testing Fee.", alert, 29);
        row("no fee", [](Fields& f) { f.text1[29].clear(); }, 2, 12, "Entered testing Fee.", alert, 29);
        row("no make", [](Fields& f) { f.makeSelected = false; f.make.clear(); }, 2, 12, "Vehicle make not selected.", saving, -1);
        row("Others without typed make", [](Fields& f) { f.make = "Others"; }, 2, 12, "Vehicle make not entered.", saving, -1);
        row("Others without typed model", [](Fields& f) { f.make = "Others"; f.text1[9] = "NEWMAKE"; }, 2, 12,
            "Vehicle model not entered.", saving, -1);
        row("model list empty", [](Fields& f) { f.modelSelected = false; f.model.clear(); }, 2, 12,
            "Vehicle model not selected.", saving, -1);
        row("model Others without typed model", [](Fields& f) { f.model = " others "; }, 2, 12, "Vehicle model not entered.",
            saving, -1);
        row("205 petrol without NOx", [](Fields& f) { f.text1[19].clear(); }, 2, 12,
            "Without CO, HC, CO2, O2 values it's not possible to save the data.", alert, -1);
        row("205 LPG without RHC", [](Fields& f) { f.fuel = "LPG"; }, 2, 12,
            "Without CO, RHC, CO2, O2 values it's not possible to save the data.", alert, -1);
        row("205 CNG without NMHC", [](Fields& f) { f.fuel = "CNG"; }, 3, 12,
            "Without CO, NMHC, CO2, O2 values it's not possible to save the data.", alert, -1);
        row("205 bi-fuel needs both", [](Fields& f) { f.biFuel = true; }, 2, 12,
            "Without CO, HC, RHC, CO2, O2 values it's not possible to save the data.", alert, -1);
        // A box holding only blanks counts as missing reading 18, while the registration row above
        // shows blanks passing for box 7.
        row("205 blanks count as empty", [](Fields& f) { f.text1[18] = "  "; }, 2, 12,
            "Without CO, HC, CO2, O2 values it's not possible to save the data.", alert, -1);
        row("205 other fuel: no reading needed", [](Fields& f) { f.fuel = ""; f.text1[19].clear(); }, 2, 12, "", "", -1);
        row("202 without HC or RHC", [](Fields& f) { f.text1[15].clear(); }, 1, 12,
            "Without CO and HC values it's not possible to save the save.", alert, -1);
        // "----" in box 14 together with an empty box 19 still passes for model 1.
        row("202 with '----'", [](Fields& f) { f.text1[14] = "----"; f.text1[19].clear(); }, 1, 12, "", "", -1);
        row("201 without lower CO", [](Fields& f) { f.text1[14].clear(); }, 0, 12,
            "Without CO value it's not possible to save the data.", alert, -1);
        row("printout: nothing needed", [](Fields& f) { for (int i = 14; i <= 27; ++i) f.text1[i].clear(); }, 4, 13, "", "", -1);
    }
    void checks()
    {
        QFETCH(Change, change);
        QFETCH(int, model);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, focus);
        Fields f = complete();
        change(f);
        const auto fail = TestRecord::checkBeforeSave(f, model, state);
        if (text.isEmpty()) {
            // When a row expects no failure but one comes, its text is printed so the unexpected
            // rule can be seen.
            QVERIFY2(!fail, qPrintable(fail ? fail->text : QString()));
        } else {
            QVERIFY(fail);
            // The whole failure must match: message, window title and the focus box, where -1
            // means no box.
            QCOMPARE(*fail, (CheckFailure{text, title, focus}));
        }
    }

    void row_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("check");
        // Only the columns listed are checked. "~" means the value must be null, while an empty
        // value after "=" means a non-null empty string. Because items are split on '|', no
        // expected value can contain one.
        QTest::addColumn<QString>("expected"); // "column=value|..." ; "~" is a null value
        QTest::newRow("as shown, CHECK off")
            << Change([](Fields&) {}) << false
            << "0=KA01000042|1=Owner|2=Street|3=-|4=-|5=2016-03-05|6=10:15 AM|7=4711|8=KA 01 AB 1234|9=2012|10=4 Stroke|"
               "11=4 Wheeler|12=MARUTI|13=ALTO|14=Petrol|15=NO|16=E1|17=C1|18=12345|19=~|20=4.5|21=1500|22=~|23=0.30|"
               "24=120|25=--|26=14.2|27=0.8|28=35|29=0.29|30=0850|31=072|32=041|33=101|34=1.001|35=14.70|36=0.51|"
               "37=PASS|38=50|39=3|40=False|41=~|88=~|89=+919876543210";
        // With CHECK on, the two CO boxes trade columns. Off, col 23 is 0.30 (box 14) and col 29
        // is 0.29 (box 20); on, 23=0.29 and 29=0.30, and col 40 turns True.
        QTest::newRow("CHECK on exchanges the CO boxes") << Change([](Fields&) {}) << true << "23=0.29|29=0.30|40=True";
        QTest::newRow("CHECK on, only the lower CO box") << Change([](Fields& f) { f.text1[20].clear(); }) << true
                                                         << "23=|29=0.30";
        QTest::newRow("CHECK off, only the lower CO box") << Change([](Fields& f) { f.text1[20].clear(); }) << false
                                                          << "23=0.30|29=--";
        // Blanks are treated differently per column. An owner of blanks becomes "-", box 17's
        // blanks are kept as "   " in col 26, and a blank box 13 gives "-" in col 18.
        QTest::newRow("blank owner, blank result box")
            << Change([](Fields& f) { f.text1[1] = "   "; f.text1[17] = "   "; f.text1[13] = " "; }) << false
            << "1=-|26=   |18=-";
        QTest::newRow("LPG") << Change([](Fields& f) { f.fuel = "LPG"; f.fuelIndex = 1; f.text1[16] = "90"; }) << false
                             << "14=LPG|24=--|25=90";
        QTest::newRow("bi-fuel") << Change([](Fields& f) { f.biFuel = true; f.biFuelTag = "PET - LPG"; f.fuel = "LPG";
                                                           f.fuelIndex = 1; })
                                 << false << "14=PET - LPG|24=120|25=";
        // With no fuel at all, cols 24 and 25 become null rather than empty.
        QTest::newRow("no fuel") << Change([](Fields& f) { f.fuel.clear(); f.fuelIndex = -1; }) << false << "14=|24=~|25=~";
        QTest::newRow("typed make and model") << Change([](Fields& f) { f.make = "OTHERS"; f.text1[9] = "NEWMAKE";
                                                                        f.text1[10] = "NEWMODEL"; })
                                              << false << "12=NEWMAKE|13=NEWMODEL";
        QTest::newRow("typed model only") << Change([](Fields& f) { f.model = "Others"; f.text1[10] = "X1"; }) << false
                                          << "12=MARUTI|13=X1";
        // An empty mobile box leaves col 89 as the prefix "+91" alone, month 0 is written as 0,
        // and catalyst true gives col 15 "YES".
        QTest::newRow("no mobile, no month, catalyst")
            << Change([](Fields& f) { f.text1[31].clear(); f.month = 0; f.catalyst = true; }) << false
            << "89=+91|39=0|15=YES";
        // Cleared limits differ: an empty regCO gives an empty string in col 20, while an empty
        // regHC gives null in col 21.
        QTest::newRow("limits kept as shown") << Change([](Fields& f) { f.regCO.clear(); f.regRHC = "1200"; f.regHC.clear(); })
                                              << false << "20=|21=~|22=1200";
    }
    void row()
    {
        QFETCH(Change, change);
        QFETCH(bool, check);
        QFETCH(QString, expected);
        Fields f = complete();
        change(f);
        const QVariantList row = TestRecord::buildRow(f, check);
        // The row always has 90 entries, so every column index in the expected strings is in
        // range.
        QCOMPARE(row.size(), 90);
        for (const QString& item : expected.split(u'|')) {
            const qsizetype eq = item.indexOf(u'=');
            const int col = item.left(eq).toInt();
            const QString value = item.mid(eq + 1);
            // Null is tested before the text, because a null QVariant and an empty string both
            // convert to an empty QString.
            if (value == "~")
                QVERIFY2(row[col].isNull(), qPrintable(QString::number(col)));
            else
                QVERIFY2(!row[col].isNull() && row[col].toString() == value,
                         qPrintable(QString("%1: \"%2\"").arg(col).arg(row[col].toString())));
        }
    }

    void badDateIsAnError()
    {
        Fields f = complete();
        // 31 February does not exist, so building the row must throw rather than store a date.
        // QFAIL catches a call that returns normally.
        f.text1[5] = "31/Feb/16";
        try {
            TestRecord::buildRow(f, false);
            QFAIL("no error");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, ErrorNo::TypeMismatch);
        }
    }

    void checkSetting_data()
    {
        QTest::addColumn<QString>("value");
        // A value of -1 marks an expected TypeMismatch. Any other value is the number the setting
        // reads as, with "True" giving 1.
        QTest::addColumn<int>("result"); // -1: error 13
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("missing") << "" << -1;
        QTest::newRow("text") << "on" << -1;
    }
    void checkSetting()
    {
        QFETCH(QString, value);
        QFETCH(int, result);
        // Each row gets its own TestEnv, so the CHECK value written here starts from a fresh
        // settings file and does not carry over to the next row.
        TestEnv env;
        SettingsStore::set("CHECK", value);
        try {
            QCOMPARE(int(TestRecord::readCheckSetting()), result);
        } catch (const TovixError& e) {
            // Reaching the catch is correct only for rows that expect -1. A throw on "1", "0" or
            // "True" fails here.
            QCOMPARE(result, -1);
            QCOMPARE(e.number, ErrorNo::TypeMismatch);
        }
    }
};

QTEST_MAIN(TestTestRecord)
#include "tst_test_record.moc"
