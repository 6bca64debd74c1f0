#include "platform/ini_text.h"
#include "platform/settings_store.h"
#include "platform/whole_file.h"
#include "denied_device.h"
#include "size_limit.h"
#include "small_disk.h"
#include "speed_limit.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How much more than a plain pass over a file the read of it may grow with the file (see
// readTimeGrowsWithTheFile).
constexpr double GrowthBound = 10;

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("%s could not be written", qPrintable(path));
}

// Every key of a file as QSettings reads it, all sections read. (QSettings keeps what it read of
// a file by its name: every file given here is one it has not read before.)
QHash<QString, QString> theirValues(const QString& path)
{
    QSettings s(path, QSettings::IniFormat);
    QHash<QString, QString> all;
    for (const QString& key : s.allKeys())
        if (!key.isEmpty()) // "=value" under [General]: no name to ask it by
            all.insert(key, s.value(key).toString());
    return all;
}

// The keys of a section the store can name ("<section>/<key>", neither empty), each section and
// key told apart from the others without regard to case.
QStringList keysTheStoreNames(const QHash<QString, QString>& all)
{
    QHash<QString, QSet<QString>> spellings; // a name without case -> its spellings
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QStringList parts = it.key().split(u'/');
        spellings[it.key().toLower()].insert(it.key());
        spellings[parts.first().toLower() + u'/'].insert(parts.first());
    }
    QStringList keys;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QStringList parts = it.key().split(u'/');
        if (parts.size() == 2 && !parts.at(0).isEmpty() && !parts.at(1).isEmpty()
            && spellings.value(it.key().toLower()).size() == 1 && spellings.value(parts.first().toLower() + u'/').size() == 1)
            keys.append(it.key());
    }
    return keys;
}

// Where the store's reading of the file at path parts from the values given ("" when nowhere).
QString storeDiffers(const QString& path, const QHash<QString, QString>& expected)
{
    SettingsStore::setFilePath(path);
    QString diff;
    for (const QString& key : keysTheStoreNames(expected)) {
        const QString ours = SettingsStore::read("Tovix", key.section(u'/', 0, 0), key.section(u'/', 1));
        if (ours != expected.value(key))
            diff += QStringLiteral("%1: the store reads \"%2\", QSettings \"%3\"\n").arg(key, ours, expected.value(key));
    }
    SettingsStore::setFilePath({});
    return diff;
}

// Where two readings of files part ("" when nowhere).
QString differences(const QHash<QString, QString>& before, const QHash<QString, QString>& after)
{
    QString diff;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()) || after.value(it.key()) != it.value())
            diff += QStringLiteral("%1: \"%2\" became %3\n")
                        .arg(it.key(), it.value(), after.contains(it.key()) ? '"' + after.value(it.key()) + '"' : "absent");
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            diff += QStringLiteral("%1: \"%2\" came\n").arg(it.key(), it.value());
    return diff;
}

// Reads a file edited by hand as QSettings and as the store, then saves one key of [Non-Delhi]
// through the store: every key must read as QSettings read it before, the saved one as saved,
// by QSettings and by the store.
void checkReadAndSave(const QByteArray& text, const QString& key, const QString& value)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("theirs.ini"), text);
    writeFile(dir.filePath("ours.ini"), text);
    const QHash<QString, QString> before = theirValues(dir.filePath("theirs.ini"));
    const QString read = storeDiffers(dir.filePath("ours.ini"), before);
    QVERIFY2(read.isEmpty(), qPrintable("Read of " + QString::fromLatin1(text.toPercentEncoding(" =[]\"\\;")) + ":\n" + read));

    SettingsStore::setFilePath(dir.filePath("ours.ini"));
    QVERIFY2(SettingsStore::save("Tovix", "Non-Delhi", key, value), qPrintable(SettingsStore::lastFailure()));
    SettingsStore::setFilePath({});
    QHash<QString, QString> expected = before;
    expected.insert("Non-Delhi/" + key, value);
    const QHash<QString, QString> after = theirValues(dir.filePath("ours.ini"));
    const QString saved = differences(expected, after) + storeDiffers(dir.filePath("ours.ini"), expected);
    QVERIFY2(saved.isEmpty(), qPrintable("Save of " + key + " in " + QString::fromLatin1(text.toPercentEncoding(" =[]\"\\;"))
                                         + ", giving " + QString::fromLatin1(fileBytes(dir.filePath("ours.ini")).toPercentEncoding(" =[]\"\\;"))
                                         + ":\n" + saved));
}

