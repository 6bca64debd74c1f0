#include "platform/prepared_query.h"

#include "platform/database.h"
#include "platform/tovix_error.h"

#include <QSqlDriver>
#include <QSqlError>

PreparedQuery::PreparedQuery(QString sql) : m_sql(std::move(sql)) {}

bool PreparedQuery::prepareOn(const QSqlDatabase& db)
{
    m_query.emplace(db);
    m_query->setForwardOnly(true);
    return m_query->prepare(m_sql);
}

bool PreparedQuery::bindAndRun(const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i)
        m_query->bindValue(i, binds[i]);
    return m_query->exec();
}

QSqlQuery& PreparedQuery::exec(const QVariantList& binds)
{
    const QSqlDatabase db = Database::connection();
    // The driver of a closed and removed connection is gone, and the query's pointer to it with it.
    const bool kept = m_query && m_query->driver() && m_query->driver() == db.driver();
    if (!kept && !prepareOn(db)) {
        const SqlFailure e = sqlFailure(db, m_query->lastError(), m_sql);
        m_query.reset();
        throw e;
    }
    if (bindAndRun(binds))
        return *m_query;
    // The driver may have finalised a kept statement (the same connection closed and opened
    // again): prepare it once more before calling the failure the database's.
    if (kept && prepareOn(db) && bindAndRun(binds))
        return *m_query;
    const SqlFailure e = sqlFailure(db, m_query->lastError(), m_sql);
    m_query.reset();
    throw e;
}

void PreparedQuery::done()
{
    if (m_query)
        m_query->finish();
}
