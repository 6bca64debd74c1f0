/*
 * Implements the checks behind the owner and vehicle boxes. Registration, speedometer and fee
 * boxes accept characters one by one, and EntryFilter remembers each box's last accepted text so a
 * refused keystroke rolls the box back. The file also computes the CCE percentage and the focus
 * and Enter-key tables. checkYear sorts the vehicle-type position into a rule group, may prompt
 * for a month, and returns a YearCheck that tells the window what to do. Messages go through
 * Dialogs, and a TovixError raised while handling the month answer is caught in checkYear and
 * shown with errorBox.
 */
#include "inspection/vehicle_validation.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/tovix_error.h"

#include <cmath>
#include <limits>

namespace VehicleValidation {

namespace {

// The error number raised when a month outside 1..12 would be selected. checkYear's handler looks
// for it to set widenYearBox.
constexpr int InvalidPropertyValue = 380;

const QString DateSelection = QStringLiteral("Manufacture date selection");
const QString DateDetails = QStringLiteral("Manufacture date details");

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Applies one box's filter: the last character decides whether the whole text is accepted.
QString filter(int index, const QString& text, QString& lastAccepted)
{
    // Emptying the box resets its memory. Example for box 13: "12" then "12a" returns "12", a
    // rollback. "12a3" would be accepted whole, because only the last character is checked.
    if (text.isEmpty())
        lastAccepted.clear();
    else if (accepts(index, text.back()))
        lastAccepted = text;
    return lastAccepted;
}

void alert(const QString& text, const QString& title)
{
    Dialogs::message(text, title, Dialogs::Icon::Critical, Dialogs::Buttons::Ok);
}


// The month prompt's answer as a whole number (Integer): halves to even; a text that is no
// number, or a number beyond 16 bits, fails.
int monthAnswer(const QString& answer)
{
    // The numeric test comes first, so an empty answer (Cancel) raises a type mismatch instead of
    // being used as a month.
    if (!Num::isNumeric(answer))
        throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
    // Example: "3.5" rounds to 4 and "2.5" to 2. "40000" is numeric but exceeds 32767 and raises
    // overflow.
    const double v = Num::roundHalfEven(Num::val(answer));
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw TovixError(ErrorNo::Overflow, QStringLiteral("Overflow"));
    return int(v);
}

// The month prompt; a whole-number answer is kept in r.intMon whatever the rules then make of it.
int askMonth(YearCheck& r)
{
    const int month = monthAnswer(Dialogs::input(QStringLiteral("Enter month (number of the month)."), DateDetails));
    // Stored before any rule runs, so the window sees the answer even when the check then gives a
    // mismatch.
    r.intMon = month;
    return month;
}

YearCheck mismatch(YearCheck r)
{
    alert(QStringLiteral("Vehicle type and manufacture date are mismatching."), DateSelection);
    r.outcome = YearCheck::Outcome::Mismatch;
    // Only a mismatch asks the window to empty the year box; invalid leaves the text for
    // correction.
    r.clearYear = true;
    return r;
}

YearCheck invalid(YearCheck r)
{
    alert(QStringLiteral("Invalid date"), DateDetails);
    r.outcome = YearCheck::Outcome::Invalid;
    return r;
}

YearCheck passed(YearCheck r)
{
    r.outcome = YearCheck::Outcome::Passed;
    return r;
}

// Passed with the month answered: the year box is widened first, then the month is selected.
// Only the twelve months can be selected; anything else fails (a month outside 1..12 would be
// stored and could not be shown again).
YearCheck passedWithMonth(YearCheck r, int month)
{
    // Example: year 2000 in group 2 with answer 13 passes the ">= 4" test, throws here, and the
    // check ends Failed with widenYearBox set by the catch in checkYear.
    if (month < 1 || month > 12)
        throw TovixError(InvalidPropertyValue, QStringLiteral("Invalid property value"));
    r.widenYearBox = true;
    return passed(r);
}

YearCheck refused(const QString& text, bool clear)
{
    alert(text, DateSelection);
    // Starts from a fresh YearCheck, so monthListEnabled and intMon stay unset for refusals.
    YearCheck r;
    r.outcome = YearCheck::Outcome::Refused;
    r.clearYear = clear;
    return r;
}

} // namespace

bool accepts(int index, QChar c)
{
    switch (index) {
    // The explicit ASCII ranges refuse non-ASCII letters and digits, such as accented letters.
    case RegNo: return c == u' ' || c == u'-' || isAsciiDigit(c) || isAsciiLetter(c);
    case Speedo:
    case Fee: return isAsciiDigit(c);
    default: return true;
    }
}

std::optional<QString> EntryFilter::changed(int index, const QString& text)
{
    switch (index) {
    case RegNo: return filter(index, text, m_regNo);
    case Speedo: return filter(index, text, m_speedo);
    case Fee: return filter(index, text, m_fee);
    // A box without a filter gets nullopt, so the caller leaves its text as typed.
    default: return std::nullopt;
    }
}

std::optional<QString> cceText(const QString& coLimitText, const QString& comparedCoText)
{
    const double limit = Num::val(coLimitText);
    // A zero or non-numeric limit would divide by zero, so the CCE box keeps its text.
    if (limit == 0.0)
        return std::nullopt;
    // Six characters from the second one. Example: limit "3.5" and compared "+1.2000" give
    // measured 1.2 and (3.5 - 1.2) x 100 / 3.5, about 65.71.
    const QString part = comparedCoText.mid(1, 6);
    const double measured = Num::isNumeric(part) ? Num::val(part) : 0.0;
    return Num::toText((limit - measured) * 100.0 / limit);
}

bool monthListEnabled(const QString& yearText)
{
    // Counts characters, not digits, so "19a5" also enables the list.
    return yearText.size() == 4;
}

bool takesFocusColour(int index)
{
    return (index >= Name && index <= Address3) || (index >= RegNo && index <= Speedo) || index == Fee;
}

bool isReadOnlyBox(int index)
{
    // Box 14 has no enum name; the range runs up to Result (28).
    return index == PuccNo || index == Date || index == Time || (index >= 14 && index <= Result);
}

EnterMove enterMove(int index)
{
    using W = EnterMove::When;
    const auto box = [](int i) { return QStringLiteral("Text1_%1").arg(i); };
    switch (index) {
    case PuccNo: return {box(Name), W::Always};
    case Name: return {box(Address1), W::Always};
    case Address1: return {box(Address2), W::Always};
    case Address2: return {box(Address3), W::Always};
    case Address3: return {box(RegNo), W::Always};
    case RegNo: return {QStringLiteral("cboEngTyp"), W::IfEnabled};
    case Year: return {box(Fee), W::Always};
    case NewMake: return {box(NewModel), W::IfVisible};
    case NewModel: return {box(EngineNo), W::Always};
    case EngineNo: return {box(ChassisNo), W::Always};
    case ChassisNo: return {box(Speedo), W::Always};
    case Fee: return {QStringLiteral("cboMake"), W::IfVisibleAndEnabled};
    default: return {};
    }
}

YearCheck checkYear(const YearCheckInput& in)
{
    // -1 means no vehicle type is selected. The default YearCheck reports NotChecked, with nothing
    // to apply.
    if (in.vehicleTypeIndex == -1)
        return {};
    const QString& text = in.yearText;
    // Blank text keeps the box (clear false), while non-numeric or short text is cleared.
    if (Num::trimBlanks(text).isEmpty())
        return refused(QStringLiteral("enter year of manufactured the vehicle "), false);
    if (!Num::isNumeric(text))
        return refused(QStringLiteral("enter numeric value."), true);
    // Length is tested, not value. "0999" passes here, then as 999 it is invalid or a mismatch
    // depending on the group.
    if (text.size() < 4)
        return refused(QStringLiteral("invalid data."), true);

    const double y = Num::val(text);
    // A nonzero currentYear fixes the year for tests; 0 reads the clock.
    const int currentYear = in.currentYear != 0 ? in.currentYear : Clock::today().year();
    const bool busOrOther = in.vehicleTypeText == QLatin1String("Bus") || in.vehicleTypeText == QLatin1String("Other");

    YearCheck r;
    // For year 2000 the month list is enabled only for exactly "Bus" or "Other"; any other year
    // enables it.
    r.monthListEnabled = y == 2000 ? busOrOther : true;

    int group = 0;
    switch (in.vehicleTypeIndex) {
    case 0: case 2: case 5: case 9: group = 1; break;
    // In this set, a text that is exactly "Other" is judged by group 3's plain range instead.
    case 1: case 3: case 4: case 8: group = in.vehicleTypeText == QLatin1String("Other") ? 3 : 2; break;
    case 6: case 7: group = 3; break;
    default: group = 0; break;
    }

    try {
        switch (group) {
        case 1: // made up to March 2000
            if (y > 2000)
                return mismatch(r);
            if (y == 2000) {
                int month = 0;
                // In group 1 an answer of 0 repeats the prompt. An answer such as -1 is not above
                // 3, so passedWithMonth refuses it and the check ends Failed.
                do
                    month = askMonth(r);
                while (month == 0);
                if (month > 3)
                    return mismatch(r);
                return passedWithMonth(r, month);
            }
            if (y < 1950)
                return invalid(r);
            return passed(r);
        case 2: { // made from April 2000
            if (y < 2000)
                return mismatch(r);
            if (y == 2000) {
                // Group 2 asks once; an answer of 0 is below 4 and counts as a mismatch.
                const int month = askMonth(r);
                if (month >= 4)
                    return passedWithMonth(r, month);
                return mismatch(r);
            }
            // Above 2000, group 2 passes every year up to the current one.
            if (y > currentYear)
                return invalid(r);
            return passed(r);
        }
        case 3:
            if (y < 1950 || y > currentYear)
                return invalid(r);
            return passed(r);
        default:
            return passed(r);
        }
    } catch (const TovixError& e) {
        // Type mismatch, overflow and the month-range error all end here. monthListEnabled, and
        // intMon when it was answered, stay in the result.
        errorBox(e, DateSelection);
        r.outcome = YearCheck::Outcome::Failed;
        if (e.number == InvalidPropertyValue) // the year box was widened before the selection failed
            r.widenYearBox = true;
        return r;
    }
}

void errorBox(const TovixError& e, const QString& title)
{
    Dialogs::error(QStringLiteral("Error No:"), e.number, QStringLiteral("\n\n"), e.description, title);
}

} // namespace VehicleValidation
