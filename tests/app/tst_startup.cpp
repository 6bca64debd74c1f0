#include "../reports/backup_fixture.h"
#include "denied_device.h"
#include "dialog_script.h"
#include "failing_write.h"
#include "platform/database.h"
#include "platform/folder_listing.h"
#include "refused_reads.h"
#include "platform/passwords.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/sqlite_files.h"
#include "session/app_state.h"
#include "session/security.h"
#include "app/startup.h"
#include "reports/backup_store.h"
#include "test_env.h"
#include "window_driver.h"
#include "pseudo_terminal.h"
#include "app/main_window.h"
#include "app/toolbar.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"
#include "inspection/numbering.h"
#include "install/install_page1.h"
#include "install/install_page2.h"
#include "install/install_page3.h"
#include "install/install_page5.h"
#include "platform/masked_edit.h"
#include "reports/frm_backup.h"
#include "reports/step_progress.h"
#include "inspection/photo_files.h"
#include "inspection/record_store.h"
#include "platform/installation_lock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QSettings>
#include <QStandardPaths>
#include <QAction>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QMap<QString, QString> allSettings(const QString& file)
{
    QMap<QString, QString> out;
    QSettings s(file, QSettings::IniFormat);
    for (const QString& k : s.allKeys())
        out.insert(k, s.value(k).toString());
    return out;
}

// Thrown where a restore's process would end: after its commit, with one photograph in place.
struct RestoreEnded
{
};

// Notes, at the first window shown, which of the files it is given are not there with their bytes.
class FirstWindowWatch : public QObject
{
public:
    explicit FirstWindowWatch(QMap<QString, QByteArray> files) : m_files(std::move(files))
    {
        qApp->installEventFilter(this);
    }
    ~FirstWindowWatch() override { qApp->removeEventFilter(this); }
    bool sawWindow = false;
    bool sawProgress = false;
    QStringList missingAtFirstWindow;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String(StepProgress::ObjectName))
            sawProgress = true;
        // The progress of the completion itself shows no test.
        if (!sawWindow && e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()
            && o->objectName() != QLatin1String(StepProgress::ObjectName)) {
            sawWindow = true;
            for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
                if (BackupFixture::bytesOf(it.key()) != it.value())
                    missingAtFirstWindow << QFileInfo(it.key()).fileName();
        }
        return false;
    }

private:
    QMap<QString, QByteArray> m_files;
};

// Where a restore's process ends.
enum class CutShort {
    WritingPhotographs, // before its commit, half of its photographs in their work files
    NoLongerCancellable, // before its commit, every photograph in its work file
    AfterCommit,         // after its commit, one photograph in place
    CountersRaised,      // before its commit, the counters already raised
};

// An installed centre whose restore of tests 1..tests (one day each in March 2016, each with its
// photograph) ended at `when`: the photographs not in place wait in the restore's work folder.
// expected: each photograph's path and bytes. The database is closed.
void restoreCutShort(TestEnv& env, int tests, QMap<QString, QByteArray>& expected, CutShort when)
{
    using namespace BackupFixture;
    env.setCompleteInstallation();
    env.openDatabase();
    QStringList days;
    for (int i = 0; i < tests; ++i)
        days << QStringLiteral("2016-03-%1").arg(2 + i % 28, 2, 10, QLatin1Char('0'));
    addTestsWithPhotos(days);
    const QString backup = env.programFolder() + "/march.sqlite";
    QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), backup).value_or(-1), tests);
    sqlExec("delete from tbl_Details");
    for (int i = 1; i <= tests; ++i) {
        QVERIFY(QFile::remove(PhotoFiles::path(QStringLiteral("P%1.qzp").arg(i))));
        expected.insert(PhotoFiles::path(QStringLiteral("P%1.qzp").arg(i)), photoOf(i));
    }
    BackupStore::setRestorePhotoHook([when, tests](qint64 done, bool committed) {
        if (committed ? when == CutShort::AfterCommit : when == CutShort::WritingPhotographs && done == tests / 2)
            throw RestoreEnded{};
    });
    BackupStore::setRestoreCommitHook([when] {
        if (when == CutShort::CountersRaised)
            throw RestoreEnded{};
    });
    bool ended = false;
    try {
        BackupStore::restoreFrom(backup, {}, [when] {
            if (when == CutShort::NoLongerCancellable)
                throw RestoreEnded{};
        });
    } catch (const RestoreEnded&) {
        ended = true;
    }
    BackupStore::setRestorePhotoHook({});
    BackupStore::setRestoreCommitHook({});
    QVERIFY(ended);
    const qsizetype waiting = when == CutShort::AfterCommit ? tests - 1 : when == CutShort::WritingPhotographs ? tests / 2 : tests;
    QCOMPARE(PhotoFiles::restoreLeftovers().size(), waiting);
    Database::close();
}

void restoreCutShortAfterItsCommit(TestEnv& env, int tests, QMap<QString, QByteArray>& expected)
{
    restoreCutShort(env, tests, expected, CutShort::AfterCommit);
}

} // namespace

