#include "inspection/emission_limits.h"

#include "platform/numbers.h"

#include <array>

namespace EmissionLimits {

namespace {

constexpr int TamilNadu = 23;

struct Row
{
    const char* co;
    const char* hc;
};

// By vehicle-type position.
constexpr std::array<Row, 10> FourStrokeLimits{{
    {"4.5", "9000"}, {"3.5", "4500"}, {"4.5", "9000"}, {"3.5", "4500"}, {"0.5", "750"},
    {"3", "1500"},   {"0.5", "750"},  {"3", "1500"},   {"0.5", "750"},  {"3", "1500"},
}};
constexpr std::array<Row, 4> TwoStrokeLimits{{
    {"4.5", "9000"}, {"3.5", "6000"}, {"4.5", "9000"}, {"3.5", "6000"},
}};

} // namespace

CoHc ApplyEmissionLimits(const QString& engineType, int vehicleTypeIndex, const CoHc& current)
{
    const QString engine = Num::trimBlanks(engineType);
    const Row* row = nullptr;
    if (engine == QLatin1String(TwoStroke) && vehicleTypeIndex >= 0
        && vehicleTypeIndex < int(TwoStrokeLimits.size()))
        row = &TwoStrokeLimits[size_t(vehicleTypeIndex)];
    else if (engine == QLatin1String(FourStroke) && vehicleTypeIndex >= 0
             && vehicleTypeIndex < int(FourStrokeLimits.size()))
        row = &FourStrokeLimits[size_t(vehicleTypeIndex)];
    if (!row)
        return current;
    return CoHc{QString::fromLatin1(row->co), QString::fromLatin1(row->hc)};
}

FuelRows cboFuel_Click(int fuelIndex, const QString& hcLimit, int stateIndex, const FuelRows& current)
{
    FuelRows rows = current;
    const double hc = Num::val(hcLimit);
    switch (fuelIndex) {
    case 0: // Petrol
        rows.hcRowVisible = true;
        rows.rhcRowVisible = false;
        break;
    case 1: // LPG
        rows.hcRowVisible = false;
        rows.rhcCaption = QStringLiteral("RHC :");
        rows.rhcRowVisible = true;
        if (hc > 0)
            rows.rhcLimit = Num::toText(hc * 0.5);
        if (stateIndex == TamilNadu)
            rows.rhcLimit = QStringLiteral("750");
        break;
    case 2: // CNG
        rows.hcRowVisible = false;
        rows.rhcCaption = QStringLiteral("NMHC :");
        rows.rhcRowVisible = true;
        if (hc > 0)
            rows.rhcLimit = Num::toText(hc * 0.3);
        break;
    default:
        break;
    }
    return rows;
}

} // namespace EmissionLimits
