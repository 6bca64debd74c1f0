// The Admin Settings page's "State Selection": state, certificate validity and CO corrector,
// each stored the moment it is chosen.
#include "settings/frm_settings.h"

#include "settings/settings_parts.h"

#include "session/app_state.h"
#include "session/state_table.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

using namespace SettingsParts;

namespace {

constexpr const char* AlertTitle = "Alert message";

} // namespace

void frmSettings::cboState_Click()
{
    const int index = cboState->currentIndex();
    if (index < 0)
        return;
    if (!SettingsStore::set(QStringLiteral("STATE"), QString::number(index))) {
        const int inUse = app().StateIndex;
        tellNotStored(QString::fromLatin1(AlertTitle), cboState, inUse >= 0 && inUse < cboState->count() ? inUse : -1);
        return;
    }
    app().StateIndex = index;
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
    if (!SettingsStore::set(QStringLiteral("Valid"), cbovalid->currentText())) {
        const QString stored = SettingsStore::get(QStringLiteral("Valid"));
        tellNotStored(QString::fromLatin1(AlertTitle), cbovalid, cbovalid->findText(stored.isEmpty() ? QStringLiteral("6 months") : stored,
                                                      Qt::MatchFixedString));
        return;
    }
    app().ValidityText = SettingsStore::get(QStringLiteral("Valid"));
}

// CoCorrector is not written here: its readers take CHECK when they use it. A value that cannot
// be stored is told, and the box shows CHECK as stored.
void frmSettings::Check1_Click()
{
    if (SettingsStore::set(QStringLiteral("CHECK"), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")))
        return;
    tellNotStored(QString::fromLatin1(AlertTitle));
    const QSignalBlocker block(Check1);
    showStoredCoCorrector();
}
