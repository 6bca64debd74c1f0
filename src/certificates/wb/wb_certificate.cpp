/*
 * Builds the West Bengal family's certificate on a dsrWBPrint report. The constructor writes the
 * centre's details. PlaceWBCertificate positions the top certificate (from a tbl_WBAlignments row
 * when printing on stationery), moves the test report below it and applies the state's captions.
 * FillWBValues then writes one test's values. FillWBCertificate runs these in that order and shows
 * the report, while WBCertificateAsPlaced repeats only the placement on a fresh model for
 * WBLongestTexts. Controls are addressed by their position in the design's Section1, so every
 * number here must match that table.
 */
#include "certificates/wb/wb_certificate.h"

#include "session/app_state.h"
#include "session/entry_limits.h"
#include "certificates/common/active_source.h"
#include "certificates/common/alignment.h"
#include "certificates/common/longest_text.h"
#include "certificates/common/validity.h"
#include "certificates/common/vehicle_photo.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

using Report::Section;

namespace {

// Control positions.
constexpr int RulePrefix = 13, TopRuleLine = 2, ReportRuleLine = 34;
// Positions 26 to 32 are also the seven controls PlaceWBForStationery places from column pairs.
constexpr int Photo = 25, TopVehicleNo = 26, TopIssueDate = 27, TopCO = 28, TopHC = 29, TopValidUpto = 31;
// The test report is every position from 33 to 156; the page border inside that range is moved
// separately.
constexpr int BottomFirst = 33, BottomLast = 156, PageBorder = 154;
constexpr int GasFuelName = 81, GasHCName = 90, SecondCOCaption = 93;
constexpr int Statement = 64, Verdict = 139, ReportValidUpto = 137, Grade = 138;

// The standard and measured cells of one fuel group, CO, HC (RHC/NMHC), CO2, O2, NOx.
struct FuelRows
{
    // Indexed CO, HC, CO2, O2, NOx, the order in which fill builds its two text arrays.
    int standard[5];
    int measured[5];
};
// Petrol uses 97-100 and 105-108 with its NOx row at 143/144; gas uses 101-104, 109-112 and
// 146/147.
constexpr FuelRows PetrolRows{{97, 98, 99, 100, 143}, {105, 106, 107, 108, 144}};
constexpr FuelRows GasRows{{101, 102, 103, 104, 146}, {109, 110, 111, 112, 147}};

// Writes the five standard cells from the source's limits, except HC, whose limit the caller picks
// (regHC for petrol, regRHC for gas), then the five measured readings of r.
void fill(Section& s, const FuelRows& rows, const CertificateSource& v, const QString& standardHC,
          const FuelRowReadings& r)
{
    const QString standard[5] = {v.regCO, standardHC, v.regCO2, v.regO2, v.regNOx};
    const QString measured[5] = {r.co, r.hc, r.co2, r.o2, r.nox};
    for (int k = 0; k < 5; ++k)
        s.control(rows.standard[k]).caption = standard[k];
    for (int k = 0; k < 5; ++k)
        s.control(rows.measured[k]).caption = measured[k];
}

// Renames the gas group's fuel name (81) and HC row name (90); the design prints "LPG" and
// "RHC(ppm)" until this runs.
void captionGasRows(Section& s, const char* fuel, const char* hc)
{
    s.control(GasHCName).caption = QString::fromLatin1(hc);
    s.control(GasFuelName).caption = QString::fromLatin1(fuel);
}

// When the tag names neither LPG nor CNG, the gas is empty and both captions stay as they stand.
void captionGasRowsByTag(Section& s, const QString& tag)
{
    const QString gas = WBGasOfFuel(tag);
    if (gas == u"LPG")
        captionGasRows(s, "LPG", "RHC(ppm)");
    else if (gas == u"CNG")
        captionGasRows(s, "CNG", "NMHC(ppm)");
}

// Step 5: which fuel groups are filled, what the top certificate's CO and HC show, the gas captions.
void fillFuelRows(Section& s, const ActiveSource& a)
{
    const CertificateSource& v = a.source;
    // form 1 is the test window; any other value reads the saved test through the fuel and month
    // that ActiveSource shows.
    const bool fromTestWindow = a.form == 1;
    const QString fuel = Num::trimBlanks(fromTestWindow ? v.fuel : a.fuelShown());
    // From the test window the biFuel flag decides. From a saved test, any trimmed fuel other than
    // "Petrol", "CNG" or "LPG" fills both groups, e.g. "PET - LPG".
    const bool bothGroups = fromTestWindow ? v.biFuel : !(fuel == u"Petrol" || fuel == u"CNG" || fuel == u"LPG");
    // Each group shows its own fuel's readings; the top certificate those of the petrol run.
    const FuelRowReadings petrol = v.petrolRow();
    const FuelRowReadings gas = v.gasRow();
    // With both groups filled, the top certificate's CO and HC come from the petrol run, so an
    // "LPG - PET" test still shows the petrol CO at the top.
    if (bothGroups) {
        s.control(TopCO).caption = petrol.co;
        s.control(TopHC).caption = petrol.hc;
        fill(s, PetrolRows, v, v.regHC, petrol);
        fill(s, GasRows, v, v.regRHC, gas);
        // The test window's tag, or the saved test's stored fuel as it stands.
        captionGasRowsByTag(s, fromTestWindow ? v.biFuelTag : a.fuelShown());
        return;
    }
    // A single fuel fills only its own group; the other group's cells keep the design's empty
    // captions. From the test window, a test that is not bi-fuel and whose fuel is none of these
    // three fills no group.
    if (fuel == u"Petrol") {
        s.control(TopCO).caption = petrol.co;
        s.control(TopHC).caption = petrol.hc;
        fill(s, PetrolRows, v, v.regHC, petrol);
    } else if (fuel == u"CNG" || fuel == u"LPG") {
        s.control(TopCO).caption = gas.co;
        s.control(TopHC).caption = gas.hc;
        fill(s, GasRows, v, v.regRHC, gas);
        if (fuel == u"CNG")
            captionGasRows(s, "CNG", "NMHC(ppm)");
        else
            captionGasRows(s, "LPG", "RHC(ppm)");
    }
}

// Reads CHECK as a Boolean; any text Num::toBool cannot read raises TovixError with TypeMismatch,
// which ends the build before the report is shown.
bool checkSetting()
{
    const std::optional<bool> check = Num::toBool(SettingsStore::get(QStringLiteral("CHECK")));
    if (!check)
        throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return *check;
}

// Both branches write the same three controls: in the design, position 13 is Label12, 2 is Label2
// and 34 is Label23. byName only changes how they are looked up.
void setStateCaptions(Section& s, const char* prefix, const char* rule, bool byName)
{
    const QString r = QString::fromLatin1(rule);
    if (byName) {
        s.control(QStringLiteral("Label12")).caption = QString::fromLatin1(prefix);
        s.control(QStringLiteral("Label2")).caption = r;
        s.control(QStringLiteral("Label23")).caption = r;
    } else {
        s.control(RulePrefix).caption = QString::fromLatin1(prefix);
        s.control(TopRuleLine).caption = r;
        s.control(ReportRuleLine).caption = r;
    }
}

} // namespace

