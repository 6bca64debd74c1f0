// The System Settings page's "Guest Password": the guest's login password, changed with the
// current one. It is stored hashed, as start-up and the login keep it.
#include "settings/frm_settings.h"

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
    Security::SetGuestPassword(typed(Text4));
    Dialogs::message(QStringLiteral("Password modification successfully done."));
}
