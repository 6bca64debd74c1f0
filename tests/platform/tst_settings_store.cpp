#include "platform/settings_store.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>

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

    // The file holds password hashes: only its owner may read it, whatever the umask, from the
    // first value written on, and a file left readable by others is narrowed at the next write.
    void fileIsKeptToItsOwner_data()
    {
        QTest::addColumn<QString>("before"); // "" no file; else the permissions of an existing file
        QTest::newRow("new file") << "";
        QTest::newRow("readable by everyone") << "644";
        QTest::newRow("writable by the group") << "660";
    }
    void fileIsKeptToItsOwner()
    {
        QFETCH(QString, before);
        TestEnv env;
        const mode_t oldMask = ::umask(0);
        const auto restoreMask = qScopeGuard([&] { ::umask(oldMask); });
        if (!before.isEmpty()) {
            QFile f(env.settingsFile());
            QVERIFY(QDir().mkpath(QFileInfo(f).absolutePath()) && f.open(QIODevice::WriteOnly));
            f.write("[Non-Delhi]\nKEY=00CD-0102\n");
            f.close();
            QVERIFY(::chmod(QFile::encodeName(env.settingsFile()).constData(), before.toUInt(nullptr, 8)) == 0);
        }
        const auto mode = [&] {
            struct stat st{};
            return ::stat(QFile::encodeName(env.settingsFile()).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        SettingsStore::set("PASSPUCC", "000041");
        QCOMPARE(mode(), 0600);
        SettingsStore::save("Tovix", "Security", "ADMINPASSWORD", "hash");
        SettingsStore::set("PASSPUCC", "000042");
        QCOMPARE(mode(), 0600);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000042"));
        if (!before.isEmpty())
            QCOMPARE(SettingsStore::get("KEY"), QStringLiteral("00CD-0102"));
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
