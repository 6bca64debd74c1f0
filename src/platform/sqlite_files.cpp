/*
 * Places a layer over SQLite's default file system that hands every call to SQLite's own file
 * object and keeps a record of the calls the system refuses. install() registers the layer once.
 * vfsOpen fills in the File header and opens the real file in the bytes that follow it. Reads,
 * writes, truncations, syncs and size queries first ask injected() whether a test armed a fault,
 * then call the real file, and noted() records a refusal. Callers take mark() before their work
 * and then look up failures by serial through failuresSince, failureOf or firstFailure. g_mutex
 * guards both the bounded failure list and the fault list.
 */
#include "platform/sqlite_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace SqliteFiles {

namespace {

// Set once by install() and used by every forwarder below; when there is no default file system it
// stays null and nothing is registered.
sqlite3_vfs* g_base = nullptr; // SQLite's own file system, under ours
// Kept in static storage because SQLite holds on to the registered pointer for as long as the
// process runs.
sqlite3_vfs g_vfs;

// One open file: ours first, SQLite's own file object right after it.
struct File
{
    // Must stay the first member, so that the sqlite3_file* SQLite passes can be cast straight to
    // File*.
    sqlite3_file base;
    const char* path; // SQLite keeps the name unchanged until the file is closed
    bool readOnly;    // opened for reading only
};
// SQLite allocates szOsFile bytes, which are sizeof(File) plus the real file's size, as one block;
// keeping the header a multiple of 8 puts the real object on an 8-byte boundary whenever the block
// starts on one.
static_assert(sizeof(File) % 8 == 0, "SQLite's own file object follows ours, aligned");

// The real file object that g_base->xOpen filled, found sizeof(File) bytes into the same block.
sqlite3_file* under(sqlite3_file* f)
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
}

const char* pathOf(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->path;
}

// The recorded failures, and the faults a test armed.
struct Fault
{
    // Compared byte for byte with the end of the encoded path. skip counts matching calls to let
    // through first; times counts calls still to fail, where -1 never runs out and 0 is spent.
    QByteArray pathEnd;
    Operation operation;
    int systemError;
    int skip;
    int times;
    bool garble = false; // the read succeeds with wrong bytes
};

std::mutex g_mutex;
// A serial comes from here only under g_mutex, so the list stays in serial order; mark() returns
// the next serial.
std::atomic<quint64> g_serial{1};
std::deque<Failure> g_failures;
// Past 64 entries the oldest is dropped; once the 65th failure is recorded, serial 1 is gone, so a
// very old mark misses early failures.
constexpr size_t Kept = 64;
// Lets injected() return at once, without taking the lock, when no test has armed a fault.
std::atomic<bool> g_armed{false};
std::vector<Fault> g_faults;
std::atomic<int> g_fired{0};

void record(const char* path, Operation operation, int systemError, int code)
{
    Failure f;
    f.file = path ? QFile::decodeName(path) : QString();
    f.operation = operation;
    f.systemError = systemError;
    f.sqliteCode = code;
    const std::lock_guard lock(g_mutex);
    f.serial = g_serial.fetch_add(1);
    g_failures.push_back(std::move(f));
    while (g_failures.size() > Kept)
        g_failures.pop_front();
}

