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
    if (h.isEmpty())
        return typed == QLatin1String(s.factory);
    return Passwords::verify(typed, h);
}

void store(const Secret& s, const QString& clear)
{
    SettingsStore::save(QString::fromLatin1(SettingsStore::App),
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
        ResetGuestPassword();
    } else if (!Passwords::isHash(guest)) {
        SettingsStore::set(key, Passwords::hash(guest));
        app().GuestPassword = SettingsStore::get(key);
    } else {
        app().GuestPassword = guest;
    }
}

QString DefaultGuestPasswordHash()
{
    const QString h = stored(DefaultGuest);
    if (Passwords::isHash(h))
        return h;
    return Passwords::hash(h.isEmpty() ? QString::fromLatin1(DefaultGuest.factory) : h);
}

void ResetGuestPassword()
{
    const QString h = DefaultGuestPasswordHash();
    SettingsStore::set(QStringLiteral("GUESTPASSWORD"), h);
    app().GuestPassword = h;
}

void SetGuestPassword(const QString& clear)
{
    SettingsStore::set(QStringLiteral("GUESTPASSWORD"), Passwords::hash(clear));
    app().GuestPassword = SettingsStore::get(QStringLiteral("GUESTPASSWORD"));
}

void SetAdminPassword(const QString& clear)
{
    store(Admin, clear);
}

void SetInstallPassword(const QString& clear)
{
    store(Install, clear);
}

void SetDefaultGuestPassword(const QString& clear)
{
    store(DefaultGuest, clear);
}

} // namespace Security
