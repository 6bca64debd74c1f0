#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

// A file written whole or not at all. The bytes go to a new work file beside the name
// (".<name>.<random>.tovix-part", <random> always 12 characters of 0-9 and a-z: hidden, ending in
// the program's own suffix and of a shape of its own, so it is never a name a person gives a file;
// made exclusively, never a file that was there; or, for a writer that keeps other writers of the
// name out by a lock of its own, the one fixed work name ".<name>.tovix-part"); every write is
// checked, the work file is flushed to the disk and renamed over the name (and the folder
// flushed). Until commit() succeeds the name keeps its earlier file byte for byte, or stays absent;
// a write that fails, or an object dropped before commit(), removes its work file, so a failure
// leaves nothing behind. A full disk, a file-size limit and an I/O error all show as a failed
// write(), commit() or open(); error() is the system's error number of the first failure.
//
// The name itself is replaced, not written through: a symbolic link is followed to the file it
// names, and that file is replaced in its own folder. Callers that must not replace a device, a
// pipe or a socket refuse those before they come here.
//
// A writer holds a lock (flock) on its work file from the moment it is made until it is renamed
// into place or removed, so a work file left by a writer that was killed (or by the power going)
// can be told from one being written: removeLeftovers() removes only the first kind. A work file
// that cannot be locked is not used. A work file is always made new (O_EXCL): a file found under
// a work name is never opened for writing, only removed by its name once no writer holds it (a
// hard link there to a person's file takes nothing from that file).
class WholeFile
{
public:
    // Random: a work name of its own for each writer. Fixed: the name's one work name, taken over
    // from a writer that was killed, so that the next writer removes that leftover by its name
    // without listing the folder (a folder may allow only to make and open files by name); when
    // a running writer holds it, a random name is used.
    enum class WorkName { Random, Fixed };

    explicit WholeFile(const QString& path, mode_t mode = 0644, WorkName workName = WorkName::Random);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Makes the work file; false (and error()) when it cannot be made.
    bool open();
    // Appends bytes; false once any write has failed (the first failure is kept).
    bool write(const QByteArray& bytes);
    bool write(const char* data, qint64 size);
    // Flushes the work file and renames it over the name, still locked, then closes it; false when
    // any step failed (the work file is then removed and the name keeps what it had).
    bool commit();
    // Gives up: the work file is removed.
    void cancel();

    bool failed() const { return m_error != 0; }
    int error() const { return m_error; }
    // Why the write failed, as the operator is told it (WriteFailure's words): the folder of the
    // target when it refused the work file, else file (the name the caller was given; the target
    // when empty). failureText ends with "nothing was <what>."; failureReason is the reason alone.
    QString failureText(const QString& what, const QString& file = {}) const;
    QString failureReason(const QString& file = {}) const;
    // The name the bytes will have (a link followed).
    QString target() const { return m_target; }
    QString workPath() const { return m_work; }

    // The name the bytes for path go to: path with its symbolic links followed.
    static QString targetOf(const QString& path);

    // Writes bytes as the whole file at path; on false, *error (when given) holds the error number.
    static bool writeAll(const QString& path, const QByteArray& bytes, mode_t mode = 0644, int* error = nullptr);

    // Removes from folder the work files of writers that ended part way: ordinary files named
    // ".<name>.<random>.tovix-part" (random as open() makes it) whose <name> forName accepts and
    // that no running writer holds. Nothing else is touched, nor opened: no link, no named pipe, no
    // device, no file in use, no file of any other name (a person's "<name>.old.part" or
    // "<name>.bak" stays, byte for byte). A folder that cannot be listed is left as it is.
    static void removeLeftovers(const QString& folder, const std::function<bool(const QString& name)>& forName);

    // The fixed work name of path: ".<name>.tovix-part" beside it (path as given: no link followed).
    static QString fixedWorkPath(const QString& path);

    // A work file made new under workPath, locked (flock) and still under that name; fd < 0 when
    // not. A file a writer that was killed left there (an ordinary file nobody holds) is removed by
    // its name first; error says why not: EWOULDBLOCK when a running writer holds the name, EEXIST
    // when something there is not an ordinary file (never opened), else the system's error, with
    // byFolder when the folder refused to remove the name or to make the file.
    struct Taken
    {
        int fd = -1;
        int error = 0;
        bool byFolder = false;
    };
    static Taken takeWorkName(const QString& workPath, mode_t mode);

    // Removes the file under workPath when it is an ordinary file that no writer holds, by its name
    // (never opened for writing, never through a link); true when nothing is under it now.
    static bool removeLeftover(const QString& workPath);

    // Tests: called by commit() with the work file's path once it is flushed, just before it is
    // renamed into place (empty: none).
    static void setBeforeRenameHook(std::function<void(const QString& workPath)> hook);

private:
    void fail(int error);
    void adopt(int fd, const QString& work);

    QString m_target;
    QString m_work;
    mode_t m_mode;
    WorkName m_workName;
    int m_fd = -1;
    int m_error = 0;
    bool m_folderRefused = false;
    bool m_done = false;
};

namespace WriteFailure {

// The disk was full (or the user's quota used up): no space for what was written.
bool isDiskFull(int error);

// A new file in a folder was refused for error because of the folder: no right to write in it
// (EACCES, EPERM) or a read-only file system (EROFS).
bool isFolderRefusal(int error);

// What the operator is told of a write into folder that failed with error (an errno value):
//   full disk:  "The disk holding <folder> is full; nothing was <what>. Free some space and try again."
//   otherwise:  "<file> could not be written (<system's text>); nothing was <what>."
QString text(const QString& file, int error, const QString& what);

// Why the write failed, without what it means for the writer: "The disk holding <folder> is full"
// or "<file> could not be written (<system's text>)".
QString reason(const QString& file, int error);

// A folder that refused a new file in it (a work file):
//   full disk:  as text() says it
//   otherwise:  "The folder '<folder>' cannot be written (<system's text>); nothing was <what>."
QString folderText(const QString& folder, int error, const QString& what);
// The same without what it means for the writer: "The folder '<folder>' cannot be written
// (<system's text>)", or "The disk holding <folder> is full".
QString folderReason(const QString& folder, int error);

// The full-disk text alone, for a writer that learnt it some other way (a database's message).
QString diskFullText(const QString& folder, const QString& what);

// Its first words, "The disk holding <folder> is full", for a failure that goes on in its own
// words (a database that could not be opened).
QString diskFullLead(const QString& folder);

} // namespace WriteFailure
