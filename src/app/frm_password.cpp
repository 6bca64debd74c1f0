/*
 * Runs the login in front of the settings window. The constructor builds a user list and a starred
 * password box, watches the box's focus to change its background, centres the fixed-size dialog on
 * the primary screen, registers the default instance and fills the user list. cmdOk_Click checks
 * the upper-cased typed text through Security and, for a match, marks the settings window as open
 * before closing itself and showing frmSettings modally with the pages the role allows. A failed
 * attempt clears the box and keeps the dialog open for another try.
 */
#include "app/frm_password.h"

#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/numbers.h"
#include "platform/password_box.h"
#include "settings/frm_settings.h"
#include "session/security.h"
#include "app/toolbar.h"
#include "platform/wheel_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace {

// Base colour of the password box while it has the keyboard focus.
const QColor FocusBackground(192, 192, 240);

} // namespace


frmPassword::frmPassword()
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Login"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("User Name :"), this), 0, 0);
    cboUser = new QComboBox(this);
    cboUser->setObjectName(QStringLiteral("cboUser"));
    grid->addWidget(cboUser, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password :"), this), 1, 0);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    makeStarPasswordBox(txtPassword);
    // Only the password box is watched; eventFilter ignores focus changes of every other widget.
    txtPassword->installEventFilter(this);
    grid->addWidget(txtPassword, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const PasswordButtons buttonPair = makePasswordButtons(this);
    cmdOk = buttonPair.ok;
    cmdCancel = buttonPair.cancel;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(cmdOk, &QPushButton::clicked, this, &frmPassword::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPassword::cmdCancel_Click);
    takeWheelOnlyWhenChosenIn(this);

    // The size is fixed first, so the centring uses the final size; without a primary screen the
    // dialog stays where it was placed.
    setFixedSize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    setDefaultInstance(this);
    Form_Load();
}

void frmPassword::Form_Load()
{
    // Guest is listed first, and index 0 makes it the default choice.
    cboUser->addItem(QStringLiteral("Guest"));
    cboUser->addItem(QStringLiteral("Admin"));
    cboUser->setCurrentIndex(0);
}

bool frmPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPassword && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = txtPassword->palette();
        // On losing focus the base colour comes from the application palette for this widget, not
        // from a saved one, so the box returns to its style's default.
        p.setColor(QPalette::Base, event->type() == QEvent::FocusIn
                                       ? FocusBackground
                                       : QApplication::palette(txtPassword).color(QPalette::Base));
        txtPassword->setPalette(p);
    }
    // Every event is passed on, so the filter never swallows focus or any other event.
    return ProtocolDialog::eventFilter(watched, event);
}

void frmPassword::retry()
{
    // Each failed attempt starts again with an empty box that has the focus.
    txtPassword->clear();
    txtPassword->setFocus();
}

void frmPassword::cmdOk_Click()
{
    // Surrounding blanks are dropped and letters upper-cased: " guest1 " is checked as "GUEST1".
    const QString typed = Num::trimBlanks(txtPassword->text()).toUpper();
    WindowOpenFlags& f = app().Flags;

    if (cboUser->currentText() == QLatin1String("Admin")) {
        if (!Security::IsAdminPassword(typed) && !Security::IsStateAdminPassword(typed)) {
            Dialogs::message(QStringLiteral("Invalid Admin Password."), QStringLiteral("Alert message"),
                             Dialogs::Icon::Critical);
            retry();
            return;
        }
        frmSettings* settings = frmSettings::load();
        settings->SSTab1->setTabEnabled(frmSettings::AdminSettings, true);
        settings->SSTab1->setTabEnabled(frmSettings::Calibration, true);
        // The flag is set before close() so that Form_Unload sees the settings window coming: it
        // keeps Settings pressed and does not show "Exit".
        f.OpenFlagSettings = true;
        close();
        settings->SSTab1->setCurrentIndex(frmSettings::AdminSettings);
        settings->showModal();
        return;
    }

    if (Security::IsAdminPassword(typed) || Security::IsGuestPassword(typed)) {
        f.OpenFlagSettings = true;
        close();
        frmSettings* settings = frmSettings::load();
        // Both pages are set on every login, so the tabs follow this login's role.
        settings->SSTab1->setTabEnabled(frmSettings::AdminSettings, false);
        settings->SSTab1->setTabEnabled(frmSettings::Calibration, false);
        settings->showModal();
        return;
    }

    Dialogs::message(QStringLiteral("Invalid Guest Password..."));
    // Only guest failures are counted: a wrong Admin password returns before this point, and the
    // count lives in app(), so it carries over every new Login dialog of the run.
    qint32& failures = app().FailedGuestLogins;
    ++failures;
    if (failures >= GuestAttemptsBeforeReset) {
        // The default guest password is a secret: it is restored, never shown, and the guest
        // still has to type it.
        failures = 0;
        if (Security::ResetGuestPassword())
            Dialogs::message(QStringLiteral("Guest password has been reset to the default."));
        else
            Dialogs::message(QStringLiteral("The guest password could not be reset to the default.\n")
                                 + SettingsStore::lastFailure(),
                             {}, Dialogs::Icon::Critical);
    }
    retry();
}

void frmPassword::cmdCancel_Click()
{
    MainToolbar::setPressed(TbButton::Settings, false);
    close();
}

void frmPassword::Form_Unload()
{
    WindowOpenFlags& f = app().Flags;
    f.OpenFlagLogin = false;
    if (!f.OpenFlagSettings && !f.OpenFlagOpen && !f.OpenFlagNew && !f.OpenFlagCalReport)
        MainToolbar::showExit();
    // With OpenFlagSettings set, the settings window keeps Settings pressed; otherwise it is
    // released here, also after a Cancel that has released it already.
    if (!f.OpenFlagSettings)
        MainToolbar::setPressed(TbButton::Settings, false);
}
