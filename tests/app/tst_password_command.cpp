// tovix --set-password: what it stores is what the login and the wizard then accept; a refused
// entry leaves the settings file as it was.
#include "main_window_fixture.h"
#include "platform/passwords.h"
#include "platform/settings_store.h"
#include "settings/frm_settings.h"
#include "session/app_state.h"
#include "app/frm_password.h"
#include "app/password_command.h"
#include "session/security.h"
#include "session/state_table.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <csignal>
#include <sys/resource.h>

namespace {

struct Outcome
{
    int code = -1;
    QString out;
    QString err;
    qint64 inputLeft = 0; // characters of the input not read
};

Outcome runCommand(const QStringList& arguments, QString input)
{
    const qsizetype length = input.size();
    QTextStream in(&input, QIODevice::ReadOnly);
    Outcome o;
    QTextStream out(&o.out), err(&o.err);
    o.code = PasswordCommand::run(arguments, in, out, err);
    o.inputLeft = length - in.pos();
    return o;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class PasswordCommandTest : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;

    // Types the password into the login as the user; true when the settings window opened (it
    // is closed again), false when the login refused it.
    bool logsIn(const QString& user, const QString& typed)
    {
        fx.click("btnSettings");
        frmPassword* w = frmPassword::loaded();
        if (!w)
            return false;
        fx.script->answerOk();
        w->cboUser->setCurrentText(user);
        w->txtPassword->setText(typed);
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
        frmSettings* settings = frmSettings::loaded();
        const bool in = settings != nullptr;
        if (settings)
            settings->cmdClose->click();
        else if (frmPassword* still = frmPassword::loaded())
            still->cmdCancel->click();
        fx.script->clear();
        return in;
    }

private slots:
    void init()
    {
        QVERIFY(fx.start());
        app().StateIndex = 12; // state administrator password: installation password + "KA"
        SetStatePassword();
        QVERIFY(Security::ResetGuestPassword());
    }

    void cleanup() { QVERIFY(fx.finish()); }

    void replacesThePassword_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typedNew");
        QTest::addColumn<QString>("typedOld");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // The entries are taken as the login takes what is typed: blanks around, any case.
        QTest::newRow("admin") << "admin" << "s3cret\n  S3CRET \n" << "Admin" << "s3cret" << "MUDOR" << "Security"
                               << "ADMINPASSWORD";
        QTest::newRow("install, seen through the state password")
            << "install" << "fitter\nfitter\n" << "Admin" << "fitterka" << "WQEBKA" << "Security" << "INSTALLPASSWORD";
        QTest::newRow("guest") << "GUEST" << "front desk\nFront Desk\n" << "Guest" << " front desk" << "TOBYN"
                               << "Non-Delhi" << "GUESTPASSWORD";
    }

    // Two equal entries: the login accepts the new password and refuses the old one; the file
    // holds a salted hash, never the password.
    void replacesThePassword()
    {
        QFETCH(QString, account);
        QFETCH(QString, input);
        QFETCH(QString, user);
        QFETCH(QString, typedNew);
        QFETCH(QString, typedOld);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QVERIFY(logsIn(user, typedOld));

        const Outcome o = runCommand({QStringLiteral("--set-password"), account}, input);
        QCOMPARE(o.code, int(PasswordCommand::Stored));
        QVERIFY2(o.err.isEmpty(), qPrintable(o.err));
        // The file it wrote is named.
        QVERIFY2(o.out.endsWith(QStringLiteral("password has been changed in the settings file %1.\n")
                                    .arg(SettingsStore::filePath())),
                 qPrintable(o.out));

        QVERIFY(logsIn(user, typedNew));
        QVERIFY(!logsIn(user, typedOld));
        const QString stored = SettingsStore::read(QStringLiteral("Tovix"), section, key);
        QVERIFY2(Passwords::isHash(stored), qPrintable(stored));
        const QByteArray file = fileBytes(SettingsStore::filePath()).toUpper();
        QVERIFY(!file.contains(typedNew.trimmed().toUpper().toUtf8()));
    }

