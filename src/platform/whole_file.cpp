#include "platform/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ends every work file's name: a suffix of the program's own, which a person does not give a file.
const QLatin1String WorkSuffix(".tovix-part");

std::function<void(const QString&)> g_beforeRenameHook;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The file a name stands for: a symbolic link (or a chain of them) followed to its target, which
// need not exist yet.
QString followedLinks(const QString& path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo fi(p);
        if (!fi.isSymLink())
            break;
        p = QDir::cleanPath(fi.symLinkTarget());
    }
    return p;
}

// Flushes a folder's entries (the rename) to the disk; a folder that cannot be opened is left.
void syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The descriptor's file is the one still under path (not removed, nor replaced, meanwhile).
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && named.st_dev == held.st_dev
        && named.st_ino == held.st_ino;
}

// The random part of a work file's name: always RandomLength characters of RandomAlphabet, so that
// a name a person gives (".<name>.bak.tovix-part", ".<name>.notes.tovix-part") is never taken for one.
constexpr int RandomLength = 12;
constexpr char RandomAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

QString randomPart()
{
    QString part;
    part.reserve(RandomLength);
    for (int i = 0; i < RandomLength; ++i)
        part += QLatin1Char(RandomAlphabet[QRandomGenerator::global()->bounded(int(sizeof RandomAlphabet) - 1)]);
    return part;
}

enum class Removed { Gone, Held, Other, Kept };

// Removes the ordinary file under path when no writer holds it: it is opened for reading only, never
// through a link and never a pipe's wait, locked, and its name removed while the lock is held (a
// hard link there to a file of another name loses only that name: the file keeps its bytes).
// Gone: nothing is under path now, or a file put there meanwhile (try again); Held: a running
// writer holds it; Other: something that is not an ordinary file stands there (EEXIST), or it
// cannot be opened (*error); Kept: the folder refused to remove the name (*error).
Removed removeUnheld(const QByteArray& path, int* error)
{
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0)
        return Removed::Gone;
    if (!S_ISREG(named.st_mode)) {
        *error = EEXIST;
        return Removed::Other;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return errno == ENOENT ? Removed::Gone : Removed::Other;
    }
    struct stat held {};
    Removed result = Removed::Gone;
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        *error = EEXIST;
        result = Removed::Other;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno;
        result = errno == EWOULDBLOCK ? Removed::Held : Removed::Other;
    } else if (stillNamed(fd, path) && ::unlink(path.constData()) != 0 && errno != ENOENT) {
        *error = errno;
        result = Removed::Kept;
    }
    ::close(fd);
    return result;
}

} // namespace

WholeFile::WholeFile(const QString& path, mode_t mode, WorkName workName)
    : m_target(followedLinks(path))
    , m_mode(mode)
    , m_workName(workName)
{
}

WholeFile::~WholeFile()
{
    cancel();
}

void WholeFile::fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
}

bool WholeFile::open()
{
    if (m_fd >= 0)
        return !failed();
    const QFileInfo fi(m_target);
    if (m_workName == WorkName::Fixed) {
        const QString work = fixedWorkPath(m_target);
        if (const Taken taken = takeWorkName(work, m_mode); taken.fd >= 0) {
            adopt(taken.fd, work);
            return true;
        }
        // Held by a running writer, not an ordinary file, or not to be made: a name of its own is
        // tried (and a folder that refuses it named).
    }
    int lastError = EEXIST;
    for (int tries = 0; tries < 20; ++tries) {
        const QString work = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + u'.' + randomPart() + WorkSuffix;
        const QByteArray path = encoded(work);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, m_mode);
        if (fd < 0) {
            if (errno != EEXIST) {
                m_folderRefused = WriteFailure::isFolderRefusal(errno);
                fail(errno);
                return false;
            }
            continue;
        }
        // Held until the file is renamed into place or removed: a clean-up leaves it alone. A
        // clean-up that took the new file's lock first is removing it: another name is tried.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            lastError = errno;
            ::unlink(path.constData());
            ::close(fd);
            if (lastError == EWOULDBLOCK)
                continue;
            fail(lastError);
            return false;
        }
        if (!stillNamed(fd, path)) {
            ::close(fd);
            lastError = ENOENT;
            continue;
        }
        adopt(fd, work);
        return true;
    }
    fail(lastError);
    return false;
}

void WholeFile::adopt(int fd, const QString& work)
{
    m_fd = fd;
    m_work = work;
    // A file replaced keeps its permissions; a new one has the mode asked for, as far as the umask
    // lets it.
    struct stat st {};
    if (::stat(encoded(m_target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
}

QString WholeFile::fixedWorkPath(const QString& path)
{
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + WorkSuffix;
}

WholeFile::Taken WholeFile::takeWorkName(const QString& workPath, mode_t mode)
{
    const QByteArray path = encoded(workPath);
    Taken taken;
    for (int tries = 0; tries < 20; ++tries) {
        int error = 0;
        switch (removeUnheld(path, &error)) {
        case Removed::Held:
            taken.error = EWOULDBLOCK;
            return taken;
        case Removed::Other:
            taken.error = error;
            return taken;
        case Removed::Kept:
            taken.error = error;
            taken.byFolder = true;
            return taken;
        case Removed::Gone:
            break;
        }
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) // made meanwhile: by a writer, or left by one that was killed
                continue;
            taken.error = errno;
            taken.byFolder = true;
            return taken;
        }
        // Between the making and the lock another writer may take the new file for a leftover and
        // remove it: only a file locked and still under the name is this writer's.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path)) {
            taken.fd = fd;
            return taken;
        }
        ::close(fd);
    }
    taken.error = EWOULDBLOCK;
    return taken;
}

