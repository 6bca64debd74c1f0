/*
 * Builds the Karnataka certificate report from its design and a row of the alignment table.
 * Construction writes the centre's details into the detail section. For stationery,
 * PlaceKAForStationery hides the captions and shifts each value from its designed place by the
 * row's offsets. FillKAValues then writes the test's values. KALayout ties placement and filling
 * together for both the printed build and the as-placed model that the page-setup window measures.
 * KALongestTexts loads each label with the longest text it may print.
 */
#include "certificates/gj_ka/ka_certificate.h"

#include "session/app_state.h"
#include "session/entry_limits.h"
#include "certificates/common/lenient_build.h"
#include "certificates/common/longest_text.h"
#include "certificates/common/validity.h"
#include "platform/numbers.h"

using Report::Section;

// The centre block is written here, once per report object, before any placement or values.
dsrKAPrint::dsrKAPrint() : CertificateReport(KAPrintDesign())
{
    setDefaultInstance(this);
    FillKACentreBlock(Section1());
}

namespace {

constexpr int DetailSection = 3;
// Positions in the detail section's control list, numbered as in ka_design.cpp.
constexpr int ComplianceSentence = 26, Photo = 84, ResultLine = 88, Identification = 90;
constexpr int StdCO = 66, StdHC = 67, MsrCO = 68, MsrHC = 69, SerialNo = 70, ValidUpto = 83;

const Report::ControlDesign& designed(int position)
{
    // Returns the design's entry, not the live control, so placements count from the designed
    // place and never pile up when a placement runs again.
    return DesignedControl(KAPrintDesign(), DetailSection, position);
}

// Left, then Top: the designed place shifted by (dx, dy); an axis whose shift is unknown stays.
void shift(Report::Control& c, int position, std::optional<double> dx, std::optional<double> dy)
{
    // Example: cell 66 is designed at left 907; with dx 150 its left becomes 1057. When dx is
    // empty, the control keeps whatever left it already has.
    if (dx)
        c.left = designed(position).left + *dx;
    if (dy)
        c.top = designed(position).top + *dy;
}

} // namespace

// The list's index is the table's column number, so the order of appends below must not change. It
// gives 34 placed + 2 Move All + 34 defaults + 4 fee/spare + 12 cells + 12 cell defaults + 2 Move
// All defaults = 100, which is ColumnCount.
QStringList KAAlign::columnNames()
{
    static const QStringList placed = {
        QStringLiteral("SerialNoLeft"),    QStringLiteral("SerialNoTop"),    QStringLiteral("IdNoLeft"),
        QStringLiteral("IdNoTop"),         QStringLiteral("TestDateLeft"),   QStringLiteral("TestDateTop"),
        QStringLiteral("TestTimeLeft"),    QStringLiteral("TestTimeTop"),    QStringLiteral("VehicleNoLeft"),
        QStringLiteral("VehicleNoTop"),    QStringLiteral("MfgDateLeft"),    QStringLiteral("MfgDateTop"),
        QStringLiteral("OdoReadingLeft"),  QStringLiteral("OdoReadingTop"),  QStringLiteral("FuelLeft"),
        QStringLiteral("FuelTop"),         QStringLiteral("VehicleTypeLeft"), QStringLiteral("VehicleTypeTop"),
        QStringLiteral("EngineTypeLeft"),  QStringLiteral("EngineTypeTop"),  QStringLiteral("MakeLeft"),
        QStringLiteral("MakeTop"),         QStringLiteral("ModelLeft"),      QStringLiteral("ModelTop"),
        QStringLiteral("CategoryLeft"),    QStringLiteral("CategoryTop"),    QStringLiteral("ValidUptoLeft"),
        QStringLiteral("ValidUptoTop"),    QStringLiteral("TestResultLeft"), QStringLiteral("TestResultTop"),
        QStringLiteral("ImageLeft"),       QStringLiteral("ImageTop"),       QStringLiteral("ImageHeight"),
        QStringLiteral("ImageWidth"),
    };
    static const QStringList cells = {
        QStringLiteral("StdCOLeft"),  QStringLiteral("StdCOTop"),  QStringLiteral("MsrCOLeft"),
        QStringLiteral("MsrCOTop"),   QStringLiteral("StdHCLeft"), QStringLiteral("StdHCTop"),
        QStringLiteral("MsrHCLeft"),  QStringLiteral("MsrHCTop"),  QStringLiteral("MsrCO2Left"),
        QStringLiteral("MsrCO2Top"),  QStringLiteral("MsrO2Left"), QStringLiteral("MsrO2Top"),
    };
    QStringList names = placed;
    names << QStringLiteral("MoveAllLeft") << QStringLiteral("MoveAllTop");
    for (const QString& n : placed)
        names << QStringLiteral("Def") + n;
    names << QStringLiteral("FeeLeft") << QStringLiteral("FeeTop") << QStringLiteral("Spare72")
          << QStringLiteral("Spare73");
    names << cells;
    for (const QString& n : cells)
        names << QStringLiteral("Def") + n;
    names << QStringLiteral("DefMoveAllLeft") << QStringLiteral("DefMoveAllTop");
    return names;
}

