/*
 * Tests two pure functions of EmissionLimits. ApplyEmissionLimits returns the CO, HC and RHC/NMHC
 * limits for an engine type, a vehicle-type index, a gas and a state. cboFuel_Click takes the
 * previous FuelRows and returns the next one for a fuel index, an HC limit text and a state. Both
 * results are compared whole with QCOMPARE, which needs the types registered below.
 */
#include "inspection/emission_limits.h"

#include <QTest>

using EmissionLimits::Limits;
using EmissionLimits::FuelRows;

Q_DECLARE_METATYPE(EmissionLimits::FuelRows)
Q_DECLARE_METATYPE(EmissionLimits::Limits)

class TestEmissionLimits : public QObject
{
    Q_OBJECT
private slots:
    // Every limit at once: CO and HC from the table, RHC/NMHC for the test's gas. A vehicle type
    // without limits gets none, never what an earlier vehicle type or fuel left.
    void limits_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<int>("state");
        QTest::addColumn<Limits>("expected");

        // Expected CO and HC for each 4 Stroke vehicle-type index from 0 to 9; 2 Stroke has limits
        // only for 0 to 3.
        const char* fourStroke[10][2] = {{"4.5", "9000"}, {"3.5", "4500"}, {"4.5", "9000"}, {"3.5", "4500"},
                                         {"0.5", "750"},  {"3", "1500"},   {"0.5", "750"},  {"3", "1500"},
                                         {"0.5", "750"},  {"3", "1500"}};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("4 Stroke, %d", i) << "4 Stroke" << i << "" << 5 << Limits{fourStroke[i][0], fourStroke[i][1], ""};
        const char* twoStroke[4][2] = {{"4.5", "9000"}, {"3.5", "6000"}, {"4.5", "9000"}, {"3.5", "6000"}};
        for (int i = 0; i < 4; ++i)
            QTest::addRow("2 Stroke, %d", i) << "2 Stroke" << i << "" << 5 << Limits{twoStroke[i][0], twoStroke[i][1], ""};

        // RHC follows from HC: LPG takes half (9000 gives 4500, 750 gives 375), CNG takes 0.3 (750
        // gives 225), and state 23 fixes LPG at 750.
        QTest::newRow("2W before 2000, LPG") << "4 Stroke" << 0 << "LPG" << 5 << Limits{"4.5", "9000", "4500"};
        QTest::newRow("4W B S II, LPG") << "4 Stroke" << 4 << "LPG" << 5 << Limits{"0.5", "750", "375"};
        QTest::newRow("4W B S II, CNG") << "4 Stroke" << 4 << "CNG" << 5 << Limits{"0.5", "750", "225"};
        QTest::newRow("Tamil Nadu LPG") << "4 Stroke" << 0 << "LPG" << 23 << Limits{"4.5", "9000", "750"};
        QTest::newRow("petrol: no RHC limit") << "4 Stroke" << 0 << "Petrol" << 5 << Limits{"4.5", "9000", ""};

