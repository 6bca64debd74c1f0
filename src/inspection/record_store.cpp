#include "inspection/record_store.h"

#include "platform/database.h"
#include "platform/disk_stop.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/prepared_query.h"
#include "platform/settings_store.h"
#include "inspection/certificate_source.h"
#include "inspection/numbering.h"
#include "inspection/photo_files.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

namespace RecordStore {
namespace {

std::function<void(Step)>& stepHook()
{
    static std::function<void(Step)> h;
    return h;
}

void reached(Step s)
{
    if (stepHook())
        stepHook()(s);
}

constexpr int NumericColumns[] = {7, 38, 39};
const char* const NumericNames[] = {"CerNo", "Fee", "Month"};

QVariant numericValue(const QVariant& v, const char* column)
{
    if (v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Short:
        return v;
    default:
        break;
    }
    const QString text = v.toString();
    if (Num::trimBlanks(text).isEmpty())
        return QVariant();
    if (!Num::isNumeric(text))
        throw TovixError(ErrorNo::TypeMismatch,
                         QStringLiteral("Type mismatch: \"%1\" is not a number for %2.").arg(text, QLatin1String(column)));
    return Num::val(text);
}

SqlFailure commitFailure(QSqlDatabase& db)
{
    return sqlFailure(db, db.lastError(), QStringLiteral("The test could not be stored."));
}

constexpr qint64 LastSerial = 999999;

// Runs of stored serials up to this length are walked row by row, longer ones are not.
constexpr int ShortRun = 64;

// The serial of a stored certificate number of this prefix (which the range of the query
// guarantees), or -1 when it is not the prefix and six digits.
qint64 serialOf(const QString& pucc, qsizetype prefixLength)
{
    if (pucc.size() != prefixLength + 6)
        return -1;
    qint64 n = 0;
    for (QChar c : pucc.right(6)) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

struct Run
{
    qint64 last = -1; // the last serial of the run, -1: its first serial is not stored
    bool complete = true; // false: the walk stopped at its row limit
};

// Walks the stored numbers prefix + from .. prefix + to in order (one indexed range read) as far
// as the first serial not stored, reading at most `limit` rows (0: no limit).
Run walkRun(const QString& prefix, qint64 from, qint64 to, int limit)
{
    QString sql = QStringLiteral("select PUCCNo from tbl_Details where PUCCNo >= ? and PUCCNo <= ? order by PUCCNo");
    QVariantList binds{prefix + Num::zeroPad(from, 6), prefix + Num::zeroPad(to, 6)};
    if (limit > 0) {
        sql += QStringLiteral(" limit ?");
        binds << limit;
    }
    QSqlQuery q = sqlExec(sql, binds);
    Run run;
    qint64 expected = from;
    int rows = 0;
    while (nextRow(q)) {
        ++rows;
        const qint64 s = serialOf(q.value(0).toString(), prefix.size());
        if (s < 0)
            continue;
        if (s != expected)
            return run;
        run.last = s;
        ++expected;
    }
    // prefix + from, when stored, is the first row read: without it the run is empty.
    run.complete = limit == 0 || rows < limit || run.last < 0;
    return run;
}

// The lowest (or highest) serial stored under prefix from `from` to `to`, -1 when none: one
// indexed read.
qint64 storedIn(const QString& prefix, qint64 from, qint64 to, bool highest)
{
    if (from > to)
        return -1;
    QSqlQuery q = sqlExec(QStringLiteral("select PUCCNo from tbl_Details where PUCCNo >= ? and PUCCNo <= ? order by PUCCNo ")
                              + (highest ? QStringLiteral("desc") : QStringLiteral("asc")),
                          {prefix + Num::zeroPad(from, 6), prefix + Num::zeroPad(to, 6)});
    while (nextRow(q))
        if (const qint64 s = serialOf(q.value(0).toString(), prefix.size()); s >= 0)
            return s;
    return -1;
}

// The highest serial stored under prefix from `from` on, -1: none.
qint64 highestStored(const QString& prefix, qint64 from)
{
    return storedIn(prefix, from, LastSerial, true);
}

// Where a counter whose next serial is `next` must stand so that its next number is not stored:
// the last serial of the run of stored serials that begins at `next` (going on from 999999 to
// 000000), -1 when `next` itself is free. A run longer than ShortRun (a counter far behind, as
// after a reinstall) ends at the highest serial stored under the prefix, without reading the
// serials in between; only when that is 999999 is the run walked to its end.
qint64 lastOfStoredRun(const QString& prefix, qint64 next)
{
    Run run = walkRun(prefix, next, LastSerial, ShortRun);
    if (!run.complete) {
        const qint64 top = highestStored(prefix, next);
        run = top < LastSerial ? Run{top, true} : walkRun(prefix, next, LastSerial, 0);
    }
    if (run.last == LastSerial && next > 0) {
        const Run wrapped = walkRun(prefix, 0, next - 1, 0);
        if (wrapped.last >= 0)
            return wrapped.last;
    }
    return run.last;
}

// The serial a counter must stand at so that its next number is not stored: the last of the run
// of stored serials that follows the counter, -1 when the counter's next number is free (or every
// serial is stored, the run going all the way round).
qint64 storedRunPast(const QString& counter, const QString& prefix)
{
    const qint64 next = qint64(Num::val(Numbering::nextSerial(counter)));
    const qint64 last = lastOfStoredRun(prefix, next);
    if (last < 0 || last == (next + LastSerial) % (LastSerial + 1))
        return -1;
    return last;
}

QString counterKey(bool passed)
{
    return QLatin1String(passed ? Numbering::PassCounterKey : Numbering::FailCounterKey);
}

} // namespace

namespace {

// counterPastStored, or the counter as stored when the stored tests cannot be read.
QString pastStoredOrAsStored(const QString& key, const QString& prefix, std::optional<TovixError>* unread)
{
    try {
        return counterPastStored(key, prefix);
    } catch (const TovixError& e) {
        if (unread)
            *unread = e;
        return SettingsStore::get(key);
    }
}

} // namespace

QString counterPastStored(const QString& key, const QString& prefix)
{
    const QString counter = SettingsStore::get(key);
    const qint64 last = storedRunPast(counter, prefix);
    return last < 0 ? counter : Num::zeroPad(last, 6);
}

QString counterPastStoredOrAsStored(const QString& key, const QString& prefix, std::optional<TovixError>* unread)
{
    return pastStoredOrAsStored(key, prefix, unread);
}

void setStepHook(std::function<void(Step)> hook)
{
    stepHook() = std::move(hook);
}

bool certificateStored(const QString& certificateNo)
{
    QSqlQuery q = sqlExec(QStringLiteral("select 1 from tbl_Details where PUCCNo = ? limit 1"), {certificateNo});
    return nextRow(q);
}

SaveResult saveTest(const SaveRequest& request, const Capture& capture)
{
    if (request.row.size() != ColumnCount)
        throw TovixError(ErrorNo::DatabaseFailure,
                         QStringLiteral("A test record has %1 columns, not %2.").arg(ColumnCount).arg(request.row.size()));
    QVariantList row = request.row;
    for (size_t i = 0; i < std::size(NumericColumns); ++i)
        row[NumericColumns[i]] = numericValue(row[NumericColumns[i]], NumericNames[i]);

    // A test is never stored without its number: it could not be printed, found or reprinted.
    if (Num::trimBlanks(request.certificateNo).isEmpty())
        throw TovixError(ErrorNo::EmptyRequired,
                         QStringLiteral("The test has no certificate number; nothing was stored. "
                                        "Press Reset to take the next number."));
    // Checked before the camera is used, so an earlier test's photograph is never overwritten.
    if (certificateStored(request.certificateNo))
        throw TovixError(ErrorNo::DuplicateKey,
                         QStringLiteral("Certificate number %1 is already saved. Press Reset to take the next number.")
                             .arg(Num::trimBlanks(request.certificateNo)));

    // The letter follows the result box exactly; the name is one no other test's photograph has
    // and no stored test holds (its file may be gone, or not restored yet).
    PhotoFiles::PendingPhoto photo(request.certificateNo,
                                   PhotoFiles::freeFileName(request.certificateNo, request.result == QLatin1String("PASS"),
                                                            [](const QString& n) { return pictureHeld(n); }));
    row[PictureColumn] = photo.fileName();
    capture(photo.pendingPath());
    photo.checkWritten();
    reached(Step::Captured);

    // A commit the disk leaves unknown stops the program (the start settles it): the photograph
    // stays in its work file, which the start puts in place when the row is there, deletes if not.
    const QString number = Num::trimBlanks(request.certificateNo);
    const DiskStop::Writing writing(QStringLiteral("the test %1 was being stored").arg(number),
                                    QStringLiteral("The test may be stored or not; its photograph is kept."),
                                    QStringLiteral("Then open the saved tests and look for %1 before saving it again.").arg(number));
    QSqlDatabase db = Database::connection();
    if (!db.transaction())
        throw commitFailure(db);
    try {
        // Only the written columns are named, so the others keep the database default.
        const Details::Insert insert = Details::insertStatement(row);
        sqlExec(db, insert.sql, insert.binds);
        reached(Step::Inserted);
        if (!commitWorking(db))
            throw commitFailure(db);
    } catch (...) {
        // Stopped: nothing more is decided here (the photograph stays, see PendingPhoto).
        if (!DiskStop::stopped())
            db.rollback();
        throw; // the pending photograph is deleted with `photo`
    }
    photo.keep();

    SaveResult result;
    result.pictureName = photo.fileName();
    try {
        reached(Step::Committed);
        photo.commit();
        reached(Step::PhotoInPlace);
        const Numbering::CounterWrite counter = Numbering::counterAfterSave(request.result, request.certificateNo);
        // The test is stored whatever the counter: told as saved, with only the store's reason
        // (its "nothing was stored" is the counter's, not the test's).
        if (!SettingsStore::set(counter.key, counter.value))
            result.counterNotWritten =
                counterNotWrittenText(request.certificateNo, {counter.key}, SettingsStore::lastFailureReason());
        else
            reached(Step::CounterWritten);
    } catch (const TovixError& e) {
        result.afterCommit = e;
    }
    return result;
}

void showSaveError(const TovixError& e)
{
    if (e.number == ErrorNo::NoImage) {
        Dialogs::message(QString::fromLatin1(NoImageText), QString::fromLatin1(NoImageTitle), Dialogs::Icon::Critical);
        return;
    }
    if (e.number == ErrorNo::DuplicateKey || e.number == ErrorNo::EmptyRequired) {
        Dialogs::message(e.description, QString::fromLatin1(SaveErrorTitle), Dialogs::Icon::Critical);
        return;
    }
    Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\r\r\n"), e.description,
                   QString::fromLatin1(SaveErrorTitle));
}

namespace {

QString notWithdrawnLead(const QString& certificateNo)
{
    return QStringLiteral("The test %1 was not withdrawn; it stays saved.\n").arg(Num::trimBlanks(certificateNo));
}

// A withdrawal that could not read or delete the row: the test stays saved under its number, and
// why (a database failure in the words of a withdrawal, never "nothing was stored").
TovixError notWithdrawn(const QString& certificateNo, const TovixError& e)
{
    return TovixError(e.number, notWithdrawnLead(certificateNo) + failureToldFor(e, QStringLiteral("withdrawn")));
}

// The prefix of a certificate number: all but its six-digit serial.
QString prefixOf(const QString& certificateNo)
{
    const QString number = Num::trimBlanks(certificateNo);
    return number.left(number.size() - 6);
}

// Whether the numbering, reading past the stored tests from a counter standing at `at`, reaches
// serial s (it lies in the run of stored serials that follows the counter, in counting order):
// then the number comes again once its row is gone, with no write to the counter. Otherwise the
// counter has moved on past it.
bool counterBehind(qint64 at, qint64 s, const QString& counter, const QString& prefix)
{
    const qint64 last = storedRunPast(counter, prefix);
    return last >= 0 && Numbering::stepsFrom(at, s) <= Numbering::stepsFrom(at, last);
}

} // namespace

RollbackResult rollbackUnprintedTest(const QString& certificateNo, const QString& result)
{
    RollbackResult r;
    // The photograph is the one the row names. Without a row, the usual name is taken only when
    // no other stored test names it.
    QString picture;
    bool rowThere = false, movedOn = false;
    const Numbering::CounterWrite used = Numbering::counterAfterSave(result, certificateNo);
    const qint64 serial = qint64(Num::val(used.value));
    const QString counter = SettingsStore::get(used.key);
    const qint64 at = Numbering::standsAt(counter);
    try {
        QSqlQuery q = sqlExec(QStringLiteral("select Picture from tbl_Details where PUCCNo = ?"), {certificateNo});
        if (nextRow(q)) {
            rowThere = true;
            picture = q.value(0).toString();
        } else {
            picture = PhotoFiles::fileName(certificateNo, result == QLatin1String("PASS"));
            if (pictureHeld(picture))
                picture.clear();
        }
        movedOn = rowThere && at != serial && !counterBehind(at, serial, counter, prefixOf(certificateNo));
    } catch (const TovixError& e) {
        throw notWithdrawn(certificateNo, e);
    }
    // A stored test whose counter has moved on past it stays: withdrawn, its number would never
    // come again.
    if (movedOn)
        throw TovixError(ErrorNo::PathFileAccess,
                         notWithdrawnLead(certificateNo)
                             + QStringLiteral("The counter %1 has moved on past its number (it stands at %2): withdrawn, "
                                              "the number would not be given again. Print its certificate instead.")
                                   .arg(used.key, Num::zeroPad(at, 6)));

    // Before the number is given back, so that no queue started again later prints the
    // certificate of a number issued again.
    r.jobsNotCancelled = Printer::cancelJobs(certificateNo);

    // The number goes back first: a counter that cannot take it back removes nothing.
    if (at == serial) {
        if (!SettingsStore::set(used.key, Numbering::counterForNext(serial)))
            throw TovixError(ErrorNo::PathFileAccess,
                             notWithdrawnLead(certificateNo)
                                 + QStringLiteral("Its number could not be given back to the counter %1:\n%2.\nMake the "
                                                  "settings file writable, then withdraw the test again; or print its "
                                                  "certificate.")
                                       .arg(used.key, SettingsStore::lastFailureReason()));
        r.counterGivenBack = true;
    }
    reached(Step::CounterGivenBack);

    // A delete the disk leaves unknown stops the program with the counter given back: the start
    // finds the row (the numbering reads past it) or not (its number comes next); never a number
    // lost nor given twice.
    const DiskStop::Writing writing(QStringLiteral("the test %1 was being withdrawn").arg(Num::trimBlanks(certificateNo)),
                                    QStringLiteral("The test may be withdrawn or not: either it is still saved, or its "
                                                   "number comes again."),
                                    QStringLiteral("Then open the saved tests and look for %1: if it is there, it is "
                                                   "saved and its certificate can be printed from there.")
                                        .arg(Num::trimBlanks(certificateNo)));
    try {
        QSqlDatabase db = Database::connection();
        if (!db.transaction())
            throw commitFailure(db);
        try {
            QSqlQuery q = sqlExec(db, QStringLiteral("delete from tbl_Details where PUCCNo = ?"), {certificateNo});
            const int n = q.numRowsAffected();
            if (n > 1)
                throw TovixError(ErrorNo::DatabaseFailure,
                                 QStringLiteral("More than one test carries the number %1; nothing was deleted.").arg(certificateNo));
            if (!commitWorking(db))
                throw commitFailure(db);
            r.rowDeleted = n == 1;
        } catch (...) {
            if (!DiskStop::stopped())
                db.rollback();
            throw;
        }
    } catch (const TovixError& e) {
        if (DiskStop::stopped())
            throw; // the counter stays given back, see above
        // The test stays: its counter goes back to where it stood. One that cannot be put back
        // stays behind the test, which the numbering reads past.
        if (r.counterGivenBack)
            (void)SettingsStore::set(used.key, counter);
        throw notWithdrawn(certificateNo, e);
    }
    reached(Step::RowDeleted);

    // Last: a photograph no row names harms no one (no save takes a name whose file exists).
    if (PhotoFiles::isBareName(picture)) {
        try {
            r.photoDeleted = PhotoFiles::remove(PhotoFiles::path(picture));
        } catch (const TovixError& e) {
            r.photoError = e;
        }
    }
    reached(Step::PhotoDeleted);
    return r;
}

QString placeRestoredPhoto(const QString& certificateNo, const QString& name, const QString& workPath,
                           const std::function<bool(const QString&)>& taken)
{
    const bool passed = name.startsWith(u'P');
    QString current = name, work = workPath;
    for (int tries = 0; tries < 1000; ++tries) {
        if (PhotoFiles::moveIntoPlaceIfFree(work, PhotoFiles::path(current)))
            return current;
        const QString next = PhotoFiles::freeFileName(certificateNo, passed, taken);
        if (next == current)
            continue; // free again already
        // The photograph under its next work name as well, then the row, then the old work name
        // goes: an interruption leaves the work file the row names.
        const QString nextWork = PhotoFiles::restoreWorkPathFor(certificateNo, next);
        PhotoFiles::addWorkName(work, nextWork);
        reached(Step::RestoredPhotoUnderTwoNames);
        const DiskStop::Writing writing(QStringLiteral("the photograph of the restored test %1 was being renamed")
                                            .arg(Num::trimBlanks(certificateNo)),
                                        QStringLiteral("The test may name its photograph by the new name or the one "
                                                       "before; the photograph is kept under both until the start puts "
                                                       "it in place."),
                                        QStringLiteral("The restored tests are stored: then open the test %1 among the "
                                                       "saved tests and look at its photograph.")
                                            .arg(Num::trimBlanks(certificateNo)));
        QSqlQuery u = sqlExec(QStringLiteral("update tbl_Details set Picture = ? where PUCCNo = ? and Picture = ?"),
                              {next, certificateNo, current});
        if (u.numRowsAffected() != 1) {
            QFile::remove(nextWork);
            throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("The test %1 no longer names the photograph %2.")
                                                          .arg(Num::trimBlanks(certificateNo), current));
        }
        reached(Step::RestoredPhotoRenamed);
        PhotoFiles::remove(work);
        work = nextWork;
        current = next;
    }
    throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: no free name for ") + PhotoFiles::path(name));
}

