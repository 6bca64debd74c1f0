#include "platform/settings_store.h"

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

// Holds the settings folder against another copy of the program writing its file at the same
// time (a read, a change and the write are one step); needs no space on the disk.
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
    const QString path = fileFor(app);
    // The folder of the file is the owner's alone too: in a folder others may write into, they
    // could replace the file.
    ProgramFolder::makeFolder(QFileInfo(path).absolutePath(), true, true);
    keepToOwner(path);
    // The file is replaced where a symbolic link leads: there it is locked and tidied.
    const QFileInfo target(WholeFile::targetOf(path));
    const QString folder = target.absolutePath();
    const FolderLock lock(folder);
    // Work files of a writer that was stopped part way, ".<name>.<random>.tovix-part" (every
    // writer holds the lock while its work file exists, so none of these is being written); a
    // person's files of any other name beside it stay.
    const QString name = target.fileName();
    WholeFile::removeLeftovers(folder, [&name](const QString& of) { return of == name; });

    if (target.isDir()) {
        failed(QStringLiteral("%1 is a folder, not a file").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!isOrdinaryOrFolder(path)) {
        failed(QStringLiteral("%1 is not an ordinary file (a named pipe, a device or a socket)")
                   .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QByteArray before;
    int error = 0;
    if (!readFile(path, before, error)) {
        failed(QStringLiteral("%1 could not be read (%2)")
                   .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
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
    if (!WholeFile::writeAll(path, ini.bytes(), S_IRUSR | S_IWUSR, &error)) {
        lastFailed() = {WriteFailure::text(path, error, QStringLiteral("stored")), WriteFailure::reason(path, error)};
        return false;
    }
    return true;
}
