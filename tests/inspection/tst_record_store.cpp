#include "denied_device.h"
#include "dialog_script.h"
#include "disk_crash.h"
#include "failing_write.h"
#include "size_limit.h"
#include "test_env.h"
#include "unwritable_database.h"

#include "platform/database.h"
#include "platform/disk_stop.h"
#include "platform/sqlite_files.h"
#include "platform/numbers.h"
#include "platform/passwords.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/video_capture.h"
#include "platform/whole_file.h"
#include "inspection/numbering.h"
#include "inspection/photo_files.h"
#include "inspection/record_store.h"
#include "certificates/common/print_prom.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cerrno>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

using RecordStore::Step;
Q_DECLARE_METATYPE(RecordStore::Step)

namespace {

const QString Label = QStringLiteral("KA");
const QString Station = QStringLiteral("01");

QImage frame()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(30, 160, 90));
    return img;
}

// A test record as the test window builds it: one value per column, in column order.
QVariantList makeRow(const QString& pucc, const QString& result)
{
    QVariantList row;
    for (int i = 0; i < RecordStore::ColumnCount; ++i)
        row << QVariant();
    const QStringList texts = {pucc, "Owner", "-", "-", "-", "2016-03-05", "10:15 AM"};
    for (int i = 0; i < texts.size(); ++i)
        row[i] = texts[i];
    row[7] = result == "PASS" ? QVariant(4711.0) : QVariant(0.0);
    row[8] = "KA 01 AB 1234";
    row[9] = "2012";
    row[10] = "4 Stroke";
    row[11] = "4 Wheeler";
    row[12] = "MAKE";
    row[13] = "MODEL";
    row[14] = "Petrol";
    row[15] = "NO";
    row[16] = "-";
    row[17] = "-";
    row[18] = "12345";
    row[20] = "4.5";
    row[21] = "1500";
    row[23] = "--";
    row[24] = "120";
    row[25] = "--";
    for (int i = 26; i <= 36; ++i)
        row[i] = QStringLiteral("v%1").arg(i);
    row[37] = result;
    row[38] = "50";
    row[39] = 3;
    row[40] = "False";
    row[89] = "+919876543210";
    return row;
}

QString number(bool pass, int serial)
{
    return (pass ? QString() : QStringLiteral("F")) + Label + Station + Num::zeroPad(serial, 6);
}

RecordStore::SaveResult save(const QString& pucc, const QString& result, QVariantList row = {})
{
    if (row.isEmpty())
        row = makeRow(pucc, result);
    VideoCapture camera;
    return RecordStore::saveTest({row, pucc, result}, [&](const QString& p) { camera.saveFrame(p); });
}

int rowCount()
{
    QSqlQuery q = sqlExec("select count(*) from tbl_Details");
    q.next();
    return q.value(0).toInt();
}

QStringList files(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QStringList everyFile()
{
    return files(ProgramFolder::picturePath()) + files(PhotoFiles::pendingFolder());
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString pictureOf(const QString& pucc)
{
    QSqlQuery q = sqlExec("select Picture from tbl_Details where PUCCNo = ?", {pucc});
    return q.next() ? q.value(0).toString() : QString();
}

// A file-size limit below the size of the settings file growSettingsFile() leaves.
constexpr qint64 SettingsLimit = 300;

// A settings file larger than SettingsLimit, as an installed centre's is (password hashes).
void growSettingsFile()
{
    QVERIFY(SettingsStore::save("Tovix", "Security", "ADMINPASSWORD", Passwords::hash("MUDOR")));
    QVERIFY(SettingsStore::save("Tovix", "Security", "INSTALLPASSWORD", Passwords::hash("WQEB")));
    QVERIFY(SettingsStore::set("GUESTPASSWORD", Passwords::hash("TOBYN")));
}

// Stores bare rows prefix + serial for serials from..to (only the number is written).
void storeSerials(const QString& prefix, int from, int to)
{
    sqlExec("with recursive s(n) as (select ? union all select n + 1 from s where n < ?) "
            "insert into tbl_Details (PUCCNo) select ? || printf('%06d', n) from s",
            {from, to, prefix});
}

// What an earlier version's withdrawal left when cut short: the photograph set aside into its
// work file. Gives the work file.
QString setAsideAsBefore(const QString& pucc, const QString& name)
{
    QDir().mkpath(PhotoFiles::pendingFolder());
    const QString work = PhotoFiles::pendingPathFor(pucc, name);
    if (!QFile::rename(PhotoFiles::path(name), work))
        qWarning("could not set %s aside", qPrintable(name));
    return work;
}

int thrownNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TovixError& e) {
        return e.number;
    }
    return 0;
}

// After recovery: every row has its photograph, every photograph its row (but those of
// withdrawals interrupted after their row went, when orphansAllowed: no row names them), no
// pending file, and each counter names the highest serial stored under it.
void checkConsistent(bool orphansAllowed = false)
{
    RecordStore::recover(Label, Station);
    QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());

    QSqlQuery q = sqlExec("select PUCCNo, Picture, Result from tbl_Details");
    QSet<QString> pictures;
    qint64 maxPass = -1, maxFail = -1;
    while (q.next()) {
        const QString pucc = q.value(0).toString();
        const QString picture = q.value(1).toString();
        QVERIFY2(!pictures.contains(picture), qPrintable("photograph of two tests " + picture));
        pictures.insert(picture);
        QVERIFY2(!PhotoFiles::load(PhotoFiles::path(picture)).isNull(), qPrintable(picture));
        const qint64 serial = qint64(Num::val(pucc.right(6)));
        (q.value(2).toString() == "PASS" ? maxPass : maxFail) = std::max(q.value(2).toString() == "PASS" ? maxPass : maxFail, serial);
    }
    if (!orphansAllowed)
        for (const QString& f : files(ProgramFolder::picturePath()))
            QVERIFY2(pictures.contains(f), qPrintable("orphan photograph " + f));
    if (maxPass >= 0)
        QCOMPARE(qint64(Num::val(SettingsStore::get("PASSPUCC"))), maxPass);
    if (maxFail >= 0)
        QCOMPARE(qint64(Num::val(SettingsStore::get("FAILPUCC"))), maxFail);
}

// The child process: saves tests one after another as the test window would (recovery at each
// opening, the next number from the counter), until it is killed or its hook ends it.
int runChild(const QString& setup)
{
    const QStringList p = setup.split(u'|');
    ProgramFolder::setPath(p.value(0));
    SettingsStore::setFilePath(p.value(1));
    const QString mode = p.value(2);
    VideoCapture::useFakeFrame(frame());
    Database::open();
    int saves = 0;
    const bool exitMode = mode.startsWith("exit:");
    if (exitMode) {
        const int step = mode.mid(5).toInt();
        RecordStore::setStepHook([step, &saves](Step s) {
            if (int(s) == step && saves == 2)
                ::_exit(0); // ends the process on the spot, as a power cut would
        });
    }
    // The second test, and about a third of them in a loop, are withdrawn right after the save,
    // as a Karnataka Reset before printing does.
    QRandomGenerator rng{quint32(::getpid())};
    for (int i = 0;; ++i) {
        RecordStore::recover(Label, Station);
        const bool pass = i % 3 != 2;
        const int serial = int(Num::val(SettingsStore::get(pass ? "PASSPUCC" : "FAILPUCC"))) + 1;
        ++saves;
        const QString pucc = number(pass, serial);
        save(pucc, pass ? "PASS" : "FAIL");
        if (exitMode ? saves == 2 : rng.bounded(10) < 3)
            RecordStore::rollbackUnprintedTest(pucc, pass ? "PASS" : "FAIL");
        if (exitMode && saves > 3)
            return 3; // the hook never fired
    }
}

// The highest row id in tbl_Details (0: none), read while another process may be writing: nothing
// while that writer holds the database (busy, locked, or the shared-memory lock given up after
// SQLite's retries, "locking protocol"); any other failure is thrown.
std::optional<qint64> highestRowId()
{
    try {
        QSqlQuery q = sqlExec("select coalesce(max(rowid), 0) from tbl_Details");
        if (q.next())
            return q.value(0).toLongLong();
    } catch (const SqlFailure& e) {
        if (!e.inUse() && e.code != SQLITE_PROTOCOL)
            throw;
    }
    return std::nullopt;
}

// killAfterMs < 0: wait for the child to end by itself.
void runChildProcess(const TestEnv& env, const QString& mode, int killAfterMs)
{
    // Nothing else writes before the child starts.
    const qint64 before = highestRowId().value_or(-1);
    QVERIFY(before >= 0);
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("TOVIX_STORE_CHILD", env.programFolder() + '|' + env.settingsFile() + '|' + mode);
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    if (killAfterMs >= 0) {
        // Once the child has stored something, let it run on a little, then kill it (on a busy
        // machine the child's start takes a while). The child withdraws some of what it stores,
        // so the number of rows and the highest row id fall back as well as grow: the wait
        // watches the highest row id seen so far, which only grows (SQLite gives a new row the
        // highest row id plus one: a store the child keeps raises it for good).
        qint64 highestSeen = before;
        const auto stored = [&] {
            highestSeen = std::max(highestSeen, highestRowId().value_or(before));
            return highestSeen > before;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stored(), 90000);
        QTest::qWait(killAfterMs);
        child.kill();
        QVERIFY(child.waitForFinished(10000));
    } else {
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
    }
}

} // namespace

