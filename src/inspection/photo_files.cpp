/*
 * Keeps each test's photograph in the program's picture folder under a name built from the
 * certificate serial. A photograph is first written as a work file in a hidden pending folder,
 * then moved into place with a rename that never replaces an existing file, and the folders are
 * synced so the move survives a crash. Work-file names carry the hex of the certificate number, so
 * that `leftovers` and `restoreLeftovers` can tell which test each file left behind belongs to.
 * `NameChoice` picks names that no file, no other certificate's work file and no stored row
 * already uses. Every writing step first asks `DiskStop` whether writing is stopped.
 */
#include "inspection/photo_files.h"

#include "platform/disk_stop.h"
#include "platform/folder_listing.h"

#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/tovix_error.h"
#include "platform/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PhotoFiles {
namespace {

// Ends every work file in the pending folder; `workFilesIn` parses only names that end with it.
const QLatin1String PendingSuffix(".saving");

TovixError accessError(const QString& what, const QString& path)
{
    return TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: %1 %2").arg(what, path));
}

// Makes a rename or a removal inside dir durable.
void syncFolder(const QString& dir)
{
    // Syncing the folder itself is what makes the change to its entries durable. When the folder
    // cannot be opened, nothing is synced and no error is raised.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void ensureFolder(const QString& dir)
{
    // Work folders of the photographs, as the folder itself: nobody else writes into them.
    if (!ProgramFolder::makeFolder(dir, false, true))
        throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + dir);
}

// Something of that name, even a dangling link, is there.
bool nameTaken(const QString& file)
{
    // `lstat` does not follow links, so a link whose target is gone still counts as taken.
    struct stat st;
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0;
}

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    // Both names must exist. Equal device and inode mean one file under two names; for a link, its
    // own inode is compared, not its target's.
    struct stat sa, sb;
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// rename() that fails with EEXIST instead of replacing the target. Where the file system has no
// such rename, a hard link (which never replaces either) followed by removing the source.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    // With `RENAME_NOREPLACE` an existing target gives `EEXIST`. Only the three errors meaning
    // "not supported here" fall back to the link; any other failure returns -1 with `errno` set.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    // If this unlink fails after the link succeeded, both names stay on one file;
    // `moveIntoPlaceIfFree` recognises that on the next try.
    return ::unlink(from.constData());
}

} // namespace

// Only the last six characters count, read as a number, so leading zeros drop: "AB017000042"
// passed gives "P", the text of 42, then `Extension`.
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

bool isBareName(const QString& name)
{
    // Refuses anything that could leave the picture folder once joined to it: separators of either
    // kind, "." and "..".
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..";
}

