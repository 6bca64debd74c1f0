#include "inspection/record_store.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "inspection/certificate_source.h"
#include "inspection/numbering.h"
#include "inspection/photo_files.h"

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

void writeSetting(const QString& key, const QString& value)
{
    SettingsStore::set(key, value);
    if (SettingsStore::get(key) != value)
        throw TovixError(ErrorNo::PathFileAccess,
                         QStringLiteral("The setting %1 could not be written to %2.").arg(key, SettingsStore::filePath()));
}

TovixError commitFailure(QSqlDatabase& db)
{
    const QString text = db.lastError().text().trimmed();
    return TovixError(ErrorNo::DatabaseFailure, text.isEmpty() ? QStringLiteral("The test could not be stored.") : text);
}

} // namespace

void setStepHook(std::function<void(Step)> hook)
{
    stepHook() = std::move(hook);
}

bool certificateStored(const QString& certificateNo)
{
    QSqlQuery q = sqlExec(QStringLiteral("select 1 from tbl_Details where PUCCNo = ? limit 1"), {certificateNo});
    return q.next();
}

SaveResult saveTest(const SaveRequest& request, const Capture& capture)
{
    if (request.row.size() != ColumnCount)
        throw TovixError(ErrorNo::DatabaseFailure,
                         QStringLiteral("A test record has %1 columns, not %2.").arg(ColumnCount).arg(request.row.size()));
    QVariantList row = request.row;
    for (size_t i = 0; i < std::size(NumericColumns); ++i)
        row[NumericColumns[i]] = numericValue(row[NumericColumns[i]], NumericNames[i]);

    // Checked before the camera is used, so an earlier test's photograph is never overwritten.
    if (certificateStored(request.certificateNo))
        throw TovixError(ErrorNo::DuplicateKey,
                         QStringLiteral("Certificate number %1 is already saved. Press Reset to take the next number.")
                             .arg(Num::trimBlanks(request.certificateNo)));

    // The letter follows the result box exactly, as the photograph's readers compute it.
    PhotoFiles::PendingPhoto photo(request.certificateNo, request.result == QLatin1String("PASS"));
    row[PictureColumn] = photo.fileName();
    capture(photo.pendingPath());
    photo.checkWritten();
    reached(Step::Captured);

    QSqlDatabase db = Database::connection();
    if (!db.transaction())
        throw commitFailure(db);
    try {
        // Only the written columns are named, so the others keep the database default.
        const Details::Insert insert = Details::insertStatement(row);
        sqlExec(db, insert.sql, insert.binds);
        reached(Step::Inserted);
        if (!db.commit())
            throw commitFailure(db);
    } catch (...) {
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
        writeSetting(counter.key, counter.value);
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
    if (e.number == ErrorNo::DuplicateKey) {
        Dialogs::message(e.description, QString::fromLatin1(SaveErrorTitle), Dialogs::Icon::Critical);
        return;
    }
    Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\r\r\n"), e.description,
                   QString::fromLatin1(SaveErrorTitle));
}

RollbackResult rollbackUnprintedTest(const QString& certificateNo, const QString& result)
{
    RollbackResult r;

    QSqlDatabase db = Database::connection();
    if (!db.transaction())
        throw commitFailure(db);
    try {
        QSqlQuery q = sqlExec(db, QStringLiteral("delete from tbl_Details where PUCCNo = ?"), {certificateNo});
        const int n = q.numRowsAffected();
        if (n > 1)
            throw TovixError(ErrorNo::DatabaseFailure,
                             QStringLiteral("More than one test carries the number %1; nothing was deleted.").arg(certificateNo));
        if (!db.commit())
            throw commitFailure(db);
        r.rowDeleted = n == 1;
    } catch (...) {
        db.rollback();
        throw;
    }

    const Numbering::CounterWrite used = Numbering::counterAfterSave(result, certificateNo);
    const double serial = Num::val(used.value);
    if (Num::val(SettingsStore::get(used.key)) == serial) {
        SettingsStore::set(used.key, Num::toText(serial - 1));
        r.counterGivenBack = true;
    }

    try {
        r.photoDeleted = PhotoFiles::remove(PhotoFiles::pathFor(certificateNo, result == QLatin1String("PASS")));
    } catch (const TovixError& e) {
        r.photoError = e;
    }
    return r;
}

RecoveryResult recover(const QString& labelCode, const QString& stationCode)
{
    RecoveryResult r;

    for (const PhotoFiles::Leftover& l : PhotoFiles::leftovers()) {
        bool stored = false;
        if (!l.fileName.isEmpty()) {
            QSqlQuery q = sqlExec(QStringLiteral("select Picture from tbl_Details where PUCCNo = ?"), {l.certificateNo});
            stored = q.next() && q.value(0).toString() == l.fileName;
        }
        if (stored) {
            PhotoFiles::moveIntoPlace(l.pendingPath, PhotoFiles::path(l.fileName));
            ++r.photosMoved;
        } else {
            PhotoFiles::remove(l.pendingPath);
            ++r.photosDiscarded;
        }
    }

    // A counter behind its rows: the next number would already be stored.
    const auto catchUp = [&](const QString& key, const QString& prefix) {
        qint64 n = qint64(Num::roundHalfEven(Num::val(SettingsStore::get(key))));
        bool advanced = false;
        for (int guard = 0; guard < 1000000; ++guard) {
            const qint64 next = ((n + 1) % 1000000 + 1000000) % 1000000;
            if (!certificateStored(prefix + Num::zeroPad(next, 6)))
                break;
            n = next;
            advanced = true;
        }
        if (advanced)
            writeSetting(key, Num::zeroPad(n, 6));
        return advanced;
    };
    const QString prefix = labelCode + stationCode;
    r.passCounterAdvanced = catchUp(QStringLiteral("PASSPUCC"), prefix);
    r.failCounterAdvanced = catchUp(QStringLiteral("FAILPUCC"), QStringLiteral("F") + prefix);
    return r;
}

} // namespace RecordStore
