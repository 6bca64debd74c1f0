#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// Prints that fail the ways a centre meets them, and the printer back again. The test's prints go
// to a PDF folder (TestEnv::printFolder()); each failure changes what that relies on:
//   FolderUnwritable  error 76: a file stands where the PDF folder should be made;
//   NoPrinter         error 482: no PDF folder, no printer installed at all;
//   NoneChosen        error 482: no PDF folder, printers installed, none chosen, no system default;
//   QueueRefuses      error 482: no PDF folder, the chosen queue refuses every job;
//   QueueStopped      error 482: no PDF folder, the chosen queue is stopped (it would take the job
//                     and keep it): nothing is sent.
// In the print prompt, NoneChosen's error is followed by the printer choice (answerPrompt()).
class DialogScript;

namespace FailingPrinter {

enum class Cause { FolderUnwritable, NoPrinter, NoneChosen, QueueRefuses, QueueStopped };

// The stopped queue's name and what the print system says of it.
inline constexpr const char* StoppedQueue = "TovixStopped";
inline constexpr const char* StoppedReason = "paused";
inline constexpr const char* StoppedMessage = "Stopped by the operator";

// The queues the stand-in print system was handed a job for since the last fail().
QStringList& handed();

// Makes every print fail for that cause (the PDF folder must not exist yet).
void fail(Cause cause, const QString& printFolder);
// Prints go to the PDF folder again: the print system and printers of the machine, no print job
// kept, $TOVIX_PRINT_TO set, and no file in the folder's place.
void restore(const QString& printFolder);

// The rows of a _data() table that fails a print prompt's Print once for each cause and then
// closes the prompt, by Cancel or by its close box in turn: columns "cause" and "closeBox".
void addPromptFailureRows();

// The start of the error box each cause gives in the print prompt: "Error No : 76\r\n\r\nPath
// not found: ", ...
QString errorText(Cause cause);

// Queues the answers to the boxes a failed Print of the print prompt shows: OK to the error and,
// where the printer choice follows it (NoneChosen), the choice cancelled. Returns how many boxes.
int answerPrompt(DialogScript& script, Cause cause);

} // namespace FailingPrinter

Q_DECLARE_METATYPE(FailingPrinter::Cause)
