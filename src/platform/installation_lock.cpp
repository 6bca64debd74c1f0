#include "platform/installation_lock.h"

#include "platform/database.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

InstallationLock::InstallationLock(const QString& folder)
    : m_path(QDir(folder).filePath(QString::fromLatin1(FileName)))
{
    if (!ProgramFolder::makeFolder(folder)) {
        m_error = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
        return;
    }
    // Close-on-exec: a program this copy starts (a print command) must not inherit the lock and
    // keep the installation held after this copy has ended.
    const QByteArray name = QFile::encodeName(m_path);
    do
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        const int err = errno;
        // No lock file, and the folder refuses to take one: the folder is what to mend (the
        // database and the files SQLite keeps beside it are made there too).
        struct stat st {};
        if ((err == EACCES || err == EPERM || err == EROFS) && ::lstat(name.constData(), &st) != 0 && errno == ENOENT)
            m_error = Database::unwritableFolderText(folder, err);
        else
            m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), QString::fromLocal8Bit(std::strerror(err)));
        return;
    }
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_state = State::Held;
        setActivity({}); // what an earlier holder said is over
        return;
    }
    const int err = errno;
    ::close(m_fd);
    m_fd = -1;
    if (err == EWOULDBLOCK) {
        m_state = State::HeldElsewhere;
        return;
    }
    m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), QString::fromLocal8Bit(std::strerror(err)));
}

InstallationLock::~InstallationLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the only descriptor of the open file lets go of the lock
}

void InstallationLock::setActivity(const QString& what)
{
    if (m_fd < 0)
        return;
    const QByteArray bytes = what.toUtf8();
    // Told, not relied upon: a failure leaves the second copy's usual message.
    if (::ftruncate(m_fd, 0) != 0 || bytes.isEmpty())
        return;
    // A part written is taken back (the second copy then gives its usual message).
    if (::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size() && ::ftruncate(m_fd, 0) != 0)
        return;
}

QString InstallationLock::activityIn(const QString& folder)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(FileName)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(4096)).trimmed();
}