bool pictureHeld(const QString& name, qint64 lastRowid, qint64 exceptRowid)
{
    // Picture compares without regard to case (its collation), and so does its index.
    static PreparedQuery held(QStringLiteral("select 1 from tbl_Details where Picture = ? and rowid <= ? and rowid <> ? limit 1"));
    return withPrepared(held, {name, lastRowid, exceptRowid}, [](QSqlQuery& q) { return nextRow(q); });
}

namespace {

// For each work file of a restore, whether its test's row names the photograph it is meant for:
// one look-up of them all on the index of PUCCNo.
QList<bool> namedByTheirRows(const QList<PhotoFiles::Leftover>& files)
{
    QList<bool> named(files.size(), false);
    if (files.isEmpty())
        return named;
    QJsonArray numbers;
    for (const PhotoFiles::Leftover& l : files)
        numbers.append(l.certificateNo);
    QSqlQuery q = sqlExec(QStringLiteral("select n.key, m.Picture from json_each(?) n join tbl_Details m on m.PUCCNo = n.value"),
                          {QString::fromUtf8(QJsonDocument(numbers).toJson(QJsonDocument::Compact))});
    while (nextRow(q)) {
        const qint64 i = q.value(0).toLongLong();
        if (i >= 0 && i < files.size() && !files.at(i).fileName.isEmpty() && q.value(1).toString() == files.at(i).fileName)
            named[i] = true;
    }
    return named;
}

} // namespace

