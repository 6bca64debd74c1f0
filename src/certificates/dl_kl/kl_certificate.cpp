/*
 * Builds the certificate report from its design in three steps that FillKLCertificate runs in
 * order: placement on pre-printed stationery when printing without captions, the test's values,
 * then showing the report. The constructor fills the centre's block and the identification line
 * once. PlaceKLForStationery reads every position from one alignment row, shifting each by that
 * row's Move All offsets. KLCertificateAsPlaced and KLLongestTexts rebuild the same placement on a
 * fresh model and fill each label with its widest possible text, so page setup can measure what a
 * real build prints.
 */
#include "certificates/dl_kl/kl_certificate.h"

#include "session/app_state.h"
#include "session/entry_limits.h"
#include "certificates/common/active_source.h"
#include "certificates/common/alignment.h"
#include "certificates/common/longest_text.h"
#include "certificates/common/validity.h"
#include "certificates/common/vehicle_photo.h"
#include "platform/numbers.h"

using Report::Control;
using Report::Section;

namespace {

// Control positions.
constexpr int ValidUpto = 28, Result = 40, Photo = 41, Model = 74;
// Section1 positions of the HC row's gas name, measured value and prescribed value, which
// FillKLValues rewrites by fuel.
constexpr int HCCaption = 43, HCMeasured = 46, HCPrescribed = 64;

// The results table's anchors: the left rule (its Left) and the top rule (its Top).
constexpr int TableLeftRule = 26, TableTopRule = 70;

// Hangs c from the lower end of q: Left of q, Top of q plus its Height.
void joinBelow(Control& c, const Control& q)
{
    PlaceAt(c, q.left, q.top + q.height);
}

} // namespace

dsrKLPrint::dsrKLPrint() : CertificateReport(KLPrintDesign())
{
    setDefaultInstance(this);
    // Start handler: the centre's details and the identification line.
    const App& a = app();
    Section& s = Section1();
    SetReportLabel(s.control(14), a.CentreName);
    // The ", " joiner and the "Lic - No. - " prefix below must match the ones KLLongestTexts uses,
    // or the measured widths differ from what prints.
    SetReportLabel(s.control(15), a.CentreAddress1 + QStringLiteral(", ") + a.CentreAddress2);
    SetReportLabel(s.control(16), a.CentreAddress3);
    SetReportLabel(s.control(17), a.CentrePhone);
    SetReportLabel(s.control(18), QStringLiteral("Lic - No. - ") + a.CentreLicenceNo);
    SetReportLabel(s.control(QStringLiteral("Ver")), a.IdentificationString);
}

