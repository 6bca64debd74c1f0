#pragma once

#include <QChar>
#include <QColor>
#include <QString>
#include <optional>

// The checks on the owner and vehicle boxes of the test window (the Text1 array, addressed by
// index): what the filtered boxes accept, the CCE figure, the month list's availability, focus
// colours, the Enter-key chain and the year-of-manufacture check with its month prompt. Messages
// go through Dialogs.
struct TovixError;

namespace VehicleValidation {

// Box indexes of Text1.
enum Box : int {
    PuccNo = 0, Name = 1, Address1 = 2, Address2 = 3, Address3 = 4, Date = 5, Time = 6,
    RegNo = 7, Year = 8, NewMake = 9, NewModel = 10, EngineNo = 11, ChassisNo = 12, Speedo = 13,
    ComparedCo = 20, Result = 28, Fee = 29, Cce = 30, Mobile = 31, MobilePrefix = 32
};

// --- Text1_Change ---------------------------------------------------------------------------

// Whether box `index` accepts c as its last character: registration number (7) blank, "-",
// 0-9, A-Z, a-z; speedometer (13) and fee (29) 0-9; every other box anything.
bool accepts(int index, QChar c);

// The filters of boxes 7, 13 and 29, each keeping its last accepted text (empty when the window
// opens). Call from Text1_Change with the box's new text; when a text comes back, set it into the
// box (under a signal blocker, or the change runs again) and put the caret at its end. Only the
// last character is examined, so a refused character typed in the middle stays.
class EntryFilter
{
public:
    // nullopt for a box without filter.
    std::optional<QString> changed(int index, const QString& text);

private:
    QString m_regNo, m_speedo, m_fee;
};

// Text1_Change of the compared CO box Text1(20): the new text of the CCE box Text1(30),
// (L - m) x 100 / L with L the leading number of txtRegCO(0) and m the number formed by the six
// characters of Text1(20) from its second (0 when they form none). nullopt when L is 0: the CCE
// box keeps its text.
std::optional<QString> cceText(const QString& coLimitText, const QString& comparedCoText);

// Text1_Change of the year box Text1(8): CBO_Month is enabled exactly when the box holds 4
// characters.
bool monthListEnabled(const QString& yearText);

// --- Focus ---------------------------------------------------------------------------------

// Text1_GotFocus / Text1_LostFocus: boxes 1-4, 7-13 and 29 take FocusColour with the focus and
// the resting colour (the palette's 3-D highlight, QPalette::Light) without it; the year box (8)
// goes back to rest only after a mismatch or a passed year check.
bool takesFocusColour(int index);
inline const QColor FocusColour{187, 213, 255};

// Text1_MouseDown: the read-only boxes 0, 5, 6 and 14-28 never keep the focus; the window takes it.
bool isReadOnlyBox(int index);

// --- Text1_KeyPress, Enter (13) ----------------------------------------------------------------

struct EnterMove
{
    enum class When { Never, Always, IfEnabled, IfVisible, IfVisibleAndEnabled };
    QString target; // objectName of the control that takes the focus ("Text1_2", "cboEngTyp")
    When when = When::Never;
};
// 0->1, 1->2, 2->3, 3->4, 4->7, 7->cboEngTyp if enabled, 8->29, 9->10 if visible, 10->11,
// 11->12, 12->13, 29->cboMake if visible and enabled; every other box: Never. A failing move
// shows "Error No:" + number + two line breaks + description, error icon, "Error message".
EnterMove enterMove(int index);

// --- Year check (Text1_LostFocus of Text1(8)) ------------------------------------------------

struct YearCheckInput
{
    int vehicleTypeIndex = -1; // cboVehTyp's position
    QString vehicleTypeText;   // cboVehTyp's text
    QString yearText;          // Text1(8)
    int currentYear = 0;       // the computer's date; 0 takes Clock::today()
};

struct YearCheck
{
    enum class Outcome {
        NotChecked, // no vehicle type chosen: nothing happens
        Refused,    // empty, not numeric or too short: message shown, focus back to the year box
        Mismatch,   // message shown; empty the year box, resting colour, focus to cboVehTyp
        Invalid,    // message shown; focus back to the year box, its text stays
        Passed,     // enable cboMake, resting colour on the year box
        Failed      // the month answer could not be used: error message shown; nothing more
    };
    Outcome outcome = Outcome::NotChecked;
    bool clearYear = false;               // empty Text1(8) (with Refused or Mismatch)
    std::optional<bool> monthListEnabled; // set CBO_Month's Enabled (before the outcome's steps)
    // The month answered at the prompt as a whole number (the window's intMon), also when the
    // rules then refuse it. With Passed: first give the year box a length limit of 15
    // characters, then select entry intMon of CBO_Month.
    std::optional<int> intMon;
    bool widenYearBox = false; // set the year box's length limit to 15
};

// Runs the year check: its messages, the month prompt "Enter month (number of the month)."
// ("Manufacture date details") through Dialogs, and returns what the window must do.
//   list index 0,2,5,9: y > 2000 mismatch; y = 2000 month prompt while the answer is 0, answer > 3
//     mismatch, else passed with that month; y < 1950 invalid; else passed.
//   1,3,4,8 (unless the type is exactly "Other"): y < 2000 mismatch; y = 2000 month prompt once,
//     answer >= 4 passed with that month, else mismatch; y > current year invalid; else passed.
//   6,7 and "Other": y < 1950 or y > current year invalid; else passed.
//   any other index: passed.
// An answer that is not a whole number (Cancel gives empty text) or names no month of CBO_Month
// shows "Error No:" + number + two line breaks + description, error icon, title "Manufacture date
// selection", and the check ends with Failed.
YearCheck checkYear(const YearCheckInput& in);

// The test window's error box: "Error No:" + number + two line breaks + description, error icon,
// OK, titled after the step that failed.
void errorBox(const TovixError& e, const QString& title);

} // namespace VehicleValidation
