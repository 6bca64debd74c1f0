#pragma once

#include <QString>

// The passwords of the program. None is kept in clear: each lives in section [Security] of the
// settings file as a salted hash (ADMINPASSWORD, INSTALLPASSWORD, DEFAULTGUESTPASSWORD); a key
// not yet written stands for its factory default. The guest password proper is the operating
// setting GUESTPASSWORD, hashed too.
namespace Security {

bool IsAdminPassword(const QString& typed);
bool IsInstallPassword(const QString& typed);
// The state administrator password: the installation password followed by the configured
// state's code (app().StateAdminCode).
bool IsStateAdminPassword(const QString& typed);
// Against the guest password as the settings file holds it now (LoadGuestPassword first), so that
// a password changed outside this copy of the program (tovix --set-password) is the one taken.
bool IsGuestPassword(const QString& typed);

// app().GuestPassword from the setting GUESTPASSWORD, read now. A stored clear text (older
// installations) is stored again as a hash; no password (empty, or the hash of an empty one)
// gets the default.
void LoadGuestPassword();
// The hash GUESTPASSWORD receives when it is empty or reset.
QString DefaultGuestPasswordHash();
// The setters below return false when the settings file could not be written: nothing is
// stored, the password in force is the one before, and SettingsStore::lastFailure() says why.

// GUESTPASSWORD and app().GuestPassword back to the default.
[[nodiscard]] bool ResetGuestPassword();
// Stores a new guest password (hashed) and takes it into app().GuestPassword.
[[nodiscard]] bool SetGuestPassword(const QString& clear);

// Changes one of the [Security] passwords (stored hashed).
[[nodiscard]] bool SetAdminPassword(const QString& clear);
[[nodiscard]] bool SetInstallPassword(const QString& clear);
[[nodiscard]] bool SetDefaultGuestPassword(const QString& clear);

} // namespace Security