void PlaceKLForStationery(Section& s, const AlignmentRow& row)
{
    // Captions 1 to 22 and the four small labels hidden here are the ones printed on the
    // stationery.
    HideControls(s, 1, 22);
    for (int p : {44, 45, 51, 52})
        s.control(p).visible = false;
    // Move All is added to every position taken from the row, so one pair of values shifts the
    // whole certificate.
    const qint16 moveLeft = row.int16(KLAlign::MoveAllLeft);
    const qint16 moveTop = row.int16(KLAlign::MoveAllTop);

    int alignIndex = 0;
    // Each position takes the next Left/Top column pair: 29 gets columns 0/1, 30 gets 2/3, through
    // 38 with 18/19.
    for (int p = 29; p <= 38; ++p, alignIndex += 2)
        PlaceAt(s.control(p), row.value(alignIndex) + moveLeft, row.value(alignIndex + 1) + moveTop);
    PlaceAt(s.control(Model), row.value(KLAlign::ModelLeft) + moveLeft, row.value(KLAlign::ModelTop) + moveTop);
    PlaceAt(s.control(ValidUpto), row.value(KLAlign::ValidUptoLeft) + moveLeft,
            row.value(KLAlign::ValidUptoTop) + moveTop);
    PlaceAt(s.control(Result), row.value(KLAlign::PassFailLeft) + moveLeft, row.value(KLAlign::PassFailTop) + moveTop);

    // The results table: its shift from the anchors as they stand, before any member moves.
    const double alignDeltaX = row.value(KLAlign::TestResultsLeft) - s.control(TableLeftRule).left + moveLeft;
    const double alignDeltaY = ToInt16(row.value(KLAlign::TestResultsTop) - s.control(TableTopRule).top + moveTop);
    const auto move = [&](std::initializer_list<int> positions) {
        for (int p : positions)
            MoveBy(s.control(p), alignDeltaX, alignDeltaY);
    };
    // The left rule and the two inner rules: the upper segment moves, the lower one hangs from it.
    move({26});
    // Each lower segment is joined only after its upper segment has moved, closing any design gap:
    // rule 26 ends at 3840 + 1335 = 5175, so segment 55 moves up from 5184 to 5175.
    joinBelow(s.control(55), s.control(26));
    move({50});
    joinBelow(s.control(61), s.control(50));
    move({27});
    joinBelow(s.control(56), s.control(27));
    // The remaining rules, the captions and the readings take the same shift, keeping the table's
    // internal layout.
    move({62, 70, 24, 49, 25, 60, 54});
    move({67, 23, 43, 53, 58, 69, 63, 64, 65, 66, 68, 39, 46, 57, 59});

    Control& image = s.control(Photo);
    PlaceAt(image, row.value(KLAlign::ImageLeft) + moveLeft, row.value(KLAlign::ImageTop) + moveTop);
    // The stored size replaces the design size and must be set before Ver is placed, since Ver is
    // placed from the photograph's right and bottom edges.
    image.height = row.value(KLAlign::ImageHeight);
    image.width = row.value(KLAlign::ImageWidth);

    // The identification line keeps its design width along the photograph's lower edge.
    PlaceAt(s.control(QStringLiteral("Ver")), image.left + image.width - 3000, image.top + image.height - 250);
}

Report::ReportModel KLCertificateAsPlaced(const AlignmentRow& row, bool withLabel)
{
    Report::ReportModel m = Report::ReportModel::fromDesign(KLPrintDesign());
    // With captions the design positions stand and the alignment row is ignored.
    if (!withLabel)
        PlaceKLForStationery(m.section(QStringLiteral("Section1")), row);
    return m;
}

// Writes into each label the widest text a build can put there, so the placed certificate can be
// measured.
void KLLongestTexts(Report::ReportModel& m)
{
    using namespace LongestText;
    Section& s = m.section(QStringLiteral("Section1"));
    const auto* centre = EntryLimits::CentreField;
    typed(s.control(14), centre[0]);
    typedParts(s.control(15), {centre[1], centre[2]}, QStringLiteral(", "));
    typed(s.control(16), centre[3]);
    typed(s.control(17), centre[4]);
    typedParts(s.control(18), {centre[7]}, {}, QStringLiteral("Lic - No. - "));
    identification(s.control(QStringLiteral("Ver")));

    typed(s.control(29), VehicleNo);
    date(s.control(30));
    typed(s.control(31), TestBox);
    typed(s.control(32), EntryLimits::MakeOrModel);
    serial(s.control(34));
    time(s.control(35));
    manufacture(s.control(36), YearChars);
    typed(s.control(37), Speedo);
    fuel(s.control(38));
    typed(s.control(Model), EntryLimits::MakeOrModel);
    widest(s.control(HCCaption), {QStringLiteral("HC(ppm)"), QStringLiteral("RHC(ppm)"), QStringLiteral("NMHC(ppm)")});
    widest(s.control(Result), {QStringLiteral("Vehicle Passed."), QStringLiteral("Vehicle Failed.")});
    Report::Control& valid = s.control(ValidUpto);
    date(valid);
    // date() sets the caption first, so the widest of that date and the failed-test dashes is
    // kept.
    widest(valid, {valid.caption, QStringLiteral("----")});
}