RestoredPhotosResult finishRestoredPhotos(const std::function<void(qint64, qint64)>& progress)
{
    RestoredPhotosResult r;
    // The work files no row names are those of a restore that never committed (or the second work
    // name of one whose row took the other): nothing of them was ever stored, and they go at once,
    // the folder made durable once at the end. Only those a row names are put in place, in sight.
    // Both read whole before anything goes: a work file left out of either would be taken as one
    // no row names (nextRow and FolderListing throw on a part-way failure).
    QList<PhotoFiles::Leftover> all = PhotoFiles::restoreLeftovers();
    {
        const QList<bool> named = namedByTheirRows(all);
        r.named = int(named.count(true));
        QList<PhotoFiles::Leftover> toPlace;
        bool removed = false;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (named.at(i)) {
                toPlace.append(all.at(i));
                continue;
            }
            try {
                removed = PhotoFiles::removeUnsynced(all.at(i).pendingPath) || removed;
            } catch (const TovixError& e) {
                ++r.left;
                if (r.problem.isEmpty())
                    r.problem = e.description;
            }
        }
        if (removed)
            PhotoFiles::syncFolders({PhotoFiles::restoreFolder()});
        all = std::move(toPlace);
    }
    if (progress && !all.isEmpty())
        progress(0, all.size());
    const auto finishOne = [&](const PhotoFiles::Leftover& l) {
        const QFileInfo info(l.pendingPath);
        if (!info.exists() && !info.isSymLink())
            return; // a second work name of one finished before
        // Its row names it (namedByTheirRows), so it goes into place. Taken: a name another work
        // file is meant for, or one a stored row holds (looked up only when the name turns out to
        // be taken).
        const auto taken = [&](const QString& n) {
            for (const PhotoFiles::Leftover& o : all)
                if (o.certificateNo != l.certificateNo && o.fileName.compare(n, Qt::CaseInsensitive) == 0)
                    return true;
            return pictureHeld(n);
        };
        const QString used = placeRestoredPhoto(l.certificateNo, l.fileName, l.pendingPath, taken);
        ++r.moved;
        if (used != l.fileName)
            ++r.renamed;
    };
    qint64 done = 0;
    for (const PhotoFiles::Leftover& l : all) {
        try {
            finishOne(l);
        } catch (const TovixError& e) {
            ++r.left;
            if (r.problem.isEmpty())
                r.problem = e.description;
        }
        ++done;
        reached(Step::RestoredPhotoFinished);
        // Told every 50 files and at the last: often enough for a bar, rarely enough to cost nothing.
        if (progress && (done % 50 == 0 || done == all.size()))
            progress(done, all.size());
    }
    if (r.moved > 0)
        PhotoFiles::syncFolders({ProgramFolder::picturePath(), PhotoFiles::restoreFolder()});
    return r;
}