// The system error SQLite's own file kept for its last failed call.
int lastErrnoOf(sqlite3_file* real)
{
    // Returns 0 when the real file has no methods or refuses the request.
    int error = 0;
    if (real->pMethods && real->pMethods->xFileControl(real, SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK)
        return 0;
    return error;
}

// A call SQLite's file answered with rc: written down when it is a failure of the file (not a
// lock held by another connection, not the end of the file).
int noted(sqlite3_file* f, Operation operation, int rc)
{
    // The primary code is the low byte of an extended one: SQLITE_IOERR_WRITE (10 | 3<<8 = 778)
    // gives 10.
    const int primary = rc & 0xff;
    // A short read is SQLite's end of file, and busy or locked codes come from other connections,
    // so none of these is recorded.
    if (rc == SQLITE_IOERR_SHORT_READ || (primary != SQLITE_IOERR && primary != SQLITE_FULL && primary != SQLITE_CANTOPEN))
        return rc;
    int error = lastErrnoOf(under(f));
    // A full disk that left no errno is recorded as ENOSPC, so its reason reads as a full disk.
    if (error == 0 && primary == SQLITE_FULL)
        error = ENOSPC;
    record(pathOf(f), operation, error, rc);
    return rc;
}

// A fault a test armed for this call: the code to give back (SQLITE_OK: none); garble is set
// when the call is to succeed with wrong bytes.
int injected(sqlite3_file* f, Operation operation, bool* garble = nullptr)
{
    if (!g_armed.load(std::memory_order_relaxed))
        return SQLITE_OK;
    const char* path = pathOf(f);
    if (!path)
        return SQLITE_OK;
    int error = 0;
    {
        const std::lock_guard lock(g_mutex);
        const size_t length = std::strlen(path);
        // Faults are tried in the order they were armed. A skip is used up only on a matching call
        // and then moves on to the next fault, so a later fault can still fire on that same call.
        for (Fault& fault : g_faults) {
            if (fault.operation != operation || fault.times == 0 || size_t(fault.pathEnd.size()) > length
                || std::memcmp(path + length - fault.pathEnd.size(), fault.pathEnd.constData(), fault.pathEnd.size()) != 0)
                continue;
            if (fault.skip > 0) {
                --fault.skip;
                continue;
            }
            // A fault with times -1 is never decremented, so it fires on every matching call.
            if (fault.times > 0)
                --fault.times;
            // A garbling fault lets the real read run; xRead overwrites the bytes afterwards.
            if (fault.garble) {
                if (garble)
                    *garble = true;
                ++g_fired;
                return SQLITE_OK;
            }
            error = fault.systemError;
            break;
        }
    }
    if (error == 0)
        return SQLITE_OK;
    ++g_fired;
    // Each operation gets the extended code a real refusal would bring. A write failing with
    // ENOSPC becomes SQLITE_FULL, like a disk that really is full.
    int rc = SQLITE_IOERR;
    switch (operation) {
    case Operation::Read: rc = SQLITE_IOERR_READ; break;
    case Operation::Write: rc = error == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE; break;
    case Operation::Sync: rc = SQLITE_IOERR_FSYNC; break;
    case Operation::Truncate: rc = SQLITE_IOERR_TRUNCATE; break;
    case Operation::Size: rc = SQLITE_IOERR_FSTAT; break;
    default: break;
    }
    // Recorded here because the call returns before noted() is reached.
    record(path, operation, error, rc);
    errno = error; // what SQLite asks the file system for as the system's error
    return rc;
}

int xClose(sqlite3_file* f)
{
    sqlite3_file* real = under(f);
    // pMethods is null when the real open failed without setting methods; there is nothing to
    // close then.
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    bool garble = false;
    if (const int rc = injected(f, Operation::Read, &garble))
        return rc;
    sqlite3_file* real = under(f);
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    // The buffer is overwritten with a fixed byte only after the real read succeeded, so the file
    // itself is untouched and a failed read keeps its own code.
    if (garble && rc == SQLITE_OK)
        std::memset(buffer, 0xA5, size_t(amount));
    return rc == SQLITE_OK ? rc : noted(f, Operation::Read, rc);
}

// Hands a call on to SQLite's own file, unless a test's fault answers it; a refusal is noted.
template <typename Call>
int handedOn(sqlite3_file* f, Operation operation, Call call)
{
    // An injected code returns before the real call, so the file is never touched.
    if (const int rc = injected(f, operation))
        return rc;
    const int rc = call(under(f));
    return rc == SQLITE_OK ? rc : noted(f, operation, rc);
}

int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    return handedOn(f, Operation::Write,
                    [&](sqlite3_file* real) { return real->pMethods->xWrite(real, buffer, amount, offset); });
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return handedOn(f, Operation::Truncate, [&](sqlite3_file* real) { return real->pMethods->xTruncate(real, size); });
}

int xSync(sqlite3_file* f, int flags)
{
    return handedOn(f, Operation::Sync, [&](sqlite3_file* real) { return real->pMethods->xSync(real, flags); });
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return handedOn(f, Operation::Size, [&](sqlite3_file* real) { return real->pMethods->xFileSize(real, size); });
}

int xLock(sqlite3_file* f, int level)
{
    sqlite3_file* real = under(f);
    const int rc = real->pMethods->xLock(real, level);
    // A connection that only reads asks for the exclusive lock when it closes, to tidy the -wal
    // away if it is the last; the system refuses a write lock on a file open for reading (EBADF),
    // and SQLite goes on without it: nothing failed.
    if (rc != SQLITE_OK && reinterpret_cast<File*>(f)->readOnly && level == SQLITE_LOCK_EXCLUSIVE)
        return rc;
    return rc == SQLITE_OK ? rc : noted(f, Operation::Lock, rc);
}

int xUnlock(sqlite3_file* f, int level)
{
    sqlite3_file* real = under(f);
    // Unlocking, the reserved-lock check and file controls are handed on without being recorded.
    // SQLITE_FCNTL_LAST_ERRNO therefore reaches the real file.
    return real->pMethods->xUnlock(real, level);
}

