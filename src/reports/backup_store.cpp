#include "reports/backup_store.h"

#include "platform/disk_stop.h"

#include "inspection/photo_files.h"
#include "inspection/numbering.h"
#include "inspection/record_store.h"
#include "platform/folder_listing.h"
#include "platform/database.h"
#include "platform/installation_lock.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/sqlite_files.h"
#include "platform/whole_file.h"
#include "reports/file_choice.h"
#include "session/app_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BackupStore {

namespace {

const QString Table = QStringLiteral("tbl_Details");
const QString Photos = QString::fromLatin1(PhotoTable);
const QString SourceSchema = QStringLiteral("restore_source");
const QLatin1String WorkSuffix(".tovix-part");

std::function<void(qint64)> g_chunkHook;
std::function<void(qint64, bool)> g_photoHook;
std::function<void()> g_commitHook;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString workingPath()
{
    return Database::isOpen() ? Database::connection().databaseName() : Database::filePath();
}

// A connection of our own, removed with its name when it goes.
class OwnConnection
{
public:
    OwnConnection(const QString& purpose, const QString& path, const QString& options = {})
    {
        static std::atomic<int> serial{0};
        m_name = QStringLiteral("tovix-%1-%2").arg(purpose).arg(++serial);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(options);
        if (!m_db.open()) {
            const QString text = m_db.lastError().text();
            close();
            throw TovixError(ErrorNo::DatabaseFailure, text.isEmpty() ? QStringLiteral("Cannot open ") + native(path) : text);
        }
    }
    ~OwnConnection() { close(); }
    QSqlDatabase& db() { return m_db; }
    void close()
    {
        if (m_name.isEmpty())
            return;
        if (m_db.isOpen())
            m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};

void flushToDisk(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: ") + native(path));
}

void removeWithJournal(const QString& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

// Where a path leads: a link is followed (also one that leads nowhere yet), the folder is taken
// by its canonical path, the file by its name.
QString resolvedPath(const QString& path)
{
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops)
        info = QFileInfo(info.symLinkTarget());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

bool sameFileAs(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The same file by name (after links) or by identity (another name of it).
bool isTheFile(const QString& destination, const QString& file)
{
    return resolvedPath(destination) == resolvedPath(file) || sameFileAs(destination, file);
}

// A failure the system gave for want of room or for a file too large: told as every writer tells
// a write that failed so.
bool roomFailure(int error)
{
    return WriteFailure::isDiskFull(error) || error == EFBIG;
}

// The working database's own failure since `since` (a read or a write the system refused, of the
// file or of its -wal or -shm), other than one for want of room: what happened to it.
std::optional<SqliteFiles::Failure> workingFailure(quint64 since)
{
    const std::optional<SqliteFiles::Failure> f = SqliteFiles::failureOf(since, workingPath());
    if (!f || roomFailure(f->systemError))
        return std::nullopt;
    return f;
}

// The bytes of the photograph file at path: empty when there is none (or it is empty); unreadable
// takes the system's reason when it is there but cannot be read whole.
QByteArray photoBytes(const QString& path, QString& unreadable)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        unreadable = file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        unreadable = file.errorString();
        return {};
    }
    return bytes;
}

// Called in the handler of a failed write of file (the backup the operator chose, the database a
// restore writes into): the working database that the system refused a read or a write since
// `since` is named, and what happened to it; a write that found the disk full or the file too
// large is told for file, nothing having been `what`, as every writer tells it; so is a disk the
// failure's text or its free space tells full; a database in use or that cannot be written is told
// in the database's words for `what`; any other failure goes on as it came.
[[noreturn]] void rethrowFailure(const TovixError& e, const QString& file, const QString& what, quint64 since)
{
    if (const auto* sql = dynamic_cast<const SqlFailure*>(&e)) {
        if (const std::optional<SqliteFiles::Failure> f = workingFailure(since))
            throw NothingWritten(ErrorNo::DatabaseFailure,
                                 QStringLiteral("The database '%1' %2; nothing was %3.").arg(native(workingPath()), f->how(), what));
        // A restore (file: the working database) whose reads SQLite found damaged, no read
        // refused and the file restored found whole: the working database's own check says
        // whether it is damaged.
        if (file == workingPath() && (sql->damaged() || sql->notADatabase()))
            throw NothingWritten(ErrorNo::DatabaseFailure,
                                 QStringLiteral("The database '%1' %2; nothing was %3.")
                                     .arg(native(workingPath()), sql->checked.isEmpty() ? checkedFault(workingPath()) : sql->checked, what));
        if (sql->writeFailed()) {
            const QString text = WriteFailure::text(file, sql->systemError, what);
            if (WriteFailure::isDiskFull(sql->systemError))
                throw DiskFull(text);
            throw NothingWritten(ErrorNo::PathFileAccess, text);
        }
        if (const QString told = sql->toldFor(what); !told.isEmpty())
            throw NothingWritten(sql->number, told);
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (dynamic_cast<const Refused*>(&e) == nullptr && FileChoice::diskFull(e.description, folder))
        throw DiskFull(WriteFailure::diskFullText(folder, what));
    throw;
}

// A backup's connection writes the backup's work file (its main file) and reads the working
// database, attached to it. The file the system refused since `since` is named, and how: the
// working database (a read, or its opening by the attach), or the work file (the disk or stick it
// is on failing; one full or a file too large is told by rethrowFailure). A failure no file gave
// (SQLite found the working database's pages damaged) is the working database's, in SQLite's
// words. Any other failure goes on as it came.
void tellReadFailure(const TovixError& e, quint64 since, const QString& destination)
{
    const auto* sql = dynamic_cast<const SqlFailure*>(&e);
    if (sql == nullptr)
        return;
    const QString nothing = QStringLiteral("written");
    if (const std::optional<SqliteFiles::Failure> f = workingFailure(since))
        throw NothingWritten(ErrorNo::DatabaseFailure,
                             QStringLiteral("The database '%1' %2; nothing was %3.").arg(native(workingPath()), f->how(), nothing));
    if (const std::optional<SqliteFiles::Failure> f = SqliteFiles::failureOf(since, workFileFor(destination));
        f && !roomFailure(f->systemError))
        throw NothingWritten(ErrorNo::PathFileAccess, WriteFailure::text(destination, f->systemError, nothing));
    if (!sql->readFailed() || sql->writeFailed())
        return;
    // SQLite found what it read damaged, and no read was refused: the working database's own
    // check says whether it is.
    if (sql->damaged() || sql->notADatabase())
        throw NothingWritten(ErrorNo::DatabaseFailure,
                             QStringLiteral("The database '%1' %2; nothing was %3.").arg(native(workingPath()), checkedFault(workingPath()), nothing));
    throw NothingWritten(ErrorNo::DatabaseFailure, QStringLiteral("The database '%1' could not be read (%2); nothing was %3.")
                                                       .arg(native(workingPath()), sql->reason(), nothing));
}

// A work file of a backup, locked while that backup runs: the lock is held on the file that
// still has the work name (a file unlinked under it is no longer that name's).
class WorkFile
{
public:
    // Takes the work name for a new backup: the file is always made new, never a file that was
    // there opened for writing; one a killed backup left under the name is removed by its name
    // first (a hard link there to a person's file takes nothing from that file). False when a
    // running backup holds the name. Anything there but an ordinary file (a link, a named pipe, a
    // device) is no backup's: it is refused, never opened. A folder that refuses the new file is
    // named as the folder (destination: the backup's file, named for any other failure).
    bool take(const QString& path, const QString& destination)
    {
        const WholeFile::Taken taken = WholeFile::takeWorkName(path, S_IRUSR | S_IWUSR);
        if (taken.fd >= 0) {
            m_fd = taken.fd;
            return true;
        }
        const int error = taken.error;
        if (error == EWOULDBLOCK)
            return false;
        const QString written = QStringLiteral("written");
        const QString folder = QFileInfo(destination).absolutePath();
        if (WriteFailure::isDiskFull(error))
            throw DiskFull(WriteFailure::diskFullText(folder, written));
        if (taken.byFolder && WriteFailure::isFolderRefusal(error))
            throw NothingWritten(ErrorNo::PathFileAccess, WriteFailure::folderText(folder, error, written));
        if (taken.byFolder)
            throw NothingWritten(ErrorNo::PathFileAccess, WriteFailure::text(destination, error, written));
        if (error == EEXIST)
            throw TovixError(ErrorNo::PathFileAccess,
                             QStringLiteral("Path/File access error: %1 (not an ordinary file)").arg(native(path)));
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: %1 (%2)")
                                                      .arg(native(path), QString::fromLocal8Bit(std::strerror(error))));
    }
    // Makes the backup's name, renamed into place, lasting: its folder is flushed to the disk; a
    // folder that cannot be opened for that (one that can be written but not listed) by the
    // flush of the whole disk the file is on. False when neither could be done.
    bool flushName(const QString& folder) const
    {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            const bool flushed = ::fsync(fd) == 0;
            ::close(fd);
            if (flushed)
                return true;
        }
        return m_fd >= 0 && ::syncfs(m_fd) == 0;
    }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    ~WorkFile() { release(); }

private:
    int m_fd = -1;
};

// The file at path is an ordinary file, not reached through a link (lstat: nothing is opened).
bool isOrdinaryFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// A temporary file of the earlier naming of a backup to destination, ".<name>.XXXXXX", left by a
// backup that was killed: an ordinary file holding nothing but a test table, or nothing at all
// when it was killed before the first write, and not touched for a while (no backup still writes
// it).
bool isEarlierTemporary(const QFileInfo& info, const QString& destinationName)
{
    static const QRegularExpression random(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QString name = info.fileName();
    const QString lead = QStringLiteral(".") + destinationName + u'.';
    if (!name.startsWith(lead) || !random.match(name.mid(lead.size())).hasMatch() || !isOrdinaryFile(info.absoluteFilePath()))
        return false;
    if (info.lastModified().secsTo(QDateTime::currentDateTime()) < 15 * 60)
        return false;
    if (info.size() == 0)
        return true;
    QFile f(info.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly) || !f.read(16).startsWith(QByteArray("SQLite format 3", 16)))
        return false;
    f.close();
    try {
        OwnConnection c(QStringLiteral("stale-check"), info.absoluteFilePath(), QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q = sqlExec(c.db(), QStringLiteral("select name from sqlite_master where type = 'table'"));
        QStringList tables;
        while (nextRow(q))
            tables << q.value(0).toString();
        return tables.isEmpty() || tables == QStringList{Table};
    } catch (const TovixError&) {
        return false;
    }
}

// Removes the work files that killed writers of destination left beside it: the temporaries of
// the earlier naming of a backup to it, and the work files ".<name>.<random>.tovix-part" of a file
// written whole under its name. Its own work name ".<name>.tovix-part" is the backup's already
// (WorkFile::take). Only files of the destination's own name are looked at: the work files of
// other backups, other writers and the operator's files stay unopened.
void removeStaleTemporaries(const QFileInfo& destination)
{
    const QString folder = destination.absolutePath();
    const QString name = destination.fileName();
    WholeFile::removeLeftovers(folder, [&name](const QString& of) { return of == name; });
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& file : files)
        if (const QFileInfo f(dir.filePath(file)); isEarlierTemporary(f, name))
            QFile::remove(f.absoluteFilePath());
}

quint32 bigEndian(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

Refused notABackup(const QString& path, const QString& why)
{
    return Refused(QStringLiteral("'%1' is not a Tovix backup (%2). Nothing has been restored.").arg(native(path), why));
}

// The SQLite file header: magic text, page size, and the page count it records (valid when the
// two change counters agree). Gives what is wrong with the file by them, or empty text; a file
// that cannot be read at all gives the system's reason in unreadable (and as what is wrong).
QString headerFault(const QString& path, QString& unreadable)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        unreadable = f.errorString();
        return unreadable;
    }
    const QByteArray h = f.read(100);
    const qint64 size = f.size();
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3", 16)))
        return QStringLiteral("it is not an SQLite database file");
    qint64 pageSize = bigEndian(h, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 pages = bigEndian(h, 28, 4);
    const bool pagesValid = pages > 0 && bigEndian(h, 24, 4) == bigEndian(h, 92, 4);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("its header is damaged");
    if (size % pageSize != 0 || (pagesValid && size < pages * pageSize))
        return QStringLiteral("it is cut short: %1 of %2 bytes")
            .arg(size)
            .arg(pagesValid ? pages * pageSize : (size / pageSize + 1) * pageSize);
    return {};
}

void checkHeader(const QString& path)
{
    QString unreadable;
    const QString fault = headerFault(path, unreadable);
    if (!unreadable.isEmpty())
        throw Refused(QStringLiteral("'%1' cannot be read (%2). Nothing has been restored.").arg(native(path), unreadable));
    if (!fault.isEmpty())
        throw notABackup(path, fault);
}

QStringList columnsOf(QSqlDatabase db, const QString& schema)
{
    QStringList out;
    QSqlQuery q = sqlExec(db, QStringLiteral("select name from pragma_table_info(?, ?) order by cid"), {Table, schema});
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return quoted.join(QStringLiteral(", "));
}

// The source's test columns as the working table spells them (so that only our own column names
// ever go into a statement); refuses unknown ones.
QStringList restoredColumns(const QString& path, const QStringList& source, const QStringList& working)
{
    QStringList out, unknown;
    for (const QString& c : source) {
        const auto it = std::find_if(working.begin(), working.end(),
                                     [&c](const QString& w) { return w.compare(c, Qt::CaseInsensitive) == 0; });
        if (it == working.end())
            unknown << c;
        else
            out << *it;
    }
    if (!unknown.isEmpty())
        throw notABackup(path, QStringLiteral("its test table has columns Tovix does not know: ") + unknown.join(QStringLiteral(", ")));
    if (!out.contains(QStringLiteral("PUCCNo")))
        throw notABackup(path, QStringLiteral("its test table has no PUCCNo column"));
    return out;
}

// A path as an SQLite URI (file:...), every byte but the plain ones percent-encoded.
QString fileUri(const QString& path, const char* parameters)
{
    QByteArray uri("file:");
    for (const char c : QFile::encodeName(QFileInfo(path).absoluteFilePath())) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("/-._~", c))
            uri += c;
        else
            uri += '%' + QByteArray::number(quint8(c), 16).rightJustified(2, '0');
    }
    return QString::fromLatin1(uri + '?' + parameters);
}

