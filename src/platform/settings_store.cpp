#include "platform/settings_store.h"

#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString& overridePath()
{
    static QString p;
    return p;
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

// The stored spelling of a key, matched without regard to case, or empty when none.
QString storedKey(QSettings& s, const QString& key)
{
    const QStringList keys = s.childKeys();
    for (const QString& k : keys)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

QString storedGroup(QSettings& s, const QString& section)
{
    const QStringList groups = s.childGroups();
    for (const QString& g : groups)
        if (g.compare(section, Qt::CaseInsensitive) == 0)
            return g;
    return section;
}

// The file holds password hashes: it is readable and writable by its owner alone. A missing file
// is created so before anything is written into it (the writer replaces the file by one with the
// same permissions); an existing one with wider permissions is narrowed.
void keepToOwner(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return; // the write that follows reports what is wrong
    struct stat st{};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != (S_IRUSR | S_IWUSR))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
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
    QSettings s(fileFor(app), QSettings::IniFormat);
    s.beginGroup(storedGroup(s, section));
    const QString k = storedKey(s, key);
    if (k.isEmpty())
        return {};
    return s.value(k).toString();
}

namespace {
QString& failureText()
{
    static QString t;
    return t;
}
} // namespace

QString SettingsStore::lastFailure()
{
    return failureText();
}

bool SettingsStore::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    return saveAll(app, section, {{key, value}});
}

bool SettingsStore::saveAll(const QString& app, const QString& section, const QList<std::pair<QString, QString>>& values)
{
    const QString path = fileFor(app);
    ProgramFolder::makeFolder(QFileInfo(path).absolutePath(), true, true);
    keepToOwner(path);
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(storedGroup(s, section));
    for (const auto& [key, value] : values) {
        QString k = storedKey(s, key);
        if (k.isEmpty())
            k = key;
        s.setValue(k, value);
    }
    s.endGroup();
    s.sync();
    keepToOwner(path);
    if (s.status() != QSettings::NoError) {
        failureText() = QStringLiteral("%1 could not be written; nothing was stored.").arg(path);
        return false;
    }
    return true;
}
