#include "app/password_command.h"
#include "app/startup.h"
#include "app/tovix_application.h"
#include "platform/program_folder.h"
#include "platform/report/renderer.h"
#include "platform/sqlite_files.h"

#include <QCoreApplication>

#include <csignal>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tovix"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tovix"));
}

} // namespace

int main(int argc, char* argv[])
{
    // A write past the file-size limit this process runs under fails like a full disk, and every
    // writer tells it; the signal would end the program instead, in the middle of its work.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every SQLite file goes through the layer that names the file that failed and how, from the
    // first connection on.
    SqliteFiles::install();

    // tovix --set-password <account>: a terminal command, run without a display or any window.
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String(PasswordCommand::Option)) {
        QCoreApplication command(argc, argv);
        nameApplication();
        return PasswordCommand::runOnTerminal(QCoreApplication::arguments().mid(1));
    }

    // Qt's own dialogs, never the desktop's: a desktop's file dialog is made inside the program as
    // soon as a dialog is, and looks into the files it lists, the working database's among them.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // A failure that gets past its handler is told and the program goes on (TovixApplication).
    TovixApplication application(argc, argv);
    nameApplication();
    // Certificates, reports and windows name the designs' faces; each uses the face installed for
    // it (Arial: Liberation Sans, same metrics).
    Report::substituteDesignFonts();

    // No file of the program, its lock file the first, is writable by other users.
    ProgramFolder::keepFilesFromOthers();
    // A second copy on an installation that a running copy holds ends here, touching nothing.
    if (!ClaimInstallation())
        return 1;
    if (!StartUp())
        return 1;
    return application.exec();
}
