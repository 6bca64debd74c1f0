/*
 * Builds the test window's selection lists. Fuels and months are fixed lists. Engine and vehicle
 * types are read in stored Seq order. Makes and models are queried by the class code that
 * vehicleClassCode derives from the vehicle-type text. Every database list passes through column,
 * which drops empty cells, and makes and models are then sorted without regard to case. makeChosen
 * pairs the models query with isOthers, so the caller learns whether to switch to the typed-make
 * box.
 */
#include "inspection/vehicle_lists.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

#include <QSqlQuery>
#include <QVariant>

namespace VehicleLists {

namespace {

// Values of one column of a query, blanks and nulls skipped, in the order read.
QStringList column(const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = sqlExec(sql, binds);
    QStringList out;
    while (nextRow(q)) {
        // A null cell converts to empty text, so this one test skips both nulls and blank cells.
        const QString v = q.value(0).toString();
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

void sortForList(QStringList& list)
{
    list.sort(Qt::CaseInsensitive);
}

} // namespace

QStringList fuels()
{
    return {QStringLiteral("Petrol"), QStringLiteral("LPG"), QStringLiteral("CNG")};
}

QStringList months()
{
    return {QStringLiteral("Select"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
            QStringLiteral("Apr"),    QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
            QStringLiteral("Aug"),    QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
            QStringLiteral("Dec")};
}

QStringList engineTypes()
{
    return column(QStringLiteral("select EngineType from tbl_DropList order by Seq"));
}

QStringList vehicleTypes(const QString& engineType)
{
    const QStringList all = column(QStringLiteral("select VehicleType from tbl_DropList order by Seq"));
    // Only the exact text "2 Stroke" filters. For it, "4W Car" and "Truck" are dropped while "2W
    // Scooter" stays, and the kept types keep their relative stored order.
    if (engineType != QLatin1String("2 Stroke"))
        return all;
    QStringList out;
    for (const QString& v : all) {
        if (v.startsWith(QLatin1String("4W")) || v.startsWith(QLatin1String("Bus"))
            || v.startsWith(QLatin1String("Truck")))
            continue;
        out << v;
    }
    return out;
}

QString vehicleClassCode(const QString& vehicleTypeText)
{
    // Example: " 3w auto" trims and upper-cases to "3W" and gives "3W". "Bus" fails the two-letter
    // test ("BU") and is matched whole below, with case counting.
    const QString head = Num::trimBlanks(vehicleTypeText).toUpper().left(2);
    for (const char* code : {"2W", "3W", "4W"})
        if (head == QLatin1String(code))
            return QString::fromLatin1(code);
    if (vehicleTypeText == QLatin1String("Bus"))
        return QStringLiteral("Bus");
    if (vehicleTypeText == QLatin1String("Other"))
        return QStringLiteral("Other");
    // An empty code makes makes() and models() return empty lists without querying.
    return {};
}

QStringList makes(const QString& vehicleTypeText)
{
    const QString code = vehicleClassCode(vehicleTypeText);
    if (code.isEmpty())
        return {};
    QStringList list = column(
        QStringLiteral("select distinct Make from tbl_Models where Type = ? collate nocase"), {code});
    sortForList(list);
    return list;
}

QStringList models(const QString& vehicleTypeText, const QString& make)
{
    const QString code = vehicleClassCode(vehicleTypeText);
    if (code.isEmpty())
        return {};
    QStringList list = column(QStringLiteral("select Model from tbl_Models "
                                             "where Type = ? collate nocase and Make = ? collate nocase"),
                              {code, Num::trimBlanks(make)});
    sortForList(list);
    return list;
}

bool isOthers(const QString& entry)
{
    return Num::trimBlanks(entry).toUpper() == QLatin1String("OTHERS");
}

MakeChoice makeChosen(const QString& vehicleTypeText, const QString& make)
{
    // The models are fetched even when the make is OTHERS; the flag only tells the caller to show
    // the typed-make box.
    return MakeChoice{models(vehicleTypeText, make), isOthers(make)};
}

void askForNewModel()
{
    Dialogs::message(QStringLiteral("Enter the New model name."));
}

} // namespace VehicleLists
