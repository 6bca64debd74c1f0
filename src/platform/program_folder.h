#pragma once

#include <QString>

// The program's folder: the database, the "Picture" folder and the backup work files live here.
// $TOVIX_HOME when set, else the per-user data folder; tests set a temporary folder.
class ProgramFolder
{
public:
    static QString path();
    static void setPath(const QString& path); // empty: back to the default
    static QString filePath(const QString& name); // path() + "/" + name
    static QString picturePath();                 // path() + "/Picture"

    // Makes a folder of the program and every missing folder above it, whatever the umask: each
    // new one writable by its owner alone (mode 0755, or 0700 when ownerOnly), so that no other
    // user can put, replace or remove a file in it. A folder of the program that is already there
    // (made by an earlier run under a wide umask) and belongs to this user is narrowed the same
    // way when `narrow` is set. False when the folder is not there afterwards.
    static bool makeFolder(const QString& path, bool ownerOnly = false, bool narrow = false);

    // From here on, no file the program writes (a photograph, a backup, an export, a print) is
    // writable by other users, whatever umask it was started under: group and others lose the
    // write permission.
    static void keepFilesFromOthers();
};
