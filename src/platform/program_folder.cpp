#include "platform/program_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString& overridePath()
{
    static QString p;
    return p;
}
}

QString ProgramFolder::path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    const QString env = qEnvironmentVariable("TOVIX_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir + QStringLiteral("/Tovix");
}

void ProgramFolder::setPath(const QString& path)
{
    overridePath() = path;
}

QString ProgramFolder::filePath(const QString& name)
{
    return path() + u'/' + name;
}

QString ProgramFolder::picturePath()
{
    return filePath(QStringLiteral("Picture"));
}
