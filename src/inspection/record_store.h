#pragma once

#include "platform/printer.h"
#include "platform/tovix_error.h"
#include "inspection/certificate_source.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <limits>
#include <optional>

// Storing and withdrawing a test: the tbl_Details row, its photograph and the certificate counter
// (setting PASSPUCC or FAILPUCC), without widgets.
//
// The row lives in the database and the counter in the settings file, so no single transaction
// can hold both. The steps are ordered so that an interruption at any point can never hand out a
// certificate number twice, nor lose one, and leaves nothing half stored:
//
//   save:     refuse a number already stored -> choose a free photograph name -> capture into a
//             pending file -> insert and commit the row -> move the photograph into place (never
//             over another file) -> write the counter.
//   withdraw: read the row -> decide the counter (below) -> cancel the certificate's print jobs
//             still waiting in a queue -> give the serial back to the counter when it stands at
//             it -> delete the row -> delete the photograph.
//
// A withdrawal is whole or not at all: the counter is given the serial back before anything is
// removed, and a counter that stands at the serial but cannot be written removes nothing (the test
// stays saved under its number, and the operator is told why). A counter that stands behind the
// serial in counting order (its save could not write it, so the numbering reads past the stored
// tests, also at the wrap from 999999 to 000000) needs no write: once the row is gone the number
// comes again by itself. A counter that has moved on past the serial (the number would never come
// again) refuses the withdrawal too. So a withdrawal never skips a number.
//
// A save interrupted before the commit leaves no row (its pending photograph is deleted by
// recover()); one interrupted after the commit leaves the row, and recover() moves its pending
// photograph into place and brings the counter up past the stored serials that follow it, so the
// next number shown is never one already stored. A withdrawal interrupted after the counter was
// given back leaves the test stored with its counter behind it (the numbering reads past it); one
// interrupted after the row was deleted leaves a photograph no row names, which harms no one (no
// save takes a name whose file exists). Work files of withdrawals cut short by an earlier version
// of the program, which set the photograph aside first, are still completed by recover().
//
// Wiring:
//   - start-up, once the centre's codes are read and before any window reads a row, on the
//     start's fresh connection: recover() settles every work file (the only place that finds
//     those of a commit whose outcome the disk left unknown: the program stopped then, see
//     DiskStop); what it cannot finish waits for the next time;
//   - frmNew's window opening and cmdReset_Click, before the next number is shown:
//       RecordStore::recover(app().CentreLabelCode, app().CentreStationCode); the number is shown
//       whatever it throws or reports (Numbering::nextPassedNumber goes on from the stored tests
//       while a counter cannot be brought up to them), then counterFailure or the error is told
//   - cmdSave_Click, after its checks and after building the 91 column values:
//       try { auto r = RecordStore::saveTest({row, Text1[0]->text(), Text1[28]->text()},
//                                          [&](const QString& p) { camera->saveFrame(p); });
//             if (r.afterCommit) RecordStore::showSaveError(*r.afterCommit);   // saved all the same
//             else if (!r.counterNotWritten.isEmpty()) ... told as saved, with why the counter is not
//             ... success box, lock, Save disabled, Print enabled, saved-unprinted flag set ...
//       } catch (const TovixError& e) { RecordStore::showSaveError(e); ... Save stays enabled ... }
//   - RollbackUnprintedTest: RecordStore::rollbackUnprintedTest(Text1[0]->text(), Text1[28]->text());
//       a TovixError means the test was not withdrawn and stays saved (Reset stops, a close is
//       refused); a photoError in the result is shown but the test is withdrawn.
namespace RecordStore {

inline constexpr int ColumnCount = Details::ColumnCount;
inline constexpr int PictureColumn = 19;

struct SaveRequest
{
    QVariantList row;      // the 91 column values in column order; a null value is not written.
                           // Column 19 (Picture) is set here. Columns 7 (CerNo), 38 (Fee) and 39
                           // (Month) must be numbers, numeric text or empty text (stored null).
    QString certificateNo; // Text1(0) as shown
    QString result;        // Text1(28): "PASS" or "FAIL"
};

// Writes the current still to the given path (VideoCapture::saveFrame); throws TovixError 10 when
// there is no image.
using Capture = std::function<void(const QString& path)>;

struct SaveResult
{
    QString pictureName;                   // the stored Picture value, e.g. "P7.qzp" or "P7_2.qzp"
    // A step after the commit failed (moving the photograph into place): the test is saved all
    // the same, recover() completes it at the next opening or Reset.
    std::optional<TovixError> afterCommit;
    // Not empty: the counter could not be written, in the words to tell the operator (the test is
    // saved under its number; the next numbers go on after the stored tests all the same).
    QString counterNotWritten;
};

// Throws TovixError with nothing stored and no file left behind: 3315 when the certificate number
// is empty, 3022 when it already has a row (both checked before the camera is used), 10 when there is no image, 13 when a
// numeric column holds text that is not a number, database errors as they come.
SaveResult saveTest(const SaveRequest& request, const Capture& capture);

// True when a row with this certificate number (compared without regard to case) exists.
bool certificateStored(const QString& certificateNo);

// The boxes of Save's failure path (critical icon, OK):
//   10: "without image of the vehicle not possible to save data." titled "Saving Data";
//   3022, 3315: the refusal's own text, titled "Saving Data" + 15 blanks;
//   others: "Error No : " n "\r\r\r\n" description, titled "Saving Data" + 15 blanks.
void showSaveError(const TovixError& e);
inline constexpr const char* SaveErrorTitle = "Saving Data               ";
inline constexpr const char* NoImageText = "without image of the vehicle not possible to save data.";
inline constexpr const char* NoImageTitle = "Saving Data";

struct RollbackResult
{
    bool rowDeleted = false;       // false: there was no row of that number
    bool counterGivenBack = false; // the counter stood at the serial and was written back; false
                                   // when it needed no write (it stood behind the serial)
    bool photoDeleted = false;     // false: the file was already gone
    std::optional<TovixError> photoError; // the file could not be deleted (the test is withdrawn)
    // Print jobs of the test that the print system could not cancel (the test is withdrawn all the
    // same; the operator is told, see Printer::notCancelledText).
    QList<Printer::CancelFailure> jobsNotCancelled;
};

// Withdraws a saved, unprinted test, whole or not at all (see above): cancels the print jobs kept
// under its number that still wait in a queue (Printer::cancelJobs: a queue started again never
// prints the certificate of a number issued again), gives its serial back to PASSPUCC / FAILPUCC
// (serial 000123 -> "000122") when the counter stands at it, deletes its row (bound, at most one
// row, in a transaction) and then the photograph its row names (without a row: the usual name,
// unless another stored test names it). Throws TovixError, with nothing removed, when the row
// cannot be read or deleted, when the counter stands at the serial and cannot be written, or when
// it has moved on past the serial; its words say that the test (by its number) was not withdrawn
// and stays saved, why, and what to do.
RollbackResult rollbackUnprintedTest(const QString& certificateNo, const QString& result);

struct RecoveryResult
{
    int photosMoved = 0;     // pending photographs of stored tests moved into place
    int photosDiscarded = 0; // work files of tests not stored (or no longer), deleted
    int restoredPhotosMoved = 0; // photographs of an interrupted restore moved into place
    int restoredPhotosLeft = 0;  // ... that could not be moved now (they wait for the next time)
    int countersGivenBack = 0; // serials of withdrawals cut short, given back
    bool passCounterAdvanced = false; // written up to its stored tests
    bool failCounterAdvanced = false;
    // Not empty: a counter behind its stored tests could not be written (both are written in one
    // write), in the words to tell the operator. The numbers shown go on from the stored tests all
    // the same (counterPastStored).
    QString counterFailure;
    // A work file that could not be finished (the first such failure): the others, and the
    // counters, are seen to all the same; it waits for the next time. A withdrawal cut short whose
    // serial could not be given back is one of them: its work file stays, so the serial is given
    // back once the counter can be written.
    std::optional<TovixError> problem;
    // A restore whose process ended before its tests were committed (its record was left): the
    // file it was restoring, and the counters it had raised already (they stay raised).
    struct UnfinishedRestore
    {
        QString file;
        QString passBefore, passNow, failBefore, failNow;
    };
    std::optional<UnfinishedRestore> unfinishedRestore;
};

// What the operator is told of a restore that did not complete: the file, to be restored again,
// and the counters it had raised, whose numbers stay passed over.
QString unfinishedRestoreText(const RecoveryResult::UnfinishedRestore& u);

// Completes or undoes a save that was interrupted, and a withdrawal cut short by an earlier version
// (a work file whose test has no row: its serial goes back to the counter that still stands at it,
// or only past stored tests that followed it), then brings each
// counter whose next number is already stored (label code + station code + serial, "F" in front
// for FAILPUCC) up to counterPastStored, both in one write; one that cannot be written is
// reported in counterFailure, not thrown. A work file that cannot be finished is reported in
// problem and the rest goes on. A restore's record (PhotoFiles::restoreRecord) is settled with its
// work files: gone once they are, told in unfinishedRestore when its tests were never committed.
// Throws when the stored tests cannot be read whole, or a work folder cannot be listed whole
// (FolderListing::Unread), before it has deleted or moved anything on what it read. Cheap: one
// listing of a (normally empty) work folder and one indexed range read per counter, two when the
// counter is far behind.
// progress is finishRestoredPhotos' (the start shows it).
RecoveryResult recover(const QString& labelCode, const QString& stationCode,
                       const std::function<void(qint64 done, qint64 total)>& progress = {});

// The words for a counter that could not be written, wherever it is told (always with the
// exclamation icon, tellCounterNotWritten): after the save of savedNumber, or (savedNumber empty)
// when the counters keys could not be brought up to the tests already stored. reason is the
// store's own (SettingsStore::lastFailureReason()).
QString counterNotWrittenText(const QString& savedNumber, const QStringList& keys, const QString& reason);
void tellCounterNotWritten(const QString& text, const QString& title);
// Tells what a recovery has to tell, in order: the counters not written, a work file not finished,
// a restore that did not complete.
void tellRecovery(const RecoveryResult& r);

// The text a counter's next number is taken from (Numbering::nextSerial): the counter (key) as
// stored, or, when its next number is already stored under prefix (label code + station code, "F"
// in front for FAILPUCC), the last serial of the run of stored serials that follows it; when that
// run is long (a counter far behind, as after a reinstall) the highest serial stored under the
// prefix. So the next number is never a stored one, whether or not the counter could be written.
QString counterPastStored(const QString& key, const QString& prefix);
// counterPastStored, or the counter as stored when the stored tests cannot be read (why in
// *unread, when given): for a number that is only shown or judged, never stored without Save's own
// check of it.
QString counterPastStoredOrAsStored(const QString& key, const QString& prefix,
                                    std::optional<TovixError>* unread = nullptr);

// The counters after a restore, in counting order (Numbering::comesAfter): each counter (PASSPUCC
// for labelCode + stationCode + serial, FAILPUCC for "F" in front) is raised only to the restored
// serials of its kind that come after where it stood (read past the stored tests), to the
// furthest of them; a restore never moves a counter back. A counter that had given nothing yet
// (none of the centre's tests of its kind stored, the counter at 000001 or below, as on a new
// installation) takes the serial of the latest restored test of its kind (by date, time of day
// and storing order), so that a restore onto a new machine continues the centre's numbering. A
// counter behind its stored tests is written up to them as well. So the places are taken before
// the restore stores anything (countersBeforeRestore), and the restored tests are the rows stored
// after that. Gives the counters' texts before, for lowerCountersBack(). One read of the restored
// rows per counter; both counters in one write: a write that fails throws TovixError (the
// store's own words) with neither raised.
struct CounterPlaces
{
    struct Place
    {
        qint64 last = 0;     // where the numbering stood (the counter past the stored tests)
        bool unused = false; // the counter at 000001 or below, as a new installation's
    };
    QString labelCode, stationCode;
    qint64 lastRowid = 0; // the last row stored before the restore
    Place pass, fail;
};
CounterPlaces countersBeforeRestore(const QString& labelCode, const QString& stationCode);
struct CountersBefore
{
    std::optional<QString> pass; // set when PASSPUCC was raised: its text before
    std::optional<QString> fail; // the same for FAILPUCC
    QString passRaisedTo, failRaisedTo;
};
CountersBefore raiseCountersToStored(const CounterPlaces& places);
// Whether a serial is stored under prefix (a centre's label code + station code, "F" in front for
// its failed tests), in a row up to upToRowid: numbers of other codes (another centre's tests,
// brought by a restore) do not count. One indexed read.
bool anySerialStored(const QString& prefix, qint64 upToRowid = std::numeric_limits<qint64>::max());
// The order in which tests were issued, as an SQL ordering of tbl_Details: by date, then time of
// day (TestTime read as a time, "hh:mm AP" and the other forms stored), then storing order;
// direction ("desc" or empty) goes with each key.
QString issueOrderSql(const QString& direction = {});
// Puts back what raiseCountersToStored changed, where the counter still holds what it wrote (the
// restore that raised them failed before its tests were stored). One that cannot be written
// stays raised (numbers skipped, never given twice).
void lowerCountersBack(const CountersBefore& before);

struct RestoredPhotosResult
{
    int moved = 0;   // put in place
    int renamed = 0; // ... of them under another name than the one chosen, which had been taken
    int left = 0;    // could not be moved (they stay and wait for the next time)
    int named = 0;   // work files a stored test's row names (those of a restore whose tests were committed)
    QString problem; // why the first of those could not
};

// Finishes the photographs of a restore that was interrupted (PhotoFiles::restoreFolder()): a
// work file whose test's row names it goes into place (placeRestoredPhoto); any other (those of a
// restore that never committed) is deleted first, all at once, with one sync of the folder at the
// end. One file that cannot be finished never stops the others, nor its caller: it stays for the
// next time and is counted. Part of recover(), which start-up runs before any window shows; a
// restore runs it before it begins. Throws, having deleted and moved nothing, when the work folder
// cannot be listed whole or the look-up of the rows that name its work files cannot be read
// whole. progress, when given, is told the work files
// put in place: once before the first (0 of all, only when a row names any), then as they go.
RestoredPhotosResult finishRestoredPhotos(const std::function<void(qint64 done, qint64 total)>& progress = {});

// Puts the photograph of a restored test into place: the work file workPath goes to the name
// `name` that the test's row (certificateNo) holds. When something has taken that name since it
// was chosen (a file copied there, another program), the photograph goes under the next free name
// instead (freeFileName; `taken` says which names other rows or work files hold), and the row is
// changed to that name first. Meanwhile the photograph is under both work names, so wherever this
// is interrupted a work file remains that the row names, which finishRestoredPhotos() completes.
// Gives the name used. Throws TovixError when the file cannot be moved (the work file stays) or
// the row no longer names it.
QString placeRestoredPhoto(const QString& certificateNo, const QString& name, const QString& workPath,
                           const std::function<bool(const QString& name)>& taken);

// Whether a stored test holds the photograph name `name` in Picture, compared as that column
// compares (without regard to case): one look-up on the column's index, the statement prepared
// once. Rows after lastRowid (those a running restore appends) and the row exceptRowid (a stored
// test taking its photograph back, whose own name is its own) do not count. Every name given to
// a photograph goes through this: a name any stored test holds is taken, also when its file is
// gone.
bool pictureHeld(const QString& name, qint64 lastRowid = std::numeric_limits<qint64>::max(), qint64 exceptRowid = 0);

// Tests: called after each step of a save or a withdrawal; may throw to abort it there, or end
// the process to interrupt it.
enum class Step {
    Captured, Inserted, Committed, PhotoInPlace, CounterWritten,   // save
    CounterGivenBack, RowDeleted, PhotoDeleted,                     // withdrawal
    WorkFileFinished,                                               // recover(), each work file seen to
    RestoredPhotoUnderTwoNames, RestoredPhotoRenamed,               // placeRestoredPhoto, name taken
    RestoredPhotoFinished                                           // finishRestoredPhotos, each work file done
};
void setStepHook(std::function<void(Step)> hook);

} // namespace RecordStore