QString issueOrderSql(const QString& direction)
{
    // The time of day in seconds: "hh:mm AP" as Save writes it, with or without seconds, and the
    // 24-hour forms; 12 AM is midnight, 12 PM noon. A time that is none of them counts as 0.
    static const QString seconds = QStringLiteral(
        "(case when instr(TestTime, ':') = 0 then 0 else"
        " (cast(TestTime as integer) % 12 + case when trim(TestTime) like '%PM' then 12"
        "   when trim(TestTime) like '%AM' then 0 else cast(TestTime as integer) - cast(TestTime as integer) % 12 end) * 3600"
        " + cast(substr(TestTime, instr(TestTime, ':') + 1) as integer) * 60"
        " + case when instr(substr(TestTime, instr(TestTime, ':') + 1), ':') = 0 then 0"
        "   else cast(substr(TestTime, instr(TestTime, ':') + instr(substr(TestTime, instr(TestTime, ':') + 1), ':') + 1)"
        "   as integer) end"
        " end)");
    const QString d = direction.isEmpty() ? QString() : QStringLiteral(" ") + direction;
    return QStringLiteral("TestDate") + d + QStringLiteral(", ") + seconds + d + QStringLiteral(", rowid") + d;
}

bool anySerialStored(const QString& prefix, qint64 upToRowid)
{
    QSqlQuery q = sqlExec(QStringLiteral("select PUCCNo from tbl_Details where PUCCNo >= ? and PUCCNo <= ? and +rowid <= ?"
                                         " order by PUCCNo"),
                          {prefix + QStringLiteral("000000"), prefix + QStringLiteral("999999"), upToRowid});
    while (nextRow(q))
        if (serialOf(q.value(0).toString(), prefix.size()) >= 0)
            return true;
    return false;
}

