// The System Settings page's "Guest Password": the guest's login password, changed with the
// current one. It is stored hashed, as start-up and the login keep it; an empty one is refused.
#include "settings/frm_settings.h"

#include "settings/settings_parts.h"
#include "session/security.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

#include <QLineEdit>
#include <QPushButton>

void frmSettings::Text4_Change()
{
    cmdGuestPassword->setEnabled(true);
}

void frmSettings::cmdGuestPassword_Click()
{
    const auto typed = [](const QLineEdit* b) { return Num::trimBlanks(b->text()).toUpper(); };
    if (!Security::IsGuestPassword(typed(Text3))) {
        Dialogs::message(QStringLiteral("wrong Old Password."), QStringLiteral("Alert message"), Dialogs::Icon::Critical);
        return;
    }
    if (typed(Text5) != typed(Text4)) {
        Dialogs::message(QStringLiteral("Please confirm new password"), QStringLiteral("Alert message"),
                         Dialogs::Icon::Critical);
        Text4->clear();
        Text5->clear();
        return;
    }
    // No password at all would let anyone in as the guest: refused, as the password command
    // refuses it.
    if (typed(Text4).isEmpty()) {
        Dialogs::message(QStringLiteral("An empty password is not accepted: type the new password."),
                         QStringLiteral("Alert message"), Dialogs::Icon::Critical);
        Text4->setFocus();
        return;
    }
    if (!Security::SetGuestPassword(typed(Text4))) {
        SettingsParts::tellNotStored(QStringLiteral("Alert message"));
        return;
    }
    Dialogs::message(QStringLiteral("Password modification successfully done."));
}
