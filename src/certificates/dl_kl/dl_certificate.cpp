/*
 * Builds the default certificate report. FillDLCertificate loads the report and writes the serial,
 * then either fills the centre block or moves the controls to the stationery layout read from
 * tbl_DLAlignments, then writes the test's values and shows it. Controls are addressed by design
 * position, so the constants here must match the design table. DLCertificateAsPlaced and
 * DLLongestTexts apply the same placement to a fresh model, so page-setup measures what printing
 * lays out.
 */
#include "certificates/dl_kl/dl_certificate.h"

#include "session/app_state.h"
#include "session/entry_limits.h"
#include "certificates/common/active_source.h"
#include "certificates/common/alignment.h"
#include "certificates/common/longest_text.h"
#include "certificates/common/validity.h"
#include "certificates/common/vehicle_photo.h"
#include "platform/numbers.h"

using Report::Section;

dsrDLPrint::dsrDLPrint() : CertificateReport(DLPrintDesign())
{
    setDefaultInstance(this);
}

namespace {

// Control positions.
constexpr int SerialNo = 117, ResultLine = 116, ValidUpto = 72, Photo = 74;
constexpr int StampCode = 75, StampDate = 76, StampTime = 77;
constexpr int PetrolRow = 52, CngRow = 56;

// Writes four adjacent positions from first: prescribed CO, measured CO, prescribed HC, measured
// HC. With PetrolRow 52 that is 52-55; with CngRow 56 it is 56-59.
void fillRow(Section& s, int first, const QString& stdCO, const QString& co, const QString& stdHC, const QString& hc)
{
    s.control(first).caption = stdCO;
    s.control(first + 1).caption = co;
    s.control(first + 2).caption = stdHC;
    s.control(first + 3).caption = hc;
}

} // namespace

QStringList DLAlign::columnNames()
{
    static const QStringList current = {
        QStringLiteral("SerialNoLeft"),     QStringLiteral("SerialNoTop"),     QStringLiteral("PuccNoLeft"),
        QStringLiteral("PuccNoTop"),        QStringLiteral("VehicleRegNoLeft"), QStringLiteral("VehicleRegNoTop"),
        QStringLiteral("MakeLeft"),         QStringLiteral("MakeTop"),         QStringLiteral("ModelLeft"),
        QStringLiteral("ModelTop"),         QStringLiteral("CategoryLeft"),    QStringLiteral("CategoryTop"),
        QStringLiteral("EngineStrokeLeft"), QStringLiteral("EngineStrokeTop"), QStringLiteral("RegDateLeft"),
        QStringLiteral("RegDateTop"),       QStringLiteral("NormsLeft"),       QStringLiteral("NormsTop"),
        QStringLiteral("FuelLeft"),         QStringLiteral("FuelTop"),         QStringLiteral("TestDateLeft"),
        QStringLiteral("TestDateTop"),      QStringLiteral("TestTimeLeft"),    QStringLiteral("TestTimeTop"),
        QStringLiteral("ValidUptoLeft"),    QStringLiteral("ValidUptoTop"),    QStringLiteral("VehicleTypeLeft"),
        QStringLiteral("VehicleTypeTop"),   QStringLiteral("PetStdCOLeft"),    QStringLiteral("PetStdCOTop"),
        QStringLiteral("PetMsrCOLeft"),     QStringLiteral("PetMsrCOTop"),     QStringLiteral("PetStdHCLeft"),
        QStringLiteral("PetStdHCTop"),      QStringLiteral("PetMsrHCLeft"),    QStringLiteral("PetMsrHCTop"),
        QStringLiteral("CngStdCOLeft"),     QStringLiteral("CngStdCOTop"),     QStringLiteral("CngMsrCOLeft"),
        QStringLiteral("CngMsrCOTop"),      QStringLiteral("CngStdHCLeft"),    QStringLiteral("CngStdHCTop"),
        QStringLiteral("CngMsrHCLeft"),     QStringLiteral("CngMsrHCTop"),     QStringLiteral("ImageLeft"),
        QStringLiteral("ImageTop"),         QStringLiteral("ImageHeight"),     QStringLiteral("ImageWidth"),
        QStringLiteral("MoveAllLeft"),      QStringLiteral("MoveAllTop"),
    };
    // The list is the 50 current names, then Spare1 to Spare8, then Def plus each current name,
    // 108 in all. So current column c has its default at c + 58; for example, MoveAllLeft 48 has
    // DefMoveAllLeft at 106.
    QStringList names = current;
    for (int i = 1; i <= SpareCount; ++i)
        names << QStringLiteral("Spare%1").arg(i);
    for (const QString& n : current)
        names << QStringLiteral("Def") + n;
    return names;
}

void FillDLCentreBlock(Section& s, const QString& name, const QString& address2, const QString& address3,
                       const QString& stationCode)
{
    s.control(32).caption = name;
    s.control(33).caption = address2 + QStringLiteral(", ") + address3;
    // Each box gets one character. A shorter code leaves the remaining boxes blank: "AB" fills 28
    // and 29 and empties 30 and 31. Characters past the fourth are dropped.
    for (int i = 0; i < 4; ++i)
        s.control(28 + i).caption = i < stationCode.size() ? QString(stationCode.at(i)) : QString();
}