namespace {

// The serials of prefix (a centre's label code + station code, "F" in front for its failed tests)
// among the rows stored after lastRowid: the furthest of them after `last`, -1 when none comes
// after it, and the one of the latest test (by date, time of day and storing order), -1 when there
// is none. One read of those rows.
struct RestoredSerials
{
    qint64 furthestAfter = -1;
    qint64 latest = -1;
};

RestoredSerials restoredSerials(const QString& prefix, qint64 lastRowid, qint64 last)
{
    // The serials that come after `last` (Numbering::comesAfter) lie from last + 1 on: up to
    // 999999, and past the wrap from 000000 on, which lies further.
    const qint64 from = (last + 1) % (LastSerial + 1);
    const qint64 to = (last + Numbering::AheadSpan) % (LastSerial + 1);
    const bool wraps = to < from;
    // "+PUCCNo": the rows are read by their rowid (those the restore stored), not on the number's
    // index, which holds every stored test.
    const QString sql = QStringLiteral(
        "select max(case when s between ? and ? then s end), max(case when s between ? and ? then s end),"
        " (select cast(substr(PUCCNo, -6) as integer) from tbl_Details where rowid > ? and %1"
        "  order by %2 limit 1)"
        " from (select cast(substr(PUCCNo, -6) as integer) as s from tbl_Details where rowid > ? and %1)");
    const QString own = QStringLiteral("+PUCCNo between ? and ? and length(PUCCNo) = ? and substr(PUCCNo, -6) glob '[0-9][0-9][0-9][0-9][0-9][0-9]'");
    const QVariantList ownBinds{prefix + QStringLiteral("000000"), prefix + QStringLiteral("999999"), prefix.size() + 6};
    QSqlQuery q = sqlExec(QString(sql).arg(own, issueOrderSql(QStringLiteral("desc"))),
                          QVariantList{from, wraps ? LastSerial : to, wraps ? 0 : -1, wraps ? to : -1, lastRowid} + ownBinds
                              + QVariantList{lastRowid} + ownBinds);
    RestoredSerials r;
    if (!nextRow(q))
        return r;
    const QVariant beforeWrap = q.value(0), pastWrap = q.value(1), latest = q.value(2);
    for (const QVariant& s : {beforeWrap, pastWrap})
        if (!s.isNull() && Numbering::comesAfter(s.toLongLong(), last)
            && (r.furthestAfter < 0 || Numbering::comesAfter(s.toLongLong(), r.furthestAfter)))
            r.furthestAfter = s.toLongLong();
    r.latest = latest.isNull() ? -1 : latest.toLongLong();
    return r;
}

} // namespace

