#pragma once

#include "platform/sqlite_files.h"
#include "platform/tovix_error.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// The one database connection (DbConnection): the SQLite file "Tovix_Database.sqlite" in the
// program's folder, WAL journal, synchronous=FULL, opened at start-up and kept for the run.
//
// Schema versions. The shipped schema and rows (data/schema.sql, data/rows.sql) are version 1;
// each later change is a script data/migrations/NNN_<what>.sql that brings a database to version
// NNN. The version lives in PRAGMA user_version (a file made before versions were kept reads 0
// and counts as version 1 when it holds our tables). Opening a database of an older version
// applies the missing scripts in order, each with its user_version bump, all in one transaction:
// a script that fails leaves the file exactly as it was before the update began. A database of a newer version than
// this program knows is refused and left untouched: an older program must not write into a
// newer centre's data.
//
// Creation. Only the first installation creates the file (openOrCreate). It is built complete
// (schema, rows, every migration, version) under a temporary name beside the final one, synced,
// and renamed into place with a rename that never replaces: a start killed at any moment leaves
// either no database or a complete one. A leftover temporary file is removed by the next try.
class Database
{
public:
    static constexpr const char* FileName = "Tovix_Database.sqlite";

    // The tables every Tovix database has; a file without them is not ours.
    static const QStringList& requiredTables();

    // Opens the existing database, migrating it to the current version. Throws TovixError when
    // the file is missing (FileNotFound, the message names the file and the way back from a
    // backup), is a backup file (the test table without the centre's tables: named as a backup,
    // with the way back from there), is not a Tovix database (SQLite's own answer that it is no
    // database, or a database without Tovix's tables), is of a newer version, or a migration fails
    // (the file is then unchanged). A file that cannot be read is never called "not a Tovix
    // database": a full disk (SQLite makes its shared-memory file beside the database at the first
    // read) is named as such, another program holding the database as in use, any other failure
    // with the system's reason, each saying that the database was not opened and is left as it was.
    // A database this user can read but not write (the file, or its -wal or -shm) is refused before
    // SQLite opens it: SQLite would open it read-only without a word, make its -wal and -shm
    // read-only like the file, and only a new start would write it once it is mended. The file or
    // folder is named, and nothing is made beside the database.
    static void open();
    // First installation: creates the database when the file is missing, then opens it.
    static void openOrCreate();
    static void close();
    static bool isOpen();
    // The connection; throws TovixError once the program has stopped (DiskStop), or when closed.
    static QSqlDatabase connection();
    static QString filePath();
    // The open database's file as SQLite names it (asked of the connection: absolute, every link
    // resolved), which is how the file layer names its failures; filePath() while none is open.
    static QString sqliteFileName();

    // Creates a complete database file at path from the shipped schema, rows and migrations
    // (mode 0600), atomically: built under a temporary name and renamed into place. Throws
    // TovixError; nothing is left at path on failure, and an existing file is never replaced.
    static void createFromShipped(const QString& path);

    // What the start says of a program folder it cannot write (error: the system's answer, EACCES,
    // EROFS): the folder is named, and the database in it as not opened and unchanged (or, when
    // there is none yet, as one that cannot be made there).
    static QString unwritableFolderText(const QString& folder, int error);

    // The schema version this program writes and understands (the last migration's number).
    static int currentVersion();
    // The version recorded in an open connection (0 for a file made before versions were kept).
    static int versionOf(QSqlDatabase db);

    struct Migration
    {
        int version = 0;  // the version the script brings a database to
        QString name;     // for messages
        QString script;   // statements as splitSqlScript reads them
    };
    // The shipped migrations in order (versions 2, 3, ... without gaps).
    static QList<Migration> shippedMigrations();

    // Tests: replace the migrations (empty list: back to the shipped ones), and a hook called
    // after each step of a creation that may end the process there.
    enum class CreateStep { TemporaryOpened, SchemaWritten, RowsWritten, Migrated, Synced, Renamed };
    static void useMigrations(const QList<Migration>& migrations);
    static void setCreateStepHook(std::function<void(CreateStep)> hook);
};

