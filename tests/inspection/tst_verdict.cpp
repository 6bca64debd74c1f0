/*
 * Checks Verdict::decide, which turns the state of the test screen at Stop into a StopDecision.
 * The decision holds an outcome, a PASS or FAIL result with its colour, a message to show, and the
 * bi-fuel tag and first-run record that carry a two-fuel test across two stops. The rows show that
 * vehicle type is checked first and fuel before the readings. A result is given only when the
 * readings the analyser model and fuel need and the limits that fuel is compared with are present,
 * and then CO and the fuel's hydrocarbon are compared strictly against their limits. show() is
 * checked last, through a scripted dialog.
 */
#include "dialog_script.h"
#include "test_env.h"

#include "analyser/measurement_stream.h"
#include "inspection/verdict.h"

#include <QTest>

using namespace Verdict;

// Lets the outcome enum be used as a QTest data column.
Q_DECLARE_METATYPE(Verdict::Outcome)

namespace {

// Readings as "index=text;..." over all-empty boxes.
StopInput input(int model, const QString& fuel, const QString& readings, const QString& limits = "4.5;1500;1200")
{
    // Builds a 4-wheeler input: readings go into the text1 boxes by index, and limits are given as
    // "CO;HC;RHC", with any missing part left empty.
    StopInput in;
    in.analyserModel = model;
    in.vehicleType = QStringLiteral("4 Wheeler");
    in.fuel = fuel;
    for (const QString& r : readings.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = r.indexOf(u'=');
        in.text1[r.left(eq).toInt()] = r.mid(eq + 1);
    }
    const QStringList l = limits.split(u';');
    in.limitCO = l.value(0);
    in.limitHC = l.value(1);
    in.limitRHC = l.value(2);
    return in;
}

// Full reading sets for model 2 ("205" in the row names): box 20 holds the compared CO and box 14
// the lower CO, while the hydrocarbon goes in box 15 for petrol or box 16 for gas.
const QString Petrol205 = "14=0.30;15=100;17=14;18=0.8;19=30;20=0.30";
const QString Lpg205 = "14=0.30;16=100;17=14;18=0.8;19=30;20=0.30";

} // namespace

class TestVerdict : public QObject
{
    Q_OBJECT
private slots:
    void stop_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("limits");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("result");