CounterPlaces countersBeforeRestore(const QString& labelCode, const QString& stationCode)
{
    CounterPlaces places;
    places.labelCode = labelCode;
    places.stationCode = stationCode;
    {
        QSqlQuery q = sqlExec(QStringLiteral("select max(rowid) from tbl_Details"));
        places.lastRowid = nextRow(q) ? q.value(0).toLongLong() : 0;
    }
    const QString prefix = labelCode + stationCode;
    for (const bool passed : {true, false}) {
        CounterPlaces::Place& p = passed ? places.pass : places.fail;
        const QString kindPrefix = passed ? prefix : QStringLiteral("F") + prefix;
        const QString key = counterKey(passed);
        p.last = Numbering::standsAt(counterPastStored(key, kindPrefix));
        p.unused = Numbering::standsAt(SettingsStore::get(key)) <= 1;
    }
    return places;
}

// Both counters are written in one write: both raised, or (thrown) neither.
CountersBefore raiseCountersToStored(const CounterPlaces& places)
{
    CountersBefore before;
    QList<std::pair<QString, QString>> raised;
    const auto raise = [&raised, &places](bool passed, const QString& prefix, const CounterPlaces::Place& place,
                                          std::optional<QString>& was, QString& to) {
        const QString key = counterKey(passed);
        const QString counter = SettingsStore::get(key);
        const RestoredSerials restored = restoredSerials(prefix, places.lastRowid, place.last);
        // A counter that had given nothing goes on from the centre's last restored test (its
        // numbering continues on a new machine); any other only to the restored serials that come
        // after it, the furthest of them. At least where the numbering stood: past its stored tests.
        qint64 target = place.last;
        if (place.unused && !anySerialStored(prefix, places.lastRowid)) {
            // No order to keep yet: it only never goes below where it stands (000000, 000001).
            if (restored.latest > place.last)
                target = restored.latest;
        } else if (restored.furthestAfter >= 0) {
            target = restored.furthestAfter;
        }
        if (target == Numbering::standsAt(counter))
            return;
        to = Num::zeroPad(target, 6);
        raised.append({key, to});
        was = counter;
    };
    const QString prefix = places.labelCode + places.stationCode;
    raise(true, prefix, places.pass, before.pass, before.passRaisedTo);
    raise(false, QStringLiteral("F") + prefix, places.fail, before.fail, before.failRaisedTo);
    if (!raised.isEmpty() && !SettingsStore::setAll(raised))
        throw TovixError(ErrorNo::PathFileAccess, SettingsStore::lastFailure());
    return before;
}