int xCheckReservedLock(sqlite3_file* f, int* out)
{
    sqlite3_file* real = under(f);
    return real->pMethods->xCheckReservedLock(real, out);
}

int xFileControl(sqlite3_file* f, int op, void* arg)
{
    sqlite3_file* real = under(f);
    return real->pMethods->xFileControl(real, op, arg);
}

int xSectorSize(sqlite3_file* f)
{
    sqlite3_file* real = under(f);
    return real->pMethods->xSectorSize(real);
}

int xDeviceCharacteristics(sqlite3_file* f)
{
    sqlite3_file* real = under(f);
    return real->pMethods->xDeviceCharacteristics(real);
}

int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    sqlite3_file* real = under(f);
    // Methods older than version 2 have no shared-memory entries, so the call is refused with the
    // matching error code.
    if (real->pMethods->iVersion < 2)
        return SQLITE_IOERR_SHMMAP;
    const int rc = real->pMethods->xShmMap(real, region, size, extend, out);
    // SQLITE_READONLY is handed back without a record, as it is not taken for a failure of the
    // file.
    return rc == SQLITE_OK || rc == SQLITE_READONLY ? rc : noted(f, Operation::SharedMemory, rc);
}

int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    sqlite3_file* real = under(f);
    return real->pMethods->iVersion < 2 ? SQLITE_IOERR_SHMLOCK : real->pMethods->xShmLock(real, offset, n, flags);
}

void xShmBarrier(sqlite3_file* f)
{
    sqlite3_file* real = under(f);
    if (real->pMethods->iVersion >= 2)
        real->pMethods->xShmBarrier(real);
}

int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    sqlite3_file* real = under(f);
    return real->pMethods->iVersion < 2 ? SQLITE_OK : real->pMethods->xShmUnmap(real, deleteFlag);
}

int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    sqlite3_file* real = under(f);
    // Methods below version 3 cannot map memory; a null pointer with SQLITE_OK makes SQLite read
    // the page instead.
    if (real->pMethods->iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return real->pMethods->xFetch(real, offset, amount, out);
}

int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    sqlite3_file* real = under(f);
    return real->pMethods->iVersion < 3 ? SQLITE_OK : real->pMethods->xUnfetch(real, offset, p);
}

// Claims version 3; each entry that depends on the version checks the real file's own version
// before calling it.
const sqlite3_io_methods g_methods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    // The name is not copied. It can be null for a temporary file: injected() then arms nothing
    // and record() stores an empty path.
    file->path = name;
    file->readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    sqlite3_file* real = under(f);
    // Cleared before the open so that afterwards it shows whether the real open set methods.
    real->pMethods = nullptr;
    const int rc = g_base->xOpen(g_base, name, real, flags, outFlags);
    // errno is taken right after the open, before any other call can change it.
    const int error = errno;
    // SQLite closes a file whose methods are set, even after a failed open.
    f->pMethods = real->pMethods ? &g_methods : nullptr;
    if (rc != SQLITE_OK)
        record(name, Operation::Open, error, rc);
    return rc;
}