void PlaceDLForStationery(Section& s, const AlignmentRow& row)
{
    // Positions 1 to 51 are hidden: headings, captions, centre block and gas-table grid, so that
    // only values print.
    HideControls(s, 1, 51);
    const qint16 moveLeft = row.int16(DLAlign::MoveAllLeft);
    const qint16 moveTop = row.int16(DLAlign::MoveAllTop);

    // The stamps keep their place on the photograph: its shift, taken before anything moves.
    const Report::Control& photo = s.control(Photo);
    // The photograph's shift is measured against its design position before it moves. For example,
    // Move All left 100 and PhotoLeft 7700 against a design left of 7654 give 146, and the stamps
    // then move by the same amount. Y is narrowed by ToInt16; X stays a double.
    const double alignDeltaX = moveLeft + row.value(DLAlign::PhotoLeft) - photo.left;
    const double alignDeltaY = ToInt16(moveTop + row.value(DLAlign::PhotoTop) - photo.top);

    // Value column 60-72 comes from column pairs 0-25: position 60+k uses columns 2k and 2k+1, so
    // 72 (valid upto) uses 24 and 25.
    for (int k = 0; k <= 12; ++k)
        PlaceAt(s.control(60 + k), row.value(2 * k) + moveLeft, row.value(2 * k + 1) + moveTop);
    // Emission cells 52-59 come from pairs 28-43: 52 at 28/29, up to 59 at 42/43.
    for (int k = 0; k <= 7; ++k)
        PlaceAt(s.control(PetrolRow + k), row.value(28 + 2 * k) + moveLeft, row.value(29 + 2 * k) + moveTop);
    // Position 73 takes pair 26/27, the pair the value-column loop skips.
    PlaceAt(s.control(73), row.value(26) + moveLeft, row.value(27) + moveTop);

    Report::Control& image = s.control(Photo);
    PlaceAt(image, row.value(DLAlign::PhotoLeft) + moveLeft, row.value(DLAlign::PhotoTop) + moveTop);
    image.height = row.value(DLAlign::PhotoHeight);
    image.width = row.value(DLAlign::PhotoWidth);

    for (int p : {StampCode, StampDate, StampTime})
        MoveBy(s.control(p), alignDeltaX, alignDeltaY);
    // These have no columns of their own, so they follow Move All only.
    MoveBy(s.control(ResultLine), moveLeft, moveTop);
    MoveBy(s.control(QStringLiteral("S1")), moveLeft, moveTop);
    MoveBy(s.control(QStringLiteral("S2")), moveLeft, moveTop);
}

Report::ReportModel DLCertificateAsPlaced(const AlignmentRow& row, bool withLabel)
{
    Report::ReportModel m = Report::ReportModel::fromDesign(DLPrintDesign());
    if (!withLabel)
        PlaceDLForStationery(m.section(QStringLiteral("Section1")), row);
    return m;
}

void DLLongestTexts(Report::ReportModel& m)
{
    using namespace LongestText;
    Section& s = m.section(QStringLiteral("Section1"));
    // By their use here, index 0 is the name's length, 2 and 3 are the address lines', and 6 is
    // the station code's, measured on the stamp.
    const auto* centre = EntryLimits::CentreField;
    // The centre block, with captions only: the name, address lines 2 and 3, the station code's
    // first four characters one a box.
    typed(s.control(32), centre[0]);
    typedParts(s.control(33), {centre[2], centre[3]}, QStringLiteral(", "));
    for (int p = 28; p <= 31; ++p)
        typed(s.control(p), 1);
    // The "Serial No." row places a label nothing writes: the serial prints in its own (117).
    nothing(s.control(60));
    serial(s.control(SerialNo));
    certificateNumber(s.control(61));
    typed(s.control(62), VehicleNo);
    typed(s.control(63), EntryLimits::MakeOrModel);
    typed(s.control(64), EntryLimits::MakeOrModel);
    widest(s.control(66), {QStringLiteral("2 Stroke"), QStringLiteral("4 Stroke")});
    manufacture(s.control(67), YearChars);
    fuel(s.control(69));
    date(s.control(70));
    time(s.control(71));
    Report::Control& valid = s.control(ValidUpto);
    date(valid);
    // Also measured against "----", which a failed test prints instead of the date.
    widest(valid, {valid.caption, QStringLiteral("----")});
    widest(s.control(ResultLine), {QStringLiteral("Vehicle Passed."), QStringLiteral("Vehicle Failed.")});
    typed(s.control(StampCode), centre[6]);
    // The stamps print their design caption, a space, then the value, as FillDLValues writes them.
    date(s.control(StampDate), s.control(StampDate).caption + u' ');
    time(s.control(StampTime), s.control(StampTime).caption + u' ');
}

