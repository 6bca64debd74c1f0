/*
 * The constructor runs another connection's checkpoint and, only if it went through, arms an EIO
 * fault on reads of the database file after skip reads. end() takes how many faults fired and
 * clears them once, then keeps returning that count, so the destructor's call after a test's own
 * end() changes nothing.
 */
#include "refused_reads.h"

#include "platform/database.h"
#include "platform/sqlite_files.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>

namespace {
const char* const OtherProgram = "another-program";
}

RefusedReads::RefusedReads(int skip)
{
    // On failure m_armed stays false, so no read is refused and end() gives 0.
    m_failure = anotherProgramWrites();
    if (!m_failure.isEmpty())
        return;
    SqliteFiles::failCalls(QString::fromLatin1(Database::FileName), SqliteFiles::Operation::Read, EIO, skip, -1);
    m_armed = true;
}

RefusedReads::~RefusedReads()
{
    end();
}

int RefusedReads::end()
{
    if (m_armed) {
        m_fired = SqliteFiles::faultsFired();
        SqliteFiles::clearFaults();
        m_armed = false;
    }
    return m_fired;
}

QString RefusedReads::anotherProgramWrites()
{
    QString failed;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(OtherProgram));
        other.setDatabaseName(Database::filePath());
        if (!other.open()) {
            failed = other.lastError().text();
        } else {
            QSqlQuery q(other);
            if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next())
                failed = q.lastError().text();
            else if (q.value(0).toInt() != 0)
                failed = QStringLiteral("the checkpoint was blocked by a reader");
            q.finish();
            other.close();
        }
    }
    // Called after the block, once the QSqlDatabase and query are gone, so Qt does not warn that
    // the connection is still in use.
    QSqlDatabase::removeDatabase(QString::fromLatin1(OtherProgram));
    return failed;
}