// A statement or commit that SQLite failed, with what SQLite and the system said of it. Its
// description is what the operator is told (toldFor("stored"), or SQLite's words):
//  - a write that found the disk full (SQLITE_FULL, or an I/O error whose system error is a full
//    disk or quota): WriteFailure's full-disk text for the disk holding the connection's file,
//    "nothing was stored"; number PathFileAccess;
//  - a write the system refused for a file too large (EFBIG, a file-size limit): WriteFailure::text
//    of that file, the same;
//  - the database locked by another connection or process (SQLITE_BUSY, SQLITE_LOCKED): the file in
//    use by another program, nothing stored; number DatabaseFailure;
//  - a write into a database file that cannot be written: the file, read-only; the folder holding
//    it when SQLite could not make or write its -wal/-shm there (SQLITE_READONLY_DIRECTORY, or an
//    answer that leaves open which of them it was, settled by asking the system whether each can be
//    written), with the system's reason; number PathFileAccess. The advice is what works: "try
//    again" on a connection that writes once the file is mended, "start Tovix again" on one SQLite
//    opened read-only (it stays so until it is opened again);
//  - a write SQLite refused as read-only where nothing is read-only now (a connection opened
//    read-only whose file has been mended since): that only a new start writes it; the same number;
//  - a file SQLite could not open (SQLITE_CANTOPEN): the file and the system's reason; the same;
//  - SQLite's answer that the working database (open, with nothing attached to the connection) is
//    damaged or no database: what SQLite's own check of the file finds (checkedFault): damaged,
//    with its first problem, or a read that gave wrong data; number DatabaseFailure;
//  - anything else: the file and SQLite's own words for the failure; number DatabaseFailure.
// The file is the connection's main one: a failure in reading a database attached to it (a backup
// read by a restore, the working database read by a backup) is the caller's to tell (readFailed,
// lastSystemError), for the file it read.
// A caller that wrote something other than a store (a backup, a restore) words a failed write again
// from toldFor, file and systemError; one that only read (the database's opening) from the fields.
struct SqlFailure : TovixError
{
    SqlFailure(int number, QString description) : TovixError(number, std::move(description)) {}

    int code = 0;        // SQLite's primary result code (SQLITE_FULL, SQLITE_IOERR, ...; 0: not known)
    int extendedCode = 0; // SQLite's extended result code (SQLITE_READONLY_DIRECTORY, ...; 0: not known)
    int systemError = 0; // the errno behind an I/O failure (ENOSPC for SQLITE_FULL; 0: not known)
    QString file;        // the connection's database file
    QString sqliteText;  // SQLite's own words ("disk I/O error"), never the driver's
    // The database file, or the folder holding it, or one of the files SQLite keeps beside it, that
    // cannot be written when that is why the failure came (empty: not that), and the system's
    // answer for it (EACCES, EROFS).
    QString unwritable;
    int accessError = 0;
    // The connection was opened read-only (SQLite found its file so): it writes nothing until the
    // database is opened again, whatever is mended meanwhile.
    bool readOnlyConnection = false;
    // What SQLite's own check found of the working database after SQLite answered that what it
    // read of it is damaged or no database (checkedFault; empty: not checked, the failure was
    // another file's or of another kind).
    QString checked;

