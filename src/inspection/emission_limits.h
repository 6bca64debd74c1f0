#pragma once

#include <QString>

// The emission limits shown in the test window's limit boxes. CO and HC limits are fixed by the
// engine type and by the position of the vehicle type in cboVehTyp (the shipped order of
// tbl_DropList); the RHC (LPG) or NMHC (CNG) limit is derived from the HC limit for the gas of the
// test. Every change that sets the limits (vehicle type, engine type, fuel, the Old lookup, New)
// sets all three, so a limit never stays from an earlier vehicle type or fuel; a vehicle type
// without limits leaves them empty, and Stop then gives no verdict.
namespace EmissionLimits {

inline constexpr const char* TwoStroke = "2 Stroke";
inline constexpr const char* FourStroke = "4 Stroke";

// Texts of txtRegCO(0), txtRegHC(0) and txtRegRHC(0).
struct Limits
{
    QString co;
    QString hc;
    QString rhc;
    bool operator==(const Limits&) const = default;
};

// ApplyEmissionLimits: engineType is cboEngTyp's text (trimmed here), vehicleTypeIndex the
// position chosen in cboVehTyp (-1 when none), gasFuel the gas of the test ("LPG" or "CNG"; empty
// for a petrol test or none chosen), stateIndex app().StateIndex.
//   "4 Stroke" 0..9:  0,2 -> 4.5/9000   1,3 -> 3.5/4500   4,6,8 -> 0.5/750   5,7,9 -> 3/1500
//   "2 Stroke" 0..3:  even -> 4.5/9000  odd -> 3.5/6000
//   anything else (no vehicle type, index beyond the table, other engine type): no limits, all
//   three empty.
//   RHC/NMHC: gasLimit(gasFuel, the HC limit, stateIndex).
Limits ApplyEmissionLimits(const QString& engineType, int vehicleTypeIndex, const QString& gasFuel, int stateIndex);

// The RHC (LPG) or NMHC (CNG) limit derived from the HC limit: HC x 0.5 for LPG, x 0.3 for CNG,
// when the HC limit is above 0 (else empty); Tamil Nadu (23): LPG "750" whatever the HC limit.
// Empty for any other fuel.
QString gasLimit(const QString& gasFuel, const QString& hcLimit, int stateIndex);

// What the fuel choice shows of the HC row (Label1(18), txtRegHC(0), Label2(1), Text1(15),
// Label2(7)) and the RHC/NMHC row (Label1(19), txtRegRHC(0), Label2(2), Text1(16), Label2(8)).
struct FuelRows
{
    bool hcRowVisible = true;
    bool rhcRowVisible = true;
    QString rhcCaption = QStringLiteral("RHC :"); // Label1(19)
    QString rhcLimit;                             // txtRegRHC(0)
    bool operator==(const FuelRows&) const = default;
};

// cboFuel_Click: fuelIndex is cboFuel's position (0 "Petrol", 1 "LPG", 2 "CNG", -1 none), hcLimit
// the text of txtRegHC(0), stateIndex app().StateIndex, current the rows as they stand. Returns
// the rows to show:
//   Petrol: HC row shown, RHC row hidden, RHC caption and limit kept.
//   LPG:    HC row hidden, RHC row shown as "RHC :"; limit = gasLimit when not empty, else kept.
//   CNG:    HC row hidden, RHC row shown as "NMHC :"; limit likewise.
//   none:   current, unchanged.
// (The window then sets every limit with ApplyEmissionLimits.)
FuelRows cboFuel_Click(int fuelIndex, const QString& hcLimit, int stateIndex, const FuelRows& current);

} // namespace EmissionLimits
