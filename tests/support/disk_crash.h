#pragma once

#include <QString>

#include <functional>

// What a crash leaves after a commit whose outcome the disk left unknown: the working database and
// its -wal as they lie on the disk (nothing of the running connection's memory), then a start on
// a fresh connection with the program no longer stopped.
namespace DiskCrash {

// The database reached through a link: the program folder's database file becomes a link to a
// database of another name in another folder (the layout of a centre whose database lies on
// another disk). Call with the database closed; gives the link's target.
QString moveDatabaseBehindALink(const QString& folderName = QStringLiteral("elsewhere"));

// Takes the database and its -wal as they lie now, closes the connection, puts them back as they
// were taken, removes the -shm (the shared memory goes with the process) and opens the database
// again with the stop forgotten.
void crashAndOpen();

// Runs step, a writer's action, with the sync of the working database's -wal refused (EIO) as a
// disk going bad refuses it, and the program's end counted instead of ending the process. True
// when the refusal came once and the program ended once, through the stop; otherwise the test has
// failed. Call with something written to the -wal already, so that the writer's frames reach it
// before the sync that is refused.
[[nodiscard]] bool commitLeftUnknown(const std::function<void()>& step);

// The stop's words for that refusal from a writer that names what it writes so: the -wal as SQLite
// names it, the system's reason, and during, outcome and after in their places.
QString stopWords(const QString& during, const QString& outcome, const QString& after);

} // namespace DiskCrash
