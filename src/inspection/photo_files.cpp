#include "inspection/photo_files.h"

#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/tovix_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace PhotoFiles {
namespace {

const QLatin1String PendingSuffix(".saving");

TovixError accessError(const QString& what, const QString& path)
{
    return TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: %1 %2").arg(what, path));
}

// Makes a rename or a removal inside dir durable.
void syncFolder(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void ensureFolder(const QString& dir)
{
    if (!QDir().mkpath(dir))
        throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + dir);
}

} // namespace

QString fileName(const QString& certificateNo, bool passed)
{
    const QString serial = Num::trimBlanks(certificateNo).right(6);
    return (passed ? QStringLiteral("P") : QStringLiteral("F")) + Num::toText(Num::val(serial))
        + QLatin1String(Extension);
}

QString path(const QString& name)
{
    return ProgramFolder::picturePath() + u'/' + name;
}

QString pathFor(const QString& certificateNo, bool passed)
{
    return path(fileName(certificateNo, passed));
}

QImage load(const QString& file)
{
    if (!QFileInfo(file).isFile())
        throw TovixError(ErrorNo::FileNotFound, QStringLiteral("File not found"));
    QImageReader reader(file, "jpg");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        throw TovixError(ErrorNo::InvalidPicture, QStringLiteral("Invalid picture"));
    return image;
}

bool remove(const QString& file)
{
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return false;
    if (!QFile::remove(file))
        throw accessError(QStringLiteral("cannot delete"), file);
    syncFolder(QFileInfo(file).absolutePath());
    return true;
}

QString pendingFolder()
{
    return ProgramFolder::picturePath() + QStringLiteral("/.pending");
}

void moveIntoPlace(const QString& pendingPath, const QString& finalPath)
{
    ensureFolder(QFileInfo(finalPath).absolutePath());
    // rename() replaces an existing file of that name in one step.
    if (::rename(QFile::encodeName(pendingPath).constData(), QFile::encodeName(finalPath).constData()) != 0)
        throw accessError(QStringLiteral("cannot move ") + pendingPath + QStringLiteral(" to"), finalPath);
    syncFolder(QFileInfo(finalPath).absolutePath());
    syncFolder(QFileInfo(pendingPath).absolutePath());
}

PendingPhoto::PendingPhoto(const QString& certificateNo, bool passed)
    : m_fileName(PhotoFiles::fileName(certificateNo, passed))
{
    ensureFolder(pendingFolder());
    const QString key = QString::fromLatin1(certificateNo.toUtf8().toHex());
    m_pendingPath = pendingFolder() + u'/' + key + u'_' + m_fileName + PendingSuffix;
    QFile::remove(m_pendingPath);
}

PendingPhoto::~PendingPhoto()
{
    if (!m_done)
        discard();
}

QString PendingPhoto::finalPath() const
{
    return path(m_fileName);
}

void PendingPhoto::checkWritten() const
{
    if (QFileInfo(m_pendingPath).size() <= 0)
        throw TovixError(ErrorNo::NoImage, QStringLiteral("No image of the vehicle was taken."));
}

void PendingPhoto::commit()
{
    moveIntoPlace(m_pendingPath, finalPath());
    m_done = true;
}

void PendingPhoto::discard()
{
    QFile::remove(m_pendingPath);
    m_done = true;
}

QList<Leftover> leftovers()
{
    QList<Leftover> out;
    const QDir dir(pendingFolder());
    if (!dir.exists())
        return out;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        Leftover l;
        l.pendingPath = dir.filePath(name);
        const qsizetype cut = name.indexOf(u'_');
        if (cut > 0 && name.endsWith(PendingSuffix)) {
            l.certificateNo = QString::fromUtf8(QByteArray::fromHex(name.left(cut).toLatin1()));
            l.fileName = name.mid(cut + 1, name.size() - cut - 1 - PendingSuffix.size());
        }
        out.append(l);
    }
    return out;
}

} // namespace PhotoFiles