// A counter that cannot be put back stays raised: numbers skipped, never given twice.
void lowerCountersBack(const CountersBefore& before)
{
    QList<std::pair<QString, QString>> back;
    const auto add = [&back](const char* key, const std::optional<QString>& was, const QString& raisedTo) {
        if (was && SettingsStore::get(QLatin1String(key)) == raisedTo)
            back.append({QLatin1String(key), *was});
    };
    add(Numbering::PassCounterKey, before.pass, before.passRaisedTo);
    add(Numbering::FailCounterKey, before.fail, before.failRaisedTo);
    if (!back.isEmpty() && !SettingsStore::setAll(back))
        qWarning("Tovix: the certificate counters stay raised: %s", qPrintable(SettingsStore::lastFailure()));
}

namespace {

// The serial of a withdrawal an earlier version cut short after deleting its row goes back to its
// counter where that stands at it, or only past stored tests given since (the numbering read past
// it): the number then comes next. An emptied work file is a save that captured nothing, or a
// withdrawal whose number that version told skipped: nothing goes back. True when written; throws
// TovixError when the counter cannot be written, the work file staying.
bool giveBackWithdrawn(const PhotoFiles::Leftover& l)
{
    const QFileInfo work(l.pendingPath);
    if (l.fileName.isEmpty() || (work.isFile() && !work.isSymLink() && work.size() == 0))
        return false;
    const QString key = counterKey(l.fileName.startsWith(u'P'));
    const qint64 serial = qint64(Num::val(Num::trimBlanks(l.certificateNo).right(6)));
    const qint64 at = Numbering::standsAt(SettingsStore::get(key));
    if (at != serial) {
        const qint64 last = lastOfStoredRun(prefixOf(l.certificateNo), (serial + 1) % (LastSerial + 1));
        if (last < 0 || Numbering::stepsFrom(serial, at) > Numbering::stepsFrom(serial, last))
            return false;
    }
    if (SettingsStore::set(key, Numbering::counterForNext(serial)))
        return true;
    throw TovixError(ErrorNo::PathFileAccess,
                     QStringLiteral("The withdrawal of the test %1 is not finished: its number could not be given back to "
                                    "the counter %2:\n%3.\nIt is given back once the counter can be written.")
                         .arg(Num::trimBlanks(l.certificateNo), key, SettingsStore::lastFailureReason()));
}

} // namespace

