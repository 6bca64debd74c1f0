#include "reports/month_export.h"

#include "app/app_state.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "reports/file_choice.h"

#include <QDir>
#include <QLocale>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTime>

namespace MonthExport {

namespace {

constexpr int ProgressEvery = 500;
constexpr qsizetype FlushAt = 64 * 1024;

QString vehicleClass(const QString& type)
{
    static const QStringList two{QStringLiteral("2W Mfg On/Before 31st Mar 2000"), QStringLiteral("2W Mfg After 31st Mar 2000")};
    static const QStringList three{QStringLiteral("3W Mfg On/Before 31st Mar 2000"), QStringLiteral("3W Mfg After 31st Mar 2000")};
    static const QStringList four{QStringLiteral("4W B S | | & Above"), QStringLiteral("4W less than B S | |"),
                                  QStringLiteral("Bus"), QStringLiteral("Other")};
    if (two.contains(type))
        return QStringLiteral("2Wheeler");
    if (three.contains(type))
        return QStringLiteral("3Wheeler");
    if (four.contains(type))
        return QStringLiteral("4Wheeler");
    return {};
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
                                         "CO",     "RegHC",     "RegRHC/NMHC", "HC", "NM/RHC",     "Name"};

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
    return stationCode + QStringLiteral("-G-") + Dates::toText(first, QStringLiteral("ddMMyyyy")) + u'-'
        + Dates::toText(last, QStringLiteral("ddMMyyyy"));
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

QString exportLine(const QVariantList& v, const QString& stationCode, const QString& validSetting)
{
    auto text = [&v](Field f) { return v.value(f).toString(); };
    const QDate testDate = Dates::fromIso(text(TestDate));
    const bool petrol = text(Fuel) == QLatin1String("Petrol");

    QStringList fields;
    fields.reserve(20);
    fields << stationCode << text(PUCCNo) << text(VehicleNo)
           << (v.value(Month).isNull() ? QStringLiteral("1") : QString::number(Num::toInt32(text(Month))))
           << text(DateOfMfg) << QStringLiteral("0") << vehicleClass(text(VehicleType))
           << QString(text(EngineType)).remove(u' ') << text(Make) << text(Model) << text(Fuel).toUpper()
           << dateText(testDate) << timeText(text(TestTime)) << numeric(text(RegCO)) << numeric(reading(text(CO)))
           << (petrol ? numeric(text(RegHC)) : text(RegRHC)) << (petrol ? numeric(reading(text(HC))) : reading(text(NMRHC)))
           << (testDate.isValid() ? dateText(CalcValidUpto(testDate, validSetting)) : QString())
           << QStringLiteral("-----") << text(Name);
    QString line;
    for (const QString& f : fields)
        line += f + u';';
    return line;
}

qint64 countTests(const QDate& first, const QDate& last)
{
    QSqlQuery q = sqlExec(QStringLiteral("select count(*) from tbl_Details where TestDate between ? and ?"),
                          {Dates::toIso(first), Dates::toIso(last)});
    return q.next() ? q.value(0).toLongLong() : 0;
}

bool writeFile(const QString& path, const QDate& first, const QDate& last, const QString& stationCode,
               const QString& validSetting, const StepProgressFn& progress)
{
    const qint64 total = progress ? countTests(first, last) : 0;
    QSqlQuery q = sqlExec(QStringLiteral("select %1 from tbl_Details where TestDate between ? and ? order by TestDate, rowid")
                              .arg(selectList()),
                          {Dates::toIso(first), Dates::toIso(last)});

    QSaveFile file(path);
    auto failed = [&file, &path] {
        return TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: ")
                                                       + QDir::toNativeSeparators(path) + QStringLiteral(" (")
                                                       + file.errorString() + u')');
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    QByteArray buffer;
    QVariantList fields(FieldCount);
    qint64 done = 0;
    while (q.next()) {
        for (int i = 0; i < FieldCount; ++i)
            fields[i] = q.value(i);
        buffer += exportLine(fields, stationCode, validSetting).toLatin1();
        buffer += "\r\n";
        if (buffer.size() >= FlushAt) {
            if (file.write(buffer) != buffer.size())
                throw failed();
            buffer.clear();
        }
        if (++done % ProgressEvery == 0 && progress && !progress(done, total)) {
            file.cancelWriting();
            return false;
        }
    }
    if (file.write(buffer) != buffer.size() || !file.commit())
        throw failed();
    if (progress)
        progress(total, total);
    return true;
}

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
    try {
        if (countTests(first, last) == 0) {
            Dialogs::message(QStringLiteral("No data Found"), QStringLiteral("Info"), Dialogs::Icon::Information);
            return;
        }
        const QString station = app().CentreStationCode;
        const QString path = FileChoice::savePath(
            QStringLiteral("Save As"), FileChoice::startFolder() + u'/' + proposedFileName(station, first, last),
            QStringLiteral("Text (*.txt)"), QStringLiteral("txt"));
        if (path.isEmpty())
            return;
        const QString valid = SettingsStore::get(QStringLiteral("Valid"));
        app().ValidityText = valid;
        StepProgress progress(window, QStringLiteral("Exporting"));
        if (!writeFile(path, first, last, station, valid, progress.callback()))
            return;
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), e.description,
                       QStringLiteral("Export"));
        return;
    }
    Dialogs::message(QStringLiteral("The Export Operation is Successful done."), QStringLiteral("Info"),
                     Dialogs::Icon::Information);
}

} // namespace MonthExport
