#pragma once

#include <QString>

// One running copy of the program per installation. The copy that starts first holds an
// exclusive lock (flock) on the file "Tovix.running" in the program folder for as long as it
// runs; a second copy on the same folder finds the lock taken. The system lets go of the lock
// when the holder ends in any way (closed, crashed, killed), so a copy that is gone never blocks
// the next start: nothing depends on a process number. The file holds what the running copy is
// doing when that is worth telling a second copy (setActivity; empty otherwise), and is left in
// place.
class InstallationLock
{
public:
    enum class State {
        Held,          // this object holds the installation
        HeldElsewhere, // another open lock holds it (another copy of the program)
        Failed         // the lock file could not be opened or locked: error() says why
    };

    static constexpr const char* FileName = "Tovix.running";

    // Tries once, at once, to lock the file in `folder` (made when missing); never waits.
    explicit InstallationLock(const QString& folder);
    ~InstallationLock(); // lets go of the lock
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

    // The holder writes what it is doing into the file (empty text: nothing worth telling).
    void setActivity(const QString& what);
    // What the holder of the installation in `folder` said it is doing; empty when nothing.
    static QString activityIn(const QString& folder);

    State state() const { return m_state; }
    QString filePath() const { return m_path; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    State m_state = State::Failed;
    QString m_path;
    QString m_error;
};