    // SQLite's own answer that the file is no database (SQLITE_NOTADB): nothing else says so.
    bool notADatabase() const;
    // SQLite's answer that the file is damaged (SQLITE_CORRUPT).
    bool damaged() const;
    // A write that failed for want of room (a full disk, a quota used up) or for a file too large.
    bool writeFailed() const;
    // A failure in reading a file (SQLite's answer that it is damaged or no database, or an I/O
    // error other than a full disk or a file too large): of the main file or of one attached.
    bool readFailed() const;
    // Another connection or process holds the database (SQLITE_BUSY, SQLITE_LOCKED).
    bool inUse() const;
    // The folder holding the database cannot be written (SQLite makes its -wal and -shm there).
    bool folderUnwritable() const;
    // The system's reason when there is one, else SQLite's words.
    QString reason() const;
    // What the operator is told of this failure in a write of which nothing was `what` ("stored",
    // "restored"); empty for a failure told in SQLite's words alone.
    QString toldFor(const QString& what) const;
};

// The failure e of the last statement on db (taken at once: the system error is the connection's
// last one); fallback stands for SQLite's text when it gives none.
SqlFailure sqlFailure(const QSqlDatabase& db, const QSqlError& e, const QString& fallback = {});

// What the operator is told of e, a failure of a write of which nothing was `what` ("withdrawn",
// "removed"): SqlFailure::toldFor(what) when e is a database failure told in the program's words,
// else e's own description.
QString failureToldFor(const TovixError& e, const QString& what);

// After a commit of the database at databaseFile failed: the failure the system gave since
// `since` (SqliteFiles::mark() taken just before the commit) that leaves it unknown whether the
// transaction is on the disk: a sync of the database or of its -wal or journal (the commit's last
// frame may be written already, and a start reads it back), or a write that failed otherwise than
// for want of room. Nothing when the commit failed so that nothing of it can be read back (a
// lock, a full disk: the last frame never written). The caller keeps everything a row of the
// transaction may name.
std::optional<SqliteFiles::Failure> commitMayHaveLanded(quint64 since, const QString& databaseFile);

// After a write of the working database failed: when the disk left its outcome unknown
// (commitMayHaveLanded since `since`, the database watched by the name SQLite uses for it), the
// program stops (DiskStop::stop). Every failed statement on the working connection (sqlExec, a
// statement outside a transaction being its own commit) and every failed commitWorking() runs
// it; a writer that runs its statements itself calls it after a failure.
void stopIfCommitUnknown(quint64 since);
// QSqlDatabase::commit() with that check on the working connection: false when the commit failed
// (the program has stopped first when its outcome is unknown).
bool commitWorking(QSqlDatabase& db);

// The few words for what SQLite's check (PRAGMA quick_check) found wrong with a file: how many
// problems and the first, cut short ("SQLite's check found 3 problems, the first: ..."). The
// check's own lines run to a hundred, each as long as it likes: a box showing them would run off
// the screen.
QString checkFindings(const QStringList& problems);

// What happened to the database file at path, after SQLite found what it read of it damaged or no
// database (SQLITE_CORRUPT, SQLITE_NOTADB) with no read the system refused: SQLite's own check of
// the file decides (PRAGMA quick_check, on a read-only connection of its own, which takes nothing
// read before from memory). "is damaged: SQLite's check found ...", or when the check finds the
// file whole, a read that gave wrong data: "could not be read (...)", never damaged; a read the
// system refused to the check itself is named so ("could not be read (Input/output error)"). The
// check reads the whole file: for the failure path only.
QString checkedFault(const QString& path);

// Runs one statement on the connection with bound values ("?"); throws SqlFailure on failure.
// The query is positioned before its first row.
QSqlQuery sqlExec(const QString& sql, const QVariantList& binds = {});
QSqlQuery sqlExec(QSqlDatabase db, const QString& sql, const QVariantList& binds = {});

// The one way to read rows, used by every loop over a query's rows: steps q on to its next row.
// True: a row is there; false: the rows have ended. A step that fails (the disk refused a read
// part-way through the rows) is never taken for their end: Qt's driver ends next() with false for
// both, and only the query's error tells them apart. It throws SqlFailure, told for the file as
// every other read of it is.
bool nextRow(QSqlQuery& q);

// Splits a script of statements, each ending with ";" at the end of a line; "--" lines are
// comments.
QStringList splitSqlScript(const QString& script);
