#include "inspection/saved_tests.h"
#include "platform/database.h"

#include "platform/numbers.h"
#include "platform/prepared_query.h"
#include "platform/program_folder.h"
#include "platform/tovix_error.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace SavedTests {

namespace {

// A stored value as the window shows it: a number without trailing zeros, text as stored, a null
// as empty text.
QString shown(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Num::toText(v.toDouble());
    default:
        return v.toString();
    }
}

// Limits and readings: a null shows "  -".
QString shownOrDash(const QVariant& v)
{
    return v.isNull() ? QString::fromLatin1(NullReading) : shown(v);
}

// The test date is shown as the stored date converted to text: stored "yyyy-MM-dd", it reads as
// the system's short date ("05/03/2016"), the form a date column takes as text. A stored text that
// is no such date is shown as it is.
QString shownDate(const QVariant& v)
{
    const QString stored = shown(v);
    const QDate d = Dates::fromIso(stored);
    return d.isValid() ? Dates::shortDate(d) : stored;
}

// Only a bare file name is looked for in the "Picture" folder; a stored name that points
// elsewhere names no photograph.
QString photoPathFor(const QString& picture)
{
    if (picture.isEmpty() || picture.contains(u'/') || picture.contains(u'\\') || picture == u"."
        || picture == u"..")
        return {};
    return ProgramFolder::picturePath() + u'/' + picture;
}

// One stored row: its columns by ordinal and its rowid.
struct StoredRow
{
    QVariantList columns;
    qint64 rowId = -1;
};

// The first row of a "select *, rowid" statement (the rowid after every column); the caller resets
// the statement.
StoredRow readFirstRow(QSqlQuery& q)
{
    if (!nextRow(q))
        throw TovixError(ErrorNo::NoCurrentRecord, noRecordDescription());
    const int n = q.record().count() - 1;
    if (n < Col::Count)
        throw TovixError(ErrorNo::DatabaseFailure, QStringLiteral("tbl_Details has %1 columns, not %2.").arg(n).arg(Col::Count));
    StoredRow row;
    row.columns.reserve(Col::Count);
    for (int i = 0; i < Col::Count; ++i)
        row.columns << q.value(i);
    row.rowId = q.value(n).toLongLong();
    return row;
}

// The first stored test (in storing order) with the number, every column by ordinal. Both columns
// compare without regard to case (NOCASE). The window shows tests one after the other and the
// lookup runs at every "Old", so each statement is prepared once and kept.
StoredRow firstStoredTest(ChosenBy by, const QString& number)
{
    static PreparedQuery byPuccNo(QStringLiteral("select *, rowid from tbl_Details where PUCCNo = ? order by rowid limit 1"));
    static PreparedQuery byVehicleNo(QStringLiteral("select *, rowid from tbl_Details where VehicleNo = ? order by rowid limit 1"));
    return withPrepared(by == ChosenBy::CertificateNo ? byPuccNo : byVehicleNo, {number}, readFirstRow);
}

SavedTest savedTestFromRow(const StoredRow& row)
{
    SavedTest t = savedTestFromColumns(row.columns);
    t.rowId = row.rowId;
    return t;
}

} // namespace

bool judgedOnCorrectedCo(const QVariant& coCorrectFlag)
{
    return !coCorrectFlag.isNull() && coCorrectFlag.toString() == u"True";
}

QVariant judgedCo(const QVariant& co, const QVariant& coCorrect, const QVariant& coCorrectFlag)
{
    return judgedOnCorrectedCo(coCorrectFlag) ? coCorrect : co;
}

QString noRecordDescription()
{
    return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                          "Requested operation requires a current record.");
}

QString monthName(const QVariant& storedMonth)
{
    if (storedMonth.isNull())
        return {};
    const double n = Num::val(storedMonth.toString());
    if (n < 1 || n > 12 || n != std::floor(n))
        return {};
    return Dates::toText(QDate(2000, int(n), 1), QStringLiteral("MMM"));
}