QString DLCategory(const QString& vehicleType)
{
    // Two-character prefixes are tested before first letters, so a type starting "2W" is never
    // taken as B or T. A type shorter than two characters simply fails those tests.
    const QString two = vehicleType.left(2);
    if (two == u"2W")
        return QStringLiteral("2 Wheeler");
    if (two == u"3W")
        return QStringLiteral("3 Wheeler");
    if (two == u"4W")
        return QStringLiteral("4 Wheeler");
    if (vehicleType.startsWith(u'B'))
        return QStringLiteral("Bus");
    if (vehicleType.startsWith(u'T'))
        return QStringLiteral("Truck");
    return vehicleType;
}

void FillDLValues(Section& s, const ActiveSource& a, const QString& stationCode)
{
    const CertificateSource& v = a.source;
    // Form 1 is the test window. Other forms differ in how the month, bi-fuel and result colour
    // are handled.
    const bool fromTestWindow = a.form == 1;

    s.control(61).caption = v.puccNo;
    s.control(62).caption = v.vehicleNo;
    s.control(63).caption = v.storedMake();
    s.control(64).caption = v.storedModel();
    s.control(65).caption = DLCategory(v.vehicleType);
    s.control(66).caption = v.engineType;
    const QString month = a.monthShown();
    // "Select" in the test window, or empty elsewhere, means no month, so only the year prints.
    // Otherwise the month, a space and the year print.
    const bool noMonth = fromTestWindow ? month == u"Select" : month.isEmpty();
    s.control(67).caption = noMonth ? v.yearOfMfg : month + u' ' + v.yearOfMfg;
    const QString fuel = a.fuelShown();
    s.control(69).caption = fuel;
    // Parsed and reprinted as dd/MMM/yyyy, so the saved-test window's 05/03/2016 prints
    // 05/Mar/2016. An unreadable date throws here, before the emission rows.
    const QString testDate = CertificateDateText(CertificateDate(v.testDate));
    s.control(70).caption = testDate;
    s.control(71).caption = v.testTime;

    // The emission rows by the test's fuel; a row not filled keeps "--".
    const bool singleFuel = fuel == u"Petrol" || fuel == u"CNG" || fuel == u"LPG";
    // Worked cases: test window with biFuel fills both rows. Test window, not bi-fuel, with Petrol
    // fills only the petrol row. A record window with a fuel other than Petrol, CNG or LPG fills
    // both rows. The test window, not bi-fuel, with such a fuel fills neither, leaving "--".
    const bool bothRows = fromTestWindow ? v.biFuel : !singleFuel;
    const bool petrol = bothRows || (!(fromTestWindow && v.biFuel) && fuel == u"Petrol");
    const bool cng = bothRows || fuel == u"CNG" || fuel == u"LPG";
    // Each row its own fuel's readings (a bi-fuel test's petrol run and gas run).
    if (petrol)
        fillRow(s, PetrolRow, v.regCO, v.petrolRow().co, v.regHC, v.petrolRow().hc);
    if (cng)
        fillRow(s, CngRow, v.regCO, v.gasRow().co, v.regRHC, v.gasRow().hc);

    // The return value is ignored: the date is read back through ValidUptoDate below, so this call
    // must come first.
    CalcValidUpto(testDate, v.validity);
    const bool passed = v.result == u"PASS";
    Report::Control& result = s.control(ResultLine);
    // Only record windows set the colour, black for passed and red for failed. From the test
    // window, the control's colour is left as it is.
    if (!fromTestWindow)
        result.foreColor = passed ? QColor(0, 0, 0) : QColor(255, 0, 0);
    result.caption = passed ? QStringLiteral("Vehicle Passed.") : QStringLiteral("Vehicle Failed.");
    s.control(ValidUpto).caption = passed ? CertificateDateText(ValidUptoDate()) : QStringLiteral("----");

    // A missing or unreadable photograph throws here, leaving the stamps below unwritten.
    LoadVehiclePhoto(passed ? QStringLiteral("P") : QStringLiteral("F"), v.puccNo, s.control(Photo));

    s.control(StampCode).caption = stationCode;
    Report::Control& date = s.control(StampDate);
    // The design caption "Date on :" gains a space and the date, for example "Date on :
    // 05/Mar/2016".
    date.caption = date.caption + u' ' + testDate;
    Report::Control& time = s.control(StampTime);
    time.caption = time.caption + u' ' + v.testTime;
}

void FillDLCertificate()
{
    App& a = app();
    dsrDLPrint* report = dsrDLPrint::load();
    Section& s = report->Section1();
    const std::optional<ActiveSource> source = ActiveCertificateSource();
    // The serial of the test printed (0 without one), in both print modes.
    s.control(SerialNo).caption = Num::toText(source ? source->source.certificateSerial : 0.0);
    a.WithLabel = WithLabelSetting();
    if (a.WithLabel)
        FillDLCentreBlock(s, a.CentreName, a.CentreAddress2, a.CentreAddress3, a.CentreStationCode);
    else
        PlaceDLForStationery(s, AlignmentRow::read(QStringLiteral("tbl_DLAlignments")));
    // Without an active source, the values keep their design captions and the report is still
    // shown.
    if (source)
        FillDLValues(s, *source, a.CentreStationCode);
    report->showReport();
}
