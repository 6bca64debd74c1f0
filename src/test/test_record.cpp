/*
 * Validates a test's field table before saving and turns it into the row of column values to
 * store. checkBeforeSave() runs its checks in a fixed order, returns the first failure and ends
 * with readingsCheck() for the model's gas readings. readCheckSetting() reads CHECK, and its
 * result goes to buildRow(), where it decides which CO box fills which column. No widget is
 * touched here; the caller copies the controls into Fields first.
 */
#include "test/test_record.h"

#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "test/test_store.h"

namespace TestRecord {
namespace {

// Pads the title with trailing blanks, so alert(13) gives the title followed by 13 spaces.
QString alert(int blanks)
{
    return QStringLiteral("Alert message") + QString(blanks, u' ');
}

// Blank means empty after trimming, unlike the isEmpty() tests in checkBeforeSave, so a box
// holding only spaces is blank here but passes those.
bool blank(const QString& s)
{
    return Num::trimBlanks(s).isEmpty();
}

bool isOthers(const QString& comboText)
{
    return Num::trimBlanks(comboText).toUpper() == QLatin1String("OTHERS");
}

// One hyphen for an owner or vehicle detail left blank.
QString orHyphen(const QString& s)
{
    return blank(s) ? QStringLiteral("-") : s;
}

// Two hyphens for a result box that is exactly empty.
QString orTwoHyphens(const QString& s)
{
    return s.isEmpty() ? QStringLiteral("--") : s;
}

// Model 0 needs box 14, model 1 needs 14 plus 15 or 16, models 2 and 3 need the boxes for their
// fuel; any other model, or an unlisted fuel text, passes.
std::optional<CheckFailure> readingsCheck(const Fields& f, int model)
{
    const auto anyBlank = [&](std::initializer_list<int> boxes) {
        for (int b : boxes)
            if (blank(f.text1[b]))
                return true;
        return false;
    };
    const QString title = QStringLiteral("Alert message");
    switch (model) {
    case 0:
        if (anyBlank({14}))
            return CheckFailure{QStringLiteral("Without CO value it's not possible to save the data."), title};
        return std::nullopt;
    case 1:
        if (anyBlank({14}) || (blank(f.text1[15]) && blank(f.text1[16])))
            return CheckFailure{QStringLiteral("Without CO and HC values it's not possible to save the save."), title};
        return std::nullopt;
    case 2:
    case 3:
        if (f.biFuel) {
            if (anyBlank({14, 15, 16, 17, 18, 19}))
                return CheckFailure{QStringLiteral("Without CO, HC, RHC, CO2, O2 values it's not possible to save the data."), title};
        } else if (f.fuel == QLatin1String("Petrol")) {
            if (anyBlank({14, 15, 17, 18, 19}))
                return CheckFailure{QStringLiteral("Without CO, HC, CO2, O2 values it's not possible to save the data."), title};
        } else if (f.fuel == QLatin1String("LPG")) {
            if (anyBlank({14, 16, 17, 18, 19}))
                return CheckFailure{QStringLiteral("Without CO, RHC, CO2, O2 values it's not possible to save the data."), title};
        } else if (f.fuel == QLatin1String("CNG")) {
            if (anyBlank({14, 16, 17, 18, 19}))
                return CheckFailure{QStringLiteral("Without CO, NMHC, CO2, O2 values it's not possible to save the data."), title};
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<CheckFailure> checkBeforeSave(const Fields& f, int analyserModel, int stateIndex)
{
    const auto& t = f.text1;
    // These first checks use isEmpty(), so a box holding only blanks passes; each failure names
    // the box to focus.
    if (t[5].isEmpty())
        return CheckFailure{QStringLiteral("date is not displayed, check system date."), alert(13), 5};
    if (t[6].isEmpty())
        return CheckFailure{QStringLiteral("Time is not displayed, check system time."), alert(13), 6};
    if (t[7].isEmpty())
        return CheckFailure{QStringLiteral("Enter Vehicle Reg. No."), alert(13), 7};
    if (t[8].isEmpty())
        return CheckFailure{QStringLiteral("Enter Manufactured year of the vehicle."), alert(15), 8};
    // The speedometer box may stay empty only when stateIndex is 7; once it is filled, box 29 must
    // be filled too.
    if (t[13].isEmpty() && stateIndex != 7)
        return CheckFailure{QStringLiteral("Enter speedo mtr reading."), alert(14), 13};
    if (!t[13].isEmpty() && t[29].isEmpty())
        return CheckFailure{QStringLiteral("Entered testing Fee."), alert(0), 29};

    const QString saving = QStringLiteral("Saving data");
    // A make typed in box 9 stands in for an unselected make, and "Others" (trimmed, any case)
    // demands it; the model follows the same rule with box 10.
    if (!f.makeSelected && blank(t[9]))
        return CheckFailure{QStringLiteral("Vehicle make not selected."), saving};
    if (isOthers(f.make) && blank(t[9]))
        return CheckFailure{QStringLiteral("Vehicle make not entered."), saving};
    if (isOthers(f.make) && blank(t[10]))
        return CheckFailure{QStringLiteral("Vehicle model not entered."), saving};
    if (!f.modelSelected && blank(t[10]))
        return CheckFailure{QStringLiteral("Vehicle model not selected."), saving};
    if (isOthers(f.model) && blank(t[10]))
        return CheckFailure{QStringLiteral("Vehicle model not entered."), saving};

    return readingsCheck(f, analyserModel);
}

bool readCheckSetting()
{
    if (const auto b = Num::toBool(SettingsStore::get(QStringLiteral("CHECK"))))
        return *b;
    throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
}

QVariantList buildRow(const Fields& f, bool check)
{
    const auto& t = f.text1;
    QVariantList row;
    // Every column starts as a null QVariant, so a column not assigned below, such as 19, stays
    // unwritten.
    row.reserve(TestStore::ColumnCount);
    for (int i = 0; i < TestStore::ColumnCount; ++i)
        row << QVariant();

    row[0] = t[0];
    for (int i = 1; i <= 4; ++i)
        row[i] = orHyphen(t[i]);
    // Column 89 joins box 32 and then box 31.
    row[89] = t[32] + t[31];
    const QDate date = Dates::fromText(t[5], QStringLiteral("dd/MMM/yy"));
    if (!date.isValid())
        throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch: the test date \"%1\" is not a date.").arg(t[5]));
    row[5] = Dates::toIso(date);
    row[6] = t[6];
    row[7] = f.certificateSerial;
    row[8] = t[7];
    row[9] = t[8];
    row[10] = f.engineType;
    row[11] = f.vehicleType;
    // For "Others" the typed boxes 9 and 10 replace the combo text; an "Others" make also forces
    // the typed model.
    row[12] = isOthers(f.make) ? t[9] : f.make;
    row[13] = isOthers(f.make) || isOthers(f.model) ? t[10] : f.model;
    row[14] = f.biFuel ? f.biFuelTag : f.fuel;
    row[15] = f.catalyst ? QStringLiteral("YES") : QStringLiteral("NO");
    // Columns 16 to 18 take boxes 11 to 13, with a hyphen for a blank box.
    for (int i = 16; i <= 18; ++i)
        row[i] = orHyphen(t[i - 5]);
    row[20] = f.regCO;
    if (!f.regHC.isEmpty())
        row[21] = f.regHC;
    if (!f.regRHC.isEmpty())
        row[22] = f.regRHC;
    // COCorrect and CO: the rows captioned "CO Corr :" and "CO Act :".
    row[23] = check ? t[20] : orTwoHyphens(t[14]);
    row[29] = check ? t[14] : orTwoHyphens(t[20]);
    // Columns 24 and 25 get both HC boxes for bi-fuel, otherwise the box for the fuel index and
    // "--"; fuelIndex -1 leaves both null.
    if (f.biFuel) {
        row[24] = t[15];
        row[25] = t[16];
    } else if (f.fuelIndex == 0) {
        row[24] = t[15];
        row[25] = QStringLiteral("--");
    } else if (f.fuelIndex == 1 || f.fuelIndex == 2) {
        row[24] = QStringLiteral("--");
        row[25] = t[16];
    }
    // Offset 9 in both loops: columns 26 to 28 take boxes 17 to 19, and columns 30 to 36 take
    // boxes 21 to 27, skipping column 29.
    for (int i = 26; i <= 28; ++i)
        row[i] = orTwoHyphens(t[i - 9]);
    for (int i = 30; i <= 36; ++i)
        row[i] = orTwoHyphens(t[i - 9]);
    row[37] = t[28];
    row[38] = t[29];
    row[39] = f.month;
    row[40] = check ? QStringLiteral("True") : QStringLiteral("False");
    return row;
}

} // namespace TestRecord
