/*
 * Derives what certificates print from a CertificateSource and turns it into the tbl_Details row
 * and its insert statement. The accessors resolve an "Others" make or model to the typed boxes.
 * They also split a bi-fuel test's readings into a petrol row and a gas row by the fuel that ran
 * first, judged from the kept first run or else from the first three letters of the bi-fuel tag.
 * detailsRow fills a 91-slot QVariantList in the column order of columnNames and leaves nulls for
 * columns not written. insertStatement then names only the non-null columns and binds their values
 * in that same order.
 */
#include "inspection/certificate_source.h"

#include "platform/numbers.h"
#include "platform/tovix_error.h"
#include "inspection/vehicle_lists.h"

#include <QDate>

#include <algorithm>

QString CertificateSource::storedMake() const
{
    // An "Others" make means the typed make is the one kept; any listed make is stored as chosen.
    return VehicleLists::isOthers(make) ? newMake : make;
}

QString CertificateSource::storedModel() const
{
    // The typed model is used when either list shows "Others": make "Others" with a listed model
    // still stores newModel.
    return VehicleLists::isOthers(make) || VehicleLists::isOthers(model) ? newModel : model;
}

namespace {

// Day, three-letter month and two-digit year, e.g. "05/Mar/16"; used both to write the date box
// and to read it back in detailsRow.
const QString TestDateFormat = QStringLiteral("dd/MMM/yy");
// Printed in a fuel row for a first-run reading the source does not hold.
const QString NotKept = QStringLiteral("--");

bool isGasCode(QStringView code)
{
    // Only these exact, case-sensitive codes count: "lpg" or " LPG" are not a gas.
    return code == u"LPG" || code == u"CNG";
}

// Whether a bi-fuel test ran its gas first ("LPG - PET").
bool gasFirst(const CertificateSource& s)
{
    // A kept first run decides: any fuel but "Petrol" ran first. Without it the tag's first three
    // letters decide, so "LPG - PET" gives true, "PET - LPG" false, and an empty tag false.
    return s.firstRun ? s.firstRun->fuel != u"Petrol" : isGasCode(QStringView(s.biFuelTag).left(3));
}

// The readings of the run in the boxes (the only run of a single-fuel test, the second of a bi-fuel
// test) and of a bi-fuel test's first run.
FuelRowReadings lastRunRow(const CertificateSource& s, const QString& hydrocarbon)
{
    // The hydrocarbon comes from the caller (HC for the petrol row, RHC for the gas row) because
    // each run keeps its own hydrocarbon box, while CO, CO2, O2 and NOx hold only the last run.
    return {s.coTop, hydrocarbon, s.co2, s.o2, s.nox};
}
FuelRowReadings firstRunRow(const CertificateSource& s, const QString& hydrocarbon)
{
    // A bi-fuel test stored before first runs were kept shows "--" for these readings rather than
    // the second run's values.
    if (!s.firstRun)
        return {NotKept, hydrocarbon, NotKept, NotKept, NotKept};
    return {s.firstRun->coTop, hydrocarbon, s.firstRun->co2, s.firstRun->o2, s.firstRun->nox};
}

} // namespace

FuelRowReadings CertificateSource::petrolRow() const
{
    // Petrol takes the first run only in a bi-fuel test that began with petrol; a single-fuel test
    // always reads the boxes, with HC.
    return biFuel && !gasFirst(*this) ? firstRunRow(*this, hc) : lastRunRow(*this, hc);
}

FuelRowReadings CertificateSource::gasRow() const
{
    // The gas row takes the first run when a bi-fuel test began with gas, e.g. "LPG - PET";
    // otherwise the boxes, with RHC.
    return biFuel && gasFirst(*this) ? firstRunRow(*this, rhc) : lastRunRow(*this, rhc);
}

QString CertificateSource::gasFuel() const
{
    if (biFuel) {
        // A kept first run on gas names the gas directly.
        if (firstRun && isGasCode(firstRun->fuel))
            return firstRun->fuel;
        // Otherwise the tag's two codes are tried in order, then the fuel list's text, and the
        // first gas code wins: "PET - LPG" gives "PET", then "LPG" from position 6.
        for (const QString& code : {biFuelTag.left(3), biFuelTag.mid(6, 3), fuel})
            if (isGasCode(code))
                return code;
        // A bi-fuel test whose tag and fuel name no gas has no gas fuel.
        return {};
    }
    return isGasCode(fuel) ? fuel : QString();
}

