#include "denied_device.h"
#include "dialog_script.h"
#include "test_env.h"

#include "app/startup.h"
#include "platform/database.h"
#include "platform/installation_lock.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "session/app_state.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

// One copy of the program per installation (program folder): a second copy says so and ends
// touching nothing, the running copy goes on, and a copy that was killed never blocks the next
// start. The running copies are the real program ($TOVIX_PROGRAM); the second copy is this
// executable run as a child that does what main() does (ClaimInstallation, then StartUp) with its
// message boxes written to its output and answered OK.

namespace {

constexpr const char* ChildVariable = "TOVIX_COPY_CHILD";
constexpr int StartMs = 120000; // a start on a busy machine

// The child's message boxes: one line each, "box|<icon>|<buttons>|<title>|<text>" (line breaks
// in the text as \n), answered with the first button.
class PrintedBoxes : public Dialogs::Handler
{
public:
    Dialogs::Answer message(const Dialogs::Message& m) override
    {
        QString text = m.text;
        text.replace(u'\n', QStringLiteral("\\n"));
        std::printf("box|%d|%d|%s|%s\n", int(m.icon), int(m.buttons), qPrintable(m.title), qPrintable(text));
        std::fflush(stdout);
        return Dialogs::Answer::Ok;
    }
    QString input(const Dialogs::Input&) override { return {}; }
    QString file(const Dialogs::FileRequest&) override { return {}; }
    QString choose(const Dialogs::Choice&) override { return {}; }
};

// A copy of the program as main() starts it; on a successful start it says "started" and ends
// (exit status 0) instead of running the event loop. Exit status 1 as main() gives it.
int runChild()
{
    PrintedBoxes boxes;
    Dialogs::setHandler(&boxes);
    if (!ClaimInstallation())
        return 1;
    if (!StartUp())
        return 1;
    std::printf("started|%d|%d\n", app().MainWindow != nullptr, Database::isOpen());
    std::fflush(stdout);
    return 0;
}

// Every file under a folder with its size, time of change and content: what "touching nothing"
// is checked against.
QStringList snapshot(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        QString line = QDir(folder).relativeFilePath(fi.filePath()) + u'|' + QString::number(fi.size()) + u'|'
                       + QString::number(fi.lastModified().toMSecsSinceEpoch());
        if (fi.isFile()) {
            QFile f(fi.filePath());
            if (f.open(QIODevice::ReadOnly))
                line += u'|' + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
        }
        out << line;
    }
    out.sort();
    return out;
}

} // namespace

class TestSingleCopy : public QObject
{
    Q_OBJECT

    // A world for real processes: the program folder of TestEnv, and settings where the real
    // program looks for them ($XDG_CONFIG_HOME/Tovix/Tovix.ini), of a complete installation.
    std::unique_ptr<TestEnv> env;
    QString configHome;

