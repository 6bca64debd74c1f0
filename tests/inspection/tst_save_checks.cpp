/*
 * Checks the rules SaveChecks applies before a test is saved, and how it reads the CHECK setting.
 * Each row of checks_data starts from the record complete() builds and applies one Change to it.
 * checks then passes the record, the two list-selection flags and the row's model and state
 * numbers to checkBeforeSave. It expects either no failure or a CheckFailure with exactly the
 * row's text, title and focus. checkSetting writes CHECK through SettingsStore and expects 1, 0 or
 * a TovixError with TypeMismatch.
 */
#include "test_env.h"

#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "inspection/save_checks.h"

#include <QTest>
#include <functional>

using SaveChecks::CheckFailure;

// The test as the window shows it, with whether the make and model lists have a selection.
struct Fields
{
    // The make and model selection flags sit beside the record rather than inside it, because
    // checkBeforeSave takes them as separate arguments.
    CertificateSource s;
    bool makeSelected = true;
    bool modelSelected = true;
};
using Change = std::function<void(Fields&)>;
// This lets the data table hold a lambda per row: QTest::addColumn<Change> and QFETCH(Change, …)
// need the type registered as a metatype.
Q_DECLARE_METATYPE(Change)

namespace {

// A model 205 petrol test that may be saved.
Fields complete()
{
    // Every check passes on this record, as the "complete" row shows. So each other row fails only
    // on the field its Change removes or alters.
    Fields f;
    CertificateSource& s = f.s;
    s.puccNo = "KA01000042";
    s.name = "Owner";
    s.address1 = "Street";
    s.testDate = "05/Mar/16";
    s.testTime = "10:15 AM";
    s.vehicleNo = "KA 01 AB 1234";
    s.yearOfMfg = "2012";
    s.engineNo = "E1";
    s.chassisNo = "C1";
    s.speedoReading = "12345";
    s.coLower = "0.30";
    s.hc = "120";
    s.co2 = "14.2";
    s.o2 = "0.8";
    s.nox = "35";
    s.coTop = "0.29";
    s.result = "PASS";
    s.fee = "50";
    s.mobileNo = "9876543210";
    s.regCO = "4.5";
    s.regHC = "1500";
    s.engineType = "4 Stroke";
    s.vehicleType = "4 Wheeler";
    s.make = "MARUTI";
    s.model = "ALTO";
    s.fuel = "Petrol";
    s.fuelIndex = 0;
    s.monthIndex = 3;
    s.certificateSerial = 4711;
    return f;
}

} // namespace