SavedTest savedTestFromColumns(const QVariantList& columns)
{
    Q_ASSERT(columns.size() >= Col::Count);
    const auto col = [&](int i) { return columns.value(i); };

    SavedTest t;
    t.columns = columns;
    QMap<QString, QString>& f = t.fields;
    const auto text2 = [](int i) { return QStringLiteral("Text2_%1").arg(i); };

    f[QStringLiteral("cboPuccNo")] = shown(col(Col::PUCCNo));
    f[QStringLiteral("cboVehNo")] = shown(col(Col::VehicleNo));

    // Personal details, date, time, mobile number.
    for (int i = 0; i <= 5; ++i)
        f[text2(i)] = i == 4 ? shownDate(col(Col::TestDate)) : shown(col(Col::Name + i));
    f[text2(33)] = shown(col(Col::MobileNo));
    t.certificateSerial = col(Col::CerNo).isNull() ? 0 : Num::val(col(Col::CerNo).toString());

    // Vehicle details: Text2(6)..Text2(12) from VehicleNo..Fuel, Text2(13)..(15) from EngineNo..
    for (int i = 6; i <= 12; ++i)
        f[text2(i)] = shown(col(Col::VehicleNo + (i - 6)));
    t.printTag = f[text2(12)];
    t.catalyst = shown(col(Col::Catalyst)) == u"YES";
    for (int i = 13; i <= 15; ++i)
        f[text2(i)] = shown(col(Col::EngineNo + (i - 13)));

    t.photoPath = photoPathFor(shown(col(Col::Picture)));

    // Limits; the CO2, O2 and NOx limits are never stored.
    f[QStringLiteral("txtRegCO_1")] = shownOrDash(col(Col::RegCO));
    f[QStringLiteral("txtRegHC_1")] = shownOrDash(col(Col::RegHC));
    f[QStringLiteral("txtRegRHC_1")] = shownOrDash(col(Col::RegRHC));
    f[QStringLiteral("txtRegCO2_1")] = QString();
    f[QStringLiteral("txtRegO2_1")] = QString();
    f[QStringLiteral("txtRegNOx_1")] = QString();

    // Readings and result: Text2(16)..Text2(30) from COCorrect..Result.
    for (int i = 16; i <= 30; ++i)
        f[text2(i)] = shownOrDash(col(Col::COCorrect + (i - 16)));

    // The upper CO row holds the value that was compared with the limit.
    t.coCorrectVal1 = col(Col::COCorrectFlag).isNull() ? QStringLiteral("False") : shown(col(Col::COCorrectFlag));
    if (judgedOnCorrectedCo(col(Col::COCorrectFlag))) {
        f[QStringLiteral("Label2_17")] = QStringLiteral("CO Corr :");
        f[text2(22)] = shownOrDash(col(Col::COCorrect));
        f[QStringLiteral("Label2_23")] = QStringLiteral("CO Act :");
        f[text2(16)] = shownOrDash(col(Col::CO));
    } else {
        f[QStringLiteral("Label2_23")] = QStringLiteral("CO Corr :");
        f[text2(22)] = shownOrDash(col(Col::CO));
        f[QStringLiteral("Label2_17")] = QStringLiteral("CO Act :");
        f[text2(16)] = shownOrDash(col(Col::COCorrect));
    }

    // A bi-fuel test's first run.
    const QString fuel = shown(col(Col::Fuel));
    const QString firstCode = fuel.left(3);
    if (fuel.mid(3, 3) == u" - " && (firstCode == u"PET" || firstCode == u"LPG" || firstCode == u"CNG")) {
        const auto kept = [&](int i) {
            const QString v = shown(col(i));
            return col(i).isNull() ? QStringLiteral("--") : v;
        };
        FirstFuelRun r;
        r.fuel = firstCode == u"PET" ? QStringLiteral("Petrol") : firstCode;
        const bool corrected = t.coCorrectVal1 == u"True";
        r.coTop = kept(corrected ? Details::FirstFuelCOCorrect : Details::FirstFuelCO);
        r.coLower = kept(corrected ? Details::FirstFuelCO : Details::FirstFuelCOCorrect);
        r.hydrocarbon = kept(firstCode == u"PET" ? Col::HC : Col::NMRHC);
        r.co2 = kept(Details::FirstFuelCO2);
        r.o2 = kept(Details::FirstFuelO2);
        r.nox = kept(Details::FirstFuelNOx);
        t.firstRun = r;
    }

    f[text2(31)] = shown(col(Col::Fee));
    t.monthName = monthName(col(Col::Month));
    f[text2(32)] = t.monthName;
    if (!col(Col::Validity).isNull())
        t.validity = shown(col(Col::Validity));
    return t;
}

SavedTest loadSavedTest(ChosenBy by, const QString& text)
{
    return savedTestFromRow(firstStoredTest(by, text));
}

SavedTest loadVehicleEntry(qint64 rowId, const QString& vehicleNo)
{
    // A list's entries are tests with a certificate number ("PUCCNo <> ''" also leaves out a null).
    static PreparedQuery atRow(QStringLiteral("select *, rowid from tbl_Details where rowid = ? and VehicleNo = ? "
                                              "and PUCCNo <> ''"));
    return savedTestFromRow(withPrepared(atRow, {rowId, vehicleNo}, readFirstRow));
}