namespace {

QString candidateName(const QString& stem, int n)
{
    // The first candidate has no number: stem "P42" with n = 3 gives "P42_3" plus `Extension`,
    // with n = 1 just "P42" plus `Extension`.
    return (n == 1 ? stem : stem + u'_' + QString::number(n)) + QLatin1String(Extension);
}

// Whether folder (folderFd, when open) holds something under name.
bool nameTakenIn(const QString& folder, int folderFd, const QString& name)
{
    // With no folder handle, the path is looked up by name; `folder` already ends in "/".
    if (folderFd < 0)
        return nameTaken(folder + name);
    struct stat st;
    return ::fstatat(folderFd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// stem + ".qzp" when free, else stem + "_2.qzp", "_3.qzp", ...
QString firstFreeName(const QString& certificateNo, const QString& stem, const QString& folder, int folderFd,
                      const QList<Leftover>& workFiles, const std::function<bool(const QString&)>& namedByARow)
{
    // A name that another certificate's leftover work file is waiting to move into counts as
    // taken. A leftover of the same certificate does not, so a retry can reuse its own name.
    const auto meantForAnother = [&](const QString& name) {
        for (const Leftover& l : workFiles)
            if (l.certificateNo != certificateNo && l.fileName == name)
                return true;
        return false;
    };
    // The search has no upper bound; it stops at the first n that all three checks leave free.
    for (int n = 1;; ++n) {
        const QString name = candidateName(stem, n);
        if (!nameTakenIn(folder, folderFd, name) && !meantForAnother(name) && !(namedByARow && namedByARow(name)))
            return name;
    }
}

QString usualStem(const QString& certificateNo, bool passed)
{
    return fileName(certificateNo, passed).chopped(qsizetype(std::strlen(Extension)));
}

} // namespace

QString freeFileName(const QString& certificateNo, bool passed, const std::function<bool(const QString&)>& namedByARow)
{
    // Each call opens the folder and lists the work files anew; to pick several names, one
    // `NameChoice` shares that work.
    return NameChoice(namedByARow).freeFileName(certificateNo, passed);
}

QString missingFileName(const QString& certificateNo, bool passed, const std::function<bool(const QString&)>& namedByARow)
{
    return NameChoice(namedByARow).missingFileName(certificateNo, passed);
}

NameChoice::NameChoice(std::function<bool(const QString&)> namedByARow)
    : m_folder(ProgramFolder::picturePath() + u'/')
    , m_folderFd(::open(QFile::encodeName(ProgramFolder::picturePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    , m_workFiles(leftovers())
    , m_namedByARow(std::move(namedByARow))
{
}

NameChoice::~NameChoice()
{
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

QString NameChoice::freeFileName(const QString& certificateNo, bool passed) const
{
    return firstFreeName(certificateNo, usualStem(certificateNo, passed), m_folder, m_folderFd, m_workFiles, m_namedByARow);
}

QString NameChoice::firstName(const QString& certificateNo, bool passed, bool missing)
{
    // Checks nothing: it is the n = 1 candidate, with "-none" in the stem when no photograph
    // exists.
    return candidateName(usualStem(certificateNo, passed) + (missing ? QStringLiteral("-none") : QString()), 1);
}

QString NameChoice::missingFileName(const QString& certificateNo, bool passed) const
{
    return firstFreeName(certificateNo, usualStem(certificateNo, passed) + QStringLiteral("-none"), m_folder, m_folderFd,
                         m_workFiles, m_namedByARow);
}

QString NameChoice::fromFirstName(const QString& certificateNo, const QString& first) const
{
    // `first` is expected to end in `Extension`, as `firstName`'s names do; the search starts from
    // its stem.
    return firstFreeName(certificateNo, first.chopped(qsizetype(std::strlen(Extension))), m_folder, m_folderFd, m_workFiles,
                         m_namedByARow);
}

QImage load(const QString& file)
{
    if (!QFileInfo(file).isFile())
        throw TovixError(ErrorNo::FileNotFound, QStringLiteral("File not found"));
    // The file is always decoded as JPEG: its content is not used to choose the format. A file
    // that does not decode gives a null image and `InvalidPicture`.
    QImageReader reader(file, "jpg");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        throw TovixError(ErrorNo::InvalidPicture, QStringLiteral("Invalid picture"));
    return image;
}

bool remove(const QString& file)
{
    // False when nothing was there to remove; the folder is synced only after an actual removal.
    if (!removeUnsynced(file))
        return false;
    syncFolder(QFileInfo(file).absolutePath());
    return true;
}

bool removeUnsynced(const QString& file)
{
    DiskStop::refuseWhenStopped();
    // `exists` follows links, so the `isSymLink` test lets a dangling link be removed too.
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return false;
    if (!QFile::remove(file))
        throw accessError(QStringLiteral("cannot delete"), file);
    return true;
}

QString pendingFolder()
{
    return ProgramFolder::picturePath() + QStringLiteral("/.pending");
}

// Both folders changed: the final one gained an entry and the pending one lost it.
void moveIntoPlace(const QString& pendingPath, const QString& finalPath)
{
    moveIntoPlaceUnsynced(pendingPath, finalPath);
    syncFolder(QFileInfo(finalPath).absolutePath());
    syncFolder(QFileInfo(pendingPath).absolutePath());
}

void syncFolders(const QStringList& folders)
{
    for (const QString& f : folders)
        syncFolder(f);
}

void moveIntoPlaceUnsynced(const QString& pendingPath, const QString& finalPath)
{
    // A name already held by a different file becomes an error here.
    if (!moveIntoPlaceIfFree(pendingPath, finalPath))
        throw accessError(QStringLiteral("cannot move ") + pendingPath + QStringLiteral(" to"), finalPath);
}

bool moveIntoPlaceIfFree(const QString& pendingPath, const QString& finalPath)
{
    DiskStop::refuseWhenStopped();
    ensureFolder(QFileInfo(finalPath).absolutePath());
    const QByteArray from = QFile::encodeName(pendingPath), to = QFile::encodeName(finalPath);
    // The result is false only when the target name holds a different file; every other failure
    // throws.
    if (renameNoReplace(from, to) == 0)
        return true;
    if (errno == EEXIST) {
        // A link-and-remove cut short leaves the same file under both names: finish it.
        if (!sameFile(from, to))
            return false;
        // When this unlink fails, the throw below is reached.
        if (::unlink(from.constData()) == 0)
            return true;
    }
    throw accessError(QStringLiteral("cannot move ") + pendingPath + QStringLiteral(" to"), finalPath);
}

void addWorkName(const QString& workPath, const QString& otherWorkPath)
{
    DiskStop::refuseWhenStopped();
    const QByteArray from = QFile::encodeName(workPath), to = QFile::encodeName(otherWorkPath);
    // The second name is dropped first because `link` never replaces. When both names already
    // share a file, there is nothing to do.
    if (sameFile(from, to))
        return;
    ::unlink(to.constData());
    if (::link(from.constData(), to.constData()) == 0) {
        syncFolder(QFileInfo(otherWorkPath).absolutePath());
        return;
    }
    // No second link on this file system: a copy, written whole and flushed before it counts.
    QFile in(workPath);
    if (!in.open(QIODevice::ReadOnly))
        throw accessError(QStringLiteral("cannot copy ") + workPath + QStringLiteral(" to"), otherWorkPath);
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw accessError(QStringLiteral("cannot copy ") + workPath + QStringLiteral(" to"), otherWorkPath);
    struct stat st {};
    // The copy keeps the source's permission bits, or 0644 when they cannot be read.
    const mode_t mode = ::fstat(in.handle(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    int error = 0;
    if (!WholeFile::writeAll(otherWorkPath, bytes, mode, &error))
        throw TovixError(ErrorNo::PathFileAccess, WriteFailure::text(otherWorkPath, error, QStringLiteral("copied")));
}

namespace {

QString workName(const QString& certificateNo, const QString& fileName, QLatin1String suffix)
{
    // Hex of the UTF-8 bytes holds only 0-9 and a-f, so the first "_" always ends it: certificate
    // "F1" gives "4631_", then the file name and the suffix.
    return QString::fromLatin1(certificateNo.toUtf8().toHex()) + u'_' + fileName + suffix;
}

// The restore's record of itself (RestoreRecord), in the restore's work folder: no work file of
// a photograph.
const QLatin1String RestoreRecordName("restore.record");

// A folder that cannot be read whole throws (FolderListing::Unread): a work file left out would
// be taken as gone, and its stored test's photograph as lost.
QList<Leftover> workFilesIn(const QString& folder, QLatin1String suffix)
{
    QList<Leftover> out;
    const QDir dir(folder);
    QStringList names = FolderListing::entries(folder);
    // Sorted, so leftovers are always handled in the same order.
    names.sort();
    for (const QString& name : std::as_const(names)) {
        if (name == RestoreRecordName)
            continue;
        Leftover l;
        l.pendingPath = dir.filePath(name);
        // Tracing "4631_" + name + ".saving": `cut` is 4, the hex gives "F1" and the middle part
        // gives the name. An entry without "_" after its first character, or without the suffix,
        // is still listed, with only `pendingPath` set.
        const qsizetype cut = name.indexOf(u'_');
        if (cut > 0 && name.endsWith(suffix)) {
            l.certificateNo = QString::fromUtf8(QByteArray::fromHex(name.left(cut).toLatin1()));
            l.fileName = name.mid(cut + 1, name.size() - cut - 1 - suffix.size());
        }
        out.append(l);
    }
    return out;
}

const QLatin1String RestoreSuffix(".restoring");

} // namespace

QString pendingPathFor(const QString& certificateNo, const QString& fileName)
{
    return pendingFolder() + u'/' + workName(certificateNo, fileName, PendingSuffix);
}

QString restoreFolder()
{
    return ProgramFolder::picturePath() + QStringLiteral("/.restoring");
}

QString restoreWorkPathFor(const QString& certificateNo, const QString& fileName)
{
    return restoreFolder() + u'/' + workName(certificateNo, fileName, RestoreSuffix);
}

QList<Leftover> restoreLeftovers()
{
    return workFilesIn(restoreFolder(), RestoreSuffix);
}

namespace {

QString restoreRecordPath()
{
    return restoreFolder() + u'/' + RestoreRecordName;
}

} // namespace

void writeRestoreRecord(const RestoreRecord& record)
{
    DiskStop::refuseWhenStopped();
    ensureFolder(restoreFolder());
    QJsonObject o;
    o.insert(QStringLiteral("file"), record.file);
    o.insert(QStringLiteral("passBefore"), record.passBefore);
    o.insert(QStringLiteral("failBefore"), record.failBefore);
    // Kept as text and read back with `toLongLong`, so the id does not pass through a JSON number.
    o.insert(QStringLiteral("lastRowid"), QString::number(record.lastRowid));
    int error = 0;
    // Readable and writable by the owner alone (0600).
    if (!WholeFile::writeAll(restoreRecordPath(), QJsonDocument(o).toJson(), 0600, &error))
        throw TovixError(ErrorNo::PathFileAccess, WriteFailure::text(restoreRecordPath(), error, QStringLiteral("restored")));
}

std::optional<RestoreRecord> restoreRecord()
{
    QFile f(restoreRecordPath());
    // No record gives nullopt. A read error throws. Unparsable JSON gives an empty object, hence
    // an empty `file` and nullopt. A missing `lastRowid` reads as 0.
    if (!f.exists())
        return std::nullopt;
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (f.error() != QFileDevice::NoError)
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("The file '%1' could not be read (%2).")
                                                      .arg(QDir::toNativeSeparators(restoreRecordPath()), f.errorString()));
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    RestoreRecord r;
    r.file = o.value(QStringLiteral("file")).toString();
    if (r.file.isEmpty())
        return std::nullopt;
    r.passBefore = o.value(QStringLiteral("passBefore")).toString();
    r.failBefore = o.value(QStringLiteral("failBefore")).toString();
    r.lastRowid = o.value(QStringLiteral("lastRowid")).toString().toLongLong();
    return r;
}

void removeRestoreRecord()
{
    if (QFile::remove(restoreRecordPath()))
        syncFolder(restoreFolder());
}

PendingPhoto::PendingPhoto(const QString& certificateNo, const QString& fileName)
    : m_fileName(fileName)
    , m_pendingPath(pendingPathFor(certificateNo, fileName))
{
    // An old work file under the same path is removed, so `checkWritten` cannot mistake it for
    // this photograph.
    DiskStop::refuseWhenStopped();
    ensureFolder(pendingFolder());
    QFile::remove(m_pendingPath);
}

PendingPhoto::~PendingPhoto()
{
    // Runs when neither `commit` nor `discard` finished, including when `commit` threw, since
    // `m_done` is set only after the move.
    if (!m_done)
        discard();
}

QString PendingPhoto::finalPath() const
{
    return path(m_fileName);
}

void PendingPhoto::checkWritten() const
{
    // A missing file also has size 0 here, so it is refused the same way.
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
    // Stopped: the test may be stored, and its photograph waits for the start to settle it.
    if (!DiskStop::stopped())
        QFile::remove(m_pendingPath);
    m_done = true;
}

QList<Leftover> leftovers()
{
    // Each entry names the pending path and, when the name parses, the certificate and final file
    // name it is meant for.
    return workFilesIn(pendingFolder(), PendingSuffix);
}

} // namespace PhotoFiles