class TestSaveChecks : public QObject
{
    Q_OBJECT
private slots:
    void checks_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("state");
        // An empty text means the row expects no failure; title and focus are then not compared.
        QTest::addColumn<QString>("text"); // empty: may be saved
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("focus");
        // The titles are padded with blanks and compared exactly: 13 blanks here, 15 for the year
        // row, 14 for the speedometer row.
        const QString a13 = "Alert message" + QString(13, ' ');
        const QString saving = "Saving data";
        const QString alert = "Alert message";
        // The values are streamed in the same order as the addColumn calls; QFETCH would reject a
        // row whose types were out of order.
        auto row = [](const char* name, Change c, int model, int state, QString text, QString title, int focus) {
            QTest::newRow(name) << c << model << state << text << title << focus;
        };
        row("complete", [](Fields&) {}, 2, 12, "", "", -1);
        row("no date", [](Fields& f) { f.s.testDate.clear(); }, 2, 12, "date is not displayed, check system date.", a13, 5);
        row("no time", [](Fields& f) { f.s.testTime.clear(); }, 2, 12, "Time is not displayed, check system time.", a13, 6);
        row("no registration", [](Fields& f) { f.s.vehicleNo.clear(); }, 2, 12, "Enter Vehicle Reg. No.", a13, 7);
        // Three blanks pass the registration check, whereas blanks in O2 count as empty (see the
        // "205 blanks count as empty" row).
        row("registration of blanks passes", [](Fields& f) { f.s.vehicleNo = "   "; }, 2, 12, "", "", -1);
        row("no year", [](Fields& f) { f.s.yearOfMfg.clear(); }, 2, 12, "Enter Manufactured year of the vehicle.",
            "Alert message" + QString(15, ' '), 8);
        row("no speedometer", [](Fields& f) { f.s.speedoReading.clear(); }, 2, 12, "Enter speedo mtr reading.",
            "Alert message" + QString(14, ' '), 13);
        // With state 7, an empty speedometer reading and an empty fee pass together. The next row
        // fails because the fee is missing while a reading is present; with state 12, an empty fee
        // fails on its own.
        row("Gujarat: no speedometer, no fee", [](Fields& f) { f.s.speedoReading.clear(); f.s.fee.clear(); }, 2, 7, "", "", -1);
        row("Gujarat: speedometer needs the fee", [](Fields& f) { f.s.fee.clear(); }, 2, 7, "Entered testing Fee.", alert, 29);
        row("no fee", [](Fields& f) { f.s.fee.clear(); }, 2, 12, "Entered testing Fee.", alert, 29);
        row("no make", [](Fields& f) { f.makeSelected = false; f.s.make.clear(); }, 2, 12, "Vehicle make not selected.", saving, -1);
        // Choosing "Others" needs a typed make. With newMake typed but no newModel, the next row
        // fails on the model instead.
        row("Others without typed make", [](Fields& f) { f.s.make = "Others"; }, 2, 12, "Vehicle make not entered.", saving, -1);
        row("Others without typed model", [](Fields& f) { f.s.make = "Others"; f.s.newMake = "NEWMAKE"; }, 2, 12,
            "Vehicle model not entered.", saving, -1);
        row("model list empty", [](Fields& f) { f.modelSelected = false; f.s.model.clear(); }, 2, 12,
            "Vehicle model not selected.", saving, -1);
        // " others ", with blanks and in lower case, is still treated as Others and so needs a
        // typed model.
        row("model Others without typed model", [](Fields& f) { f.s.model = " others "; }, 2, 12, "Vehicle model not entered.",
            saving, -1);
        row("205 petrol without NOx", [](Fields& f) { f.s.nox.clear(); }, 2, 12,
            "Without CO, HC, CO2, O2 values it's not possible to save the data.", alert, -1);
        row("205 LPG without RHC", [](Fields& f) { f.s.fuel = "LPG"; }, 2, 12,
            "Without CO, RHC, CO2, O2 values it's not possible to save the data.", alert, -1);
        row("205 CNG without NMHC", [](Fields& f) { f.s.fuel = "CNG"; }, 3, 12,
            "Without CO, NMHC, CO2, O2 values it's not possible to save the data.", alert, -1);
        row("205 bi-fuel needs both", [](Fields& f) { f.s.biFuel = true; }, 2, 12,
            "Without CO, HC, RHC, CO2, O2 values it's not possible to save the data.", alert, -1);
        row("205 blanks count as empty", [](Fields& f) { f.s.o2 = "  "; }, 2, 12,
            "Without CO, HC, CO2, O2 values it's not possible to save the data.", alert, -1);
        // With the fuel empty, no gas reading is asked for, even though NOx is cleared.
        row("205 other fuel: no reading needed", [](Fields& f) { f.s.fuel = ""; f.s.nox.clear(); }, 2, 12, "", "", -1);
        row("202 without HC or RHC", [](Fields& f) { f.s.hc.clear(); }, 1, 12,
            "Without CO and HC values it's not possible to save the save.", alert, -1);
        row("202 with '----'", [](Fields& f) { f.s.coLower = "----"; f.s.nox.clear(); }, 1, 12, "", "", -1);
        row("201 without lower CO", [](Fields& f) { f.s.coLower.clear(); }, 0, 12,
            "Without CO value it's not possible to save the data.", alert, -1);
        // The printout mode: the compared CO and a hydrocarbon reading, as model 202.
        row("printout without readings", [](Fields& f) { f.s.coLower.clear(); f.s.coTop.clear(); f.s.hc.clear(); f.s.co2.clear(); f.s.o2.clear(); f.s.nox.clear(); }, 4, 13,
            "Without CO and HC values it's not possible to save the save.", alert, -1);
        row("printout without HC", [](Fields& f) { f.s.coLower = "----"; f.s.hc.clear(); }, 4, 13,
            "Without CO and HC values it's not possible to save the save.", alert, -1);
        row("printout with CO and HC", [](Fields& f) { f.s.coLower = "----"; f.s.co2.clear(); f.s.o2.clear(); f.s.nox.clear(); }, 4, 13, "", "", -1);
        // What was typed under "Others" counts only while "Others" is chosen.
        row("typed make left from an earlier Others", [](Fields& f) { f.makeSelected = false; f.s.make.clear(); f.s.newMake = "OLDMAKE"; }, 2, 12,
            "Vehicle make not selected.", saving, -1);
        row("typed model left from an earlier Others", [](Fields& f) { f.modelSelected = false; f.s.model.clear(); f.s.newModel = "OLDMODEL"; }, 2, 12,
            "Vehicle model not selected.", saving, -1);
        row("make Others with typed make and model", [](Fields& f) { f.s.make = "Others"; f.s.newMake = "NEWMAKE"; f.s.newModel = "NEWMODEL"; f.modelSelected = false; f.s.model.clear(); }, 2, 12, "", "", -1);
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
        // The result is falsy when the test may be saved; otherwise it dereferences to the
        // CheckFailure compared below.
        const auto fail = SaveChecks::checkBeforeSave(f.s, f.makeSelected, f.modelSelected, model, state);
        if (text.isEmpty()) {
            // Prints the unexpected failure's text when a row that should pass fails.
            QVERIFY2(!fail, qPrintable(fail ? fail->text : QString()));
        } else {
            QVERIFY(fail);
            // The braced CheckFailure sits in parentheses so that its commas do not split the
            // QCOMPARE macro's arguments.
            QCOMPARE(*fail, (CheckFailure{text, title, focus}));
        }
    }

    void checkSetting_data()
    {
        QTest::addColumn<QString>("value");
        // A result of -1 marks the values that readCheckSetting rejects by throwing, not by
        // returning a number.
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
        // The environment is set up before the setting is written, so set and the read both run
        // inside it.
        TestEnv env;
        QVERIFY(SettingsStore::set("CHECK", value));
        try {
            // When the read throws, the catch accepts it only if the row expected -1 and the error
            // is TypeMismatch. A row expecting 0 or 1 that throws fails there.
            QCOMPARE(int(SaveChecks::readCheckSetting()), result);
        } catch (const TovixError& e) {
            QCOMPARE(result, -1);
            QCOMPARE(e.number, ErrorNo::TypeMismatch);
        }
    }
};

QTEST_MAIN(TestSaveChecks)
#include "tst_save_checks.moc"
