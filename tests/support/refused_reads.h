#pragma once

#include <QString>

// Reads of the working database that the disk refuses while a handler runs, as an operator meets
// them: another program has just written to the database file (the -wal's pages folded into it,
// as a program that used the database does when it closes), so the program's connection reads
// its pages from the disk again at its next statement, not from memory; and the disk then
// refuses the reads of the database file from some point on (EIO).
//
// A click is tried once for every read it makes, each refused in turn:
//   for (int skip = 0;; ++skip) {
//       ... a fresh world ...
//       RefusedReads refused(skip);
//       QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
//       ... the click ...
//       if (refused.end() == 0) break; // every read went through: each has been refused once
//       ... what the operator is told ...
//   }
class RefusedReads
{
public:
    // How many reads a click may make before a test takes it for a loop that never ends.
    static constexpr int MostReads = 400;

    // Another program writes the database file (anotherProgramWrites), then the reads of the
    // database file after the first `skip` fail, every one.
    explicit RefusedReads(int skip);
    ~RefusedReads();
    RefusedReads(const RefusedReads&) = delete;
    RefusedReads& operator=(const RefusedReads&) = delete;

    // Empty when another program's write went through (QVERIFY2 it): else what failed, and no
    // read is refused.
    QString failure() const { return m_failure; }

    // Ends the fault: the disk reads again. Gives how many reads were refused.
    int end();

    // What another program does to the database: a checkpoint that writes the -wal's pages into
    // the file and leaves the -wal empty. Gives what failed, empty text when it went through.
    static QString anotherProgramWrites();

private:
    QString m_failure;
    bool m_armed = false;
    int m_fired = 0;
};