void FillKLValues(Section& s, const ActiveSource& a)
{
    const CertificateSource& v = a.source;
    // A source from form 1 marks an unchosen month with "Select"; any other source leaves it
    // empty.
    const bool fromTestWindow = a.form == 1;

    // A make or model chosen as "Others" prints the name typed for it.
    const QString testDate = CertificateDateText(CertificateDate(v.testDate));
    s.control(29).caption = v.vehicleNo;
    s.control(30).caption = testDate;
    s.control(31).caption = v.engineNo;
    s.control(32).caption = v.storedMake();
    s.control(33).caption = v.vehicleType;
    s.control(34).caption = Num::toText(v.certificateSerial);
    s.control(35).caption = v.testTime;
    const QString month = a.monthShown();
    const bool noMonth = fromTestWindow ? month == u"Select" : month.isEmpty();
    // A month "March" with year "2015" prints "March 2015"; with no month only "2015".
    s.control(36).caption = noMonth ? v.yearOfMfg : month + u' ' + v.yearOfMfg;
    s.control(37).caption = v.speedoReading;
    const QString fuel = a.fuelShown();
    s.control(38).caption = fuel;
    s.control(Model).caption = v.storedModel();
    s.control(63).caption = v.regCO;
    // For a bi-fuel test these three single readings are overwritten below with both runs' values.
    s.control(39).caption = v.coTop;
    s.control(65).caption = v.regCO2;
    s.control(57).caption = v.co2;
    s.control(66).caption = v.regO2;
    s.control(59).caption = v.o2;

    // The one row of readings: a bi-fuel test prints both runs' values in each cell, in the order
    // of its runs, under "HC/RHC" or "HC/NMHC" by its gas; a single fuel by the fuel shown.
    if (v.biFuel) {
        const FuelRowReadings petrol = v.petrolRow();
        const FuelRowReadings gas = v.gasRow();
        s.control(39).caption = v.bothFuels(petrol.co, gas.co);
        s.control(57).caption = v.bothFuels(petrol.co2, gas.co2);
        s.control(59).caption = v.bothFuels(petrol.o2, gas.o2);
        const QString gasName = v.gasFuel() == u"LPG" ? QStringLiteral("RHC") : QStringLiteral("NMHC");
        // Both names fit the caption's column at 8.25 pt.
        s.control(HCCaption).caption = v.bothFuels(QStringLiteral("HC"), gasName).remove(u' ') + QStringLiteral("(ppm)");
        s.control(HCCaption).fontPoints = 8.25;
        s.control(HCMeasured).caption = v.bothFuels(petrol.hc, gas.hc);
        s.control(HCPrescribed).caption = v.bothFuels(v.regHC, v.regRHC);
    } else if (fuel == u"Petrol") {
        s.control(HCCaption).caption = QStringLiteral("HC(ppm)");
        s.control(HCMeasured).caption = v.hc;
        s.control(HCPrescribed).caption = v.regHC;
    } else {
        s.control(HCCaption).caption = fuel == u"LPG" ? QStringLiteral("RHC(ppm)") : QStringLiteral("NMHC(ppm)");
        s.control(HCMeasured).caption = v.rhc;
        s.control(HCPrescribed).caption = v.regRHC;
    }

    // ValidUptoDate() below returns what this call works out, so this call must come first.
    CalcValidUpto(testDate, v.validity);
    // Only an exact "PASS" counts as passed; any other result prints as failed with dashes for
    // validity.
    const bool passed = v.result == u"PASS";
    s.control(Result).caption = passed ? QStringLiteral("Vehicle Passed.") : QStringLiteral("Vehicle Failed.");
    s.control(ValidUpto).caption = passed ? CertificateDateText(ValidUptoDate()) : QStringLiteral("----");
    LoadVehiclePhoto(passed ? QStringLiteral("P") : QStringLiteral("F"), v.puccNo, s.control(Photo));
}

void FillKLCertificate()
{
    dsrKLPrint* report = dsrKLPrint::load();
    Section& s = report->Section1();
    // WithLabel is read once here; the alignment table is read only when printing without
    // captions.
    if (!app().WithLabel)
        PlaceKLForStationery(s, AlignmentRow::read(QStringLiteral("tbl_KLAlignments")));
    // With no active source the report is shown with the placement applied and the design's
    // placeholder captions.
    if (const std::optional<ActiveSource> source = ActiveCertificateSource())
        FillKLValues(s, *source);
    report->showReport();
}
