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
};
