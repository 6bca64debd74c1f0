#include "platform/database.h"

#include "platform/disk_stop.h"

#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/sqlite_files.h"
#include "platform/tovix_error.h"
#include "platform/whole_file.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const ConnectionName = "DbConnection";

QString readResource(const QString& name)
{
    QFile f(QStringLiteral(":/data/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw TovixError(ErrorNo::FileNotFound, QStringLiteral("Shipped data not found: ") + name);
    return QString::fromUtf8(f.readAll());
}

// The connection's SQLite handle (null for a connection of another driver, or closed).
sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The file a connection opened: its name, or the path of a "file:" URI.
QString fileOf(const QSqlDatabase& db)
{
    QString name = db.databaseName();
    if (!name.startsWith(QLatin1String("file:")))
        return name;
    name = name.mid(5);
    if (const qsizetype query = name.indexOf(u'?'); query >= 0)
        name.truncate(query);
    return QUrl::fromPercentEncoding(name.toUtf8());
}

// How many databases are attached to the connection besides its main one (and SQLite's temp);
// -1 when the list could not be read whole (then no answer may be taken as the main file's).
int attachedCount(sqlite3* handle)
{
    sqlite3_stmt* list = nullptr;
    int count = 0;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA database_list", -1, &list, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(list)) == SQLITE_ROW)
            if (sqlite3_column_int(list, 0) > 1)
                ++count;
    sqlite3_finalize(list);
    return rc == SQLITE_DONE ? count : -1;
}

void applyPragmas(QSqlDatabase db)
{
    sqlExec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    sqlExec(db, QStringLiteral("PRAGMA synchronous=FULL"));
    sqlExec(db, QStringLiteral("PRAGMA foreign_keys=ON"));
}

QList<Database::Migration> g_migrations; // empty: the shipped ones
std::function<void(Database::CreateStep)> g_createHook;

void createStep(Database::CreateStep step)
{
    if (g_createHook)
        g_createHook(step);
}

// Flushes a file or a folder to the disk; a failure to sync is a failure to create.
void syncPath(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (fd < 0)
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: ") + path);
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: ") + path);
}

void removeWithCompanions(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

// The temporary name a new database is built under, beside the final one.
QString creationPath(const QString& path)
{
    return path + QStringLiteral(".new");
}

// Brings the database from version `from` up to date: every later migration in order, each with
// its version bump, all in one transaction, so that a failure at any step leaves the file as it
// was before. Throws TovixError naming the migration that failed.
void migrate(QSqlDatabase db, int from)
{
    QList<Database::Migration> pending;
    for (const Database::Migration& m : g_migrations.isEmpty() ? Database::shippedMigrations() : g_migrations)
        if (m.version > from && m.version <= Database::currentVersion())
            pending << m;
    if (pending.isEmpty())
        return;
    if (!db.transaction())
        throw sqlFailure(db, db.lastError(), QStringLiteral("begin"));
    const Database::Migration* current = nullptr;
    try {
        for (const Database::Migration& m : pending) {
            current = &m;
            for (const QString& stmt : splitSqlScript(m.script))
                sqlExec(db, stmt);
            // The version is ours, never outside text.
            sqlExec(db, QStringLiteral("PRAGMA user_version = %1").arg(m.version));
        }
        current = nullptr;
        if (!db.commit())
            throw sqlFailure(db, db.lastError(), QStringLiteral("commit"));
    } catch (const TovixError& e) {
        db.rollback();
        const QString step = current ? QStringLiteral(" (step %1, %2)").arg(current->version).arg(current->name) : QString();
        throw TovixError(ErrorNo::DatabaseFailure,
                         QStringLiteral("The database could not be brought up to date%1: %2 It has been left as it was.")
                             .arg(step, e.description));
    }
}

const char* const TestsTable = "tbl_Details";

// What brings a centre back from a backup file: a new installation (the wizard runs only while the
// settings are incomplete), the tests restored into its new database, and the counters, which the
// restore brings up to the highest certificate numbers of the centre's own it restored. Only numbers given after the
// backup was made are unknown to it; the settings file moved aside still holds the last ones.
QString recoveryFromBackup(const QString& backup)
{
    return QStringLiteral(
               "move the settings file '%1' aside and start Tovix again: it installs afresh with a new database "
               "(give the centre's details as before, with the same label and station codes). Then Restore %2 in "
               "the Backup window, before a test is saved (a backup's test whose number a new test took is not "
               "restored). The restore moves the next Pass and Fail numbers past the highest restored ones by itself. Only if "
               "tests were made after that backup: set the next numbers after the last ones given (PASSPUCC and "
               "FAILPUCC in the settings file moved aside) in Settings, Miscellaneous, in the \"Next no\" box of the "
               "\"Certificate No.\" row for passed tests and of the \"Fail PUCC No.\" row for failed ones, each "
               "with its Set.")
        .arg(QDir::toNativeSeparators(SettingsStore::filePath()), backup);
}

// A backup file (the tests and their photographs, without the centre's tables) put where the
// database belongs: named as what it is, with the way back that works from there.
TovixError backupInPlace(const QString& path)
{
    QStringList companions;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (QFileInfo::exists(path + QString::fromLatin1(suffix)))
            companions << QStringLiteral("'") + QDir::toNativeSeparators(path + QString::fromLatin1(suffix)) + u'\'';
    const QString with = companions.isEmpty() ? QString() : QStringLiteral(", with ") + companions.join(QStringLiteral(" and "));
    return TovixError(ErrorNo::DatabaseFailure,
                      QStringLiteral("'%1' is a Tovix backup, not the database: it holds saved tests and their "
                                     "photographs only. To recover: move this file aside%2 (another name or folder; "
                                     "keep it, it is what you restore), then ")
                              .arg(QDir::toNativeSeparators(path), with)
                          + recoveryFromBackup(QStringLiteral("the file you moved")));
}

TovixError notOurs(const QString& path, const QString& why)
{
    return TovixError(ErrorNo::DatabaseFailure,
                      QStringLiteral("'") + QDir::toNativeSeparators(path) + QStringLiteral("' is not a Tovix database (")
                          + why + QStringLiteral(")."));
}

// The system's answer whether this process may use path so (0: it may), asked without opening
// it: closing a descriptor of the database's files outside the connection drops its locks.
int accessError(const QString& path, int mode)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0)
        return 0;
    return errno;
}

const char* const Companions[] = {"-wal", "-shm"};

// The first of the database file f.file, the -wal and -shm beside it (those that are there) and
// the folder they are made in that the system says this user may not write: f.unwritable and
// f.accessError take it; both stay empty when each may be written.
void findUnwritable(SqlFailure& f)
{
    const auto settle = [&f](const QString& path, int error) {
        f.unwritable = path;
        f.accessError = error;
    };
    if (const int error = accessError(f.file, W_OK))
        return settle(f.file, error);
    for (const char* suffix : Companions) {
        const QString companion = f.file + QLatin1String(suffix);
        if (QFileInfo::exists(companion))
            if (const int error = accessError(companion, R_OK | W_OK))
                return settle(companion, error);
    }
    const QString folder = QFileInfo(f.file).absolutePath();
    if (const int error = accessError(folder, W_OK | X_OK))
        return settle(folder, error);
}

// A failure SQLite gives for a file it may not write, or may not make, without saying which: the
// database file (opened read-only), the -wal or -shm beside it, or the folder they are made in.
// The system is asked about each in that order; unwritable stays empty when each may be written.
// A file SQLite could not open at all is told with the system's reason for it.
void settleAccess(SqlFailure& f)
{
    const bool denied = f.systemError == EACCES || f.systemError == EPERM || f.systemError == EROFS;
    const bool openFailed = f.code == SQLITE_CANTOPEN && (denied || f.systemError == 0);
    if (f.file.isEmpty() || !(f.code == SQLITE_READONLY || openFailed || (f.code == SQLITE_IOERR && denied)))
        return;
    if (f.extendedCode == SQLITE_READONLY_DIRECTORY) {
        const QString folder = QFileInfo(f.file).absolutePath();
        const int error = accessError(folder, W_OK | X_OK);
        f.unwritable = folder;
        f.accessError = error != 0 ? error : EACCES;
        return;
    }
    // A database that could not be opened (the driver keeps no handle to ask): the file itself.
    if (f.code == SQLITE_CANTOPEN) {
        if (const int error = accessError(f.file, R_OK)) {
            f.systemError = error;
            return;
        }
    }
    findUnwritable(f);
}

// The first words for a failure whose file or folder cannot be written.
QString unwritableLead(const SqlFailure& f)
{
    const QString path = QDir::toNativeSeparators(f.unwritable);
    const QString why = QString::fromLocal8Bit(std::strerror(f.accessError));
    if (f.folderUnwritable())
        return QStringLiteral("The folder '%1' holding the database cannot be written (%2)").arg(path, why);
    if (f.unwritable == f.file)
        return QStringLiteral("The database '%1' is read-only").arg(path);
    return QStringLiteral("'%1', which SQLite keeps beside the database, cannot be written (%2)").arg(path, why);
}

// The first read of the database at path (or of its -wal or -shm) that the system refused since
// `since`: the reads of a disk that fails are named as such, whatever SQLite made of them.
std::optional<SqliteFiles::Failure> readRefused(quint64 since, const QString& path)
{
    for (const SqliteFiles::Failure& f : SqliteFiles::failuresSince(since))
        if ((f.operation == SqliteFiles::Operation::Read || f.operation == SqliteFiles::Operation::Size)
            && !WriteFailure::isDiskFull(f.systemError) && SqliteFiles::isOf(f, path))
            return f;
    return std::nullopt;
}

// The opening of the database at path failed on failure: a read the system refused since `since`
// is named, the file and how; SQLite's own answer that the file is no database names it as not
// ours; what SQLite's check found of a file it answered damaged is told; a full disk, another program holding the database, a folder
// or file that cannot be written and any other failure say what happened (with the system's
// reason where there is one), and that the file was neither opened nor changed.
TovixError notOpened(const QString& path, const SqlFailure& failure, quint64 since)
{
    const QString file = QDir::toNativeSeparators(path);
    if (const std::optional<SqliteFiles::Failure> f = readRefused(since, path)) {
        const QString lead = QFileInfo(f->file).fileName() == QFileInfo(path).fileName()
            ? QStringLiteral("The database '%1' %2; it was not opened").arg(file, f->how())
            : QStringLiteral("'%1', which SQLite keeps beside the database, %2; the database '%3' was not opened")
                  .arg(QDir::toNativeSeparators(f->file), f->how(), file);
        return TovixError(ErrorNo::PathFileAccess,
                          lead + QStringLiteral(" and is unchanged. Check the disk it lies on, then start Tovix again."));
    }
    if (failure.notADatabase())
        return notOurs(path, QStringLiteral("it is not an SQLite database file"));
    if (!failure.checked.isEmpty())
        return TovixError(ErrorNo::DatabaseFailure,
                          QStringLiteral("The database '%1' %2; it was not opened and is unchanged.").arg(file, failure.checked));
    if (WriteFailure::isDiskFull(failure.systemError))
        return TovixError(ErrorNo::PathFileAccess,
                          WriteFailure::diskFullLead(QFileInfo(path).absolutePath())
                              + QStringLiteral("; the database '%1' was not opened and is unchanged. Free some space "
                                               "and start Tovix again.")
                                    .arg(file));
    if (failure.inUse())
        return TovixError(ErrorNo::DatabaseFailure,
                          QStringLiteral("The database '%1' is in use by another program; it was not opened and is "
                                         "unchanged. Close that program, or wait for it to finish, and start Tovix again.")
                              .arg(file));
    if (failure.folderUnwritable())
        return TovixError(ErrorNo::PathFileAccess, Database::unwritableFolderText(failure.unwritable, failure.accessError));
    if (failure.unwritable == path)
        return TovixError(ErrorNo::PathFileAccess,
                          unwritableLead(failure)
                              + QStringLiteral("; it was not opened and is unchanged. Make it writable for the user Tovix "
                                               "runs as, and start Tovix again."));
    if (!failure.unwritable.isEmpty())
        return TovixError(ErrorNo::PathFileAccess,
                          unwritableLead(failure)
                              + QStringLiteral("; the database '%1' was not opened and is unchanged. Make that file writable "
                                               "for the user Tovix runs as, and start Tovix again.")
                                    .arg(file));
    return TovixError(failure.code == SQLITE_CANTOPEN ? ErrorNo::PathFileAccess : ErrorNo::DatabaseFailure,
                      QStringLiteral("The database '%1' could not be opened (%2); it was left as it was.").arg(file, failure.reason()));
}

// What of the database at path this user may read but not write (the file, its -wal or -shm, the
// folder), asked before SQLite opens it: SQLite would open such a database read-only without a
// word and make a missing -wal and -shm read-only like the file. A file that cannot be read at all
// is left to SQLite's opening, which names it with the system's reason.
SqlFailure unwritableBeforeOpen(const QString& path)
{
    SqlFailure f(ErrorNo::PathFileAccess, QString());
    f.file = path;
    if (accessError(path, R_OK) == 0)
        findUnwritable(f);
    return f;
}

// Checks, reading only, that the open file is a Tovix database of a version this program knows;
// returns its version (a file made before versions were kept counts as 1). Throws SqlFailure when
// it cannot be read.
int checkOurs(QSqlDatabase db, const QString& path)
{
    // The first read: a failure other than SQLite's "not a database" goes to the caller.
    QStringList tables;
    QSqlQuery q = sqlExec(db, QStringLiteral("select name from sqlite_master where type = 'table'"));
    while (nextRow(q))
        tables << q.value(0).toString();
    QStringList missing;
    for (const QString& t : Database::requiredTables())
        if (!tables.contains(t, Qt::CaseInsensitive))
            missing << t;
    if (missing.size() == Database::requiredTables().size() - 1 && !missing.contains(QLatin1String(TestsTable)))
        throw backupInPlace(path);
    if (missing.size() == Database::requiredTables().size())
        throw notOurs(path, tables.isEmpty() ? QStringLiteral("it holds no tables") : QStringLiteral("it holds none of Tovix's tables"));
    if (!missing.isEmpty())
        throw notOurs(path, QStringLiteral("table ") + missing.join(QStringLiteral(", ")) + QStringLiteral(" is missing"));

    const int version = std::max(1, Database::versionOf(db));
    if (version > Database::currentVersion())
        throw TovixError(ErrorNo::DatabaseFailure,
                         QStringLiteral("The database '%1' was written by a newer version of Tovix (schema %2; this "
                                        "program knows up to %3). Install the newer program; the database has been "
                                        "left unchanged.")
                             .arg(QDir::toNativeSeparators(path))
                             .arg(version)
                             .arg(Database::currentVersion()));
    return version;
}

void dropConnection(QSqlDatabase& db, const QString& name)
{
    if (db.isOpen())
        db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

} // namespace

bool SqlFailure::notADatabase() const
{
    return code == SQLITE_NOTADB;
}

bool SqlFailure::damaged() const
{
    return code == SQLITE_CORRUPT;
}

bool SqlFailure::writeFailed() const
{
    return WriteFailure::isDiskFull(systemError) || systemError == EFBIG;
}

bool SqlFailure::readFailed() const
{
    return damaged() || notADatabase() || ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && !writeFailed());
}

