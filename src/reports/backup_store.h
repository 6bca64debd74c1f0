#pragma once

#include "platform/tovix_error.h"
#include "reports/step_progress.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Backups of saved tests and their restore.
//
// A backup is one SQLite file the operator can copy. It holds the tests of a date range in
// tbl_Details, created with the working table's own definition (all its columns in their order,
// its indexes) and filled every column value for value, and their photographs in
// tbl_BackupPhotos (PUCCNo, the Picture name it had, the JPEG data), one row per test whose
// photograph file was there; its PRAGMA user_version is the schema version of the database it was
// made from. Backups made before photographs were carried have tbl_Details alone; their tests
// restore without photographs (see below).
//
// A backup is built under the destination's one work name ".<name>.tovix-part" in the same
// folder (no journal while it is built: until it is moved into place it is nobody's file), made
// new (never a file that was there opened for writing), held under an exclusive lock while it is
// built, flushed to the disk and then renamed over the destination: from then on the backup is
// saved (a folder that cannot be flushed, one that can be written but not listed, is flushed with
// its whole disk; neither failing undoes the backup). A failure or a Cancel before the rename
// removes the work file and leaves an existing destination exactly as it was. A work file left by
// a backup that was killed is removed by its name by the next backup to that file, which then
// makes its own (a hard link under the work name to a person's file loses that name only: the
// file keeps its bytes); one whose lock is held belongs to a running backup, and a second backup
// to that file is refused. A folder that refuses the work file is named as the folder. The
// backup removes the other leftovers of its file's name: a temporary file of the earlier naming
// ".<name>.XXXXXX" that holds nothing but a test table, and an unlocked
// ".<name>.<random>.tovix-part" of a writer of whole files (<random> of exactly their shape). Nothing of
// another name is touched (other backups' work files, the operator's files), and nothing but an
// ordinary file is opened (a named pipe or a device under a work name stays, never waited on).
// A destination that is the database or one of its companion files (-wal, -shm,
// -journal), the settings file or a file in the photographs folder is refused, by identity as
// well as by name (a link, another spelling of the same file), and so is one that is not an
// ordinary file (a named pipe, a device, a socket).
//
// A restore appends the tests of a backup file to the working database in one transaction, a
// batch of the file's rows at a time. The file may also be a whole Tovix database (another
// installation's Tovix_Database.sqlite): its tests are restored as a backup's are, with the
// photographs found in the "Picture" folder beside it (none when that folder is this
// installation's own, where a name would be another test's photograph), and each restored test
// without one is named with the reason (said once when no such folder lies beside it: restoring
// the database again once the folder is there brings the photographs). A certificate number already stored is never restored
// (nothing is overwritten): a test stored as the file holds it (the same number, vehicle, day and
// time) is skipped and counted, and when its photograph is not there (its file missing, or it
// names a missing photograph) it takes the file's photograph under a name no other test holds
// (its row changed to that name, the photograph placed as a restored test's is); a test whose
// number another test holds (another vehicle, day or
// time: a test saved here before the restore, or an earlier row of the file) is not restored,
// counted and named, so that the operator learns which tests of the file are not here. A row
// without a certificate number is not restored and counted; every other test is appended with
// every column the file has, by name. Every restored test names a file of its own or none: its
// photograph is put back under the name the save would give it (the usual name when free, else
// "_2", "_3", ...), where a name is taken by a file there, by a work file, by a name any stored
// row holds (also one whose file is gone) and by a name given to another restored test; its
// Picture column names the file used. A restored test whose photograph the file does not carry (a
// backup made before photographs were carried, or one whose file was missing at the backup) is
// given the name of a missing photograph (PhotoFiles::missingFileName), under which no file is
// ever put, so it shows none. One photograph per test, whatever the file's photograph table
// holds. The photographs are written to work files (PhotoFiles::restoreFolder()) and flushed
// before the rows are committed, and moved into place after, never over anything: a name taken
// meanwhile (a file copied there, another program) sends the photograph to the next free name,
// its row changed with it (RecordStore::placeRestoredPhoto), and a photograph that cannot be moved
// at all waits without stopping the others. Any failure, a Cancel or the process ending before the
// commit leaves neither rows nor photographs; one ending after it leaves rows whose work files the
// next start, the next restore or RecordStore::recover moves into place.
// A centre gives its numbers in order, so a restored number of its own that comes after where its
// numbering stood means that every number up to it was given: once the restore can no longer be
// cancelled, each counter (PASSPUCC, FAILPUCC) is brought up to the furthest such number in
// counting order (RecordStore::raiseCountersToStored, the places taken before anything is
// stored), never moved back, just before the commit; a commit that fails puts them back. (The
// process ending between the two leaves numbers skipped, never one given twice.) A commit whose
// outcome the disk leaves unknown stops the program (DiskStop): nothing is thrown away nor put
// back, and the next start settles it.
// Before anything is read the file is checked; it is refused, with the reason, when it is
// missing, is a folder, is not an ordinary file (a named pipe, a device, a socket: named for what
// it is, never opened), has a journal file beside it, is the working database itself, is not an
// SQLite file, is cut short or damaged, holds tables that are not Tovix's or no test table, has
// test columns Tovix does not know, or was made by a newer schema version. Only SQLite's own
// answers name it as no backup: a first read that fails otherwise (the program folder's disk full
// under the -shm of a copy read there, another system error) says so, with the reason.
//
// A write that fails for a full disk is DiskFull, in WriteFailure's words for the disk that was to
// take it; one that fails for a file too large (a file-size limit) names the file (the backup, or
// the working database a restore writes into) and the system's reason, and one that finds the
// working database in use by another program, read-only or in a folder that cannot be written
// says so (SqlFailure::toldFor): each is NothingWritten. A failure in reading is told for the file
// that was read: a restore's file that can no longer be read part-way (gone, cut short, damaged, a
// system error on its reads) is named as such (Explained), never the working database, which is as
// it was; a backup's reads of the working database that fail name the working database
// (NothingWritten), never the backup's work file. The file is only ever
// read: neither it nor its -wal or -shm changes, and nothing is made beside it (a database with
// a -wal but no -shm is read from a copy in the program's folder); the tests in its -wal are
// restored too.
namespace BackupStore {

// The extension of backup files.
inline constexpr const char* Extension = "sqlite";

// The table of photographs in a backup file.
inline constexpr const char* PhotoTable = "tbl_BackupPhotos";

// A failure whose description says, in the operator's words, what happened and what to do: the
// window shows it as it stands, without an error number.
struct Explained : TovixError
{
    using TovixError::TovixError;
};

// A restore source or a backup destination refused before anything was written; description
// says why and what to do.
struct Refused : Explained
{
    explicit Refused(QString why) : Explained(ErrorNo::DatabaseFailure, std::move(why)) {}
};

// The disk that was to take the backup or the restored tests is full; nothing was written.
struct DiskFull : Explained
{
    explicit DiskFull(QString why) : Explained(ErrorNo::PathFileAccess, std::move(why)) {}
};

// A write that failed, told in the program's words, which say already that nothing was restored
// (written): a file too large, the working database in use by another program or read-only, its
// folder that cannot be written. The window shows it with its number and adds nothing.
struct NothingWritten : TovixError
{
    using TovixError::TovixError;
};

// The working file path names, by name after links or by identity (another name of the same
// file): empty text for the database itself, "-wal", "-shm" or "-journal" for one of its
// companions; nothing when it names none of them. Only names and stat() are looked at: outside the
// database connection the program never opens those files while the database is open (closing any
// descriptor of a file drops every lock the process holds on it, the connection's own included).
std::optional<QString> workingFileSuffix(const QString& path);

// Who writes a file the operator chose: a backup or the month export.
enum class Writer { Backup, Export };

// Why writer may not write at path (the path, the reason and what to do), or empty text: a folder;
// a named pipe, a device or a socket (anything there that is not an ordinary file); a file the
// program lives on: the database or one of its companion files (-wal, -shm,
// -journal), the settings file, the lock file that keeps a second copy from starting, anything in
// the photographs folder (its work folders too); a backup's work name. By name after links and by
// identity; nothing is opened. The export's refusals end with "Nothing was written.".
QString writeRefusal(const QString& path, Writer writer);

// Why a backup may not be written at destination: writeRefusal(destination, Writer::Backup).
QString destinationRefusal(const QString& destination);

// The work name a backup to destination is built under.
QString workFileFor(const QString& destination);

struct BackupSummary
{
    qint64 tests = 0;
    qint64 photos = 0;           // photographs carried
    qint64 withoutPhoto = 0;     // tests whose Picture names a file that was not there
    // Tests whose photograph file is there but could not be read (the system refused it): in the
    // backup without it. The first of them, "<name> (<the system's reason>)".
    qint64 unreadablePhotos = 0;
    static constexpr int UnreadableListed = 10;
    QStringList unreadable;
};

// Writes the tests of from..to (both days included) and their photographs to destination. Gives
// the number of tests written, or nothing when progress asked to stop; summary, when given, takes
// the counts. Throws Refused (destinationRefusal), DiskFull, or TovixError.
std::optional<qint64> backupRange(const QDate& from, const QDate& to, const QString& destination,
                                  const StepProgressFn& progress = {}, BackupSummary* summary = nullptr);

// Throws Refused when path is no backup this program can restore (see above); reads nothing into
// the working database.
void checkSource(const QString& path);

// A test of the file that was not restored because another test holds its certificate number,
// as the file holds it.
struct NumberHeldTest
{
    QString number;
    QString vehicle;
    QString testDate; // as stored, yyyy-MM-dd
};

// How many of those a restore names at most (the first ones of the file); the others are counted.
inline constexpr int NumberHeldListed = 20;

// A test restored from a database without its photograph, and why.
struct WithoutPhotoTest
{
    QString number;
    QString vehicle;
    QString testDate; // as stored, yyyy-MM-dd
    QString why;
};

struct Counts
{
    qint64 restored = 0;
    qint64 skipped = 0;        // already in the working database, as the file holds them
    qint64 numberHeld = 0;     // not restored: another test (stored, or earlier in the file) holds the number
    QList<NumberHeldTest> numberHeldFirst; // the first of those, at most NumberHeldListed
    qint64 withoutNumber = 0;  // rows without a certificate number, not restored
    qint64 photos = 0;         // photographs put back
    qint64 photosRenamed = 0;  // ... of them under another name, theirs having been taken meanwhile
    qint64 photosLeft = 0;     // photographs that could not be put in place now (they wait)
    QString photosProblem;     // why the first of those could not
    qint64 photosToStored = 0; // ... of them to tests already in the database, which had none
    qint64 withoutPhoto = 0;   // restored tests the file carries no photograph for (they show none)
    bool fileHasPhotos = false; // the file carries photographs (made by a Tovix that keeps them)
    // The file is a Tovix database, not a backup: the photographs come from photoFolder, the
    // "Picture" folder beside it (none when photoFolderIsOwn: it is this installation's own).
    bool fromDatabase = false;
    QString photoFolder;
    bool photoFolderIsOwn = false;
    bool photoFolderMissing = false; // no such folder lies beside it
    QList<WithoutPhotoTest> withoutPhotoFirst; // from a database: the first restored tests without one (why: empty
                                               // when the folder is missing)
    // The counters the restore brought up to the highest serial stored (empty: left as they were).
    QString passCounterRaisedTo, failCounterRaisedTo;
};

// Restores the tests of the backup at path. Gives the counts, or nothing when progress asked to
// stop (nothing restored). Throws Refused, DiskFull, Explained (the file could no longer be read
// part-way), or TovixError for any other failure, and then nothing has been restored: once the
// tests are committed nothing throws, and a photograph that
// cannot be put in place is counted in photosLeft. Progress counts the file's tests as they are
// read, named and appended, then the photographs as they are put in place; committing, when
// given, is called once the restore can no longer be cancelled (before its photographs are
// flushed and its tests committed): the answers of progress after it change nothing.
std::optional<Counts> restoreFrom(const QString& path, const StepProgressFn& progress = {},
                                  const std::function<void()>& committing = {});

// The message that closes a restore: what was restored, skipped and left out (the first of the
// tests another test holds the number of, by number, vehicle and test date), and where its
// photographs are.
QString restoreMessage(const Counts& counts);
// Whether that message tells of something that did not come as it is in the file: a test another
// test holds the number of, a photograph not yet in place, restored tests without a photograph.
// It is then shown with the exclamation icon.
bool restoreFellShort(const Counts& counts);

// Tests: called inside the restore's transaction after each batch of the file's rows, with the
// rows done.
void setRestoreChunkHook(std::function<void(qint64 done)> hook);
// Tests: called after each photograph written to its work file (committed false) and after each
// moved into place (committed true), with the photographs done so far.
void setRestorePhotoHook(std::function<void(qint64 done, bool committed)> hook);
// Tests: called once the counters are raised, just before the restore's commit.
void setRestoreCommitHook(std::function<void()> hook);

} // namespace BackupStore