        // No limits row: nothing, whatever the gas.
        for (int i = 4; i < 10; ++i)
            QTest::addRow("2 Stroke, %d has none", i) << "2 Stroke" << i << "LPG" << 5 << Limits{};
        // A missing or out-of-range index returns an empty Limits, even for LPG.
        QTest::newRow("no vehicle type") << "4 Stroke" << -1 << "LPG" << 23 << Limits{};
        QTest::newRow("4 Stroke beyond the table") << "4 Stroke" << 10 << "" << 5 << Limits{};
        QTest::newRow("other engine type") << "Diesel" << 0 << "" << 5 << Limits{};
        // The engine type is trimmed, then compared case-sensitively.
        QTest::newRow("engine type compared exactly") << "4 stroke" << 0 << "" << 5 << Limits{};
        QTest::newRow("engine type trimmed") << "  4 Stroke  " << 5 << "" << 5 << Limits{"3", "1500", ""};
    }
    void limits()
    {
        QFETCH(QString, engine);
        QFETCH(int, index);
        QFETCH(QString, gas);
        QFETCH(int, state);
        QFETCH(Limits, expected);
        QCOMPARE(EmissionLimits::ApplyEmissionLimits(engine, index, gas, state), expected);
    }

    void derivedLimit_data()
    {
        QTest::addColumn<QString>("hcLimit");
        QTest::addColumn<QString>("lpg");
        QTest::addColumn<QString>("cng");
        QTest::newRow("9000") << "9000" << "4500" << "2700";
        QTest::newRow("6000") << "6000" << "3000" << "1800";
        QTest::newRow("4500") << "4500" << "2250" << "1350";
        QTest::newRow("1500") << "1500" << "750" << "450";
        QTest::newRow("750") << "750" << "375" << "225";
        // A fraction is kept as it is: 333 gives 166.5 and 99.9.
        QTest::newRow("odd value") << "333" << "166.5" << "99.9";
    }
    void derivedLimit()
    {
        QFETCH(QString, hcLimit);
        QFETCH(QString, lpg);
        QFETCH(QString, cng);
        // The previous RHC limit is empty, so any value in the result comes from hcLimit.
        const FuelRows before{true, false, QStringLiteral("RHC :"), QString()};

        const FuelRows l = EmissionLimits::cboFuel_Click(1, hcLimit, 5, before);
        // LPG gives the caption "RHC :" and CNG gives "NMHC :".
        QCOMPARE(l, (FuelRows{false, true, QStringLiteral("RHC :"), lpg}));
        const FuelRows c = EmissionLimits::cboFuel_Click(2, hcLimit, 5, before);
        QCOMPARE(c, (FuelRows{false, true, QStringLiteral("NMHC :"), cng}));

        // Tamil Nadu: LPG always 750, CNG as elsewhere.
        QCOMPARE(EmissionLimits::cboFuel_Click(1, hcLimit, 23, before).rhcLimit, QStringLiteral("750"));
        QCOMPARE(EmissionLimits::cboFuel_Click(2, hcLimit, 23, before).rhcLimit, cng);
    }

    void fuelRows_data()
    {
        QTest::addColumn<int>("fuel");
        QTest::addColumn<QString>("hcLimit");
        QTest::addColumn<int>("state");
        QTest::addColumn<FuelRows>("expected");
        // Before each choice: RHC row shown as "RHC :" with "4500" (an LPG choice on 9000).
        QTest::newRow("petrol hides the RHC row, keeps its caption and limit")
            << 0 << "9000" << 5 << FuelRows{true, false, "RHC :", "4500"};
        // With an empty HC the previous limit "4500" stays, except for LPG in state 23, which gets
        // 750.
        QTest::newRow("LPG with empty HC keeps the RHC limit")
            << 1 << "" << 5 << FuelRows{false, true, "RHC :", "4500"};
        QTest::newRow("LPG with empty HC in Tamil Nadu") << 1 << "" << 23 << FuelRows{false, true, "RHC :", "750"};
        QTest::newRow("CNG with empty HC keeps the limit") << 2 << "" << 5 << FuelRows{false, true, "NMHC :", "4500"};
        // Only the leading number is read: " 1500 ppm" counts as 1500, so CNG gives 450.
        QTest::newRow("HC limit read by its leading number") << 2 << " 1500 ppm" << 5 << FuelRows{false, true, "NMHC :", "450"};
        // Fuel -1 returns the previous rows unchanged, even in state 23.
        QTest::newRow("no fuel changes nothing") << -1 << "750" << 23 << FuelRows{true, true, "RHC :", "4500"};
    }
    void fuelRows()
    {
        QFETCH(int, fuel);
        QFETCH(QString, hcLimit);
        QFETCH(int, state);
        QFETCH(FuelRows, expected);
        const FuelRows before{true, true, QStringLiteral("RHC :"), QStringLiteral("4500")};
        QCOMPARE(EmissionLimits::cboFuel_Click(fuel, hcLimit, state, before), expected);
    }

    // Petrol keeps the earlier caption and limit, so a CNG choice on 9000 leaves "NMHC :" and
    // 2700.
    void petrolAfterCngKeepsNmhcCaption()
    {
        FuelRows rows;
        rows = EmissionLimits::cboFuel_Click(2, "9000", 5, rows);
        rows = EmissionLimits::cboFuel_Click(0, "9000", 5, rows);
        QCOMPARE(rows, (FuelRows{true, false, "NMHC :", "2700"}));
    }
};

QTEST_MAIN(TestEmissionLimits)
#include "tst_emission_limits.moc"