bool SqlFailure::inUse() const
{
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool SqlFailure::folderUnwritable() const
{
    return !unwritable.isEmpty() && unwritable == QFileInfo(file).absolutePath();
}

QString SqlFailure::reason() const
{
    return systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : sqliteText;
}

QString SqlFailure::toldFor(const QString& what) const
{
    const QString database = QDir::toNativeSeparators(file);
    if (writeFailed())
        return WriteFailure::text(file, systemError, what);
    if (inUse())
        return QStringLiteral("The database '%1' is in use by another program; nothing was %2. Close that program, or wait "
                              "for it to finish, and try again.")
            .arg(database, what);
    // A connection SQLite opened read-only stays so: once mended, only a new start writes.
    if (!unwritable.isEmpty())
        return unwritableLead(*this)
            + (readOnlyConnection ? QStringLiteral("; nothing was %1. Make it writable for the user Tovix runs as, then close "
                                                   "Tovix and start it again.")
                                  : QStringLiteral("; nothing was %1. Make it writable for the user Tovix runs as, and try again."))
                  .arg(what);
    if (code == SQLITE_READONLY)
        return QStringLiteral("The database '%1' cannot be written by this run of Tovix, which found it read-only; nothing "
                              "was %2. Close Tovix and start it again.")
            .arg(database, what);
    if (code == SQLITE_CANTOPEN)
        return QStringLiteral("The database '%1' could not be opened (%2); nothing was %3.").arg(database, reason(), what);
    return {};
}

SqlFailure sqlFailure(const QSqlDatabase& db, const QSqlError& e, const QString& fallback)
{
    const QString text = e.text().trimmed();
    SqlFailure failure(ErrorNo::DatabaseFailure, text.isEmpty() ? fallback : text);
    sqlite3* const handle = handleOf(db);
    // A failed begin, commit or rollback carries no code of its own: the connection's last one is
    // its own.
    bool known = false;
    int code = e.nativeErrorCode().toInt(&known);
    if (!known && handle) {
        code = sqlite3_extended_errcode(handle);
        known = code != SQLITE_OK;
    }
    // The driver asks for SQLite's extended codes: the primary one is the low byte.
    failure.code = known ? code & 0xff : 0;
    failure.extendedCode = known ? code : 0;
    if (failure.code == SQLITE_FULL)
        failure.systemError = ENOSPC;
    else if (handle && (failure.code == SQLITE_IOERR || failure.code == SQLITE_CANTOPEN))
        failure.systemError = sqlite3_system_errno(handle);
    failure.file = fileOf(db);
    failure.readOnlyConnection = handle && sqlite3_db_readonly(handle, "main") == 1;
    // SQLite's words, never the driver's ("... Unable to fetch row").
    if (!e.databaseText().trimmed().isEmpty())
        failure.sqliteText = e.databaseText().trimmed();
    else if (known)
        failure.sqliteText = QString::fromUtf8(sqlite3_errstr(code));
    else
        failure.sqliteText = failure.description;
    settleAccess(failure);
    // The working database answered damaged or no database: its own check says which. Not when
    // another file is attached, or was being attached (sqlExec gives its statement as fallback):
    // the answer may be that file's.
    if ((failure.code == SQLITE_CORRUPT || failure.code == SQLITE_NOTADB) && handle && !failure.file.isEmpty()
        && failure.file == Database::filePath() && attachedCount(handle) == 0
        && !fallback.trimmed().startsWith(QLatin1String("ATTACH"), Qt::CaseInsensitive))
        failure.checked = checkedFault(failure.file);
    const QString told = failure.toldFor(QStringLiteral("stored"));
    if (!told.isEmpty()) {
        failure.description = told;
        failure.number = failure.inUse() ? ErrorNo::DatabaseFailure : ErrorNo::PathFileAccess;
    } else if (!failure.checked.isEmpty()) {
        failure.description = QStringLiteral("The database '%1' %2.").arg(QDir::toNativeSeparators(failure.file), failure.checked);
    } else if (!failure.file.isEmpty()) {
        failure.description = QStringLiteral("The database '%1' could not be used (%2).")
                                  .arg(QDir::toNativeSeparators(failure.file), failure.sqliteText);
    }
    return failure;
}

QString failureToldFor(const TovixError& e, const QString& what)
{
    if (const auto* sql = dynamic_cast<const SqlFailure*>(&e))
        if (const QString told = sql->toldFor(what); !told.isEmpty())
            return told;
    return e.description;
}

QString checkFindings(const QStringList& problems)
{
    QStringList lines;
    for (const QString& p : problems)
        for (const QString& line : p.split(u'\n', Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("*** in database")) && !line.trimmed().isEmpty())
                lines << line.trimmed();
    if (lines.isEmpty())
        return {};
    constexpr qsizetype Shown = 90;
    QString first = lines.constFirst();
    if (first.size() > Shown)
        first = first.left(Shown).trimmed() + QStringLiteral("...");
    // The check stops at a hundred problems.
    const QString count = problems.size() >= 100 || lines.size() >= 100 ? QStringLiteral("100 or more problems")
        : lines.size() == 1                      ? QStringLiteral("1 problem")
                                                 : QStringLiteral("%1 problems").arg(lines.size());
    return QStringLiteral("SQLite's check found %1, the first: %2").arg(count, first);
}

QString checkedFault(const QString& path)
{
    const quint64 since = SqliteFiles::mark();
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    QStringList problems;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    const int code = rc == SQLITE_OK ? SQLITE_OK : (db ? sqlite3_errcode(db) : rc) & 0xff;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (const std::optional<SqliteFiles::Failure> f = readRefused(since, path))
        return QFileInfo(f->file).fileName() == QFileInfo(path).fileName()
            ? f->how()
            : QStringLiteral("could not be read ('%1' beside it %2)").arg(QDir::toNativeSeparators(f->file), f->how());
    if (code == SQLITE_CORRUPT)
        return QStringLiteral("is damaged: SQLite's check stops at a damaged part of it");
    if (code == SQLITE_NOTADB)
        return QStringLiteral("is damaged: SQLite's check no longer finds a database in it");
    if (code != SQLITE_OK)
        return QStringLiteral("could not be read (SQLite's check of it could not run: %1)").arg(QString::fromUtf8(sqlite3_errstr(code)));
    if (problems == QStringList{QStringLiteral("ok")})
        return QStringLiteral("could not be read (a read gave wrong data; SQLite's check finds the file whole)");
    const QString findings = checkFindings(problems);
    return findings.isEmpty() ? QStringLiteral("is damaged") : QStringLiteral("is damaged: ") + findings;
}

std::optional<SqliteFiles::Failure> commitMayHaveLanded(quint64 since, const QString& databaseFile)
{
    for (const SqliteFiles::Failure& f : SqliteFiles::failuresSince(since)) {
        if (!SqliteFiles::isOf(f, databaseFile))
            continue;
        if (f.operation == SqliteFiles::Operation::Sync || f.operation == SqliteFiles::Operation::Truncate
            || (f.operation == SqliteFiles::Operation::Write && !WriteFailure::isDiskFull(f.systemError) && f.systemError != EFBIG))
            return f;
    }
    return std::nullopt;
}

namespace {

bool isWorking(const QSqlDatabase& db)
{
    return db.connectionName() == QLatin1String(ConnectionName);
}

// The working database's file as SQLite names it (links resolved), asked of the connection.
QString& sqliteName()
{
    static QString name;
    return name;
}

} // namespace

void stopIfCommitUnknown(quint64 since)
{
    if (!SqliteFiles::firstFailure(since))
        return; // the usual failure: nothing refused by the system
    if (const std::optional<SqliteFiles::Failure> f = commitMayHaveLanded(since, Database::sqliteFileName()))
        DiskStop::stop(*f);
}

bool commitWorking(QSqlDatabase& db)
{
    const quint64 since = SqliteFiles::mark();
    if (db.commit())
        return true;
    if (isWorking(db))
        stopIfCommitUnknown(since);
    return false;
}

QSqlQuery sqlExec(QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw sqlFailure(db, q.lastError(), sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    const quint64 since = SqliteFiles::mark();
    if (!q.exec()) {
        // A statement outside a transaction is its own commit.
        if (isWorking(db))
            stopIfCommitUnknown(since);
        throw sqlFailure(db, q.lastError(), sql);
    }
    return q;
}

namespace {

// The connection a query runs on (the query does not say): the one with its driver.
QSqlDatabase databaseOf(const QSqlQuery& q)
{
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driver() == q.driver())
            return db;
    }
    return QSqlDatabase();
}

} // namespace