QString CertificateSource::bothFuels(const QString& petrolValue, const QString& gasValue) const
{
    const QString p = Num::trimBlanks(petrolValue);
    const QString g = Num::trimBlanks(gasValue);
    // The order follows the runs: petrol "5.00 " and gas "0.04" give "5.00 / 0.04" for a
    // petrol-first test and "0.04 / 5.00" for a gas-first one.
    return gasFirst(*this) ? g + QStringLiteral(" / ") + p : p + QStringLiteral(" / ") + g;
}

QString testDateText(const QDate& date)
{
    return Dates::toText(date, TestDateFormat);
}

QString testTimeText(const QTime& time)
{
    return Dates::toText(time, QStringLiteral("hh:mm AP"));
}

namespace Details {

namespace {

// A text value that binds as text, never as NULL (a null QString would).
QVariant text(const QString& s)
{
    return QVariant(s.isNull() ? QString(QLatin1String("")) : s);
}

// One hyphen for an owner or vehicle detail left blank.
QVariant detail(const QString& s)
{
    // Only blanks counts as empty here ("   " is written as "-"), while a filled box keeps its
    // blanks as typed.
    return Num::trimBlanks(s).isEmpty() ? QVariant(QStringLiteral("-")) : text(s);
}

// Two hyphens for a result box that is empty (blanks are kept).
QVariant reading(const QString& s)
{
    return s.isEmpty() ? QVariant(QStringLiteral("--")) : text(s);
}

QVariant writtenWhenFilled(const QString& s)
{
    // A null QVariant makes insertStatement leave the column out, so the database default applies.
    return s.isEmpty() ? QVariant() : text(s);
}

[[noreturn]] void refuse()
{
    throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
}

} // namespace

const QStringList& columnNames()
{
    // Built once, on the first call. The 41 named columns (positions 0 to 40), Spare41 to Spare88
    // (48 more), MobileNo and Validity make 91, matching ColumnCount and the indexes detailsRow
    // writes.
    static const QStringList names = [] {
        QStringList n{"PUCCNo",  "Name",        "Address1",    "Address2",  "Address3", "TestDate",
                      "TestTime", "CerNo",      "VehicleNo",   "DateOfMfg", "EngineType",
                      "VehicleType", "Make",    "Model",       "Fuel",      "Catalyst", "EngineNo",
                      "ChassisNo", "SpeedoReading", "Picture", "RegCO",     "RegHC",    "RegRHC/NMHC",
                      "COCorrect", "HC",        "NM/RHC",      "CO2",       "O2",       "NOx",
                      "CO",       "RPM",        "OilTemp",     "SensorTemp", "Pressure", "Lambda",
                      "AFR",      "PEF",        "Result",      "Fee",       "Month",    "COCorrectFlag"};
        for (int i = 41; i <= 88; ++i)
            n << QStringLiteral("Spare%1").arg(i);
        n << QStringLiteral("MobileNo") << QStringLiteral("Validity");
        return n;
    }();
    return names;
}

QVariantList detailsRow(const CertificateSource& s, bool coCorrector, const QString& pictureFileName)
{
    // Every slot starts as a null QVariant. A slot left untouched, such as an empty Fee or the
    // first-run spares of a single-fuel test, is omitted from the insert.
    QVariantList row(ColumnCount);

    row[0] = text(s.puccNo);
    row[1] = detail(s.name);
    row[2] = detail(s.address1);
    row[3] = detail(s.address2);
    row[4] = detail(s.address3);

    // The test window's "05/Mar/16", or the saved-test window's short date "05/03/2016".
    QDate date = Dates::fromText(s.testDate, TestDateFormat);
    // The test window's format is tried first, then the saved-test window's; a date in neither
    // format refuses the whole row.
    if (!date.isValid())
        date = Dates::fromText(s.testDate, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        refuse();
    // Stored as ISO, e.g. "05/03/2016" becomes "2016-03-05".
    row[5] = Dates::toIso(date);
    row[6] = text(s.testTime);
    // The serial goes in as a number, not through text(), so a failed test's 0 is written as 0.
    row[7] = s.certificateSerial;
    row[8] = text(s.vehicleNo);
    row[9] = text(s.yearOfMfg);
    row[10] = text(s.engineType);
    row[11] = text(s.vehicleType);
    row[12] = text(s.storedMake());
    row[13] = text(s.storedModel());
    // A bi-fuel test stores its run-order tag, e.g. "PET - LPG", instead of the fuel list's text.
    row[14] = text(s.biFuel ? s.biFuelTag : s.fuel);
    row[15] = s.catalyst ? QStringLiteral("YES") : QStringLiteral("NO");
    row[16] = detail(s.engineNo);
    row[17] = detail(s.chassisNo);
    row[18] = detail(s.speedoReading);
    row[19] = text(pictureFileName);
    row[20] = text(s.regCO);
    row[21] = writtenWhenFilled(s.regHC);
    row[22] = writtenWhenFilled(s.regRHC);

    // With the corrector on, COCorrect takes the top box and CO the lower one as shown, even when
    // empty. With it off the boxes swap, and an empty box becomes "--".
    if (coCorrector) {
        row[23] = text(s.coTop);
        row[29] = text(s.coLower);
    } else {
        row[23] = reading(s.coLower);
        row[29] = reading(s.coTop);
    }

    // A bi-fuel test writes both hydrocarbons, since each run kept its own box. A fuelIndex of -1
    // matches no branch, so both stay null and unwritten.
    if (s.biFuel) {
        row[24] = text(s.hc);
        row[25] = text(s.rhc);
    } else if (s.fuelIndex == 0) {
        row[24] = text(s.hc);
        row[25] = QStringLiteral("--");
    } else if (s.fuelIndex == 1 || s.fuelIndex == 2) {
        row[24] = QStringLiteral("--");
        row[25] = text(s.rhc);
    }

    row[26] = reading(s.co2);
    row[27] = reading(s.o2);
    row[28] = reading(s.nox);
    row[30] = reading(s.rpm);
    row[31] = reading(s.oilTemp);
    row[32] = reading(s.sensorTemp);
    row[33] = reading(s.pressure);
    row[34] = reading(s.lambda);
    row[35] = reading(s.afr);
    row[36] = reading(s.pef);
    row[37] = text(s.result);

    // A fee of blanks alone stays unwritten; any other text must be numeric or the whole row is
    // refused.
    if (!Num::trimBlanks(s.fee).isEmpty()) {
        if (!Num::isNumeric(s.fee))
            refuse();
        row[38] = Num::val(s.fee);
    }
    // A negative position, e.g. -1 for no choice, is stored as 0, the same as "Select".
    row[39] = std::max(s.monthIndex, 0);
    row[40] = coCorrector ? QStringLiteral("True") : QStringLiteral("False");
    row[89] = text(s.storedMobileNo());

    // First-run columns are written only when the run was kept; their CO columns follow the same
    // corrector swap as the last run's.
    if (s.biFuel && s.firstRun) {
        const FirstFuelRun& f = *s.firstRun;
        if (coCorrector) {
            row[FirstFuelCOCorrect] = text(f.coTop);
            row[FirstFuelCO] = text(f.coLower);
        } else {
            row[FirstFuelCOCorrect] = reading(f.coLower);
            row[FirstFuelCO] = reading(f.coTop);
        }
        row[FirstFuelCO2] = reading(f.co2);
        row[FirstFuelO2] = reading(f.o2);
        row[FirstFuelNOx] = reading(f.nox);
    }
    // A test without its own validity leaves the column null, so the insert omits it.
    if (s.validity)
        row[90] = text(*s.validity);
    return row;
}

Insert insertStatement(const QVariantList& row)
{
    Insert ins;
    QStringList columns, marks;
    const QStringList& names = columnNames();
    // Stops at the shorter of the row and the name list. Null slots are skipped, which keeps
    // columns, marks and binds aligned one to one.
    for (int i = 0; i < row.size() && i < names.size(); ++i) {
        if (row[i].isNull())
            continue;
        // Names are quoted because some contain a slash, such as "RegRHC/NMHC" and "NM/RHC".
        columns << QLatin1Char('"') + names[i] + QLatin1Char('"');
        marks << QStringLiteral("?");
        ins.binds << row[i];
    }
    // A row with only PUCCNo and Name written gives insert into tbl_Details ("PUCCNo","Name")
    // values (?,?).
    ins.sql = QStringLiteral("insert into tbl_Details (%1) values (%2)")
                  .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return ins;
}

} // namespace Details
