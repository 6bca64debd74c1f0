/*
 * Checks and changes the program's passwords, all kept as hashes in the settings file. The admin,
 * install and default-guest passwords sit in the security section and fall back to a built-in
 * factory text while their key is unwritten. The guest password is the GUESTPASSWORD setting,
 * mirrored in app().GuestPassword; IsGuestPassword reloads it before each check, and loading turns
 * an empty or clear-text setting into a hash.
 */
#include "session/security.h"

#include "platform/passwords.h"
#include "platform/settings_store.h"
#include "session/app_state.h"

namespace Security {
namespace {

// Factory defaults, used until the centre sets its own.
struct Secret
{
    const char* key;
    const char* factory;
};
constexpr Secret Admin{"ADMINPASSWORD", "MUDOR"};
constexpr Secret Install{"INSTALLPASSWORD", "WQEB"};
constexpr Secret DefaultGuest{"DEFAULTGUESTPASSWORD", "TOBYN"};

QString stored(const Secret& s)
{
    return SettingsStore::read(QString::fromLatin1(SettingsStore::App),
                               QString::fromLatin1(SettingsStore::SecuritySection),
                               QString::fromLatin1(s.key));
}

bool matches(const Secret& s, const QString& typed)
{
    const QString h = stored(s);
    // An unwritten key compares the typed text with the factory text directly, in clear.
    if (h.isEmpty())
        return typed == QLatin1String(s.factory);
    return Passwords::verify(typed, h);
}

bool store(const Secret& s, const QString& clear)
{
    // Hashes the clear text before writing, so the key never holds the text itself.
    return SettingsStore::save(QString::fromLatin1(SettingsStore::App),
                               QString::fromLatin1(SettingsStore::SecuritySection), QString::fromLatin1(s.key),
                               Passwords::hash(clear));
}

} // namespace

bool IsAdminPassword(const QString& typed)
{
    return matches(Admin, typed);
}

bool IsInstallPassword(const QString& typed)
{
    return matches(Install, typed);
}

bool IsStateAdminPassword(const QString& typed)
{
    const QString code = app().StateAdminCode;
    // Example: with code "KA", typed "abcKA" leaves "abc" for the install check; a typed text that
    // is only the code, or does not end with it, fails at once.
    if (code.isEmpty() || typed.size() <= code.size() || !typed.endsWith(code))
        return false;
    return IsInstallPassword(typed.left(typed.size() - code.size()));
}

bool IsGuestPassword(const QString& typed)
{
    LoadGuestPassword();
    return Passwords::verify(typed, app().GuestPassword);
}

void LoadGuestPassword()
{
    const QString key = QStringLiteral("GUESTPASSWORD");
    const QString guest = SettingsStore::get(key);
    if (guest.isEmpty() || (Passwords::isHash(guest) && Passwords::verify(QString(), guest))) {
        // No password stands for the default: taken for this run even when it cannot be stored.
        if (!ResetGuestPassword()) {
            qWarning("Tovix: the default guest password was not stored: %s", qPrintable(SettingsStore::lastFailure()));
            app().GuestPassword = DefaultGuestPasswordHash();
        }
    } else if (!Passwords::isHash(guest)) {
        // The hash is taken whether or not it could be stored: a clear text that stays in the file
        // is hashed again next time.
        const QString h = Passwords::hash(guest);
        if (!SettingsStore::set(key, h))
            qWarning("Tovix: the guest password was not stored hashed: %s", qPrintable(SettingsStore::lastFailure()));
        app().GuestPassword = h;
    } else {
        app().GuestPassword = guest;
    }
}

QString DefaultGuestPasswordHash()
{
    const QString h = stored(DefaultGuest);
    if (Passwords::isHash(h))
        return h;
    // A default-guest key holding clear text, or nothing (then the factory text), is hashed on
    // each call without being written back.
    return Passwords::hash(h.isEmpty() ? QString::fromLatin1(DefaultGuest.factory) : h);
}

bool ResetGuestPassword()
{
    const QString h = DefaultGuestPasswordHash();
    // app().GuestPassword changes only after the file write succeeds, so memory and file stay in
    // step.
    if (!SettingsStore::set(QStringLiteral("GUESTPASSWORD"), h))
        return false;
    app().GuestPassword = h;
    return true;
}

bool SetGuestPassword(const QString& clear)
{
    const QString h = Passwords::hash(clear);
    if (!SettingsStore::set(QStringLiteral("GUESTPASSWORD"), h))
        return false;
    app().GuestPassword = h;
    return true;
}

bool SetAdminPassword(const QString& clear)
{
    return store(Admin, clear);
}

bool SetInstallPassword(const QString& clear)
{
    return store(Install, clear);
}

bool SetDefaultGuestPassword(const QString& clear)
{
    return store(DefaultGuest, clear);
}

} // namespace Security