    QProcessEnvironment processEnvironment() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TOVIX_HOME", env->programFolder());
        e.insert("XDG_CONFIG_HOME", configHome);
        e.insert("TOVIX_PRINT_TO", env->printFolder());
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.remove(ChildVariable);
        return e;
    }

    // The real program, started on the world; returns once its start-up has finished (it has
    // made the "Picture" folder, the last step of LoadSettings).
    bool startProgram(QProcess& p)
    {
        const QString program = qEnvironmentVariable("TOVIX_PROGRAM");
        if (!QFileInfo(program).isExecutable()) {
            qWarning("TOVIX_PROGRAM (%s) is not the program", qPrintable(program));
            return false;
        }
        QDir(ProgramFolder::picturePath()).removeRecursively();
        p.setProcessEnvironment(processEnvironment());
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(program, {});
        if (!p.waitForStarted(StartMs))
            return false;
        return QTest::qWaitFor(
                   [&] { return QFileInfo::exists(ProgramFolder::picturePath()) || p.state() != QProcess::Running; },
                   StartMs)
               && p.state() == QProcess::Running;
    }

    struct ChildRun
    {
        int exitCode = -1;
        QStringList lines;
    };
    ChildRun runCopy()
    {
        QProcess child;
        QProcessEnvironment e = processEnvironment();
        e.insert(ChildVariable, "1");
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        ChildRun r;
        if (!child.waitForFinished(StartMs) || child.exitStatus() != QProcess::NormalExit)
            return r;
        r.exitCode = child.exitCode();
        r.lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return r;
    }

    QString expectedRefusal() const
    {
        QString text = QString::fromLatin1(AlreadyRunningText).arg(QDir::toNativeSeparators(env->programFolder()));
        text.replace(u'\n', QStringLiteral("\\n"));
        return QStringLiteral("box|%1|%2|Tovix|%3").arg(int(Dialogs::Icon::None)).arg(int(Dialogs::Buttons::Ok)).arg(text);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        configHome = QFileInfo(env->settingsFile()).absolutePath() + QStringLiteral("/xdg");
        SettingsStore::setFilePath(configHome + QStringLiteral("/Tovix/Tovix.ini"));
        env->setCompleteInstallation();
    }
    void cleanup()
    {
        env.reset();
    }

    // The lock itself: one holder at a time per folder, others not held back; the file stays
    // empty and stays in place; a lock let go is free at once; a folder not yet made is made.
    void oneHolderPerFolder()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a"), b = dir.filePath("b/inner");
        auto first = std::make_unique<InstallationLock>(a);
        QCOMPARE(first->state(), InstallationLock::State::Held);
        QCOMPARE(first->filePath(), a + QStringLiteral("/Tovix.running"));
        {
            InstallationLock second(a);
            QCOMPARE(second.state(), InstallationLock::State::HeldElsewhere);
            InstallationLock other(b);
            QCOMPARE(other.state(), InstallationLock::State::Held);
        }
        // Another path to the same folder meets the same lock.
        QVERIFY(QFile::link(a, dir.filePath("link")));
        QCOMPARE(InstallationLock(dir.filePath("link")).state(), InstallationLock::State::HeldElsewhere);
        first.reset();
        QVERIFY(QFile::exists(a + QStringLiteral("/Tovix.running")));
        QCOMPARE(QFileInfo(a + QStringLiteral("/Tovix.running")).size(), 0);
        QCOMPARE(InstallationLock(a).state(), InstallationLock::State::Held);
    }

    // What the file holds plays no part: a file left with another process's number in it (a
    // number that may since belong to anything) does not hold the installation.
    void leftoverFileDoesNotHold()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("Tovix.running"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(QCoreApplication::applicationPid()) + "\nlocalhost\n");
        f.close();
        QCOMPARE(InstallationLock(dir.path()).state(), InstallationLock::State::Held);
    }

    // A folder where the lock cannot be made: an error box, and the program does not start.
    void unusableFolderIsAnError()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("file"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        ProgramFolder::setPath(dir.filePath("file/program"));
        DialogScript script;
        script.answerOk();
        QVERIFY(!ClaimInstallation());
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        QVERIFY2(script.last().text.startsWith("Error No : 75\n"), qPrintable(script.last().text));
        QVERIFY(!Database::isOpen());
    }

    // A program folder that cannot be written and holds no Tovix.running yet (a folder copied from
    // another machine, a first installation) is named as the folder that refuses, in the words the
    // database's opening uses, never by the lock file's name alone; nothing is made in it, and once
    // it is made writable the program takes it.
    void unwritableFolderWithoutTheLockFileIsNamed_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("copied folder with its database") << true;
        QTest::newRow("first installation, no database yet") << false;
    }
    void unwritableFolderWithoutTheLockFileIsNamed()
    {
        QFETCH(bool, withDatabase);
        const QString folder = env->programFolder();
        if (!withDatabase)
            QVERIFY(QFile::remove(Database::filePath()));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(InstallationLock::FileName))));
        const QStringList before = snapshot(folder);
        const QByteArray name = QFile::encodeName(folder);
        PermissionsHold hold;
        if (!hold.failure().isEmpty())
            QSKIP(qPrintable(hold.failure()));
        QCOMPARE(::chmod(name.constData(), 0500), 0);
        const auto mended = qScopeGuard([&] { ::chmod(name.constData(), 0700); });
        DialogScript script;
        script.answerOk();
        QVERIFY(!ClaimInstallation());
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
        const QString file = QDir::toNativeSeparators(Database::filePath());
        QCOMPARE(script.last().text,
                 QStringLiteral("Error No : 75\nThe folder '%1' holding the database cannot be written (Permission denied); %2 "
                                "Make the folder writable for the user Tovix runs as, and start Tovix again.")
                     .arg(QDir::toNativeSeparators(folder),
                          withDatabase ? QStringLiteral("the database '%1' was not opened and is unchanged.").arg(file)
                                       : QStringLiteral("the database '%1' cannot be made there.").arg(file)));
        QCOMPARE(snapshot(folder), before);
        QVERIFY(!Database::isOpen());

        QCOMPARE(::chmod(name.constData(), 0700), 0);
        QVERIFY(ClaimInstallation());
        QCOMPARE(script.shown().size(), 1);
    }

    // In one process: while the folder is held, ClaimInstallation shows the plain message and
    // returns false before anything else; once free, it takes the folder.
    void claimWhileHeld()
    {
        {
            InstallationLock running(env->programFolder());
            QCOMPARE(running.state(), InstallationLock::State::Held);
            const QStringList before = snapshot(env->programFolder()) + snapshot(configHome);
            DialogScript script;
            script.answerOk();
            QVERIFY(!ClaimInstallation());
            QCOMPARE(script.shown().size(), 1);
            QCOMPARE(script.last().icon, Dialogs::Icon::None);
            QCOMPARE(script.last().buttons, Dialogs::Buttons::Ok);
            QCOMPARE(script.last().title, QStringLiteral("Tovix"));
            QCOMPARE(script.last().text,
                     QString::fromLatin1(AlreadyRunningText).arg(QDir::toNativeSeparators(env->programFolder())));
            QVERIFY(!Database::isOpen());
            QVERIFY(!app().MainWindow);
            QVERIFY(TestEnv::visibleWindows(QStringLiteral("frmInstalSettings1")).isEmpty());
            QCOMPARE(snapshot(env->programFolder()) + snapshot(configHome), before);
        }
        DialogScript script;
        QVERIFY(ClaimInstallation());
        QVERIFY(StartUp());
        QVERIFY(script.shown().isEmpty());
        QVERIFY(app().MainWindow);
    }

    // Two real processes: the program runs; a second copy on the same folder shows the message,
    // ends with status 1 and touches no file of the program folder or the settings; the running
    // copy goes on. Then the running copy is killed (SIGKILL: its lock file stays behind) and the
    // next copy starts; the real program started again holds the folder in its turn.
    void secondCopyEndsAndKilledCopyNeverBlocks()
    {
        if (qEnvironmentVariable("TOVIX_PROGRAM").isEmpty())
            QSKIP("TOVIX_PROGRAM not set (run under CTest)");
        QProcess running;
        QVERIFY(startProgram(running));
        const QStringList before = snapshot(env->programFolder()) + snapshot(configHome);

        const ChildRun second = runCopy();
        QCOMPARE(second.lines, QStringList{expectedRefusal()});
        QCOMPARE(second.exitCode, 1);
        QCOMPARE(snapshot(env->programFolder()) + snapshot(configHome), before);
        QCOMPARE(running.state(), QProcess::Running);

        running.kill();
        QVERIFY(running.waitForFinished(StartMs));
        QVERIFY(QFile::exists(env->programFolder() + QStringLiteral("/Tovix.running")));
        const ChildRun next = runCopy();
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(next.lines, QStringList{QStringLiteral("started|1|1")});

        QProcess again;
        QVERIFY(startProgram(again));
        const ChildRun third = runCopy();
        QCOMPARE(third.exitCode, 1);
        QCOMPARE(third.lines, QStringList{expectedRefusal()});
        QCOMPARE(again.state(), QProcess::Running);
        again.kill();
        QVERIFY(again.waitForFinished(StartMs));
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runChild();
    TestSingleCopy tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_single_copy.moc"
