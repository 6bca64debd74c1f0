#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The vehicle photographs in the "Picture" folder of the program's folder.
//
// Name: the usual name (PhotoFileName) is "P" for a passed test or "F" for a failed one, the
// number held in the last six characters of the certificate number written without leading
// zeros, ".qzp": AB017000007 passed -> P7.qzp. Serials repeat (after 999999, under another label
// or station code), so the usual name may already belong to another stored test; a save then
// takes the first free name of the form P7_2.qzp, P7_3.qzp, ... (freeFileName). The test's
// Picture column stores the name used, and every reader goes by that column. A photograph file
// is never replaced: the final move refuses an existing name.
//
// The content is JPEG data; it is read in place under its ".qzp" name (nothing is ever renamed
// to load it).
//
// Writing never touches the final name until the test is stored: the save captures into a
// PendingPhoto (a file in the work folder "Picture/.pending", on the same file system, so the
// final move is one atomic rename), and commits it once the test's row is committed. (An earlier
// version's withdrawal set the photograph aside into the same work folder under the same kind of
// name first.) The work file's name carries the certificate number and the final name, so that
// after a crash the next opening of the test window can finish it: a work file whose test's row
// names it goes (back) into place, any other is deleted (RecordStore::recover).
//
// Readers: the saved-test window and certificate printing take the name from the stored Picture
// column (PhotoFiles::path(name)) and call load().
namespace PhotoFiles {

inline constexpr const char* Extension = ".qzp";

// The usual name, "P7.qzp". The certificate number is taken with surrounding blanks removed.
QString fileName(const QString& certificateNo, bool passed);
// ProgramFolder::picturePath() + "/" + name.
QString path(const QString& fileName);
QString pathFor(const QString& certificateNo, bool passed);
// A stored Picture value names a photograph only when it is a bare file name.
bool isBareName(const QString& fileName);

// The name a new photograph of this test is stored under: the usual name when it is free, else
// the usual name with "_2", "_3", ... before the extension, the first that is free. A name is
// taken when a file (or anything else) of that name is in the "Picture" folder, when a work file
// of another certificate number is meant for it, or when namedByARow says a stored row names it.
QString freeFileName(const QString& certificateNo, bool passed,
                     const std::function<bool(const QString& name)>& namedByARow = {});

// The name a stored test whose photograph is not there is left with (a restored test whose backup
// did not carry it): "P7-none.qzp", else "P7-none_2.qzp", ..., the first free in the sense of
// freeFileName. No save and no restore ever puts a photograph under a name of this form, so the
// test goes on naming no file: every reader finds none and shows none.
QString missingFileName(const QString& certificateNo, bool passed,
                        const std::function<bool(const QString& name)>& namedByARow = {});

// Loads the JPEG data of a photograph in place. Throws TovixError 53 "File not found" when the
// file is missing, 481 "Invalid picture" when it does not hold a readable JPEG image.
QImage load(const QString& path);

// Deletes a photograph. A missing file is no failure (returns false); a file that cannot be
// deleted throws TovixError 75.
bool remove(const QString& path);
// The same deletion without making it durable at once: for many in a row, followed by one
// syncFolders() of the folder.
bool removeUnsynced(const QString& path);

// The work folder of photographs not yet in place.
QString pendingFolder();

// The work file of a photograph of this test meant for the final name fileName.
QString pendingPathFor(const QString& certificateNo, const QString& fileName);

// A photograph being saved under fileName: written to pendingPath(), moved to finalPath() by
// commit(). Destroying it uncommitted deletes the pending file.
class PendingPhoto
{
public:
    PendingPhoto(const QString& certificateNo, const QString& fileName);
    ~PendingPhoto();
    PendingPhoto(const PendingPhoto&) = delete;
    PendingPhoto& operator=(const PendingPhoto&) = delete;

    QString fileName() const { return m_fileName; }
    QString finalPath() const;
    QString pendingPath() const { return m_pendingPath; }