// These calls are handed on unchanged and never recorded.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_base->xFullPathname(g_base, name, n, out); }
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void vfsDlError(sqlite3_vfs*, int n, char* out) { g_base->xDlError(g_base, n, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_base->xDlSym(g_base, handle, symbol); }
void vfsDlClose(sqlite3_vfs*, void* handle) { g_base->xDlClose(g_base, handle); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int vfsSleep(sqlite3_vfs*, int micro) { return g_base->xSleep(g_base, micro); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int vfsGetLastError(sqlite3_vfs*, int n, char* out) { return g_base->xGetLastError(g_base, n, out); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }
int vfsSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) { return g_base->xSetSystemCall(g_base, name, p); }
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs*, const char* name) { return g_base->xGetSystemCall(g_base, name); }
const char* vfsNextSystemCall(sqlite3_vfs*, const char* name) { return g_base->xNextSystemCall(g_base, name); }

// The path as SQLite names a file: absolute, every link resolved (the file's own too: a database
// reached through a link is named by its target).
QString asSqliteNames(const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file that does not exist yet; then only its folder is
    // resolved. With link pointing to /srv and db not yet created, "/data/link/db" gives
    // "/srv/db".
    if (const QString whole = info.canonicalFilePath(); !whole.isEmpty())
        return whole;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

} // namespace

void install()
{
    static std::once_flag once;
    // call_once keeps a second or concurrent call from registering the layer again.
    std::call_once(once, [] {
        sqlite3_initialize();
        // A null name asks for the current default, the layer SQLite would otherwise use.
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base)
            return;
        g_vfs = sqlite3_vfs{};
        // Capped at 3 because only the fields up to version 3 are filled in below.
        g_vfs.iVersion = std::min(g_base->iVersion, 3);
        g_vfs.szOsFile = int(sizeof(File)) + g_base->szOsFile;
        g_vfs.mxPathname = g_base->mxPathname;
        g_vfs.zName = "tovix";
        g_vfs.xOpen = vfsOpen;
        g_vfs.xDelete = vfsDelete;
        g_vfs.xAccess = vfsAccess;
        g_vfs.xFullPathname = vfsFullPathname;
        g_vfs.xDlOpen = vfsDlOpen;
        g_vfs.xDlError = vfsDlError;
        g_vfs.xDlSym = vfsDlSym;
        g_vfs.xDlClose = vfsDlClose;
        g_vfs.xRandomness = vfsRandomness;
        g_vfs.xSleep = vfsSleep;
        g_vfs.xCurrentTime = vfsCurrentTime;
        g_vfs.xGetLastError = vfsGetLastError;
        if (g_vfs.iVersion >= 2)
            g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        if (g_vfs.iVersion >= 3) {
            g_vfs.xSetSystemCall = vfsSetSystemCall;
            g_vfs.xGetSystemCall = vfsGetSystemCall;
            g_vfs.xNextSystemCall = vfsNextSystemCall;
        }
        // The second argument 1 makes this layer the default for connections opened after it.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

QString Failure::reason() const
{
    // The system's error is preferred; SQLite's text for the code is used only when there is none.
    if (systemError != 0)
        return QString::fromLocal8Bit(std::strerror(systemError));
    return QString::fromUtf8(sqlite3_errstr(sqliteCode));
}

QString Failure::how() const
{
    QString what;
    switch (operation) {
    case Operation::Open: what = QStringLiteral("could not be opened"); break;
    case Operation::Read: what = QStringLiteral("could not be read"); break;
    case Operation::Write: what = QStringLiteral("could not be written"); break;
    case Operation::Sync: what = QStringLiteral("could not be flushed to the disk"); break;
    case Operation::Truncate: what = QStringLiteral("could not be cut to its size"); break;
    case Operation::Size: what = QStringLiteral("could not be measured"); break;
    case Operation::Lock: what = QStringLiteral("could not be locked"); break;
    case Operation::SharedMemory: what = QStringLiteral("could not be shared between connections"); break;
    }
    return what + QStringLiteral(" (") + reason() + u')';
}

QString Failure::told() const
{
    return QStringLiteral("The file '%1' ").arg(QDir::toNativeSeparators(file)) + how();
}

quint64 mark()
{
    // Read without the lock; any failure recorded after this returns carries a serial at least
    // this large.
    return g_serial.load();
}

QList<Failure> failuresSince(quint64 mark)
{
    const std::lock_guard lock(g_mutex);
    QList<Failure> out;
    for (const Failure& f : g_failures)
        if (f.serial >= mark)
            out << f;
    return out;
}

bool isOf(const Failure& f, const QString& path)
{
    if (path.isEmpty())
        return false;
    // The recorded name is the one SQLite used. Comparing both the resolved path and the given one
    // matches whichever form reached SQLite.
    const QString file = asSqliteNames(path);
    for (const QString& name : {file, path}) {
        if (f.file == name)
            return true;
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (f.file == name + QLatin1String(suffix))
                return true;
    }
    return false;
}

std::optional<Failure> failureOf(quint64 mark, const QString& path)
{
    // The list is in serial order, so the first match is the earliest failure since mark.
    for (const Failure& f : failuresSince(mark))
        if (isOf(f, path))
            return f;
    return std::nullopt;
}

std::optional<Failure> firstFailure(quint64 mark)
{
    const QList<Failure> all = failuresSince(mark);
    if (all.isEmpty())
        return std::nullopt;
    return all.constFirst();
}

void failCalls(const QString& pathEnd, Operation operation, int systemError, int skip, int times)
{
    const std::lock_guard lock(g_mutex);
    g_faults.push_back({QFile::encodeName(pathEnd), operation, systemError, skip, times});
    // Set after the fault is in the list, so a call that sees the flag set also finds the fault
    // under the lock.
    g_armed = true;
}

void garbleReads(const QString& pathEnd, int skip, int times)
{
    const std::lock_guard lock(g_mutex);
    // A garbling fault carries system error 0 and its garble flag set.
    g_faults.push_back({QFile::encodeName(pathEnd), Operation::Read, 0, skip, times, true});
    g_armed = true;
}

void clearFaults()
{
    const std::lock_guard lock(g_mutex);
    // Clearing also resets the count of fired faults, so each test starts from zero.
    g_faults.clear();
    g_armed = false;
    g_fired = 0;
}

int faultsFired()
{
    return g_fired.load();
}

} // namespace SqliteFiles