bool WholeFile::removeLeftover(const QString& workPath)
{
    int error = 0;
    return removeUnheld(encoded(workPath), &error) == Removed::Gone;
}

bool WholeFile::write(const char* data, qint64 size)
{
    if (failed())
        return false;
    if (m_fd < 0 && !open())
        return false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        if (n == 0) {
            fail(EIO);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool WholeFile::write(const QByteArray& bytes)
{
    return write(bytes.constData(), bytes.size());
}

bool WholeFile::commit()
{
    if (m_done)
        return !failed();
    if (m_fd < 0 && !failed())
        open();
    if (!failed() && ::fsync(m_fd) != 0)
        fail(errno);
    if (!failed() && g_beforeRenameHook)
        g_beforeRenameHook(m_work);
    // Renamed while the descriptor still holds the lock: until the file is in place no clean-up
    // takes it for a killed writer's.
    if (!failed() && ::rename(encoded(m_work).constData(), encoded(m_target).constData()) != 0)
        fail(errno);
    if (failed()) {
        cancel();
        return false;
    }
    m_done = true;
    // The bytes are on the disk already (fsync) and the file is in place: a close that reports
    // an error changes neither.
    ::close(m_fd);
    m_fd = -1;
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

void WholeFile::cancel()
{
    // Removed while still locked, then closed.
    if (!m_done && !m_work.isEmpty()) {
        ::unlink(encoded(m_work).constData());
        m_work.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_done)
        fail(ECANCELED);
    m_done = true;
}

QString WholeFile::failureText(const QString& what, const QString& file) const
{
    if (m_folderRefused)
        return WriteFailure::folderText(QFileInfo(m_target).absolutePath(), m_error, what);
    return WriteFailure::text(file.isEmpty() ? m_target : file, m_error, what);
}

QString WholeFile::failureReason(const QString& file) const
{
    if (m_folderRefused)
        return WriteFailure::folderReason(QFileInfo(m_target).absolutePath(), m_error);
    return WriteFailure::reason(file.isEmpty() ? m_target : file, m_error);
}

QString WholeFile::targetOf(const QString& path)
{
    return followedLinks(path);
}

bool WholeFile::writeAll(const QString& path, const QByteArray& bytes, mode_t mode, int* error)
{
    WholeFile f(path, mode);
    const bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error)
        *error = f.error();
    return ok;
}

void WholeFile::removeLeftovers(const QString& folder, const std::function<bool(const QString& name)>& forName)
{
    static const QRegularExpression workName(QStringLiteral("^\\.(.+)\\.[0-9a-z]{%1}%2$")
                                                 .arg(RandomLength)
                                                 .arg(QRegularExpression::escape(QString(WorkSuffix))));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*") + WorkSuffix}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = workName.match(name);
        if (!m.hasMatch() || !forName(m.captured(1)))
            continue;
        int error = 0;
        removeUnheld(encoded(dir.filePath(name)), &error);
    }
}

void WholeFile::setBeforeRenameHook(std::function<void(const QString& workPath)> hook)
{
    g_beforeRenameHook = std::move(hook);
}

namespace WriteFailure {

bool isDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

bool isFolderRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

QString diskFullLead(const QString& folder)
{
    return QStringLiteral("The disk holding %1 is full").arg(QDir::toNativeSeparators(folder));
}

QString diskFullText(const QString& folder, const QString& what)
{
    return diskFullLead(folder) + QStringLiteral("; nothing was %1. Free some space and try again.").arg(what);
}

QString reason(const QString& file, int error)
{
    if (isDiskFull(error))
        return diskFullLead(QFileInfo(file).absolutePath());
    return QStringLiteral("%1 could not be written (%2)")
        .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(error)));
}

QString text(const QString& file, int error, const QString& what)
{
    if (isDiskFull(error))
        return diskFullText(QFileInfo(file).absolutePath(), what);
    return reason(file, error) + QStringLiteral("; nothing was %1.").arg(what);
}

QString folderReason(const QString& folder, int error)
{
    if (isDiskFull(error))
        return diskFullLead(folder);
    return QStringLiteral("The folder '%1' cannot be written (%2)")
        .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error)));
}

QString folderText(const QString& folder, int error, const QString& what)
{
    if (isDiskFull(error))
        return diskFullText(folder, what);
    return folderReason(folder, error) + QStringLiteral("; nothing was %1.").arg(what);
}

} // namespace WriteFailure
