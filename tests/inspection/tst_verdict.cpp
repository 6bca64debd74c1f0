#include "dialog_script.h"
#include "test_env.h"

#include "analyser/measurement_stream.h"
#include "inspection/verdict.h"

#include <QTest>

using namespace Verdict;

Q_DECLARE_METATYPE(Verdict::Outcome)

namespace {

// Readings as "index=text;..." over all-empty boxes.
StopInput input(int model, const QString& fuel, const QString& readings, const QString& limits = "4.5;1500;1200")
{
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
        QTest::newRow("CO equal to its limit fails") << 2 << "Petrol" << QString(Petrol205).replace("20=0.30", "20=4.5") << L
                                                     << Outcome::Judged << "FAIL";
        QTest::newRow("HC at its limit fails") << 2 << "Petrol" << QString(Petrol205).replace("15=100", "15=1500") << L
                                               << Outcome::Judged << "FAIL";
        QTest::newRow("limit read by leading number") << 2 << "Petrol" << QString(Petrol205).replace("20=0.30", "20=4.49")
                                                      << " 4.5 %;1500ppm;x" << Outcome::Judged << "PASS";
        QTest::newRow("empty limit reads 0: everything fails") << 2 << "Petrol" << Petrol205 << ";1500;1200"
                                                               << Outcome::Judged << "FAIL";
        QTest::newRow("LPG ignores the HC box") << 2 << "LPG" << Lpg205 + ";15=99999" << L << Outcome::Judged << "PASS";
        QTest::newRow("CNG judged on RHC") << 2 << "CNG" << QString(Lpg205).replace("16=100", "16=1200") << L
                                           << Outcome::Judged << "FAIL";
        QTest::newRow("the lower CO box is not compared") << 2 << "Petrol" << QString(Petrol205).replace("14=0.30", "14=9")
                                                          << L << Outcome::Judged << "PASS";
        // Presence of the readings.
        QTest::newRow("205 petrol without NOx") << 2 << "Petrol" << QString(Petrol205).remove(";19=30") << L
                                                << Outcome::ReadingsMissing << "";
        QTest::newRow("205 blanks only count as empty") << 2 << "Petrol" << QString(Petrol205).replace("18=0.8", "18=   ")
                                                        << L << Outcome::ReadingsMissing << "";
        QTest::newRow("205 LPG needs RHC, not HC") << 2 << "LPG" << Petrol205 << L << Outcome::ReadingsMissing << "";
        QTest::newRow("205 no fuel: no check, then fuel message") << 2 << "" << "" << L << Outcome::FuelMissing << "";
        QTest::newRow("202 petrol needs lower CO and HC") << 1 << "Petrol" << "15=100;20=0.3" << L
                                                          << Outcome::ReadingsMissing << "";
        QTest::newRow("202 petrol, '----' counts as a reading") << 1 << "Petrol" << "14=----;15=100;20=0.3" << L
                                                                << Outcome::Judged << "PASS";
        QTest::newRow("202 CNG without RHC") << 1 << "CNG" << "14=----;15=100;20=0.3" << L << Outcome::ReadingsMissing << "";
        QTest::newRow("201 needs the lower CO") << 0 << "Petrol" << "15=1;20=0.1" << L << Outcome::ReadingsMissing << "";
        QTest::newRow("printout: no check, empty boxes read 0") << 4 << "Petrol" << "" << L << Outcome::Judged << "PASS";
        QTest::newRow("printout with CO over the limit") << 4 << "LPG" << "20=5.1" << L << Outcome::Judged << "FAIL";
        QTest::newRow("fuel with blanks is judged") << 4 << " Petrol " << "20=1" << L << Outcome::Judged << "PASS";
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
        if (outcome == Outcome::Judged) {
            QCOMPARE(d.pass, result == "PASS");
            QCOMPARE(d.resultColour, result == "PASS" ? QColor(0, 192, 0) : QColor(255, 0, 0));
            QVERIFY(!d.message);
        } else if (outcome == Outcome::ReadingsMissing) {
            QVERIFY(!d.message);
        } else if (outcome == Outcome::FuelMissing) {
            QCOMPARE(*d.message, (Message{"select fuel from the list.", "Alert message", Dialogs::Icon::Critical}));
        }
    }

    // No vehicle type stops everything, even the first stop of a bi-fuel test.
    void vehicleTypeFirst()
    {
        StopInput in = input(2, "Petrol", Petrol205);
        in.vehicleType.clear();
        in.biFuelPending = true;
        in.biFuelTag = "x";
        const StopDecision d = decide(in);
        QCOMPARE(d.outcome, Outcome::VehicleTypeMissing);
        QCOMPARE(*d.message, (Message{"Select vehicle type before stopping.", "Alert message", Dialogs::Icon::Critical}));
        QCOMPARE(d.biFuelTag, QStringLiteral("x"));
    }

    void biFuel_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("firstTag");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("result");
        const QString all = "14=0.3;15=100;16=200;17=14;18=0.8;19=30;20=0.3";
        QTest::newRow("petrol then LPG") << "Petrol" << "LPG" << all << "PET - " << "PET - LPG" << "PASS";
        QTest::newRow("petrol then CNG, RHC at its limit") << "Petrol" << "CNG" << QString(all).replace("16=200", "16=1200")
                                                           << "PET - " << "PET - CNG" << "FAIL";
        QTest::newRow("petrol HC decides too") << "Petrol" << "LPG" << QString(all).replace("15=100", "15=1500") << "PET - "
                                               << "PET - LPG" << "FAIL";
        QTest::newRow("no first fuel") << "" << "LPG" << all << "" << "LPG" << "PASS";
        QTest::newRow("no second fuel: tag unchanged, judged anyway") << "CNG" << "" << all << "CNG - " << "CNG - " << "PASS";
    }
    void biFuel()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, readings);
        QFETCH(QString, firstTag);
        QFETCH(QString, tag);
        QFETCH(QString, result);

        StopInput in = input(2, first, readings);
        in.biFuel = true;
        in.biFuelPending = true;
        StopDecision d = decide(in);
        QCOMPARE(d.outcome, Outcome::FirstFuelDone);
        QCOMPARE(d.biFuelTag, firstTag);
        QCOMPARE(*d.message, (Message{"Test over for first fuel, Select second fuel.", "Alert message", Dialogs::Icon::None}));

        in.fuel = second;
        in.biFuelPending = false;
        in.biFuelTag = d.biFuelTag;
        d = decide(in);
        QCOMPARE(d.outcome, Outcome::Judged);
        QCOMPARE(d.biFuelTag, tag);
        QCOMPARE(d.result, result);
    }

    void messagesGoThroughTheDialogs()
    {
        TestEnv env;
        DialogScript script;
        script.answerOk();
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
