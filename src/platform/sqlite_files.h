#pragma once

#include <QList>
#include <QString>

#include <optional>

// The files SQLite reads and writes, as this program knows them: a thin file system over SQLite's
// own (the "unix" one), made SQLite's default by install() before the first connection opens, so
// that every connection (the database, a backup being written, a file being restored, the copies
// a restore reads) goes through it. Each call is handed on unchanged; one that the system refuses
// is written down with the file it was for, what was asked (read, write, sync, ...) and the
// system's error, so that a failure is told for the file that failed and how, never guessed from
// the connection's last words ("disk I/O error", "database disk image is malformed").
//
// A read that finds the file shorter than asked is no failure here (SQLite treats it as the end of
// the file). The calls cost what SQLite's own do: nothing is taken or allocated unless a call
// fails (or a test has armed a fault).
namespace SqliteFiles {

// Makes the layer SQLite's default file system; the first call does it, later ones nothing. Call
// before the first connection opens: one opened before keeps SQLite's own.
void install();

enum class Operation { Open, Read, Write, Sync, Truncate, Size, Lock, SharedMemory };

struct Failure
{
    quint64 serial = 0;   // in the order failures came (see mark())
    QString file;         // the path SQLite opened
    Operation operation = Operation::Read;
    int systemError = 0;  // errno (0: the system gave none, e.g. a file system that returned less than it holds)
    int sqliteCode = 0;   // what SQLite was given back (extended code)

    // "could not be read (Input/output error)": what happened to the file, in the operator's words.
    QString how() const;
    // "The file '<file>' could not be read (Input/output error)".
    QString told() const;
    // The system's reason, or SQLite's when the system gave none.
    QString reason() const;
    // A read refused (or a file that could not be opened to read): the file's content is not known.
    bool isRead() const { return operation == Operation::Read || operation == Operation::Open || operation == Operation::Size; }
};

// The serial the next failure will carry: failures since a mark are those with a serial >= it.
quint64 mark();

// The failures recorded since mark (the last 64 at most), in order.
QList<Failure> failuresSince(quint64 mark);

// Whether f is a failure of the file at path or of a file SQLite keeps beside it (its -wal, -shm,
// -journal); path is compared as SQLite names files (absolute, links resolved).
bool isOf(const Failure& f, const QString& path);

// The first failure since mark of the file at path or of a file SQLite keeps beside it (its -wal,
// -shm, -journal); path is compared as SQLite names files (absolute, links resolved).
std::optional<Failure> failureOf(quint64 mark, const QString& path);

// The first failure since mark of any file.
std::optional<Failure> firstFailure(quint64 mark);

// Tests only: makes calls of files whose path ends with pathEnd fail as the system would with
// systemError: the calls of that operation after the first `skip` ones, `times` of them (-1: every
// one). Reads, writes, syncs, truncations and size queries can fail so. clearFaults() ends them.
void failCalls(const QString& pathEnd, Operation operation, int systemError, int skip = 0, int times = 1);
// Tests only: reads of files whose path ends with pathEnd succeed but give wrong bytes (a disk that
// hands back another sector): the reads after the first `skip` ones, `times` of them (-1: every
// one). The file itself is not changed. clearFaults() ends them.
void garbleReads(const QString& pathEnd, int skip = 0, int times = 1);
void clearFaults();
// Tests only: how many calls the armed faults have failed so far.
int faultsFired();

} // namespace SqliteFiles
