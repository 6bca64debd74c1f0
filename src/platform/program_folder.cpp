/*
 * Works out where the program keeps its files and makes folders there that other users cannot
 * write into. path() takes, in this order, the folder set by setPath, then $TOVIX_HOME, then the
 * per-user generic data folder (or ~/.local/share when Qt names none) with "/Tovix" added;
 * filePath and picturePath build on it. makeFolder and keepFilesFromOthers work through POSIX
 * calls (umask, mkdir, stat, chmod).
 */
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString& overridePath()
{
    // Empty means no folder was set, so path() falls through to the environment and the default.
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

void ProgramFolder::keepFilesFromOthers()
{
    // umask can only be read by setting it, so it is set to 0 and then put back with the group and
    // other write bits added: 0002 becomes 0022.
    const mode_t current = ::umask(0);
    ::umask(current | S_IWGRP | S_IWOTH);
}

bool ProgramFolder::makeFolder(const QString& path, bool ownerOnly, bool narrow)
{
    const mode_t mode = ownerOnly ? S_IRWXU : (S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
    // Permissions that must never be there: any for others (owner only), else writing.
    const mode_t never = ownerOnly ? mode_t(S_IRWXG | S_IRWXO) : mode_t(S_IWGRP | S_IWOTH);
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // The folders from the top down; each missing one is made with the mode, which the umask can
    // only narrow.
    QStringList chain;
    // Walks up one parent at a time: "/a/b/c" gives the chain "/a", "/a/b", "/a/b/c", top first.
    // It stops at "/" or when a path is its own parent.
    for (QString p = clean; !p.isEmpty() && p != QLatin1String("/"); p = QFileInfo(p).path()) {
        chain.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    for (const QString& p : std::as_const(chain)) {
        const QByteArray name = QFile::encodeName(p);
        // A folder that was made, or that failed for a reason other than already existing, has
        // nothing to narrow; the isDir check at the end reports the failure.
        if (::mkdir(name.constData(), mode) == 0 || errno != EEXIST)
            continue;
        if (narrow && p == clean) {
            struct stat st {};
            // Only the requested folder is narrowed, only when it is a directory owned by the
            // effective user with a forbidden bit set. For example, 0777 without ownerOnly becomes
            // 0755.
            if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
                && (st.st_mode & never) != 0)
                ::chmod(name.constData(), st.st_mode & 07777 & ~never);
        }
    }
    return QFileInfo(clean).isDir();
}
