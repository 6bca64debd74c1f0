// The program's file dialogs over the folder that holds the working database, as the operator meets
// them: the restore's Browse, the backup's Browse and the month export's Save As, each opening in
// that folder or gone into it, its listing finished, then cancelled. Afterwards the program holds
// its locks on the database and its -shm as before; another program reading the database (the
// sqlite3 shell) leaves the -wal and -shm in place and sees the next test the program stores; and a
// test saved after such a dialog survives the program being killed. A working file chosen in a
// dialog is refused before anything opens it.
#include "main_window_fixture.h"
#include "stored_tests.h"
#include "test_env.h"

#include "inspection/record_store.h"
#include "inspection/saved_tests.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "reports/backup_store.h"
#include "reports/file_choice.h"
#include "reports/frm_backup.h"
#include "reports/frm_reports.h"
#include "session/app_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

namespace {

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The locks this process holds on the file at path, as /proc/locks lists them ("READ 128-128").
QStringList locksOn(const QString& path, qint64 pid = QCoreApplication::applicationPid())
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    QStringList out;
    // "1: POSIX  ADVISORY  READ 1234 fd:01:5678 128 128"
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> w = line.simplified().split(' ');
        const qsizetype at = w.indexOf("POSIX");
        if (at < 0 || w.size() < at + 7)
            continue;
        if (w.at(at + 3).toLongLong() == pid && w.at(at + 4).endsWith(inode))
            out << QString::fromLatin1(w.at(at + 2) + ' ' + w.at(at + 5) + '-' + w.at(at + 6));
    }
    out.sort();
    return out;
}

// The locks held before are all held still (a statement or a transaction of the moment may hold
// one more); the message lists both.
bool stillHeld(const QStringList& before, const QStringList& now)
{
    for (const QString& lock : before)
        if (!now.contains(lock))
            return false;
    return !before.isEmpty();
}
#define QVERIFY_STILL_HELD(before, path)                                                                               \
    do {                                                                                                               \
        const QStringList now = locksOn(path);                                                                         \
        QVERIFY2(stillHeld(before, now),                                                                               \
                 qPrintable(QStringLiteral("before: %1; now: %2").arg(before.join(", "), now.join(", "))));            \
    } while (false)

// What the sqlite3 shell, another program, prints for sql on the database; it ends before this returns.
QString shell(const QString& database, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {database, sql});
    if (!p.waitForStarted(10000) || !p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Saves a test as the test window does, with its photograph.
void saveTest(const QString& number)
{
    const QVariantList row = storedTestRow({{SavedTests::Col::PUCCNo, number}});
    RecordStore::saveTest({row, number, QStringLiteral("PASS")}, [](const QString& path) {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "JPG");
    });
}

// The operator at the next file dialog: goes into folder (unless it opens there), waits until its
// listing of the folder is finished, and cancels.
class AtTheFileDialog : public QObject
{
public:
    explicit AtTheFileDialog(const QString& folder) : m_folder(canonical(folder)) { qApp->installEventFilter(this); }
    ~AtTheFileDialog() override { qApp->removeEventFilter(this); }

    int shown = 0;
    bool ownDialog = false; // Qt's own dialog, not the desktop's
    bool listed = false;    // the folder was listed whole before the dialog was cancelled

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        ++shown;
        ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
        auto* model = dialog->findChild<QFileSystemModel*>();
        if (!model)
            return false;
        connect(model, &QFileSystemModel::directoryLoaded, dialog, [this, dialog](const QString& path) {
            if (canonical(path) != m_folder)
                return;
            // Each entry's type and icon are taken as its update arrives, before this.
            QTimer::singleShot(200, dialog, [this, dialog] {
                listed = true;
                dialog->reject();
            });
        });
        QTimer::singleShot(0, dialog, [this, dialog] {
            if (canonical(dialog->directory().absolutePath()) != m_folder)
                dialog->setDirectory(m_folder);
        });
        // A listing that never ends fails the test (listed stays false) instead of hanging it.
        QTimer::singleShot(60000, dialog, &QDialog::reject);
        return false;
    }

private:
    QString m_folder;
};

