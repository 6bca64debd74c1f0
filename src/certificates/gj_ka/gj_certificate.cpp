/*
 * Builds the certificate from its design: the constructor writes the centre's block,
 * PlaceGJForStationery moves the value labels to the alignment row's column pairs when printing
 * without captions, and FillGJValues writes the test's values. Both steps are handed through
 * GJLayout to the lenient builder, and GJCertificateAsPlaced uses the same layout so page setup
 * sees the same placement. Each placement or caption write runs as its own PassOver call.
 * GJLongestTexts fills the same labels with their widest possible texts, using the same joiners
 * and prefixes as the real writes.
 */
#include "certificates/gj_ka/gj_certificate.h"

#include "session/app_state.h"
#include "session/entry_limits.h"
#include "certificates/common/lenient_build.h"
#include "certificates/common/longest_text.h"
#include "platform/numbers.h"

using Report::Section;

dsrGJPrint::dsrGJPrint() : CertificateReport(GJPrintDesign())
{
    setDefaultInstance(this);
    FillGJCentreBlock(Section1());
}

namespace {

constexpr int Photo = 3, VehicleStamp = 28, TestedStamp = 29, Result = 68, ValidUpto = 19;

// The standards table's rows: prescribed CO, measured CO, prescribed HC, measured HC.
constexpr int PetrolRow[] = {4, 6, 5, 7};
// Same order as PetrolRow: prescribed CO 77, measured CO 78, prescribed HC 80, measured HC 79.
constexpr int GasRow[] = {77, 78, 80, 79};

// The value pairs placed from fixed columns, in the order they are set.
struct Placed
{
    int position, leftColumn;
};
// Left columns from columnNames: 38 is COLeft, 40 HCLeft, 46 through 52 the petrol standards, 54
// through 60 the LPG ones, 42 CO2Left and 44 O2Left.
constexpr Placed Readings[] = {{26, 38}, {76, 40}, {4, 46}, {6, 48}, {5, 50}, {7, 52},
                               {77, 54}, {78, 56}, {80, 58}, {79, 60}, {84, 42}, {85, 44}};
// Columns 30, 32 and 28 are VehicleTypeLeft, TestedDateLeft and PassFailLeft.
constexpr Placed LastPlaced[] = {{75, 30}, {29, 32}, {68, 28}};

} // namespace

QStringList GJAlign::columnNames()
{
    static const QStringList current = {
        QStringLiteral("PuccNoLeft"),       QStringLiteral("PuccNoTop"),        QStringLiteral("VehicleRegNoLeft"),
        QStringLiteral("VehicleRegNoTop"),  QStringLiteral("MakeLeft"),         QStringLiteral("MakeTop"),
        QStringLiteral("ModelLeft"),        QStringLiteral("ModelTop"),         QStringLiteral("CategoryLeft"),
        QStringLiteral("CategoryTop"),      QStringLiteral("EngineStrokeLeft"), QStringLiteral("EngineStrokeTop"),
        QStringLiteral("MfgYearLeft"),      QStringLiteral("MfgYearTop"),       QStringLiteral("EmissionNormsLeft"),
        QStringLiteral("EmissionNormsTop"), QStringLiteral("FuelLeft"),         QStringLiteral("FuelTop"),
        QStringLiteral("TestDateLeft"),     QStringLiteral("TestDateTop"),      QStringLiteral("TestTimeLeft"),
        QStringLiteral("TestTimeTop"),      QStringLiteral("ValidUptoLeft"),    QStringLiteral("ValidUptoTop"),
        QStringLiteral("FeeLeft"),          QStringLiteral("FeeTop"),           QStringLiteral("ImageLeft"),
        QStringLiteral("ImageTop"),         QStringLiteral("PassFailLeft"),     QStringLiteral("PassFailTop"),
        QStringLiteral("VehicleTypeLeft"),  QStringLiteral("VehicleTypeTop"),   QStringLiteral("TestedDateLeft"),
        QStringLiteral("TestedDateTop"),    QStringLiteral("MoveAllLeft"),      QStringLiteral("MoveAllTop"),
        QStringLiteral("ImageHeight"),      QStringLiteral("ImageWidth"),       QStringLiteral("COLeft"),
        QStringLiteral("COTop"),            QStringLiteral("HCLeft"),           QStringLiteral("HCTop"),
        QStringLiteral("CO2Left"),          QStringLiteral("CO2Top"),           QStringLiteral("O2Left"),
        QStringLiteral("O2Top"),            QStringLiteral("PetStdCOLeft"),     QStringLiteral("PetStdCOTop"),
        QStringLiteral("PetMsrCOLeft"),     QStringLiteral("PetMsrCOTop"),      QStringLiteral("PetStdHCLeft"),
        QStringLiteral("PetStdHCTop"),      QStringLiteral("PetMsrHCLeft"),     QStringLiteral("PetMsrHCTop"),
        QStringLiteral("LpgStdCOLeft"),     QStringLiteral("LpgStdCOTop"),      QStringLiteral("LpgMsrCOLeft"),
        QStringLiteral("LpgMsrCOTop"),      QStringLiteral("LpgStdHCLeft"),     QStringLiteral("LpgStdHCTop"),
        QStringLiteral("LpgMsrHCLeft"),     QStringLiteral("LpgMsrHCTop"),
    };
    // The 62 current names come first, then "Def" plus each, giving 124 columns; column c's
    // default sits in c + 62.
    QStringList names = current;
    for (const QString& n : current)
        names << QStringLiteral("Def") + n;
    return names;
}

