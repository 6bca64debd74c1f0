#include "app/startup.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovix"));
    QApplication::setOrganizationName(QStringLiteral("Tovix"));
    // Certificates and reports are laid out for Arial; Liberation Sans has the same metrics.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));

    if (!StartUp())
        return 1;
    return application.exec();
}