// The base is built from WBPrintDesign, so each instance starts with the design's captions and
// placements before the centre's details are written over them.
dsrWBPrint::dsrWBPrint() : CertificateReport(WBPrintDesign())
{
    setDefaultInstance(this);
    // Start handler: the centre's details and the identification line.
    const App& a = app();
    Section& s = Section1();
    SetReportLabel(s.control(30), a.CentreName);
    SetReportLabel(s.control(32), a.CentreLicenceNo);
    SetReportLabel(s.control(35), a.CentreName);
    // The three address parts are joined with ", ", so parts A, B and C print as "A, B, C"; an
    // empty middle part still leaves "A, , C".
    SetReportLabel(s.control(36), a.CentreAddress1 + QStringLiteral(", ") + a.CentreAddress2 + QStringLiteral(", ")
                                      + a.CentreAddress3);
    // Only Tripura (24) gets the phone line; elsewhere 153 keeps the design's empty caption.
    if (a.StateIndex == 24)
        SetReportLabel(s.control(153), QStringLiteral("Phone :- ") + a.CentrePhone);
    SetReportLabel(s.control(37), a.CentreLabelCode);
    SetReportLabel(s.control(38), a.CentreLicenceNo);
    SetReportLabel(s.control(39), a.CentreStationCode);
    // Carries the configured unit, e.g. a unit "C" gives "Oil temp (C):".
    SetReportLabel(s.control(51), QStringLiteral("Oil temp (") + a.TemperatureUnit + QStringLiteral("):"));
    SetReportLabel(s.control(151), a.IdentificationString);
}