class TestTestStore : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RecordStore::setStepHook({});
    }

    void savesRowPhotographAndCounter_data()
    {
        QTest::addColumn<QString>("pucc");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("counter");
        QTest::newRow("passed") << "KA01000042" << "PASS" << "P42.qzp" << "PASSPUCC";
        QTest::newRow("failed") << "FKA01000007" << "FAIL" << "F7.qzp" << "FAILPUCC";
        QTest::newRow("quote in the codes is only data") << "K'A01000042" << "PASS" << "P42.qzp" << "PASSPUCC";
    }
    void savesRowPhotographAndCounter()
    {
        QFETCH(QString, pucc);
        QFETCH(QString, result);
        QFETCH(QString, picture);
        QFETCH(QString, counter);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000006"));

        const QVariantList row = makeRow(pucc, result);
        const RecordStore::SaveResult r = save(pucc, result, row);
        QVERIFY(!r.afterCommit);
        QCOMPARE(r.pictureName, picture);

        QSqlQuery q = sqlExec("select * from tbl_Details where PUCCNo = ?", {pucc});
        QVERIFY(q.next());
        QCOMPARE(q.record().count(), RecordStore::ColumnCount);
        for (int i = 0; i < RecordStore::ColumnCount; ++i) {
            QVariant expected = row[i];
            if (i == RecordStore::PictureColumn)
                expected = picture;
            else if (i == 38)
                expected = 50.0;
            QVERIFY2(q.value(i).isNull() == expected.isNull(), qPrintable(QString::number(i)));
            if (!expected.isNull())
                QVERIFY2(q.value(i).toString() == expected.toString(), qPrintable(QString::number(i)));
        }
        QCOMPARE(rowCount(), 1);
        QCOMPARE(files(ProgramFolder::picturePath()), QStringList{picture});
        QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());
        QCOMPARE(PhotoFiles::load(PhotoFiles::path(picture)).size(), QSize(40, 30));
        QCOMPARE(SettingsStore::get(counter), pucc.right(6));
        QCOMPARE(SettingsStore::get(counter == "PASSPUCC" ? "FAILPUCC" : "PASSPUCC"),
                 counter == "PASSPUCC" ? QString("000006") : QString("000041"));
    }

    // A number already stored is refused before the camera is used: the earlier test's
    // photograph and the counter stay as they were.
    void refusesAStoredNumberBeforeCapture_data()
    {
        QTest::addColumn<QString>("again");
        QTest::newRow("same text") << "KA01000042";
        QTest::newRow("other letter case") << "ka01000042";
    }
    void refusesAStoredNumberBeforeCapture()
    {
        QFETCH(QString, again);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        save("KA01000042", "PASS");
        QFile f(PhotoFiles::path("P42.qzp"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray photo = f.readAll();
        f.close();
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));

        int captures = 0;
        try {
            RecordStore::saveTest({makeRow(again, "PASS"), again, "PASS"}, [&](const QString&) { ++captures; });
            QFAIL("saved twice");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, ErrorNo::DuplicateKey);
            QVERIFY(e.description.contains("KA01000042", Qt::CaseInsensitive));
        }
        QCOMPARE(captures, 0);
        QCOMPARE(rowCount(), 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), photo);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));
        QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());
    }

    // A save that fails before its row is committed stores nothing and leaves no file.
    void failedSaveLeavesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("error");
        QTest::newRow("no image") << "no image" << 10;
        QTest::newRow("capture wrote nothing") << "empty file" << 10;
        QTest::newRow("fee is not a number") << "fee" << 13;
        QTest::newRow("aborted after capture") << "step 0" << 99;
        QTest::newRow("aborted with the row inserted, uncommitted") << "step 1" << 99;
        QTest::newRow("row of the wrong size") << "short row" << ErrorNo::DatabaseFailure;
        QTest::newRow("database refuses the row") << "trigger" << ErrorNo::DatabaseFailure;
    }
    void failedSaveLeavesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(int, error);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(fault == "no image" ? QImage() : frame());
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        QVariantList row = makeRow("KA01000042", "PASS");
        RecordStore::Capture capture = [](const QString& p) { VideoCapture().saveFrame(p); };
        if (fault == "empty file")
            capture = [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); };
        if (fault == "fee")
            row[38] = "5O";
        if (fault.startsWith("step"))
            RecordStore::setStepHook([n = fault.mid(5).toInt()](Step s) {
                if (int(s) == n)
                    throw TovixError(99, "aborted");
            });
        if (fault == "short row")
            row.removeLast();
        if (fault == "trigger")
            sqlExec("create trigger refuse before insert on tbl_Details begin select raise(abort, 'refused'); end");

        QCOMPARE(thrownNumber([&] { RecordStore::saveTest({row, "KA01000042", "PASS"}, capture); }), error);
        QCOMPARE(rowCount(), 0);
        QCOMPARE(everyFile(), QStringList());
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));
        // The same number saves once the fault is gone.
        RecordStore::setStepHook({});
        if (fault == "trigger")
            sqlExec("drop trigger refuse");
        VideoCapture::useFakeFrame(frame());
        QVERIFY(!save("KA01000042", "PASS").afterCommit);
        QCOMPARE(rowCount(), 1);
    }

    // A Save while another program holds the database, or on a read-only database file: the box
    // says so in the program's words, naming the file, never in the driver's ("Unable to fetch
    // row"); nothing is stored, no photograph is left, the counter stays, and with the database
    // free again the same number saves.
    void saveOnAnUnwritableDatabase_data()
    {
        UnwritableDatabase::addRows();
    }
    void saveOnAnUnwritableDatabase()
    {
        QFETCH(UnwritableDatabase::Fault, fault);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        DialogScript script;
        script.answerOk();
        {
            UnwritableDatabase::During unwritable(fault);
            if (!unwritable.failure().isEmpty())
                QSKIP(qPrintable(unwritable.failure()));
            try {
                save(number(true, 42), "PASS");
                QFAIL("the test was saved");
            } catch (const TovixError& e) {
                RecordStore::showSaveError(e);
            }
        }
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Error No : %1\r\r\r\n").arg(UnwritableDatabase::expectedNumber(fault))
                                         + UnwritableDatabase::expectedText(fault));
        QCOMPARE(script.last().title, "Saving Data" + QString(15, ' '));
        QCOMPARE(rowCount(), 0);
        QCOMPARE(everyFile(), QStringList());
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));
        QVERIFY(!save(number(true, 42), "PASS").afterCommit);
        QCOMPARE(rowCount(), 1);
    }

    // Once the row is committed the test is saved, whatever fails after; recovery completes it.
    void failureAfterCommitIsCompletedByRecovery_data()
    {
        QTest::addColumn<Step>("step");
        QTest::newRow("before the photograph is moved") << Step::Committed;
        QTest::newRow("before the counter is written") << Step::PhotoInPlace;
    }
    void failureAfterCommitIsCompletedByRecovery()
    {
        QFETCH(Step, step);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        RecordStore::setStepHook([step](Step s) {
            if (s == step)
                throw TovixError(99, "aborted");
        });
        const RecordStore::SaveResult r = save(number(true, 42), "PASS");
        QVERIFY(r.afterCommit);
        QCOMPARE(r.afterCommit->number, 99);
        QCOMPARE(rowCount(), 1);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));

        RecordStore::setStepHook({});
        const RecordStore::RecoveryResult rec = RecordStore::recover(Label, Station);
        QCOMPARE(rec.photosMoved, step == Step::Committed ? 1 : 0);
        QVERIFY(rec.passCounterAdvanced);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000042"));
        QCOMPARE(files(ProgramFolder::picturePath()), QStringList{"P42.qzp"});
        QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());

        const RecordStore::RecoveryResult again = RecordStore::recover(Label, Station);
        QCOMPARE(again.photosMoved + again.photosDiscarded, 0);
        QVERIFY(!again.passCounterAdvanced && !again.failCounterAdvanced);
    }

    // A commit whose outcome the disk leaves unknown (the -wal's sync refused, a disk going bad)
    // stops the program: it says so, ends, and refuses the operator's next step (the recovery that
    // Reset, New and the test window's opening run, another save) instead of deciding from a view
    // the disk may not hold. After a crash (the files as they lie on the disk) and a start, every
    // stored test has its photograph, and a withdrawn test's number is given back or its row is
    // there. The same with the database reached through a link: the file layer names the link's
    // target, which is how the connection names the database. A restored test's photograph whose
    // name was taken meanwhile is renamed by changing its row: that row's commit stops the program
    // the same way, and after the start the test names a file that holds its photograph.
    void commitTheDiskLeftUnknownStopsTheProgram_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("behindALink");
        for (const char* step : {"save", "withdrawal", "spoiled print", "restored photograph's rename"}) {
            QTest::addRow("%s", step) << QString::fromLatin1(step) << false;
            QTest::addRow("%s, database behind a link", step) << QString::fromLatin1(step) << true;
        }
    }
    void commitTheDiskLeftUnknownStopsTheProgram()
    {
        QFETCH(QString, step);
        QFETCH(bool, behindALink);
        const bool withdrawal = step == "withdrawal", reprint = step == "spoiled print",
                   rename = step == "restored photograph's rename";
        TestEnv env;
        env.createDatabase();
        if (behindALink)
            DiskCrash::moveDatabaseBehindALink();
        Database::open();
        VideoCapture::useFakeFrame(frame());
        QVERIFY(SettingsStore::set("PASSPUCC", "000040"));
        QVERIFY(!save(number(true, 41), "PASS").afterCommit); // the -wal holds frames already
        if (withdrawal || reprint || rename)
            QVERIFY(!save(number(true, 42), "PASS").afterCommit);
        // As a restore leaves test 42: its photograph waits in the restore's work folder, and
        // something else has taken the name its row holds since the name was chosen.
        const QString restoredName = rename ? pictureOf(number(true, 42)) : QString();
        const QByteArray restoredPhoto = rename ? bytesOf(PhotoFiles::path(restoredName)) : QByteArray();
        if (rename) {
            QVERIFY(!restoredPhoto.isEmpty());
            QVERIFY(QDir().mkpath(PhotoFiles::restoreFolder()));
            QVERIFY(QFile::rename(PhotoFiles::path(restoredName), PhotoFiles::restoreWorkPathFor(number(true, 42), restoredName)));
            QFile taken(PhotoFiles::path(restoredName));
            QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("taken meanwhile") > 0);
        }
        const QString database = Database::sqliteFileName();
        int ended = 0;
        DiskStop::setEnd([&ended] { ++ended; });
        DialogScript script;
        script.answerOk();
        SqliteFiles::failCalls(QFileInfo(database).fileName() + "-wal", SqliteFiles::Operation::Sync, EIO);
        try {
            if (withdrawal)
                RecordStore::rollbackUnprintedTest(number(true, 42), "PASS");
            else if (reprint)
                ReissueCertificateNumber(number(true, 42), "PASS", Label, Station, nullptr, nullptr);
            else if (rename)
                RecordStore::placeRestoredPhoto(number(true, 42), restoredName,
                                                PhotoFiles::restoreWorkPathFor(number(true, 42), restoredName),
                                                [](const QString&) { return false; });
            else
                save(number(true, 42), "PASS");
            QFAIL("a commit the disk refused to flush was taken for done");
        } catch (const TovixError&) {
        }
        QCOMPARE(SqliteFiles::faultsFired(), 1);
        SqliteFiles::clearFaults();
        QCOMPARE(ended, 1);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        const QString outcome = withdrawal
            ? QStringLiteral("The test may be withdrawn or not: either it is still saved, or its number comes again.")
            : reprint ? QStringLiteral("The test may be stored under %1 or as it was.").arg(number(true, 42))
            : rename  ? QStringLiteral("The test may name its photograph by the new name or the one before; the "
                                       "photograph is kept under both until the start puts it in place.")
                      : QStringLiteral("The test may be stored or not; its photograph is kept.");
        const QString after = withdrawal
            ? QStringLiteral(" Then open the saved tests and look for %1: if it is there, it is saved and its certificate "
                             "can be printed from there.")
                  .arg(number(true, 42))
            : reprint ? QStringLiteral(" Then open the saved tests, look for it and print its certificate from there.")
            : rename  ? QStringLiteral(" The restored tests are stored: then open the test %1 among the saved tests and "
                                       "look at its photograph.")
                           .arg(number(true, 42))
                      : QStringLiteral(" Then open the saved tests and look for %1 before saving it again.").arg(number(true, 42));
        const QString during = withdrawal ? QStringLiteral("the test %1 was being withdrawn")
            : reprint ? QStringLiteral("the test %1 was being stored again for its new certificate")
            : rename  ? QStringLiteral("the photograph of the restored test %1 was being renamed")
                      : QStringLiteral("the test %1 was being stored");
        QCOMPARE(script.last().text,
                 QStringLiteral("The disk failed while %1: the file '%2-wal' could not be flushed to the disk (%3). %4\nTovix "
                                "ends now: it cannot be sure what the disk holds. Check the disk, then start Tovix again; the "
                                "start settles it.%5")
                     .arg(during.arg(number(true, 42)), QDir::toNativeSeparators(database),
                          QString::fromLocal8Bit(std::strerror(EIO)), outcome, after));

        // The operator's next step decides nothing: no file moved or removed, no counter written,
        // nothing more told.
        const QStringList filesBefore = everyFile();
        const QByteArray settingsBefore = bytesOf(env.settingsFile());
        const auto refused = [](const std::function<void()>& step) {
            try {
                step();
            } catch (const TovixError&) {
            }
        };
        refused([] { RecordStore::recover(Label, Station); });
        refused([] { save(number(true, 43), "PASS"); });
        refused([] { RecordStore::rollbackUnprintedTest(number(true, 41), "PASS"); });
        QCOMPARE(everyFile(), filesBefore);
        QCOMPARE(bytesOf(env.settingsFile()), settingsBefore);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(ended, 1);

        DiskCrash::crashAndOpen();
        RecordStore::recover(Label, Station);
        // The commit's last frame was written before its sync failed: the disk holds it.
        QCOMPARE(RecordStore::certificateStored(number(true, 42)), !withdrawal);
        QSqlQuery q = sqlExec("select PUCCNo, Picture from tbl_Details");
        while (q.next())
            QVERIFY2(QFileInfo(PhotoFiles::path(q.value(1).toString())).size() > 0, qPrintable(q.value(0).toString()));
        QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());
        if (rename) {
            // Under whichever name its row holds, the restored test has its own photograph, and
            // the file that had taken its first name is left alone.
            QVERIFY(pictureOf(number(true, 42)).compare(restoredName, Qt::CaseInsensitive) != 0);
            QCOMPARE(bytesOf(PhotoFiles::path(pictureOf(number(true, 42)))), restoredPhoto);
            QCOMPARE(bytesOf(PhotoFiles::path(restoredName)), QByteArray("taken meanwhile"));
            QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
        }
        const QString next = Label + Station + Numbering::nextSerial(RecordStore::counterPastStored("PASSPUCC", Label + Station));
        QCOMPARE(next, number(true, RecordStore::certificateStored(number(true, 42)) ? 43 : 42));
    }

    // The counter write after the commit fails (the settings file cannot grow): the save says the
    // test is saved and why its counter is not, the file keeps every byte, and the number stays
    // taken: Save refuses it again, a recovery that cannot write says so, and the first that can
    // moves the counter past it.
    void counterThatCannotBeWrittenAfterTheCommit()
    {
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        growSettingsFile();
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        const QByteArray before = bytesOf(env.settingsFile());
        QVERIFY(before.size() > SettingsLimit);
        std::optional<SizeLimit> limit;
        RecordStore::setStepHook([&limit](Step s) {
            if (s == Step::PhotoInPlace)
                limit.emplace(SettingsLimit);
        });
        const RecordStore::SaveResult r = save(number(true, 42), "PASS");
        limit.reset();
        RecordStore::setStepHook({});
        QVERIFY(!r.afterCommit);
        QVERIFY(!r.counterNotWritten.isEmpty());
        QCOMPARE(rowCount(), 1);
        QCOMPARE(bytesOf(env.settingsFile()), before);
        QCOMPARE(Numbering::passedNumber(Label, Station, SettingsStore::get("PASSPUCC")), number(true, 42));

        // The counter still names the number before it: the number itself is refused again.
        try {
            save(number(true, 42), "PASS");
            QFAIL("a stored number was saved again");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, int(ErrorNo::DuplicateKey));
        }
        QCOMPARE(rowCount(), 1);

        {
            const SizeLimit stillFull(SettingsLimit);
            const RecordStore::RecoveryResult rec = RecordStore::recover(Label, Station);
            QVERIFY2(!rec.passCounterAdvanced, "a counter that could not be written was taken for written");
            QCOMPARE(rec.counterFailure, QStringLiteral("The numbers of the tests already stored could not be written to "
                                                        "the counter PASSPUCC:\n%1.\nThe next number goes on after "
                                                        "the stored tests all the same, and the counter catches up "
                                                        "once it can be written.")
                                             .arg(SettingsStore::lastFailureReason()));
            // The next number goes on from the stored test all the same.
            QCOMPARE(RecordStore::counterPastStored("PASSPUCC", Label + Station), QStringLiteral("000042"));
        }
        QCOMPARE(bytesOf(env.settingsFile()), before);

        QVERIFY(RecordStore::recover(Label, Station).passCounterAdvanced);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000042"));
    }

    // A save whose counter cannot be written (the settings folder full, the file too large) is
    // told as saved: the test's number, "saved", the counter and the reason alone, never "nothing
    // was stored" (which is the counter's, not the test's). The settings file keeps every byte.
    void savedWhileItsCounterCannotBeWritten_data()
    {
        FailingWrite::addRows();
    }
    void savedWhileItsCounterCannotBeWritten()
    {
        QFETCH(FailingWrite::Way, way);
        FAILING_WRITE_RERUN(way, 4096);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        growSettingsFile();
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        // Larger than the page a full disk leaves.
        QVERIFY(SettingsStore::save("Tovix", "Window", "Notes", QString(6000, u'x')));
        const QByteArray before = bytesOf(env.settingsFile());
        std::optional<FailingWrite::During> failing;
        RecordStore::setStepHook([&failing, way](Step s) {
            if (s == Step::PhotoInPlace)
                failing.emplace(way, SettingsLimit);
        });
        const RecordStore::SaveResult r = save(number(true, 42), "PASS");
        failing.reset();
        RecordStore::setStepHook({});
        QVERIFY(!r.afterCommit);
        const QString settings = env.settingsFile();
        const QString reason = FailingWrite::onDisk(way) ? WriteFailure::diskFullLead(QFileInfo(settings).absolutePath())
                                                         : WriteFailure::reason(settings, EFBIG);
        QCOMPARE(r.counterNotWritten,
                 QStringLiteral("The test %1 is saved. Only its number could not be written to the counter PASSPUCC:\n"
                                "%2.\nThe next number goes on after the stored tests all the same, and the counter "
                                "catches up once it can be written.")
                     .arg(number(true, 42), reason));
        QVERIFY(!r.counterNotWritten.contains(QLatin1String("nothing was stored"), Qt::CaseInsensitive));
        QCOMPARE(rowCount(), 1);
        QVERIFY(RecordStore::certificateStored(number(true, 42)));
        QCOMPARE(bytesOf(settings), before);
    }

    // Counters behind their stored tests that cannot be written: the catch-up of one never costs
    // the other its number. Recovery reports both in one failure (one write for both) and throws
    // nothing; the number each counter gives next is past its stored tests, never one of them.
    void countersBehindThatCannotBeWritten_data()
    {
        QTest::addColumn<int>("passStored"); // serials 42..passStored stored (41: none), PASSPUCC 000041
        QTest::addColumn<int>("failStored"); // serials 8..failStored stored (7: none), FAILPUCC 000007
        QTest::addColumn<QString>("counters");
        QTest::newRow("pass counter behind") << 44 << 7 << "counter PASSPUCC";
        QTest::newRow("fail counter behind alone") << 41 << 8 << "counter FAILPUCC";
        QTest::newRow("both behind") << 42 << 10 << "counters PASSPUCC and FAILPUCC";
    }
    void countersBehindThatCannotBeWritten()
    {
        QFETCH(int, passStored);
        QFETCH(int, failStored);
        QFETCH(QString, counters);
        TestEnv env;
        env.openDatabase();
        growSettingsFile();
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000007"));
        if (passStored >= 42)
            storeSerials(Label + Station, 42, passStored);
        if (failStored >= 8)
            storeSerials("F" + Label + Station, 8, failStored);
        const QByteArray before = bytesOf(env.settingsFile());
        {
            const SizeLimit limit(SettingsLimit);
            const RecordStore::RecoveryResult r = RecordStore::recover(Label, Station);
            QVERIFY(!r.passCounterAdvanced && !r.failCounterAdvanced);
            QVERIFY2(r.counterFailure.startsWith("The numbers of the tests already stored could not be written to the "
                                                 + counters + ":\n"),
                     qPrintable(r.counterFailure));
            QVERIFY(r.counterFailure.contains(SettingsStore::lastFailureReason()));
            QVERIFY(!r.counterFailure.contains(QStringLiteral("nothing was stored")));
        }
        QCOMPARE(bytesOf(env.settingsFile()), before);
        const QString pass = RecordStore::counterPastStored("PASSPUCC", Label + Station);
        const QString fail = RecordStore::counterPastStored("FAILPUCC", "F" + Label + Station);
        QCOMPARE(Num::val(pass), double(passStored));
        QCOMPARE(Num::val(fail), double(failStored));
        QVERIFY(!RecordStore::certificateStored(Numbering::passedNumber(Label, Station, pass)));
        QVERIFY(!RecordStore::certificateStored(Numbering::failedNumber(Label, Station, fail)));
        // A counter up to date is read as it stands.
        if (passStored == 41)
            QCOMPARE(pass, QStringLiteral("000041"));
    }

    // A test is never stored without its number.
    void emptyNumberIsRefused_data()
    {
        QTest::addColumn<QString>("pucc");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void emptyNumberIsRefused()
    {
        QFETCH(QString, pucc);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        QVERIFY(SettingsStore::set("PASSPUCC", "000041"));
        try {
            save(pucc, "PASS", makeRow(number(true, 42), "PASS"));
            QFAIL("a test without a number was stored");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, int(ErrorNo::EmptyRequired));
            QCOMPARE(e.description, QStringLiteral("The test has no certificate number; nothing was stored. "
                                                   "Press Reset to take the next number."));
        }
        QCOMPARE(rowCount(), 0);
        QVERIFY(files(ProgramFolder::picturePath()).isEmpty());
        QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));
    }

    // The row cannot be deleted once the counter has taken the number back (here: the table is
    // renamed away): the test is not withdrawn, and the counter stands where it stood again.
    void withdrawalWhoseRowCannotBeDeletedPutsTheCounterBack()
    {
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        const QString pucc = number(true, 42);
        QVERIFY(!save(pucc, "PASS").afterCommit);
        const QByteArray photo = bytesOf(PhotoFiles::path("P42.qzp"));
        RecordStore::setStepHook([](Step s) {
            if (s == Step::CounterGivenBack)
                sqlExec("alter table tbl_Details rename to tbl_Details_away");
        });
        QString told;
        try {
            RecordStore::rollbackUnprintedTest(pucc, "PASS");
        } catch (const TovixError& e) {
            told = e.description;
        }
        RecordStore::setStepHook({});
        sqlExec("alter table tbl_Details_away rename to tbl_Details");
        QVERIFY2(told.startsWith("The test " + pucc + " was not withdrawn; it stays saved.\n"), qPrintable(told));
        QVERIFY(RecordStore::certificateStored(pucc));
        QCOMPARE(bytesOf(PhotoFiles::path("P42.qzp")), photo);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000042"));
        QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());
    }

    // A withdrawal while the settings cannot be written. A counter that stands at the number
    // cannot take it back: nothing is removed, and the words say the test stays saved, why and
    // what to do. One that stands behind it (it could not be written at the save, also at the
    // wrap: 999999 behind 000000) needs no write: the test goes and its number comes again.
    void withdrawalWhoseCounterCannotBeWritten_data()
    {
        QTest::addColumn<bool>("counterWrittenAtSave");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<int>("serial");
        QTest::newRow("pass, counter names it: not withdrawn") << true << true << 42;
        QTest::newRow("fail, counter names it: not withdrawn") << true << false << 42;
        QTest::newRow("pass, counter behind: withdrawn, comes again") << false << true << 42;
        QTest::newRow("fail, counter behind: withdrawn, comes again") << false << false << 42;
        QTest::newRow("pass, counter 999999 behind 000000: comes again") << false << true << 0;
        QTest::newRow("pass 000000, counter names it: not withdrawn") << true << true << 0;
    }
    void withdrawalWhoseCounterCannotBeWritten()
    {
        QFETCH(bool, counterWrittenAtSave);
        QFETCH(bool, passed);
        QFETCH(int, serial);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        growSettingsFile();
        const QString key = passed ? "PASSPUCC" : "FAILPUCC";
        const QString counterBefore = Numbering::counterForNext(serial);
        QVERIFY(SettingsStore::set(key, counterBefore));
        const QString pucc = number(passed, serial);
        const QString result = passed ? "PASS" : "FAIL";
        // The limit holds for the database too: it comes once the row and photograph are in place.
        std::optional<SizeLimit> limit;
        RecordStore::setStepHook([&limit, counterWrittenAtSave](Step s) {
            if (s == Step::PhotoInPlace && !counterWrittenAtSave)
                limit.emplace(SettingsLimit);
        });
        const RecordStore::SaveResult saved = save(pucc, result);
        RecordStore::setStepHook({});
        QVERIFY(!saved.afterCommit);
        QCOMPARE(saved.counterNotWritten.isEmpty(), counterWrittenAtSave);
        const QString counterAfterSave = counterWrittenAtSave ? pucc.right(6) : counterBefore;
        QCOMPARE(SettingsStore::get(key), counterAfterSave);
        const QByteArray settingsBefore = bytesOf(env.settingsFile());
        // Lifted once the counter is seen to, before the row is deleted.
        limit.emplace(SettingsLimit);
        RecordStore::setStepHook([&limit](Step s) {
            if (s == Step::CounterGivenBack)
                limit.reset();
        });
        QString told;
        RecordStore::RollbackResult r;
        try {
            r = RecordStore::rollbackUnprintedTest(pucc, result);
        } catch (const TovixError& e) {
            told = e.description;
        }
        RecordStore::setStepHook({});
        limit.reset();
        QCOMPARE(bytesOf(env.settingsFile()), settingsBefore);
        const QString prefix = (passed ? QString() : QStringLiteral("F")) + Label + Station;
        const QString next = prefix + Numbering::nextSerial(RecordStore::counterPastStored(key, prefix));
        if (counterWrittenAtSave) {
            QCOMPARE(told, QStringLiteral("The test %1 was not withdrawn; it stays saved.\nIts number could not be given "
                                          "back to the counter %2:\n%3.\nMake the settings file writable, then withdraw "
                                          "the test again; or print its certificate.")
                               .arg(pucc, key, SettingsStore::lastFailureReason()));
            QVERIFY(RecordStore::certificateStored(pucc));
            QVERIFY(QFileInfo::exists(PhotoFiles::pathFor(pucc, passed)));
            QCOMPARE(next, number(passed, (serial + 1) % 1000000));
            // With the settings writable again it is withdrawn, and its number comes again.
            r = RecordStore::rollbackUnprintedTest(pucc, result);
            QVERIFY(r.counterGivenBack);
        } else {
            QVERIFY2(told.isEmpty(), qPrintable(told));
            QVERIFY(!r.counterGivenBack);
        }
        QVERIFY(r.rowDeleted);
        QVERIFY(r.photoDeleted);
        QVERIFY(!RecordStore::certificateStored(pucc));
        QCOMPARE(prefix + Numbering::nextSerial(RecordStore::counterPastStored(key, prefix)), pucc);
    }

    // A restore's counters that cannot be raised: neither is (one write for both), the file keeps
    // every byte, and the failure is thrown for the restore to report.
    void countersRaisedTogetherOrNotAtAll()
    {
        TestEnv env;
        env.openDatabase();
        growSettingsFile();
        QVERIFY(SettingsStore::set("PASSPUCC", "000005"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000005"));
        storeSerials(Label + Station, 1, 20);
        storeSerials("F" + Label + Station, 1, 9);
        const QByteArray before = bytesOf(env.settingsFile());
        QVERIFY(before.size() > SettingsLimit);
        {
            const SizeLimit limit(SettingsLimit);
            try {
                RecordStore::raiseCountersToStored(RecordStore::countersBeforeRestore(Label, Station));
                QFAIL("counters that could not be written were taken for raised");
            } catch (const TovixError& e) {
                QCOMPARE(e.description, SettingsStore::lastFailure());
            }
        }
        QCOMPARE(bytesOf(env.settingsFile()), before);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000005"));
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000005"));

        const RecordStore::CountersBefore raised = RecordStore::raiseCountersToStored(RecordStore::countersBeforeRestore(Label, Station));
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000020"));
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000009"));
        RecordStore::lowerCountersBack(raised);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000005"));
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000005"));
    }

    // A spoiled print's number issued again while the settings cannot be written (their folder is
    // a file): the counter would have to be raised to the test's serial. The test keeps its
    // number, and the words are the save's for a counter not written (never "nothing was
    // stored"): nothing is thrown.
    void reissueWhoseCounterCannotBeWrittenKeepsTheTest()
    {
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        const QString pucc = number(true, 3);
        QVERIFY(!save(pucc, "PASS").afterCommit);
        const QString blocker = env.programFolder() + QStringLiteral("/not-a-folder");
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SettingsStore::setFilePath(blocker + QStringLiteral("/Tovix.ini"));
        QString notWritten;
        QCOMPARE(ReissueCertificateNumber(pucc, "PASS", Label, Station, nullptr, &notWritten), pucc);
        QVERIFY(!SettingsStore::lastFailureReason().isEmpty());
        QCOMPARE(notWritten, RecordStore::counterNotWrittenText(pucc, {"PASSPUCC"}, SettingsStore::lastFailureReason()));
        QVERIFY(notWritten.startsWith("The test " + pucc + " is saved. Only its number could not be written"));
        QVERIFY(!notWritten.contains(QStringLiteral("nothing was stored")));
        QSqlQuery q = sqlExec("select PUCCNo from tbl_Details");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), pucc);
        QVERIFY(!q.next());
    }

    void numericColumns_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("fee as text") << 38 << QVariant("75") << QVariant(75.0);
        QTest::newRow("empty fee is null") << 38 << QVariant("") << QVariant();
        QTest::newRow("blank fee is null") << 38 << QVariant("   ") << QVariant();
        QTest::newRow("month number") << 39 << QVariant(12) << QVariant(12);
        QTest::newRow("certificate serial") << 7 << QVariant(4711.0) << QVariant(4711.0);
    }
    void numericColumns()
    {
        QFETCH(int, column);
        QFETCH(QVariant, given);
        QFETCH(QVariant, stored);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        QVariantList row = makeRow("KA01000001", "PASS");
        row[column] = given;
        save("KA01000001", "PASS", row);
        QSqlQuery q = sqlExec("select * from tbl_Details");
        QVERIFY(q.next());
        QCOMPARE(q.value(column).isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(q.value(column).toDouble(), stored.toDouble());
    }

    void saveErrorBoxes_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString saving = "Saving Data" + QString(15, ' ');
        QTest::newRow("no image") << 10 << "whatever" << "without image of the vehicle not possible to save data."
                                  << "Saving Data";
        QTest::newRow("number already stored") << 3022 << "Certificate number X is already saved." << "Certificate number X is already saved."
                                               << saving;
        QTest::newRow("other error") << 13 << "Type mismatch" << "Error No : 13\r\r\r\nType mismatch" << saving;
    }
    void saveErrorBoxes()
    {
        QFETCH(int, number);
        QFETCH(QString, description);
        QFETCH(QString, text);
        QFETCH(QString, title);
        TestEnv env;
        DialogScript script;
        script.answerOk();
        RecordStore::showSaveError(TovixError(number, description));
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, text);
        QCOMPARE(script.last().title, title);
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QCOMPARE(script.last().buttons, Dialogs::Buttons::Ok);
    }

    void rollback_data()
    {
        QTest::addColumn<QString>("pucc");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("counterBefore"); // empty: as the save left it
        QTest::addColumn<bool>("photoThere");
        QTest::addColumn<QString>("counterAfter"); // empty: not withdrawn, the counter as before
        // Given back as every counter is written, with leading zeros.
        QTest::newRow("passed test") << "KA01000123" << "PASS" << "" << true << "000122";
        QTest::newRow("failed test") << "FKA01000045" << "FAIL" << "" << true << "000044";
        QTest::newRow("serial 1 gives 0") << "KA01000001" << "PASS" << "" << true << "000000";
        QTest::newRow("serial 0 gives the one before the wrap") << "KA01000000" << "PASS" << "" << true << "999999";
        QTest::newRow("photograph already gone") << "KA01000123" << "PASS" << "" << false << "000122";
        QTest::newRow("counter moved on: not withdrawn") << "KA01000123" << "PASS" << "000124" << true << "";
        // The numbering reads past the stored test from there: the number comes again by itself.
        QTest::newRow("counter just behind it: withdrawn, the number comes again") << "KA01000123" << "PASS" << "000122"
                                                                                  << true << "000122";
        // The numbering gives 000101 next, not the test's number: not withdrawn.
        QTest::newRow("counter below it with numbers free between: not withdrawn") << "KA01000123" << "PASS" << "000100"
                                                                                  << true << "";
        QTest::newRow("counter without zeros still names it") << "KA01000123" << "PASS" << "123" << true << "000122";
        QTest::newRow("quote in the number") << "K'A01000123" << "PASS" << "" << true << "000122";
    }
    void rollback()
    {
        QFETCH(QString, pucc);
        QFETCH(QString, result);
        QFETCH(QString, counterBefore);
        QFETCH(bool, photoThere);
        QFETCH(QString, counterAfter);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        save("KA01000999", "PASS"); // another test, which must survive
        save(pucc, result);
        const QString key = result == "PASS" ? "PASSPUCC" : "FAILPUCC";
        if (!counterBefore.isEmpty())
            QVERIFY(SettingsStore::set(key, counterBefore));
        const QString photo = PhotoFiles::pathFor(pucc, result == "PASS");
        if (!photoThere)
            QFile::remove(photo);

        // A counter whose numbering does not reach the number would not give it again: the test
        // stays.
        if (counterAfter.isEmpty()) {
            try {
                RecordStore::rollbackUnprintedTest(pucc, result);
                QFAIL("withdrawn with its counter past it");
            } catch (const TovixError& e) {
                QCOMPARE(e.description, QStringLiteral("The test %1 was not withdrawn; it stays saved.\nThe counter %2 has "
                                                       "moved on past its number (it stands at %3): withdrawn, the number "
                                                       "would not be given again. Print its certificate instead.")
                                            .arg(pucc, key, counterBefore));
            }
            QVERIFY(RecordStore::certificateStored(pucc));
            QVERIFY(QFileInfo::exists(photo));
            QCOMPARE(SettingsStore::get(key), counterBefore);
            return;
        }
        const RecordStore::RollbackResult r = RecordStore::rollbackUnprintedTest(pucc, result);
        QVERIFY(r.rowDeleted);
        QCOMPARE(r.photoDeleted, photoThere);
        QVERIFY(!r.photoError);
        QCOMPARE(r.counterGivenBack, counterAfter != counterBefore);
        QVERIFY(!RecordStore::certificateStored(pucc));
        QVERIFY(RecordStore::certificateStored("KA01000999"));
        QVERIFY(!QFileInfo::exists(photo));
        QVERIFY(QFileInfo::exists(PhotoFiles::path("P999.qzp")));
        QCOMPARE(SettingsStore::get(key), counterAfter);
    }

    void withdrawalInAFolderThatRefusesDeletes_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("settingsWritable");
        QTest::newRow("pass, settings not writable") << true << false;
        QTest::newRow("fail, settings not writable") << false << false;
        QTest::newRow("pass, settings writable") << true << true;
    }
    // The Picture folder refuses deletes. With the settings writable the test is withdrawn and its
    // number given back; its photograph stays, named by no row, and the next vehicle's, stored under
    // the same number, takes another name. With the settings not writable the test is not
    // withdrawn: nothing goes, nothing is skipped, and the next number is the one after it.
    void withdrawalInAFolderThatRefusesDeletes()
    {
        QFETCH(bool, passed);
        QFETCH(bool, settingsWritable);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        growSettingsFile();
        const QString key = passed ? "PASSPUCC" : "FAILPUCC";
        const QString result = passed ? "PASS" : "FAIL";
        const QString pucc = number(passed, 42);
        QVERIFY(!save(pucc, result).afterCommit);
        const QString photo = PhotoFiles::pathFor(pucc, passed);
        const QByteArray photoBytes = bytesOf(photo);
        QCOMPARE(SettingsStore::get(key), QStringLiteral("000042"));
        const QString pictures = ProgramFolder::picturePath();
        std::optional<SizeLimit> limit;
        if (!settingsWritable)
            limit.emplace(SettingsLimit);
        std::optional<PermissionsHold> hold(std::in_place);
        QFile::setPermissions(pictures, QFile::ReadOwner | QFile::ExeOwner);
        QString told;
        RecordStore::RollbackResult r;
        if (!settingsWritable)
            RecordStore::setStepHook([&limit](Step s) {
                if (s == Step::CounterGivenBack)
                    limit.reset(); // the database takes the delete
            });
        try {
            r = RecordStore::rollbackUnprintedTest(pucc, result);
        } catch (const TovixError& e) {
            told = e.description;
        }
        RecordStore::setStepHook({});
        limit.reset();
        QFile::setPermissions(pictures, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString holdFailure = hold->failure();
        hold.reset();
        if (!holdFailure.isEmpty())
            QSKIP(qPrintable(holdFailure));
        QCOMPARE(bytesOf(photo), photoBytes);
        const QString prefix = (passed ? QString() : QStringLiteral("F")) + Label + Station;
        const auto next = [&] { return prefix + Numbering::nextSerial(RecordStore::counterPastStored(key, prefix)); };
        if (!settingsWritable) {
            QVERIFY2(told.startsWith("The test " + pucc + " was not withdrawn; it stays saved.\n"), qPrintable(told));
            QVERIFY(RecordStore::certificateStored(pucc));
            QCOMPARE(SettingsStore::get(key), QStringLiteral("000042"));
            const RecordStore::RecoveryResult rec = RecordStore::recover(Label, Station);
            QVERIFY(!rec.problem);
            QVERIFY(rec.counterFailure.isEmpty());
            QCOMPARE(next(), number(passed, 43));
            return;
        }
        QVERIFY2(told.isEmpty(), qPrintable(told));
        QVERIFY(r.rowDeleted);
        QVERIFY(r.counterGivenBack);
        QVERIFY(r.photoError);
        QVERIFY(!RecordStore::certificateStored(pucc));
        QCOMPARE(SettingsStore::get(key), QStringLiteral("000041"));
        const RecordStore::RecoveryResult rec = RecordStore::recover(Label, Station);
        QVERIFY(!rec.problem);
        QCOMPARE(next(), pucc);
        VideoCapture::useFakeFrame(QImage(frame()).convertToFormat(QImage::Format_Grayscale8));
        const RecordStore::SaveResult again = save(pucc, result);
        QVERIFY(!again.afterCommit);
        QCOMPARE(again.pictureName, passed ? QStringLiteral("P42_2.qzp") : QStringLiteral("F42_2.qzp"));
        QCOMPARE(bytesOf(photo), photoBytes);
    }

    void recoveryCutShortByAReadFailureLosesNoNumber_data()
    {
        QTest::addColumn<bool>("settingsWritable");
        QTest::newRow("settings writable") << true;
        QTest::newRow("settings not writable") << false;
    }
    // An earlier version's withdrawal of a failed test, cut short after its row went, waits in its
    // work file while its counter still names its number. The recovery that meets it is cut short
    // by a read of the stored tests that fails (here: the table renamed away after the work file
    // is seen to). Whatever the settings allowed, the number is never lost: once the tests can be
    // read and the settings written, it is the next number again.
    void recoveryCutShortByAReadFailureLosesNoNumber()
    {
        QFETCH(bool, settingsWritable);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        growSettingsFile();
        const QString failed = number(false, 7);
        QVERIFY(!save(failed, "FAIL").afterCommit);
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000007"));
        const QString work = setAsideAsBefore(failed, QStringLiteral("F7.qzp"));
        sqlExec("delete from tbl_Details where PUCCNo = ?", {failed});
        std::optional<SizeLimit> limit;
        if (!settingsWritable)
            limit.emplace(SettingsLimit);
        RecordStore::setStepHook([&limit](Step s) {
            if (s != Step::WorkFileFinished)
                return;
            limit.reset(); // the limit holds for the database too
            sqlExec("alter table tbl_Details rename to tbl_Details_away");
        });
        QVERIFY(thrownNumber([] { RecordStore::recover(Label, Station); }) != 0);
        RecordStore::setStepHook({});
        sqlExec("alter table tbl_Details_away rename to tbl_Details");
        QCOMPARE(QFileInfo::exists(work), !settingsWritable);
        limit.reset();
        const RecordStore::RecoveryResult r = RecordStore::recover(Label, Station);
        QVERIFY(!r.problem);
        QVERIFY(!QFileInfo::exists(work));
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000006"));
        QCOMPARE(RecordStore::counterPastStored("FAILPUCC", "F" + Label + Station), QStringLiteral("000006"));
    }

    // The row first: when it cannot be deleted nothing else changes.
    void rollbackStopsWhenTheRowStays()
    {
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        save("KA01000123", "PASS");
        const QByteArray photo = bytesOf(PhotoFiles::path("P123.qzp"));
        sqlExec("create trigger keep before delete on tbl_Details begin select raise(abort, 'row is locked'); end");
        QVERIFY(thrownNumber([] { RecordStore::rollbackUnprintedTest("KA01000123", "PASS"); }) != 0);
        QVERIFY(RecordStore::certificateStored("KA01000123"));
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000123"));
        QCOMPARE(bytesOf(PhotoFiles::path("P123.qzp")), photo);
        QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());
    }

    void rollbackReportsAPhotographThatStays()
    {
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        save("KA01000123", "PASS");
        QFile::remove(PhotoFiles::path("P123.qzp"));
        QDir().mkpath(PhotoFiles::path("P123.qzp") + "/x");
        const RecordStore::RollbackResult r = RecordStore::rollbackUnprintedTest("KA01000123", "PASS");
        QVERIFY(r.rowDeleted);
        QVERIFY(r.counterGivenBack);
        QVERIFY(r.photoError);
        QVERIFY(!RecordStore::certificateStored("KA01000123"));
    }

    void rollbackOfATestNoLongerStored()
    {
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        save("KA01000123", "PASS");
        sqlExec("delete from tbl_Details");
        const RecordStore::RollbackResult r = RecordStore::rollbackUnprintedTest("KA01000123", "PASS");
        QVERIFY(!r.rowDeleted);
        QVERIFY(r.counterGivenBack);
        QVERIFY(r.photoDeleted);
        QCOMPARE(everyFile(), QStringList());
    }

    // Whether a stored row holds a name: compared without regard to case (as the column compares),
    // rows after lastRowid and the row exceptRowid not counted.
    void pictureHeld()
    {
        TestEnv env;
        env.openDatabase();
        const QStringList pictures = {"P7.qzp", "p7_2.qzp", "P7-none.qzp", "", "P9_4.qzp"};
        int n = 0;
        for (const QString& p : pictures)
            sqlExec("insert into tbl_Details (PUCCNo, Picture) values (?, ?)", {QStringLiteral("KA01%1").arg(++n, 6, 10, QLatin1Char('0')), p});
        sqlExec("insert into tbl_Details (PUCCNo, Picture) values ('KA01999999', null)");
        for (const QString held : {"P7.qzp", "p7.QZP", "P7_2.qzp", "P7-NONE.qzp", "P9_4.qzp", ""})
            QVERIFY2(RecordStore::pictureHeld(held), qPrintable(held));
        for (const QString free : {"P7_3.qzp", "P7", "P77.qzp", "F7.qzp"})
            QVERIFY2(!RecordStore::pictureHeld(free), qPrintable(free));
        QVERIFY(RecordStore::pictureHeld("P7_2.qzp", 2));
        QVERIFY(!RecordStore::pictureHeld("P9_4.qzp", 4)); // a later row
        QVERIFY(!RecordStore::pictureHeld("P7.qzp", 5, 1)); // its own row
        QVERIFY(RecordStore::pictureHeld("P7.qzp", 5, 2));
    }

    // A name a stored test holds is never given to another test, also when its file is gone (a
    // restore from another centre, a file lost by hand): neither by a save nor by the re-issue of
    // a spoiled print. The older test keeps its name and nothing is written over.
    void nameAStoredTestHoldsIsNeverGiven_data()
    {
        QTest::addColumn<QString>("way"); // "save" or "reissue"
        QTest::addColumn<QStringList>("held"); // names older tests hold, their files gone
        QTest::addColumn<QString>("given");
        QTest::newRow("save: the usual name") << "save" << QStringList{"P7.qzp"} << "P7_2.qzp";
        QTest::newRow("save: the usual name in other letters") << "save" << QStringList{"p7.QZP"} << "P7_2.qzp";
        QTest::newRow("save: the usual name and the next") << "save" << QStringList{"P7.qzp", "P7_2.qzp"} << "P7_3.qzp";
        QTest::newRow("save: a name of another form only") << "save" << QStringList{"P7-none.qzp", "P77.qzp"} << "P7.qzp";
        // The re-issue keeps the test's serial, so it gives no name: the test keeps its own.
        QTest::newRow("reissue: the counter's names held") << "reissue" << QStringList{"P7.qzp", "p7_2.qzp"} << "P3.qzp";
    }
    void nameAStoredTestHoldsIsNeverGiven()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, held);
        QFETCH(QString, given);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        int n = 0;
        for (const QString& name : held)
            sqlExec("insert into tbl_Details (PUCCNo, Result, Picture) values (?, 'PASS', ?)",
                    {QStringLiteral("KB02%1").arg(++n, 6, 10, QLatin1Char('0')), name});
        QString pucc = number(true, 7);
        if (way == "save") {
            const RecordStore::SaveResult r = save(pucc, "PASS");
            QVERIFY(!r.afterCommit);
            QCOMPARE(r.pictureName, given);
        } else {
            // Saved as serial 3; the counter has moved on to 7 meanwhile: the test keeps its number.
            pucc = Label + Station + QStringLiteral("000003");
            QCOMPARE(save(pucc, "PASS").pictureName, QStringLiteral("P3.qzp"));
            QVERIFY(SettingsStore::set("PASSPUCC", "000007"));
            QCOMPARE(ReissueCertificateNumber(pucc, "PASS", Label, Station), pucc);
            QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000007"));
        }
        QCOMPARE(pictureOf(pucc), given);
        QVERIFY(!bytesOf(PhotoFiles::path(given)).isEmpty());
        QCOMPARE(files(ProgramFolder::picturePath()), QStringList{given});
        n = 0;
        for (const QString& name : held) // the older tests keep their names
            QCOMPARE(pictureOf(QStringLiteral("KB02%1").arg(++n, 6, 10, QLatin1Char('0'))), name);
    }

    // A restore's record of itself, left by a restore whose process ended: told as a restore that
    // did not complete (with the counters it had raised) only when no test was stored after it; a
    // restore that committed its tests is no news. Either way the record goes, once.
    void restoreRecordTellsARestoreThatNeverCommitted_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::newRow("its tests never stored") << false;
        QTest::newRow("its tests stored") << true;
    }
    void restoreRecordTellsARestoreThatNeverCommitted()
    {
        QFETCH(bool, committed);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        QVERIFY(SettingsStore::set("PASSPUCC", "000010"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000003"));
        QVERIFY(!save(number(true, 11), "PASS").afterCommit);
        QSqlQuery q = sqlExec("select max(rowid) from tbl_Details");
        QVERIFY(q.next());
        const qint64 last = q.value(0).toLongLong();
        PhotoFiles::writeRestoreRecord({"/media/stick/march.sqlite", "000011", "000003", committed ? last - 1 : last});
        QVERIFY(SettingsStore::set("PASSPUCC", "000300")); // raised by the restore

        const RecordStore::RecoveryResult r = RecordStore::recover(Label, Station);
        QVERIFY(!PhotoFiles::restoreRecord());
        QCOMPARE(bool(r.unfinishedRestore), !committed);
        if (!committed)
            QCOMPARE(RecordStore::unfinishedRestoreText(*r.unfinishedRestore),
                     QStringLiteral("The restore of '/media/stick/march.sqlite' did not complete: Tovix ended before its "
                                    "tests were stored, and none of them is in the database. Restore that file again.\r\n\r\n"
                                    "It had already raised the certificate counter past the file's numbers: PASSPUCC from "
                                    "000011 to 000300. The numbers it raised past stay passed over: no new test is given "
                                    "them."));
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000300"));
        QVERIFY(!RecordStore::recover(Label, Station).unfinishedRestore);
    }

    // Recovery keeps pending photographs only for stored tests    // Recovery keeps pending photographs only for stored tests and brings a counter that is
    // behind up to the stored serials that follow it.
    void recovery()
    {
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        QVERIFY(SettingsStore::set("PASSPUCC", "000010"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000003"));
        for (int s : {11, 12, 13, 15})
            save(number(true, s), "PASS");
        save(number(false, 4), "FAIL");
        QVERIFY(SettingsStore::set("PASSPUCC", "10")); // as if three saves had not got to their counter
        QVERIFY(SettingsStore::set("FAILPUCC", "000003"));

        // Pending files: one of a stored test, one of a test never stored, one of a stored
        // number whose row names another photograph.
        auto pending = [](const QString& pucc, bool pass) {
            PhotoFiles::PendingPhoto p(pucc, PhotoFiles::fileName(pucc, pass));
            VideoCapture::writeJpeg(frame(), p.pendingPath());
            p.keep();
        };
        QFile::remove(PhotoFiles::path("P12.qzp"));
        pending(number(true, 12), true);
        pending(number(true, 16), true);
        pending(number(true, 11), false);

        const RecordStore::RecoveryResult r = RecordStore::recover(Label, Station);
        QCOMPARE(r.photosMoved, 1);
        QCOMPARE(r.photosDiscarded, 2);
        QVERIFY(r.passCounterAdvanced);
        QVERIFY(r.failCounterAdvanced);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000013")); // 15 stands apart
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000004"));
        QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());
        QVERIFY(QFileInfo::exists(PhotoFiles::path("P12.qzp")));
        QVERIFY(!QFileInfo::exists(PhotoFiles::path("F11.qzp")));
        QVERIFY(!QFileInfo::exists(PhotoFiles::path("P16.qzp")));
    }

    // The same letter and serial come again after the label or station code changed (or the
    // serials went round): the new test's photograph takes a free name, the earlier ones keep
    // their bytes, and each row names its own file.
    void photographOfAnotherTestIsNeverReplaced_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("label code changed") << QStringList{"KA01000007", "KB01000007"} << "PASS"
                                            << QStringList{"P7.qzp", "P7_2.qzp"};
        QTest::newRow("station code changed, three times") << QStringList{"KA01000007", "KA02000007", "KA03000007"}
                                                           << "PASS" << QStringList{"P7.qzp", "P7_2.qzp", "P7_3.qzp"};
        QTest::newRow("failed tests") << QStringList{"FKA01000120", "FKA02000120"} << "FAIL"
                                      << QStringList{"F120.qzp", "F120_2.qzp"};
        QTest::newRow("serial 000000 after 999999") << QStringList{"KA01000000", "KA02000000"} << "PASS"
                                                     << QStringList{"P0.qzp", "P0_2.qzp"};
    }
    void photographOfAnotherTestIsNeverReplaced()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, result);
        QFETCH(QStringList, pictures);
        TestEnv env;
        env.openDatabase();
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
        QList<QByteArray> bytes;
        for (int i = 0; i < numbers.size(); ++i) {
            QImage img = frame();
            img.fill(colours[i]);
            VideoCapture::useFakeFrame(img);
            const RecordStore::SaveResult r = save(numbers[i], result);
            QVERIFY(!r.afterCommit);
            QCOMPARE(r.pictureName, pictures[i]);
            bytes << bytesOf(PhotoFiles::path(pictures[i]));
        }
        for (int i = 0; i < numbers.size(); ++i) {
            QCOMPARE(pictureOf(numbers[i]), pictures[i]);
            QCOMPARE(bytesOf(PhotoFiles::path(pictures[i])), bytes[i]);
            const QColor c = PhotoFiles::load(PhotoFiles::path(pictures[i])).pixelColor(5, 5);
            QVERIFY2(qAbs(c.red() - colours[i].red()) < 16 && qAbs(c.blue() - colours[i].blue()) < 16, qPrintable(pictures[i]));
        }
        QCOMPARE(files(ProgramFolder::picturePath()).size(), numbers.size());

        // Withdrawing the last one deletes its own photograph, not the one of the usual name.
        const RecordStore::RollbackResult w = RecordStore::rollbackUnprintedTest(numbers.last(), result);
        QVERIFY(w.rowDeleted && w.photoDeleted);
        QVERIFY(!QFileInfo::exists(PhotoFiles::path(pictures.last())));
        for (int i = 0; i + 1 < numbers.size(); ++i)
            QCOMPARE(bytesOf(PhotoFiles::path(pictures[i])), bytes[i]);
    }

    // Without its row, a withdrawal deletes the usual name's photograph only when no stored test
    // names it.
    void rollbackWithoutRowKeepsAnotherTestsPhotograph()
    {
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        save("KB01000123", "PASS"); // P123.qzp belongs to this one
        const QByteArray photo = bytesOf(PhotoFiles::path("P123.qzp"));
        const RecordStore::RollbackResult r = RecordStore::rollbackUnprintedTest("KA01000123", "PASS");
        QVERIFY(!r.rowDeleted);
        QVERIFY(!r.photoDeleted);
        QCOMPARE(bytesOf(PhotoFiles::path("P123.qzp")), photo);
        QVERIFY(RecordStore::certificateStored("KB01000123"));
    }

    // An earlier version's withdrawal cut short: a photograph set aside whose row is still there
    // goes back; one whose row is gone is deleted and its serial given back if the counter still
    // names it, or stands only past tests stored since.
    void recoveryFinishesAWithdrawal_data()
    {
        QTest::addColumn<bool>("rowGone");
        QTest::addColumn<QString>("counterBefore");
        QTest::addColumn<QString>("counterAfter");
        QTest::newRow("before the row was deleted") << false << "000042" << "000042";
        QTest::newRow("after the row was deleted") << true << "000042" << "000041";
        QTest::newRow("after the counter was given back") << true << "41" << "41";
        QTest::newRow("counter moved on meanwhile") << true << "000050" << "000050";
        QTest::newRow("counter past tests stored since") << true << "000044" << "000041";
    }
    void recoveryFinishesAWithdrawal()
    {
        QFETCH(bool, rowGone);
        QFETCH(QString, counterBefore);
        QFETCH(QString, counterAfter);
        TestEnv env;
        env.openDatabase();
        VideoCapture::useFakeFrame(frame());
        QVERIFY(SettingsStore::set("PASSPUCC", "000040"));
        save(number(true, 41), "PASS");
        save(number(true, 42), "PASS");
        setAsideAsBefore(number(true, 42), "P42.qzp");
        if (rowGone)
            sqlExec("delete from tbl_Details where PUCCNo = ?", {number(true, 42)});
        if (counterBefore == u"000044")
            storeSerials(Label + Station, 43, 44);
        QVERIFY(SettingsStore::set("PASSPUCC", counterBefore));

        const RecordStore::RecoveryResult r = RecordStore::recover(Label, Station);
        QCOMPARE(r.photosMoved, rowGone ? 0 : 1);
        QCOMPARE(r.photosDiscarded, rowGone ? 1 : 0);
        QCOMPARE(r.countersGivenBack, counterAfter != counterBefore ? 1 : 0);
        QCOMPARE(SettingsStore::get("PASSPUCC"), counterAfter);
        QCOMPARE(QFileInfo::exists(PhotoFiles::path("P42.qzp")), !rowGone);
        QVERIFY(QFileInfo::exists(PhotoFiles::path("P41.qzp")));
        QVERIFY(files(PhotoFiles::pendingFolder()).isEmpty());
    }

    // The counter catch-up: from the next serial the window would show, over the stored serials
    // that follow (going on from 999999 to 000000); a far-behind counter goes to the highest
    // stored serial of this label and station code.
    void counterCatchUp_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QList<int>>("stored"); // pairs: first, last serial stored under KA01
        QTest::addColumn<QString>("expected");   // "" : the counter is left as it was
        QTest::newRow("next number free") << "000010" << QList<int>{1, 10} << "";
        QTest::newRow("one behind") << "000009" << QList<int>{1, 10} << "000010";
        QTest::newRow("short run, then a gap") << "10" << QList<int>{11, 13, 15, 15} << "000013";
        QTest::newRow("far behind, after a reinstall") << "000001" << QList<int>{2, 5000} << "005000";
        QTest::newRow("far behind, serials stored after a gap") << "000001" << QList<int>{2, 300, 400, 450} << "000450";
        QTest::newRow("far behind up to 999999, on at 000000") << "999000" << QList<int>{999001, 999999, 0, 20}
                                                                << "000020";
        QTest::newRow("round from 999999") << "999997" << QList<int>{999998, 999999, 0, 1, 5, 6} << "000001";
        QTest::newRow("counter without zeros") << "41.5" << QList<int>{42, 43} << "000043";
        QTest::newRow("negative counter shows 000000") << "-7" << QList<int>{0, 3} << "000003";
        QTest::newRow("counter beyond 64 bits") << "99999999999999999999999999999" << QList<int>{1, 3} << "000003";
        QTest::newRow("counter beyond a number") << "1e400" << QList<int>{1, 3} << "000003";
        QTest::newRow("counter beyond 64 bits, next free") << "99999999999999999999999999999" << QList<int>{900000, 900001}
                                                           << "";
    }
    void counterCatchUp()
    {
        QFETCH(QString, counter);
        QFETCH(QList<int>, stored);
        QFETCH(QString, expected);
        TestEnv env;
        env.openDatabase();
        for (int i = 0; i + 1 < stored.size(); i += 2)
            storeSerials(Label + Station, stored[i], stored[i + 1]);
        // Other codes and texts that are not a number of this code take no part.
        storeSerials("KA011", 0, 999);
        storeSerials("KA0", 0, 999);
        storeSerials("F" + Label + Station, 0, 999);
        sqlExec("insert into tbl_Details (PUCCNo) values ('KA0100001X'), ('KA01000020A')");
        QVERIFY(SettingsStore::set("PASSPUCC", counter));
        QVERIFY(SettingsStore::set("FAILPUCC", "000999"));

        const RecordStore::RecoveryResult r = RecordStore::recover(Label, Station);
        QCOMPARE(r.passCounterAdvanced, !expected.isEmpty());
        QVERIFY(!r.failCounterAdvanced);
        QCOMPARE(SettingsStore::get("PASSPUCC"), expected.isEmpty() ? counter : expected);
        // The number the window shows next is free.
        QVERIFY(!RecordStore::certificateStored(Label + Station + Numbering::nextSerial(SettingsStore::get("PASSPUCC")))
                || expected.isEmpty());
    }

    // The process ends at each step of the second save; after recovery nothing is half stored.
    void processEndsAtEachStep_data()
    {
        QTest::addColumn<Step>("step");
        QTest::newRow("after capture") << Step::Captured;
        QTest::newRow("row inserted, not committed") << Step::Inserted;
        QTest::newRow("row committed") << Step::Committed;
        QTest::newRow("photograph in place") << Step::PhotoInPlace;
        QTest::newRow("counter written") << Step::CounterWritten;
        QTest::newRow("withdrawal: counter given back") << Step::CounterGivenBack;
        QTest::newRow("withdrawal: row deleted") << Step::RowDeleted;
        QTest::newRow("withdrawal: photograph deleted") << Step::PhotoDeleted;
    }
    void processEndsAtEachStep()
    {
        QFETCH(Step, step);
        TestEnv env;
        env.openDatabase();
        QDir().mkpath(ProgramFolder::picturePath());
        QVERIFY(SettingsStore::set("PASSPUCC", "000001"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000001"));
        runChildProcess(env, "exit:" + QString::number(int(step)), -1);
        const bool secondStays = step >= Step::Committed && step <= Step::CounterGivenBack;
        QCOMPARE(rowCount(), secondStays ? 2 : 1);
        // Ended between the row and its photograph, a withdrawal leaves a photograph no row names.
        const bool orphan = step == Step::RowDeleted;
        checkConsistent(orphan);
        QCOMPARE(files(ProgramFolder::picturePath()).size(), rowCount() + (orphan ? 1 : 0));
        // The next number is the one after the last stored, the withdrawn one again.
        QCOMPARE(SettingsStore::get("PASSPUCC").toInt(), secondStays ? 3 : 2);
    }

    // Many saves, a third of them withdrawn, killed at random moments; after each kill recovery
    // leaves everything whole and the next process goes on numbering without a gap or a repeat.
    void killedInTheMiddleOfManySaves()
    {
        TestEnv env;
        env.openDatabase();
        QDir().mkpath(ProgramFolder::picturePath());
        QVERIFY(SettingsStore::set("PASSPUCC", "000001"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000001"));
        QRandomGenerator rng(42);
        // TOVIX_KILL_ROUNDS adds rounds, for a longer run by hand.
        for (int round = 0; round < 12 + qEnvironmentVariableIntValue("TOVIX_KILL_ROUNDS"); ++round) {
            runChildProcess(env, "loop", rng.bounded(120));
            checkConsistent(true);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(rowCount() >= 8);
        // Numbers are consecutive: no gap, no repeat.
        QSqlQuery q = sqlExec("select count(*), max(cast(substr(PUCCNo, -6) as integer)) from tbl_Details where Result = 'PASS'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt() + 1, q.value(1).toInt());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString child = qEnvironmentVariable("TOVIX_STORE_CHILD");
    if (!child.isEmpty())
        return runChild(child);
    TestTestStore tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_record_store.moc"