RecoveryResult recover(const QString& labelCode, const QString& stationCode,
                       const std::function<void(qint64, qint64)>& progress)
{
    RecoveryResult r;
    // A restore's record: its tests were committed when a test was stored after it, or a row names
    // one of its work files; either way what is left of it goes now.
    const std::optional<PhotoFiles::RestoreRecord> record = PhotoFiles::restoreRecord();
    bool restoreCommitted = false;
    if (record) {
        QSqlQuery q = sqlExec(QStringLiteral("select 1 from tbl_Details where rowid > ? limit 1"), {record->lastRowid});
        restoreCommitted = nextRow(q);
    }
    const RestoredPhotosResult restored = finishRestoredPhotos(progress);
    r.restoredPhotosMoved = restored.moved;
    r.restoredPhotosLeft = restored.left;
    if (record) {
        if (!restoreCommitted && restored.named == 0)
            r.unfinishedRestore = RecoveryResult::UnfinishedRestore{
                record->file, record->passBefore, SettingsStore::get(counterKey(true)), record->failBefore,
                SettingsStore::get(counterKey(false))};
        PhotoFiles::removeRestoreRecord();
    }

    for (const PhotoFiles::Leftover& l : PhotoFiles::leftovers()) {
        bool rowThere = false, stored = false;
        if (!l.fileName.isEmpty()) {
            QSqlQuery q = sqlExec(QStringLiteral("select Picture from tbl_Details where PUCCNo = ?"), {l.certificateNo});
            rowThere = nextRow(q);
            stored = rowThere && q.value(0).toString() == l.fileName;
        }
        // One work file that cannot be finished never stops the others, nor drops what they had
        // to tell: it waits for the next time.
        try {
            if (stored) {
                PhotoFiles::moveIntoPlace(l.pendingPath, PhotoFiles::path(l.fileName));
                ++r.photosMoved;
            } else {
                // No row: a save that never committed (its counter was never written), or a
                // withdrawal an earlier version cut short after deleting the row, whose serial
                // goes back as it would have. Either way the number is not stored, so giving it
                // back never reuses one. One that cannot be given back leaves its work file for
                // the next time: the number is never lost.
                if (!rowThere && giveBackWithdrawn(l))
                    ++r.countersGivenBack;
                PhotoFiles::remove(l.pendingPath);
                ++r.photosDiscarded;
            }
        } catch (const TovixError& e) {
            if (!r.problem)
                r.problem = e;
        }
        reached(Step::WorkFileFinished);
    }

    // A counter behind its rows: the next number would already be stored. Both are brought up in
    // one write; one that cannot be written is told, and the numbers go on from the stored tests
    // all the same (counterPastStored), for both kinds of test.
    QList<std::pair<QString, QString>> behind;
    QStringList keys;
    const QString prefix = labelCode + stationCode;
    for (const bool passed : {true, false}) {
        const QString key = counterKey(passed);
        const qint64 last = storedRunPast(SettingsStore::get(key), passed ? prefix : QStringLiteral("F") + prefix);
        if (last >= 0) {
            behind.append({key, Num::zeroPad(last, 6)});
            keys.append(key);
        }
    }
    if (behind.isEmpty())
        return r;
    if (!SettingsStore::setAll(behind)) {
        r.counterFailure = counterNotWrittenText({}, keys, SettingsStore::lastFailureReason());
        return r;
    }
    r.passCounterAdvanced = keys.contains(counterKey(true));
    r.failCounterAdvanced = keys.contains(counterKey(false));
    return r;
}

QString counterNotWrittenText(const QString& savedNumber, const QStringList& keys, const QString& reason)
{
    const bool several = keys.size() > 1;
    const QString counters = (several ? QStringLiteral("counters ") : QStringLiteral("counter ")) + keys.join(QStringLiteral(" and "));
    const QString lead = savedNumber.isEmpty()
                             ? QStringLiteral("The numbers of the tests already stored could not be written to the %1").arg(counters)
                             : QStringLiteral("The test %1 is saved. Only its number could not be written to the %2")
                                   .arg(Num::trimBlanks(savedNumber), counters);
    return lead + QStringLiteral(":\n%1.\nThe next number goes on after the stored tests all the same, and the %2 once it "
                                 "can be written.")
                      .arg(reason, several ? QStringLiteral("counters catch up") : QStringLiteral("counter catches up"));
}

void tellCounterNotWritten(const QString& text, const QString& title)
{
    Dialogs::message(text, title, Dialogs::Icon::Exclamation);
}

QString unfinishedRestoreText(const RecoveryResult::UnfinishedRestore& u)
{
    QString text = QStringLiteral("The restore of '%1' did not complete: Tovix ended before its tests were stored, and none "
                                  "of them is in the database. Restore that file again.")
                       .arg(QDir::toNativeSeparators(u.file));
    QStringList raised;
    // An empty counter stands for the first number (the start writes it so).
    const auto add = [&raised](bool passed, const QString& before, const QString& now) {
        const QString was = before.isEmpty() ? QStringLiteral("000001") : before;
        if (!now.isEmpty() && now != was)
            raised << QStringLiteral("%1 from %2 to %3").arg(counterKey(passed), was, now);
    };
    add(true, u.passBefore, u.passNow);
    add(false, u.failBefore, u.failNow);
    if (!raised.isEmpty())
        text += QStringLiteral("\r\n\r\nIt had already raised the certificate %1 past the file's numbers: %2. The numbers it "
                               "raised past stay passed over: no new test is given them.")
                    .arg(raised.size() > 1 ? QStringLiteral("counters") : QStringLiteral("counter"),
                         raised.join(QStringLiteral(", ")));
    return text;
}

void tellRecovery(const RecoveryResult& r)
{
    if (!r.counterFailure.isEmpty())
        tellCounterNotWritten(r.counterFailure, QStringLiteral("Info"));
    if (r.problem)
        Dialogs::message(r.problem->description, QStringLiteral("Info"), Dialogs::Icon::Critical);
    if (r.unfinishedRestore)
        Dialogs::message(unfinishedRestoreText(*r.unfinishedRestore), QStringLiteral("Info"), Dialogs::Icon::Exclamation);
}

} // namespace RecordStore
