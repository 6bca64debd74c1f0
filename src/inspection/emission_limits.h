#pragma once

#include <QString>

// The emission limits shown in the test window's limit boxes. CO and HC limits are fixed by the
// engine type and by the position of the vehicle type in cboVehTyp (the shipped order of
// tbl_DropList); the RHC (LPG) or NMHC (CNG) limit is derived from the HC limit when a fuel is
// chosen. A rule that does not apply leaves a box as it was; nothing here empties a limit box.
namespace EmissionLimits {

inline constexpr const char* TwoStroke = "2 Stroke";
inline constexpr const char* FourStroke = "4 Stroke";

// Texts of txtRegCO(0) and txtRegHC(0).
struct CoHc
{
    QString co;
    QString hc;
    bool operator==(const CoHc&) const = default;
};

// ApplyEmissionLimits: called by cboVehTyp_Click (step 5) and after the settings window opened by
// Cmd_NewVeh closes. engineType is cboEngTyp's text (trimmed here), vehicleTypeIndex the position
// chosen in cboVehTyp (-1 when none), current the texts the two boxes hold now. Returns the new
// texts; write CO before HC.
//   "4 Stroke" 0..9:  0,2 -> 4.5/9000   1,3 -> 3.5/4500   4,6,8 -> 0.5/750   5,7,9 -> 3/1500
//   "2 Stroke" 0..3:  even -> 4.5/9000  odd -> 3.5/6000
//   anything else (no vehicle type, index beyond the table, other engine type): current, unchanged.
CoHc ApplyEmissionLimits(const QString& engineType, int vehicleTypeIndex, const CoHc& current);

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
//   LPG:    HC row hidden, RHC row shown as "RHC :"; limit = HC x 0.5 when HC > 0, else kept;
//           Tamil Nadu (23): "750" whatever the HC limit.
//   CNG:    HC row hidden, RHC row shown as "NMHC :"; limit = HC x 0.3 when HC > 0, else kept.
//   none:   current, unchanged.
FuelRows cboFuel_Click(int fuelIndex, const QString& hcLimit, int stateIndex, const FuelRows& current);

} // namespace EmissionLimits