// Used only when printing without captions: hides positions 1-24 and Shape9 (152), whose print the
// stationery carries.
QPoint PlaceWBForStationery(Section& s, const AlignmentRow& row)
{
    HideControls(s, 1, 24);
    s.control(152).visible = false;
    // Move All is read through int16 while the other columns use value. It is returned so the test
    // report and the border move by the same pair.
    const QPoint moveAll(row.int16(WBAlign::MoveAllLeft), row.int16(WBAlign::MoveAllTop));
    // Column pair (2k, 2k+1) places control 26+k, plus Move All; e.g. k = 3 reads columns 6 and 7
    // for the top HC (29).
    for (int k = 0; k <= 6; ++k)
        PlaceAt(s.control(26 + k), row.value(2 * k) + moveAll.x(), row.value(2 * k + 1) + moveAll.y());
    Report::Control& image = s.control(Photo);
    PlaceAt(image, row.value(WBAlign::ImageLeft) + moveAll.x(), row.value(WBAlign::ImageTop) + moveAll.y());
    // Height and width come straight from columns 18 and 19; Move All shifts only the photograph's
    // position, not its size.
    image.height = row.value(WBAlign::ImageHeight);
    image.width = row.value(WBAlign::ImageWidth);
    return moveAll;
}

void PlaceWBCertificate(Section& s, const AlignmentRow* stationery, double bottomLeft, double bottomTop,
                        int stateIndex)
{
    QPoint moveAll;
    // Without stationery, moveAll stays the default (0, 0), so the test report moves by its own
    // offset alone.
    if (stationery)
        moveAll = PlaceWBForStationery(s, *stationery);
    MoveWBBottomBlock(s, bottomLeft, bottomTop, moveAll);
    ApplyWBStateCaptions(s, stateIndex);
}

Report::ReportModel WBCertificateAsPlaced(const AlignmentRow& row, bool withLabel)
{
    Report::ReportModel m = Report::ReportModel::fromDesign(WBPrintDesign());
    // With captions no stationery row is passed, but the bottom offsets are still read from this
    // row's columns 16 and 17.
    PlaceWBCertificate(m.section(QStringLiteral("Section1")), withLabel ? nullptr : &row,
                       row.value(WBAlign::BottomLeft), row.value(WBAlign::BottomTop), app().StateIndex);
    return m;
}

void MoveWBBottomBlock(Section& s, double bottomLeft, double bottomTop, QPoint moveAll)
{
    // Everything of the test report moves as one: the PEF caption (140) with its header row, the
    // mobile-number row (155, 156) with the owner's details around it. The page border (154) moves
    // by Move All alone.
    for (int p = BottomFirst; p <= BottomLast; ++p)
        if (p != PageBorder)
            MoveBy(s.control(p), bottomLeft + moveAll.x(), bottomTop + moveAll.y());
    // E.g. bottomLeft 100 with a Move All x of 20 shifts every other control by 120 and the border
    // by 20.
    MoveBy(s.control(PageBorder), moveAll.x(), moveAll.y());
}

