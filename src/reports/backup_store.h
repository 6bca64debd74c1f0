#pragma once

#include "platform/tovix_error.h"
#include "reports/step_progress.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// Backups of saved tests and their restore.
//
// A backup file is an SQLite file holding one table, tbl_Details, created with the working
// table's own definition (all its columns in their order, its indexes) and filled with the tests
// of a date range, every column value for value; its PRAGMA user_version is the schema version of
// the database it was made from. It is built under a temporary name in the destination's folder
// (no journal while it is built: until it is moved into place it is nobody's file), flushed to the
// disk and then renamed over the destination. A failure or a Cancel at any point removes the
// temporary file and leaves an existing destination exactly as it was.
//
// A restore appends the tests of a backup file to the working database in one transaction: a test
// whose PUCCNo is already there is skipped (never overwritten) and counted, every other test is
// appended with every column the file has, by name. Any failure, a Cancel or the process ending
// part-way leaves the working database without any of the file's tests. Before anything is read
// the file is checked; it is refused, with the reason, when it is missing, is the working database
// itself, is not an SQLite file, is cut short or damaged, holds tables that are not Tovix's or no
// test table, has test columns Tovix does not know, or was made by a newer schema version.
namespace BackupStore {

// The extension of backup files.
inline constexpr const char* Extension = "sqlite";

// A restore source refused before anything was read from it; description says why.
struct Refused : TovixError
{
    explicit Refused(QString why) : TovixError(ErrorNo::DatabaseFailure, std::move(why)) {}
};

// True when path names the working database file (by identity, not by spelling).
bool isWorkingDatabase(const QString& path);

// Writes the tests of from..to (both days included) to destination. Gives the number of tests
// written, or nothing when progress asked to stop. Throws TovixError (also when destination is
// the working database).
std::optional<qint64> backupRange(const QDate& from, const QDate& to, const QString& destination,
                                  const StepProgressFn& progress = {});

// Throws Refused when path is no backup this program can restore (see above); reads nothing into
// the working database.
void checkSource(const QString& path);

struct Counts
{
    qint64 restored = 0;
    qint64 skipped = 0;
};

// Restores the tests of the backup at path. Gives the counts, or nothing when progress asked to
// stop (nothing restored). Throws Refused, or TovixError for any other failure (nothing restored).
std::optional<Counts> restoreFrom(const QString& path, const StepProgressFn& progress = {});

// Tests: called inside the restore's transaction after each chunk of rows, with the rows done.
void setRestoreChunkHook(std::function<void(qint64 done)> hook);

} // namespace BackupStore