    // The default guest password is the one the tenth failed guest login puts back.
    void guestDefaultIsWhatTheResetRestores()
    {
        const Outcome o = runCommand({QStringLiteral("--set-password"), QStringLiteral("guest-default")},
                                     QStringLiteral("counter\ncounter\n"));
        QCOMPARE(o.code, int(PasswordCommand::Stored));
        QVERIFY(logsIn(QStringLiteral("Guest"), QStringLiteral("TOBYN"))); // the guest password itself is untouched
        QVERIFY(Security::ResetGuestPassword());
        QVERIFY(logsIn(QStringLiteral("Guest"), QStringLiteral("counter")));
        QVERIFY(!logsIn(QStringLiteral("Guest"), QStringLiteral("TOBYN")));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("reason");
        QTest::newRow("entries differ") << "admin" << "secret\nsecreT1\n" << "The two entries differ";
        QTest::newRow("entries differ by an inner blank") << "guest" << "front desk\nfrontdesk\n"
                                                          << "The two entries differ";
        QTest::newRow("empty") << "install" << "\n\n" << "An empty password is not accepted";
        QTest::newRow("blanks only") << "admin" << "   \n   \n" << "An empty password is not accepted";
        QTest::newRow("second entry missing") << "admin" << "secret\n" << "The input ended";
        QTest::newRow("no input") << "guest" << "" << "The input ended";
    }

    // A refusal stores nothing, says why on the error stream and ends with a non-zero status.
    void refused()
    {
        QFETCH(QString, account);
        QFETCH(QString, input);
        QFETCH(QString, reason);
        const QByteArray before = fileBytes(SettingsStore::filePath());

        const Outcome o = runCommand({QStringLiteral("--set-password"), account}, input);
        QCOMPARE(o.code, int(PasswordCommand::Refused));
        QVERIFY2(o.err.startsWith(reason) && o.err.endsWith(QLatin1String("password was not changed.\n")),
                 qPrintable(o.err));
        QVERIFY(!o.out.contains(QLatin1String("has been changed")));
        QCOMPARE(fileBytes(SettingsStore::filePath()), before);
        QVERIFY(logsIn(QStringLiteral("Admin"), QStringLiteral("MUDOR")));
        QVERIFY(logsIn(QStringLiteral("Admin"), QStringLiteral("WQEBKA")));
        QVERIFY(logsIn(QStringLiteral("Guest"), QStringLiteral("TOBYN")));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no account") << QStringList{"--set-password"};
        QTest::newRow("unknown account") << QStringList{"--set-password", "root"};
        QTest::newRow("two accounts") << QStringList{"--set-password", "admin", "guest"};
        QTest::newRow("not the option") << QStringList{"--password", "admin"};
    }

    // Anything but one known account prints the usage and reads nothing.
    void usage()
    {
        QFETCH(QStringList, arguments);
        const QByteArray before = fileBytes(SettingsStore::filePath());
        const Outcome o = runCommand(arguments, QStringLiteral("secret\nsecret\n"));
        QCOMPARE(o.code, int(PasswordCommand::Usage));
        QVERIFY2(o.err.startsWith(QLatin1String("Usage: tovix --set-password admin|install|guest|guest-default\n")),
                 qPrintable(o.err));
        QVERIFY(o.err.contains(SettingsStore::filePath()));
        QVERIFY(o.out.isEmpty());
        QCOMPARE(o.inputLeft, qint64(14));
        QCOMPARE(fileBytes(SettingsStore::filePath()), before);
    }