bool nextRow(QSqlQuery& q)
{
    if (q.next())
        return true;
    const QSqlError e = q.lastError();
    if (e.type() == QSqlError::NoError)
        return false;
    throw sqlFailure(databaseOf(q), e, q.lastQuery());
}

QSqlQuery sqlExec(const QString& sql, const QVariantList& binds)
{
    return sqlExec(Database::connection(), sql, binds);
}

QStringList splitSqlScript(const QString& script)
{
    QStringList out;
    QString current;
    const QStringList lines = script.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (!current.isEmpty())
            current += u'\n';
        current += raw;
        if (line.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString Database::filePath()
{
    return ProgramFolder::filePath(QString::fromLatin1(FileName));
}

QString Database::unwritableFolderText(const QString& folder, int error)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(FileName));
    const QString database = QDir::toNativeSeparators(path);
    return QStringLiteral("The folder '%1' holding the database cannot be written (%2); ")
               .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error)))
        + (QFileInfo::exists(path) ? QStringLiteral("the database '%1' was not opened and is unchanged.").arg(database)
                                   : QStringLiteral("the database '%1' cannot be made there.").arg(database))
        + QStringLiteral(" Make the folder writable for the user Tovix runs as, and start Tovix again.");
}

const QStringList& Database::requiredTables()
{
    static const QStringList tables{QStringLiteral("tbl_Details"), QStringLiteral("tbl_Centre"),
                                    QStringLiteral("tbl_Version"), QStringLiteral("tbl_DropList"),
                                    QStringLiteral("tbl_Models")};
    return tables;
}

