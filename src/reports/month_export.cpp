#include "reports/month_export.h"

#include "session/app_state.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/sqlite_files.h"
#include "platform/tovix_error.h"
#include "platform/whole_file.h"
#include "reports/backup_store.h"
#include "reports/file_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>

#include <optional>

namespace MonthExport {

namespace {

constexpr int ProgressEvery = 500;
constexpr qsizetype FlushAt = 64 * 1024;

// The class of field 7 from the eight vehicle types (exact text); empty for any other type.
const char* vehicleClass(const QString& type)
{
    static const QLatin1String two[] = {QLatin1String("2W Mfg On/Before 31st Mar 2000"),
                                        QLatin1String("2W Mfg After 31st Mar 2000")};
    static const QLatin1String three[] = {QLatin1String("3W Mfg On/Before 31st Mar 2000"),
                                          QLatin1String("3W Mfg After 31st Mar 2000")};
    static const QLatin1String four[] = {QLatin1String("4W B S | | & Above"), QLatin1String("4W less than B S | |"),
                                         QLatin1String("Bus"), QLatin1String("Other")};
    for (const QLatin1String& t : two)
        if (type == t)
            return "2Wheeler";
    for (const QLatin1String& t : three)
        if (type == t)
            return "3Wheeler";
    for (const QLatin1String& t : four)
        if (type == t)
            return "4Wheeler";
    return "";
}

QString numeric(const QString& text)
{
    return Num::toText(Num::val(text));
}

// A stored reading as the analyser measured it: without the blanks it was padded with to the
// field's width (" 4.80", "  0.450"); the dashes of a reading never received ("--") give nothing.
// Cutting a fixed two characters instead would turn " 4.80" into 0.8 and " 2300" into 300.
QString reading(const QString& stored)
{
    qsizetype start = 0;
    while (start < stored.size() && stored.at(start) == u' ')
        ++start;
    const QString value = stored.mid(start);
    return !value.isEmpty() && value.count(u'-') == value.size() ? QString() : value;
}

QString timeText(const QString& stored)
{
    const QLocale c = QLocale::c();
    for (const char* format : {"h:mm AP", "h:mm:ss AP", "H:mm", "H:mm:ss"}) {
        const QTime t = c.toTime(stored.trimmed(), QString::fromLatin1(format));
        if (t.isValid())
            return Dates::toText(t, QStringLiteral("hh:mm:ss AP"));
    }
    return stored;
}

QString dateText(const QDate& d)
{
    return d.isValid() ? Dates::toText(d, QStringLiteral("dd/MMM/yyyy")) : QString();
}

const char* const Columns[FieldCount] = {"PUCCNo", "VehicleNo", "Month", "DateOfMfg", "VehicleType", "EngineType",
                                         "Make",   "Model",     "Fuel",  "TestDate",  "TestTime",    "RegCO",
                                         "CO",     "RegHC",     "RegRHC/NMHC", "HC", "NM/RHC",     "Name",
                                         "Validity"};

} // namespace

QDate firstDay(const QDate& chosen)
{
    return QDate(chosen.year(), chosen.month(), 1);
}

QDate lastDay(const QDate& chosen)
{
    return firstDay(chosen).addMonths(1).addDays(-1);
}

QString proposedFileName(const QString& stationCode, const QDate& first, const QDate& last)
{
    return FileChoice::plainFileName(stationCode + QStringLiteral("-G-") + Dates::toText(first, QStringLiteral("ddMMyyyy"))
                                     + u'-' + Dates::toText(last, QStringLiteral("ddMMyyyy")));
}

QDate CalcValidUpto(const QDate& testDate, const QString& validSetting)
{
    int months = 6;
    if (!validSetting.isEmpty())
        months = validSetting.at(0).isDigit() ? validSetting.at(0).digitValue() : 0;
    const QDate plus = testDate.addMonths(months);
    if (testDate.month() == 8) {
        const int febDays = QDate(testDate.year() + 1, 2, 1).daysInMonth();
        if (testDate.day() > febDays)
            return plus;
    }
    return plus.addDays(-1);
}

QString selectList()
{
    QStringList quoted;
    for (const char* c : Columns)
        quoted << u'"' + QString::fromLatin1(c) + u'"';
    return quoted.join(QStringLiteral(", "));
}

namespace {

// A character of a stored text as the file holds it: in Latin-1, a character outside it as "?"
// (as QString::toLatin1 writes it). A text never splits its field or its line: the field
// separator ";" is written ",", a line break (pasted into a box) a blank.
char fieldChar(QChar c)
{
    switch (c.unicode()) {
    case u';': return ',';
    case u'\r':
    case u'\n': return ' ';
    default: return c.unicode() < 0x100 ? char(c.unicode()) : '?';
    }
}

void appendLatin1(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* p = out.data() + at;
    for (const QChar c : text)
        *p++ = fieldChar(c);
}

// Builds the lines of one export. The texts that repeat from line to line (a test date with its
// validity date, a time of day, a limit or a reading) are converted once and kept by their stored
// text; the line itself is written straight into the file's buffer.
class LineBuilder
{
public:
    LineBuilder(const QString& stationCode, const QString& validSetting)
        : m_station(stationCode), m_valid(validSetting)
    {
    }

