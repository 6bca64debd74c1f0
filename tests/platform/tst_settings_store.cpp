#include "platform/settings_store.h"
#include "test_env.h"

#include <QFile>
#include <QSettings>
#include <QTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void missingKeyReadsEmpty()
    {
        TestEnv env;
        QCOMPARE(SettingsStore::get("KEY"), QString());
        QVERIFY(SettingsStore::get("KEY").isEmpty());
        // Reading creates nothing.
        QVERIFY(!QFile::exists(env.settingsFile()));
    }

    void keysAndApplicationMatchWithoutCase()
    {
        TestEnv env;
        SettingsStore::set("Valid", "3 Months");
        QCOMPARE(SettingsStore::get("VALID"), QStringLiteral("3 Months"));
        QCOMPARE(SettingsStore::read("TOVIX", "non-delhi", "valid"), QStringLiteral("3 Months"));
        QCOMPARE(SettingsStore::read("tovix", "Non-Delhi", "Valid"), QStringLiteral("3 Months"));

        // Writing under another spelling replaces the one value rather than adding a second.
        SettingsStore::save("TOVIX", "NON-DELHI", "VALID", "6 Months");
        QCOMPARE(SettingsStore::get("Valid"), QStringLiteral("6 Months"));
        QSettings raw(env.settingsFile(), QSettings::IniFormat);
        raw.beginGroup("Non-Delhi");
        QCOMPARE(raw.childKeys(), QStringList{"Valid"});
    }

    void valuesAreTextAndWrittenAtOnce()
    {
        TestEnv env;
        SettingsStore::set("PASSPUCC", "000041");
        SettingsStore::set("WITHLABEL", "False");
        SettingsStore::set("Blank", " ");
        // Another reader of the file sees the values at once, leading zeros and blanks kept.
        QSettings raw(env.settingsFile(), QSettings::IniFormat);
        QCOMPARE(raw.value("Non-Delhi/PASSPUCC").toString(), QStringLiteral("000041"));
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));
        QCOMPARE(SettingsStore::get("WITHLABEL"), QStringLiteral("False"));
        QCOMPARE(SettingsStore::get("Blank"), QStringLiteral(" "));
    }

    void sectionsAreSeparate()
    {
        TestEnv env;
        SettingsStore::set("KEY", "00CD-0102");
        QCOMPARE(SettingsStore::read("Tovix", "Security", "KEY"), QString());
        SettingsStore::save("Tovix", "Ports", "COM1", "/dev/pts/9");
        QCOMPARE(SettingsStore::get("COM1"), QString());
    }

    void defaultLocationFollowsXdg()
    {
        SettingsStore::setFilePath({});
        qputenv("XDG_CONFIG_HOME", "/tmp/tovix-xdg-test");
        QCOMPARE(SettingsStore::filePath(), QStringLiteral("/tmp/tovix-xdg-test/Tovix/Tovix.ini"));
        qunsetenv("XDG_CONFIG_HOME");
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
