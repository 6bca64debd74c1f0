#include "platform/settings_store.h"

#include "platform/disk_stop.h"

#include "platform/ini_text.h"
#include "platform/program_folder.h"
#include "platform/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString& overridePath()
{
    static QString p;
    return p;
}

// Why the last save failed: as the operator is told it, and the reason alone.
struct Failure
{
    QString text;
    QString reason;
};

Failure& lastFailed()
{
    static Failure f;
    return f;
}

// A save that failed: reason, then that nothing was stored.
void failed(const QString& reason)
{
    lastFailed() = {reason + QStringLiteral("; nothing was stored."), reason};
}

// Why a save cannot use what stands at the file's name (shown), by error: a folder (EISDIR), a
// named pipe, a device or a socket (ENOTSUP), or a file that cannot be read.
QString unusable(const QString& shown, int error)
{
    if (error == EISDIR)
        return QStringLiteral("%1 is a folder, not a file").arg(shown);
    if (error == ENOTSUP)
        return QStringLiteral("%1 is not an ordinary file (a named pipe, a device or a socket)").arg(shown);
    return QStringLiteral("%1 could not be read (%2)").arg(shown, QString::fromLocal8Bit(std::strerror(error)));
}

// Each application name has its own file; the name is folded so that "Tovix" and "TOVIX" meet.
QString fileFor(const QString& app)
{
    const QString base = SettingsStore::filePath();
    if (app.compare(QLatin1String(SettingsStore::App), Qt::CaseInsensitive) == 0)
        return base;
    QFileInfo fi(base);
    return fi.dir().filePath(app.toLower() + QStringLiteral(".ini"));
}

// What stands at path, links followed, is an ordinary file or a folder (or nothing).
bool isOrdinaryOrFolder(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

// The file's bytes; an absent file is empty. False (with errno's value) when it is there but
// cannot be read.
bool readFile(const QString& path, QByteArray& bytes, int& error)
{
    bytes.clear();
    QFile f(path);
    if (!f.exists())
        return true;
    // Only an ordinary file is opened: a named pipe would hold every read until something writes
    // into it, and a device gives what it gives.
    if (!isOrdinaryOrFolder(path)) {
        error = ENOTSUP;
        return false;
    }
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        error = errno != 0 ? errno : EACCES;
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error = EIO;
        return false;
    }
    return true;
}

// The stored spelling of a section and of a key, matched without regard to case: the first in
// sorted order when several spellings are there.
QString storedGroup(const IniText& ini, const QString& section)
{
    const QStringList groups = ini.childGroups();
    for (const QString& g : groups)
        if (g.compare(section, Qt::CaseInsensitive) == 0)
            return g;
    return section;
}

QString storedKey(const IniText& ini, const QString& group, const QString& key)
{
    const QStringList keys = ini.childKeys(group);
    for (const QString& k : keys)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

// The file holds password hashes: it is readable and writable by its owner alone. A new file is
// made so by its writer; an existing one with wider permissions is narrowed here.
void keepToOwner(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st{};
    if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 07777) != (S_IRUSR | S_IWUSR))
        ::chmod(name.constData(), S_IRUSR | S_IWUSR);
}

// Holds the settings file's folder as earlier versions of the program hold it to save the file
// (flock on the folder, opened for reading): taken before the lock on the file itself, so a save
// of this version and one of an earlier version sharing the file never run at once, and in the
// same order by every save, so two saves never wait for each other's lock. A folder that cannot
// be opened (one that cannot be listed) is not locked: earlier versions skip it too.
class FolderLock
{
public:
    explicit FolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

// Holds the settings file against another copy of the program saving it at the same time (a read,
// a change and the write are one step), whichever name or link each reaches it by. The lock
// (flock) is taken on the file itself: that needs no right to list its folder (a shared folder
// may allow only to make and open files by name) and no room on the disk. A save replaces the
// file by a new one, so a lock won on a file that is no longer under the name is let go and taken
// again on the one that is. An absent file is made empty to be locked (it reads as an absent one
// does) and removed again unless the save put its file in place.
class FileLock
{
public:
    explicit FileLock(const QString& target) : m_path(QFile::encodeName(target))
    {
        for (int tries = 0; tries < 100; ++tries) {
            m_made = false;
            int fd = openExisting();
            // Not there (or a folder on its way is not one): made here, or told why it cannot be.
            if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
                fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
                if (fd < 0 && errno == EEXIST)
                    continue;
                if (fd < 0) {
                    m_step = Step::Make;
                    m_error = errno;
                    return;
                }
                m_made = true;
            }
            if (fd < 0) {
                m_step = Step::Open;
                m_error = errno;
                return;
            }
            struct stat held {};
            if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                m_step = Step::Open;
                m_error = S_ISDIR(held.st_mode) ? EISDIR : ENOTSUP;
                ::close(fd);
                return;
            }
            int locked;
            while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (locked != 0) {
                m_step = Step::Lock;
                m_error = errno;
                if (m_made)
                    ::unlink(m_path.constData());
                ::close(fd);
                return;
            }
            struct stat named {};
            if (::lstat(m_path.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
                m_fd = fd;
                return;
            }
            ::close(fd); // replaced (or removed) while this waited: the lock is taken on what is there now
        }
        m_step = Step::Lock;
        m_error = EAGAIN;
    }
    ~FileLock()
    {
        if (m_fd < 0)
            return;
        // Removed while still locked: a saver waiting for it finds it gone and starts again.
        struct stat held {}, named {};
        if (m_made && ::fstat(m_fd, &held) == 0 && ::lstat(m_path.constData(), &named) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino)
            ::unlink(m_path.constData());
        ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Step { None, Open, Make, Lock };
    bool held() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    Step failedStep() const { return m_step; }
    int error() const { return m_error; }
    // The save put its own file in place: the one made to be locked is gone already.
    void replaced() { m_made = false; }

private:
    // The file there, opened to be locked: for writing where it may be written (a lock over the
    // network needs that), else for reading. Never a link, and never a pipe's wait.
    int openExisting() const
    {
        const int fd = ::open(m_path.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS && errno != EISDIR))
            return fd;
        return ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    }

