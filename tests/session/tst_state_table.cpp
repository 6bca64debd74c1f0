/*
 * Checks the state table in two parts. The first covers the state name lists used by settings, the
 * wizard and the about box, and the layout family of each state index. The second covers
 * SetStatePassword, which builds the state admin password from the installation password plus a
 * per-state suffix. An out-of-range index is pulled back to state 12, which is then saved.
 */
#include "platform/settings_store.h"
#include "session/app_state.h"
#include "session/security.h"
#include "session/state_table.h"
#include "test_env.h"

#include <QTest>

class TestStateTable : public QObject
{
    Q_OBJECT
private slots:
    void lists()
    {
        const QStringList settings = SettingsStateNames();
        // The settings list holds 29 names and the wizard list 28, so an index into one is not the
        // same as an index into the other.
        QCOMPARE(settings.size(), 29);
        QCOMPARE(settings[0], QStringLiteral("Telangana"));
        QCOMPARE(settings[28], QStringLiteral("Sikkim"));
        const QStringList wizard = WizardStateNames();
        QCOMPARE(wizard.size(), 28);
        QCOMPARE(wizard[0], QStringLiteral("Andhra Pradesh"));
        QCOMPARE(wizard[27], QStringLiteral("West Bengal"));
        QCOMPARE(wizard[11], QStringLiteral("Jarkhand"));
        // AboutStateName has its own spelling at index 11 and returns an empty string past the
        // end, as index 29 shows.
        QCOMPARE(AboutStateName(11), QStringLiteral("Jharkhand"));
        QCOMPARE(AboutStateName(0), QStringLiteral("Andhra Pradesh"));
        QCOMPARE(AboutStateName(29), QString());
        // The settings list must keep these spellings exactly as written.
        for (const char* spelled : {"Chatisgarh", "Jarkhand", "Maharastra", "Uttaranchal", "Jammu & Kashmir"})
            QVERIFY2(settings.contains(QString::fromLatin1(spelled)), spelled);
        // Several indexes share one layout family, and an index with no family of its own, such as
        // 5, falls to Default.
        QCOMPARE(StateLayout(0), LayoutFamily::Kerala);
        QCOMPARE(StateLayout(13), LayoutFamily::Kerala);
        QCOMPARE(StateLayout(3), LayoutFamily::WestBengal);
        QCOMPARE(StateLayout(12), LayoutFamily::Karnataka);
        QCOMPARE(StateLayout(23), LayoutFamily::TamilNadu);
        QCOMPARE(StateLayout(7), LayoutFamily::Gujarat);
        QCOMPARE(StateLayout(5), LayoutFamily::Default);
    }

    void statePassword_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("savedState"); // empty: STATE not written
        QTest::newRow("Andhra Pradesh / Telangana") << 0 << 0 << "WQEBAP" << "";
        QTest::newRow("Karnataka") << 12 << 12 << "WQEBKA" << "";
        QTest::newRow("Kerala") << 13 << 13 << "WQEBKL" << "";
        QTest::newRow("West Bengal") << 27 << 27 << "WQEBWB" << "";
        QTest::newRow("Sikkim") << 28 << 28 << "WQEBSK" << "";
        // Any index outside 0..28 (29, -1, 99999) is reset to 12, and that 12 is written as STATE;
        // in-range rows leave STATE unwritten.
        QTest::newRow("29 out of range") << 29 << 12 << "WQEBKA" << "12";
        QTest::newRow("-1 out of range") << -1 << 12 << "WQEBKA" << "12";
        QTest::newRow("99999") << 99999 << 12 << "WQEBKA" << "12";
    }
    void statePassword()
    {
        QFETCH(int, index);
        QFETCH(int, expectedIndex);
        QFETCH(QString, password);
        QFETCH(QString, savedState);
        TestEnv env;
        app().StateIndex = index;
        SetStatePassword();
        QCOMPARE(app().StateIndex, expectedIndex);
        QCOMPARE(SettingsStore::get("STATE"), savedState);
        QVERIFY(Security::IsStateAdminPassword(password));
        // Another state's password, or a truncated one, is refused.
        QVERIFY(!Security::IsStateAdminPassword(QStringLiteral("WQEBXX")));
        // Only the exact password is accepted: a five-character prefix or the lowercase form
        // fails.
        QVERIFY(!Security::IsStateAdminPassword(password.left(5)));
        QVERIFY(!Security::IsStateAdminPassword(password.toLower()));
    }

    void statePasswordFollowsInstallationPasswordSetting()
    {
        TestEnv env;
        // The state password follows a changed installation password. For index 23 it becomes the
        // new install password plus that state's suffix, and the old prefix stops working.
        QVERIFY(Security::SetInstallPassword("NEWPW"));
        app().StateIndex = 23;
        SetStatePassword();
        QVERIFY(Security::IsStateAdminPassword("NEWPWTN"));
        QVERIFY(!Security::IsStateAdminPassword("WQEBTN"));
        // Nothing in the settings file holds a password in clear.
        QFile f(env.settingsFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("NEWPW"));
    }
};

QTEST_GUILESS_MAIN(TestStateTable)
#include "tst_state_table.moc"