void ApplyWBStateCaptions(Section& s, int stateIndex)
{
    // Orissa (20) also hides the hologram frame and caption (9, 10) and the seal frame and caption
    // (43, 44). Tripura changes only captions, and any other index changes nothing.
    if (stateIndex == 20) {
        setStateCaptions(s, "OR-01-", "(Under rule 129 - A(1) of OMV Rule 1993)", false);
        // No hologram and no transport department seal.
        for (int p : {9, 10, 43, 44})
            s.control(p).visible = false;
    } else if (stateIndex == 24) {
        setStateCaptions(s, "TR-01-", "(Under the TRIPURA MOTOR VEHICLE RULE'S 1991)", false);
    }
}

QString WBGasOfFuel(const QString& fuel)
{
    // A text shorter than these positions yields a shorter or empty mid, which matches neither
    // code. E.g. "PET - CNG" gives CNG; a text with LPG in either place returns LPG before CNG is
    // tried.
    const auto either = [&](QStringView code) { return fuel.mid(0, 3) == code || fuel.mid(6, 3) == code; };
    if (either(u"LPG"))
        return QStringLiteral("LPG");
    if (either(u"CNG"))
        return QStringLiteral("CNG");
    return {};
}

// Example: limit "4.5" gives a half of 2.25; CO "2.0" grades A, "3.0" grades B and "5.1" grades C.
WBGrade GradeOf(const QString& limitText, const QString& coText)
{
    const float limit = float(Num::val(limitText));
    const float co = float(Num::val(coText));
    const float half = limit / 2.0f;
    // Both tests include equality, so a CO of exactly half the limit is A and one exactly at the
    // limit is B.
    if (half >= co)
        return {QStringLiteral("A"), QColor(0, 255, 0)};
    if (co <= limit)
        return {QStringLiteral("B"), QColor(255, 255, 0)};
    return {QStringLiteral("C"), QColor(255, 0, 0)};
}