// Copies the file at from to a new file at to through SQLite's file system, which names a file
// that failed and how (SqliteFiles): the copy of a database in use that a restore reads. Gives
// the failure, none when the copy is whole. A file that ends early (cut short while it is read)
// is copied up to its end.
std::optional<SqliteFiles::Failure> copiedThroughSqlite(const QString& from, const QString& to)
{
    sqlite3_vfs* const vfs = sqlite3_vfs_find(nullptr);
    const quint64 since = SqliteFiles::mark();
    const QByteArray source = QFile::encodeName(QFileInfo(from).absoluteFilePath());
    const QByteArray target = QFile::encodeName(QFileInfo(to).absoluteFilePath());
    const auto failed = [since](const QString& file, SqliteFiles::Operation operation, int rc) {
        if (std::optional<SqliteFiles::Failure> f = SqliteFiles::firstFailure(since))
            return f;
        SqliteFiles::Failure f;
        f.file = file;
        f.operation = operation;
        f.sqliteCode = rc;
        return std::optional<SqliteFiles::Failure>(f);
    };
    if (!vfs)
        return failed(from, SqliteFiles::Operation::Open, SQLITE_ERROR);
    // SQLite's file objects, as SQLite itself allocates them (aligned for any of its members).
    const auto fileObject = [vfs] {
        auto* f = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
        if (f)
            std::memset(f, 0, size_t(vfs->szOsFile));
        return f;
    };
    const auto closeFile = [](sqlite3_file* f) {
        if (f && f->pMethods)
            f->pMethods->xClose(f);
        sqlite3_free(f);
    };
    sqlite3_file* in = fileObject();
    sqlite3_file* out = fileObject();
    const auto closeBoth = qScopeGuard([&] {
        closeFile(in);
        closeFile(out);
    });
    if (!in || !out)
        return failed(from, SqliteFiles::Operation::Open, SQLITE_NOMEM);
    int flags = 0;
    if (const int rc = vfs->xOpen(vfs, source.constData(), in, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags))
        return failed(from, SqliteFiles::Operation::Open, rc);
    sqlite3_int64 size = 0;
    if (const int rc = in->pMethods->xFileSize(in, &size))
        return failed(from, SqliteFiles::Operation::Size, rc);
    if (const int rc = vfs->xOpen(vfs, target.constData(), out,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_MAIN_DB, &flags))
        return failed(to, SqliteFiles::Operation::Open, rc);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size;) {
        const int amount = int(std::min<sqlite3_int64>(block.size(), size - at));
        const int rc = in->pMethods->xRead(in, block.data(), amount, at);
        if (rc == SQLITE_IOERR_SHORT_READ)
            break; // the file is shorter now than it was: what it holds is copied
        if (rc != SQLITE_OK)
            return failed(from, SqliteFiles::Operation::Read, rc);
        if (const int written = out->pMethods->xWrite(out, block.constData(), amount, at))
            return failed(to, SqliteFiles::Operation::Write, written);
        at += amount;
    }
    return std::nullopt;
}

// Throws what the operator is told of a failed copy of the database in use at path (or of its
// -wal) to copy, Tovix's copy in the program folder: the file that failed and how. Nothing has
// been restored.
[[noreturn]] void throwCopyFailure(const QString& path, const QString& copy, const SqliteFiles::Failure& f)
{
    if (SqliteFiles::isOf(f, copy)) {
        if (WriteFailure::isDiskFull(f.systemError))
            throw DiskFull(WriteFailure::diskFullText(ProgramFolder::path(), QStringLiteral("restored")));
        // A file-size limit the copy met (ulimit -f): told as every writer tells it, for the copy.
        if (roomFailure(f.systemError))
            throw NothingWritten(ErrorNo::PathFileAccess, WriteFailure::text(f.file, f.systemError, QStringLiteral("restored")));
        throw Refused(QStringLiteral("Tovix's copy of '%1' in the program folder ('%2') %3. Nothing has been restored. '%1' "
                                     "itself is as it was: the disk holding the program folder failed. Check that disk, then "
                                     "restore again.")
                          .arg(native(path), native(f.file), f.how()));
    }
    const QString file = QFileInfo(f.file).fileName() == QFileInfo(path).fileName()
        ? QStringLiteral("'%1'").arg(native(path))
        : QStringLiteral("'%1', which SQLite keeps beside '%2',").arg(native(f.file), native(path));
    throw Refused(QStringLiteral("%1 %2. Nothing has been restored. Check the disk or stick the file lies on, or restore "
                                 "another copy of it.")
                      .arg(file, f.how()));
}