    // Appends the line of one test, fields in the order of Field, with its ";" after each field
    // and without the CR LF.
    void append(QByteArray& out, const QVariant* v)
    {
        auto text = [v](Field f) { return v[f].toString(); };
        auto field = [&out](QStringView s) {
            appendLatin1(out, s);
            out += ';';
        };
        auto bytes = [&out](const QByteArray& b) {
            out += b;
            out += ';';
        };
        const QString fuel = text(Fuel);
        const bool petrol = fuel == QLatin1String("Petrol");
        const DateTexts& date = dateTexts(text(TestDate));

        field(m_station);
        field(text(PUCCNo));
        field(text(VehicleNo));
        bytes(monthText(v[Month]));
        field(text(DateOfMfg));
        out += "0;";
        out += vehicleClass(text(VehicleType));
        out += ';';
        {
            const QString engine = text(EngineType);
            for (const QChar c : engine)
                if (c != u' ')
                    out += fieldChar(c);
            out += ';';
        }
        field(text(Make));
        field(text(Model));
        field(fuel.toUpper());
        bytes(date.test);
        bytes(cached(m_times, text(TestTime), timeText));
        bytes(cached(m_numbers, text(RegCO), numeric));
        bytes(cached(m_numbers, reading(text(CO)), numeric));
        if (petrol) {
            bytes(cached(m_numbers, text(RegHC), numeric));
            bytes(cached(m_numbers, reading(text(HC)), numeric));
        } else {
            field(text(RegRHC));
            field(reading(text(NMRHC)));
        }
        bytes(validUpto(v[Validity].isNull() ? m_valid : v[Validity].toString()));
        out += "-----;";
        field(text(Name));
    }

private:
    struct DateTexts
    {
        QDate date;
        QByteArray test;
        QHash<QString, QByteArray> validUpto; // by the validity it is counted with
    };

    static QByteArray monthText(const QVariant& month)
    {
        return month.isNull() ? QByteArrayLiteral("1") : QByteArray::number(Num::toInt32(month.toString()));
    }

    // The rows come day by day, so a day's texts are worked out once per day.
    const DateTexts& dateTexts(const QString& iso)
    {
        if (iso != m_dateIso || !m_dateKnown) {
            m_dateIso = iso;
            m_dateKnown = true;
            m_date.date = Dates::fromIso(iso);
            m_date.test = dateText(m_date.date).toLatin1();
            m_date.validUpto.clear();
        }
        return m_date;
    }

    // The valid-upto date of the day last given to dateTexts(), counted by a validity text.
    const QByteArray& validUpto(const QString& validity)
    {
        auto it = m_date.validUpto.constFind(validity);
        if (it == m_date.validUpto.constEnd())
            it = m_date.validUpto.insert(
                validity, m_date.date.isValid() ? dateText(CalcValidUpto(m_date.date, validity)).toLatin1() : QByteArray());
        return *it;
    }

    // A text's conversion, kept by the text; a month has few distinct ones, but the store is
    // emptied should it ever grow large.
    template <typename Convert>
    static const QByteArray& cached(QHash<QString, QByteArray>& store, const QString& key, Convert convert)
    {
        auto it = store.constFind(key);
        if (it != store.constEnd())
            return *it;
        if (store.size() >= 65536)
            store.clear();
        return *store.insert(key, convert(key).toLatin1());
    }