// The dialog script with the program's real file dialogs.
class RealFileDialogs : public DialogScript
{
public:
    explicit RealFileDialogs(Dialogs::Handler* real) : m_real(real) {}
    // The next file dialog is answered with path, unseen.
    void answerNextWith(const QString& path) { m_next = path; }
    QString file(const Dialogs::FileRequest& f) override
    {
        return m_next.isEmpty() ? m_real->file(f) : std::exchange(m_next, QString());
    }

private:
    Dialogs::Handler* m_real;
    QString m_next;
};

// The child process: opens the working database, shows the restore's file dialog over the program
// folder until its listing is finished, cancels it and says "listed"; on "save" from its input it
// saves a test and says "saved"; then waits to be killed.
int runChild(const QString& setup)
{
    const QStringList p = setup.split(u'|');
    ProgramFolder::setPath(p.value(0));
    SettingsStore::setFilePath(p.value(1));
    Database::open();
    {
        AtTheFileDialog operatorAt(ProgramFolder::path());
        Dialogs::setHandler(nullptr);
        FileChoice::openPath(QStringLiteral("Select the database file "), ProgramFolder::path(),
                             QStringLiteral("All files (*)"));
        if (!operatorAt.listed)
            return 3;
    }
    std::cout << "listed" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "save")
        return 4;
    try {
        saveTest(p.value(2));
    } catch (const TovixError& e) {
        std::cerr << "save failed: " << e.description.toStdString() << std::endl;
        return 5;
    }
    std::cout << "saved" << std::endl;
    QThread::sleep(120);
    return 0;
}

enum class Way { Restore, Backup, Export };

} // namespace

Q_DECLARE_METATYPE(Way)

