#pragma once

#include <QStringList>

class QTextStream;

// `tovix --set-password <account>`: an administrator sets one of the program's passwords from a
// terminal, without opening any window. The new password is asked for twice; it is taken as the
// login and the wizard take what is typed (blanks around it removed, upper case), refused when
// empty or when the two entries differ, and stored as a salted hash through Security, where the
// login and the wizard look for it.
//
// Accounts:
//   admin          the administrator password of the login ([Security] ADMINPASSWORD)
//   install        the installation password the wizard asks before writing to the analyser, and
//                  the first part of every state's administrator password ([Security] INSTALLPASSWORD)
//   guest          the guest password of the login ([Non-Delhi] GUESTPASSWORD)
//   guest-default  the guest password the login falls back to after ten failed guest attempts
//                  ([Security] DEFAULTGUESTPASSWORD)
namespace PasswordCommand {

constexpr const char* Option = "--set-password";

enum Exit {
    Stored = 0,
    Refused = 1, // empty password, entries differ, input ended, or the settings file kept the old value
    Usage = 2,   // no account or an unknown one
};

// Runs the command. arguments: the command line without the program name, the option first
// ("--set-password", "admin"; the account's name in any case). Prompts and the outcome go to out, refusals and usage to err; the
// two entries are read from in, one a line. Returns an Exit value.
int run(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err);

// run() on the process's own terminal: standard input, output and error, with the terminal's
// echo off while the entries are typed (restored on every way out, Ctrl-C included).
int runOnTerminal(const QStringList& arguments);

} // namespace PasswordCommand