void FillKACentreBlock(Section& s)
{
    const App& a = app();
    SetReportLabel(s.control(3), a.CentreName);
    // The three address parts are joined as they stand, so an empty part still leaves its ", ".
    SetReportLabel(s.control(4), a.CentreAddress1 + QStringLiteral(", ") + a.CentreAddress2 + QStringLiteral(", ")
                   + a.CentreAddress3);
    SetReportLabel(s.control(5), a.CentrePhone);
    SetReportLabel(s.control(8), a.CentreLicenceNo);
    SetReportLabel(s.control(9), a.CentreStationCode);
    SetReportLabel(s.control(Identification), a.IdentificationString);
}

void PlaceKAForStationery(Section& s, const StationeryRow& row)
{
    // Hides every caption, rule and frame (1-65, the centre frame 89 and the outer frame 91), so
    // that only values print on the stationery.
    for (int p = 1; p <= 65; ++p)
        PassOver([&] { s.control(p).visible = false; });
    PassOver([&] { s.control(89).visible = false; });
    PassOver([&] { s.control(91).visible = false; });

    // The photograph's own shift, which its stamps and the identification line follow.
    std::optional<double> photoDx, photoDy;
    // The photograph's offset from its design. For example, a stored left of 5000 against the
    // designed 4876 gives photoDx 124.
    if (const auto left = row.value(KAAlign::ImageLeft))
        photoDx = *left - designed(Photo).left;
    if (const auto top = row.value(KAAlign::ImageTop))
        PassOver([&] { photoDy = ToInt16(*top - designed(Photo).top); });

    // Values 70-83 take column pairs in order: 70 uses columns 0-1 and 83 (Valid upto) uses 26-27.
    for (int p = SerialNo; p <= ValidUpto; ++p)
        PassOver([&] { row.place(s.control(p), 2 * (p - SerialNo), 2 * (p - SerialNo) + 1); });

    // An unknown offset stays unknown, so that axis is left untouched rather than moved by Move
    // All alone.
    const auto plusMove = [](std::optional<double> d, qint16 move) {
        return d ? std::optional<double>(*d + move) : std::nullopt;
    };
    // The gas-table offset plus Move All moves the whole table together: rules, captions and cells
    // 49-69.
    const auto gasDx = plusMove(row.value(KAAlign::TestResultLeft), row.moveLeft);
    const auto gasDy = plusMove(row.value(KAAlign::TestResultTop), row.moveTop);
    for (int p = 49; p <= MsrHC; ++p)
        PassOver([&] { shift(s.control(p), p, gasDx, gasDy); });

    // The stamps and the identification line follow the photograph's shift plus Move All, so they
    // keep their place over the image.
    for (int p : {85, 86, 87, Identification})
        PassOver([&] { shift(s.control(p), p, plusMove(photoDx, row.moveLeft), plusMove(photoDy, row.moveTop)); });

    PassOver([&] {
        Report::Control& image = s.control(Photo);
        row.place(image, KAAlign::ImageLeft, KAAlign::ImageTop);
        row.size(image, KAAlign::ImageHeight, KAAlign::ImageWidth);
    });
    // The result line has no column of its own and moves only by Move All.
    PassOver([&] { shift(s.control(ResultLine), ResultLine, double(row.moveLeft), double(row.moveTop)); });
}

void KALongestTexts(Report::ReportModel& m)
{
    using namespace LongestText;
    Section& s = m.section(QStringLiteral("Section1"));
    const auto* centre = EntryLimits::CentreField;
    typed(s.control(3), centre[0]);
    typedParts(s.control(4), {centre[1], centre[2], centre[3]}, QStringLiteral(", "));
    typed(s.control(5), centre[4]);
    typed(s.control(8), centre[7]);
    typed(s.control(9), centre[6]);
    identification(s.control(Identification));

    serial(s.control(SerialNo));
    certificateNumber(s.control(71));
    // The photograph's stamps 85-87 print the same date, time and vehicle number as 72-74, so they
    // are measured alike.
    for (int p : {72, 85})
        date(s.control(p));
    for (int p : {73, 86})
        time(s.control(p));
    for (int p : {74, 87})
        typed(s.control(p), VehicleNo);
    manufacture(s.control(75), YearChars);
    typed(s.control(76), Speedo);
    fuel(s.control(77));
    widest(s.control(79), {QStringLiteral("2 Stroke"), QStringLiteral("4 Stroke")});
    for (int p : {80, 81})
        typed(s.control(p), EntryLimits::MakeOrModel);
    widest(s.control(ResultLine), {QStringLiteral("Vehicle Passed."), QStringLiteral("Vehicle Failed.")});
    Report::Control& valid = s.control(ValidUpto);
    date(valid);
    // Valid upto prints either a date or "----" on a failed test, so it takes the wider of the
    // two.
    widest(valid, {valid.caption, QStringLiteral("----")});
}