QList<Database::Migration> Database::shippedMigrations()
{
    static const QList<Migration> shipped = [] {
        QList<Migration> out;
        const QString folder = QStringLiteral(":/data/migrations");
        QStringList files = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        static const QRegularExpression name(QStringLiteral("^(\\d{3})_(.+)\\.sql$"));
        for (const QString& file : files) {
            const QRegularExpressionMatch m = name.match(file);
            if (!m.hasMatch())
                continue;
            QFile f(folder + u'/' + file);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            out.append({m.captured(1).toInt(), m.captured(2), QString::fromUtf8(f.readAll())});
        }
        return out;
    }();
    return shipped;
}

int Database::currentVersion()
{
    const QList<Migration>& list = g_migrations.isEmpty() ? shippedMigrations() : g_migrations;
    // Versions follow on from 1 without gaps; a gap stops what counts.
    int version = 1;
    for (const Migration& m : list)
        if (m.version == version + 1)
            version = m.version;
    return version;
}

int Database::versionOf(QSqlDatabase db)
{
    QSqlQuery q = sqlExec(db, QStringLiteral("PRAGMA user_version"));
    return nextRow(q) ? q.value(0).toInt() : 0;
}

void Database::useMigrations(const QList<Migration>& migrations)
{
    g_migrations = migrations;
}