// A restore's source, opened read-only: neither the file nor anything beside it is ever written
// (a database that SQLite opens for writing has its -wal checkpointed into it and removed), and
// no file is made beside it.
//  - With a -wal beside it (a copy of a database in use, or of one not closed) the tests in the
//    -wal are read too: through the -shm beside it, which is only read; without one (SQLite would
//    have to make it, and cannot in a read-only folder) from a copy of the file and its -wal in
//    the program's folder, removed afterwards.
//  - Without a -wal, a file in WAL mode is read as it lies (SQLite would otherwise make an empty
//    -wal and -shm beside it, or fail in a read-only folder); any other is opened read-only.
class SourceFile
{
public:
    explicit SourceFile(const QString& path)
    {
        const QString copyFolder = ProgramFolder::filePath(QStringLiteral(".restore-source"));
        QDir(copyFolder).removeRecursively(); // a copy left by a restore that was killed
        const QString wal = path + QStringLiteral("-wal");
        if (QFileInfo(wal).isFile()) {
            if (QFileInfo(path + QStringLiteral("-shm")).isFile()) {
                m_uri = fileUri(path, "mode=ro&readonly_shm=1");
                return;
            }
            m_copyFolder = copyFolder;
            if (!ProgramFolder::makeFolder(m_copyFolder, true))
                throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + native(m_copyFolder));
            const QString copy = m_copyFolder + QStringLiteral("/source.sqlite");
            for (const auto& [from, to] : {std::pair{path, copy}, std::pair{wal, copy + QStringLiteral("-wal")}}) {
                if (const std::optional<SqliteFiles::Failure> f = copiedThroughSqlite(from, to)) {
                    QDir(m_copyFolder).removeRecursively();
                    throwCopyFailure(path, copy, *f);
                }
            }
            m_uri = fileUri(copy, "mode=ro");
            return;
        }
        QFile file(path);
        const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(20) : QByteArray();
        const bool walMode = header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
        m_uri = fileUri(path, walMode ? "mode=ro&immutable=1" : "mode=ro");
        // Read as it lies, without a -wal another program's SQLite could write: anything that
        // changes it meanwhile (a copy over its name) is no change SQLite takes part in.
        m_path = path;
        m_identity = identityOf(path);
    }
    ~SourceFile()
    {
        if (!m_copyFolder.isEmpty())
            QDir(m_copyFolder).removeRecursively();
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    QString uri() const { return m_uri; }
    // The copy read in the program's folder (empty: the file itself is read).
    QString copy() const { return m_copyFolder.isEmpty() ? QString() : m_copyFolder + QStringLiteral("/source.sqlite"); }
    // The file read as it lies was written (or replaced) since it was opened.
    bool changed() const { return !m_path.isEmpty() && identityOf(m_path) != m_identity; }

private:
    // What tells a file's content changed: its identity, size and times of change.
    static QByteArray identityOf(const QString& path)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':'
            + QByteArray::number(qlonglong(st.st_size)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
            + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ':' + QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.'
            + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
    }
    QString m_copyFolder;
    QString m_uri;
    QString m_path;       // the file read as it lies, watched for changes (empty: not watched)
    QByteArray m_identity;
};

} // namespace

std::optional<QString> workingFileSuffix(const QString& path)
{
    const QString database = workingPath();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (isTheFile(path, database + QLatin1String(suffix)))
            return QString::fromLatin1(suffix);
    return std::nullopt;
}

QString workFileFor(const QString& destination)
{
    const QFileInfo dest(destination);
    return dest.absolutePath() + QStringLiteral("/.") + dest.fileName() + WorkSuffix;
}

namespace {

// What a companion file of the database holds, by its suffix ("-wal", "-shm", "-journal"): only
// the -wal holds saved tests that are not yet in the database file.
QString companionHolds(const QString& suffix)
{
    if (suffix == QLatin1String("-wal"))
        return QStringLiteral("which holds saved tests not yet written into it");
    if (suffix == QLatin1String("-shm"))
        return QStringLiteral("the index of the saved tests in its wal file");
    return QStringLiteral("which keeps the old pages of a change under way");
}

// What the file at path is when it is there and neither an ordinary file nor a folder (after
// links): "a named pipe", "a device", "a socket"; empty text otherwise. Only stat() is asked:
// opening a pipe waits for the other end.
QString specialFileKind(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return {};
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

} // namespace

namespace {

// "'<path>' is a named pipe" (or "leads to a named pipe ('<target>')" through a link) when path is
// there and neither an ordinary file nor a folder; empty text otherwise.
QString specialFileIs(const QString& path)
{
    const QString kind = specialFileKind(path);
    if (kind.isEmpty())
        return {};
    if (QFileInfo(path).isSymLink())
        return QStringLiteral("'%1' leads to %2 ('%3')").arg(native(path), kind, native(resolvedPath(path)));
    return QStringLiteral("'%1' is %2").arg(native(path), kind);
}

} // namespace

QString writeRefusal(const QString& path, Writer writer)
{
    const bool backup = writer == Writer::Backup;
    const QString shown = native(path);
    const QString written = backup ? QStringLiteral("a backup") : QStringLiteral("the export");
    const QString nothing = backup ? QString() : QStringLiteral(" Nothing was written.");
    const QString cannot = written + QStringLiteral(" cannot be written over it.");
    const QString choose = QStringLiteral(" Choose another file for %1.")
                               .arg(backup ? QStringLiteral("the backup") : QStringLiteral("the export"))
        + nothing;
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("'%1' is a folder: %2 is written to a file. Choose a file name in that folder.").arg(shown, written)
            + nothing;
    // Written over, a pipe, a device or a socket would be replaced by an ordinary file.
    if (const QString what = specialFileIs(path); !what.isEmpty())
        return what + QStringLiteral(", not an ordinary file: ") + cannot + choose;
    if (const std::optional<QString> suffix = workingFileSuffix(path)) {
        if (suffix->isEmpty())
            return QStringLiteral("'%1' is the working database: ").arg(shown) + cannot + choose;
        if (!backup)
            return QStringLiteral("'%1' belongs to the working database (its %2 file): ").arg(shown, suffix->mid(1)) + cannot
                + choose;
        const QString what = QStringLiteral("'%1' belongs to the working database (its %2 file, %3): ")
                                 .arg(shown, suffix->mid(1), companionHolds(*suffix));
        if (*suffix == QLatin1String("-wal"))
            return what + QStringLiteral("a backup written over it would lose them.") + choose;
        return what + cannot + choose;
    }
    if (isTheFile(path, SettingsStore::filePath()))
        return QStringLiteral("'%1' is the program's settings file (certificate counters, instrument key, passwords): ")
                   .arg(shown)
            + cannot + choose;
    // Written over, the running copy's lock file would give a second copy the way in.
    if (isTheFile(path, ProgramFolder::filePath(QLatin1String(InstallationLock::FileName))))
        return QStringLiteral("'%1' is the file that keeps a second copy of Tovix from starting on this installation: ")
                   .arg(shown)
            + cannot + choose;
    const QString pictures = QFileInfo(ProgramFolder::picturePath()).canonicalFilePath();
    const QString target = resolvedPath(path);
    if (!pictures.isEmpty() && target.startsWith(pictures + u'/'))
        return QStringLiteral("'%1' is in the folder of the vehicle photographs (%2): %3 cannot be written there.")
                   .arg(shown, native(ProgramFolder::picturePath()), written)
            + QStringLiteral(" Choose a file in another folder.") + nothing;
    if (info.fileName().endsWith(WorkSuffix))
        return QStringLiteral("'%1' has the name Tovix gives its unfinished backups, which the next backup removes.").arg(shown)
            + choose;
    return {};
}

QString destinationRefusal(const QString& destination)
{
    return writeRefusal(destination, Writer::Backup);
}

namespace {

// The photographs of stored tests that wait in a work folder, not yet in place (a restore's, a
// save's: the start, the test window's opening or the next restore puts them there), by the name
// they wait for (lower case). A folder that cannot be listed whole throws: a test would otherwise
// be written without the photograph it has, as if it had none.
QHash<QString, QList<PhotoFiles::Leftover>> waitingPhotos()
{
    QHash<QString, QList<PhotoFiles::Leftover>> out;
    try {
        for (const QList<PhotoFiles::Leftover>& files : {PhotoFiles::restoreLeftovers(), PhotoFiles::leftovers()})
            for (const PhotoFiles::Leftover& l : files)
                if (!l.fileName.isEmpty())
                    out[l.fileName.toLower()].append(l);
    } catch (const FolderListing::Unread& e) {
        throw Explained(e.number, QStringLiteral("The folder '%1' %2: photographs of saved tests may wait there, and the backup "
                                                 "would be made without them. Nothing was written. Check the disk it lies on, "
                                                 "then make the backup again.")
                                      .arg(native(e.folder), e.how()));
    }
    return out;
}

// The photograph waiting for the test `number` under `picture`, or nothing.
QByteArray waitingPhotoOf(const QHash<QString, QList<PhotoFiles::Leftover>>& waiting, const QString& number,
                          const QString& picture, QString& unreadable)
{
    for (const PhotoFiles::Leftover& l : waiting.value(picture.toLower()))
        if (l.certificateNo.compare(number, Qt::CaseInsensitive) == 0)
            if (QByteArray bytes = photoBytes(l.pendingPath, unreadable); !bytes.isEmpty() || !unreadable.isEmpty())
                return bytes;
    return {};
}

} // namespace

std::optional<qint64> backupRange(const QDate& from, const QDate& to, const QString& destination,
                                  const StepProgressFn& progress, BackupSummary* summary)
{
    const QString refusal = destinationRefusal(destination);
    if (!refusal.isEmpty())
        throw Refused(refusal);
    const QFileInfo dest(destination);
    if (!dest.absoluteDir().exists())
        throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + native(dest.absolutePath()));

    // Read before anything is written: a folder that cannot be listed whole fails the backup.
    const QHash<QString, QList<PhotoFiles::Leftover>> waiting = waitingPhotos();

    QSqlDatabase working = Database::connection();
    // The files that fail from here on are the backup's to name.
    const quint64 since = SqliteFiles::mark();
    const QString temporary = workFileFor(destination);
    WorkFile work;
    if (!work.take(temporary, dest.absoluteFilePath()))
        throw TovixError(ErrorNo::PathFileAccess,
                         QStringLiteral("Another backup to '%1' is running. Wait until it has finished, then try again.")
                             .arg(native(destination)));
    removeStaleTemporaries(dest);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(temporary + QString::fromLatin1(suffix));

