/*
 * Looks up CO and HC limits in fixed per-position tables for two- and four-stroke engines and
 * derives the gas-row limit from the HC limit. It also works out what the fuel choice shows in the
 * HC and RHC/NMHC rows. ApplyEmissionLimits picks a table row and passes its HC text to gasLimit;
 * cboFuel_Click also uses gasLimit but keeps the current limit when none can be derived. No state
 * is kept between calls.
 */
#include "inspection/emission_limits.h"

#include "platform/numbers.h"

#include <array>

namespace EmissionLimits {

namespace {

constexpr int TamilNadu = 23;

struct Row
{
    // Limits stay as text so they go straight into the limit boxes.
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

Limits ApplyEmissionLimits(const QString& engineType, int vehicleTypeIndex, const QString& gasFuel, int stateIndex)
{
    const QString engine = Num::trimBlanks(engineType);
    const Row* row = nullptr;
    // Both engine text and index are checked, so an index past the table, e.g. 4 for "2 Stroke",
    // gives no row instead of reading out of range.
    if (engine == QLatin1String(TwoStroke) && vehicleTypeIndex >= 0
        && vehicleTypeIndex < int(TwoStrokeLimits.size()))
        row = &TwoStrokeLimits[size_t(vehicleTypeIndex)];
    else if (engine == QLatin1String(FourStroke) && vehicleTypeIndex >= 0
             && vehicleTypeIndex < int(FourStrokeLimits.size()))
        row = &FourStrokeLimits[size_t(vehicleTypeIndex)];
    // No row: all three limits come back empty, clearing any left from before.
    if (!row)
        return {};
    Limits l{QString::fromLatin1(row->co), QString::fromLatin1(row->hc), QString()};
    l.rhc = gasLimit(gasFuel, l.hc, stateIndex);
    return l;
}

QString gasLimit(const QString& gasFuel, const QString& hcLimit, int stateIndex)
{
    // HC "9000" gives an LPG limit of 4500 and a CNG limit of 2700; HC "750" gives 375 and 225.
    const double hc = Num::val(hcLimit);
    if (gasFuel == QLatin1String("LPG")) {
        if (stateIndex == TamilNadu)
            return QStringLiteral("750");
        return hc > 0 ? Num::toText(hc * 0.5) : QString();
    }
    if (gasFuel == QLatin1String("CNG"))
        return hc > 0 ? Num::toText(hc * 0.3) : QString();
    return {};
}

FuelRows cboFuel_Click(int fuelIndex, const QString& hcLimit, int stateIndex, const FuelRows& current)
{
    FuelRows rows = current;
    // Only a non-empty derived limit replaces the shown one; an HC limit that reads as zero keeps
    // the current limit.
    const auto derive = [&](const char* gas) {
        const QString limit = gasLimit(QString::fromLatin1(gas), hcLimit, stateIndex);
        if (!limit.isEmpty())
            rows.rhcLimit = limit;
    };
    switch (fuelIndex) {
    case 0: // Petrol
        rows.hcRowVisible = true;
        rows.rhcRowVisible = false;
        break;
    case 1: // LPG
        rows.hcRowVisible = false;
        rows.rhcCaption = QStringLiteral("RHC :");
        rows.rhcRowVisible = true;
        derive("LPG");
        break;
    case 2: // CNG
        rows.hcRowVisible = false;
        rows.rhcCaption = QStringLiteral("NMHC :");
        rows.rhcRowVisible = true;
        derive("CNG");
        break;
    // Any other position, including -1, returns the rows unchanged.
    default:
        break;
    }
    return rows;
}

} // namespace EmissionLimits