void Database::setCreateStepHook(std::function<void(CreateStep)> hook)
{
    g_createHook = std::move(hook);
}

void Database::createFromShipped(const QString& path)
{
    SqliteFiles::install();
    const QString folder = QFileInfo(path).absolutePath();
    ProgramFolder::makeFolder(folder);
    if (QFileInfo::exists(path))
        throw TovixError(ErrorNo::FileAlreadyExists, QStringLiteral("File already exists: ") + path);

    // A try that was cut short leaves its temporary file: it was never a database in use.
    const QString temporary = creationPath(path);
    removeWithCompanions(temporary);
    {
        QFile f(temporary);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Cannot create database file ") + temporary);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QString name = QStringLiteral("tovix-create-") + path;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temporary);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            try {
                // Built with a plain rollback journal: when closed, the file alone is the database.
                sqlExec(db, QStringLiteral("PRAGMA synchronous=FULL"));
                createStep(CreateStep::TemporaryOpened);
                if (!db.transaction())
                    throw sqlFailure(db, db.lastError(), QStringLiteral("begin"));
                for (const QString& stmt : splitSqlScript(readResource(QStringLiteral("schema.sql"))))
                    sqlExec(db, stmt);
                createStep(CreateStep::SchemaWritten);
                for (const QString& stmt : splitSqlScript(readResource(QStringLiteral("rows.sql"))))
                    sqlExec(db, stmt);
                sqlExec(db, QStringLiteral("PRAGMA user_version = 1"));
                if (!db.commit())
                    throw sqlFailure(db, db.lastError(), QStringLiteral("commit"));
                createStep(CreateStep::RowsWritten);
                migrate(db, 1);
                createStep(CreateStep::Migrated);
            } catch (const TovixError& e) {
                db.rollback();
                failure = e.description.isEmpty() ? QStringLiteral("Cannot create ") + path : e.description;
            }
        }
        dropConnection(db, name);
    }
    try {
        if (!failure.isEmpty())
            throw TovixError(ErrorNo::DatabaseFailure, failure);
        syncPath(temporary, false);
        createStep(CreateStep::Synced);
        // QFile::rename never replaces an existing file.
        if (!QFile::rename(temporary, path))
            throw TovixError(ErrorNo::FileAlreadyExists, QStringLiteral("Cannot put the new database in place: ") + path);
        syncPath(folder, true);
        createStep(CreateStep::Renamed);
    } catch (const TovixError&) {
        removeWithCompanions(temporary);
        throw;
    }
}

