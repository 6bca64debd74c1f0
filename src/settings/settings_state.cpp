// The Admin Settings page's "State Selection": state, certificate validity and CO corrector,
// each stored the moment it is chosen.
#include "settings/frm_settings.h"

#include "session/app_state.h"
#include "session/state_table.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QComboBox>

void frmSettings::cboState_Click()
{
    const int index = cboState->currentIndex();
    if (index < 0)
        return;
    app().StateIndex = index;
    SettingsStore::set(QStringLiteral("STATE"), QString::number(index));
    showStoredCoCorrector();
    SetStatePassword();
}

// The CO corrector box shows CHECK: checked when it reads exactly 1. A change of the box runs
// Check1_Click, which stores the box's value; setting the box to what it already shows stores
// nothing.
void frmSettings::showStoredCoCorrector()
{
    Check1->setChecked(Num::val(SettingsStore::get(QStringLiteral("CHECK"))) == 1.0);
}

void frmSettings::cbovalid_Click()
{
    if (cbovalid->currentIndex() < 0)
        return;
    SettingsStore::set(QStringLiteral("Valid"), cbovalid->currentText());
    app().ValidityText = SettingsStore::get(QStringLiteral("Valid"));
}

// CoCorrector is not written here: its readers take CHECK when they use it.
void frmSettings::Check1_Click()
{
    SettingsStore::set(QStringLiteral("CHECK"), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