    void changedWhileTheProgramRuns_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typedNew");
        QTest::addColumn<QString>("typedOld");
        QTest::newRow("guest") << "guest" << "Guest" << "NEW DESK" << "TOBYN";
        QTest::newRow("admin") << "admin" << "Admin" << "NEW DESK" << "MUDOR";
        QTest::newRow("install") << "install" << "Admin" << "NEW DESKKA" << "WQEBKA";
    }

    // The command's user's configuration folder, in this test's program folder.
    QString configHome() const { return fx.env->programFolder() + QStringLiteral("/config-home"); }

    // The settings file of the command's configuration folder, a copy of this test's, which this
    // copy of the program reads from now on too; empty when it could not be made.
    QString shareSettings() const
    {
        const QString file = configHome() + QStringLiteral("/Tovix/Tovix.ini");
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !QFile::copy(SettingsStore::filePath(), file))
            return {};
        SettingsStore::setFilePath(file);
        return file;
    }

    // Runs `--set-password account` on the command's configuration folder, "new desk" typed
    // twice, to its end; false when it did not start or end in time.
    bool runProgram(QProcess& command, const QString& program, const QString& account) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        command.setProcessEnvironment(e);
        command.start(program, {QStringLiteral("--set-password"), account});
        if (!command.waitForStarted(60000))
            return false;
        command.write("new desk\nnew desk\n");
        command.closeWriteChannel();
        return command.waitForFinished(60000);
    }

    // The command run in a terminal while this copy of the program runs on the same settings
    // file: the running copy's login takes the new password at once and refuses the old one.
    void changedWhileTheProgramRuns()
    {
        QFETCH(QString, account);
        QFETCH(QString, user);
        QFETCH(QString, typedNew);
        QFETCH(QString, typedOld);
        const QString program = qEnvironmentVariable("TOVIX_PROGRAM");
        if (program.isEmpty())
            QSKIP("TOVIX_PROGRAM not set (run under CTest)");
        // The command writes the file of its user's configuration folder: this copy reads it too.
        const QString file = shareSettings();
        QVERIFY(!file.isEmpty());
        QVERIFY(logsIn(user, typedOld));

        QProcess command;
        QVERIFY(runProgram(command, program, account));
        QCOMPARE(command.exitCode(), int(PasswordCommand::Stored));
        QVERIFY(command.readAllStandardOutput().contains(QFile::encodeName(file)));

        QVERIFY(logsIn(user, typedNew));
        QVERIFY(!logsIn(user, typedOld));
    }

    void settingsFileThatCannotGrow_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typedOld");
        QTest::newRow("admin") << "admin" << "Admin" << "MUDOR";
        QTest::newRow("guest") << "guest" << "Guest" << "TOBYN";
    }

    // The command run with a file-size limit below the settings file's size: it exits non-zero
    // with the store's reason on its error output, never says the password changed, and the file
    // keeps every byte (the old password still logs in).
    void settingsFileThatCannotGrow()
    {
        QFETCH(QString, account);
        QFETCH(QString, user);
        QFETCH(QString, typedOld);
        const QString program = qEnvironmentVariable("TOVIX_PROGRAM");
        if (program.isEmpty())
            QSKIP("TOVIX_PROGRAM not set (run under CTest)");
        QVERIFY(Security::SetAdminPassword(QStringLiteral("MUDOR"))); // an installed centre's file
        const QString file = shareSettings();
        QVERIFY(!file.isEmpty());
        const QByteArray before = fileBytes(file);
        constexpr qint64 Limit = 300;
        QVERIFY(before.size() > Limit);

        QProcess command;
        command.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            ::getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = Limit;
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
        QVERIFY(runProgram(command, program, account));
        const QString err = QString::fromLocal8Bit(command.readAllStandardError());
        const QString out = QString::fromLocal8Bit(command.readAllStandardOutput());
        QCOMPARE(command.exitStatus(), QProcess::NormalExit);
        QCOMPARE(command.exitCode(), int(PasswordCommand::Refused));
        QVERIFY2(err.contains(QStringLiteral("nothing was stored")) && err.contains(QStringLiteral("password was not changed")),
                 qPrintable(err));
        QVERIFY2(!out.contains(QLatin1String("has been changed")), qPrintable(out));
        QCOMPARE(fileBytes(file), before);
        QVERIFY(logsIn(user, typedOld));
        QVERIFY(!logsIn(user, QStringLiteral("NEW DESK")));
    }

    // A settings file that cannot be written is reported, not taken for a change.
    void unwritableSettingsFile()
    {
        const QString blocker = fx.env->programFolder() + QStringLiteral("/not-a-folder");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        SettingsStore::setFilePath(blocker + QStringLiteral("/Tovix.ini"));

        const Outcome o = runCommand({QStringLiteral("--set-password"), QStringLiteral("admin")},
                                     QStringLiteral("secret\nsecret\n"));
        QCOMPARE(o.code, int(PasswordCommand::Refused));
        QVERIFY2(o.err.contains(QLatin1String("could not be written")), qPrintable(o.err));
        QVERIFY(!o.out.contains(QLatin1String("has been changed")));
        QVERIFY(Security::IsAdminPassword(QStringLiteral("MUDOR")));
    }
};

QTEST_MAIN(PasswordCommandTest)
#include "tst_password_command.moc"
