/*
 * Fills and places the Tamil Nadu certificate, whose controls are all addressed by position in one
 * section. The constructor writes the centre block from application state. `PlaceTNForStationery`
 * hides the captions the stationery already carries and moves each value to its alignment-row
 * columns. `FillTNValues` writes the test's values. `TNLayout` hands the table name, Move All
 * columns and these functions to the shared lenient build. `TNLongestTexts` mirrors the same
 * positions, so a control written in one place should be measured in the other. Every single
 * control write or placement is passed to `PassOver` as its own call.
 */
#include "certificates/tn/tn_certificate.h"

#include "session/app_state.h"
#include "session/entry_limits.h"
#include "certificates/common/lenient_build.h"
#include "certificates/common/longest_text.h"
#include "certificates/common/validity.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"

using Report::Section;

// The centre block is filled once, at construction, from the application's centre details, after
// the default instance is registered.
dsrTNPrint::dsrTNPrint() : CertificateReport(TNPrintDesign())
{
    setDefaultInstance(this);
    FillTNCentreBlock(TNCertificateSection(*this));
}

namespace {

// Positions in the certificate section: the vehicle photograph, the identification line and the
// valid-upto value.
constexpr int Photo = 61, Identification = 71, ValidUpto = 18;

// A value control and the alignment column of its left; its top is always the next column, so {15,
// 0} places control 15 by columns 0 and 1 (IdNumberLeft, IdNumberTop).
struct Placed
{
    // Cell entries such as {53, 72} use columns 72 and 73, past the 36 default columns of the
    // placed pairs.
    int position, leftColumn;
};
// In the order they are set.
constexpr Placed Values[] = {{15, 0},  {16, 2},  {73, 4},  {14, 6},  {17, 8},  {18, 10}, {24, 12},
                             {25, 14}, {26, 16}, {23, 18}, {30, 20}, {31, 22}, {32, 24}, {53, 72},
                             {50, 74}, {54, 76}, {51, 78}, {52, 80}, {64, 26}, {65, 28}, {72, 30}};
// The controls the stationery carries, in the ranges they are hidden.
constexpr std::pair<int, int> Carried[] = {{1, 13}, {27, 29}, {19, 22}, {33, 49}, {56, 60}, {62, 63}, {66, 70}};

} // namespace

// Both overloads return the same section; the report overload goes through its model.
Section& TNCertificateSection(Report::ReportModel& model)
{
    return model.section(1);
}

Section& TNCertificateSection(CertificateReport& report)
{
    return TNCertificateSection(report.Model);
}

// Builds the 100 columns in table order: 36 placed names, their 36 "Def" copies, 10 cells,
// Spare82-Spare85, Move All, then the defaults of the cells and Move All; "IdNumberLeft" is column
// 0 and "DefIdNumberLeft" column 36.
QStringList TNAlign::columnNames()
{
    static const QStringList placed = {
        QStringLiteral("IdNumberLeft"),    QStringLiteral("IdNumberTop"),    QStringLiteral("VehicleNoLeft"),
        QStringLiteral("VehicleNoTop"),    QStringLiteral("MfgDateLeft"),    QStringLiteral("MfgDateTop"),
        QStringLiteral("BS2CompLeft"),     QStringLiteral("BS2CompTop"),     QStringLiteral("OdometerLeft"),
        QStringLiteral("OdometerTop"),     QStringLiteral("ValidUptoLeft"),  QStringLiteral("ValidUptoTop"),
        QStringLiteral("VehicleTypeLeft"), QStringLiteral("VehicleTypeTop"), QStringLiteral("EngineTypeLeft"),
        QStringLiteral("EngineTypeTop"),   QStringLiteral("MakeLeft"),       QStringLiteral("MakeTop"),
        QStringLiteral("ModelLeft"),       QStringLiteral("ModelTop"),       QStringLiteral("FuelLeft"),
        QStringLiteral("FuelTop"),         QStringLiteral("TestDateLeft"),   QStringLiteral("TestDateTop"),
        QStringLiteral("TestTimeLeft"),    QStringLiteral("TestTimeTop"),    QStringLiteral("FeeLeft"),
        QStringLiteral("FeeTop"),          QStringLiteral("CentreCodeLeft"), QStringLiteral("CentreCodeTop"),
        QStringLiteral("NameLeft"),        QStringLiteral("NameTop"),        QStringLiteral("ImageHeight"),
        QStringLiteral("ImageWidth"),      QStringLiteral("ImageLeft"),      QStringLiteral("ImageTop"),
    };
    static const QStringList cells = {
        QStringLiteral("StdCOLeft"),     QStringLiteral("StdCOTop"),    QStringLiteral("MsrCOLeft"),
        QStringLiteral("MsrCOTop"),      QStringLiteral("StdHCLeft"),   QStringLiteral("StdHCTop"),
        QStringLiteral("MsrHCLeft"),     QStringLiteral("MsrHCTop"),    QStringLiteral("MsrLambdaLeft"),
        QStringLiteral("MsrLambdaTop"),
    };
    QStringList names = placed;
    for (const QString& n : placed)
        names << QStringLiteral("Def") + n;
    names << cells;
    // Spares are named by their own column numbers, 82 to 85, since 36 + 36 + 10 names precede
    // them.
    for (int c = 82; c <= 85; ++c)
        names << QStringLiteral("Spare%1").arg(c);
    names << QStringLiteral("MoveAllLeft") << QStringLiteral("MoveAllTop");
    for (const QString& n : cells)
        names << QStringLiteral("Def") + n;
    names << QStringLiteral("DefMoveAllLeft") << QStringLiteral("DefMoveAllTop");
    return names;
}

