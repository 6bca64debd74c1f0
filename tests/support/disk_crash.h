#pragma once

#include <QString>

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

} // namespace DiskCrash