    BackupSummary counts;
    try {
        // The working table's definition and indexes, the version, and the range.
        QStringList tableSql, indexSql;
        {
            QSqlQuery q = sqlExec(working, QStringLiteral("select type, sql from sqlite_master where tbl_name = ? and sql is not null order by type desc"), {Table});
            while (nextRow(q))
                (q.value(0).toString() == QLatin1String("table") ? tableSql : indexSql) << q.value(1).toString();
        }
        if (tableSql.size() != 1)
            throw TovixError(ErrorNo::DatabaseFailure, QStringLiteral("The working database has no test table."));
        const int version = Database::versionOf(working);
        qint64 total = 0;
        if (progress) {
            QSqlQuery q = sqlExec(working, QStringLiteral("select count(*) from tbl_Details where TestDate between ? and ?"),
                                  {Dates::toIso(from), Dates::toIso(to)});
            total = nextRow(q) ? q.value(0).toLongLong() : 0;
        }

        qint64 written = 0;
        {
            OwnConnection out(QStringLiteral("backup"), temporary);
            QSqlDatabase& db = out.db();
            sqlExec(db, QStringLiteral("PRAGMA main.journal_mode=OFF"));
            sqlExec(db, QStringLiteral("PRAGMA main.synchronous=OFF"));
            sqlExec(db, tableSql.constFirst());
            sqlExec(db, QStringLiteral("create table %1 (PUCCNo TEXT COLLATE NOCASE PRIMARY KEY NOT NULL, Picture TEXT, Photo BLOB NOT NULL)")
                            .arg(Photos));
            // The version is ours, never outside text.
            sqlExec(db, QStringLiteral("PRAGMA main.user_version = %1").arg(version));
            try {
                sqlExec(db, QStringLiteral("ATTACH DATABASE ? AS working"), {workingPath()});
            } catch (const TovixError& e) {
                tellReadFailure(e, since, dest.absoluteFilePath());
                throw;
            }
            bool cancelled = false;
            if (!db.transaction())
                throw sqlFailure(db, db.lastError());
            try {
                // One day at a time; the last day's bound is inclusive, the others exclusive,
                // so the days together are exactly "between from and to".
                QSqlQuery day(db), lastDay(db);
                if (!day.prepare(QStringLiteral("insert into main.tbl_Details select * from working.tbl_Details "
                                                "where TestDate >= ? and TestDate < ? order by TestDate, rowid"))
                    || !lastDay.prepare(QStringLiteral("insert into main.tbl_Details select * from working.tbl_Details "
                                                       "where TestDate >= ? and TestDate <= ? order by TestDate, rowid")))
                    throw TovixError(ErrorNo::DatabaseFailure, day.lastError().text() + lastDay.lastError().text());
                for (QDate d = from; d <= to && !cancelled; d = d.addDays(1)) {
                    QSqlQuery& q = d == to ? lastDay : day;
                    q.addBindValue(Dates::toIso(d));
                    q.addBindValue(Dates::toIso(d == to ? to : d.addDays(1)));
                    if (!q.exec())
                        throw sqlFailure(db, q.lastError());
                    written += q.numRowsAffected();
                    q.finish();
                    if (progress && !progress(written, total))
                        cancelled = true;
                }
                day.finish();
                lastDay.finish();

                // The photographs of the tests written, from the files their rows name.
                if (!cancelled) {
                    QSqlQuery named(db), insert(db);
                    named.setForwardOnly(true);
                    if (!named.exec(QStringLiteral("select PUCCNo, Picture from main.tbl_Details "
                                                   "where PUCCNo is not null and Picture is not null and Picture <> '' order by rowid"))
                        || !insert.prepare(QStringLiteral("insert or ignore into main.%1 (PUCCNo, Picture, Photo) values (?, ?, ?)").arg(Photos)))
                        throw TovixError(ErrorNo::DatabaseFailure, named.lastError().text() + insert.lastError().text());
                    while (nextRow(named) && !cancelled) {
                        const QString picture = named.value(1).toString();
                        QString unreadable;
                        QByteArray bytes = PhotoFiles::isBareName(picture)
                            ? photoBytes(PhotoFiles::path(picture), unreadable)
                            : QByteArray();
                        if (bytes.isEmpty() && unreadable.isEmpty())
                            bytes = waitingPhotoOf(waiting, named.value(0).toString(), picture, unreadable);
                        if (!unreadable.isEmpty()) {
                            // There, but the system refused it: named, never counted as missing.
                            if (counts.unreadable.size() < BackupSummary::UnreadableListed)
                                counts.unreadable << QStringLiteral("%1 (%2)").arg(picture, unreadable);
                            ++counts.unreadablePhotos;
                            continue;
                        }
                        if (bytes.isEmpty()) {
                            ++counts.withoutPhoto;
                            continue;
                        }
                        insert.addBindValue(named.value(0));
                        insert.addBindValue(picture);
                        insert.addBindValue(bytes);
                        if (!insert.exec())
                            throw sqlFailure(db, insert.lastError());
                        ++counts.photos;
                        if (progress && counts.photos % 50 == 0 && !progress(written, total))
                            cancelled = true;
                    }
                }
                if (!cancelled) {
                    for (const QString& sql : indexSql)
                        sqlExec(db, sql);
                    if (!db.commit())
                        throw sqlFailure(db, db.lastError());
                }
            } catch (const TovixError& e) {
                db.rollback();
                tellReadFailure(e, since, dest.absoluteFilePath());
                throw;
            }
            if (cancelled) {
                db.rollback();
                out.close();
                removeWithJournal(temporary);
                return std::nullopt;
            }
            sqlExec(db, QStringLiteral("DETACH DATABASE working"));
        }

        flushToDisk(temporary, false);
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(dest.absoluteFilePath()).constData()) != 0)
            throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: ") + native(destination));
        // The backup is in place, whole: saved. Nothing from here on undoes it or is its failure.
        // Companions of the file just replaced would be read into the new one.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(dest.absoluteFilePath() + QString::fromLatin1(suffix));
        // A flush that fails (the disk failing) takes nothing from the file in place: it is told as saved.
        work.flushName(dest.absolutePath());
        work.release();
        counts.tests = written;
        if (summary)
            *summary = counts;
        return written;
    } catch (const TovixError& e) {
        removeWithJournal(temporary);
        rethrowFailure(e, dest.absoluteFilePath(), QStringLiteral("written"), since);
    }
}

namespace {

// What SQLite's check found wrong with a file, in a few words: how many problems and the first,
// on one short line (the check's own lines run to a hundred).
QString damage(const QStringList& problems)
{
    const QString findings = checkFindings(problems);
    return findings.isEmpty() ? QStringLiteral("it is damaged") : QStringLiteral("it is damaged: ") + findings;
}

// The first read (or opening) of the file at path, or of a file beside it, that the system
// refused since `since`. The -shm SQLite makes beside a copy is no read: a disk full under it is
// the caller's to tell.
std::optional<SqliteFiles::Failure> readRefused(quint64 since, const QString& path)
{
    for (const SqliteFiles::Failure& f : SqliteFiles::failuresSince(since))
        if (f.isRead() && !roomFailure(f.systemError) && SqliteFiles::isOf(f, path))
            return f;
    return std::nullopt;
}

// Throws when the system refused a read (or an open) of the file being restored, or of Tovix's
// copy of it in the program's folder, since `since`: named, and how; end closes the text.
void throwIfUnread(quint64 since, const QString& path, const SourceFile& source, const QString& end)
{
    if (const std::optional<SqliteFiles::Failure> f = readRefused(since, path))
        throw Refused(QStringLiteral("'%1' %2%3 Check the disk or stick the file lies on, or restore another copy of it.")
                          .arg(native(path), f->how(), end));
    if (const std::optional<SqliteFiles::Failure> f = readRefused(since, source.copy()))
        throw Refused(QStringLiteral("Tovix's copy of '%1' in the program folder ('%2') %3%4 '%1' itself is as it was: the disk "
                                     "holding the program folder failed. Check that disk, then restore again.")
                          .arg(native(path), native(f->file), f->how(), end));
}

// The checks of checkSource; gives the source opened for reading.
std::unique_ptr<SourceFile> checkedSource(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw Refused(QStringLiteral("'%1' is a folder, not a backup file. Choose the backup file itself "
                                     "(a file ending in .%2). Nothing has been restored.")
                          .arg(native(path), QLatin1String(Extension)));
    // Only stat() is asked: opening a pipe waits for the other end.
    if (const QString what = specialFileIs(path); !what.isEmpty())
        throw Refused(what + QStringLiteral(", not an ordinary file: it is no backup. Choose the backup file itself "
                                            "(a file ending in .%1). Nothing has been restored.")
                                 .arg(QLatin1String(Extension)));
    if (!info.exists() || !info.isFile())
        throw Refused(QStringLiteral("'%1' was not found. Nothing has been restored.").arg(native(path)));
    // Nothing below may open the working files: their locks would go with the descriptor.
    if (const std::optional<QString> suffix = workingFileSuffix(path)) {
        const QString restore = QStringLiteral(" Choose a backup file to restore. Nothing has been restored.");
        if (suffix->isEmpty())
            throw Refused(QStringLiteral("'%1' is the working database itself: its tests are already here.").arg(native(path))
                          + restore);
        // Only the -wal holds tests (the database's own, already here); the -shm and a -journal hold none.
        const QString what = *suffix == QLatin1String("-wal")
            ? QStringLiteral("and its tests are already here")
            : *suffix == QLatin1String("-shm") ? QStringLiteral("only the index of the saved tests in the database's wal file")
                                               : QStringLiteral("only the old pages of a change under way");
        throw Refused(QStringLiteral("'%1' belongs to the working database (its %2 file): it is no backup, %3.")
                          .arg(native(path), suffix->mid(1), what)
                      + restore);
    }
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo(journal).isFile())
        throw Refused(QStringLiteral("Beside '%1' lies '%2', a journal left by a program or a copy that did not finish; "
                                     "Tovix cannot read the backup while it is there (it never writes one beside a backup). "
                                     "Move '%2' away or delete it, then restore again. Nothing has been restored.")
                          .arg(native(path), native(journal)));
    checkHeader(path);

