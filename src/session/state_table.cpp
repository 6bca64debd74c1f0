/*
 * Defines the table of the 29 states, one row per index, with the names for the settings list, the
 * wizard list and the about box, a two-letter code and the certificate layout family. The index
 * functions read it with a bounds check and give empty text or the Default layout outside 0..28.
 * SetStatePassword turns app().StateIndex into the state administrator code, putting an
 * out-of-range index back to the default state and saving it.
 */
#include "session/state_table.h"

#include "platform/settings_store.h"
#include "session/app_state.h"

// Row order is the index stored in the STATE setting, so reordering or inserting rows changes
// which state an installation has. Sikkim must stay last: with its wizard name null, wizard list
// positions equal table indexes only because it is the final row.
const std::array<StateRow, StateCount> StateTable = {{
    {"Telangana", "Andhra Pradesh", "Andhra Pradesh", "AP", LayoutFamily::Kerala},
    {"Arunachal Pradesh", "Arunachal Pradesh", "Arunachal Pradesh", "AR", LayoutFamily::Default},
    {"Assam", "Assam", "Assam", "AS", LayoutFamily::Default},
    {"Bihar", "Bihar", "Bihar", "BH", LayoutFamily::WestBengal},
    {"Chatisgarh", "Chatisgarh", "Chatisgarh", "CT", LayoutFamily::Default},
    {"Delhi", "Delhi", "Delhi", "DL", LayoutFamily::Default},
    {"Goa", "Goa", "Goa", "GA", LayoutFamily::Default},
    {"Gujarat", "Gujarat", "Gujarat", "GJ", LayoutFamily::Gujarat},
    {"Haryana", "Haryana", "Haryana", "HR", LayoutFamily::Default},
    {"Himachal Pradesh", "Himachal Pradesh", "Himachal Pradesh", "HP", LayoutFamily::Default},
    {"Jammu & Kashmir", "Jammu & Kashmir", "Jammu & Kashmir", "JK", LayoutFamily::Default},
    {"Jarkhand", "Jarkhand", "Jharkhand", "JR", LayoutFamily::Default},
    {"Karnataka", "Karnataka", "Karnataka", "KA", LayoutFamily::Karnataka},
    {"Kerala", "Kerala", "Kerala", "KL", LayoutFamily::Kerala},
    {"Madhya Pradesh", "Madhya Pradesh", "Madhya Pradesh", "MP", LayoutFamily::Default},
    {"Maharastra", "Maharastra", "Maharastra", "MH", LayoutFamily::Default},
    {"Manipur", "Manipur", "Manipur", "MN", LayoutFamily::Default},
    {"Meghalaya", "Meghalaya", "Meghalaya", "MG", LayoutFamily::Default},
    {"Mizoram", "Mizoram", "Mizoram", "MZ", LayoutFamily::Default},
    {"Nagaland", "Nagaland", "Nagaland", "NG", LayoutFamily::WestBengal},
    {"Orissa", "Orissa", "Orissa", "OR", LayoutFamily::WestBengal},
    {"Punjab", "Punjab", "Punjab", "PB", LayoutFamily::Default},
    {"Rajasthan", "Rajasthan", "Rajasthan", "RJ", LayoutFamily::Default},
    {"Tamil Nadu", "Tamil Nadu", "Tamil Nadu", "TN", LayoutFamily::TamilNadu},
    {"Tripura", "Tripura", "Tripura", "TR", LayoutFamily::WestBengal},
    {"Uttaranchal", "Uttaranchal", "Uttaranchal", "UR", LayoutFamily::Default},
    {"Uttar Pradesh", "Uttar Pradesh", "Uttar Pradesh", "UP", LayoutFamily::Default},
    {"West Bengal", "West Bengal", "West Bengal", "WB", LayoutFamily::WestBengal},
    {"Sikkim", nullptr, "Sikkim", "SK", LayoutFamily::Default},
}};

namespace {
bool inRange(int index)
{
    return index >= 0 && index < StateCount;
}
}

QString StateCode(int index)
{
    return inRange(index) ? QString::fromLatin1(StateTable[index].code) : QString();
}

QStringList SettingsStateNames()
{
    QStringList out;
    for (const StateRow& r : StateTable)
        out << QString::fromLatin1(r.settingsName);
    return out;
}

QStringList WizardStateNames()
{
    QStringList out;
    // Skipping rows without a wizard name drops only the last row, so a position in this list is
    // also the table index.
    for (const StateRow& r : StateTable)
        if (r.wizardName)
            out << QString::fromLatin1(r.wizardName);
    return out;
}

QString AboutStateName(int index)
{
    return inRange(index) ? QString::fromLatin1(StateTable[index].aboutName) : QString();
}

LayoutFamily StateLayout(int index)
{
    return inRange(index) ? StateTable[index].layout : LayoutFamily::Default;
}

bool PrintsWithoutPhotograph(int index)
{
    const LayoutFamily layout = StateLayout(index);
    // Goes by layout family rather than index, so any row given one of these three families
    // follows it.
    return layout == LayoutFamily::Gujarat || layout == LayoutFamily::Karnataka || layout == LayoutFamily::TamilNadu;
}

bool UsesLandscapeDailyReport(int index)
{
    // Fixed indexes, not the layout: they match exactly the rows of the WestBengal family (Bihar,
    // Nagaland, Orissa, Tripura, West Bengal), but changing a row's family does not change this
    // list.
    return index == 3 || index == 19 || index == 20 || index == 24 || index == 27;
}

void SetStatePassword()
{
    App& a = app();
    if (inRange(a.StateIndex)) {
        a.StateAdminCode = StateCode(a.StateIndex);
        return;
    }
    // Example: a stored index of 29 or -1 gives StateAdminCode "KA" (row 12) and StateIndex 12.
    a.StateAdminCode = StateCode(DefaultStateIndex);
    a.StateIndex = DefaultStateIndex;
    // The stored state is out of range, so every start comes here and takes the default again:
    // one that cannot be stored now is only logged.
    if (!SettingsStore::set(QStringLiteral("STATE"), QStringLiteral("12")))
        qWarning("Tovix: the default state was not stored: %s", qPrintable(SettingsStore::lastFailure()));
}