    const QString m_station;
    const QString m_valid;
    QString m_dateIso;
    bool m_dateKnown = false;
    DateTexts m_date;
    QHash<QString, QByteArray> m_times, m_numbers;
};

} // namespace

QString exportLine(const QVariantList& v, const QString& stationCode, const QString& validSetting)
{
    QVariant fields[FieldCount];
    for (int i = 0; i < FieldCount; ++i)
        fields[i] = v.value(i);
    QByteArray line;
    LineBuilder(stationCode, validSetting).append(line, fields);
    return QString::fromLatin1(line);
}

qint64 countTests(const QDate& first, const QDate& last)
{
    QSqlQuery q = sqlExec(QStringLiteral("select count(*) from tbl_Details where TestDate between ? and ?"),
                          {Dates::toIso(first), Dates::toIso(last)});
    return nextRow(q) ? q.value(0).toLongLong() : 0;
}

bool writeFile(const QString& path, const QDate& first, const QDate& last, const QString& stationCode,
               const QString& validSetting, const StepProgressFn& progress)
{
    const qint64 total = progress ? countTests(first, last) : 0;
    QSqlQuery q = sqlExec(QStringLiteral("select %1 from tbl_Details where TestDate between ? and ? order by TestDate, rowid")
                              .arg(selectList()),
                          {Dates::toIso(first), Dates::toIso(last)});

    // Every write is checked, the flush to the disk and the rename too: a full disk or a size
    // limit met at any point leaves the earlier file of the name as it was and no work file.
    WholeFile file(path);
    // Work files an export that was killed left in that folder (".<name>.<random>.tovix-part"):
    // of this name, or of a name the export proposes; a person's files of other names stay.
    const QFileInfo target(file.target());
    WholeFile::removeLeftovers(target.absolutePath(), [&target](const QString& name) {
        static const QRegularExpression proposed(QStringLiteral("-G-\\d{8}-\\d{8}\\.txt$"));
        return name == target.fileName() || proposed.match(name).hasMatch();
    });
    auto failed = [&file]() {
        const QString text = file.failureText(QStringLiteral("written"));
        if (WriteFailure::isDiskFull(file.error()))
            throw BackupStore::DiskFull(text);
        throw TovixError(ErrorNo::PathFileAccess, text);
    };
    if (!file.open())
        failed();
    QByteArray buffer;
    buffer.reserve(FlushAt + 4096);
    LineBuilder lines(stationCode, validSetting);
    QVariant fields[FieldCount];
    qint64 done = 0;
    while (nextRow(q)) {
        for (int i = 0; i < FieldCount; ++i)
            fields[i] = q.value(i);
        lines.append(buffer, fields);
        buffer += "\r\n";
        if (buffer.size() >= FlushAt) {
            if (!file.write(buffer))
                failed();
            buffer.resize(0); // keeps its room for the next lines
        }
        if (++done % ProgressEvery == 0 && progress && !progress(done, total)) {
            file.cancel();
            return false;
        }
    }
    if (!file.write(buffer) || !file.commit())
        failed();
    if (progress)
        progress(total, total);
    return true;
}

namespace {

// A read of the database that failed before or while the lines were written: the database and
// what the system said of it, and that nothing was exported (the file at path, when one was
// chosen, was not written: an earlier file of the name is as it was). A failure of another kind
// (a file SQLite's check found damaged among them) gives nothing: it is told in its own words.
std::optional<QString> readFailureText(const TovixError& e, quint64 since, const QString& path)
{
    const auto* sql = dynamic_cast<const SqlFailure*>(&e);
    if (sql == nullptr || sql->writeFailed() || sql->inUse())
        return std::nullopt;
    const QString database = QDir::toNativeSeparators(Database::sqliteFileName());
    const std::optional<SqliteFiles::Failure> f = SqliteFiles::failureOf(since, Database::sqliteFileName());
    QString text;
    if (f && f->isRead())
        text = QStringLiteral("The database '%1' %2").arg(database, f->how());
    else if (sql->readFailed() && !sql->damaged() && !sql->notADatabase())
        text = QStringLiteral("The database '%1' could not be read (%2)").arg(database, sql->reason());
    else
        return std::nullopt;
    text += path.isEmpty() ? QStringLiteral("; nothing was exported.")
                           : QStringLiteral("; nothing was exported ('%1' was not written).").arg(QDir::toNativeSeparators(path));
    return text + QStringLiteral(" Try the export again.");
}

} // namespace

void ExportMonth(const QDate& chosenDay, QWidget* window)
{
    const QString alert = QStringLiteral("Alert message");
    if (!chosenDay.isValid()) {
        Dialogs::message(QStringLiteral("Invalid date."), alert, Dialogs::Icon::Critical);
        return;
    }
    if (chosenDay > Clock::today()) {
        Dialogs::message(QStringLiteral("invalid date."), alert, Dialogs::Icon::Critical);
        return;
    }
    const QDate first = firstDay(chosenDay);
    const QDate last = lastDay(chosenDay);
    // A read refused part-way through the month's rows ends the export as a failure, never as
    // the end of the month: the file is written whole or not at all.
    const quint64 since = SqliteFiles::mark();
    QString path;
    try {
        if (countTests(first, last) == 0) {
            Dialogs::message(QStringLiteral("No data Found"), QStringLiteral("Info"), Dialogs::Icon::Information);
            return;
        }
        const QString station = app().CentreStationCode;
        // The files the program lives on (its database, settings, lock file, photographs) are
        // refused as the backup refuses them, before the dialog would ask to replace one.
        path = FileChoice::savePath(
            QStringLiteral("Save As"), FileChoice::startFolder() + u'/' + proposedFileName(station, first, last),
            QStringLiteral("Text (*.txt)"), QStringLiteral("txt"),
            [](const QString& p) { return BackupStore::writeRefusal(p, BackupStore::Writer::Export); },
            QStringLiteral("Export"));
        if (path.isEmpty())
            return;
        const QString valid = SettingsStore::get(QStringLiteral("Valid"));
        app().ValidityText = valid;
        StepProgress progress(window, QStringLiteral("Exporting"));
        if (!writeFile(path, first, last, station, valid, progress.callback()))
            return;
    } catch (const BackupStore::Explained& e) {
        Dialogs::message(e.description, QStringLiteral("Export"), Dialogs::Icon::Critical);
        return;
    } catch (const TovixError& e) {
        const std::optional<QString> unread = readFailureText(e, since, path);
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), unread.value_or(e.description),
                       QStringLiteral("Export"));
        return;
    }
    Dialogs::message(QStringLiteral("The Export Operation is Successful done."), QStringLiteral("Info"),
                     Dialogs::Icon::Information);
}

} // namespace MonthExport