void FillGJCentreBlock(Section& s)
{
    const App& a = app();
    SetReportLabel(s.control(21), a.CentreName);
    SetReportLabel(s.control(22), a.CentreLicenceNo);
    SetReportLabel(s.control(23), a.CentreName);
    // The "," joiner (no space) and the "Ph. : " prefix must match GJLongestTexts.
    SetReportLabel(s.control(24), a.CentreAddress1 + u',' + a.CentreAddress2 + u',' + a.CentreAddress3);
    SetReportLabel(s.control(27), a.IdentificationString);
    SetReportLabel(s.control(45), QStringLiteral("Ph. : ") + a.CentrePhone);
}

void PlaceGJForStationery(Section& s, const StationeryRow& row)
{
    // The test is a case-sensitive first character 'V', so names starting with a lowercase 'v'
    // stay visible.
    for (Report::Control& c : s.controls)
        if (c.name.startsWith(u'V'))
            c.visible = false;

    // Controls 8 to 20 take column pairs 0/1 to 24/25; for example n = 12 puts control 20 at
    // columns 24/25, FeeLeft and FeeTop.
    for (int n = 0; n <= 12; ++n)
        PassOver([&] { row.place(s.control(8 + n), 2 * n, 2 * n + 1); });
    for (const Placed& p : Readings)
        PassOver([&] { row.place(s.control(p.position), p.leftColumn, p.leftColumn + 1); });

    PassOver([&] {
        Report::Control& image = s.control(Photo);
        row.place(image, GJAlign::ImageLeft, GJAlign::ImageTop);
        row.size(image, GJAlign::ImageHeight, GJAlign::ImageWidth);
    });
    // The identification line follows the photograph as it now stands.
    PassOver([&] {
        const Report::Control& image = s.control(Photo);
        Report::Control& id = s.control(QStringLiteral("Label24"));
        id.left = image.left + image.width - 3000;
        id.top = image.top + image.height - 200;
    });
    // Worked from the row's stored photograph corner, not its current position: ImageLeft 6000
    // with Move All 100 puts the stamp at 6150.
    PassOver([&] { s.control(VehicleStamp).left = row.row.value(GJAlign::ImageLeft) + 50 + row.moveLeft; });
    PassOver([&] { s.control(VehicleStamp).top = row.row.value(GJAlign::ImageTop) + 50 + row.moveTop; });
    for (const Placed& p : LastPlaced)
        PassOver([&] { row.place(s.control(p.position), p.leftColumn, p.leftColumn + 1); });
}

// From form 1 the stored record decides: bi-fuel, else "PETROL" in any case, else Gas, so any
// other fuel such as diesel counts as Gas. Otherwise the fuel shown decides, and anything but
// PETROL, LPG or CNG, empty included, counts as bi-fuel.
GJFuelClass GJFuelClassOf(const ActiveSource& a)
{
    if (a.form == 1) {
        if (a.source.biFuel)
            return GJFuelClass::BiFuel;
        return a.source.fuel.toUpper() == u"PETROL" ? GJFuelClass::Petrol : GJFuelClass::Gas;
    }
    const QString fuel = a.fuelShown().toUpper();
    if (fuel == u"PETROL")
        return GJFuelClass::Petrol;
    if (fuel == u"LPG" || fuel == u"CNG")
        return GJFuelClass::Gas;
    return GJFuelClass::BiFuel;
}

void GJLongestTexts(Report::ReportModel& m)
{
    using namespace LongestText;
    Section& s = m.section(QStringLiteral("Section1"));
    const auto* centre = EntryLimits::CentreField;
    for (int p : {21, 23})
        typed(s.control(p), centre[0]);
    typed(s.control(22), centre[7]);
    typedParts(s.control(24), {centre[1], centre[2], centre[3]}, QStringLiteral(","));
    identification(s.control(27));
    typedParts(s.control(45), {centre[4]}, {}, QStringLiteral("Ph. : "));

    certificateNumber(s.control(8));
    // The vehicle stamp copies control 9's caption, so both share the vehicle-number limit.
    for (int p : {9, VehicleStamp})
        typed(s.control(p), VehicleNo);
    for (int p : {10, 11})
        typed(s.control(p), EntryLimits::MakeOrModel);
    widest(s.control(13), {QStringLiteral("2 Stroke"), QStringLiteral("4 Stroke")});
    manufacture(s.control(14), YearChars);
    fuel(s.control(16));
    date(s.control(17));
    time(s.control(18));
    typed(s.control(20), Fee);
    Report::Control& tested = s.control(TestedStamp);
    // Measured on a copy, so the date survives in day while the time is measured, then joined with
    // the same three spaces FillGJValues uses.
    Report::Control at = tested;
    date(at);
    const QString day = at.caption;
    time(at);
    tested.caption = day + QStringLiteral("   ") + at.caption;
    widest(s.control(Result), {QStringLiteral("Pass."), QStringLiteral("Fail.")});
    Report::Control& valid = s.control(ValidUpto);
    shortDate(valid);
    widest(valid, {valid.caption, QStringLiteral("-----")});
}

