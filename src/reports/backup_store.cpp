#include "reports/backup_store.h"

#include "platform/database.h"
#include "platform/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BackupStore {

namespace {

const QString Table = QStringLiteral("tbl_Details");
const QString SourceSchema = QStringLiteral("restore_source");
constexpr int RestoreChunk = 2000;

std::function<void(qint64)> g_chunkHook;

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
// two change counters agree).
void checkHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Refused(QStringLiteral("'%1' cannot be read (%2). Nothing has been restored.").arg(native(path), f.errorString()));
    const QByteArray h = f.read(100);
    const qint64 size = f.size();
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3", 16)))
        throw notABackup(path, QStringLiteral("it is not an SQLite database file"));
    qint64 pageSize = bigEndian(h, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 pages = bigEndian(h, 28, 4);
    const bool pagesValid = pages > 0 && bigEndian(h, 24, 4) == bigEndian(h, 92, 4);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        throw notABackup(path, QStringLiteral("its header is damaged"));
    if (size % pageSize != 0 || (pagesValid && size < pages * pageSize))
        throw notABackup(path, QStringLiteral("it is cut short: %1 of %2 bytes")
                                   .arg(size)
                                   .arg(pagesValid ? pages * pageSize : (size / pageSize + 1) * pageSize));
}

QStringList columnsOf(QSqlDatabase db, const QString& schema)
{
    QStringList out;
    QSqlQuery q = sqlExec(db, QStringLiteral("select name from pragma_table_info(?, ?) order by cid"), {Table, schema});
    while (q.next())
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

} // namespace

bool isWorkingDatabase(const QString& path)
{
    struct stat a {}, b {};
    if (::stat(QFile::encodeName(path).constData(), &a) != 0)
        return false;
    if (::stat(QFile::encodeName(workingPath()).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<qint64> backupRange(const QDate& from, const QDate& to, const QString& destination,
                                  const StepProgressFn& progress)
{
    if (isWorkingDatabase(destination))
        throw TovixError(ErrorNo::PathFileAccess,
                         QStringLiteral("'%1' is the working database: a backup cannot be written over it.").arg(native(destination)));
    const QFileInfo dest(destination);
    if (!dest.absoluteDir().exists())
        throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + native(dest.absolutePath()));

    QSqlDatabase working = Database::connection();
    QString temporary;
    {
        QTemporaryFile t(dest.absolutePath() + QStringLiteral("/.") + dest.fileName() + QStringLiteral(".XXXXXX"));
        t.setAutoRemove(false);
        if (!t.open())
            throw TovixError(ErrorNo::PathFileAccess,
                             QStringLiteral("Path/File access error: ") + native(dest.absolutePath()) + QStringLiteral(" (") + t.errorString() + u')');
        temporary = t.fileName();
    }

    try {
        // The working table's definition and indexes, the version, and the range.
        QStringList tableSql, indexSql;
        {
            QSqlQuery q = sqlExec(working, QStringLiteral("select type, sql from sqlite_master where tbl_name = ? and sql is not null order by type desc"), {Table});
            while (q.next())
                (q.value(0).toString() == QLatin1String("table") ? tableSql : indexSql) << q.value(1).toString();
        }
        if (tableSql.size() != 1)
            throw TovixError(ErrorNo::DatabaseFailure, QStringLiteral("The working database has no test table."));
        const int version = Database::versionOf(working);
        qint64 total = 0;
        if (progress) {
            QSqlQuery q = sqlExec(working, QStringLiteral("select count(*) from tbl_Details where TestDate between ? and ?"),
                                  {Dates::toIso(from), Dates::toIso(to)});
            total = q.next() ? q.value(0).toLongLong() : 0;
        }

        qint64 written = 0;
        {
            OwnConnection out(QStringLiteral("backup"), temporary);
            QSqlDatabase& db = out.db();
            sqlExec(db, QStringLiteral("PRAGMA main.journal_mode=OFF"));
            sqlExec(db, QStringLiteral("PRAGMA main.synchronous=OFF"));
            sqlExec(db, tableSql.constFirst());
            // The version is ours, never outside text.
            sqlExec(db, QStringLiteral("PRAGMA main.user_version = %1").arg(version));
            sqlExec(db, QStringLiteral("ATTACH DATABASE ? AS working"), {workingPath()});
            bool cancelled = false;
            if (!db.transaction())
                throw TovixError(ErrorNo::DatabaseFailure, db.lastError().text());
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
                        throw TovixError(ErrorNo::DatabaseFailure, q.lastError().text());
                    written += q.numRowsAffected();
                    q.finish();
                    if (progress && !progress(written, total))
                        cancelled = true;
                }
                day.finish();
                lastDay.finish();
                if (!cancelled) {
                    for (const QString& sql : indexSql)
                        sqlExec(db, sql);
                    if (!db.commit())
                        throw TovixError(ErrorNo::DatabaseFailure, db.lastError().text());
                }
            } catch (const TovixError&) {
                db.rollback();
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
        // Companions of the file just replaced would be read into the new one.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(dest.absoluteFilePath() + QString::fromLatin1(suffix));
        flushToDisk(dest.absolutePath(), true);
        return written;
    } catch (const TovixError&) {
        removeWithJournal(temporary);
        throw;
    }
}

void checkSource(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw Refused(QStringLiteral("'%1' was not found. Nothing has been restored.").arg(native(path)));
    if (isWorkingDatabase(path))
        throw Refused(QStringLiteral("'%1' is the working database itself: its tests are already here. Choose a backup file to restore.")
                          .arg(native(path)));
    checkHeader(path);

    OwnConnection source(QStringLiteral("restore-check"), path, QStringLiteral("QSQLITE_OPEN_READONLY"));
    QSqlDatabase& db = source.db();
    QStringList tables;
    try {
        QSqlQuery q = sqlExec(db, QStringLiteral("PRAGMA quick_check"));
        const QString result = q.next() ? q.value(0).toString() : QString();
        if (result != QLatin1String("ok"))
            throw notABackup(path, QStringLiteral("it is damaged: ") + result);
        QSqlQuery t = sqlExec(db, QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite!_%' escape '!'"));
        while (t.next())
            tables << t.value(0).toString();
    } catch (const Refused&) {
        throw;
    } catch (const TovixError& e) {
        throw notABackup(path, QStringLiteral("it cannot be read: ") + e.description);
    }
    // Tovix's tables are those of the working database's schema (a backup, or a whole database
    // of another installation, may hold any of them).
    const QStringList ours = Database::connection().tables();
    QStringList foreign;
    for (const QString& t : tables)
        if (!ours.contains(t, Qt::CaseInsensitive))
            foreign << t;
    if (!foreign.isEmpty())
        throw notABackup(path, QStringLiteral("it holds tables that are not Tovix's: ") + foreign.join(QStringLiteral(", ")));
    if (!tables.contains(Table, Qt::CaseInsensitive))
        throw notABackup(path, QStringLiteral("it holds no test table"));
    const int version = Database::versionOf(db);
    if (version > Database::currentVersion())
        throw Refused(QStringLiteral("'%1' was made by a newer version of Tovix (schema %2; this program knows up to %3). "
                                     "Nothing has been restored.")
                          .arg(native(path))
                          .arg(version)
                          .arg(Database::currentVersion()));
    restoredColumns(path, columnsOf(db, QStringLiteral("main")), columnsOf(Database::connection(), QStringLiteral("main")));
}

std::optional<Counts> restoreFrom(const QString& path, const StepProgressFn& progress)
{
    checkSource(path);
    QSqlDatabase db = Database::connection();
    sqlExec(db, QStringLiteral("ATTACH DATABASE ? AS %1").arg(SourceSchema), {path});
    Counts counts;
    bool cancelled = false;
    try {
        const QStringList columns = restoredColumns(path, columnsOf(db, SourceSchema), columnsOf(db, QStringLiteral("main")));
        const QString list = quotedList(columns);
        if (!db.transaction())
            throw TovixError(ErrorNo::DatabaseFailure, db.lastError().text());
        try {
            qint64 total = 0;
            {
                QSqlQuery q = sqlExec(db, QStringLiteral("select count(*) from %1.tbl_Details").arg(SourceSchema));
                total = q.next() ? q.value(0).toLongLong() : 0;
            }
            // Keyset chunks in the file's row order: the rows after `last`, up to RestoreChunk.
            QSqlQuery next(db), insert(db);
            if (!next.prepare(QStringLiteral("select count(*), max(rowid) from (select rowid from %1.tbl_Details where rowid > ? order by rowid limit %2)")
                                  .arg(SourceSchema)
                                  .arg(RestoreChunk))
                || !insert.prepare(QStringLiteral("insert into main.tbl_Details (%1) select %1 from %2.tbl_Details where rowid > ? and rowid <= ? "
                                                  "order by rowid on conflict (PUCCNo) do nothing")
                                       .arg(list, SourceSchema)))
                throw TovixError(ErrorNo::DatabaseFailure, next.lastError().text() + insert.lastError().text());
            qint64 last = std::numeric_limits<qint64>::min();
            qint64 done = 0;
            for (;;) {
                next.addBindValue(last);
                if (!next.exec() || !next.next())
                    throw TovixError(ErrorNo::DatabaseFailure, next.lastError().text());
                const qint64 rows = next.value(0).toLongLong();
                const qint64 upTo = next.value(1).toLongLong();
                next.finish();
                if (rows == 0)
                    break;
                insert.addBindValue(last);
                insert.addBindValue(upTo);
                if (!insert.exec())
                    throw TovixError(ErrorNo::DatabaseFailure, insert.lastError().text());
                const qint64 appended = insert.numRowsAffected();
                insert.finish();
                counts.restored += appended;
                counts.skipped += rows - appended;
                done += rows;
                last = upTo;
                if (g_chunkHook)
                    g_chunkHook(done);
                if (progress && !progress(done, total)) {
                    cancelled = true;
                    break;
                }
            }
            if (cancelled) {
                db.rollback();
            } else if (!db.commit()) {
                throw TovixError(ErrorNo::DatabaseFailure, db.lastError().text());
            }
        } catch (const TovixError&) {
            db.rollback();
            throw;
        }
    } catch (const TovixError&) {
        try {
            sqlExec(db, QStringLiteral("DETACH DATABASE %1").arg(SourceSchema));
        } catch (const TovixError&) {
        }
        throw;
    }
    sqlExec(db, QStringLiteral("DETACH DATABASE %1").arg(SourceSchema));
    if (cancelled)
        return std::nullopt;
    return counts;
}

void setRestoreChunkHook(std::function<void(qint64 done)> hook)
{
    g_chunkHook = std::move(hook);
}

} // namespace BackupStore