        const QString L = "4.5;1500;1200";
        // Strict comparison, leading-number rule.
        QTest::newRow("petrol below both") << 2 << "Petrol" << Petrol205 << L << Outcome::Judged << "PASS";
        // A reading equal to its limit fails, and only a reading below the limit passes: CO 4.5
        // against a limit of 4.5 gives FAIL.
        QTest::newRow("CO equal to its limit fails") << 2 << "Petrol" << QString(Petrol205).replace("20=0.30", "20=4.5") << L
                                                     << Outcome::Judged << "FAIL";
        QTest::newRow("HC at its limit fails") << 2 << "Petrol" << QString(Petrol205).replace("15=100", "15=1500") << L
                                               << Outcome::Judged << "FAIL";
        // Limits are read by their leading number, so " 4.5 %" is 4.5 and "1500ppm" is 1500; "x"
        // as the RHC limit does not matter for petrol.
        QTest::newRow("limit read by leading number") << 2 << "Petrol" << QString(Petrol205).replace("20=0.30", "20=4.49")
                                                      << " 4.5 %;1500ppm;x" << Outcome::Judged << "PASS";
        // A vehicle type without limits: no verdict (an empty limit would fail every vehicle); only
        // the limits the fuel is compared with count.
        QTest::newRow("no CO limit: no verdict") << 2 << "Petrol" << Petrol205 << ";1500;1200" << Outcome::NoLimits << "";
        // A blank limit counts as missing when the fuel needs it.
        QTest::newRow("no HC limit for petrol") << 2 << "Petrol" << Petrol205 << "4.5; ;1200" << Outcome::NoLimits << "";
        QTest::newRow("no RHC limit for LPG") << 2 << "LPG" << Lpg205 << "4.5;1500;" << Outcome::NoLimits << "";
        QTest::newRow("petrol needs no RHC limit") << 2 << "Petrol" << Petrol205 << "4.5;1500;" << Outcome::Judged << "PASS";
        // Gas runs compare RHC in box 16, so HC 99999 does not fail them, while CNG with RHC equal
        // to 1200 fails.
        QTest::newRow("LPG ignores the HC box") << 2 << "LPG" << Lpg205 + ";15=99999" << L << Outcome::Judged << "PASS";
        QTest::newRow("CNG judged on RHC") << 2 << "CNG" << QString(Lpg205).replace("16=100", "16=1200") << L
                                           << Outcome::Judged << "FAIL";
        QTest::newRow("the lower CO box is not compared") << 2 << "Petrol" << QString(Petrol205).replace("14=0.30", "14=9")
                                                          << L << Outcome::Judged << "PASS";
        // Presence of the readings.
        QTest::newRow("205 petrol without NOx") << 2 << "Petrol" << QString(Petrol205).remove(";19=30") << L
                                                << Outcome::ReadingsMissing << "";
        // Model 205 also needs boxes 18 and 19; blanks count as empty, and a gas run needs box 16
        // instead of box 15.
        QTest::newRow("205 blanks only count as empty") << 2 << "Petrol" << QString(Petrol205).replace("18=0.8", "18=   ")
                                                        << L << Outcome::ReadingsMissing << "";
        QTest::newRow("205 LPG needs RHC, not HC") << 2 << "LPG" << Petrol205 << L << Outcome::ReadingsMissing << "";
        // With no fuel the readings are not checked: FuelMissing comes even when there are no
        // readings.
        QTest::newRow("205 no fuel: no check, then fuel message") << 2 << "" << "" << L << Outcome::FuelMissing << "";
        QTest::newRow("202 petrol needs lower CO and HC") << 1 << "Petrol" << "15=100;20=0.3" << L
                                                          << Outcome::ReadingsMissing << "";
        // In a box that is only checked for presence, "----" counts as a reading.
        QTest::newRow("202 petrol, '----' counts as a reading") << 1 << "Petrol" << "14=----;15=100;20=0.3" << L
                                                                << Outcome::Judged << "PASS";
        // Only numbers are judged: a compared reading that is none is a missing reading.
        QTest::newRow("202 without the compared CO") << 1 << "Petrol" << "14=----;15=100" << L
                                                     << Outcome::ReadingsMissing << "";
        // Dashes or blanks in a compared box (CO 20, HC 15 or RHC 16) are not a number, so that
        // reading counts as missing.
        QTest::newRow("205 compared CO and HC no numbers") << 2 << "Petrol"
                                                           << QString(Petrol205).replace("20=0.30", "20=-----").replace("15=100", "15=-----")
                                                           << L << Outcome::ReadingsMissing << "";
        QTest::newRow("205 RHC no number") << 2 << "LPG" << QString(Lpg205).replace("16=100", "16=--") << L
                                           << Outcome::ReadingsMissing << "";
        QTest::newRow("compared CO of blanks") << 1 << "Petrol" << "14=----;15=100;20=   " << L
                                               << Outcome::ReadingsMissing << "";
        QTest::newRow("202 CNG without RHC") << 1 << "CNG" << "14=----;15=100;20=0.3" << L << Outcome::ReadingsMissing << "";
        // Model 201 also needs the lower CO box 14.
        QTest::newRow("201 needs the lower CO") << 0 << "Petrol" << "15=1;20=0.1" << L << Outcome::ReadingsMissing << "";
        // The printout mode needs what its fuel is judged on, as model 202 does.
        QTest::newRow("printout: nothing arrived") << 4 << "Petrol" << "" << L << Outcome::ReadingsMissing << "";
        QTest::newRow("printout petrol without HC") << 4 << "Petrol" << "14=----;20=0.1;16=5" << L
                                                    << Outcome::ReadingsMissing << "";
        QTest::newRow("printout LPG without RHC") << 4 << "LPG" << "14=----;20=0.1;15=5" << L
                                                  << Outcome::ReadingsMissing << "";
        // Model 4 needs CO and the fuel's hydrocarbon, and leading blanks in a reading still read
        // as a number.
        QTest::newRow("printout petrol") << 4 << "Petrol" << "14=----;20=   0.05;15=    120" << L << Outcome::Judged << "PASS";
        QTest::newRow("printout with CO over the limit") << 4 << "LPG" << "20=5.1;16=10" << L << Outcome::Judged << "FAIL";
        // Fuel is trimmed before it is matched; a fuel such as "Diesel" gives FuelMissing.
        QTest::newRow("fuel with blanks is judged") << 4 << " Petrol " << "20=1;15=1" << L << Outcome::Judged << "PASS";
        QTest::newRow("other fuel text") << 4 << "Diesel" << "20=1" << L << Outcome::FuelMissing << "";
    }
    void stop()
    {
        QFETCH(int, model);
        QFETCH(QString, fuel);
        QFETCH(QString, readings);
        QFETCH(QString, limits);
        QFETCH(Outcome, outcome);
        QFETCH(QString, result);
        const StopDecision d = decide(input(model, fuel, readings, limits));
        QCOMPARE(d.outcome, outcome);
        QCOMPARE(d.result, result);
        // A judged stop sets pass and a green or red colour and shows no message; a stop with
        // missing readings shows no message either.
        if (outcome == Outcome::Judged) {
            QCOMPARE(d.pass, result == "PASS");
            QCOMPARE(d.resultColour, result == "PASS" ? QColor(0, 192, 0) : QColor(255, 0, 0));
            QVERIFY(!d.message);
        } else if (outcome == Outcome::ReadingsMissing) {
            QVERIFY(!d.message);
        } else if (outcome == Outcome::FuelMissing) {
            // FuelMissing must carry the critical fuel message.
            QCOMPARE(*d.message, (Message{"select fuel from the list.", "Alert message", Dialogs::Icon::Critical}));
        }
    }

    // No vehicle type stops everything, even the first stop of a bi-fuel test.
    void vehicleTypeFirst()
    {
        // Even with a bi-fuel first stop pending, the missing vehicle type is reported, and the
        // tag comes back as given.
        StopInput in = input(2, "Petrol", Petrol205);
        in.vehicleType.clear();
        in.biFuelPending = true;
        in.biFuelTag = "x";
        const StopDecision d = decide(in);
        QCOMPARE(d.outcome, Outcome::VehicleTypeMissing);
        QCOMPARE(*d.message, (Message{"Select vehicle type before stopping.", "Alert message", Dialogs::Icon::Critical}));
        QCOMPARE(d.biFuelTag, QStringLiteral("x"));
    }

    // A bi-fuel test: each run judged against the limits of its own fuel (CO limit 4.5 for both,
    // HC 1500 for the petrol run, RHC 1200 for the gas run); it passes only when both runs pass.
    void biFuel_data()
    {
        // Each row gives both runs' fuel and readings, the full tag expected after the second stop
        // and the combined result.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstReadings");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("secondReadings");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("result");
        const QString petrol = "14=0.3;15=100;17=14;18=0.8;19=30;20=0.3";
        const QString gas = "14=0.2;16=200;17=12;18=0.9;19=20;20=0.2";
        QTest::newRow("petrol then LPG, both within") << "Petrol" << petrol << "LPG" << gas << "PET - LPG" << "PASS";
        QTest::newRow("petrol CO over its limit, LPG within")
            << "Petrol" << QString(petrol).replace("20=0.3", "20=5.00") << "LPG" << gas << "PET - LPG" << "FAIL";
        QTest::newRow("petrol HC at its limit") << "Petrol" << QString(petrol).replace("15=100", "15=1500") << "LPG" << gas
                                                << "PET - LPG" << "FAIL";
        QTest::newRow("gas RHC at its limit") << "Petrol" << petrol << "CNG" << QString(gas).replace("16=200", "16=1200")
                                              << "PET - CNG" << "FAIL";
        QTest::newRow("gas CO over its limit") << "Petrol" << petrol << "LPG" << QString(gas).replace("20=0.2", "20=4.6")
                                               << "PET - LPG" << "FAIL";
        // The gas run first: its RHC is judged, not the petrol HC limit.
        QTest::newRow("LPG then petrol, RHC 1300 over 1200")
            << "LPG" << QString(gas).replace("16=200", "16=1300") << "Petrol" << petrol << "LPG - PET" << "FAIL";
        QTest::newRow("LPG then petrol, both within") << "LPG" << gas << "Petrol" << petrol << "LPG - PET" << "PASS";
    }
    void biFuel()
    {
        QFETCH(QString, first);
        QFETCH(QString, firstReadings);
        QFETCH(QString, second);
        QFETCH(QString, secondReadings);
        QFETCH(QString, tag);
        QFETCH(QString, result);

        // First stop: with pending set, the run is recorded and the tag holds only its first six
        // characters, the first fuel's part.
        StopInput in = input(2, first, firstReadings);
        in.biFuel = true;
        in.biFuelPending = true;
        StopDecision d = decide(in);
        QCOMPARE(d.outcome, Outcome::FirstFuelDone);
        QCOMPARE(d.biFuelTag, tag.left(6));
        // The first-stop message has no icon, unlike the error messages.
        QCOMPARE(*d.message, (Message{"Test over for first fuel, Select second fuel.", "Alert message", Dialogs::Icon::None}));
        QVERIFY(d.firstRun);
        QCOMPARE(d.firstRun->fuel, first);
        // The first run keeps the compared CO box and the hydrocarbon box of its fuel.
        QCOMPARE(d.firstRun->coTop, in.text1[20]);
        QCOMPARE(d.firstRun->hydrocarbon, in.text1[first == "Petrol" ? 15 : 16]);

        // The second run's set overwrites the boxes it carries; the first run's hydrocarbon box stays.
        StopInput second2 = input(2, second, secondReadings);
        // The first run's hydrocarbon box is copied in, as the screen would still hold it, so the
        // second input has both box 15 and box 16 filled.
        second2.text1[first == "Petrol" ? 15 : 16] = in.text1[first == "Petrol" ? 15 : 16];
        second2.biFuel = true;
        // The second stop gets the first stop's tag and run, and returns the full tag with the
        // verdict over both runs.
        second2.biFuelTag = d.biFuelTag;
        second2.firstRun = d.firstRun;
        d = decide(second2);
        QCOMPARE(d.outcome, Outcome::Judged);
        QCOMPARE(d.biFuelTag, tag);
        QCOMPARE(d.result, result);

        // Stop again on the judged test (a passed test whose serial prompt was left empty): the
        // same verdict and the same tag, not the second fuel's code once more.
        second2.biFuelTag = d.biFuelTag;
        // Stopping again with the full tag gives the same tag, so the second fuel's code is not
        // added twice.
        d = decide(second2);
        QCOMPARE(d.outcome, Outcome::Judged);
        QCOMPARE(d.biFuelTag, tag);
        QCOMPARE(d.result, result);
    }

    // Neither Stop of a bi-fuel test goes on without its run's fuel, readings and limits; a second
    // run of the first run's kind is no second fuel.
    void biFuelStopsThatGiveNoVerdict_data()
    {
        // firstStop chooses between a pending first stop with no tag and a second stop that
        // carries a petrol first run and its tag.
        QTest::addColumn<bool>("firstStop");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("limits");
        QTest::addColumn<Outcome>("outcome");
        const QString petrol = "14=0.3;15=100;17=14;18=0.8;19=30;20=0.3";
        const QString gas = "14=0.2;16=200;17=12;18=0.9;19=20;20=0.2";
        const QString L = "4.5;1500;1200";
        QTest::newRow("first stop before any set") << true << "Petrol" << "" << L << Outcome::ReadingsMissing;
        QTest::newRow("first stop, HC not come") << true << "Petrol" << QString(petrol).remove("15=100;") << L
                                                 << Outcome::ReadingsMissing;
        QTest::newRow("first stop without a fuel") << true << "" << petrol << L << Outcome::FuelMissing;
        QTest::newRow("first stop, no limits") << true << "Petrol" << petrol << ";;" << Outcome::NoLimits;
        QTest::newRow("second stop, gas not come") << false << "LPG" << QString(gas).remove("16=200;") << L
                                                   << Outcome::ReadingsMissing;
        QTest::newRow("second stop, petrol again") << false << "Petrol" << petrol << L << Outcome::SecondFuelAgain;
        // A gas second stop needs the RHC limit even though the petrol run did not.
        QTest::newRow("second stop, no RHC limit") << false << "LPG" << gas << "4.5;1500;" << Outcome::NoLimits;
        QTest::newRow("second stop without a fuel") << false << "" << gas << L << Outcome::FuelMissing;
    }
    void biFuelStopsThatGiveNoVerdict()
    {
        QFETCH(bool, firstStop);
        QFETCH(QString, fuel);
        QFETCH(QString, readings);
        QFETCH(QString, limits);
        QFETCH(Outcome, outcome);
        StopInput in = input(2, fuel, readings, limits);
        in.biFuel = true;
        in.biFuelPending = firstStop;
        in.biFuelTag = firstStop ? QString() : QStringLiteral("PET - ");
        if (!firstStop)
            in.firstRun = FirstFuelRun{"Petrol", "0.3", "0.3", "100", "14", "0.8", "30"};
        const StopDecision d = decide(in);
        QCOMPARE(d.outcome, outcome);
        // With no verdict, the tag comes back unchanged, no run is recorded and the result stays
        // empty.
        QCOMPARE(d.biFuelTag, in.biFuelTag);
        QVERIFY(!d.firstRun);
        QVERIFY(d.result.isEmpty());
        if (outcome == Outcome::NoLimits)
            QCOMPARE(*d.message, (Message{"This vehicle type has no emission limits: the test can't be judged.",
                                          "Alert message", Dialogs::Icon::Critical}));
        // A second petrol run repeats the first-fuel message, which asks for the second fuel.
        if (outcome == Outcome::SecondFuelAgain)
            QCOMPARE(d.message->text, QStringLiteral("Test over for first fuel, Select second fuel."));
    }

    void messagesGoThroughTheDialogs()
    {
        TestEnv env;
        DialogScript script;
        script.answerOk();
        // Empty fuel gives the fuel message, and show() must put it up once with its text, title,
        // icon and OK button.
        show(*decide(input(2, "", "")).message);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, QStringLiteral("select fuel from the list."));
        QCOMPARE(script.last().title, QStringLiteral("Alert message"));
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QCOMPARE(script.last().buttons, Dialogs::Buttons::Ok);
    }
};

QTEST_MAIN(TestVerdict)
#include "tst_verdict.moc"