class TstFileDialogs : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;
    QByteArray homeBefore;

    QString database() const { return Database::filePath(); }

    // The file dialog of `way`, shown through its window as the operator opens it; a restore's
    // file, once chosen, is restored. The window is closed again. For a restore, chosenBefore is
    // a file chosen and restored first (its Browse opens on it next).
    void useFileDialog(Way way, const QString& chosenBefore = {})
    {
        if (way == Way::Export) {
            fx.click("btnReports");
            frmReports* w = frmReports::loaded();
            QVERIFY(w && QTest::qWaitForWindowExposed(w));
            QVERIFY(w->Export->isVisible());
            QTest::mouseClick(w->Export, Qt::LeftButton);
            w->close();
        } else {
            fx.click("btnBackup");
            frmBackup* w = frmBackup::loaded();
            QVERIFY(w && QTest::qWaitForWindowExposed(w));
            if (way == Way::Restore) {
                w->SSTab1->setCurrentIndex(1);
                if (!chosenBefore.isEmpty()) {
                    static_cast<RealFileDialogs*>(fx.script.get())->answerNextWith(chosenBefore);
                    fx.script->answerOk(); // the restore's message
                    QTest::mouseClick(w->cmdrestBrowse, Qt::LeftButton);
                    QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
                    QCOMPARE(fx.script->shown().size(), 1);
                }
                QTest::mouseClick(w->cmdrestBrowse, Qt::LeftButton);
                if (chosenBefore.isEmpty() && !w->Text2->text().isEmpty())
                    QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
            } else {
                QTest::mouseClick(w->cmdBrowse, Qt::LeftButton);
                QVERIFY(w->Text1->text().isEmpty()); // cancelled or refused
            }
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init()
    {
        homeBefore = qgetenv("HOME");
        QVERIFY(fx.start());
        app().StateIndex = 23; // Tamil Nadu: the reports window has the month export
        Clock::setFake(QDateTime(QDate(2016, 4, 10), QTime(11, 0)));
        insertStoredRow(storedTestRow({{SavedTests::Col::PUCCNo, "AB017000001"}, {SavedTests::Col::TestDate, "2016-04-05"}}));
        fx.script.reset();
        fx.script = std::make_unique<RealFileDialogs>(Dialogs::handler());
    }
    void cleanup()
    {
        qputenv("HOME", homeBefore);
        Clock::useSystem();
        QVERIFY(fx.finish());
    }

    void dialogOverTheProgramFolderLeavesTheDatabaseGuarded_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("opensThere"); // the dialog's start folder is the program folder
        QTest::addColumn<QString>("chosenBefore"); // a working file chosen before (refused)
        QTest::newRow("restore, opens there") << Way::Restore << true << "";
        QTest::newRow("restore, gone into") << Way::Restore << false << "";
        QTest::newRow("restore, opens on the -shm chosen before") << Way::Restore << false << "-shm";
        QTest::newRow("restore, opens on the database chosen before") << Way::Restore << false << ".";
        QTest::newRow("backup, opens there") << Way::Backup << true << "";
        QTest::newRow("backup, gone into") << Way::Backup << false << "";
        QTest::newRow("month export, opens there") << Way::Export << true << "";
        QTest::newRow("month export, gone into") << Way::Export << false << "";
    }
    void dialogOverTheProgramFolderLeavesTheDatabaseGuarded()
    {
        QFETCH(Way, way);
        QFETCH(bool, opensThere);
        QFETCH(QString, chosenBefore);
        const QString folder = ProgramFolder::path();
        const QString elsewhere = fx.env->programFolder() + QStringLiteral("/../elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        // The dialogs open in the user's home folder.
        qputenv("HOME", QFile::encodeName(opensThere ? folder : canonical(elsewhere)));
        const QString wal = database() + QStringLiteral("-wal"), shm = database() + QStringLiteral("-shm");
        const QStringList databaseLocks = locksOn(database()), shmLocks = locksOn(shm);
        QVERIFY2(!databaseLocks.isEmpty() && !shmLocks.isEmpty(), "the open database holds no locks to begin with");

        AtTheFileDialog operatorAt(folder);
        useFileDialog(way, chosenBefore.isEmpty() ? QString() : database() + QString(chosenBefore).remove(u'.'));
        QCOMPARE(operatorAt.shown, 1);
        QVERIFY(operatorAt.listed);

        QVERIFY_STILL_HELD(databaseLocks, database());
        QVERIFY_STILL_HELD(shmLocks, shm);
        // Another program reads the database and ends: it leaves the program's -wal and -shm.
        QCOMPARE(shell(database(), QStringLiteral("select count(*) from tbl_Details")), QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(wal));
        QVERIFY(QFileInfo::exists(shm));
        QVERIFY_STILL_HELD(databaseLocks, database());
        // ... and sees the next test the program stores.
        saveTest(QStringLiteral("AB017000002"));
        QCOMPARE(shell(database(), QStringLiteral("select PUCCNo from tbl_Details order by PUCCNo")),
                 QStringLiteral("AB017000001\nAB017000002"));
        // A backup made now, through a connection of its own, holds both tests.
        const QString backup = canonical(elsewhere) + QStringLiteral("/after.sqlite");
        QCOMPARE(BackupStore::backupRange(QDate(2016, 1, 1), QDate(2016, 12, 31), backup).value_or(-1), 2);
        QCOMPARE(shell(backup, QStringLiteral("select count(*) from tbl_Details")), QStringLiteral("2"));
        QVERIFY_STILL_HELD(databaseLocks, database());
        // Qt's own dialog: a desktop's would run inside the program and look into the files.
        QVERIFY(operatorAt.ownDialog);
    }

    // A working file chosen in a dialog is refused before anything opens it: the locks stay, and
    // the file is as it was.
    void workingFileChosenIsRefusedUnopened_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("message");
        const QString restoreWorking = "is the working database itself";
        const QString restoreCompanion = "belongs to the working database (its %1 file): it is no backup";
        const QString backupCompanion = "belongs to the working database (its %1 file, which holds saved tests";
        const QString exportCompanion = "belongs to the working database (its %1 file): the export cannot be written over it";
        QTest::newRow("restore from the database") << Way::Restore << "" << restoreWorking;
        QTest::newRow("restore from its -wal") << Way::Restore << "-wal" << restoreCompanion.arg("wal");
        QTest::newRow("restore from its -shm") << Way::Restore << "-shm" << restoreCompanion.arg("shm");
        QTest::newRow("backup to the database") << Way::Backup << "" << "is the working database: a backup cannot";
        QTest::newRow("backup to its -wal") << Way::Backup << "-wal" << backupCompanion.arg("wal");
        QTest::newRow("backup to its -shm") << Way::Backup << "-shm" << backupCompanion.arg("shm");
        QTest::newRow("export to the database") << Way::Export << "" << "is the working database: the export cannot be written over it";
        QTest::newRow("export to its -wal") << Way::Export << "-wal" << exportCompanion.arg("wal");
        QTest::newRow("export to its -shm") << Way::Export << "-shm" << exportCompanion.arg("shm");
    }
    void workingFileChosenIsRefusedUnopened()
    {
        QFETCH(Way, way);
        QFETCH(QString, suffix);
        QFETCH(QString, message);
        fx.script = std::make_unique<DialogScript>();
        const QString chosen = database() + suffix;
        const QString shm = database() + QStringLiteral("-shm");
        const QStringList databaseLocks = locksOn(database()), shmLocks = locksOn(shm);
        QVERIFY(!databaseLocks.isEmpty() && !shmLocks.isEmpty());
        const auto sizeBefore = QFileInfo(chosen).size();
        fx.script->answerFile(chosen).answerOk();
        useFileDialog(way);
        QCOMPARE(fx.script->shown().size(), 2);
        QVERIFY2(fx.script->last().text.contains(message), qPrintable(fx.script->last().text));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QVERIFY_STILL_HELD(databaseLocks, database());
        QVERIFY_STILL_HELD(shmLocks, shm);
        QCOMPARE(QFileInfo(chosen).size(), sizeBefore);
        QCOMPARE(shell(database(), QStringLiteral("select count(*) from tbl_Details")), QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(database() + QStringLiteral("-wal")));
    }

    // The program as a child process: a file dialog over its folder, the database read by another
    // program, a test saved, the program killed. The test is in the database.
    void aTestSavedAfterADialogSurvivesAKill()
    {
        fx.finish();
        TestEnv env;
        env.setCompleteInstallation();
        {
            // The database as an installed centre has it, with one test; this process keeps it
            // closed while the child runs (its own locks would guard the child's -wal).
            env.openDatabase();
            insertStoredRow(storedTestRow({{SavedTests::Col::PUCCNo, "AB017000001"}}));
            Database::close();
        }
        const QString db = Database::filePath();
        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TOVIX_DIALOG_CHILD", env.programFolder() + u'|' + env.settingsFile() + QStringLiteral("|AB017000002"));
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        const auto waitForLine = [&child](const QByteArray& expected) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 60000) {
                if (child.canReadLine())
                    return child.readLine().trimmed() == expected;
                if (child.state() != QProcess::Running)
                    return false;
                child.waitForReadyRead(200);
            }
            return false;
        };
        QVERIFY2(waitForLine("listed"), "the child did not list its folder");
        const bool lockedAfterTheDialog = !locksOn(db, child.processId()).isEmpty();
        const QString countRead = shell(db, QStringLiteral("select count(*) from tbl_Details"));
        const bool companionsLeft = QFileInfo::exists(db + QStringLiteral("-wal")) && QFileInfo::exists(db + QStringLiteral("-shm"));
        child.write("save\n");
        QVERIFY2(waitForLine("saved"), "the child did not save");
        const QString savedRead = shell(db, QStringLiteral("select count(*) from tbl_Details where PUCCNo = 'AB017000002'"));
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        Database::open();
        QSqlQuery q = sqlExec(QStringLiteral("select PUCCNo, Picture from tbl_Details order by PUCCNo"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u' ' + q.value(1).toString();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).section(u' ', 0, 0), QStringLiteral("AB017000002"));
        QVERIFY(QFileInfo::exists(ProgramFolder::picturePath() + u'/' + rows.at(1).section(u' ', 1)));
        Database::close();
        // While it ran: its locks held after the dialog, the other program's read left the -wal
        // and -shm, and saw the test saved.
        QVERIFY(lockedAfterTheDialog);
        QCOMPARE(countRead, QStringLiteral("1"));
        QVERIFY(companionsLeft);
        QCOMPARE(savedRead, QStringLiteral("1"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString child = qEnvironmentVariable("TOVIX_DIALOG_CHILD");
    if (!child.isEmpty())
        return runChild(child);
    TstFileDialogs tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_file_dialogs.moc"