// --- Old-vehicle lookup -------------------------------------------------------------------------

namespace {

CopyStep textStep(int number, const QString& control, const QVariant& v)
{
    CopyStep s;
    s.number = number;
    s.control = control;
    s.action = CopyStep::Action::SetText;
    s.value = shown(v);
    s.skip = v.isNull();
    return s;
}

CopyStep selectStep(int number, const QString& control, const QVariant& v)
{
    CopyStep s = textStep(number, control, v);
    s.action = CopyStep::Action::SelectEntry;
    return s;
}

CopyStep enableMake()
{
    CopyStep s;
    s.number = 12;
    s.control = QStringLiteral("cboMake");
    s.action = CopyStep::Action::Enable;
    return s;
}

} // namespace

QList<CopyStep> copyStepsFromColumns(const QVariantList& columns)
{
    Q_ASSERT(columns.size() >= Col::Count);
    const auto col = [&](int i) { return columns.value(i); };
    QList<CopyStep> steps;

    steps << textStep(1, QStringLiteral("Text1_1"), col(Col::Name));
    steps << textStep(2, QStringLiteral("Text1_2"), col(Col::Address1));
    steps << textStep(3, QStringLiteral("Text1_3"), col(Col::Address2));
    steps << textStep(4, QStringLiteral("Text1_4"), col(Col::Address3));

    // The mobile number goes in without the fixed "+91" that its prefix box shows.
    CopyStep mobile = textStep(5, QStringLiteral("Text1_31"), col(Col::MobileNo));
    if (mobile.value.startsWith(QLatin1String("+91")))
        mobile.value = mobile.value.mid(3);
    steps << mobile;

    steps << textStep(6, QStringLiteral("Text1_7"), col(Col::VehicleNo));
    steps << selectStep(7, QStringLiteral("cboEngTyp"), col(Col::EngineType));

    CopyStep catalyst;
    catalyst.number = 8;
    catalyst.control = QStringLiteral("chkCatalyst_0");
    catalyst.action = CopyStep::Action::SetChecked;
    catalyst.checked = shown(col(Col::Catalyst)) != u"NO";
    steps << catalyst;

    steps << selectStep(9, QStringLiteral("cboVehTyp"), col(Col::VehicleType));

    CopyStep year = textStep(10, QStringLiteral("Text1_8"), col(Col::DateOfMfg));
    year.skip = year.skip || !Num::isNumeric(year.value);
    steps << year;

    // Month of manufacture: the stored month's name; with no month, "Select" - unless the year
    // box now holds "2000", when the entry named by the stored year's first three characters is
    // chosen (which names no month for a four-digit year, so the list keeps its choice).
    CopyStep month;
    month.number = 11;
    month.control = QStringLiteral("CBO_Month");
    month.action = CopyStep::Action::SelectEntry;
    const QVariant storedMonth = col(Col::Month);
    const double m = storedMonth.isNull() ? 0 : Num::val(storedMonth.toString());
    if (m == 0) {
        month.value = QStringLiteral("Select");
        month.whenControl = QStringLiteral("Text1_8");
        month.whenText = QStringLiteral("2000");
        month.altValue = shown(col(Col::DateOfMfg)).left(3);
    } else {
        month.value = monthName(storedMonth);
        month.skip = month.value.isEmpty(); // names no month
    }
    steps << month;

    steps << enableMake();
    steps << selectStep(13, QStringLiteral("cboMake"), col(Col::Make));
    steps << selectStep(14, QStringLiteral("cboModel"), col(Col::Model));
    steps << textStep(15, QStringLiteral("Text1_11"), col(Col::EngineNo));
    steps << textStep(16, QStringLiteral("Text1_12"), col(Col::ChassisNo));
    return steps;
}

OldVehicleCopy lookupOldVehicle(const QString& typed)
{
    OldVehicleCopy out;
    // An empty number finds no test; an apostrophe is no part of a registration number and never
    // found one (the value is bound, so it is harmless here).
    if (!typed.isEmpty() && !typed.contains(u'\'')) {
        try {
            out.steps = copyStepsFromColumns(firstStoredTest(ChosenBy::VehicleNo, typed).columns);
            out.found = true;
        } catch (const TovixError&) {
            out.steps.clear();
        }
    }
    if (!out.found)
        out.steps = {enableMake()};
    return out;
}

} // namespace SavedTests