    const quint64 since = SqliteFiles::mark();
    auto file = std::make_unique<SourceFile>(path);
    std::optional<OwnConnection> source;
    try {
        source.emplace(QStringLiteral("restore-check"), file->uri(), QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } catch (const TovixError&) {
        throwIfUnread(since, path, *file, QStringLiteral(". Nothing has been restored."));
        throw;
    }
    QSqlDatabase& db = source->db();
    QStringList tables;
    try {
        QSqlQuery q = sqlExec(db, QStringLiteral("PRAGMA quick_check"));
        QStringList problems;
        try {
            while (nextRow(q))
                problems << q.value(0).toString();
        } catch (const SqlFailure& e) {
            // The check met a page it could not take for one after its first findings: damaged,
            // told by what it found (a read refused is told as such, below).
            if (problems.isEmpty() || problems == QStringList{QStringLiteral("ok")} || !(e.damaged() || e.notADatabase()))
                throw;
        }
        if (problems != QStringList{QStringLiteral("ok")}) {
            // A page the system would not give back is no damage of the file.
            throwIfUnread(since, path, *file, QStringLiteral(". Nothing has been restored."));
            throw notABackup(path, damage(problems));
        }
        QSqlQuery t = sqlExec(db, QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite!_%' escape '!'"));
        while (nextRow(t))
            tables << t.value(0).toString();
    } catch (const Refused&) {
        throw;
    } catch (const SqlFailure& e) {
        throwIfUnread(since, path, *file, QStringLiteral(". Nothing has been restored."));
        // Only SQLite's own answers name the file as no backup (or a damaged one); SQLite makes
        // the -shm of a copy in the program's folder at the first read, and that disk may be full.
        if (e.notADatabase())
            throw notABackup(path, QStringLiteral("it is not an SQLite database file"));
        if (e.damaged())
            throw notABackup(path, QStringLiteral("it is damaged: ") + e.sqliteText);
        if (WriteFailure::isDiskFull(e.systemError))
            throw DiskFull(WriteFailure::diskFullText(ProgramFolder::path(), QStringLiteral("restored")));
        if (e.writeFailed())
            throw NothingWritten(ErrorNo::PathFileAccess, WriteFailure::text(e.file, e.systemError, QStringLiteral("restored")));
        throw Refused(QStringLiteral("'%1' could not be read (%2). Nothing has been restored.").arg(native(path), e.reason()));
    }
    // Tovix's tables are those of the working database's schema (a backup, or a whole database
    // of another installation, may hold any of them) and the photographs of a backup. A read of
    // the working database that fails goes to the caller, which names it.
    QStringList ours{Photos};
    {
        QSqlQuery q = sqlExec(Database::connection(), QStringLiteral("select name from main.sqlite_master where type = 'table'"));
        while (nextRow(q))
            ours << q.value(0).toString();
    }
    QStringList foreign;
    for (const QString& t : tables)
        if (!ours.contains(t, Qt::CaseInsensitive))
            foreign << t;
    if (!foreign.isEmpty())
        throw notABackup(path, QStringLiteral("it holds tables that are not Tovix's: ") + foreign.join(QStringLiteral(", ")));
    if (!tables.contains(Table, Qt::CaseInsensitive))
        throw notABackup(path, QStringLiteral("it holds no test table"));
    if (tables.contains(Photos, Qt::CaseInsensitive)) {
        const QStringList photoColumns = [&] {
            QStringList out;
            QSqlQuery q = sqlExec(db, QStringLiteral("select name from pragma_table_info(?, 'main')"), {Photos});
            while (nextRow(q))
                out << q.value(0).toString().toLower();
            return out;
        }();
        for (const char* c : {"puccno", "picture", "photo"})
            if (!photoColumns.contains(QLatin1String(c)))
                throw notABackup(path, QStringLiteral("its photograph table has no %1 column").arg(QLatin1String(c)));
    }
    const int version = Database::versionOf(db);
    if (version > Database::currentVersion())
        throw Refused(QStringLiteral("'%1' was made by a newer version of Tovix (schema %2; this program knows up to %3). "
                                     "Nothing has been restored.")
                          .arg(native(path))
                          .arg(version)
                          .arg(Database::currentVersion()));
    restoredColumns(path, columnsOf(db, QStringLiteral("main")), columnsOf(Database::connection(), QStringLiteral("main")));
    return file;
}

} // namespace

void checkSource(const QString& path)
{
    checkedSource(path);
}

namespace {

Explained sourceChanged(const QString& path)
{
    return Explained(ErrorNo::DatabaseFailure,
                     QStringLiteral("'%1' was written over while it was being read (by another program, or a copy onto its "
                                    "name); nothing was restored, and the database is as it was. Restore it again once nothing "
                                    "writes to it.")
                         .arg(native(path)));
}

// What the operator is told when the file being restored (attached to db) failed part-way, or
// empty text when nothing happened to it and the failure e is another's: a read the system refused
// (of the file, or of Tovix's copy of it), the file gone, cut short (by its header), written over
// while it was read, or damaged by a new reading of it (SQLite finds a file cut short under it
// damaged, and its words name no file).
QString sourceFault(const TovixError& e, quint64 since, const QString& path, const SourceFile& source)
{
    const auto* sql = dynamic_cast<const SqlFailure*>(&e);
    if (sql == nullptr)
        return {};
    const QString nothing = QStringLiteral("; nothing was restored, and the database is as it was.");
    try {
        throwIfUnread(since, path, source, nothing);
    } catch (const Refused& told) {
        return told.description;
    }
    if (!sql->readFailed() || workingFailure(since))
        return {};
    const auto unread = [&](const QString& why) {
        return QStringLiteral("'%1' could not be read (%2)%3 Check the disk or stick the file lies on, or restore another copy of it.")
            .arg(native(path), why, nothing);
    };
    if (!QFileInfo::exists(path))
        return unread(QStringLiteral("it is no longer there"));
    QString unreadable;
    if (const QString fault = headerFault(path, unreadable); !fault.isEmpty())
        return unread(fault);
    try {
        OwnConnection again(QStringLiteral("restore-recheck"), source.uri(), QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        QSqlQuery q = sqlExec(again.db(), QStringLiteral("PRAGMA quick_check"));
        const QString result = nextRow(q) ? q.value(0).toString() : QString();
        if (result != QLatin1String("ok"))
            return unread(QStringLiteral("it is damaged"));
    } catch (const SqlFailure& f) {
        return unread(f.damaged() || f.notADatabase() ? QStringLiteral("it is damaged") : f.reason());
    } catch (const TovixError&) {
        return unread(QStringLiteral("it can no longer be opened"));
    }
    // Whole and readable now, but not what was read: written over meanwhile.
    if (source.changed())
        return sourceChanged(path).description;
    return {};
}

} // namespace

namespace {

// The restore's record of itself (PhotoFiles::RestoreRecord), made durable: the file, the counters
// as they stand, the last test stored before it. Read inside the restore's transaction, before it
// writes. One that cannot be written stops the restore with nothing restored.
void recordRestore(QSqlDatabase db, const QString& path)
{
    PhotoFiles::RestoreRecord record;
    record.file = QFileInfo(path).absoluteFilePath();
    record.passBefore = SettingsStore::get(QLatin1String(Numbering::PassCounterKey));
    record.failBefore = SettingsStore::get(QLatin1String(Numbering::FailCounterKey));
    QSqlQuery q = sqlExec(db, QStringLiteral("select max(rowid) from main.tbl_Details"));
    record.lastRowid = nextRow(q) ? q.value(0).toLongLong() : 0;
    q.finish();
    try {
        PhotoFiles::writeRestoreRecord(record);
    } catch (const TovixError& e) {
        if (DiskStop::stopped())
            throw;
        throw NothingWritten(e.number, e.description);
    }
}

// A photograph of a restore, written to its work file before the commit.
struct RestoredPhoto
{
    QString certificateNo;
    QString name; // the name its row holds
    QString workPath;
    bool toStored = false; // the photograph of a test that was stored already, without its own
};

// Text as a JSON string.
QString jsonText(const QString& text)
{
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) { return c == u'"' || c == u'\\' || c.unicode() < 0x20; });
    if (plain)
        return u'"' + text + u'"';
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// The names of a restore. A name is taken when it was given earlier in this restore, or when a
// stored row holds it: looked up on the index of Picture, so a restore costs what its own tests
// cost, however many are stored. The name each test tries first is read ahead for a batch of
// tests in one look-up; any other name on its own.
struct RestoredNames
{
    QList<RestoredPhoto> photos;
    QSet<QString> given;              // every name given here, in lower case
    QHash<QString, bool> readAhead;   // names read ahead, in lower case: whether a stored row holds it
    // A stored test taking its photograph back: its own name (lower case) is free to it unless
    // another test holds it.
    QString self;
    qint64 selfRowid = 0;

