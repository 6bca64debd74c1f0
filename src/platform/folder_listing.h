#pragma once

#include "platform/tovix_error.h"

#include <QString>
#include <QStringList>

// The names in a folder, read with calls that report their failure. QDir's listings report none:
// a folder the disk refuses to read lists as empty, as if nothing waited in it. Where an empty
// answer leads to an action (a work file taken as gone, a photograph as lost), the folder is read
// here: a listing is whole, or it throws.
namespace FolderListing {

// A folder that could not be read whole: which one, and the system's reason.
struct Unread : TovixError
{
    Unread(QString folder, int systemError);
    QString folder;
    int systemError = 0;
    // "could not be read (Input/output error)"
    QString how() const;
};

// The names of everything in folder but its sub-folders (files, links, also links that lead
// nowhere), "." and ".." left out, in no particular order. A folder that is not there holds
// nothing. Throws Unread when the folder cannot be opened or read to its end.
QStringList entries(const QString& folder);

// Tests only: the listings of folders whose path ends with pathEnd fail as the system would with
// systemError, after `entriesFirst` names have been read (0: the folder cannot be opened), `times`
// of them (-1: every one). clearFaults() ends them.
void failListings(const QString& pathEnd, int systemError, int entriesFirst = 0, int times = -1);
void clearFaults();
// Tests only: how many listings the armed fault has failed so far.
int faultsFired();

} // namespace FolderListing
