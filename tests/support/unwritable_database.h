#pragma once

#include "denied_device.h"

#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QTest>

#include <memory>

// The working database refused to a write the ways a centre's PC refuses it, as the rows of a
// _data() table (column "fault"):
//   "in use"    another connection holds the database's write lock (BEGIN EXCLUSIVE), as another
//               program does; the program's connection waits 100 ms for it instead of its seconds;
//   "read-only" the database file is read-only (mode 0400, for this thread as for any user) and the
//               program's connection is one SQLite opened read-only on it (the start refuses such a
//               file; a run that found it so holds such a connection): once mended, only a new start
//               writes it.
// A test function makes a During around the write under test (skipping when failure() says it
// cannot be made) and checks what the operator is told against expectedText().
namespace UnwritableDatabase {

enum class Fault { InUse, ReadOnly };

void addRows();

// The error number and the words a write into the working database that failed so is told with,
// nothing having been what.
int expectedNumber(Fault fault);
QString expectedText(Fault fault, const QString& what = QStringLiteral("stored"));

// The fault, for the life of this object; end() (or the destructor) lifts it and leaves the
// working database open and writable as before.
class During
{
public:
    explicit During(Fault fault);
    ~During();
    During(const During&) = delete;
    During& operator=(const During&) = delete;
    QString failure() const { return m_failure; }
    void end();

private:
    QString m_failure;
    QSqlDatabase m_holder;
    int m_busyTimeout = -1;
    std::unique_ptr<PermissionsHold> m_hold;
};

} // namespace UnwritableDatabase

Q_DECLARE_METATYPE(UnwritableDatabase::Fault)
