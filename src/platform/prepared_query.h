#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

// A statement of the program's connection (Database) that is prepared once and run again with new
// values: the look-ups the windows repeat as the operator works (a page of a list, one stored
// test). Preparing a statement costs more than running it on an index, so a hot look-up keeps its
// prepared statement.
//
// The statement belongs to the connection it was prepared on. When that connection is gone (the
// database was closed, and perhaps opened again: a restore, a test's next case), the next run
// prepares it afresh on the open connection; a statement the driver finalised while the connection
// was closed and reopened is prepared again too. After reading, done() resets the statement, so
// no read stays open between look-ups.
class PreparedQuery
{
public:
    explicit PreparedQuery(QString sql);

    // Binds values ("?" in order) and runs the statement; the query is positioned before its
    // first row. Throws TovixError when the database is not open or the statement fails.
    QSqlQuery& exec(const QVariantList& binds);

    // The rows read (or not wanted): resets the statement, keeping it prepared.
    void done();

    const QString& sql() const { return m_sql; }

private:
    bool prepareOn(const QSqlDatabase& db);
    bool bindAndRun(const QVariantList& binds);

    QString m_sql;
    std::optional<QSqlQuery> m_query;
};

// Runs a prepared query, hands it to read and resets it whether read returns or throws.
template <typename Read>
auto withPrepared(PreparedQuery& query, const QVariantList& binds, Read&& read)
{
    struct Done
    {
        PreparedQuery& q;
        ~Done() { q.done(); }
    } done{query};
    return read(query.exec(binds));
}
