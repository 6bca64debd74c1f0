#include "app/password_command.h"
#include "app/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tovix"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tovix"));
}

} // namespace

int main(int argc, char* argv[])
{
    // tovix --set-password <account>: a terminal command, run without a display or any window.
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String(PasswordCommand::Option)) {
        QCoreApplication command(argc, argv);
        nameApplication();
        return PasswordCommand::runOnTerminal(QCoreApplication::arguments().mid(1));
    }

    QApplication application(argc, argv);
    nameApplication();
    // Certificates and reports are laid out for Arial; Liberation Sans has the same metrics.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));

    if (!StartUp())
        return 1;
    return application.exec();
}
