#pragma once

#include "platform/sqlite_files.h"

#include <QString>

#include <functional>

// A commit of the working database whose outcome the disk left unknown: the sync of its -wal (or
// journal) refused, or a write refused for a reason other than room. The commit's frames may lie
// on the disk or not: the connection that wrote them cannot tell, nor can any other connection
// of this process (they share its view), and only a start on the files as the disk holds them
// reads the truth back. So the running program stops as a database does when it cannot be sure
// that a sync reached the disk:
//
//   1. it is marked stopped: from here on the database answers nothing (Database::connection()
//      throws), no photograph or work file is moved or removed (PhotoFiles), no setting is written
//      (SettingsStore): every step that comes after, a catch block's clean-up, the operator's next
//      click, a closing window, refuses instead of deciding from a view the disk may not hold;
//   2. the operator is told that the disk failed while what was being written, that it may be
//      stored or not, that Tovix ends now and settles it at its next start, and what to look at
//      then; in the program's last box (Dialogs::lastMessage): no progress window left to come
//      over it, nothing above it taking input, its OK the way out;
//   3. the program ends at once (end()), running nothing more of its own: no window's closing
//      rule, no checkpoint of the database. The next start, on a fresh connection, reads the
//      files back and settles every work file before any window reads a row.
//
// Detected in one place, the database layer (Database::stopIfCommitUnknown), for every writer; a
// writer names what it writes with a Writing scope so that the operator is told it in its words.
namespace DiskStop {

// While alive, a commit found unknown is told as this step's. Innermost wins.
//   during:  "the test AB017000002 was being stored"
//   outcome: "The test may be stored or not; its photograph is kept."
//   after:   what to look at once started again, after the general advice: "Then open the saved
//            tests and look for AB017000002 before saving it again."
// Every writer names its own: the operator must know what to check after the start.
class Writing
{
public:
    Writing(QString during, QString outcome, QString after);
    ~Writing();
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

    QString during, outcome, after;

private:
    Writing* m_outer;
};

// The words of a stop for failure f of the file SQLite names, in the innermost Writing's terms.
QString text(const SqliteFiles::Failure& f);

// Stops the program for failure f (see above): marks it stopped, tells the operator (critical
// box), ends the program. Returns only where a test has put its own end in place; the program is
// stopped all the same.
void stop(const SqliteFiles::Failure& f);

// Whether the program has stopped (Dialogs then shows and asks nothing: the stop's own box is the
// last the program shows).
bool stopped();
// What a step refused because the program has stopped says (the stop's own words).
QString refusal();
// Throws TovixError (refusal()) when the program has stopped.
void refuseWhenStopped();

// Tests: what ending the program does (by default the process ends at once, with status 3);
// an empty function restores the default. clearForTests() forgets a stop.
void setEnd(std::function<void()> end);
void clearForTests();

} // namespace DiskStop