void Database::open()
{
    // Every connection from here on goes through the layer that names the file that failed.
    SqliteFiles::install();
    close();
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        throw TovixError(ErrorNo::FileNotFound,
                         QStringLiteral("The database file '%1' was not found. A backup file is not a database and "
                                        "cannot take its place. To recover: ")
                                 .arg(QDir::toNativeSeparators(path))
                             + recoveryFromBackup(QStringLiteral("the latest backup")));
    if (QFileInfo(path).isDir())
        throw TovixError(ErrorNo::PathFileAccess,
                         QStringLiteral("'%1' is a folder, not the database file; it was left as it was. Move it aside "
                                        "and put the database file in its place, then start Tovix again.")
                             .arg(QDir::toNativeSeparators(path)));
    // The files that fail from here on are the opening's to name.
    const quint64 since = SqliteFiles::mark();
    if (const SqlFailure refused = unwritableBeforeOpen(path); !refused.unwritable.isEmpty())
        throw notOpened(path, refused, since);
    const QString name = QString::fromLatin1(ConnectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    // A file attached by URI can be read-only (a restore's source); the path itself is no URI.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open()) {
        const TovixError told = notOpened(path, sqlFailure(db, db.lastError()), since);
        dropConnection(db, name);
        throw told;
    }
    // Opened read-only all the same (the system answered otherwise a moment ago): refused as
    // above, before the first read makes the -wal and -shm.
    if (sqlite3* const handle = handleOf(db); handle && sqlite3_db_readonly(handle, "main") == 1) {
        SqlFailure readOnly(ErrorNo::PathFileAccess, QString());
        readOnly.file = path;
        readOnly.unwritable = path;
        readOnly.accessError = EACCES;
        dropConnection(db, name);
        throw notOpened(path, readOnly, since);
    }
    if (sqlite3* const handle = handleOf(db))
        if (const char* const named = sqlite3_db_filename(handle, "main"); named && *named)
            sqliteName() = QString::fromUtf8(named);
    try {
        // Nothing is written before the file is known to be ours and of a version we know.
        const int version = checkOurs(db, path);
        applyPragmas(db);
        migrate(db, version);
    } catch (const SqlFailure& e) {
        const TovixError told = notOpened(path, e, since);
        dropConnection(db, name);
        throw told;
    } catch (const TovixError&) {
        dropConnection(db, name);
        throw;
    }
}

void Database::openOrCreate()
{
    close();
    if (!QFileInfo::exists(filePath()))
        createFromShipped(filePath());
    open();
}

void Database::close()
{
    sqliteName().clear();
    if (!QSqlDatabase::contains(QString::fromLatin1(ConnectionName)))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(ConnectionName), false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(QString::fromLatin1(ConnectionName));
}

bool Database::isOpen()
{
    return QSqlDatabase::contains(QString::fromLatin1(ConnectionName))
        && QSqlDatabase::database(QString::fromLatin1(ConnectionName), false).isOpen();
}

QString Database::sqliteFileName()
{
    return sqliteName().isEmpty() ? filePath() : sqliteName();
}

QSqlDatabase Database::connection()
{
    // A commit the disk left unknown: nothing is read or written from this process's view.
    DiskStop::refuseWhenStopped();
    if (!isOpen())
        throw TovixError(ErrorNo::DatabaseFailure, QStringLiteral("The database is not open."));
    return QSqlDatabase::database(QString::fromLatin1(ConnectionName), false);
}