// The print-mode flag is unused. The stamps copy captions 9, 17 and 18 back, so they are written
// after those.
void FillGJValues(Section& s, const ActiveSource& a, bool)
{
    const CertificateSource& v = a.source;
    // Each caption's text is computed inside its own PassOver call, so one failing value leaves
    // the others written.
    const auto set = [&](int position, const auto& text) { PassOver([&] { s.control(position).caption = text(); }); };

    // Both standards rows are emptied first, so a row this test leaves out never shows the readings
    // of a test printed before it on the same report.
    const GJFuelClass fuel = GJFuelClassOf(a);
    for (int p : PetrolRow)
        set(p, [] { return QString(); });
    for (int p : GasRow)
        set(p, [] { return QString(); });
    // Each row its own fuel's readings (a bi-fuel test's petrol run and gas run); the top row the
    // petrol run's of a bi-fuel test.
    const auto fillRow = [&](const int (&row)[4], const QString& stdHC, const FuelRowReadings& r) {
        set(row[0], [&] { return v.regCO; });
        set(row[1], [&] { return r.co; });
        set(row[2], [&] { return stdHC; });
        set(row[3], [&] { return r.hc; });
    };
    // Petrol fills only the petrol row, Gas only the gas row, and BiFuel both.
    if (fuel != GJFuelClass::Gas)
        fillRow(PetrolRow, v.regHC, v.petrolRow());
    if (fuel != GJFuelClass::Petrol)
        fillRow(GasRow, v.regRHC, v.gasRow());
    // The top readings come from the gas run only for Gas; Petrol and bi-fuel tests show the
    // petrol run.
    const FuelRowReadings top = fuel == GJFuelClass::Gas ? v.gasRow() : v.petrolRow();
    set(76, [&] { return top.hc; }); // under the heading "HC" in every case
    set(26, [&] { return top.co; });
    set(84, [&] { return top.co2; });
    set(85, [&] { return top.o2; });

    set(8, [&] { return v.puccNo; });
    set(9, [&] { return v.vehicleNo; });
    set(10, [&] { return v.storedMake(); });
    set(11, [&] { return v.storedModel(); });
    set(12, [&] { return v.vehicleType; });
    set(13, [&] { return v.engineType; });
    set(14, [&] { return ManufactureText(a); });
    set(15, [&] { return v.vehicleType; });
    set(16, [&] { return a.fuelShown(); });
    set(17, [&] { return PrintedTestDate(v.testDate); });
    set(18, [&] { return v.testTime; });
    set(20, [&] { return v.fee; });
    set(75, [&] { return v.vehicleType; });

    set(VehicleStamp, [&] { return s.control(9).caption; });
    set(TestedStamp, [&] { return s.control(17).caption + QStringLiteral("   ") + s.control(18).caption; });

    // A passed test with no validity date prints an empty validity; a failed one prints dashes.
    const std::optional<QDate> valid = ValidUptoFor(v);
    // Only an exact "PASS" counts as passed.
    const bool passed = v.result == u"PASS";
    set(Result, [&] { return passed ? QStringLiteral("Pass.") : QStringLiteral("Fail."); });
    set(ValidUpto, [&] { return !passed ? QStringLiteral("-----") : valid ? Dates::shortDate(*valid) : QString(); });
    PassOver([&] { LoadCertificatePhoto(s.control(Photo), passed, v.puccNo); });
}

namespace {

// Shared by the print build and the page-setup model, so both place the certificate identically.
constexpr LenientLayout GJLayout{"tbl_GJAlignments",
                                 GJAlign::MoveAllLeft,
                                 GJAlign::MoveAllTop,
                                 [](Report::ReportModel& m) -> Section& { return m.section(QStringLiteral("Section1")); },
                                 nullptr,
                                 PlaceGJForStationery,
                                 FillGJValues};

} // namespace

void FillGJCertificate()
{
    // load() returns the report whose constructor writes the centre's block before the layout's
    // steps run.
    BuildLenientCertificate(*dsrGJPrint::load(), GJLayout);
}

Report::ReportModel GJCertificateAsPlaced(const AlignmentRow& row, bool withLabel)
{
    return LenientCertificateAsPlaced(GJPrintDesign(), GJLayout, row, withLabel);
}