void FillTNCentreBlock(Section& s)
{
    const App& a = app();
    SetReportLabel(s.control(5), a.CentreName);
    // Address lines are joined even when one is empty, which leaves ", , " in the caption.
    SetReportLabel(s.control(6), a.CentreAddress1 + QStringLiteral(", ") + a.CentreAddress2 + QStringLiteral(", ")
                   + a.CentreAddress3);
    SetReportLabel(s.control(7), a.CentrePhone);
    SetReportLabel(s.control(34), a.CentreLicenceNo + QStringLiteral(" & ") + a.CentreLicenceValidity);
    SetReportLabel(s.control(Identification), a.IdentificationString);
    SetReportLabel(s.control(58), a.CentreStationCode);
    // The station code is written twice: after "CENTRE CODE:" (58) and after "Centre Code :" (65).
    SetReportLabel(s.control(65), a.CentreStationCode);
}

void FillTNValidityText(Section& s)
{
    // The setting's stored text is used as the caption unchanged; `FillTNValues` later overwrites
    // control 60.
    s.control(60).caption = SettingsStore::get(QStringLiteral("Valid"));
}

void PlaceTNForStationery(Section& s, const StationeryRow& row)
{
    // Each pair is an inclusive range: 13 + 3 + 4 + 17 + 5 + 2 + 5 = 49 controls hidden.
    for (const auto& [first, last] : Carried)
        for (int p = first; p <= last; ++p)
            PassOver([&] { s.control(p).visible = false; });
    for (const Placed& p : Values)
        PassOver([&] { row.place(s.control(p.position), p.leftColumn, p.leftColumn + 1); });
    // The photograph is sized by columns 32 and 33 as well as placed, unlike the 21 values.
    PassOver([&] {
        Report::Control& image = s.control(Photo);
        row.place(image, TNAlign::ImageLeft, TNAlign::ImageTop);
        row.size(image, TNAlign::ImageHeight, TNAlign::ImageWidth);
    });
    // The identification line: its left from the photograph's stored left, its top 200 twips above
    // the stored bottom edge; the photograph's width does not move it.
    PassOver([&] { s.control(Identification).left = row.row.value(TNAlign::ImageLeft) + 1250 + row.moveLeft; });
    PassOver([&] {
        // Top is the stored top plus stored height minus 200, plus Move All: a top of 3600 and a
        // height of 2295 give 5695 + `moveTop`.
        s.control(Identification).top =
            row.row.value(TNAlign::ImageTop) + row.row.value(TNAlign::ImageHeight) - 200 + row.moveTop;
    });
}

// The comparison is case-sensitive; "4W" without " with" gives "NO".
QString TNCompliance(const QString& vehicleType)
{
    return vehicleType.startsWith(QLatin1String("4W with")) ? QStringLiteral("YES") : QStringLiteral("NO");
}

// For example, "3W Auto" gives "3 Wheeler"; a type with none of these prefixes, such as "HGV", is
// returned unchanged.
QString TNCategory(const QString& vehicleType)
{
    if (vehicleType.startsWith(QLatin1String("2W")))
        return QStringLiteral("2 Wheeler");
    if (vehicleType.startsWith(QLatin1String("3W")))
        return QStringLiteral("3 Wheeler");
    if (vehicleType.startsWith(QLatin1String("4W")))
        return QStringLiteral("4 Wheeler");
    return vehicleType;
}