// Results go only into the captions, visibility and colour of s, plus CoCorrector in the app state
// when reading from the test window.
void FillWBValues(Section& s, const ActiveSource& a)
{
    const CertificateSource& v = a.source;
    const bool fromTestWindow = a.form == 1;

    // 1. The plain cells. A make or model chosen as "Others" prints the name typed for it.
    const QString testDate = CertificateDateText(CertificateDate(v.testDate));
    // The same date text goes to the top certificate (27) and to the report's Date cell (122).
    s.control(TopIssueDate).caption = testDate;
    s.control(TopVehicleNo).caption = v.vehicleNo;
    s.control(155).caption = v.storedMobileNo();
    s.control(117).caption = v.puccNo;
    s.control(118).caption = v.name;
    s.control(119).caption = v.address1;
    s.control(120).caption = v.address2;
    s.control(121).caption = v.address3;
    s.control(122).caption = testDate;
    s.control(123).caption = v.testTime;
    // A saved test's fuel cell is written here; the test window's is written in step 5 from its
    // tag or fuel.
    if (!fromTestWindow)
        s.control(124).caption = a.fuelShown();
    s.control(125).caption = v.oilTemp;
    s.control(126).caption = v.pressure;
    s.control(127).caption = v.vehicleType;
    s.control(128).caption = v.engineType;
    s.control(129).caption = v.vehicleNo;
    s.control(131).caption = v.storedMake();
    s.control(132).caption = v.storedModel();
    const QString month = a.monthShown();
    // The test window offers "Select" when no month was chosen, and a saved test stores an empty
    // month; either way only the year prints. Otherwise "March" and "2015" print as "March 2015".
    const bool noMonth = fromTestWindow ? month == u"Select" : month.isEmpty();
    s.control(130).caption = noMonth ? v.yearOfMfg : month + u' ' + v.yearOfMfg;
    s.control(133).caption = v.speedoReading;
    s.control(134).caption = v.engineNo;
    s.control(135).caption = v.chassisNo;
    s.control(136).caption = v.catalyst ? QStringLiteral("YES") : QStringLiteral("NO");

    // 2.-4. Validity (whatever the verdict), verdict, photograph.
    CalcValidUpto(testDate, v.validity);
    // Only the exact text "PASS" passes; anything else, empty included, takes the failed branch.
    const bool passed = v.result == u"PASS";
    if (passed) {
        s.control(Verdict).caption = QStringLiteral("Vehicle Passed.");
        s.control(TopValidUpto).caption = CertificateDateText(ValidUptoDate());
        s.control(ReportValidUpto).caption = CertificateDateText(ValidUptoDate());
    } else {
        // A failed test hides the conformity statement (64) and prints dashes in both validity
        // cells.
        s.control(Statement).visible = false;
        s.control(Verdict).caption = QStringLiteral("Vehicle Failed.");
        s.control(TopValidUpto).caption = QStringLiteral("----");
        s.control(ReportValidUpto).caption = fromTestWindow ? QStringLiteral("----") : QStringLiteral("-----");
    }
    // The photograph is looked up by the verdict letter "P" or "F" and the certificate number.
    LoadVehiclePhoto(passed ? QStringLiteral("P") : QStringLiteral("F"), v.puccNo, s.control(Photo));

    // 5. Fuel rows; the test window's fuel cell.
    if (fromTestWindow)
        s.control(124).caption = v.biFuel ? v.biFuelTag : v.fuel;
    fillFuelRows(s, a);

    // 6. Grade: caption, then colour; a bi-fuel test is graded on the higher CO of its runs, whichever
    // came first.
    QString gradedCO = v.coTop;
    if (v.biFuel) {
        const QString petrolCO = v.petrolRow().co, gasCO = v.gasRow().co;
        // On equal readings the gas run's CO is graded, since the comparison is strict. The chosen
        // reading's text, not its number, goes to GradeOf.
        gradedCO = Num::val(petrolCO) > Num::val(gasCO) ? petrolCO : gasCO;
    }
    // Both fuels are graded against the same CO limit, regCO.
    const WBGrade grade = GradeOf(v.regCO, gradedCO);
    s.control(Grade).caption = grade.letter;
    s.control(Grade).foreColor = grade.colour;

    // 7. Remaining cells.
    s.control(149).caption = v.fee;
    s.control(113).caption = v.coLower;
    s.control(114).caption = v.rpm;
    s.control(115).caption = v.afr;
    s.control(116).caption = v.lambda;
    s.control(141).caption = v.pef;

    // 8. The second CO row's caption: the corrector as set now (test window) or as the test stored it.
    bool corrector = v.coCorrector;
    // Reading CHECK can throw after every other cell is written. With the corrector off, position
    // 93 keeps the design's "CO Corrected (%)  :".
    if (fromTestWindow) {
        corrector = checkSetting();
        app().CoCorrector = corrector;
    }
    if (corrector)
        s.control(SecondCOCaption).caption = QStringLiteral("CO Actual (%)");
}

void FillWBCertificate()
{
    App& a = app();
    dsrWBPrint* report = dsrWBPrint::load();
    Section& s = report->Section1();
    a.WithLabel = WithLabelSetting();
    std::optional<AlignmentRow> stationery;
    // The stationery row is read only when printing without captions.
    if (!a.WithLabel)
        stationery = AlignmentRow::read(QStringLiteral("tbl_WBAlignments"));
    // The offsets are read by column name in both modes, so value(0) and value(1) are BottomLeft
    // and BottomTop.
    const AlignmentRow bottom =
        AlignmentRow::read(QStringLiteral("tbl_WBAlignments"), {QStringLiteral("BottomLeft"), QStringLiteral("BottomTop")});
    PlaceWBCertificate(s, stationery ? &*stationery : nullptr, bottom.value(0), bottom.value(1), a.StateIndex);
    // With no active source, the placed certificate is shown with the design's placeholder
    // captions.
    if (const std::optional<ActiveSource> source = ActiveCertificateSource())
        FillWBValues(s, *source);
    report->showReport();
}