void FillKAValues(Section& s, const ActiveSource& a, bool withLabel)
{
    const CertificateSource& v = a.source;
    // Each text is computed inside PassOver, so a failure in one value leaves that caption unset
    // without stopping the others.
    const auto set = [&](int position, const auto& text) { PassOver([&] { s.control(position).caption = text(); }); };

    set(SerialNo, [&] { return Num::toText(v.certificateSerial); });
    set(71, [&] { return v.puccNo; });
    set(72, [&] { return PrintedTestDate(v.testDate); });
    set(85, [&] { return PrintedTestDate(v.testDate); });
    set(73, [&] { return v.testTime; });
    set(86, [&] { return v.testTime; });
    set(74, [&] { return v.vehicleNo; });
    set(87, [&] { return v.vehicleNo; });
    set(75, [&] { return ManufactureText(a); });
    set(76, [&] { return v.speedoReading; });
    set(77, [&] { return a.fuelShown(); });
    set(78, [&] { return v.vehicleType; });
    set(79, [&] { return v.engineType; });
    set(82, [&] { return v.vehicleType; }); // the category line repeats the vehicle type
    set(81, [&] { return v.storedModel(); });
    set(80, [&] { return v.storedMake(); });

    // The second gas row keeps its captions "HC" and "ppm" whatever it holds. A bi-fuel test prints
    // both runs' values in each cell, in the order of its runs.
    const bool petrol = a.fuelShown() == u"Petrol";
    // Without bi-fuel, the second gas row shows the petrol HC values only when the shown fuel is
    // exactly "Petrol". For "CNG" it takes regRHC and rhc.
    const FuelRowReadings p = v.petrolRow();
    const FuelRowReadings g = v.gasRow();
    set(StdCO, [&] { return v.regCO; });
    set(MsrCO, [&] { return v.biFuel ? v.bothFuels(p.co, g.co) : v.coTop; });
    set(StdHC, [&] { return v.biFuel ? v.bothFuels(v.regHC, v.regRHC) : petrol ? v.regHC : v.regRHC; });
    set(MsrHC, [&] { return v.biFuel ? v.bothFuels(p.hc, g.hc) : petrol ? v.hc : v.rhc; });

    const std::optional<QDate> valid = ValidUptoFor(v);
    // Only the exact text "PASS" counts as passed. Any other result prints "Vehicle Failed." and
    // "----".
    const bool passed = v.result == u"PASS";
    if (passed) {
        set(ResultLine, [] { return QStringLiteral("Vehicle Passed."); });
        set(ValidUpto, [&] { return valid ? CertificateDateText(*valid) : QString(); });
        // The sentence is shown only in the captioned mode. In the stationery mode placement has
        // already hidden it with the other captions.
        if (withLabel)
            PassOver([&] { s.control(ComplianceSentence).visible = true; });
    } else {
        PassOver([&] { s.control(ComplianceSentence).visible = false; });
        set(ResultLine, [] { return QStringLiteral("Vehicle Failed."); });
        set(ValidUpto, [] { return QStringLiteral("----"); });
    }
    // The photograph is chosen by the result and the certificate number.
    PassOver([&] { LoadCertificatePhoto(s.control(Photo), passed, v.puccNo); });
}

namespace {

// The fields are the alignment table, its Move All columns, the accessor to Section1, no fifth
// hook, then placement and filling in that order.
constexpr LenientLayout KALayout{"tbl_KAAlignments",
                                 KAAlign::MoveAllLeft,
                                 KAAlign::MoveAllTop,
                                 [](Report::ReportModel& m) -> Section& { return m.section(QStringLiteral("Section1")); },
                                 nullptr,
                                 PlaceKAForStationery,
                                 FillKAValues};

} // namespace

void FillKACertificate()
{
    // Loads the report object and runs the lenient skeleton: placement, values, display.
    BuildLenientCertificate(*dsrKAPrint::load(), KALayout);
}

Report::ReportModel KACertificateAsPlaced(const AlignmentRow& row, bool withLabel)
{
    // Uses the same layout as printing, so the window measures exactly the places a print would
    // use.
    return LenientCertificateAsPlaced(KAPrintDesign(), KALayout, row, withLabel);
}
