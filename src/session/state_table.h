#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The certificate layout family a state prints with.
enum class LayoutFamily { Default, Kerala, WestBengal, Gujarat, Karnataka, TamilNadu };

struct StateRow
{
    const char* settingsName; // the settings window's state list
    const char* wizardName;   // the installation wizard's list (nullptr: not offered)
    const char* aboutName;    // the about box
    const char* code;         // StateCode
    LayoutFamily layout;
};

constexpr int StateCount = 29;
constexpr int DefaultStateIndex = 12; // Karnataka
extern const std::array<StateRow, StateCount> StateTable;

QString StateCode(int index);              // empty when out of range
QStringList SettingsStateNames();          // 29 names, index order
QStringList WizardStateNames();            // 28 names, indexes 0 to 27
QString AboutStateName(int index);         // empty when out of range
LayoutFamily StateLayout(int index);       // Default when out of range
// Whether the state's certificate prints a test whose photograph is missing, without a picture
// (Gujarat, Karnataka and Tamil Nadu pass over a photograph they cannot read; the other layouts
// stop at it with error 53).
bool PrintsWithoutPhotograph(int index);
bool UsesLandscapeDailyReport(int index);  // 3, 19, 20, 24, 27

// Sets the state administrator password from StateIndex; an index out of 0..28 becomes 12 and the
// setting STATE is saved as "12".
void SetStatePassword();
