#include "unwritable_database.h"

#include "platform/database.h"
#include "platform/tovix_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace UnwritableDatabase {

namespace {

const char* const HolderName = "another-program";
// The name of the program's own connection, which Database::connection() gives.
const char* const ProgramConnection = "DbConnection";

} // namespace

void addRows()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("in use") << Fault::InUse;
    QTest::newRow("read-only") << Fault::ReadOnly;
}

int expectedNumber(Fault fault)
{
    return fault == Fault::InUse ? ErrorNo::DatabaseFailure : ErrorNo::PathFileAccess;
}

QString expectedText(Fault fault, const QString& what)
{
    const QString file = QDir::toNativeSeparators(Database::filePath());
    if (fault == Fault::InUse)
        return QStringLiteral("The database '%1' is in use by another program; nothing was %2. Close that program, or wait "
                              "for it to finish, and try again.")
            .arg(file, what);
    return QStringLiteral("The database '%1' is read-only; nothing was %2. Make it writable for the user Tovix runs as, "
                          "then close Tovix and start it again.")
        .arg(file, what);
}

During::During(Fault fault)
{
    if (fault == Fault::InUse) {
        QSqlQuery timeout = sqlExec(QStringLiteral("PRAGMA busy_timeout"));
        m_busyTimeout = timeout.next() ? timeout.value(0).toInt() : 0;
        sqlExec(QStringLiteral("PRAGMA busy_timeout = 100"));
        m_holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(HolderName));
        m_holder.setDatabaseName(Database::filePath());
        if (!m_holder.open())
            m_failure = m_holder.lastError().text();
        else if (QSqlQuery q(m_holder); !q.exec(QStringLiteral("BEGIN EXCLUSIVE")))
            m_failure = q.lastError().text();
        return;
    }
    m_hold = std::make_unique<PermissionsHold>();
    if (!m_hold->failure().isEmpty()) {
        m_failure = m_hold->failure();
        m_hold.reset();
        return;
    }
    Database::close();
    QFile::setPermissions(Database::filePath(), QFileDevice::ReadOwner);
    // The start refuses such a file: the program's connection is made here as SQLite makes one on
    // a file it may not write, read-only, as a run that found its database so would hold it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(ProgramConnection));
    db.setDatabaseName(Database::filePath());
    if (!db.open())
        m_failure = db.lastError().text();
}

During::~During()
{
    try {
        end();
    } catch (const TovixError& e) {
        qWarning("the database could not be opened again: %s", qPrintable(e.description));
    }
}

void During::end()
{
    if (m_holder.isValid()) {
        if (m_holder.isOpen()) {
            m_holder.rollback();
            m_holder.close();
        }
        m_holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QString::fromLatin1(HolderName));
    }
    if (m_busyTimeout >= 0 && Database::isOpen())
        sqlExec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_busyTimeout));
    m_busyTimeout = -1;
    if (m_hold) {
        // Mended as the message says (the -wal and -shm SQLite made read-only like the file too),
        // and the program started on it again.
        Database::close();
        for (const char* suffix : {"", "-wal", "-shm"})
            if (const QString path = Database::filePath() + QLatin1String(suffix); QFileInfo::exists(path))
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_hold.reset();
        Database::open();
    }
}

} // namespace UnwritableDatabase