    // Throws TovixError 10 when nothing (or an empty file) was written at pendingPath().
    void checkWritten() const;
    // Moves the pending file into place; never replaces a file of the same name. Throws
    // TovixError 75 (also when the name is taken).
    void commit();
    void discard();
    // Leaves the pending file where it is when this object goes (its test is stored; recovery
    // moves it into place if commit() does not get to).
    void keep() { m_done = true; }

private:
    QString m_fileName;
    QString m_pendingPath;
    bool m_done = false;
};

// A work file left behind: a save interrupted between capture and the final move, or a
// withdrawal of an earlier version interrupted after its photograph was set aside.
struct Leftover
{
    QString certificateNo;
    QString fileName;    // the final name it was meant for (empty: not a work file's name)
    QString pendingPath;
};
QList<Leftover> leftovers();

// Names for many tests in a row (the tests of a restore): as freeFileName and missingFileName, the
// work folder listed once, when the choice is made, not once per test. Valid while no save or
// withdrawal runs beside it (the program runs one step at a time).
class NameChoice
{
public:
    explicit NameChoice(std::function<bool(const QString& name)> namedByARow = {});
    ~NameChoice();
    NameChoice(const NameChoice&) = delete;
    NameChoice& operator=(const NameChoice&) = delete;
    QString freeFileName(const QString& certificateNo, bool passed) const;
    QString missingFileName(const QString& certificateNo, bool passed) const;
    // The name each of them tries first: "P7.qzp", or "P7-none.qzp" for a missing photograph.
    static QString firstName(const QString& certificateNo, bool passed, bool missing);
    // freeFileName or missingFileName of the test whose firstName() this is, without working it
    // out again.
    QString fromFirstName(const QString& certificateNo, const QString& first) const;

private:
    QString m_folder; // the Picture folder, with "/"
    int m_folderFd = -1; // ... open, so that a name is looked up in it without walking its path
    QList<Leftover> m_workFiles;
    std::function<bool(const QString& name)> m_namedByARow;
};

// Moves a work file into place (its test is stored). Never replaces an existing file: throws
// TovixError 75 then, and the work file stays. A move interrupted half-way (the file under both
// names) is completed.
void moveIntoPlace(const QString& pendingPath, const QString& finalPath);

// The same move without making it durable at once: for many moves in a row, followed by one
// syncFolders() of the folders involved.
void moveIntoPlaceUnsynced(const QString& pendingPath, const QString& finalPath);
void syncFolders(const QStringList& folders);

// moveIntoPlaceUnsynced(), except that a final name taken by something else (a file, a folder, a
// link) gives false instead of an error; the work file then stays where it is.
bool moveIntoPlaceIfFree(const QString& pendingPath, const QString& finalPath);

// The photograph of the work file workPath also under the work name otherWorkPath (a second link
// to it, or a copy where the file system has none), made durable; a stale file of that name is
// replaced. Throws TovixError 75; a copy that cannot be written whole (a full disk) leaves nothing
// under the name and says why (WriteFailure::text(otherWorkPath, error, "copied")).
void addWorkName(const QString& workPath, const QString& otherWorkPath);

// Photographs put back by a restore of a backup wait in their own work folder
// ("Picture/.restoring") until the restored tests are committed, under a name that carries the
// certificate number and the final name as the save's work files do. RecordStore::recover and
// every restore finish them: a work file whose test's row names it goes into place, any other is
// deleted (without touching the certificate counters: a restored test's number was given by
// another installation).
QString restoreFolder();
QString restoreWorkPathFor(const QString& certificateNo, const QString& fileName);
QList<Leftover> restoreLeftovers();

// A restore's record of itself, in its work folder beside the photographs: written (made durable)
// before the restore writes anything else, and removed once its tests are committed or what it did
// is undone. One found later belongs to a restore whose process ended: RecordStore::recover tells
// from lastRowid whether its tests were committed, and otherwise that the restore of that file
// did not complete. Restores of earlier versions left none: their work files are settled all the
// same, without a word.
struct RestoreRecord
{
    QString file;       // the file that was being restored, as the operator chose it
    QString passBefore; // PASSPUCC and FAILPUCC as they stood before it
    QString failBefore;
    qint64 lastRowid = 0; // the last test stored before it: a test stored after it is the restore's
};
// Throws TovixError (nothing written) when the record cannot be written whole.
void writeRestoreRecord(const RestoreRecord& record);
// The record left in the work folder, if any. Throws TovixError when one is there and cannot be
// read; one that is not a record (no file named in it) is taken as none.
std::optional<RestoreRecord> restoreRecord();
void removeRestoreRecord();

} // namespace PhotoFiles
