// The Gujarat certificate: its design and load handler, placement on stationery from
// tbl_GJAlignments, the standards rows by fuel class (both emptied first), the values from both
// record windows, and a print from the toolbar with its PDF.
#include "certificate_world.h"

#include "certificates/common/active_source.h"
#include "certificates/common/lenient_build.h"
#include "certificates/common/print_prom.h"
#include "certificates/gj_ka/gj_certificate.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "platform/settings_store.h"

#include <QPushButton>
#include <QTest>

using namespace CertificateWorld;
using Report::Control;
using Report::Section;

namespace {

Report::ReportModel design()
{
    return Report::ReportModel::fromDesign(GJPrintDesign());
}

// Opens the test window on the given values and takes its certificate source as form 1, then sets
// CO2 to 12.5, O2 to 0.9 and fee to 60. The tests expect these fixed values, for example the fee
// at position 20 and "12.5 0.9" in the non-bi-fuel top row. Close the window
// (frmNew::loaded()->close()) before calling this again.
ActiveSource testWindowSource(const TestValues& v = {})
{
    testWindowWith(v);
    ActiveSource a{1, frmNew::loaded()->certificateSource()};
    a.source.co2 = QStringLiteral("12.5");
    a.source.o2 = QStringLiteral("0.9");
    a.source.fee = QStringLiteral("60");
    return a;
}

// Prescribed CO, measured CO, prescribed HC, measured HC of a row.
QString row(const Section& s, std::initializer_list<int> positions)
{
    // Captions are joined with '|' in the order given, so a row whose four cells are all empty
    // reads "|||".
    QStringList out;
    for (int p : positions)
        out << s.control(p).caption;
    return out.join(u'|');
}
// Petrol row positions 4, 6, 5, 7: prescribed CO, measured CO, prescribed HC, measured HC, giving
// for example "3.5|1.20|4500|1200".
QString petrolRow(const Section& s) { return row(s, {4, 6, 5, 7}); }
// In the gas row the HC pair is read in the order 80 then 79, so the prescribed value still comes
// before the measured one, as in "3.5|1.20|5000|800".
QString gasRow(const Section& s) { return row(s, {77, 78, 80, 79}); }

} // namespace