    QByteArray m_path;
    int m_fd = -1;
    bool m_made = false;
    Step m_step = Step::None;
    int m_error = 0;
};

// The bytes of the file open at fd, from its start. False (with errno's value) when they cannot
// be read.
bool readOpen(int fd, QByteArray& bytes, int& error)
{
    bytes.clear();
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(buffer, n);
        at += n;
    }
}

} // namespace

QString SettingsStore::filePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config");
    return dir + QStringLiteral("/Tovix/Tovix.ini");
}

void SettingsStore::setFilePath(const QString& path)
{
    overridePath() = path;
}

QString SettingsStore::read(const QString& app, const QString& section, const QString& key)
{
    QByteArray bytes;
    int error = 0;
    if (!readFile(fileFor(app), bytes, error))
        return {};
    const IniText ini = IniText::parse(bytes);
    const QString group = storedGroup(ini, section);
    const QString k = storedKey(ini, group, key);
    if (k.isEmpty())
        return {};
    return ini.value(group + u'/' + k);
}

QString SettingsStore::lastFailure()
{
    return lastFailed().text;
}

QString SettingsStore::lastFailureReason()
{
    return lastFailed().reason;
}

bool SettingsStore::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    return saveAll(app, section, {{key, value}});
}

bool SettingsStore::saveAll(const QString& app, const QString& section, const QList<std::pair<QString, QString>>& values)
{
    // Stopped after a commit the disk left unknown: no counter or other setting is written from a
    // view the disk may not hold.
    if (DiskStop::stopped()) {
        lastFailed() = {DiskStop::refusal(), DiskStop::refusal()};
        return false;
    }
    const QString path = fileFor(app);
    // The folder of the file is the owner's alone too: in a folder others may write into, they
    // could replace the file.
    ProgramFolder::makeFolder(QFileInfo(path).absolutePath(), true, true);
    keepToOwner(path);
    // The file is replaced where a symbolic link leads: there it is locked and tidied.
    const QFileInfo target(WholeFile::targetOf(path));
    const QString folder = target.absolutePath();
    const QString shown = QDir::toNativeSeparators(path);
    if (target.isDir() || !isOrdinaryOrFolder(path)) {
        failed(unusable(shown, target.isDir() ? EISDIR : ENOTSUP));
        return false;
    }
    const FolderLock earlierVersionsLock(folder);
    FileLock lock(target.absoluteFilePath());
    if (!lock.held()) {
        const int error = lock.error();
        switch (lock.failedStep()) {
        case FileLock::Step::Make: {
            const QString stored = QStringLiteral("stored");
            if (WriteFailure::isFolderRefusal(error))
                lastFailed() = {WriteFailure::folderText(folder, error, stored), WriteFailure::folderReason(folder, error)};
            else
                lastFailed() = {WriteFailure::text(path, error, stored), WriteFailure::reason(path, error)};
            break;
        }
        case FileLock::Step::Lock:
            failed(QStringLiteral("%1 could not be locked against a save of another copy of Tovix (%2)")
                       .arg(shown, QString::fromLocal8Bit(std::strerror(error))));
            break;
        default:
            failed(unusable(shown, error));
        }
        return false;
    }
    // Work files of a save that was stopped part way (every writer holds its work file's lock
    // while it exists, so none of these is being written): the save's own ".<name>.tovix-part",
    // removed by its name, so also in a folder that cannot be listed, and, where the folder can be
    // listed, ".<name>.<random>.tovix-part" of a save that found that name held. A person's files
    // of any other name beside it stay.
    const QString name = target.fileName();
    WholeFile::removeLeftover(WholeFile::fixedWorkPath(target.absoluteFilePath()));
    WholeFile::removeLeftovers(folder, [&name](const QString& of) { return of == name; });

    QByteArray before;
    int error = 0;
    if (!readOpen(lock.fd(), before, error)) {
        failed(unusable(shown, error));
        return false;
    }
    IniText ini = IniText::parse(before);
    const QString group = storedGroup(ini, section);
    // Only values the file does not hold are written: a key that already reads as the value
    // needs no room on the disk, whatever the file's layout.
    bool changed = false;
    for (const auto& [key, value] : values) {
        QString k = storedKey(ini, group, key);
        if (!k.isEmpty() && ini.value(group + u'/' + k) == value)
            continue;
        if (k.isEmpty())
            k = key;
        ini.setValue(group + u'/' + k, value);
        changed = true;
    }
    if (!changed)
        return true;
    WholeFile file(path, S_IRUSR | S_IWUSR, WholeFile::WorkName::Fixed);
    if (!file.open() || !file.write(ini.bytes()) || !file.commit()) {
        lastFailed() = {file.failureText(QStringLiteral("stored"), path), file.failureReason(path)};
        return false;
    }
    lock.replaced();
    return true;
}
