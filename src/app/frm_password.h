#pragma once

#include "session/window_protocol.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The login "Login" in front of the settings window, shown modally by the toolbar's Settings
// button (which presses Settings, shows "Close" and sets OpenFlagLogin).
//
// The typed password is taken without surrounding blanks and in upper case. "Admin" is let in by
// the administrator password or the state's administrator password and gets every page of the
// settings window, starting on "&Admin Settings"; "Guest" is let in by the administrator password
// or the guest password and gets the window without its "&Admin Settings" and "Cali&bration"
// pages. Rejected guest attempts are counted for the whole run (app().FailedGuestLogins); the
// tenth resets the guest password to its default and says so, without letting the guest in.
//
// Closing, however it closes: clears OpenFlagLogin; "Exit" when none of OpenFlagSettings,
// OpenFlagOpen, OpenFlagNew and OpenFlagCalReport is set; releases Settings unless
// OpenFlagSettings is set (the settings window that follows then keeps it pressed).
class frmPassword : public ProtocolDialog, public DefaultInstance<frmPassword>
{
    Q_OBJECT
public:
    frmPassword();
    static constexpr int GuestAttemptsBeforeReset = 10;

    QComboBox* cboUser = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void cmdOk_Click();
    void cmdCancel_Click();
    void retry();
};