    // lookup: "select Picture from main.tbl_Details where Picture in (select value from json_each(?))".
    void readAheadOf(QSqlQuery& lookup, const QStringList& names)
    {
        readAhead.clear();
        if (names.isEmpty())
            return;
        QString list;
        for (const QString& n : names) {
            readAhead.insert(n.toLower(), false);
            list += (list.isEmpty() ? QStringLiteral("[") : QStringLiteral(",")) + jsonText(n);
        }
        lookup.addBindValue(list + u']');
        if (!lookup.exec())
            throw sqlFailure(Database::connection(), lookup.lastError());
        // Picture compares without regard to case (its collation), and so does its index.
        while (nextRow(lookup))
            readAhead.insert(lookup.value(0).toString().toLower(), true);
        lookup.finish();
    }
    void forgetReadAhead() { readAhead.clear(); }
    bool taken(const QString& name) const
    {
        const QString key = name.toLower();
        if (given.contains(key))
            return true;
        if (selfRowid != 0 && key == self)
            return RecordStore::pictureHeld(name, std::numeric_limits<qint64>::max(), selfRowid);
        const auto it = readAhead.constFind(key);
        if (it != readAhead.constEnd())
            return *it;
        return RecordStore::pictureHeld(name);
    }
};

void discardWork(const QList<RestoredPhoto>& photos)
{
    for (const RestoredPhoto& p : photos)
        QFile::remove(p.workPath);
}

// A certificate number as the test table's unique key compares it (NOCASE: ASCII letters
// without regard to case).
QString numberKey(const QString& number)
{
    QString key = number;
    for (QChar& c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

// Detaches the restore source; a failure leaves it for the next restore's attempt.
void detachSource(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("DETACH DATABASE %1").arg(SourceSchema));
}

// A larger page cache of the working database for the length of a restore: the look-ups of its
// numbers and names and the insert then read the indexes' pages from the disk once, not again
// for every test. The cache goes back to what it was.
class RestoreCache
{
public:
    explicit RestoreCache(QSqlDatabase db) : m_db(db)
    {
        // Only a matter of speed: a read that fails here leaves the cache as it is.
        try {
            QSqlQuery q(m_db);
            if (q.exec(QStringLiteral("PRAGMA main.cache_size")) && nextRow(q))
                m_before = q.value(0).toLongLong();
        } catch (const TovixError&) {
            m_before.reset();
        }
        if (m_before)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA main.cache_size = -32768")); // in KiB
    }
    ~RestoreCache()
    {
        if (m_before)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA main.cache_size = %1").arg(*m_before));
    }

private:
    QSqlDatabase m_db;
    std::optional<qint64> m_before;
};

// Flushes the work files (and their folder) to the disk: one sync of the file system they are on.
void flushWork(const QList<RestoredPhoto>& photos)
{
    if (photos.isEmpty())
        return;
    const int fd = ::open(QFile::encodeName(PhotoFiles::restoreFolder()).constData(), O_RDONLY | O_DIRECTORY);
    const bool ok = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: ") + native(PhotoFiles::restoreFolder()));
}

// The file's tests a batch at a time.
constexpr int RestoreBatch = 500;

// What tells one test from another of the same number: the vehicle, the day and the time (those
// of them the file has). Compared as the test table compares them.
const char* const IdentityColumns[] = {"VehicleNo", "TestDate", "TestTime"};

// One test of the file, as a batch reads it.
struct SourceTest
{
    qint64 rowid = 0;
    QString number;
    bool withoutNumber = false;
    bool stored = false;     // a stored test holds its number ...
    bool storedSame = false; // ... and it is this test
    bool passed = false;
    QString picture;         // the name it had
    QVariant identity[3];    // IdentityColumns, as the file holds them
    QByteArray photo;
    bool photoNamedAsTest = false;
    QString withoutPhotoWhy; // from a database: why it has no photograph
    qint64 storedRowid = 0;  // the stored test that holds its number, and its photograph's name
    QString storedPicture;
};

bool sameIdentity(const SourceTest& a, const SourceTest& b)
{
    for (int i = 0; i < 3; ++i) {
        const QVariant &x = a.identity[i], &y = b.identity[i];
        if (x.isNull() != y.isNull())
            return false;
        // TestDate compares as stored; the vehicle and the time without regard to case.
        const Qt::CaseSensitivity cs = i == 1 ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (!x.isNull() && x.toString().compare(y.toString(), cs) != 0)
            return false;
    }
    return true;
}

// Where the photographs of a restore come from.
struct PhotoSource
{
    bool table = false;   // the file's photograph table (a backup)
    QString folder;       // a folder of photograph files (a database's "Picture" folder), or empty
    bool any() const { return table || !folder.isEmpty(); }
};

// Whether the Picture folder holds a file under this stored name.
bool photoThere(const QString& picture)
{
    struct stat st {};
    return PhotoFiles::isBareName(picture) && ::stat(QFile::encodeName(PhotoFiles::path(picture)).constData(), &st) == 0
        && S_ISREG(st.st_mode) && st.st_size > 0;
}

// The photograph file of a database's test (its Picture name in folder); empty, with why, when
// there is none.
QByteArray photoFromFolder(const QString& folder, const QString& picture, QString& why)
{
    if (!PhotoFiles::isBareName(picture)) {
        why = QStringLiteral("it names no photograph");
        return {};
    }
    const QString path = folder + u'/' + picture;
    if (!QFileInfo::exists(path)) {
        why = QStringLiteral("its photograph %1 is not in that folder").arg(picture);
        return {};
    }
    QString unreadable;
    const QByteArray bytes = photoBytes(path, unreadable);
    if (!unreadable.isEmpty())
        why = QStringLiteral("its photograph %1 cannot be read (%2)").arg(picture, unreadable);
    else if (bytes.isEmpty())
        why = QStringLiteral("its photograph %1 is empty").arg(picture);
    return bytes;
}

// Appends the tests of the attached file to the working table, inside the caller's transaction,
// a batch of the file's rows (in its row order) at a time; each batch:
//   1. is read with, for each test, whether a stored test holds its number and whether that one
//      is this test (the same vehicle, day and time), and its photograph (one per test: the one
//      that carries the name the test had, else the first; from a database, the file its
//      Picture names in the source's folder);
//   2. sorts the tests: a row without a certificate number is not restored (a unique column
//      that may be empty never conflicts, so it would come back at every restore); a test
//      stored as the file holds it is skipped; a test whose number another test holds (stored,
//      or an earlier row of the file) is not restored and is named in the counts; the others
//      are appended;
//   3. names each test to append: one whose photograph the file carries gets the first free
//      name (freeFileName: a name a file, a work file or a stored row holds is taken) and its
//      photograph is written to a work file; any other the name of a missing photograph
//      (missingFileName), so that it never names a file another test's photograph is or will
//      be under;
//   4. inserts them in one statement, each row written once, with its final name;
//   5. gives a skipped test whose photograph is not there the file's photograph: a free name (its
//      own name counts as free when no other test holds it), a work file, its row changed.
// Reports progress after each batch; stops (cancelled) when progress asks to.
void appendTests(QSqlDatabase db, const QStringList& columns, const PhotoSource& photos, const StepProgressFn& progress,
                 qint64 total, Counts& counts, RestoredNames& names, bool& cancelled)
{
    // Our own spelling of a column the file has, else null (the working table's default).
    const auto sourceColumn = [&columns](const QString& name) {
        return columns.contains(name) ? QStringLiteral("s.\"%1\"").arg(name) : QStringLiteral("null");
    };
    QStringList identity, same;
    for (const char* c : IdentityColumns) {
        const QString name = QLatin1String(c);
        identity << sourceColumn(name);
        if (columns.contains(name))
            same << QStringLiteral("m.\"%1\" is s.\"%1\"").arg(name);
    }
    const QString photoJoin = photos.table
        ? QStringLiteral("left join %1.%2 p on m.rowid is null and p.PUCCNo = s.PUCCNo collate nocase").arg(SourceSchema, Photos)
        : QString();
    // Column 2: 1 without a number, else 2 when a stored test holds it, plus 4 when that is this test.
    const QString read = QStringLiteral("select s.rowid, s.PUCCNo, case when s.PUCCNo is null or trim(s.PUCCNo) = '' then 1 "
                                        "when m.rowid is null then 0 when %1 then 6 else 2 end, "
                                        "%2, %3, %4, %5, m.rowid, m.Picture from %6.tbl_Details s "
                                        "left join main.tbl_Details m on m.PUCCNo = s.PUCCNo %7 "
                                        "where s.rowid in (select rowid from %6.tbl_Details where rowid > ? order by rowid limit %8) "
                                        "order by s.rowid")
                             .arg(same.isEmpty() ? QStringLiteral("1") : same.join(QStringLiteral(" and ")),
                                  sourceColumn(QStringLiteral("Result")), sourceColumn(QStringLiteral("Picture")),
                                  identity.join(QStringLiteral(", ")),
                                  photos.table ? QStringLiteral("p.Picture, p.Photo") : QStringLiteral("null, null"), SourceSchema,
                                  photoJoin)
                             .arg(RestoreBatch);
    // Every restored row is written with the name given to its test (whatever name it had); the
    // names come as one JSON object, the file's rowid to the name.
    const QString picture = QStringLiteral("Picture");
    QStringList written = columns;
    written.removeAll(picture);
    QString values;
    for (const QString& c : std::as_const(written))
        values += QStringLiteral("s.") + quotedList({c}) + QStringLiteral(", ");
    // "or fail": a failing row ends the statement and the restore rolls back the whole
    // transaction, so no statement needs undoing on its own; SQLite then keeps no statement journal
    // (a copy of every page each batch changes).
    const QString insertSql = QStringLiteral("insert or fail into main.tbl_Details (%1) select %2n.value from json_each(?) n "
                                             "cross join %3.tbl_Details s on s.rowid = cast(n.key as integer)")
                                  .arg(quotedList(written + QStringList{picture}), values, SourceSchema);
    QSqlQuery rows(db), insert(db), lookup(db), storedPhoto(db), rename(db);
    rows.setForwardOnly(true);
    lookup.setForwardOnly(true);
    storedPhoto.setForwardOnly(true);
    if (!rows.prepare(read) || !insert.prepare(insertSql)
        || !lookup.prepare(QStringLiteral("select Picture from main.tbl_Details where Picture in (select value from json_each(?))"))
        || !rename.prepare(QStringLiteral("update main.tbl_Details set Picture = ? where rowid = ?"))
        || (photos.table
            && !storedPhoto.prepare(QStringLiteral("select Picture, Photo from %1.%2 where PUCCNo = ? collate nocase").arg(SourceSchema, Photos))))
        throw TovixError(ErrorNo::DatabaseFailure, rows.lastError().text() + insert.lastError().text() + lookup.lastError().text()
                                                       + rename.lastError().text() + storedPhoto.lastError().text());
    // The work folder of the saves is listed once for the whole restore.
    const PhotoFiles::NameChoice choice([&names](const QString& n) { return names.taken(n); });
    if (photos.any() && !ProgramFolder::makeFolder(PhotoFiles::restoreFolder(), false, true))
        throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + native(PhotoFiles::restoreFolder()));

    const auto leaveOut = [&counts](const SourceTest& t) {
        ++counts.numberHeld;
        if (counts.numberHeldFirst.size() < NumberHeldListed)
            counts.numberHeldFirst.append({t.number, t.identity[0].toString(), t.identity[1].toString()});
    };
    // The photograph goes to its work file; its row will name `name`.
    const auto writeWork = [&names](const SourceTest& t, const QString& name, bool toStored) {
        RestoredPhoto p{t.number, name, PhotoFiles::restoreWorkPathFor(t.number, name), toStored};
        QFile file(p.workPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw TovixError(ErrorNo::PathFileAccess,
                             QStringLiteral("Path/File access error: %1 (%2)").arg(native(p.workPath), file.errorString()));
        names.photos.append(p);
        if (file.write(t.photo) != t.photo.size() || !file.flush())
            throw TovixError(ErrorNo::PathFileAccess,
                             QStringLiteral("Path/File access error: %1 (%2)").arg(native(p.workPath), file.errorString()));
        file.close();
        if (g_photoHook)
            g_photoHook(names.photos.size(), false);
    };
    // The file's photograph of a test stored already (read only for one whose own is not there).
    const auto filePhotoOf = [&](SourceTest& t) {
        if (!photos.folder.isEmpty()) {
            QString why;
            t.photo = photoFromFolder(photos.folder, t.picture, why);
            return;
        }
        storedPhoto.addBindValue(t.number);
        if (!storedPhoto.exec())
            throw sqlFailure(db, storedPhoto.lastError());
        while (nextRow(storedPhoto)) {
            const QByteArray bytes = storedPhoto.value(1).toByteArray();
            const bool namedAsTest = !t.picture.isEmpty() && storedPhoto.value(0).toString() == t.picture;
            if (!bytes.isEmpty() && (t.photo.isEmpty() || (namedAsTest && !t.photoNamedAsTest))) {
                t.photo = bytes;
                t.photoNamedAsTest = namedAsTest;
            }
        }
        storedPhoto.finish();
    };

    qint64 last = std::numeric_limits<qint64>::min();
    qint64 done = 0;
    QList<SourceTest> batch;
    QHash<QString, qsizetype> appended; // number key -> the test of this batch appended with it
    QStringList first;
    while (!cancelled) {
        batch.clear();
        rows.addBindValue(last);
        if (!rows.exec())
            throw sqlFailure(db, rows.lastError());
        while (nextRow(rows)) {
            const qint64 rowid = rows.value(0).toLongLong();
            if (batch.isEmpty() || batch.constLast().rowid != rowid) {
                SourceTest t;
                t.rowid = rowid;
                t.number = rows.value(1).toString();
                const int state = rows.value(2).toInt();
                t.withoutNumber = state & 1;
                t.stored = state & 2;
                t.storedSame = state & 4;
                t.passed = rows.value(3).toString() == QLatin1String("PASS");
                t.picture = rows.value(4).toString();
                for (int i = 0; i < 3; ++i)
                    t.identity[i] = rows.value(5 + i);
                t.storedRowid = rows.value(10).toLongLong();
                t.storedPicture = rows.value(11).toString();
                batch.append(std::move(t));
            }
            SourceTest& t = batch.last();
            const QByteArray bytes = rows.value(9).toByteArray();
            if (bytes.isEmpty())
                continue;
            const bool namedAsTest = !t.picture.isEmpty() && rows.value(8).toString() == t.picture;
            if (t.photo.isEmpty() || (namedAsTest && !t.photoNamedAsTest)) {
                t.photo = bytes;
                t.photoNamedAsTest = namedAsTest;
            }
        }
        rows.finish();
        if (batch.isEmpty())
            break;
        last = batch.constLast().rowid;
        done += batch.size();
        // A database's photographs: the files its tests name, for the tests that may be appended.
        if (!photos.folder.isEmpty())
            for (SourceTest& t : batch)
                if (!t.withoutNumber && !t.stored)
                    t.photo = photoFromFolder(photos.folder, t.picture, t.withoutPhotoWhy);

        // Which tests are appended, and which stored ones take their photograph back.
        appended.clear();
        first.clear();
        QList<qsizetype> toAppend, photoBack;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const SourceTest& t = batch.at(i);
            if (t.withoutNumber) {
                ++counts.withoutNumber;
            } else if (t.stored) {
                if (t.storedSame) {
                    ++counts.skipped;
                    if (photos.any() && !photoThere(t.storedPicture))
                        photoBack.append(i);
                } else {
                    leaveOut(t);
                }
            } else {
                const QString key = numberKey(t.number);
                const auto it = appended.constFind(key);
                if (it == appended.constEnd()) {
                    appended.insert(key, i);
                    toAppend.append(i);
                    first << PhotoFiles::NameChoice::firstName(t.number, t.passed, t.photo.isEmpty());
                } else if (sameIdentity(batch.at(*it), t)) {
                    ++counts.skipped;
                } else {
                    leaveOut(t);
                }
            }
        }

        // Their names (and photographs), then their rows.
        names.readAheadOf(lookup, first);
        QString given;
        for (qsizetype k = 0; k < toAppend.size(); ++k) {
            const SourceTest& t = batch.at(toAppend.at(k));
            const QString name = choice.fromFirstName(t.number, first.at(k));
            if (t.photo.isEmpty()) {
                ++counts.withoutPhoto;
                if ((!photos.folder.isEmpty() || counts.photoFolderMissing) && counts.withoutPhotoFirst.size() < NumberHeldListed)
                    counts.withoutPhotoFirst.append(
                        {t.number, t.identity[0].toString(), t.identity[1].toString(), t.withoutPhotoWhy});
            } else {
                writeWork(t, name, false);
            }
            names.given.insert(name.toLower());
            given += (given.isEmpty() ? QStringLiteral("{\"") : QStringLiteral(",\"")) + QString::number(t.rowid)
                + QStringLiteral("\":") + jsonText(name);
        }
        if (!toAppend.isEmpty()) {
            insert.addBindValue(given + u'}');
            if (!insert.exec())
                throw sqlFailure(db, insert.lastError());
            const qint64 rowsAppended = insert.numRowsAffected();
            insert.finish();
            if (rowsAppended != toAppend.size())
                throw TovixError(ErrorNo::DatabaseFailure,
                                 QStringLiteral("The restore named %1 tests but appended %2.").arg(toAppend.size()).arg(rowsAppended));
            counts.restored += rowsAppended;
        }

        // The stored tests whose photograph is not there take the file's.
        for (const qsizetype i : std::as_const(photoBack)) {
            SourceTest& t = batch[i];
            filePhotoOf(t);
            if (t.photo.isEmpty())
                continue;
            names.self = t.storedPicture.toLower();
            names.selfRowid = t.storedRowid;
            const QString name = choice.freeFileName(t.number, t.passed);
            names.self.clear();
            names.selfRowid = 0;
            writeWork(t, name, true);
            names.given.insert(name.toLower());
            rename.addBindValue(name);
            rename.addBindValue(t.storedRowid);
            if (!rename.exec())
                throw sqlFailure(db, rename.lastError());
            rename.finish();
        }
        if (g_chunkHook)
            g_chunkHook(done);
        if (progress && !progress(done, total))
            cancelled = true;
    }
    // Anything else that asks for a name (after the commit) looks at the rows as they are then.
    names.forgetReadAhead();
}

} // namespace

std::optional<Counts> restoreFrom(const QString& path, const StepProgressFn& progress, const std::function<void()>& committing)
{
    // Stopped after a commit the disk left unknown: nothing is restored over a view the disk may
    // not hold.
    DiskStop::refuseWhenStopped();
    // The files that fail from here on are the restore's to name.
    const quint64 since = SqliteFiles::mark();
    std::unique_ptr<SourceFile> source;
    try {
        source = checkedSource(path);
    } catch (const TovixError& e) {
        // A copy of the source in the program's folder that found its disk full, a read of the
        // working database that failed.
        rethrowFailure(e, workingPath(), QStringLiteral("restored"), since);
    }
    // The photographs of an earlier restore that could not all be put in place go into place (or
    // away) first.
    RecordStore::finishRestoredPhotos();
    QSqlDatabase db = Database::connection();
    detachSource(db); // one a failed detach may have left
    sqlExec(db, QStringLiteral("ATTACH DATABASE ? AS %1").arg(SourceSchema), {source->uri()});
    const RestoreCache cache(db);
    Counts counts;
    bool cancelled = false;
    RestoredNames names;
    RecordStore::CountersBefore counters;
    // The progress counts the file's tests, then the photographs put in place after the commit.
    qint64 tests = 0, total = 0;
    try {
        const QStringList columns = restoredColumns(path, columnsOf(db, SourceSchema), columnsOf(db, QStringLiteral("main")));
        {
            QSqlQuery q = sqlExec(db, QStringLiteral("select count(*) from %1.sqlite_master where type = 'table' and name = ? collate nocase")
                                          .arg(SourceSchema),
                                  {Photos});
            counts.fileHasPhotos = nextRow(q) && q.value(0).toLongLong() > 0;
        }
        // A database (its centre's tables beside the tests) keeps its photographs as files in the
        // "Picture" folder beside it.
        if (!counts.fileHasPhotos) {
            QStringList others = Database::requiredTables();
            others.removeIf([](const QString& t) { return t.compare(Table, Qt::CaseInsensitive) == 0; });
            QSqlQuery q = sqlExec(db, QStringLiteral("select count(*) from %1.sqlite_master where type = 'table' and name collate nocase "
                                                     "in (select value from json_each(?))")
                                          .arg(SourceSchema),
                                  {QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(others)).toJson(QJsonDocument::Compact))});
            counts.fromDatabase = nextRow(q) && q.value(0).toLongLong() > 0;
        }
        PhotoSource photos;
        photos.table = counts.fileHasPhotos;
        if (counts.fromDatabase) {
            counts.photoFolder = QFileInfo(path).absolutePath() + QStringLiteral("/Picture");
            const QString own = QFileInfo(ProgramFolder::picturePath()).canonicalFilePath();
            counts.photoFolderIsOwn = !own.isEmpty() && QFileInfo(counts.photoFolder).canonicalFilePath() == own;
            counts.photoFolderMissing = !QFileInfo(counts.photoFolder).isDir();
            if (!counts.photoFolderIsOwn && !counts.photoFolderMissing)
                photos.folder = counts.photoFolder;
        }
        // Where the numbering stands before anything is stored: a restored number of the centre's
        // own raises a counter only when it lies after that.
        const RecordStore::CounterPlaces places = RecordStore::countersBeforeRestore(app().CentreLabelCode, app().CentreStationCode);
        // A commit the disk leaves unknown stops the program; the start settles the tests and their
        // photographs.
        const DiskStop::Writing writing(
            QStringLiteral("the tests of '%1' were being restored").arg(native(path)),
            QStringLiteral("The tests may be in the database or not; nothing was thrown away (their photographs wait in %1).")
                .arg(native(PhotoFiles::restoreFolder())),
            QStringLiteral("Then open the saved tests and look for them before restoring the file again (a test already "
                           "there is skipped)."));
        if (!db.transaction())
            throw sqlFailure(db, db.lastError());
        try {
            // Before anything else is written: a restore whose process ends before its commit is
            // told at the next start by this record (the file, the counters as they stood).
            recordRestore(db, path);
            {
                QSqlQuery q = sqlExec(db, QStringLiteral("select count(*) from %1.tbl_Details").arg(SourceSchema));
                tests = nextRow(q) ? q.value(0).toLongLong() : 0;
            }
            total = tests;
            if (!photos.folder.isEmpty())
                total += tests; // at most one photograph each
            if (counts.fileHasPhotos) {
                QSqlQuery q = sqlExec(db, QStringLiteral("select count(*) from %1.%2").arg(SourceSchema, Photos));
                total += nextRow(q) ? q.value(0).toLongLong() : 0;
            }
            appendTests(db, columns, photos, progress, total, counts, names, cancelled);
            if (cancelled) {
                discardWork(names.photos);
                names.photos.clear();
                db.rollback();
                PhotoFiles::removeRestoreRecord();
            } else {
                // From here on nothing cancels the restore.
                if (committing)
                    committing();
                flushWork(names.photos);
                // The centre's next numbers follow the highest of its own now stored, before the
                // tests are: an interruption in between skips numbers, never gives one twice.
                if (counts.restored > 0)
                    counters = RecordStore::raiseCountersToStored(places);
                // A file written over while it was read may read without a failure: what was
                // read is no backup's.
                if (source->changed())
                    throw sourceChanged(path);
                if (g_commitHook)
                    g_commitHook();
                if (!commitWorking(db))
                    throw sqlFailure(db, db.lastError());
                PhotoFiles::removeRestoreRecord();
                counts.passCounterRaisedTo = counters.passRaisedTo;
                counts.failCounterRaisedTo = counters.failRaisedTo;
            }
        } catch (const TovixError&) {
            // Stopped (a commit the disk left unknown): the tests may be on the disk, so their
            // photographs stay in their work files (the next start puts in place those whose rows
            // are there, deletes the others) and the counters past their numbers (skipped, never
            // given twice).
            if (!DiskStop::stopped()) {
                discardWork(names.photos);
                db.rollback();
                RecordStore::lowerCountersBack(counters);
                PhotoFiles::removeRestoreRecord();
            }
            throw;
        }
    } catch (const TovixError& e) {
        if (DiskStop::stopped())
            throw;
        // Told for the file that failed: a backup that cannot be read is never told as the
        // working database, which is as it was.
        const QString unreadable = sourceFault(e, since, path, *source);
        detachSource(db);
        if (!unreadable.isEmpty())
            throw Explained(ErrorNo::DatabaseFailure, unreadable);
        rethrowFailure(e, workingPath(), QStringLiteral("restored"), since);
    }
    // From here on the rows are committed: nothing fails the restore any more, what is left is
    // counted.
    detachSource(db);
    if (cancelled)
        return std::nullopt;

    // Each photograph goes into place, under the next free name when its own was taken meanwhile;
    // one that cannot waits in its work file, which the next restore or RecordStore::recover
    // finishes (as they finish those of a restore that was interrupted here).
    const auto taken = [&names](const QString& n) { return names.taken(n); };
    qint64 placed = 0;
    for (const RestoredPhoto& p : std::as_const(names.photos)) {
        try {
            const QString used = RecordStore::placeRestoredPhoto(p.certificateNo, p.name, p.workPath, taken);
            if (used != p.name) {
                names.given.insert(used.toLower());
                ++counts.photosRenamed;
            }
            ++counts.photos;
            if (p.toStored)
                ++counts.photosToStored;
            if (g_photoHook)
                g_photoHook(counts.photos, true);
        } catch (const TovixError& e) {
            ++counts.photosLeft;
            if (counts.photosProblem.isEmpty())
                counts.photosProblem = e.description;
        }
        // The answer no longer matters: the tests are restored.
        if (progress && ++placed % 50 == 0)
            progress(tests + placed, total);
    }
    if (counts.photos > 0)
        PhotoFiles::syncFolders({ProgramFolder::picturePath(), PhotoFiles::restoreFolder()});
    if (progress)
        progress(total, total);
    return counts;
}

