#include "app/password_command.h"

#include "platform/numbers.h"
#include "platform/passwords.h"
#include "platform/settings_store.h"
#include "session/security.h"

#include <QDir>
#include <QIODevice>
#include <QTextStream>

#include <csignal>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace PasswordCommand {
namespace {

struct Account
{
    const char* name;  // as typed after the option
    const char* label; // as the messages name it
    bool (*store)(const QString& clear);
    bool (*accepts)(const QString& typed);
};

bool acceptsDefaultGuest(const QString& typed)
{
    return Passwords::verify(typed, Security::DefaultGuestPasswordHash());
}

const Account Accounts[] = {
    {"admin", "administrator", &Security::SetAdminPassword, &Security::IsAdminPassword},
    {"install", "installation", &Security::SetInstallPassword, &Security::IsInstallPassword},
    {"guest", "guest", &Security::SetGuestPassword, &Security::IsGuestPassword},
    {"guest-default", "default guest", &Security::SetDefaultGuestPassword, &acceptsDefaultGuest},
};

// The account the arguments name, or none when they are not "<option> <account>".
const Account* accountOf(const QStringList& arguments)
{
    if (arguments.size() != 2 || arguments.at(0) != QLatin1String(Option))
        return nullptr;
    for (const Account& a : Accounts)
        if (arguments.at(1).compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

void usage(QTextStream& err)
{
    err << "Usage: tovix " << Option << " admin|install|guest|guest-default\n"
        << "Asks twice for the new password and stores its salted hash in the settings file\n"
        << "  " << SettingsStore::filePath() << "\n"
        << "  admin          the administrator password of the login\n"
        << "  install        the installation password (the wizard's Write; the state administrator\n"
        << "                 password is this password followed by the state's code)\n"
        << "  guest          the guest password of the login\n"
        << "  guest-default  the guest password restored after ten failed guest logins\n";
    err.flush();
}

// One entry; nothing when the input has ended.
std::optional<QString> readEntry(QTextStream& in, QTextStream& out, const QString& prompt)
{
    out << prompt;
    out.flush();
    const QString line = in.readLine();
    // The terminal does not echo the Enter that ended the entry.
    out << "\n";
    out.flush();
    if (line.isNull())
        return std::nullopt;
    return line;
}

// The terminal's settings while its echo is off, restored however the command ends.
termios savedTerminal;
volatile std::sig_atomic_t echoIsOff = 0;

void restoreTerminal()
{
    if (echoIsOff) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        echoIsOff = 0;
    }
}

extern "C" void restoreAndRaise(int sig)
{
    restoreTerminal(); // tcsetattr may be called from a signal handler
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

class EchoOff
{
public:
    EchoOff()
    {
        if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
            return;
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            std::signal(sig, restoreAndRaise);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        echoIsOff = 1;
        if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0)
            echoIsOff = 0;
    }
    ~EchoOff() { restoreTerminal(); }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
};

} // namespace

int run(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err)
{
    const Account* account = accountOf(arguments);
    if (!account) {
        usage(err);
        return Usage;
    }
    const QString label = QString::fromLatin1(account->label);

    const auto refuse = [&](const QString& why) {
        err << why << "; the " << label << " password was not changed.\n";
        err.flush();
        return int(Refused);
    };

    out << "Blanks around the password are ignored and its letters are taken as capitals, as the login takes them.\n";
    const auto first = readEntry(in, out, QStringLiteral("New %1 password: ").arg(label));
    if (!first)
        return refuse(QStringLiteral("The input ended"));
    const QString password = Num::trimBlanks(*first).toUpper();
    if (password.isEmpty())
        return refuse(QStringLiteral("An empty password is not accepted"));
    const auto second = readEntry(in, out, QStringLiteral("Type it again: "));
    if (!second)
        return refuse(QStringLiteral("The input ended"));
    if (Num::trimBlanks(*second).toUpper() != password)
        return refuse(QStringLiteral("The two entries differ"));

    if (!account->store(password)) {
        err << SettingsStore::lastFailure() << "\nThe " << label << " password was not changed.\n";
        err.flush();
        return Refused;
    }
    // Read back as the login will take it.
    if (!account->accepts(password))
        return refuse(QStringLiteral("The settings file %1 could not be written").arg(SettingsStore::filePath()));
    // Named, so that an administrator sees which file holds it: the one the program reads when
    // started by the same user (another user's program reads another file).
    out << "The " << label << " password has been changed in the settings file "
        << QDir::toNativeSeparators(SettingsStore::filePath()) << ".\n";
    out.flush();
    return Stored;
}

int runOnTerminal(const QStringList& arguments)
{
    QTextStream in(stdin, QIODevice::ReadOnly);
    QTextStream out(stdout, QIODevice::WriteOnly);
    QTextStream err(stderr, QIODevice::WriteOnly);
    if (!accountOf(arguments))
        return run(arguments, in, out, err); // usage, without touching the terminal
    EchoOff echoOff;
    return run(arguments, in, out, err);
}

} // namespace PasswordCommand