// A save as earlier versions of the program make it: a lock on the file's folder (where it can be
// opened), the file read by its name, the change, and a new file written whole under a work name
// of its own; slow between its read and its write, as a loaded machine makes it.
bool earlierVersionSave(const QString& path, const QString& key, const QString& value)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
        ::flock(folder, LOCK_EX);
    IniText ini = IniText::parse(fileBytes(path));
    ini.setValue("Non-Delhi/" + key, value);
    ::usleep(1000);
    const bool saved = WholeFile::writeAll(path, ini.bytes(), S_IRUSR | S_IWUSR);
    if (folder >= 0)
        ::close(folder);
    return saved;
}

// The keys "<writer><i>" (i below saves) that do not read "<i>" in [Non-Delhi] of the file at path.
QStringList lostSaves(const QString& path, const QStringList& writers, int saves)
{
    const QHash<QString, QString> stored = theirValues(path);
    QStringList lost;
    for (const QString& writer : writers)
        for (int i = 0; i < saves; ++i)
            if (stored.value(QStringLiteral("Non-Delhi/%1%2").arg(writer).arg(i)) != QString::number(i))
                lost.append(writer + QString::number(i));
    return lost;
}

// Runs each writer in a process of its own, all started at once; false when one of them failed.
bool runTogether(const QList<std::function<bool()>>& writers)
{
    int start[2];
    if (::pipe(start) != 0)
        return false;
    QList<pid_t> children;
    for (const auto& writer : writers) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            char go;
            if (::read(start[0], &go, 1) < 0)
                ::_exit(3);
            ::_exit(writer() ? 0 : 1);
        }
        if (pid > 0)
            children.append(pid);
    }
    ::close(start[0]);
    ::close(start[1]); // go
    bool all = children.size() == writers.size();
    for (const pid_t pid : children) {
        int status = 0;
        all = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
    }
    return all;
}

} // namespace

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

    // Files as people edit them, on this system and others: each reads as QSettings reads it, and
    // a save of a key of [Non-Delhi] (one the file holds, one it does not) keeps every other key
    // as it read.
    void handEditedFileReadsAndSavesAsQSettingsReadsIt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("blanks and tabs in brackets")
            << QByteArray("[ Security ]\nADMINPASSWORD=own\n[Non-Delhi ]\nSTATE=12\nValid=6 Months\n[Ports\t]\nCOM1=/dev/ttyUSB0\n");
        QTest::newRow("semicolon in brackets") << QByteArray("[Non-Delhi ; the centre]\nSTATE=12\n[Ports]\nCOM1=/dev/ttyS1\n");
        QTest::newRow("quote in a header") << QByteArray("[Printer\"]\nNAME=HP\n[Non-Delhi]\nSTATE=12\n");
        QTest::newRow("quote in a header, closed further on")
            << QByteArray("[Printer\"]\nNAME=\"HP\"\n[Non-Delhi]\nSTATE=12\n[Ports]\nCOM1=/dev/ttyS1\n");
        QTest::newRow("CR line ends, a value ending in a backslash")
            << QByteArray("[Camera]\rIMAGE=C:\\Images\\\rDEVICE=/dev/video0\r[Non-Delhi]\rSTATE=12\rValid=3 M\\\r");
        QTest::newRow("CR CR LF line ends, a value ending in a backslash")
            << QByteArray("[Non-Delhi]\r\r\nSTATE=12\r\r\nValid=3 M\\\r\r\n[Camera]\r\r\nIMAGE=C:\\Images\\\r\r\nDEVICE=/dev/video0\r\r\n");
        QTest::newRow("CRLF line ends") << QByteArray("[Non-Delhi]\r\nSTATE = 12\r\nValid=6 Months\r\n\r\n[Ports]\r\nCOM1=/dev/ttyS1\r\n");
        QTest::newRow("BOM and comments")
            << QByteArray("\xEF\xBB\xBF; settings of the centre\n[Non-Delhi] ; its own\nKEY = 00CD-0102 ; the key\n; STATE=3\nSTATE=12\n\n");
        QTest::newRow("blanks around =") << QByteArray("[Non-Delhi]\n  STATE   =   12  \n\tValid\t=\t6 Months\t\n");
        QTest::newRow("duplicate sections")
            << QByteArray("[Non-Delhi]\nSTATE=12\nPASSPUCC=000001\n[Ports]\nCOM1=/dev/ttyS0\n[Non-Delhi]\nPASSPUCC=000009\nValid=3 Months\n");
        QTest::newRow("[General] with keys of sections")
            << QByteArray("[Security]\nADMINPASSWORD=own\n[General]\nSecurity\\ADMINPASSWORD=general\nNon-Delhi\\STATE=3\n"
                          "Ports\\COM2=/dev/ttyS2\n[Non-Delhi]\nSTATE=12\n");
        QTest::newRow("keys of a section before it in [General]")
            << QByteArray("Non-Delhi\\FAILPUCC=000007\nSecurity\\ADMINPASSWORD=general\n[Security]\nADMINPASSWORD=own\n");
        QTest::newRow("blanks after a quote") << QByteArray("[Printer]\nNAME=HP \"LaserJet\" 2nd floor  \n[Non-Delhi]\nSTATE=12\n");
        QTest::newRow("escapes in names, no name")
            << QByteArray("[Non-Delhi]\nK%+4Y=1\n%U0041BC=2\nD%4=3\n=no name\nSTATE=12\n[odd%20name]\nk%20y=6\n");
        QTest::newRow("last line cut in an escape") << QByteArray("[Non-Delhi]\nSTATE=12\nValid=3 M\\");
        QTest::newRow("quote open at the end") << QByteArray("[Non-Delhi]\nSTATE=12\nNAME=\"a  ");
        QTest::newRow("no line end at the end") << QByteArray("[Non-Delhi]\nSTATE=12");
        QTest::newRow("value carried on") << QByteArray("[Non-Delhi]\nCARRIED=x\\\n  y\nSTATE=12\nSPAN=\"a\nb\"\n");
        QTest::newRow("lists, kinds and escapes")
            << QByteArray("[Non-Delhi]\nLIST=a, b\nATS=@@x\nBYTES=@ByteArray(hi)\nRECT=@Rect(1 2 3 4)\nNOTRECT=@Rect(1 2)\n"
                          "ESC=\\x41\\101\\q\\t|  \nQUOTED=\"a;b\" tail\nSTATE=12\n");
        QTest::newRow("section of no keys at the end") << QByteArray("[Security]\nADMINPASSWORD=own\n[Non-Delhi]");
        QTest::newRow("empty file") << QByteArray();
    }
    void handEditedFileReadsAndSavesAsQSettingsReadsIt()
    {
        QFETCH(QByteArray, text);
        checkReadAndSave(text, "STATE", "7");
        checkReadAndSave(text, "FAILPUCC", "000778");
    }

    // The same over many files made of the pieces people type, line ends of every system among
    // them (a fixed sequence: each run tries the same files).
    void randomHandEditedFilesReadAndSaveAsQSettingsReadsThem()
    {
        const QList<QByteArray> headers = {"[Non-Delhi]", "[ Non-Delhi ]", "[Non-Delhi\t]", "[Security]", "[ Security ]",
                                           "[Non-Delhi ; x]", "[Ports]", "[General]", "[%General]", "[Printer\"]",
                                           "[Camera] junk", "[]", "[Non-Delhi", "[odd%20name]"};
        const QList<QByteArray> keys = {"STATE", "Valid", " FAILPUCC ", "Security\\ADMINPASSWORD", "Non-Delhi\\PASSPUCC",
                                        "K%+4", "%U0041", "", "\"q\"", "IMAGE", "COM1", "k%20y", "a\\b"};
        const QList<QByteArray> values = {"12", "3 M\\", "C:\\Images\\", "HP \"LaserJet\" 2nd  ", "a, b", "x;y", "\"a;b\" tail",
                                          "@@x", "@ByteArray(hi)", "\\x41\\101", "  sp  ", "\"open", "\xC3\xA9", "@Rect(1 2 3 4)",
                                          "", "=", "\\", "\\\"", "\"\"", "a\\\nb", "/dev/ttyS0"};
        const QList<QByteArray> lineEnds = {"\n", "\r\n", "\r", "\r\r\n", "\n\n", " \n", ""};
        quint32 seed = 67;
        const auto next = [&seed](int below) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % quint32(below));
        };
        for (int round = 0; round < 400; ++round) {
            QByteArray text = next(8) == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
            const QByteArray lineEnd = lineEnds.at(next(4)); // mostly one kind of line end a file
            const int lines = 1 + next(9);
            for (int l = 0; l < lines; ++l) {
                const int kind = next(10);
                if (kind < 3)
                    text += headers.at(next(headers.size()));
                else if (kind == 3)
                    text += "; a comment \"";
                else
                    text += keys.at(next(keys.size())) + (next(3) == 0 ? " = " : "=") + values.at(next(values.size()));
                text += next(5) == 0 ? lineEnds.at(next(lineEnds.size())) : lineEnd;
            }
            checkReadAndSave(text, next(2) == 0 ? "STATE" : "FAILPUCC", next(2) == 0 ? "000778" : " a;b\\");
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Reading takes time in proportion to the file: a file 32 times as long (more keys in a
    // section, or more sections) takes about 32 times as long to read a key from, never the square
    // of it. Its growth is held against that of a plain linear pass over the same two files (each
    // line split at "=" into a hash), each figure the processor time of this thread, best of seven
    // taken in turn: with every core busy the clock's times of reads of a few milliseconds swung
    // from 4 to 29 times for four times the file, and even the processor time of the large file
    // grew up to three times what it was quiet (its lines no longer stay in the caches), but that
    // of the plain pass over it grows alike. A linear reader grows about as the plain pass does
    // (1.2 to 2 times as much quiet, 0.4 to 3.3 with two busy loops on every core and four copies
    // of this test at once); one comparing every entry with every other, as an earlier reader did,
    // grew 28 to 40 times as much (and 1,000 times over for the file).
    void readTimeGrowsWithTheFile_data()
    {
        QTest::addColumn<bool>("sections"); // many sections, else many keys in one
        QTest::newRow("many keys") << false;
        QTest::newRow("many sections") << true;
    }
    void readTimeGrowsWithTheFile()
    {
        QFETCH(bool, sections);
        QTemporaryDir dir;
        const auto fileOf = [&](int count) {
            QByteArray text = "[Non-Delhi]\nSTATE=12\n";
            for (int i = 0; i < count; ++i)
                text += sections ? "[Section" + QByteArray::number(i) + "]\nKEY=" + QByteArray::number(i) + '\n'
                                 : "KEY" + QByteArray::number(i) + '=' + QByteArray::number(i) + '\n';
            const QString path = dir.filePath(QStringLiteral("keys%1.ini").arg(count));
            writeFile(path, text);
            return path;
        };
        bool readRight = true;
        const auto read = [&readRight](const QString& path) {
            SettingsStore::setFilePath(path);
            const SpeedLimit::Cost cost = SpeedLimit::measure([&readRight] { readRight &= SettingsStore::get("STATE") == "12"; });
            SettingsStore::setFilePath({});
            return cost;
        };
        qsizetype plainEntries = 0;
        const auto plainPass = [&plainEntries](const QString& path) {
            return SpeedLimit::measure([&] {
                QHash<QByteArray, QByteArray> entries;
                for (const QByteArray& line : fileBytes(path).split('\n')) {
                    const qsizetype eq = line.indexOf('=');
                    entries.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
                }
                plainEntries += entries.size();
            });
        };
        constexpr int Count = 2000, Factor = 32;
        const QString small = fileOf(Count), large = fileOf(Factor * Count);
        SpeedLimit::Cost smallRead, largeRead, smallPass, largePass;
        for (int run = 0; run < 7; ++run) {
            smallPass.keepBest(plainPass(small));
            smallRead.keepBest(read(small));
            largePass.keepBest(plainPass(large));
            largeRead.keepBest(read(large));
        }
        QVERIFY(readRight && plainEntries > 0);
        const double readGrowth = largeRead.cpuMs / smallRead.cpuMs, passGrowth = largePass.cpuMs / smallPass.cpuMs;
        const double growth = readGrowth / passGrowth;
        qInfo("%d entries: %.2f ms, %d: %.2f ms of processor time (%.1f times); a plain pass over them %.1f times: "
              "%.2f times as much",
              Count, smallRead.cpuMs, Factor * Count, largeRead.cpuMs, readGrowth, passGrowth, growth);
        QVERIFY2(growth < GrowthBound,
                 qPrintable(QStringLiteral("%1 times the file took %2 times as long to read, %3 times as much as a "
                                           "plain pass over it grew")
                                .arg(Factor)
                                .arg(readGrowth)
                                .arg(growth)));
    }

    // A save of values the file already holds writes nothing, however the file is laid out by
    // hand: it succeeds where nothing can be written, and the file keeps every byte.
    void savingStoredValuesWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("comment") << QByteArray("; the centre's settings\n[Non-Delhi]\nSTATE=12\nCHECK=0\nValid=6 Months\n");
        QTest::newRow("blanks around =") << QByteArray("[Non-Delhi]\nSTATE = 12\n  CHECK\t=0  \nValid= 6 Months\n");
        QTest::newRow("CRLF") << QByteArray("[Non-Delhi]\r\nSTATE=12\r\nCHECK=0\r\nValid=6 Months\r\n");
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF[Non-Delhi]\nSTATE=12\nCHECK=0\nValid=6 Months\n");
        QTest::newRow("trailing blank line") << QByteArray("[Non-Delhi]\nSTATE=12\nCHECK=0\nValid=6 Months\n\n");
        QTest::newRow("quoted, other section first")
            << QByteArray("[Ports]\nCOM1=/dev/ttyS0\n[Non-Delhi]\nSTATE=\"12\"\nCHECK=0\nValid=\"6 Months\"\n");
        QTest::newRow("duplicate sections") << QByteArray("[Non-Delhi]\nSTATE=3\nCHECK=0\n[Non-Delhi]\nSTATE=12\nValid=6 Months\n");
    }
    void savingStoredValuesWritesNothing()
    {
        QFETCH(QByteArray, text);
        TestEnv env;
        QVERIFY(QDir().mkpath(QFileInfo(env.settingsFile()).absolutePath()));
        writeFile(env.settingsFile(), text);
        {
            SizeLimit limit(4);
            QVERIFY(SettingsStore::set("STATE", "12"));
            QVERIFY(SettingsStore::set("state", "12"));
            QVERIFY(SettingsStore::setAll({{"CHECK", "0"}, {"Valid", "6 Months"}, {"STATE", "12"}}));
            QVERIFY(SettingsStore::save("Tovix", "NON-DELHI", "valid", "6 Months"));
            // A value that differs is written, and cannot be here.
            QVERIFY(!SettingsStore::setAll({{"CHECK", "0"}, {"STATE", "13"}}));
        }
        QCOMPARE(fileBytes(env.settingsFile()), text);
    }

    // A settings file that is a symbolic link into another folder, under another name: a work
    // file a killed writer left beside the file it leads to is removed by the next save, and the
    // link stays a link.
    void aLinkedFileIsTidiedWhereItIsWritten()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("settings")) && QDir().mkpath(dir.filePath("shared")));
        const QString link = dir.filePath("settings/Tovix.ini");
        const QString target = dir.filePath("shared/centre.ini");
        writeFile(target, "[Non-Delhi]\nSTATE=12\n");
        QVERIFY(QFile::link("../shared/centre.ini", link));
        const QString leftOver = dir.filePath("shared/.centre.ini.k1x9z0p4q7r2.tovix-part");
        writeFile(leftOver, "[Non-Delhi]\nSTATE=12\n[Security]\nADMINPASSWORD=hash\n");
        SettingsStore::setFilePath(link);
        const auto reset = qScopeGuard([] { SettingsStore::setFilePath({}); });

        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        QVERIFY(!QFile::exists(leftOver));
        QCOMPARE(QDir(dir.filePath("shared")).entryList(QDir::Files | QDir::Hidden), QStringList{"centre.ini"});
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QSettings(target, QSettings::IniFormat).value("Non-Delhi/PASSPUCC").toString(), QStringLiteral("000041"));
    }

    // A person's files beside the settings file (or beside the file a link leads to, where it is
    // written) are theirs whatever they are named, also those that look like an earlier work
    // file: saves keep every one byte for byte, while a killed writer's work file there goes.
    void aPersonsFilesBesideTheFileAreKept_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("beside the file") << false;
        QTest::newRow("beside a linked file's target") << true;
    }
    void aPersonsFilesBesideTheFileAreKept()
    {
        QFETCH(bool, linked);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("settings")) && QDir().mkpath(dir.filePath("shared")));
        const QString path = dir.filePath("settings/Tovix.ini");
        const QString written = linked ? dir.filePath("shared/centre.ini") : path;
        writeFile(written, "[Non-Delhi]\nSTATE=12\n");
        if (linked)
            QVERIFY(QFile::link("../shared/centre.ini", path));
        const QString folder = QFileInfo(written).absolutePath();
        const QString name = QFileInfo(written).fileName();
        QStringList theirs;
        for (const char* suffix : {".notes.part", ".old.part", ".backup.part", ".k1x9z.part", ".bak", "~"})
            theirs << name + QLatin1String(suffix);
        theirs << "." + name + ".swp" << "." + name + ".k1x9z.part" << "." + name + ".K1X9Z0P4Q7R2.tovix-part"
               << "." + name + ".k1x9z0p4q7r2.tovix-part.old" << name + ".k1x9z0p4q7r2.tovix-part"
               << "." + name + ".bak.tovix-part" << "." + name + ".notes.tovix-part" << "." + name + ".v2.tovix-part"
               << "." + name + ".backup2016.tovix-part";
        const auto bytesOf = [](const QString& file) { return QByteArray("their own " + file.toUtf8() + '\n'); };
        for (const QString& file : theirs)
            writeFile(folder + u'/' + file, bytesOf(file));
        const QString killed = folder + "/." + name + ".k1x9z0p4q7r2.tovix-part";
        writeFile(killed, "[Non-Delhi]\nSTATE=3\n");
        SettingsStore::setFilePath(path);
        const auto reset = qScopeGuard([] { SettingsStore::setFilePath({}); });

        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        QVERIFY(SettingsStore::setAll({{"FAILPUCC", "000007"}, {"STATE", "13"}}));
        for (const QString& file : theirs)
            QCOMPARE(fileBytes(folder + u'/' + file), bytesOf(file));
        QStringList expected = theirs + QStringList{name}; // the killed writer's work file is gone
        expected.sort();
        QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        present.sort();
        QCOMPARE(present, expected);
        QCOMPARE(SettingsStore::get("STATE"), QStringLiteral("13"));
    }

    // A clean-up that runs while a save's work file is flushed but not yet renamed into place
    // (here: from within the save, just before the rename) finds it held and leaves it: the save
    // succeeds.
    void aWorkFileBeingPutInPlaceIsNeverRemoved()
    {
        TestEnv env;
        env.setSettings({{"STATE", "12"}});
        const QString folder = QFileInfo(env.settingsFile()).absolutePath();
        QStringList held;
        WholeFile::setBeforeRenameHook([&](const QString& work) {
            WholeFile::removeLeftovers(folder, [](const QString&) { return true; });
            WholeFile::removeLeftover(work);
            if (QFile::exists(work))
                held << QFileInfo(work).fileName();
        });
        const auto unhook = qScopeGuard([] { WholeFile::setBeforeRenameHook({}); });

        QVERIFY2(SettingsStore::set("PASSPUCC", "000041"), qPrintable(SettingsStore::lastFailure()));
        QCOMPARE(held.size(), 1);
        QVERIFY2(held.first().startsWith(".Tovix.ini.") && held.first().endsWith(".tovix-part"), qPrintable(held.first()));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Tovix.ini"});
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));
        QCOMPARE(SettingsStore::get("STATE"), QStringLiteral("12"));
    }

    // Two settings folders whose files link one file: two copies of the program saving at the
    // same time each keep every change, as two saving through one name do; also where the shared
    // folder lets them make and open files by name but not list it, and while one of them is slow
    // to put its file in place (a reader of the file in between must not write over its change).
    void twoWritersThroughTwoLinksKeepEveryChange_data()
    {
        QTest::addColumn<bool>("listable");
        QTest::newRow("a folder that can be listed") << true;
        QTest::newRow("a folder that cannot be listed") << false;
    }
    void twoWritersThroughTwoLinksKeepEveryChange()
    {
        QFETCH(bool, listable);
        QTemporaryDir dir;
        for (const char* folder : {"a", "b", "shared"})
            QVERIFY(QDir().mkpath(dir.filePath(folder)));
        const QByteArray shared = QFile::encodeName(dir.filePath("shared"));
        writeFile(dir.filePath("shared/Tovix.ini"), "[Non-Delhi]\nSTATE=12\n");
        QVERIFY(QFile::link(dir.filePath("shared/Tovix.ini"), dir.filePath("a/Tovix.ini")));
        QVERIFY(QFile::link(dir.filePath("shared/Tovix.ini"), dir.filePath("b/Tovix.ini")));
        const auto reopen = qScopeGuard([&shared] { ::chmod(shared.constData(), 0700); });
        if (!listable) {
            // Write and search only, for everyone: the owner too.
            QVERIFY(::chmod(shared.constData(), 0333) == 0);
            const PermissionsHold hold;
            if (!hold.failure().isEmpty())
                QSKIP(qPrintable(hold.failure()));
            if (DIR* d = ::opendir(shared.constData())) {
                ::closedir(d);
                QSKIP("this process lists a folder of mode 0333 all the same");
            }
        }
        constexpr int Saves = 40;
        const auto writerThrough = [&dir](const char* writer) {
            return [&dir, writer] {
                const PermissionsHold hold; // the folder's mode holds for this copy as for any user
                // One copy is slow to put each file in place: the other saves meanwhile.
                if (writer[0] == 'a')
                    WholeFile::setBeforeRenameHook([](const QString&) { ::usleep(20000); });
                SettingsStore::setFilePath(dir.filePath(QStringLiteral("%1/Tovix.ini").arg(writer)));
                for (int i = 0; i < Saves; ++i)
                    if (!SettingsStore::set(QStringLiteral("%1%2").arg(writer).arg(i), QString::number(i))) {
                        std::fprintf(stderr, "%s\n", qPrintable(SettingsStore::lastFailure()));
                        return false;
                    }
                return true;
            };
        };
        QVERIFY(runTogether({writerThrough("a"), writerThrough("b")}));
        const QStringList lost = lostSaves(dir.filePath("shared/Tovix.ini"), {"a", "b"}, Saves);
        QVERIFY2(lost.isEmpty(), qPrintable("lost: " + lost.join(u' ')));
        QCOMPARE(theirValues(dir.filePath("shared/Tovix.ini")).value("Non-Delhi/STATE"), QStringLiteral("12"));
        QVERIFY(QFileInfo(dir.filePath("a/Tovix.ini")).isSymLink() && QFileInfo(dir.filePath("b/Tovix.ini")).isSymLink());
        QVERIFY(::chmod(shared.constData(), 0700) == 0);
        QCOMPARE(QDir(dir.filePath("shared")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Tovix.ini"});
    }

    // A save killed with its new file written but not yet in place leaves that work file beside
    // the settings file; the next save removes it, also in a shared folder that lets it make and
    // open files by name but not list it.
    void aKilledSavesWorkFileGoesWithTheNextSave_data()
    {
        QTest::addColumn<bool>("listable");
        QTest::newRow("a folder that can be listed") << true;
        QTest::newRow("a folder that cannot be listed") << false;
    }
    void aKilledSavesWorkFileGoesWithTheNextSave()
    {
        QFETCH(bool, listable);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("config")) && QDir().mkpath(dir.filePath("shared")));
        const QString shared = dir.filePath("shared");
        writeFile(shared + "/Tovix.ini", "[Non-Delhi]\nSTATE=12\n");
        const QString path = dir.filePath("config/Tovix.ini");
        QVERIFY(QFile::link(shared + "/Tovix.ini", path));
        SettingsStore::setFilePath(path);
        const auto reset = qScopeGuard([] { SettingsStore::setFilePath({}); });
        const auto killedSave = [] {
            WholeFile::setBeforeRenameHook([](const QString&) { ::_exit(0); });
            (void)SettingsStore::set("PASSPUCC", "000099");
            return false;
        };
        QVERIFY(runTogether({killedSave}));
        const QStringList left = QDir(shared).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(left.size(), 2);
        QVERIFY2(left.contains("Tovix.ini") && left.filter(".tovix-part").size() == 1, qPrintable(left.join(u' ')));

        const QByteArray folder = QFile::encodeName(shared);
        const auto reopen = qScopeGuard([&folder] { ::chmod(folder.constData(), 0700); });
        std::optional<PermissionsHold> hold;
        if (!listable) {
            QVERIFY(::chmod(folder.constData(), 0333) == 0);
            hold.emplace();
            if (!hold->failure().isEmpty())
                QSKIP(qPrintable(hold->failure()));
            if (DIR* d = ::opendir(folder.constData())) {
                ::closedir(d);
                QSKIP("this process lists a folder of mode 0333 all the same");
            }
        }
        QVERIFY2(SettingsStore::set("FAILPUCC", "000007"), qPrintable(SettingsStore::lastFailure()));
        hold.reset();
        QVERIFY(::chmod(folder.constData(), 0700) == 0);
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Tovix.ini"});
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000007"));
        QCOMPARE(SettingsStore::get("PASSPUCC"), QString());
        QCOMPARE(SettingsStore::get("STATE"), QStringLiteral("12"));
    }

    // A copy of an earlier version of the program (which keeps its saves apart by a lock on the
    // settings folder) and this one saving one file at the same time: every change of both is kept.
    void anEarlierVersionSavingTheSameFileLosesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tovix.ini");
        writeFile(path, "[Non-Delhi]\nSTATE=12\n");
        constexpr int Saves = 40;
        const auto earlier = [&path] {
            for (int i = 0; i < Saves; ++i)
                if (!earlierVersionSave(path, QStringLiteral("old%1").arg(i), QString::number(i)))
                    return false;
            return true;
        };
        const auto current = [&path] {
            // Slow to put each file in place: the other saves meanwhile if nothing holds it.
            WholeFile::setBeforeRenameHook([](const QString&) { ::usleep(1000); });
            SettingsStore::setFilePath(path);
            for (int i = 0; i < Saves; ++i)
                if (!SettingsStore::set(QStringLiteral("new%1").arg(i), QString::number(i))) {
                    std::fprintf(stderr, "%s\n", qPrintable(SettingsStore::lastFailure()));
                    return false;
                }
            return true;
        };
        QVERIFY(runTogether({earlier, current}));
        const QStringList lost = lostSaves(path, {"old", "new"}, Saves);
        QVERIFY2(lost.isEmpty(), qPrintable("lost: " + lost.join(u' ')));
        QCOMPARE(theirValues(path).value("Non-Delhi/STATE"), QStringLiteral("12"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Tovix.ini"});
    }

    // A folder that refuses a new file in it (the settings folder, or the one a link leads to),
    // while the file itself may be written: the save names the folder, and stores nothing.
    void aFolderThatRefusesTheWorkFileIsNamed_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("the settings folder") << false << true;
        QTest::newRow("the settings folder, no file yet") << false << false;
        QTest::newRow("the folder a link leads to") << true << true;
    }
    void aFolderThatRefusesTheWorkFileIsNamed()
    {
        QFETCH(bool, linked);
        QFETCH(bool, fileThere);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("config")) && QDir().mkpath(dir.filePath("shared")));
        const QString path = dir.filePath("config/Tovix.ini");
        const QString written = linked ? dir.filePath("shared/centre.ini") : path;
        const QString folder = QFileInfo(written).absolutePath();
        const QByteArray before = "[Non-Delhi]\nSTATE=12\n";
        if (fileThere)
            writeFile(written, before);
        if (linked)
            QVERIFY(QFile::link(written, path));
        const QByteArray folderName = QFile::encodeName(folder);
        QVERIFY(::chmod(folderName.constData(), 0555) == 0);
        const auto reopen = qScopeGuard([&folderName] { ::chmod(folderName.constData(), 0700); });
        SettingsStore::setFilePath(path);
        const auto reset = qScopeGuard([] { SettingsStore::setFilePath({}); });
        {
            const PermissionsHold hold;
            if (!hold.failure().isEmpty())
                QSKIP(qPrintable(hold.failure()));
            QVERIFY(!fileThere || ::access(QFile::encodeName(written).constData(), W_OK) == 0);
            QVERIFY(!SettingsStore::set("PASSPUCC", "000041"));
        }
        const QString reason = "The folder '" + QDir::toNativeSeparators(folder) + "' cannot be written (Permission denied)";
        QCOMPARE(SettingsStore::lastFailure(), reason + "; nothing was stored.");
        QCOMPARE(SettingsStore::lastFailureReason(), reason);
        QCOMPARE(fileBytes(written), fileThere ? before : QByteArray());
        QCOMPARE(QFileInfo::exists(written), fileThere);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QString());
    }

    // A folder where the file should be, named as one or reached by a link: the save says so.
    void aFolderInThePlaceOfTheFileIsNamed_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("folder") << false;
        QTest::newRow("link to a folder") << true;
    }
    void aFolderInThePlaceOfTheFileIsNamed()
    {
        QFETCH(bool, linked);
        QTemporaryDir dir;
        const QString path = dir.filePath("config/Tovix.ini");
        QVERIFY(QDir().mkpath(linked ? dir.filePath("elsewhere") : path));
        if (linked) {
            QVERIFY(QDir().mkpath(dir.filePath("config")));
            QVERIFY(QFile::link(dir.filePath("elsewhere"), path));
        }
        SettingsStore::setFilePath(path);
        const auto reset = qScopeGuard([] { SettingsStore::setFilePath({}); });
        QVERIFY(!SettingsStore::set("PASSPUCC", "000041"));
        QCOMPARE(SettingsStore::lastFailure(), QDir::toNativeSeparators(path) + " is a folder, not a file; nothing was stored.");
        QCOMPARE(SettingsStore::get("PASSPUCC"), QString());
    }

    // A named pipe in the place of the file is never opened (a read would wait for a writer for
    // ever): it reads as empty, a save is refused with the reason, and the pipe stays a pipe.
    void aPipeInThePlaceOfTheFileIsNeverOpened()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("config")));
        const QString path = dir.filePath("config/Tovix.ini");
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        SettingsStore::setFilePath(path);
        const auto reset = qScopeGuard([] { SettingsStore::setFilePath({}); });
        QCOMPARE(SettingsStore::get("PASSPUCC"), QString());
        QVERIFY(!SettingsStore::set("PASSPUCC", "000041"));
        QCOMPARE(SettingsStore::lastFailure(), QDir::toNativeSeparators(path)
                                                   + " is not an ordinary file (a named pipe, a device or a socket); "
                                                     "nothing was stored.");
        struct stat st{};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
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