namespace {

// How many of the tests another test holds the number of a restore's message names; it says how
// many more there are.
constexpr int NumberHeldShown = 10;

} // namespace

QString restoreMessage(const Counts& counts)
{
    QString text;
    if (counts.numberHeld > 0)
        text = counts.restored > 0
            ? QStringLiteral("Not every test has been restored: another test in the database holds the certificate number "
                             "of some tests in the file.")
            : counts.skipped == 0 && counts.withoutNumber == 0
            ? QStringLiteral("No test has been restored: another test in the database holds the certificate number of every "
                             "test in the file.")
            : QStringLiteral("No test has been restored: each test in the file is already in the database, has no "
                             "certificate number, or has a number another test in the database holds.");
    else if (counts.restored > 0 && counts.withoutPhoto > 0)
        // Not simply restored: tests are there without their photographs (why, below).
        text = QStringLiteral("Test result has been restored, but without %1 photograph(s): those tests show none.")
                   .arg(counts.withoutPhoto);
    else if (counts.restored > 0)
        text = QStringLiteral("Test result has been restored successfully");
    else if (counts.skipped == 0 && counts.withoutNumber == 0)
        text = QStringLiteral("No test has been restored: the file holds no tests.");
    else if (counts.withoutNumber == 0)
        text = QStringLiteral("No test has been restored: every test in the file is already in the database.");
    else if (counts.skipped == 0)
        text = QStringLiteral("No test has been restored: no test in the file has a certificate number.");
    else
        text = QStringLiteral("No test has been restored: every test in the file is already in the database or has no "
                              "certificate number.");
    text += QStringLiteral("\r\n\r\n%1 restored, %2 skipped").arg(counts.restored).arg(counts.skipped);
    if (counts.numberHeld > 0)
        text += QStringLiteral(", %1 not restored (another test holds the number)").arg(counts.numberHeld);
    if (counts.withoutNumber > 0)
        text += QStringLiteral(", %1 without a certificate number (not restored)").arg(counts.withoutNumber);
    const QString photosPutBack = [&counts] {
        QString line = QStringLiteral("\r\nPhotographs put back: %1").arg(counts.photos);
        if (counts.photosToStored > 0)
            line += QStringLiteral(" (%1 of them to tests already in the database, which had none)").arg(counts.photosToStored);
        if (counts.photosRenamed > 0)
            line += QStringLiteral(" (%1 under a new name: the name it was to take was taken meanwhile)").arg(counts.photosRenamed);
        return line;
    }();
    if (counts.fromDatabase) {
        // Another installation's database: its photographs are files beside it.
        const QString folder = QDir::toNativeSeparators(counts.photoFolder);
        if (counts.restored > 0 || counts.photos > 0)
            text += photosPutBack;
        if (counts.photoFolderIsOwn && counts.restored > 0) {
            text += QStringLiteral("\r\nThe file is a Tovix database, not a backup, and the Picture folder beside it (%1) is this "
                                   "installation's own, where a name may be another test's photograph: no photograph was "
                                   "taken from it, and the restored tests show none.")
                        .arg(folder);
        } else if (counts.withoutPhoto > 0) {
            // Without the folder every test is without its photograph for that one reason, said once.
            const bool why = !counts.photoFolderMissing;
            if (why)
                text += QStringLiteral("\r\nThe file is a Tovix database, not a backup: its tests' photographs are taken from the "
                                       "Picture folder beside it (%1). Restored without a photograph (they show none): %2 "
                                       "(certificate number, vehicle, test date, why):")
                            .arg(folder)
                            .arg(counts.withoutPhoto);
            else
                text += QStringLiteral("\r\nThe file is a Tovix database, not a backup, and no Picture folder lies beside it (%1): "
                                       "its tests' photographs are files in that folder. Copy the Picture folder of the "
                                       "installation it comes from there and restore the database again: its photographs then "
                                       "come to its tests. Restored without a photograph (they show none): %2 (certificate "
                                       "number, vehicle, test date):")
                            .arg(folder)
                            .arg(counts.withoutPhoto);
            const qsizetype shown = std::min<qsizetype>(NumberHeldShown, counts.withoutPhotoFirst.size());
            for (qsizetype i = 0; i < shown; ++i) {
                const WithoutPhotoTest& t = counts.withoutPhotoFirst.at(i);
                const QDate date = Dates::fromIso(t.testDate);
                text += QStringLiteral("\r\n%1   %2   %3")
                            .arg(t.number, t.vehicle, date.isValid() ? Dates::shortDate(date) : t.testDate);
                if (why)
                    text += QStringLiteral("   ") + t.why;
            }
            if (counts.withoutPhoto > shown)
                text += QStringLiteral("\r\n... and %1 more.").arg(counts.withoutPhoto - shown);
        }
    } else if (counts.fileHasPhotos) {
        if (counts.restored > 0 || counts.photos > 0)
            text += photosPutBack;
        if (counts.withoutPhoto > 0)
            text += QStringLiteral("\r\nRestored tests whose photograph the file does not hold: %1 (they show none)").arg(counts.withoutPhoto);
    } else if (counts.restored > 0) {
        text += QStringLiteral("\r\nThe file holds no photographs (a backup made before Tovix kept them): "
                               "the restored tests show none.");
    }
    if (counts.photosLeft > 0)
        text += QStringLiteral("\r\nPhotographs not yet in place: %1; they wait in %2, and Tovix puts them in place "
                               "when it starts next, when the test window opens or at the next restore.\r\nReason: %3")
                    .arg(counts.photosLeft)
                    .arg(QDir::toNativeSeparators(PhotoFiles::restoreFolder()), counts.photosProblem);
    if (counts.numberHeld > 0) {
        text += QStringLiteral("\r\n\r\nNot restored, because another test in the database holds the certificate number "
                               "(certificate number, vehicle, test date):");
        const qsizetype shown = std::min<qsizetype>(NumberHeldShown, counts.numberHeldFirst.size());
        for (qsizetype i = 0; i < shown; ++i) {
            const NumberHeldTest& t = counts.numberHeldFirst.at(i);
            const QDate date = Dates::fromIso(t.testDate);
            text += QStringLiteral("\r\n%1   %2   %3")
                        .arg(t.number, t.vehicle, date.isValid() ? Dates::shortDate(date) : t.testDate);
        }
        if (counts.numberHeld > shown)
            text += QStringLiteral("\r\n... and %1 more.").arg(counts.numberHeld - shown);
    }
    return text;
}

bool restoreFellShort(const Counts& counts)
{
    return counts.numberHeld > 0 || counts.photosLeft > 0 || (counts.restored > 0 && counts.withoutPhoto > 0);
}

void setRestoreChunkHook(std::function<void(qint64 done)> hook)
{
    g_chunkHook = std::move(hook);
}

void setRestorePhotoHook(std::function<void(qint64 done, bool committed)> hook)
{
    g_photoHook = std::move(hook);
}

void setRestoreCommitHook(std::function<void()> hook)
{
    g_commitHook = std::move(hook);
}

} // namespace BackupStore