class TestGJCertificate : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    // The centre phone, licence and identification string set here are read back by
    // designAndLoadHandler (positions 22 and 27) and by headlessPrint in the PDF text.
    void init()
    {
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        app().StateIndex = 7;
        setCentre();
        app().CentrePhone = QStringLiteral("079 2222");
        app().CentreLicenceNo = QStringLiteral("GJ/7");
        app().IdentificationString = QStringLiteral("KORVA Tovix 2.3.00/1.0/77");
        fx.env->setSettings({{"Valid", "6 Months"}, {"WITHLABEL", "True"}});
        // The setting and app().WithLabel are both set to label printing; headlessPrint then
        // overrides app().WithLabel per data row.
        app().WithLabel = true;
    }
    void cleanup() { QVERIFY(fx.finish()); }

    void designAndLoadHandler()
    {
        const Report::ReportModel d = design();
        QCOMPARE(d.sections.size(), 5);
        QCOMPARE(d.section(3).controls.size(), 88);
        QCOMPARE(d.section(3).height, 8385.0);
        QCOMPARE(d.marginTop, 50.0);
        QCOMPARE(d.caption, QStringLiteral("GJ Test Report"));
        int captions = 0;
        for (const Control& c : d.section(3).controls)
            captions += c.name.startsWith(u'V');
        // Exactly 57 of the 88 controls have names starting with 'V'; shippedRowEqualsTheDesign
        // shows these are the ones hidden on stationery.
        QCOMPARE(captions, 57);
        QCOMPARE(d.control(3, 3).kind, Report::Kind::Image);
        QCOMPARE(d.control(3, 68).caption, QStringLiteral("Pass"));
        QCOMPARE(d.control(3, 27).foreColor, QColor(0, 0x80, 0));

        // The address line and phone are emptied before loading, so the load handler's output for
        // blank fields is pinned. The empty part stays between the commas in "PLOT 7,,NEW DELHI",
        // and the phone label keeps "Ph. : " with nothing after it.
        app().CentreAddress2.clear();
        app().CentrePhone.clear();
        dsrGJPrint* r = dsrGJPrint::load();
        const Section& s = r->Section1();
        QCOMPARE(s.control(21).caption, QStringLiteral("CITY PUC CENTRE"));
        QCOMPARE(s.control(23).caption, QStringLiteral("CITY PUC CENTRE"));
        QCOMPARE(s.control(22).caption, QStringLiteral("GJ/7"));
        QCOMPARE(s.control(24).caption, QStringLiteral("PLOT 7,,NEW DELHI"));
        QCOMPARE(s.control(45).caption, QStringLiteral("Ph. : "));
        QCOMPARE(s.control(27).caption, QStringLiteral("KORVA Tovix 2.3.00/1.0/77"));
        r->close();
    }

    void shippedRowEqualsTheDesign()
    {
        // The table's column list must equal GJAlign::columnNames() in both names and order.
        QCOMPARE(tableColumns(QStringLiteral("tbl_GJAlignments")), GJAlign::columnNames());
        const AlignmentRow row = AlignmentRow::read(QStringLiteral("tbl_GJAlignments"));
        // In the shipped row, each of the first CurrentCount columns equals the column 62 places
        // after it; for example, column 0 equals column 62.
        for (int c = 0; c < GJAlign::CurrentCount; ++c)
            QCOMPARE(row.value(c + 62), row.value(c));
        // m is placed on stationery, while d stays as designed and serves as the reference.
        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        PlaceGJForStationery(m.section(3), StationeryRow(row, GJAlign::MoveAllLeft, GJAlign::MoveAllTop));
        for (int p = 1; p <= 88; ++p) {
            const Control& c = m.control(3, p);
            QCOMPARE(c.visible, !c.name.startsWith(u'V'));
            // Positions 20, 27, 28 and 68 are left out here; the lines below check 20, 28 and 68
            // at their own places, and position 27 is not compared.
            if (c.visible && p != 20 && p != 27 && p != 28 && p != 68)
                QCOMPARE(place(c), place(d.control(3, p)));
        }
        // The result word stands beside the title on plain paper, clear of the statement it ran
        // into; on stationery it stays where the shipped row has always put it.
        QCOMPARE(place(m.control(3, 68)), QPointF(3000, 1850));
        QCOMPARE(place(d.control(3, 68)), QPointF(9000, 144));
        // The fee stands 60 twips further right on plain paper, beside the whole "Testing Fees Rs.";
        // on stationery it stays where the shipped row has always put it.
        QCOMPARE(place(m.control(3, 20)), QPointF(1584, 6800));
        QCOMPARE(place(d.control(3, 20)), QPointF(1644, 6800));
        // The stamp 50 twips inside the photograph's corner; the identification line by its rule.
        QCOMPARE(place(m.control(3, 28)), QPointF(6386, 4082));
        QCOMPARE(place(m.section(3).control(QStringLiteral("Label24"))), QPointF(7086, 6132));
    }

    void placement_data()
    {
        QTest::addColumn<double>("moveLeft");
        QTest::addColumn<double>("moveTop");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("width");
        QTest::newRow("no Move All") << 0.0 << 0.0 << 0 << 0 << 2300.0 << 3750.0;
        QTest::newRow("Move All 100, -50") << 100.0 << -50.0 << 100 << -50 << 2300.0 << 3750.0;
        // Move All offsets are rounded half to even: 0.5 gives 0 and -1.5 gives -2.
        QTest::newRow("halves to even") << 0.5 << -1.5 << 0 << -2 << 2300.0 << 3750.0;
        QTest::newRow("300 wider") << 0.0 << 0.0 << 0 << 0 << 2300.0 << 4050.0;
        QTest::newRow("300 taller") << 0.0 << 0.0 << 0 << 0 << 2600.0 << 3750.0;
    }

    void placement()
    {
        QFETCH(double, moveLeft);
        QFETCH(double, moveTop);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(double, height);
        QFETCH(double, width);
        QVariantList v;
        // Every column gets 1000 + 10·c, so a control placed from column c lands at (1000 + 10c,
        // 1010 + 10c). Its top matches column c + 1.
        for (int c = 0; c < GJAlign::ColumnCount; ++c)
            v << QVariant(1000.0 + 10 * c);
        v[GJAlign::ImageLeft] = 6000.0;
        v[GJAlign::ImageTop] = 4000.0;
        v[GJAlign::ImageHeight] = height;
        v[GJAlign::ImageWidth] = width;
        v[GJAlign::MoveAllLeft] = moveLeft;
        v[GJAlign::MoveAllTop] = moveTop;
        Report::ReportModel m = design();
        Section& s = m.section(3);
        PlaceGJForStationery(s, StationeryRow(AlignmentRow(v), GJAlign::MoveAllLeft, GJAlign::MoveAllTop));
        const auto at = [&](int column) { return QPointF(1000 + 10 * column + dx, 1010 + 10 * column + dy); };
        // Positions 8 to 20 take the even columns 0 to 24 in turn; for example, position 20 uses
        // column 24 and lands at (1240, 1250) before the shift.
        for (int n = 0; n <= 12; ++n)
            QCOMPARE(place(s.control(8 + n)), at(2 * n));
        // Each pair is a position and the column its left comes from.
        const std::pair<int, int> pairs[] = {{26, 38}, {76, 40}, {84, 42}, {85, 44}, {4, 46},  {6, 48},  {5, 50},
                                             {7, 52},  {77, 54}, {78, 56}, {80, 58}, {79, 60}, {68, 28}, {75, 30},
                                             {29, 32}};
        for (const auto& [position, column] : pairs)
            QCOMPARE(place(s.control(position)), at(column));
        const Control& photo = s.control(3);
        // The photograph moves with the Move All shift and takes its height and width from the
        // row, not from the design.
        QCOMPARE(place(photo), QPointF(6000 + dx, 4000 + dy));
        QCOMPARE(photo.height, height);
        QCOMPARE(photo.width, width);
        QCOMPARE(place(s.control(28)), QPointF(6050 + dx, 4050 + dy));
        // Label24 is anchored to the photograph's bottom-right corner. With width 4050 ("300
        // wider") its left is 6000 + 4050 − 3000 = 7050.
        QCOMPARE(place(s.control(QStringLiteral("Label24"))),
                 QPointF(6000 + dx + width - 3000, 4000 + dy + height - 200));
    }

    // No row: captions hidden, values where designed, the identification line from the designed
    // photograph.
    void placementWithoutARow()
    {
        // With every row deleted, StationeryRow::read finds no row at all.
        sqlExec(QStringLiteral("delete from tbl_GJAlignments"));
        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        Section& s = m.section(3);
        PlaceGJForStationery(s, StationeryRow::read("tbl_GJAlignments", GJAlign::MoveAllLeft, GJAlign::MoveAllTop));
        QVERIFY(!s.control(QStringLiteral("VShape12")).visible);
        // These positions, including the photograph (3), the fee (20) and the result (68), keep
        // their designed places.
        for (int p : {3, 8, 20, 26, 28, 68, 77})
            QCOMPARE(place(s.control(p)), place(d.control(3, p)));
        QCOMPARE(place(s.control(QStringLiteral("Label24"))), QPointF(7086, 6132));
    }

    void fuelClass_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("biFuel");
        QTest::addColumn<int>("fuelClass");
        // The enum values are stored as ints so they fit in a QTest data column.
        const int petrol = int(GJFuelClass::Petrol), gas = int(GJFuelClass::Gas), bi = int(GJFuelClass::BiFuel);
        QTest::newRow("test window Petrol") << 1 << "Petrol" << false << petrol;
        QTest::newRow("test window LPG") << 1 << "LPG" << false << gas;
        QTest::newRow("test window CNG") << 1 << "CNG" << false << gas;
        QTest::newRow("test window bi-fuel") << 1 << "LPG" << true << bi;
        // From the test window an empty fuel falls to the gas class, not petrol.
        QTest::newRow("test window no fuel") << 1 << "" << false << gas;
        // Saved tests match the fuel regardless of case, as "PETROL" and "cng" show. A tag such as
        // "PET - LPG" gives bi-fuel, and so does an empty fuel, unlike the test window.
        QTest::newRow("saved PETROL") << 2 << "PETROL" << false << petrol;
        QTest::newRow("saved cng") << 2 << "cng" << false << gas;
        QTest::newRow("saved bi-fuel tag") << 2 << "PET - LPG" << false << bi;
        QTest::newRow("saved empty") << 2 << "" << false << bi;
    }

    void fuelClass()
    {
        QFETCH(int, form);
        QFETCH(QString, fuel);
        QFETCH(bool, biFuel);
        QFETCH(int, fuelClass);
        // The source carries only the form, fuel and bi-fuel flag, so the class depends on nothing
        // else.
        ActiveSource a{form, {}};
        a.source.fuel = fuel;
        a.source.biFuel = biFuel;
        QCOMPARE(int(GJFuelClassOf(a)), fuelClass);
    }

    void standardsRows_data()
    {
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("biFuel");
        QTest::addColumn<QString>("petrol");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("topHC");
        // Position 76 (topHC) shows the petrol HC, 1200, for a petrol test and the gas HC, 800,
        // for LPG. A bi-fuel test keeps the petrol run's 1200.
        QTest::newRow("petrol") << "Petrol" << false << "3.5|1.20|4500|1200" << "|||" << "1200";
        QTest::newRow("LPG") << "LPG" << false << "|||" << "3.5|1.20|5000|800" << "800";
        // Each row its own run: the petrol run's CO was not kept in this source ("--").
        QTest::newRow("bi-fuel") << "LPG" << true << "3.5|--|4500|1200" << "3.5|1.20|5000|800" << "1200";
    }

    // Built over a report that still shows a bi-fuel test: the rows a test leaves out print empty
    // (the petrol row too: a gas test never shows an earlier test's petrol readings).
    void standardsRows()
    {
        QFETCH(QString, fuel);
        QFETCH(bool, biFuel);
        QFETCH(QString, petrol);
        QFETCH(QString, gas);
        QFETCH(QString, topHC);
        // An earlier bi-fuel report with HC 9999 and RHC 8888 is filled into the same section
        // first. Neither value appears in any expected row, so every row must be emptied before
        // filling.
        TestValues earlier;
        earlier.fuel = QStringLiteral("LPG");
        earlier.biFuel = true;
        ActiveSource before = testWindowSource(earlier);
        before.source.hc = QStringLiteral("9999");
        before.source.rhc = QStringLiteral("8888");
        Report::ReportModel m = design();
        Section& s = m.section(3);
        FillGJValues(s, before, true);
        // The window is closed so that testWindowSource can open it again with the next values.
        frmNew::loaded()->close();

        TestValues tv;
        tv.fuel = fuel;
        tv.biFuel = biFuel;
        FillGJValues(s, testWindowSource(tv), true);
        QCOMPARE(petrolRow(s), petrol);
        QCOMPARE(gasRow(s), gas);
        QCOMPARE(s.control(76).caption, topHC);
        // The top row: the petrol run's of a bi-fuel test.
        QCOMPARE(s.control(26).caption, biFuel ? QStringLiteral("--") : QStringLiteral("1.20"));
        // In a bi-fuel source the first run's CO2 and O2 were not kept either, so both cells print
        // "--". Otherwise they show the fixed 12.5 and 0.9.
        QCOMPARE(s.control(84).caption + u' ' + s.control(85).caption,
                 biFuel ? QStringLiteral("-- --") : QStringLiteral("12.5 0.9"));
    }

    void values_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("validUpto");
        QTest::addColumn<QString>("photo");
        QTest::newRow("passed") << "PASS" << "Pass." << "04/09/2016" << "P42.qzp";
        QTest::newRow("failed") << "FAIL" << "Fail." << "-----" << "F42.qzp";
        // Only the exact "PASS" passes: "Pass" and an empty result print "Fail.", the validity
        // "-----", and use the F photograph.
        QTest::newRow("Pass in lower case") << "Pass" << "Fail." << "-----" << "F42.qzp";
        QTest::newRow("empty result") << "" << "Fail." << "-----" << "F42.qzp";
    }

    // The vehicle and test block, the stamps, the result and validity, and the photograph's file.
    void values()
    {
        QFETCH(QString, result);
        QFETCH(QString, word);
        QFETCH(QString, validUpto);
        QFETCH(QString, photo);
        // The photograph is written at 64×48 before filling, so the picture size checked at the
        // end proves this file was the one loaded.
        writePhoto(photo, QSize(64, 48));
        TestValues tv;
        tv.result = result;
        tv.month = QStringLiteral("Select");
        ActiveSource a = testWindowSource(tv);
        Report::ReportModel m = design();
        Section& s = m.section(3);
        FillGJValues(s, a, true);
        QStringList got;
        // Position 29 joins the date and time with three spaces, 75 repeats the vehicle type, 28
        // the registration, 68 the result word, and 19 the validity.
        for (int p : {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 75, 28, 29, 68, 19})
            got << s.control(p).caption;
        // With "Valid" set to "6 Months", a pass on 05/Mar/2016 gives 04/09/2016: six months on,
        // less one day.
        QCOMPARE(got, (QStringList{"AB017000042", "DL3CAB1234", "HONDA", "ACTIVA", "2W Mfg After 31st Mar 2000",
                                   "4 Stroke", "2011", "2W Mfg After 31st Mar 2000", "Petrol", "05/Mar/2016",
                                   "10:15 AM", "60", "2W Mfg After 31st Mar 2000", "DL3CAB1234",
                                   "05/Mar/2016   10:15 AM", word, validUpto}));
        QCOMPARE(s.control(3).picture.size(), QSize(64, 48));
    }

    // A test date that is no date: the validity prints empty, never an earlier certificate's.
    void validityThatCannotBeComputedPrintsEmpty()
    {
        ActiveSource a = testWindowSource();
        Report::ReportModel first = design();
        // The first fill proves this source normally yields a validity, so the empty result below
        // comes from the date alone.
        FillGJValues(first.section(3), a, true);
        QCOMPARE(first.control(3, 19).caption, QStringLiteral("04/09/2016"));
        a.source.testDate = QStringLiteral("--");
        Report::ReportModel m = design();
        FillGJValues(m.section(3), a, true);
        QCOMPARE(m.control(3, 19).caption, QString());
        QCOMPARE(m.control(3, 17).caption, QString());
        // The result word does not depend on the date, so it still reads "Pass.".
        QCOMPARE(m.control(3, 68).caption, QStringLiteral("Pass."));
    }

    // addPrintCases supplies the form, passed and withLabel columns.
    void headlessPrint_data() { addPrintCases(); }

    void headlessPrint()
    {
        QFETCH(int, form);
        QFETCH(bool, passed);
        QFETCH(bool, withLabel);
        app().WithLabel = withLabel;
        // showTest opens a test in the requested window and returns its number, which must appear
        // in the printed text.
        const QString number = showTest(fx, form, passed);
        fx.click("btnPrint");
        dsrGJPrint* r = dsrGJPrint::loaded();
        QVERIFY(r && r->isVisible());
        QVERIFY(!r->control(3).picture.isNull());
        const QString text = printOnPrompt(fx); // one PDF, its text
        // The print raises no message box through the script.
        QVERIFY(fx.script->shown().isEmpty());
        // The report stays open after printing until btnExit closes it.
        QVERIFY(r->isVisible());
        QVERIFY2(text.contains(number) && text.contains(QStringLiteral("05/Mar/2016 10:15 AM")), qPrintable(text));
        QVERIFY(text.contains(passed ? QStringLiteral("Pass.") : QStringLiteral("Fail.")));
        QVERIFY(text.contains(passed ? QStringLiteral("04/09/2016") : QStringLiteral("-----")));
        QVERIFY(text.contains(QStringLiteral("KORVA Tovix 2.3.00/1.0/77")));
        // The certificate title and centre name print only when WithLabel is on.
        QCOMPARE(text.contains(QStringLiteral("POLLUTION UNDER CONTROL CERTIFICATE")), withLabel);
        QCOMPARE(text.contains(QStringLiteral("CITY PUC CENTRE")), withLabel);
        fx.click("btnExit");
        QVERIFY(!dsrGJPrint::loaded());
        // Exiting clears OpenFlagCertificate along with unloading the report.
        QVERIFY(!app().Flags.OpenFlagCertificate);
    }

    // Figures: a certificate on stationery built from a saved test and written to PDF.
    void speed()
    {
        app().WithLabel = false;
        savedTestShown(fx);
        // The source comes from the saved-test window, form 2.
        const ActiveSource a{2, frmOpen::loaded()->certificateSource()};
        const qint64 ms = msToBuildAndPdf(fx, GJPrintDesign(), [&](Report::ReportModel& m) {
            PlaceGJForStationery(m.section(3), StationeryRow::read("tbl_GJAlignments", GJAlign::MoveAllLeft, GJAlign::MoveAllTop));
            FillGJValues(m.section(3), a, false);
        });
        qInfo("Gujarat build and PDF: %lld ms", ms);
        // The build and PDF together are held to a 1000 ms limit.
        TOVIX_BENCH_LIMIT(ms, 1000);
    }
};

QTEST_MAIN(TestGJCertificate)
#include "tst_gj_certificate.moc"
