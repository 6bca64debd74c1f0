/*
 * Lists a folder's entries other than sub-folders through opendir and readdir, so that a failure
 * to open or to read on to the end is thrown as Unread instead of giving a short list; a folder
 * that does not exist gives an empty list. One fault, shared by the whole process and guarded by a
 * mutex, lets tests fail a listing at a chosen point. entries() asks faultFor() before it opens
 * the folder and again after each name it keeps.
 */
#include "platform/folder_listing.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace FolderListing {
namespace {

struct Fault
{
    QString pathEnd;
    int systemError = 0;
    int entriesFirst = 0;
    // Failures still to give: 0 gives none, and a negative count gives one every time because only
    // a positive count goes down.
    int times = 0;
    int fired = 0;
};

std::mutex g_faultLock;
Fault g_fault;

// The error the armed fault gives this listing after `read` names, or 0.
int faultFor(const QString& folder, int read)
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    Fault& f = g_fault;
    // The fault fires only at exactly entriesFirst names read, and both paths are cleaned before
    // comparing, so a pathEnd of "a//b/" matches a folder ending "a/b".
    if (f.pathEnd.isEmpty() || f.times == 0 || read != f.entriesFirst
        || !QDir::cleanPath(folder).endsWith(QDir::cleanPath(f.pathEnd)))
        return 0;
    if (f.times > 0)
        --f.times;
    ++f.fired;
    return f.systemError;
}

} // namespace

Unread::Unread(QString f, int error)
    : TovixError(ErrorNo::PathFileAccess,
                 QStringLiteral("The folder '%1' could not be read (%2).")
                     .arg(QDir::toNativeSeparators(f), QString::fromLocal8Bit(std::strerror(error))))
    , folder(std::move(f))
    , systemError(error)
{
}

QString Unread::how() const
{
    return QStringLiteral("could not be read (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
}

QStringList entries(const QString& folder)
{
    QStringList names;
    if (const int error = faultFor(folder, 0))
        throw Unread(folder, error);
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        if (errno == ENOENT)
            return names;
        throw Unread(folder, errno);
    }
    const int fd = ::dirfd(dir);
    for (;;) {
        // The check at 0 names was already made before the folder was opened, so it is skipped
        // here.
        if (!names.isEmpty()) {
            if (const int error = faultFor(folder, int(names.size()))) {
                ::closedir(dir);
                throw Unread(folder, error);
            }
        }
        // readdir returns null both at the end and on an error, so errno is cleared first; only a
        // nonzero errno afterwards marks a failed read.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            const int error = errno;
            ::closedir(dir);
            if (error != 0)
                throw Unread(folder, error);
            return names;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        bool isFolder = e->d_type == DT_DIR;
        // When d_type does not tell, fstatat on the open folder follows a link to what it leads
        // to; if the stat fails, the entry counts as a file.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            // A link counts as what it leads to (one that leads nowhere as a file).
            struct stat st {};
            isFolder = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isFolder)
            names << QFile::decodeName(e->d_name);
    }
}

void failListings(const QString& pathEnd, int systemError, int entriesFirst, int times)
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    g_fault = Fault{pathEnd, systemError, entriesFirst, times, 0};
}

void clearFaults()
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    g_fault = Fault{};
}

int faultsFired()
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    return g_fault.fired;
}

} // namespace FolderListing
