/*
 * Checks a test, as read from the window, before it is saved. checkBeforeSave runs the checks in
 * this order: date, time, vehicle number, year, speedo and fee, then make and model, then the
 * analyser readings. It returns the first failure found, with its text, its title and the Text1
 * box to focus. readingsCheck chooses the boxes to check by analyser model and, for models 2 and
 * 3, by fuel. readCheckSetting is called on its own and throws when CHECK is not a truth value.
 */
#include "inspection/save_checks.h"

#include "inspection/vehicle_lists.h"

#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

namespace SaveChecks {
namespace {

// Returns the title "Alert message" followed by the given number of spaces: alert(13) adds 13
// spaces, and alert(0) gives the bare title.
QString alert(int blanks)
{
    return QStringLiteral("Alert message") + QString(blanks, u' ');
}

// A box counts as blank when it is empty after Num::trimBlanks, so a box holding only blanks fails
// the same way as an empty one.
bool blank(const QString& s)
{
    return Num::trimBlanks(s).isEmpty();
}

std::optional<CheckFailure> readingsCheck(const CertificateSource& s, int model)
{
    // Returns true at the first blank box it finds; the order of the boxes changes nothing in the
    // result.
    const auto anyBlank = [](std::initializer_list<const QString*> boxes) {
        for (const QString* b : boxes)
            if (blank(*b))
                return true;
        return false;
    };
    const QString title = QStringLiteral("Alert message");
    // s.coLower is Text1(14), the box every model fills (model 202 and the printout with "----").
    switch (model) {
    case 0:
        if (anyBlank({&s.coLower}))
            return CheckFailure{QStringLiteral("Without CO value it's not possible to save the data."), title};
        return std::nullopt;
    // Needs the lower CO box and at least one hydrocarbon box, so a blank HC with RHC filled still
    // passes.
    case 1:
        if (anyBlank({&s.coLower}) || (blank(s.hc) && blank(s.rhc)))
            return CheckFailure{QStringLiteral("Without CO and HC values it's not possible to save the save."), title};
        return std::nullopt;
    case 4:
        // The printout fills the compared CO box and one hydrocarbon box ("----" in the lower CO).
        if (anyBlank({&s.coTop}) || (blank(s.hc) && blank(s.rhc)))
            return CheckFailure{QStringLiteral("Without CO and HC values it's not possible to save the save."), title};
        return std::nullopt;
    case 2:
    case 3:
        // A bi-fuel test needs all six boxes, whatever its fuel. Any other fuel than the three
        // named below passes without a readings check.
        if (s.biFuel) {
            if (anyBlank({&s.coLower, &s.hc, &s.rhc, &s.co2, &s.o2, &s.nox}))
                return CheckFailure{QStringLiteral("Without CO, HC, RHC, CO2, O2 values it's not possible to save the data."), title};
        } else if (s.fuel == QLatin1String("Petrol")) {
            if (anyBlank({&s.coLower, &s.hc, &s.co2, &s.o2, &s.nox}))
                return CheckFailure{QStringLiteral("Without CO, HC, CO2, O2 values it's not possible to save the data."), title};
        } else if (s.fuel == QLatin1String("LPG")) {
            if (anyBlank({&s.coLower, &s.rhc, &s.co2, &s.o2, &s.nox}))
                return CheckFailure{QStringLiteral("Without CO, RHC, CO2, O2 values it's not possible to save the data."), title};
        } else if (s.fuel == QLatin1String("CNG")) {
            if (anyBlank({&s.coLower, &s.rhc, &s.co2, &s.o2, &s.nox}))
                return CheckFailure{QStringLiteral("Without CO, NMHC, CO2, O2 values it's not possible to save the data."), title};
        }
        return std::nullopt;
    // Any other analyser model saves without checking the readings.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<CheckFailure> checkBeforeSave(const CertificateSource& s, bool makeSelected, bool modelSelected,
                                            int analyserModel, int stateIndex)
{
    if (s.testDate.isEmpty())
        return CheckFailure{QStringLiteral("date is not displayed, check system date."), alert(13), 5};
    if (s.testTime.isEmpty())
        return CheckFailure{QStringLiteral("Time is not displayed, check system time."), alert(13), 6};
    if (s.vehicleNo.isEmpty())
        return CheckFailure{QStringLiteral("Enter Vehicle Reg. No."), alert(13), 7};
    if (s.yearOfMfg.isEmpty())
        return CheckFailure{QStringLiteral("Enter Manufactured year of the vehicle."), alert(15), 8};
    // With stateIndex 7 an empty speedo reading passes. The fee is checked only when a speedo
    // reading is present, so an empty speedo also skips the fee check.
    if (s.speedoReading.isEmpty() && stateIndex != 7)
        return CheckFailure{QStringLiteral("Enter speedo mtr reading."), alert(14), 13};
    if (!s.speedoReading.isEmpty() && s.fee.isEmpty())
        return CheckFailure{QStringLiteral("Entered testing Fee."), alert(0), 29};

    // A make or model typed under "Others" counts only while "Others" is chosen: what was typed
    // before the vehicle type was chosen again stays in its hidden box and is no make.
    const QString saving = QStringLiteral("Saving data");
    const bool makeOthers = VehicleLists::isOthers(s.make);
    const bool modelTyped = makeOthers || VehicleLists::isOthers(s.model);
    const QString newMake = makeOthers ? s.newMake : QString();
    const QString newModel = modelTyped ? s.newModel : QString();
    // A typed make stands in for a selection: with no make selected, "Others" chosen and a make
    // typed, this check passes.
    if (!makeSelected && blank(newMake))
        return CheckFailure{QStringLiteral("Vehicle make not selected."), saving};
    if (makeOthers && blank(newMake))
        return CheckFailure{QStringLiteral("Vehicle make not entered."), saving};
    if (makeOthers && blank(newModel))
        return CheckFailure{QStringLiteral("Vehicle model not entered."), saving};
    if (!modelSelected && blank(newModel))
        return CheckFailure{QStringLiteral("Vehicle model not selected."), saving};
    if (VehicleLists::isOthers(s.model) && blank(newModel))
        return CheckFailure{QStringLiteral("Vehicle model not entered."), saving};

    // Reached only when every field check has passed. Reading failures leave focus at -1, so no
    // box takes the focus.
    return readingsCheck(s, analyserModel);
}

bool readCheckSetting()
{
    // Num::toBool gives no value for text that is not a truth value, which leads to the throw
    // below.
    if (const auto b = Num::toBool(SettingsStore::get(QStringLiteral("CHECK"))))
        return *b;
    throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
}

} // namespace SaveChecks
