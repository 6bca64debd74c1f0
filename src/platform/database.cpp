#include "platform/database.h"

#include "platform/program_folder.h"
#include "platform/tovix_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace {

const char* const ConnectionName = "DbConnection";

QString readResource(const QString& name)
{
    QFile f(QStringLiteral(":/data/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw TovixError(ErrorNo::FileNotFound, QStringLiteral("Shipped data not found: ") + name);
    return QString::fromUtf8(f.readAll());
}

TovixError sqlFailure(const QSqlError& e, const QString& what)
{
    QString text = e.text().trimmed();
    if (text.isEmpty())
        text = what;
    return TovixError(ErrorNo::DatabaseFailure, text);
}

void applyPragmas(QSqlDatabase db)
{
    sqlExec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    sqlExec(db, QStringLiteral("PRAGMA synchronous=FULL"));
    sqlExec(db, QStringLiteral("PRAGMA foreign_keys=ON"));
}

} // namespace

QSqlQuery sqlExec(QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw sqlFailure(q.lastError(), sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw sqlFailure(q.lastError(), sql);
    return q;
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

void Database::createFromShipped(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Cannot create database file ") + path);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QString name = QStringLiteral("tovix-create-") + path;
    bool ok = false;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            try {
                applyPragmas(db);
                db.transaction();
                for (const QString& file : {QStringLiteral("schema.sql"), QStringLiteral("rows.sql")})
                    for (const QString& stmt : splitSqlScript(readResource(file)))
                        sqlExec(db, stmt);
                if (!db.commit())
                    throw sqlFailure(db.lastError(), QStringLiteral("commit"));
                ok = true;
            } catch (const TovixError& e) {
                db.rollback();
                failure = e.description;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        throw TovixError(ErrorNo::DatabaseFailure, failure);
    }
}

void Database::open()
{
    close();
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        createFromShipped(path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(ConnectionName));
        db.setDatabaseName(path);
        if (!db.open()) {
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QString::fromLatin1(ConnectionName));
            throw TovixError(ErrorNo::DatabaseFailure, text.isEmpty() ? QStringLiteral("Cannot open ") + path : text);
        }
        try {
            applyPragmas(db);
            // Reading the schema proves the file is a database of ours.
            sqlExec(db, QStringLiteral("select count(*) from sqlite_master"));
        } catch (const TovixError&) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QString::fromLatin1(ConnectionName));
            throw TovixError(ErrorNo::DatabaseFailure,
                             QStringLiteral("Unrecognized database format '") + path + QStringLiteral("'."));
        }
    }
}

void Database::close()
{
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

QSqlDatabase Database::connection()
{
    if (!isOpen())
        throw TovixError(ErrorNo::DatabaseFailure, QStringLiteral("The database is not open."));
    return QSqlDatabase::database(QString::fromLatin1(ConnectionName), false);
}
