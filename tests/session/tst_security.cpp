/*
 * Checks the password layer in two parts: Passwords hashes with a salt and verifies both hashes
 * and clear text, and Security checks the admin, install and guest passwords kept in the settings
 * store and app state. Each case that touches stored settings builds a fresh TestEnv, so every
 * password starts from its default.
 */
#include "platform/passwords.h"
#include "platform/settings_store.h"
#include "session/app_state.h"
#include "session/security.h"
#include "test_env.h"

#include <QTest>

class TestSecurity : public QObject
{
    Q_OBJECT
private slots:
    void hashes()
    {
        const QString h1 = Passwords::hash("TOBYN");
        const QString h2 = Passwords::hash("TOBYN");
        QVERIFY(Passwords::isHash(h1));
        // Two hashes of the same password differ, so a salt is mixed in, yet both must verify
        // against it.
        QVERIFY(h1 != h2); // salted
        QVERIFY(!h1.contains("TOBYN"));
        QVERIFY(Passwords::verify("TOBYN", h1));
        QVERIFY(Passwords::verify("TOBYN", h2));
        // Verification is case-sensitive, and an empty attempt is refused against a real hash.
        QVERIFY(!Passwords::verify("tobyn", h1));
        QVERIFY(!Passwords::verify("", h1));
        // Legacy clear text compares as it stands; an empty stored value admits nobody.
        QVERIFY(!Passwords::isHash("TOBYN"));
        QVERIFY(Passwords::verify("TOBYN", "TOBYN"));
        QVERIFY(!Passwords::verify("", ""));
        // A value that carries the hash prefix but has empty parts is not recognised as a hash.
        QVERIFY(!Passwords::isHash("pbkdf2-sha256$x$$"));
    }

    void factoryDefaultsUntilChanged()
    {
        TestEnv env;
        QVERIFY(Security::IsAdminPassword("MUDOR"));
        QVERIFY(!Security::IsAdminPassword("mudor"));
        QVERIFY(Security::IsInstallPassword("WQEB"));
        // Once set, the new admin password replaces the default and is stored hashed under the
        // Security section.
        QVERIFY(Security::SetAdminPassword("SECRET1"));
        QVERIFY(Security::IsAdminPassword("SECRET1"));
        QVERIFY(!Security::IsAdminPassword("MUDOR"));
        QVERIFY(Passwords::isHash(SettingsStore::read("Tovix", "Security", "ADMINPASSWORD")));
    }

    void guestPasswordResetUsesConfiguredDefault()
    {
        TestEnv env;
        // Reset writes the default guest password hashed and copies that same stored value into
        // app().GuestPassword.
        QVERIFY(Security::ResetGuestPassword());
        QVERIFY(Passwords::isHash(SettingsStore::get("GUESTPASSWORD")));
        QCOMPARE(app().GuestPassword, SettingsStore::get("GUESTPASSWORD"));
        QVERIFY(Security::IsGuestPassword("TOBYN"));

        // Once a new default is configured, a later reset goes back to it rather than to the
        // built-in one, and discards the operator's password.
        QVERIFY(Security::SetDefaultGuestPassword("FRONTDESK"));
        QVERIFY(Security::SetGuestPassword("OPERATOR"));
        QVERIFY(Security::IsGuestPassword("OPERATOR"));
        QVERIFY(!Security::IsGuestPassword("FRONTDESK"));
        QVERIFY(Security::ResetGuestPassword());
        QVERIFY(Security::IsGuestPassword("FRONTDESK"));
        QVERIFY(!Security::IsGuestPassword("TOBYN"));
    }
};

QTEST_GUILESS_MAIN(TestSecurity)
#include "tst_security.moc"