Q_DECLARE_METATYPE(CutShort)

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void emptyStoreGoesToWizardWritingNothing()
    {
        TestEnv env;
        DialogScript script;
        script.answerOk();
        QVERIFY(StartUp());
        QCOMPARE(script.shown().size(), 1);
        const auto& box = script.last();
        QCOMPARE(box.title, QStringLiteral("Welcome to KORVA products"));
        QCOMPARE(box.text, QStringLiteral("Thank you for your interest in our products,\r For further proceedings connect instrument to PC."));
        QCOMPARE(box.icon, Dialogs::Icon::None);
        QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
        QVERIFY(TestEnv::visibleWindow("frmInstalSettings1"));
        QVERIFY(!app().MainWindow);
        QVERIFY(!QFile::exists(env.settingsFile()));
        QVERIFY(Database::isOpen());
    }

    void incompleteInstallation_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("wizard");
        QTest::newRow("complete") << "00CD-0102" << "0" << "9600" << "12" << "0000-0000" << false;
        QTest::newRow("empty version is enough") << "00CD-0102" << "0" << "9600" << "12" << "" << false;
        QTest::newRow("key of 8") << "00CD-010" << "0" << "9600" << "12" << "0000-0000" << true;
        QTest::newRow("key of 10") << "00CD-01023" << "0" << "9600" << "12" << "0000-0000" << true;
        QTest::newRow("no key") << "" << "0" << "9600" << "12" << "0000-0000" << true;
        QTest::newRow("no port") << "00CD-0102" << "" << "9600" << "12" << "0000-0000" << true;
        QTest::newRow("no baud") << "00CD-0102" << "0" << "" << "12" << "0000-0000" << true;
        QTest::newRow("no state") << "00CD-0102" << "0" << "9600" << "" << "0000-0000" << true;
    }
    void incompleteInstallation()
    {
        QFETCH(QString, key);
        QFETCH(QString, port);
        QFETCH(QString, baud);
        QFETCH(QString, state);
        QFETCH(QString, version);
        QFETCH(bool, wizard);
        TestEnv env;
        const std::pair<const char*, QString> values[] = {
            {"KEY", key}, {"PORT", port}, {"BAUD", baud}, {"STATE", state}, {"VERSION", version}};
        for (const auto& [k, v] : values)
            if (!v.isEmpty())
                QVERIFY(SettingsStore::set(k, v));
        if (!wizard)
            env.createDatabase();
        DialogScript script;
        if (wizard)
            script.answerOk();
        QVERIFY(StartUp());
        QCOMPARE(bool(TestEnv::visibleWindow("frmInstalSettings1")), wizard);
        QCOMPARE(bool(app().MainWindow), !wizard);
        if (!wizard) {
            QVERIFY(app().MainWindow->isVisible());
            QCOMPARE(app().MainWindow->windowTitle(), QStringLiteral("KORVA Tovix"));
        }
    }

    void completeStoreWritesOnlyTheDefaults()
    {
        TestEnv env;
        env.setCompleteInstallation("00cd-0102", "12");
        const auto before = allSettings(env.settingsFile());
        DialogScript script;
        QVERIFY(StartUp());
        const auto after = allSettings(env.settingsFile());

        QMap<QString, QString> expected = before;
        expected.insert("Non-Delhi/PASSPUCC", "000001");
        expected.insert("Non-Delhi/FAILPUCC", "000001");
        expected.insert("Non-Delhi/WITHLABEL", "False");
        expected.insert("Non-Delhi/CHECK", "0"); // the settings window's load leaves CHECK at "0"
        const QString guest = after.value("Non-Delhi/GUESTPASSWORD");
        QVERIFY(Passwords::isHash(guest));
        QVERIFY(Passwords::verify("TOBYN", guest));
        expected.insert("Non-Delhi/GUESTPASSWORD", guest);
        QCOMPARE(after, expected);

        // The key is upper-cased in memory only.
        QCOMPARE(app().InstrumentKey, QStringLiteral("00CD-0102"));
        QCOMPARE(SettingsStore::get("KEY"), QStringLiteral("00cd-0102"));
        QCOMPARE(app().BaudText, QStringLiteral("9600"));
        QCOMPARE(app().PortIndex, 0);
        QVERIFY(!app().WithLabel);
        QCOMPARE(app().TemperatureUnit, QString(QChar(176)) + " C");
        QVERIFY(QDir(ProgramFolder::picturePath()).exists());
    }

    void existingValuesAreKept()
    {
        TestEnv env;
        env.setCompleteInstallation();
        env.setSettings({{"PASSPUCC", "41"}, {"FAILPUCC", "000007"}, {"WITHLABEL", "True"}, {"CHECK", "1"},
                         {"PORT", "2"}, {"BAUD", "19200"}, {"Valid", "3 Months"}});
        QVERIFY(Security::SetGuestPassword("DESK"));
        const auto before = allSettings(env.settingsFile());
        DialogScript script;
        QVERIFY(StartUp());
        QCOMPARE(allSettings(env.settingsFile()), before);
        QCOMPARE(app().PortIndex, 2);
        QCOMPARE(app().BaudText, QStringLiteral("19200"));
        QVERIFY(app().WithLabel);
        QVERIFY(app().CoCorrector);
        QVERIFY(Security::IsGuestPassword("DESK"));
    }

    void checkIsZeroUnlessExactlyOne_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("coCorrector");
        QTest::newRow("one") << "1" << "1" << true;
        QTest::newRow("one with text") << "1abc" << "1" << true;
        QTest::newRow("two") << "2" << "0" << true;
        QTest::newRow("zero") << "0" << "0" << false;
        QTest::newRow("text") << "yes" << "0" << false;
    }
    void checkIsZeroUnlessExactlyOne()
    {
        QFETCH(QString, check);
        QFETCH(QString, stored);
        QFETCH(bool, coCorrector);
        TestEnv env;
        env.setCompleteInstallation();
        QVERIFY(SettingsStore::set("CHECK", check));
        DialogScript script;
        QVERIFY(StartUp());
        QCOMPARE(SettingsStore::get("CHECK"), check == "1abc" ? check : stored);
        QCOMPARE(app().CoCorrector, coCorrector);
    }

    void derivedState_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("serial");
        QTest::addColumn<int>("stateIndex");
        QTest::addColumn<QString>("statePassword");
        QTest::addColumn<QString>("savedState");
        QTest::newRow("201 Karnataka") << "00C9-0001" << "12" << 0 << 1 << 12 << "WQEBKA" << "12";
        QTest::newRow("201 Kerala: printout mode") << "00C9-0001" << "13" << 4 << 1 << 13 << "WQEBKL" << "13";
        QTest::newRow("201 lower case") << "00c9-00ff" << "13.0" << 4 << 255 << 13 << "WQEBKL" << "13.0";
        QTest::newRow("202") << "00CA-0102" << "27" << 1 << 258 << 27 << "WQEBWB" << "27";
        QTest::newRow("205") << "00CD-0102" << "0" << 2 << 258 << 0 << "WQEBAP" << "0";
        QTest::newRow("unknown model code kept") << "0001-0002" << "5" << 1 << 2 << 5 << "WQEBDL" << "5";
        QTest::newRow("serial above 7FFF") << "00CD-8001" << "12" << 2 << 32769 << 12 << "WQEBKA" << "12";
        QTest::newRow("serial FFFF") << "00CD-FFFF" << "12" << 2 << 65535 << 12 << "WQEBKA" << "12";
        QTest::newRow("state 99999") << "00CD-0102" << "99999" << 2 << 258 << 12 << "WQEBKA" << "12";
        QTest::newRow("state 30") << "00CD-0102" << "30" << 2 << 258 << 12 << "WQEBKA" << "12";
        QTest::newRow("state 12.5 rounds to even") << "00CD-0102" << "12.5" << 2 << 258 << 12 << "WQEBKA" << "12.5";
        QTest::newRow("state text reads 0") << "00CD-0102" << "KA" << 2 << 258 << 0 << "WQEBAP" << "KA";
    }
    void derivedState()
    {
        QFETCH(QString, key);
        QFETCH(QString, state);
        QFETCH(int, model);
        QFETCH(int, serial);
        QFETCH(int, stateIndex);
        QFETCH(QString, statePassword);
        QFETCH(QString, savedState);
        TestEnv env;
        env.setCompleteInstallation(key, state);
        QVERIFY(SettingsStore::set("VERSION", "0001-0007"));
        DialogScript script;
        QVERIFY(StartUp());
        QCOMPARE(app().AnalyserModel, model);
        QCOMPARE(app().InstrumentSerial, serial);
        QCOMPARE(app().StateIndex, stateIndex);
        QVERIFY(Security::IsStateAdminPassword(statePassword));
        QCOMPARE(SettingsStore::get("STATE"), savedState);
        QCOMPARE(app().IdentificationString, QStringLiteral("KORVA Tovix 2.3.00/0001-0007/") + QString::number(serial));
        // The about box's product line is the string's first 18 characters.
        QCOMPARE(app().IdentificationString.left(18), QStringLiteral("KORVA Tovix 2.3.00"));
    }

    void identificationStringVersion_data()
    {
        QTest::addColumn<QStringList>("versions"); // "<null>" for a null value
        QTest::addColumn<QString>("expected");
        QTest::newRow("last non-empty in ascending order") << QStringList{"1.0", "", "1.1"} << "KORVA Tovix 1.1/0000-0000/258";
        QTest::newRow("null skipped") << QStringList{"<null>", "1.0"} << "KORVA Tovix 1.0/0000-0000/258";
        QTest::newRow("text order") << QStringList{"1.10", "1.9"} << "KORVA Tovix 1.9/0000-0000/258";
        QTest::newRow("empty table") << QStringList{} << "KORVA Tovix /0000-0000/258";
    }
    void identificationStringVersion()
    {
        QFETCH(QStringList, versions);
        QFETCH(QString, expected);
        TestEnv env;
        env.setCompleteInstallation();
        env.openDatabase();
        sqlExec("delete from tbl_Version");
        for (const QString& v : versions)
            sqlExec("insert into tbl_Version (Version) values (?)", {v == "<null>" ? QVariant() : QVariant(v)});
        DialogScript script;
        QVERIFY(StartUp());
        QCOMPARE(app().IdentificationString, expected);
    }

    void centreDetails()
    {
        TestEnv env;
        env.setCompleteInstallation();
        env.openDatabase();
        sqlExec("update tbl_Centre set Name = ?, Address1 = ?, Address2 = ?, Address3 = ?, PhoneNo = ?, LabelCode = ?, "
                "StationCode = ?, LicenceNo = ?, LicenceValidity = ?",
                {"Sri Ganesh Emission Test Centre", "12, MG Road", "Shivajinagar", "Bengaluru", QVariant(), "KA01",
                 "0042", "PUC/1234", QVariant()});
        DialogScript script;
        QVERIFY(StartUp());
        QCOMPARE(app().CentreName, QStringLiteral("Sri Ganesh Emission Test Centre"));
        QCOMPARE(app().CentreAddress3, QStringLiteral("Bengaluru"));
        QCOMPARE(app().CentreLabelCode, QStringLiteral("KA01"));
        QCOMPARE(app().CentreStationCode, QStringLiteral("0042"));
        QCOMPARE(app().CentreLicenceNo, QStringLiteral("PUC/1234"));
        QCOMPARE(app().CentrePhone, QString());
        QCOMPARE(app().CentreLicenceValidity, QString());
    }

    void failuresEndStartUpWithABox_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("says");
        QTest::newRow("no centre row") << "centre" << "current record";
        QTest::newRow("not a database") << "file" << "is not a Tovix database";
        QTest::newRow("empty file") << "empty" << "is not a Tovix database";
        QTest::newRow("another program's database") << "foreign" << "is not a Tovix database";
        QTest::newRow("database missing") << "missing" << "was not found";
        QTest::newRow("newer database") << "newer" << "newer version of Tovix";
    }
    void failuresEndStartUpWithABox()
    {
        QFETCH(QString, damage);
        QFETCH(QString, says);
        TestEnv env;
        env.setCompleteInstallation();
        if (damage == "centre" || damage == "newer") {
            env.openDatabase();
            if (damage == "centre")
                sqlExec("delete from tbl_Centre");
            else
                sqlExec(QStringLiteral("PRAGMA user_version = %1").arg(Database::currentVersion() + 1));
            Database::close();
        } else if (damage == "missing") {
            QVERIFY(QFile::remove(Database::filePath()));
        } else if (damage == "foreign") {
            QVERIFY(QFile::remove(Database::filePath()));
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(Database::filePath());
            QVERIFY(db.open());
            sqlExec(db, "create table notes (body text)");
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        } else {
            QFile f(Database::filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (damage == "file")
                f.write("this is not a database file, it is a note left by somebody");
        }
        DialogScript script;
        script.answerOk();
        QVERIFY(!StartUp());
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(script.last().text.startsWith("Error No : "));
        QVERIFY(script.last().text.split('\n').value(1).size() > 0);
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QCOMPARE(script.last().title, QStringLiteral("Tovix"));
        QVERIFY2(script.last().text.contains(says), qPrintable(script.last().text));
        if (damage != "centre")
            QVERIFY2(script.last().text.contains(QDir::toNativeSeparators(Database::filePath())), qPrintable(script.last().text));
        QVERIFY(!app().MainWindow);
        // A missing database is never replaced by an empty one.
        QCOMPARE(QFile::exists(Database::filePath()), damage != "missing");
    }

    // An intact database in a program folder whose writes fail (SQLite makes its shared-memory
    // file beside the database at its first read): the start says what happened and that the
    // database was left as it was, never that it is not a Tovix database; with room again the
    // program starts on it.
    void intactDatabaseOnAFailingDisk_data()
    {
        FailingWrite::addRows();
    }
    void intactDatabaseOnAFailingDisk()
    {
        QFETCH(FailingWrite::Way, way);
        FAILING_WRITE_RERUN(way, 4096);
        TestEnv env;
        env.setCompleteInstallation();
        env.openDatabase();
        Database::close(); // in WAL mode, as an installed centre's database is between runs
        const QString path = Database::filePath();
        QVERIFY(!QFileInfo::exists(path + "-shm"));
        const QByteArray before = BackupFixture::bytesOf(path);
        DialogScript script;
        script.answerOk();
        {
            FailingWrite::During failing(way);
            QVERIFY(!StartUp());
        }
        QCOMPARE(script.shown().size(), 1);
        const QString text = script.last().text;
        QVERIFY2(!text.contains(QLatin1String("not a Tovix database")), qPrintable(text));
        const QString file = QDir::toNativeSeparators(path);
        if (FailingWrite::onDisk(way))
            QCOMPARE(text, QStringLiteral("Error No : 75\nThe disk holding %1 is full; the database '%2' was not opened and is "
                                          "unchanged. Free some space and start Tovix again.")
                               .arg(QDir::toNativeSeparators(env.programFolder()), file));
        else
            QCOMPARE(text, QStringLiteral("Error No : -2147467259\nThe database '%1' could not be opened (File too large); it "
                                          "was left as it was.")
                               .arg(file));
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QVERIFY(!Database::isOpen());
        QVERIFY(!app().MainWindow);
        QCOMPARE(BackupFixture::bytesOf(path), before);

        QVERIFY(StartUp());
        QCOMPARE(script.shown().size(), 1);
        QSqlQuery check = sqlExec("PRAGMA integrity_check");
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    }

    // Reads of the database that the disk refuses at the start (EIO) name the database and how,
    // never as no Tovix database or as one that could not be opened; it is left as it was, and
    // once the disk reads again the program starts on it.
    void unreadableDatabaseAtTheStart_data()
    {
        QTest::addColumn<int>("skip"); // reads that go through first
        QTest::newRow("the first read") << 0;
        QTest::newRow("a read of its tables") << 2;
    }
    void unreadableDatabaseAtTheStart()
    {
        QFETCH(int, skip);
        TestEnv env;
        env.setCompleteInstallation();
        env.openDatabase();
        Database::close();
        const QString path = Database::filePath();
        const QByteArray before = BackupFixture::bytesOf(path);
        DialogScript script;
        script.answerOk();
        SqliteFiles::failCalls(QString::fromLatin1(Database::FileName), SqliteFiles::Operation::Read, EIO, skip, -1);
        const bool started = StartUp();
        const int fired = SqliteFiles::faultsFired();
        SqliteFiles::clearFaults();
        QVERIFY(!started);
        QVERIFY(fired > 0);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Error No : 75\nThe database '%1' could not be read (%2); it was not opened and "
                                                    "is unchanged. Check the disk it lies on, then start Tovix again.")
                                         .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(EIO))));
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QVERIFY(!Database::isOpen());
        QVERIFY(!app().MainWindow);
        QCOMPARE(BackupFixture::bytesOf(path), before);

        QVERIFY(StartUp());
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(app().MainWindow);
    }

    // A folder where the database file belongs is named as a folder, never in the driver's words
    // ("unable to open database file"), and left as it was with what it holds.
    void databaseThatIsAFolderIsNamedSo()
    {
        TestEnv env;
        env.setCompleteInstallation();
        const QString path = Database::filePath();
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile::copy(env.settingsFile(), path + "/kept"));
        DialogScript script;
        script.answerOk();
        QVERIFY(!StartUp());
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Error No : 75\n'%1' is a folder, not the database file; it was left as it "
                                                    "was. Move it aside and put the database file in its place, then start "
                                                    "Tovix again.")
                                         .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QVERIFY(!Database::isOpen());
        QVERIFY(!app().MainWindow);
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"kept"});
    }

    // A database SQLite cannot use for the file system's permissions: the start names what cannot
    // be written or read and the system's reason, never the database file as read-only when it is
    // the folder (SQLite makes the database's -wal and -shm there at the first read), never in the
    // driver's words. A database this user may read but not write (the file, or a -wal or -shm of
    // another user that it may only read) is refused too: SQLite would open it read-only without a
    // word and make its -wal and -shm read-only like it. Nothing is made in the folder, the database
    // is unchanged, and once mended as the message says the program starts on it, for this user.
    void databaseThatCannotBeUsedNamesWhy_data()
    {
        QTest::addColumn<QString>("refused"); // "folder", or the database file's suffix ("" for the file itself)
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherUsers"); // a file another user (nobody) left
        QTest::addColumn<QString>("says");
        const QString companion = "Error No : 75\n'<file><suffix>', which SQLite keeps beside the database, cannot be "
                                  "written (Permission denied); the database '<file>' was not opened and is unchanged. "
                                  "Make that file writable for the user Tovix runs as, and start Tovix again.";
        QTest::newRow("program folder read-only")
            << "folder" << 0500 << false
            << "Error No : 75\nThe folder '<folder>' holding the database cannot be written (Permission denied); the "
               "database '<file>' was not opened and is unchanged. Make the folder writable for the user Tovix runs as, "
               "and start Tovix again.";
        QTest::newRow("database file unreadable")
            << "" << 0 << false
            << "Error No : 75\nThe database '<file>' could not be opened (Permission denied); it was left as it was.";
        QTest::newRow("database file read-only")
            << "" << 0400 << false
            << "Error No : 75\nThe database '<file>' is read-only; it was not opened and is unchanged. Make it writable "
               "for the user Tovix runs as, and start Tovix again.";
        QTest::newRow("shared-memory file of another user") << "-shm" << 0600 << true << companion;
        QTest::newRow("shared-memory file of another user, read-only to this one") << "-shm" << 0644 << true << companion;
        QTest::newRow("wal file of another user, read-only to this one") << "-wal" << 0644 << true << companion;
    }
    void databaseThatCannotBeUsedNamesWhy()
    {
        QFETCH(QString, refused);
        QFETCH(int, mode);
        QFETCH(bool, otherUsers);
        QFETCH(QString, says);
        TestEnv env;
        env.setCompleteInstallation();
        env.openDatabase();
        Database::close(); // in WAL mode, as an installed centre's database is between runs
        const QString folder = env.programFolder();
        const QString path = Database::filePath();
        const QString refusedPath = refused == "folder" ? folder : path + refused;
        const QByteArray refusedName = QFile::encodeName(refusedPath);
        const QByteArray before = BackupFixture::bytesOf(path);
        // A -wal or -shm another user (nobody, 65534) left: empty, as one left by a program that
        // read the database and ended.
        if (!QFileInfo::exists(refusedPath)) {
            QFile f(refusedPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (otherUsers && ::chown(refusedName.constData(), 65534, 65534) != 0)
            QSKIP("a file of another user is made by root only");
        struct stat kept {};
        QCOMPARE(::stat(refusedName.constData(), &kept), 0);
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        DialogScript script;
        script.answerOk();
        {
            PermissionsHold hold;
            if (!hold.failure().isEmpty())
                QSKIP(qPrintable(hold.failure()));
            QCOMPARE(::chmod(refusedName.constData(), mode_t(mode)), 0);
            const auto mended = qScopeGuard([&] { ::chmod(refusedName.constData(), kept.st_mode & 07777); });
            QVERIFY(!StartUp());
            QCOMPARE(script.shown().size(), 1);
            says.replace("<folder>", QDir::toNativeSeparators(folder))
                .replace("<file>", QDir::toNativeSeparators(path))
                .replace("<suffix>", refused);
            QCOMPARE(script.last().text, says);
            QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
            QVERIFY(!Database::isOpen());
            QVERIFY(!app().MainWindow);
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);

            // Mended as told, for the user the program runs as: the next start is an ordinary one.
            if (otherUsers)
                QCOMPARE(::chown(refusedName.constData(), ::geteuid(), ::getegid()), 0);
            QCOMPARE(::chmod(refusedName.constData(), refused == "folder" ? 0700 : 0600), 0);
            QCOMPARE(BackupFixture::bytesOf(path), before);
            QVERIFY(StartUp());
            QCOMPARE(script.shown().size(), 1);
            QVERIFY(app().MainWindow);
            QVERIFY(sqlExec("select count(*) from tbl_Centre").next());
            QVERIFY(!QFileInfo(path + "-wal").exists() || QFileInfo(path + "-wal").isWritable());
        }
    }

    // A start while another program holds the database (the sqlite3 shell in exclusive locking
    // mode, in a transaction) names it as in use, in the program's words and not SQLite's
    // ("database is locked"); once that program has ended, the program starts on it.
    void databaseInUseByAnotherProgramAtTheStart()
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            QSKIP("the sqlite3 shell is not installed");
        TestEnv env;
        env.setCompleteInstallation();
        env.openDatabase();
        Database::close();
        const QByteArray before = BackupFixture::bytesOf(Database::filePath());
        QProcess other;
        other.start(shell, {Database::filePath()});
        QVERIFY(other.waitForStarted());
        other.write("PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nselect 'held', count(*) from tbl_Centre;\n");
        QByteArray said;
        while (!said.contains("held|1") && other.waitForReadyRead(10000))
            said += other.readAllStandardOutput();
        QVERIFY2(said.contains("held|1"), said.constData());
        DialogScript script;
        script.answerOk();
        QVERIFY(!StartUp());
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text,
                 QStringLiteral("Error No : -2147467259\nThe database '%1' is in use by another program; it was not opened "
                                "and is unchanged. Close that program, or wait for it to finish, and start Tovix again.")
                     .arg(QDir::toNativeSeparators(Database::filePath())));
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QVERIFY(!Database::isOpen());
        QVERIFY(!app().MainWindow);
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(BackupFixture::bytesOf(Database::filePath()), before);
        QVERIFY(StartUp());
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(app().MainWindow);
    }

    // An installed centre without its database is told what works: a backup file is no database
    // (put in its place it is refused), so a new installation, Restore, and the counters set on.
    void missingDatabaseSaysHowToRecover()
    {
        TestEnv env;
        env.setCompleteInstallation();
        QVERIFY(QFile::remove(Database::filePath()));
        DialogScript script;
        script.answerOk();
        QVERIFY(!StartUp());
        QCOMPARE(script.shown().size(), 1);
        const QString text = script.last().text;
        QVERIFY2(text.startsWith(QStringLiteral("Error No : 53\n")), qPrintable(text));
        for (const QString& says :
             {QStringLiteral("A backup file is not a database"),
              QStringLiteral("move the settings file '%1' aside").arg(QDir::toNativeSeparators(SettingsStore::filePath())),
              QStringLiteral("Restore the latest backup in the Backup window, before a test is saved"),
              QStringLiteral("The restore moves the next Pass and Fail numbers past the highest restored ones by itself"),
              QStringLiteral("\"Next no\" box of the \"Certificate No.\" row")})
            QVERIFY2(text.contains(says), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("back (from a backup)")), qPrintable(text));
    }

    // A backup put where the database belongs is named as a backup, and the way back start-up
    // gives works as written: move the file aside, move the settings file aside, start (a new
    // installation through the wizard), Restore the moved file in the Backup window; the test
    // window then goes on after the highest restored numbers, also past a gap in them (numbers
    // the backup does not hold were given all the same).
    void backupInTheDatabasesPlaceGivesTheWayBack()
    {
        using namespace BackupFixture;
        TestEnv env;
        env.setCompleteInstallation();
        env.setSettings({{"PASSPUCC", "000003"}, {"FAILPUCC", "000002"}});
        env.openDatabase();
        addTestsWithPhotos({"2016-03-02", "2016-03-03", "2016-03-04"});
        for (int i = 1; i <= 2; ++i) {
            QVariantList row = fullRow(10 + i, QStringLiteral("2016-03-05"));
            row[SavedTests::Col::PUCCNo] = QStringLiteral("FAB017%1").arg(i, 6, 10, QLatin1Char('0'));
            row[SavedTests::Col::Result] = QStringLiteral("FAIL");
            insertStoredRow(row);
        }
        // The last ones given, after numbers this backup does not hold.
        QVariantList passed = fullRow(20, QStringLiteral("2016-03-06"));
        passed[SavedTests::Col::Result] = QStringLiteral("PASS");
        insertStoredRow(passed);
        QVariantList failed = fullRow(19, QStringLiteral("2016-03-06"));
        failed[SavedTests::Col::PUCCNo] = QStringLiteral("FAB017000009");
        failed[SavedTests::Col::Result] = QStringLiteral("FAIL");
        insertStoredRow(failed);
        const QString made = env.programFolder() + "/backups/march.sqlite";
        QDir().mkpath(QFileInfo(made).absolutePath());
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), made).value_or(-1), 7);
        Database::close();
        QVERIFY(QFile::remove(Database::filePath()));
        QVERIFY(QFile::copy(made, Database::filePath()));

        // Start-up names the file as a backup and says what to do.
        auto script = std::make_unique<DialogScript>();
        script->answerOk();
        QVERIFY(!StartUp());
        const QString text = script->last().text;
        QVERIFY2(text.startsWith(QStringLiteral("Error No : ")), qPrintable(text));
        for (const QString& says :
             {QStringLiteral("'%1' is a Tovix backup, not the database").arg(QDir::toNativeSeparators(Database::filePath())),
              QStringLiteral("move this file aside"),
              QStringLiteral("move the settings file '%1' aside and start Tovix again").arg(QDir::toNativeSeparators(SettingsStore::filePath())),
              QStringLiteral("Restore the file you moved in the Backup window, before a test is saved"),
              QStringLiteral("The restore moves the next Pass and Fail numbers past the highest restored ones by itself")})
            QVERIFY2(text.contains(says), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("is missing")), qPrintable(text));
        QVERIFY(!app().MainWindow);

        // As it says: the file aside, the settings file aside, start again.
        const QString moved = env.programFolder() + "/from-the-database-place.sqlite";
        QVERIFY(QFile::rename(Database::filePath(), moved));
        QVERIFY(QFile::rename(SettingsStore::filePath(), SettingsStore::filePath() + ".old"));
        resetApp();
        PseudoTerminal pty;
        QVERIFY(pty.open());
        qputenv("TOVIX_COM3", pty.slavePath().toLocal8Bit());
        const auto unsetPort = qScopeGuard([] { qunsetenv("TOVIX_COM3"); });
        script = std::make_unique<DialogScript>();
        script->answerOk(); // the welcome box
        QVERIFY(StartUp());
        auto* page1 = qobject_cast<frmInstalSettings1*>(TestEnv::visibleWindow("frmInstalSettings1"));
        QVERIFY(page1);
        QTest::keyClicks(page1->MaskEdBox1, QStringLiteral("00C9-0102"));
        page1->cmdNext->click();
        auto* page2 = qobject_cast<frmInstalSettings2*>(TestEnv::visibleWindow("frmInstalSettings2"));
        QVERIFY(page2);
        choose(page2->cboPort, 2);
        QTRY_VERIFY(page2->cmdNext->isEnabled());
        page2->cmdNext->click();
        auto* page3 = qobject_cast<frmInstalSettings3*>(TestEnv::visibleWindow("frmInstalSettings3"));
        QVERIFY(page3);
        choose(page3->cboState, 13); // a model 201 there has no instrument page
        page3->cmdNext->click();
        auto* page5 = qobject_cast<frmCentreDetails*>(TestEnv::visibleWindow("frmCentreDetails"));
        QVERIFY(page5);
        const QStringList centre{"Sai Emission Testing", "12 MG Road", "Shivajinagar", "Kochi", "0484 2286 1234",
                                 "AB", "017", "LIC/4411", "31/12/2027"};
        for (int i = 0; i < 9; ++i)
            page5->Text1[i]->setText(centre[i]);
        page5->cmdFinish->click();
        QVERIFY(app().MainWindow && app().MainWindow->isVisible());
        auto* mw = qobject_cast<frmMainMdi*>(app().MainWindow.data());
        QVERIFY(mw);

        // Restore the moved file in the Backup window.
        mw->Toolbar1->findChild<QAction*>(QStringLiteral("btnBackup"))->trigger();
        frmBackup* backupWindow = frmBackup::loaded();
        QVERIFY(backupWindow);
        backupWindow->SSTab1->setCurrentIndex(1);
        script->answerFile(moved).answerOk();
        QTest::mouseClick(backupWindow->cmdrestBrowse, Qt::LeftButton);
        QTest::mouseClick(backupWindow->cmdRestore, Qt::LeftButton);
        QVERIFY2(script->last().text.startsWith(QStringLiteral("Test result has been restored"))
                     && script->last().text.contains(QStringLiteral("\r\n\r\n7 restored, 0 skipped")),
                 qPrintable(script->last().text));
        backupWindow->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The test window goes on after the highest restored numbers; the counters need no hand.
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000020"));
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000009"));
        mw->Toolbar1->findChild<QAction*>(QStringLiteral("btnNew"))->trigger();
        frmNew* w = frmNew::loaded();
        QVERIFY(w);
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("AB017000021"));
        QCOMPARE(Numbering::nextPassedNumber(), QStringLiteral("AB017000021"));
        QCOMPARE(Numbering::failedNumber(app().CentreLabelCode, app().CentreStationCode, SettingsStore::get("FAILPUCC")),
                 QStringLiteral("FAB017000010"));
        QCOMPARE(script->pending(), 0);
        w->close();
        TestEnv::closeAllWindows();
    }

    void legacyGuestPasswordIsRehashed()
    {
        TestEnv env;
        env.setCompleteInstallation();
        QVERIFY(SettingsStore::set("GUESTPASSWORD", "COUNTER1"));
        DialogScript script;
        QVERIFY(StartUp());
        const QString stored = SettingsStore::get("GUESTPASSWORD");
        QVERIFY(Passwords::isHash(stored));
        QVERIFY(Security::IsGuestPassword("COUNTER1"));
        QVERIFY(!Security::IsGuestPassword("TOBYN"));
    }

    // A guest password that is no password (left by an earlier version of the settings window)
    // does not outlive the run: start-up puts the default back.
    void emptyGuestPasswordGetsTheDefault()
    {
        TestEnv env;
        env.setCompleteInstallation();
        QVERIFY(SettingsStore::set("GUESTPASSWORD", Passwords::hash(QString())));
        DialogScript script;
        QVERIFY(StartUp());
        QVERIFY(Passwords::verify("TOBYN", SettingsStore::get("GUESTPASSWORD")));
        QVERIFY(Security::IsGuestPassword("TOBYN"));
        QVERIFY(!Security::IsGuestPassword(QString()));
    }

    void garbledPrintTypeReadsFalse()
    {
        TestEnv env;
        env.setCompleteInstallation();
        QVERIFY(SettingsStore::set("WITHLABEL", "Yes please"));
        DialogScript script;
        QVERIFY(StartUp());
        QVERIFY(!app().WithLabel);
        QCOMPARE(SettingsStore::get("WITHLABEL"), QStringLiteral("Yes please"));
    }

    void pictureFolderLeftAloneWhenPresent()
    {
        TestEnv env;
        env.setCompleteInstallation();
        QDir().mkpath(ProgramFolder::picturePath());
        QFile photo(ProgramFolder::picturePath() + "/P41.qzp");
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
        photo.close();
        DialogScript script;
        QVERIFY(StartUp());
        QVERIFY(QFile::exists(ProgramFolder::picturePath() + "/P41.qzp"));
    }

    // A restore whose process ended after its commit left photographs in its work folder: start-up
    // puts them in place before any window shows, so that a backup made at once carries them.
    void restoreCutShortAfterItsCommitIsFinishedBeforeAnyWindow()
    {
        using namespace BackupFixture;
        TestEnv env;
        const int tests = 4;
        QMap<QString, QByteArray> expected;
        restoreCutShortAfterItsCommit(env, tests, expected);
        if (QTest::currentTestFailed())
            return;

        FirstWindowWatch watch(expected);
        DialogScript script;
        QVERIFY(StartUp());
        QVERIFY(watch.sawWindow);
        QCOMPARE(watch.missingAtFirstWindow, QStringList());
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
        QCOMPARE(script.shown().size(), 0); // its tests are stored: nothing to tell

        // A backup made right after start-up carries every photograph.
        const QString after = env.programFolder() + "/after.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), after).value_or(-1), tests);
        OtherFile file(after);
        QSqlQuery q = sqlExec(file.db(), QStringLiteral("select count(*) from %1").arg(QLatin1String(BackupStore::PhotoTable)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), tests);
    }

    // A stored test whose photograph still waits in its work file (a power cut between the commit
    // and the move, a commit whose outcome the disk left unknown): the start puts it in place before
    // any window shows, and deletes a work file no row names; the saved-test window then shows the
    // photograph.
    void workFilesAreSettledBeforeAnyWindow()
    {
        using namespace BackupFixture;
        TestEnv env;
        env.setCompleteInstallation();
        env.openDatabase();
        addTestsWithPhotos({"2016-03-02"});
        QDir().mkpath(PhotoFiles::pendingFolder());
        const QString waiting = PhotoFiles::pendingPathFor(pucc(1), QStringLiteral("P1.qzp"));
        QVERIFY(QFile::rename(PhotoFiles::path(QStringLiteral("P1.qzp")), waiting));
        const QString orphan = PhotoFiles::pendingPathFor(pucc(2), QStringLiteral("P2.qzp"));
        writeBytes(orphan, photoOf(2));
        Database::close();

        FirstWindowWatch watch({{PhotoFiles::path(QStringLiteral("P1.qzp")), photoOf(1)}});
        DialogScript script;
        QVERIFY(StartUp());
        QVERIFY(watch.sawWindow);
        QCOMPARE(watch.missingAtFirstWindow, QStringList());
        QVERIFY(!QFile::exists(waiting));
        QVERIFY(!QFile::exists(orphan));
        QCOMPARE(script.shown().size(), 0);

        auto* main = qobject_cast<frmMainMdi*>(app().MainWindow.data());
        QVERIFY(main);
        QAction* open = main->Toolbar1->findChild<QAction*>(QStringLiteral("btnOpen"));
        QVERIFY(open);
        open->trigger();
        frmOpen* w = frmOpen::loaded();
        QVERIFY(w);
        w->showCertificateNo(pucc(1));
        QVERIFY(!w->Image1->pixmap().isNull());
        QCOMPARE(script.shown().size(), 0);
    }

    // Many photographs of a restore cut short after its commit: start-up puts them in place in
    // sight (a progress window with a line that says what happens, its bar moving), and a second
    // start meanwhile is told that, not to use a window that is not open yet; once it is done, a
    // second start gets the usual message.
    void interruptedRestoreIsCompletedInSight()
    {
        using namespace BackupFixture;
        TestEnv env;
        const int tests = 120;
        QMap<QString, QByteArray> expected;
        restoreCutShortAfterItsCommit(env, tests, expected);
        if (QTest::currentTestFailed())
            return;

        const QString folder = ProgramFolder::path();
        QVERIFY(ClaimInstallation());
        int finished = 0;
        bool shown = false;
        QString line, secondCopy;
        int bar = -1;
        InstallationLock::State second = InstallationLock::State::Held;
        RecordStore::setStepHook([&](RecordStore::Step s) {
            if (s != RecordStore::Step::RestoredPhotoFinished || ++finished != 100)
                return;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* p = qobject_cast<QProgressDialog*>(w);
                if (p && p->objectName() == QLatin1String(StepProgress::ObjectName) && p->isVisible()) {
                    shown = true;
                    line = p->labelText();
                    bar = p->value();
                }
            }
            second = InstallationLock(folder).state();
            secondCopy = AlreadyRunningMessage(folder);
        });
        const auto noHook = qScopeGuard([] { RecordStore::setStepHook({}); });
        FirstWindowWatch watch(expected);
        DialogScript script;
        QVERIFY(StartUp());
        QCOMPARE(finished, tests - 1);
        QVERIFY(shown);
        QCOMPARE(line, QString::fromLatin1(CompletingRestoreLine));
        QVERIFY2(bar > 0, qPrintable(QString::number(bar)));
        QCOMPARE(second, InstallationLock::State::HeldElsewhere);
        QCOMPARE(secondCopy, QString::fromLatin1(CompletingRestoreText).arg(QDir::toNativeSeparators(folder)));
        QVERIFY(!secondCopy.contains(QLatin1String("Use the Tovix window that is open")));
        // Every photograph in place before a window showing tests; then the usual message.
        QCOMPARE(watch.missingAtFirstWindow, QStringList());
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
        QVERIFY(app().MainWindow && app().MainWindow->isVisible());
        QCOMPARE(AlreadyRunningMessage(folder), QString::fromLatin1(AlreadyRunningText).arg(QDir::toNativeSeparators(folder)));
    }

    // A restore that ended before its commit stored nothing: at the next start its work files are
    // deleted at once, with no progress saying that photographs are put in place and nothing that
    // tells a second copy a restore is being completed; the operator is told that the restore of
    // that file did not complete and is to be run again, and, when it had raised the counters
    // already, that the numbers it raised past stay passed over (the counters stay where it put
    // them). Told once: the next start says nothing.
    void restoreCutShortBeforeItsCommitIsTold_data()
    {
        QTest::addColumn<CutShort>("when");
        QTest::newRow("while writing its photographs") << CutShort::WritingPhotographs;
        QTest::newRow("once it could no longer be cancelled") << CutShort::NoLongerCancellable;
        QTest::newRow("after it raised the counters") << CutShort::CountersRaised;
    }
    void restoreCutShortBeforeItsCommitIsTold()
    {
        using namespace BackupFixture;
        QFETCH(CutShort, when);
        TestEnv env;
        // The file's tests are the centre's own, after where its numbering stands.
        QVERIFY(SettingsStore::set("PASSPUCC", "000010"));
        app().CentreLabelCode = QStringLiteral("AB");
        app().CentreStationCode = QStringLiteral("017");
        const int tests = 120;
        QMap<QString, QByteArray> expected;
        restoreCutShort(env, tests, expected, when);
        if (QTest::currentTestFailed())
            return;
        const QString passNow = SettingsStore::get("PASSPUCC");
        QString raised;
        if (when == CutShort::CountersRaised) {
            QVERIFY2(passNow != QLatin1String("000010"), qPrintable(passNow));
            raised = QStringLiteral("\r\n\r\nIt had already raised the certificate counter past the file's numbers: PASSPUCC "
                                    "from 000010 to %1. The numbers it raised past stay passed over: no new test is given "
                                    "them.")
                         .arg(passNow);
        } else {
            QCOMPARE(passNow, QStringLiteral("000010"));
        }
        resetApp();

        const QString folder = ProgramFolder::path();
        QVERIFY(ClaimInstallation());
        QStringList activities;
        RecordStore::setStepHook([&](RecordStore::Step) {
            const QString activity = InstallationLock::activityIn(folder);
            if (!activity.isEmpty())
                activities << activity;
        });
        const auto noHook = qScopeGuard([] { RecordStore::setStepHook({}); });
        FirstWindowWatch watch({});
        DialogScript script;
        script.answerOk();
        QVERIFY(StartUp());
        QVERIFY(!watch.sawProgress);
        QCOMPARE(activities, QStringList());
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text,
                 QStringLiteral("The restore of '%1' did not complete: Tovix ended before its tests were stored, and none of "
                                "them is in the database. Restore that file again.")
                         .arg(QDir::toNativeSeparators(env.programFolder() + "/march.sqlite"))
                     + raised);
        QCOMPARE(script.last().icon, Dialogs::Icon::Exclamation);
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
        QCOMPARE(QDir(PhotoFiles::restoreFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(pictureFiles(), QStringList());
        QCOMPARE(countOf(Database::connection()), 0);
        QCOMPARE(SettingsStore::get("PASSPUCC"), passNow);
        QVERIFY(app().MainWindow && app().MainWindow->isVisible());
        QCOMPARE(AlreadyRunningMessage(folder), QString::fromLatin1(AlreadyRunningText).arg(QDir::toNativeSeparators(folder)));

        TestEnv::closeAllWindows();
        Database::close();
        resetApp();
        script.clear();
        QVERIFY(StartUp());
        QCOMPARE(script.shown().size(), 0);
    }

    // The start's settling meets a read of the database that the disk refuses (another program
    // has just written to it), each read refused in turn, while photographs of a restore cut short
    // after its commit wait for their tests: a look-up of the rows that name them that fails
    // part-way is never taken for their end. The start either settles everything or names the
    // database and does not start; no stored test's photograph is lost, and once the disk reads
    // again the start puts every one in place.
    void settlingUnderRefusedReadsLosesNoPhotograph()
    {
        using namespace BackupFixture;
        TestEnv env;
        const int tests = 300;
        QMap<QString, QByteArray> expected;
        restoreCutShortAfterItsCommit(env, tests, expected);
        if (QTest::currentTestFailed())
            return;
        // The work files as the restore left them: each round starts from them.
        QMap<QString, QByteArray> work;
        for (const PhotoFiles::Leftover& l : PhotoFiles::restoreLeftovers())
            work.insert(l.pendingPath, bytesOf(l.pendingPath));
        QCOMPARE(work.size(), tests - 1);
        QMap<QString, QByteArray> inPlace;
        for (const QString& f : pictureFiles())
            inPlace.insert(PhotoFiles::path(f), bytesOf(PhotoFiles::path(f)));
        const QString path = QDir::toNativeSeparators(Database::filePath());
        const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
        const QStringList told{
            QStringLiteral("Error No : %3\nThe database '%1' could not be read (%2) while the start settled the work files of "
                           "its tests; Tovix did not start. Check the disk it lies on, then start Tovix again.")
                .arg(path, reason)
                .arg(ErrorNo::DatabaseFailure),
            QStringLiteral("Error No : %3\nThe database '%1' could not be read (%2) while the start settled the work files of "
                           "its tests; Tovix did not start. Check the disk it lies on, then start Tovix again.")
                .arg(path, reason)
                .arg(ErrorNo::PathFileAccess)};
        int whileSettling = 0;
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the start never got through");
            for (auto it = work.cbegin(); it != work.cend(); ++it)
                if (!QFileInfo::exists(it.key()))
                    writeBytes(it.key(), it.value());
            for (const QString& f : pictureFiles())
                if (!inPlace.contains(PhotoFiles::path(f)))
                    QVERIFY(QFile::remove(PhotoFiles::path(f)));
            DialogScript script;
            script.answerOk();
            int fired = 0;
            bool started = false;
            {
                env.openDatabase();
                Database::close();
                RefusedReads refused(skip);
                QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
                started = StartUp();
                fired = refused.end();
            }
            // Every photograph is in place or still waits in its work file, byte for byte.
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                const QString name = QFileInfo(it.key()).fileName();
                const QString waiting = PhotoFiles::restoreWorkPathFor(pucc(name.mid(1).chopped(4).toInt()), name);
                QVERIFY2(bytesOf(it.key()) == it.value() || bytesOf(waiting) == it.value(), qPrintable(name));
            }
            if (fired == 0) {
                QVERIFY(started);
                QCOMPARE(script.shown().size(), 0);
                QCOMPARE(pictureFiles().size(), tests);
                QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
                break;
            }
            QVERIFY(!started);
            QCOMPARE(script.shown().size(), 1);
            // The steps before the settling tell a read of theirs in their own words.
            const QString text = script.last().text;
            QVERIFY2(text.contains(path), qPrintable(text));
            if (text.contains(QLatin1String("work files"))) {
                QVERIFY2(told.contains(text), qPrintable(text));
                ++whileSettling;
            }
            QVERIFY(!app().MainWindow);
            TestEnv::closeAllWindows();
            Database::close();
            resetApp();
        }
        QVERIFY(whileSettling > 0);
    }

    // A work folder the disk refuses to list (at its opening, or part-way through its names) is
    // never taken as empty: the start names the folder and the system's reason and does not start,
    // and nothing in it is deleted, a stored test's photograph waiting there nor a work file no
    // row names; once the folder reads again the start settles both.
    void workFolderThatCannotBeListedStopsTheStart_data()
    {
        QTest::addColumn<bool>("restoring"); // the restore's work folder, else the saves'
        QTest::addColumn<int>("entriesFirst");
        QTest::newRow("a restore's, at its opening") << true << 0;
        QTest::newRow("a restore's, part-way") << true << 1;
        QTest::newRow("the saves', at its opening") << false << 0;
        QTest::newRow("the saves', part-way") << false << 1;
    }
    void workFolderThatCannotBeListedStopsTheStart()
    {
        using namespace BackupFixture;
        QFETCH(bool, restoring);
        QFETCH(int, entriesFirst);
        TestEnv env;
        env.setCompleteInstallation();
        env.openDatabase();
        addTestsWithPhotos({"2016-03-02"});
        const auto workPath = [restoring](const QString& number, const QString& name) {
            return restoring ? PhotoFiles::restoreWorkPathFor(number, name) : PhotoFiles::pendingPathFor(number, name);
        };
        const QString folder = restoring ? PhotoFiles::restoreFolder() : PhotoFiles::pendingFolder();
        QDir().mkpath(folder);
        const QString waiting = workPath(pucc(1), QStringLiteral("P1.qzp"));
        QVERIFY(QFile::rename(PhotoFiles::path(QStringLiteral("P1.qzp")), waiting));
        const QString orphan = workPath(pucc(2), QStringLiteral("P2.qzp"));
        writeBytes(orphan, photoOf(2));
        Database::close();

        DialogScript script;
        script.answerOk();
        FolderListing::failListings(folder, EIO, entriesFirst);
        const bool started = StartUp();
        const int fired = FolderListing::faultsFired();
        FolderListing::clearFaults();
        QVERIFY(fired > 0);
        QVERIFY(!started);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text,
                 QStringLiteral("Error No : 75\nThe folder '%1' could not be read (%2) while the start settled the work files "
                                "of its tests; Tovix did not start. Check the disk it lies on, then start Tovix again.")
                     .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(EIO))));
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QVERIFY(!app().MainWindow);
        QCOMPARE(bytesOf(waiting), photoOf(1));
        QCOMPARE(bytesOf(orphan), photoOf(2));

        script.clear();
        QVERIFY(StartUp());
        QCOMPARE(script.shown().size(), 0);
        QCOMPARE(bytesOf(PhotoFiles::path(QStringLiteral("P1.qzp"))), photoOf(1));
        QVERIFY(!QFileInfo::exists(waiting));
        QVERIFY(!QFileInfo::exists(orphan));
    }

    // Under umask 000 the folders the program makes are no one else's to write into: the settings
    // folder (and any folder made above it) its owner's alone, the program folder, Picture and
    // the photographs' work folders writable by the owner alone; a settings folder and a Picture
    // folder that an earlier run left open to everyone are narrowed.
    void foldersAreKeptToTheirOwner()
    {
        const mode_t umaskBefore = ::umask(0);
        const auto umaskBack = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
        const auto modeOf = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        QTemporaryDir top;
        TestEnv env;
        const QString config = top.path() + "/config-home/xdg/Tovix";
        const QString program = top.path() + "/data-home/share/Tovix";
        SettingsStore::setFilePath(config + "/Tovix.ini");
        ProgramFolder::setPath(program);
        env.setCompleteInstallation();
        {
            DialogScript script;
            QVERIFY(StartUp());
        }
        // The photographs' work folders: a save's and a restore's.
        { PhotoFiles::PendingPhoto pending(QStringLiteral("AB017000001"), QStringLiteral("P1.qzp")); }
        BackupFixture::addTestsWithPhotos({"2016-03-02"});
        const QString backup = top.path() + "/march.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 3, 1), QDate(2016, 3, 31), backup).value_or(-1), 1);
        sqlExec("delete from tbl_Details");
        QVERIFY(QFile::remove(PhotoFiles::path("P1.qzp")));
        QCOMPARE(BackupStore::restoreFrom(backup).value_or(BackupStore::Counts{}).photos, 1);

        for (const QString& f : {top.path() + "/config-home", top.path() + "/config-home/xdg", config})
            QCOMPARE(modeOf(f), 0700);
        // Nor is a file the program wrote writable by anyone else: the photograph, the backup.
        for (const QString& f : {PhotoFiles::path("P1.qzp"), backup})
            QVERIFY2(modeOf(f) >= 0 && (modeOf(f) & 022) == 0, qPrintable(f));
        for (const QString& f : {top.path() + "/data-home", top.path() + "/data-home/share", program,
                                 ProgramFolder::picturePath(), PhotoFiles::pendingFolder(), PhotoFiles::restoreFolder()})
            QCOMPARE(modeOf(f), 0755);

        // Left open to everyone by an earlier run: narrowed at the next write and start.
        TestEnv::closeAllWindows();
        Database::close();
        resetApp();
        QVERIFY(::chmod(QFile::encodeName(config).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(ProgramFolder::picturePath()).constData(), 0777) == 0);
        QVERIFY(SettingsStore::set("WITHLABEL", "False"));
        {
            DialogScript script;
            QVERIFY(StartUp());
        }
        QCOMPARE(modeOf(config), 0700);
        QCOMPARE(modeOf(ProgramFolder::picturePath()), 0755);
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