// Mirrors, position by position, each caption the constructor and FillWBValues write, sizing each
// for its longest possible text. A new caption write in either must be added here too.
void WBLongestTexts(Report::ReportModel& m)
{
    using namespace LongestText;
    Section& s = m.section(QStringLiteral("Section1"));
    const App& a = app();
    // What the state's own builder captions before it builds (Bihar, Nagaland).
    if (a.StateIndex == 3)
        setStateCaptions(s, "", "(under the Bihar Motor Vehicle rule's 1989)", true);
    else if (a.StateIndex == 19)
        setStateCaptions(s, "", "(under the Nagaland Motor Vehicle rule's 1989)", true);
    // The start handler's centre details and captions.
    const auto* centre = EntryLimits::CentreField;
    // The CentreField index follows the constructor's App fields: 0 name, 1-3 address, 4 phone, 5
    // label code, 6 station code, 7 licence.
    typed(s.control(30), centre[0]);
    typed(s.control(32), centre[7]);
    typed(s.control(35), centre[0]);
    typedParts(s.control(36), {centre[1], centre[2], centre[3]}, QStringLiteral(", "));
    if (a.StateIndex == 24)
        typedParts(s.control(153), {centre[4]}, {}, QStringLiteral("Phone :- "));
    else
        nothing(s.control(153));
    typed(s.control(37), centre[5]);
    typed(s.control(38), centre[7]);
    typed(s.control(39), centre[6]);
    // Written exactly as the constructor writes it, since it depends only on the unit.
    s.control(51).caption = QStringLiteral("Oil temp (") + a.TemperatureUnit + QStringLiteral("):");
    identification(s.control(151));

    // The test's values.
    for (int p : {TopVehicleNo, 129})
        typed(s.control(p), VehicleNo);
    for (int p : {TopIssueDate, 122})
        date(s.control(p));
    // The mobile cell is sized for a "+91" prefix before the typed number.
    typedParts(s.control(155), {Mobile}, {}, QStringLiteral("+91"));
    certificateNumber(s.control(117));
    for (int p = 118; p <= 121; ++p)
        typed(s.control(p), TestBox);
    time(s.control(123));
    fuel(s.control(124));
    widest(s.control(128), {QStringLiteral("2 Stroke"), QStringLiteral("4 Stroke")});
    manufacture(s.control(130), YearChars);
    for (int p : {131, 132})
        typed(s.control(p), EntryLimits::MakeOrModel);
    typed(s.control(133), Speedo);
    for (int p : {134, 135})
        typed(s.control(p), TestBox);
    widest(s.control(136), {QStringLiteral("YES"), QStringLiteral("NO")});
    widest(s.control(Verdict), {QStringLiteral("Vehicle Passed."), QStringLiteral("Vehicle Failed.")});
    for (int p : {TopValidUpto, ReportValidUpto}) {
        Report::Control& valid = s.control(p);
        date(valid);
        // Each validity cell widens to the longer of a date and "-----", the longer of the two
        // dash forms FillWBValues writes.
        widest(valid, {valid.caption, QStringLiteral("-----")});
    }
    // Each candidate list keeps the current caption, so a design caption longer than any
    // replacement still fits.
    widest(s.control(GasFuelName), {s.control(GasFuelName).caption, QStringLiteral("LPG"), QStringLiteral("CNG")});
    widest(s.control(GasHCName), {s.control(GasHCName).caption, QStringLiteral("RHC(ppm)"), QStringLiteral("NMHC(ppm)")});
    widest(s.control(SecondCOCaption), {s.control(SecondCOCaption).caption, QStringLiteral("CO Actual (%)")});
    widest(s.control(Grade), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    typed(s.control(149), Fee);
}

void FillBiharCertificate()
{
    // Bihar's rule line is set by name with an empty number prefix before the shared build.
    // ApplyWBStateCaptions acts only for 20 and 24, so for any other index these captions stay.
    setStateCaptions(dsrWBPrint::load()->Section1(), "", "(under the Bihar Motor Vehicle rule's 1989)", true);
    FillWBCertificate();
}

void FillNagalandCertificate()
{
    // As for Bihar, with Nagaland's rule line.
    setStateCaptions(dsrWBPrint::load()->Section1(), "", "(under the Nagaland Motor Vehicle rule's 1989)", true);
    FillWBCertificate();
}
