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

} // namespace

WholeFile::WholeFile(const QString& path, mode_t mode)
    : m_target(followedLinks(path))
    , m_mode(mode)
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
    int lastError = EEXIST;
    for (int tries = 0; tries < 20; ++tries) {
        const QString work = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + u'.'
                             + QString::number(QRandomGenerator::global()->generate(), 36) + WorkSuffix;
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
        m_fd = fd;
        m_work = work;
        // A file replaced keeps its permissions; a new one has the mode asked for, as far as
        // the umask lets it.
        struct stat st {};
        if (::stat(encoded(m_target).constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::fchmod(fd, st.st_mode & 07777);
        return true;
    }
    fail(lastError);
    return false;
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
    static const QRegularExpression workName(QStringLiteral("^\\.(.+)\\.[0-9a-z]{1,7}%1$")
                                                 .arg(QRegularExpression::escape(QString(WorkSuffix))));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*") + WorkSuffix}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = workName.match(name);
        if (!m.hasMatch() || !forName(m.captured(1)))
            continue;
        const QByteArray path = encoded(dir.filePath(name));
        // Only an ordinary file is opened (a pipe would wait for a writer, a device act on it), and
        // never through a link.
        struct stat named {};
        if (::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode))
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // An ordinary file that no writer holds, still under that name once the lock is taken (a
        // writer renames its file into place before it lets the lock go).
        struct stat held {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path))
            ::unlink(path.constData());
        ::close(fd);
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