// Measures each control the build writes against the longest text it can hold, using the positions
// `FillTNCentreBlock` and `FillTNValues` write.
void TNLongestTexts(Report::ReportModel& m)
{
    using namespace LongestText;
    Section& s = TNCertificateSection(m);
    // Field indices: 0 name, 1-3 address lines, 4 phone, 6 station code, 7-8 licence number and
    // validity.
    const auto* centre = EntryLimits::CentreField;
    typed(s.control(5), centre[0]);
    typedParts(s.control(6), {centre[1], centre[2], centre[3]}, QStringLiteral(", "));
    typed(s.control(7), centre[4]);
    typedParts(s.control(34), {centre[7], centre[8]}, QStringLiteral(" & "));
    identification(s.control(Identification));
    for (int p : {58, 65})
        typed(s.control(p), centre[6]);
    widest(s.control(60), {QStringLiteral("3 Months"), QStringLiteral("6 Months")});

    // "YES" and "NO" are the only outputs of `TNCompliance`.
    widest(s.control(14), {QStringLiteral("YES"), QStringLiteral("NO")});
    certificateNumber(s.control(15));
    typed(s.control(16), VehicleNo);
    typed(s.control(17), Speedo);
    shortDate(s.control(ValidUpto));
    for (int p : {23, 26})
        typed(s.control(p), EntryLimits::MakeOrModel);
    widest(s.control(25), {QStringLiteral("2 Stroke"), QStringLiteral("4 Stroke")});
    fuel(s.control(30));
    date(s.control(31));
    time(s.control(32));
    typed(s.control(64), Fee);
    typed(s.control(72), TestBox);
    manufacture(s.control(73), YearChars);
}

void FillTNValues(Section& s, const ActiveSource& a, bool withLabel)
{
    const CertificateSource& v = a.source;
    // Each getter runs inside its own `PassOver` call, so every caption is computed and written
    // separately.
    const auto set = [&](int position, const auto& text) { PassOver([&] { s.control(position).caption = text(); }); };
    const QString fuel = a.fuelShown();
    // Petrol is matched case-insensitively by upper-casing the fuel as shown.
    const bool petrol = fuel.toUpper() == u"PETROL";

    set(15, [&] { return v.puccNo; });
    set(16, [&] { return v.vehicleNo; });
    set(73, [&] { return ManufactureText(a); });
    set(14, [&] { return TNCompliance(v.vehicleType); });
    set(17, [&] { return v.speedoReading; });
    set(24, [&] { return TNCategory(v.vehicleType); });
    set(25, [&] { return v.engineType; });
    set(26, [&] { return v.storedMake(); });
    set(23, [&] { return v.storedModel(); });
    // On stationery a petrol test prints a blank in the fuel's place.
    set(30, [&] { return petrol && !withLabel ? QStringLiteral(" ") : fuel; });
    set(31, [&] { return PrintedTestDate(v.testDate); });
    set(32, [&] { return v.testTime; });
    set(53, [&] { return v.regCO; });
    // The row's caption stays "HC (ppm)". A bi-fuel test prints both runs' values in each cell, in
    // the order of its runs.
    const FuelRowReadings p = v.petrolRow();
    // A bi-fuel test combines the petrol and gas rows in each cell. Otherwise petrol selects
    // `regHC` and `hc`, and any other fuel selects `regRHC` and `rhc`.
    const FuelRowReadings g = v.gasRow();
    set(50, [&] { return v.biFuel ? v.bothFuels(p.co, g.co) : v.coTop; });
    set(54, [&] { return v.biFuel ? v.bothFuels(v.regHC, v.regRHC) : petrol ? v.regHC : v.regRHC; });
    set(51, [&] { return v.biFuel ? v.bothFuels(p.hc, g.hc) : petrol ? v.hc : v.rhc; });
    set(52, [&] { return v.lambda; });
    set(64, [&] { return v.fee; });
    set(72, [&] { return v.name; });

    // The validity the test was issued with, beside "Validity:" and in its date.
    set(60, [&] { return ValidityTextOf(v.validity); });
    const std::optional<QDate> valid = ValidUptoFor(v);
    // "PASS" is matched case-insensitively. The valid-upto date prints only for a pass that has a
    // date; otherwise it is emptied.
    const bool passed = v.result.toUpper() == u"PASS";
    set(ValidUpto, [&] { return passed && valid ? Dates::shortDate(*valid) : QString(); });
    // The photograph is loaded with the pass flag and the certificate number.
    PassOver([&] { LoadCertificatePhoto(s.control(Photo), passed, v.puccNo); });
}

namespace {

// One layout serves both the printed build and the page-setup measurement, so they place the
// certificate the same way.
constexpr LenientLayout TNLayout{"tbl_TNAlignments",    TNAlign::MoveAllLeft, TNAlign::MoveAllTop,
                                 TNCertificateSection, FillTNValidityText,   PlaceTNForStationery,
                                 FillTNValues};

} // namespace

void FillTNCertificate()
{
    // Builds on the loaded report instance, so its constructor's centre block is already written.
    BuildLenientCertificate(*dsrTNPrint::load(), TNLayout);
}

Report::ReportModel TNCertificateAsPlaced(const AlignmentRow& row, bool withLabel)
{
    // Builds a fresh model from the design rather than the loaded report, so the measurement
    // leaves the printed instance untouched.
    return LenientCertificateAsPlaced(TNPrintDesign(), TNLayout, row, withLabel);
}
