#include "platform/settings_store.h"
#include "size_limit.h"
#include "small_disk.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestSettingsStore : public QObject
{
    Q_OBJECT

    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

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
        QVERIFY(SettingsStore::set("Valid", "3 Months"));
        QCOMPARE(SettingsStore::get("VALID"), QStringLiteral("3 Months"));
        QCOMPARE(SettingsStore::read("TOVIX", "non-delhi", "valid"), QStringLiteral("3 Months"));
        QCOMPARE(SettingsStore::read("tovix", "Non-Delhi", "Valid"), QStringLiteral("3 Months"));

        // Writing under another spelling replaces the one value rather than adding a second.
        QVERIFY(SettingsStore::save("TOVIX", "NON-DELHI", "VALID", "6 Months"));
        QCOMPARE(SettingsStore::get("Valid"), QStringLiteral("6 Months"));
        QSettings raw(env.settingsFile(), QSettings::IniFormat);
        raw.beginGroup("Non-Delhi");
        QCOMPARE(raw.childKeys(), QStringList{"Valid"});
    }

    void valuesAreTextAndWrittenAtOnce()
    {
        TestEnv env;
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        QVERIFY(SettingsStore::set("WITHLABEL", "False"));
        QVERIFY(SettingsStore::set("Blank", " "));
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
        QVERIFY(SettingsStore::set("KEY", "00CD-0102"));
        QCOMPARE(SettingsStore::read("Tovix", "Security", "KEY"), QString());
        QVERIFY(SettingsStore::save("Tovix", "Ports", "COM1", "/dev/pts/9"));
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
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        QCOMPARE(mode(), 0600);
        QVERIFY(SettingsStore::save("Tovix", "Security", "ADMINPASSWORD", "hash"));
        QVERIFY(SettingsStore::set("PASSPUCC", "000042"));
        QCOMPARE(mode(), 0600);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000042"));
        if (!before.isEmpty())
            QCOMPARE(SettingsStore::get("KEY"), QStringLiteral("00CD-0102"));
    }

    // The file's format is the one any reader of INI settings knows: a value written by such a
    // reader reads the same here, and a value written here reads the same there, in the very bytes
    // that reader would have written.
    void formatIsTheIniFormat_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "00CD-0102";
        QTest::newRow("empty") << "";
        QTest::newRow("blanks around") << "  3 Months ";
        QTest::newRow("one blank") << " ";
        QTest::newRow("comma") << "a,b";
        QTest::newRow("semicolon") << "a;b";
        QTest::newRow("equals") << "a=b==";
        QTest::newRow("hash") << "#x";
        QTest::newRow("percent") << "%20 %U0041";
        QTest::newRow("at") << "@x";
        QTest::newRow("two ats") << "@@";
        QTest::newRow("kind as text") << "@ByteArray(x)";
        QTest::newRow("invalid as text") << "@Invalid()";
        QTest::newRow("quotes and backslashes") << "say \"hi\" \\ back\\";
        QTest::newRow("hash of a password") << "pbkdf2$sha256$120000$c2FsdA==$aGFzaA==";
        QTest::newRow("path with blanks") << "/home/centre/My Pictures/stand in.jpg";
        QTest::newRow("hindi") << QString::fromUtf8("प्रदूषण जाँच केंद्र é");
        QTest::newRow("controls") << QString::fromUtf8("a\tb\nc\r\x01" "1d\x1f" "f\x7f");
        QTest::newRow("nul then digits") << QString(QChar(0)) + "12ab";
        QTest::newRow("quote only") << "\"";
        QTest::newRow("long") << QString(300, u'x');
    }
    void formatIsTheIniFormat()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString theirs = dir.filePath("theirs.ini");
        const QString ours = dir.filePath("ours.ini");
        {
            QSettings s(theirs, QSettings::IniFormat);
            s.setValue("Non-Delhi/KEY", value);
            s.setValue("Security/ADMINPASSWORD", "hash");
        }
        SettingsStore::setFilePath(theirs);
        QCOMPARE(SettingsStore::get("KEY"), value);
        QCOMPARE(SettingsStore::read("Tovix", "Security", "ADMINPASSWORD"), QStringLiteral("hash"));

        SettingsStore::setFilePath(ours);
        QVERIFY(SettingsStore::set("KEY", value));
        QVERIFY(SettingsStore::save("Tovix", "Security", "ADMINPASSWORD", "hash"));
        QCOMPARE(QSettings(ours, QSettings::IniFormat).value("Non-Delhi/KEY").toString(), value);
        QCOMPARE(SettingsStore::get("KEY"), value);
        const auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
        };
        QCOMPARE(bytes(ours), bytes(theirs));
        SettingsStore::setFilePath({});
    }

    // The same for text made of the characters that matter to the format, in any order.
    void formatIsTheIniFormatForAnyText()
    {
        QTemporaryDir dir;
        const QString palette = QString::fromUtf8(" \t\n\r\"\\;,=@#%[]()x7aFé€दि") + QChar(0) + QChar(1) + QChar(0x7f);
        quint32 seed = 64;
        const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (int round = 0; round < 300; ++round) {
            QString value;
            const int length = int(next() % 12);
            for (int i = 0; i < length; ++i)
                value += palette.at(int(next() % palette.size()));
            const QString theirs = dir.filePath(QStringLiteral("theirs%1.ini").arg(round));
            const QString ours = dir.filePath(QStringLiteral("ours%1.ini").arg(round));
            QSettings(theirs, QSettings::IniFormat).setValue("Non-Delhi/KEY", value);
            SettingsStore::setFilePath(ours);
            QVERIFY(SettingsStore::set("KEY", value));
            QFile a(theirs), b(ours);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QCOMPARE(b.readAll(), a.readAll());
            QCOMPARE(SettingsStore::get("KEY"), value);
            SettingsStore::setFilePath(theirs);
            QCOMPARE(SettingsStore::get("KEY"), QSettings(theirs, QSettings::IniFormat).value("Non-Delhi/KEY").toString());
        }
        SettingsStore::setFilePath({});
    }

    // A file written or edited by hand reads as any reader of the format reads it; a save
    // elsewhere in it keeps every other value as it read.
    void handWrittenFileReadsAsTheFormatSays_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        const QByteArray file = "\xEF\xBB\xBF; written by hand\r\n"
                                "[Non-Delhi]\r\n"
                                "  KEY = 00CD-0102  ; the analyser's key\r\n"
                                "#x=hash key\n"
                                "noequals\n"
                                "QUOTED=\"a;b\" tail\n"
                                "HALF=a \"b c\" d\n"
                                "LIST=a, b\n"
                                "CARRIED=x\\\n  y\n"
                                "SPAN=\"a\nb\"\n"
                                "ESCAPES=\\x41\\101\\q\\t|\n"
                                "ATS=@@x\n"
                                "BYTES=@ByteArray(hi)\n"
                                "RECT=@Rect(1 2 3 4)\n"
                                "EQ=a=b\n"
                                "[Ports] junk\n"
                                "COM1=/dev/ttyUSB0\n"
                                "[Non-Delhi]\n"
                                "KEY2=later\n"
                                "[general]\n"
                                "Camera\\DEVICE=/dev/video0\n"
                                "[%General]\n"
                                "g=1\n"
                                "[odd%20name]\n"
                                "k%20y=6\n";
        for (const char* key : {"KEY", "#x", "QUOTED", "HALF", "LIST", "CARRIED", "SPAN", "ESCAPES", "ATS", "BYTES",
                                "RECT", "EQ", "KEY2", "missing"})
            QTest::newRow(key) << file << "Non-Delhi" << key;
        QTest::newRow("section with words after it") << file << "Ports" << "COM1";
        QTest::newRow("group from a general key") << file << "Camera" << "DEVICE";
        QTest::newRow("group named General") << file << "General" << "g";
        QTest::newRow("escaped names") << file << "odd name" << "k y";
        QTest::newRow("repeated key: the last") << QByteArray("[Non-Delhi]\nKEY=1\n[Non-Delhi]\nKEY=2\n") << "Non-Delhi" << "KEY";
        QTest::newRow("unclosed quote") << QByteArray("[Non-Delhi]\nKEY=\"a  \n") << "Non-Delhi" << "KEY";
    }
    void handWrittenFileReadsAsTheFormatSays()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, group);
        QFETCH(QString, key);
        QTemporaryDir dir;
        const auto write = [&](const QString& name) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write("theirs.ini");
        write("ours.ini");
        // (The store has always listed the groups before it looks a key up.)
        QSettings theirs(dir.filePath("theirs.ini"), QSettings::IniFormat);
        theirs.childGroups();
        const QString expected = theirs.value(group + '/' + key).toString();
        SettingsStore::setFilePath(dir.filePath("ours.ini"));
        QCOMPARE(SettingsStore::read("Tovix", group, key), expected);

        // A save of another value keeps this one, for both readers.
        QVERIFY(SettingsStore::save("Tovix", "Window", "Left", "12"));
        QCOMPARE(SettingsStore::read("Tovix", group, key), expected);
        QSettings again(dir.filePath("ours.ini"), QSettings::IniFormat);
        again.childGroups();
        QCOMPARE(again.value(group + '/' + key).toString(), expected);
        QCOMPARE(SettingsStore::read("Tovix", "Window", "Left"), QStringLiteral("12"));
        SettingsStore::setFilePath({});
    }

    // A write that fails part way (here: no file may grow past a few hundred bytes) leaves the
    // file as it was, byte for byte, says so, leaves no work file, and keeps nothing of the
    // change for a later save to carry.
    void failedWriteLeavesTheFileAsItWas()
    {
        TestEnv env;
        env.setSettings({{"KEY", "00CD-0102"}, {"STATE", "12"}, {"PASSPUCC", "000041"}, {"FAILPUCC", "000007"},
                         {"DUEDATE", "31/12/2026"}});
        QVERIFY(SettingsStore::save("Tovix", "Security", "ADMINPASSWORD", QString(400, u'h')));
        const QByteArray before = fileBytes(env.settingsFile());
        QVERIFY(before.size() > 500);
        {
            SizeLimit limit(300);
            QVERIFY(!SettingsStore::set("PASSPUCC", "000099"));
            QVERIFY(!SettingsStore::setAll({{"FAILPUCC", "000099"}, {"STATE", "3"}}));
        }
        QCOMPARE(fileBytes(env.settingsFile()), before);
        QCOMPARE(QDir(QFileInfo(env.settingsFile()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Tovix.ini"});
        QCOMPARE(SettingsStore::lastFailure(),
                 QDir::toNativeSeparators(env.settingsFile()) + " could not be written (File too large); nothing was stored.");
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));

        // The next save that succeeds stores its own value and nothing of the failed ones.
        QVERIFY(SettingsStore::set("Valid", "3 Months"));
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000007"));
        QCOMPARE(SettingsStore::get("STATE"), QStringLiteral("12"));
        QCOMPARE(SettingsStore::get("Valid"), QStringLiteral("3 Months"));
    }

    // The settings folder on a full disk: one page free (less than the new file needs) or none.
    void fullDiskLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::newRow("one page free") << qint64(4096);
        QTest::newRow("nothing free") << qint64(0);
    }
    void fullDiskLeavesTheFileAsItWas()
    {
        QFETCH(qint64, free);
        if (SmallDisk::mountPoint().isEmpty()) {
            const SmallDisk::Run r = SmallDisk::rerun(256);
            if (r.unavailable)
                QSKIP("This machine allows no small disk of a test's own.");
            QVERIFY2(r.passed, qPrintable(r.output));
            return;
        }
        TestEnv env;
        env.setSettings({{"KEY", "00CD-0102"}, {"PASSPUCC", "000041"}});
        // More than a page: the file cannot be written again in one free page.
        QVERIFY(SettingsStore::save("Tovix", "Security", "ADMINPASSWORD", QString(5000, u'h')));
        const QByteArray before = fileBytes(env.settingsFile());
        QVERIFY(!SmallDisk::fill(SmallDisk::mountPoint(), free).isEmpty());

        QVERIFY(!SettingsStore::set("PASSPUCC", "000099"));
        QCOMPARE(fileBytes(env.settingsFile()), before);
        QCOMPARE(QDir(QFileInfo(env.settingsFile()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Tovix.ini"});
        QCOMPARE(SettingsStore::lastFailure(),
                 "The disk holding " + QDir::toNativeSeparators(QFileInfo(env.settingsFile()).absolutePath())
                     + " is full; nothing was stored. Free some space and try again.");
        // A value saved as it already stands needs no room.
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        QCOMPARE(fileBytes(env.settingsFile()), before);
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
