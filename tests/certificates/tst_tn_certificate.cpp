// The Tamil Nadu certificate: its design (held in the page header) and load handler, placement on
// stationery from tbl_TNAlignments, the compliance answer and category, the fuel and HC row, the
// values from both record windows, and a print from the toolbar with its PDF.
#include "certificate_world.h"

#include "certificates/common/active_source.h"
#include "certificates/common/lenient_build.h"
#include "certificates/common/print_prom.h"
#include "certificates/tn/tn_certificate.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "platform/settings_store.h"

#include <QPushButton>
#include <QTest>

using namespace CertificateWorld;
using Report::Control;
using Report::Section;

namespace {

// Builds a fresh model from the Tamil Nadu design on each call, so a test can place or fill one
// copy and compare it with an untouched second copy.
Report::ReportModel design()
{
    return Report::ReportModel::fromDesign(TNPrintDesign());
}

// Fills the test window with v, then takes frmNew's certificate source as form 1; lambda, fee and
// speedometer reading are set here because values() expects "1.010", "60" and "12345" among the
// printed captions.
ActiveSource testWindowSource(const TestValues& v = {})
{
    testWindowWith(v);
    ActiveSource a{1, frmNew::loaded()->certificateSource()};
    a.source.lambda = QStringLiteral("1.010");
    a.source.fee = QStringLiteral("60");
    a.source.speedoReading = QStringLiteral("12345");
    return a;
}

// Page-header positions that placement for stationery must leave invisible, checked both with the
// shipped alignment row and with the table emptied.
constexpr int Hidden[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 19, 20, 21, 22, 27, 28, 29, 33, 34, 35, 36, 37,
                          38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 56, 57, 58, 59, 60, 62, 63, 66, 67, 68, 69, 70};

} // namespace

// Each test runs against a freshly started main window; cleanup verifies the fixture finishes, so
// a test that leaves a window or flag behind fails there.
class TestTNCertificate : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    void init()
    {
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        // State 23 is the one the page-setup tests open for Tamil Nadu.
        app().StateIndex = 23;
        setCentre();
        app().CentrePhone = QStringLiteral("044 2222");
        app().CentreLicenceNo = QStringLiteral("TN/9");
        app().CentreLicenceValidity = QStringLiteral("31/12/2026");
        // This text is what control 71 and the printed PDF are expected to show.
        app().IdentificationString = QStringLiteral("KORVA Tovix 2.3.00/1.0/77");
        // The stored WITHLABEL setting and the in-memory flag are set separately; headlessPrint
        // and speed later overwrite only the flag.
        fx.env->setSettings({{"Valid", "6 Months"}, {"WITHLABEL", "True"}});
        app().WithLabel = true;
    }
    void cleanup() { QVERIFY(fx.finish()); }

    void designAndLoadHandler()
    {
        // Sections and controls are numbered from 1: section(1) is the page header holding
        // controls 1 to 73, section 2 is empty and section 3 is 120 high.
        const Report::ReportModel d = design();
        QCOMPARE(d.sections.size(), 3);
        QCOMPARE(d.section(1).name, QStringLiteral("Section2"));
        QCOMPARE(d.section(1).kind, Report::SectionKind::PageHeader);
        QCOMPARE(d.section(1).height, 8325.0);
        QCOMPARE(d.section(1).controls.size(), 73);
        QVERIFY(d.section(2).controls.isEmpty());
        QCOMPARE(d.section(3).height, 120.0);
        QCOMPARE(d.marginTop, 50.0);
        QCOMPARE(d.caption, QStringLiteral("DataReport1"));
        QCOMPARE(d.control(1, 61).kind, Report::Kind::Image);
        QCOMPARE(d.control(1, 71).caption, QStringLiteral("Version"));
        QCOMPARE(d.control(1, 73).name, QStringLiteral("Label14"));

        // With the validity cleared, control 34 shows the licence number followed by " & " and
        // nothing: "TN/9" + " & " + "" gives "TN/9 & ".
        app().CentreLicenceValidity.clear();
        // Loading runs the load handler, which fills the centre's name, address, phone and
        // identification from the state set in init and by setCentre.
        dsrTNPrint* r = dsrTNPrint::load();
        const Section& s = TNCertificateSection(*r);
        QCOMPARE(s.control(5).caption, QStringLiteral("CITY PUC CENTRE"));
        QCOMPARE(s.control(6).caption, QStringLiteral("PLOT 7, RING ROAD, NEW DELHI"));
        QCOMPARE(s.control(7).caption, QStringLiteral("044 2222"));
        QCOMPARE(s.control(34).caption, QStringLiteral("TN/9 & "));
        QCOMPARE(s.control(71).caption, QStringLiteral("KORVA Tovix 2.3.00/1.0/77"));
        QCOMPARE(s.control(58).caption, QStringLiteral("017"));
        QCOMPARE(s.control(65).caption, QStringLiteral("017"));
        r->close();
    }

    void shippedRowEqualsTheDesign()
    {
        // The table's columns must match TNAlign's names and order, since placement reads them by
        // TNAlign index.
        QCOMPARE(tableColumns(QStringLiteral("tbl_TNAlignments")), TNAlign::columnNames());
        const AlignmentRow row = AlignmentRow::read(QStringLiteral("tbl_TNAlignments"));
        // Columns 36 to 71 are the defaults of 0 to 35, and 88 to 97 those of 72 to 81, so the
        // shipped defaults equal the shipped values.
        for (int c = 0; c <= 35; ++c)
            QCOMPARE(row.value(c + 36), row.value(c));
        for (int c = 72; c <= 81; ++c)
            QCOMPARE(row.value(c + 16), row.value(c));
        // m is placed with the shipped row while d keeps the design, so every visible control
        // landing on its design place shows the row repeats the design.
        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        PlaceTNForStationery(m.section(1), StationeryRow(row, TNAlign::MoveAllLeft, TNAlign::MoveAllTop));
        for (int p : Hidden)
            QVERIFY(!m.control(1, p).visible);
        // Control 71 is skipped because its place follows the photograph rather than its own
        // columns.
        for (int p = 1; p <= 73; ++p)
            if (m.control(1, p).visible && p != 71)
                QCOMPARE(place(m.control(1, p)), place(d.control(1, p)));
        // The identification line 1250 twips into the photograph, 200 above its bottom.
        QCOMPARE(place(m.control(1, 71)), QPointF(5616 + 1250, 3600 + 2295 - 200));
    }

    void placement_data()
    {
        // Halves go to the even neighbour, as the third row shows: 2.5 moves by 2 and -0.5 by 0. A
        // taller photograph moves control 71 down by the same 300, while a wider one leaves it
        // where it was.
        QTest::addColumn<double>("moveLeft");
        QTest::addColumn<double>("moveTop");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("width");
        QTest::newRow("no Move All") << 0.0 << 0.0 << 0 << 0 << 2295.0 << 4170.0;
        QTest::newRow("Move All 100, -50") << 100.0 << -50.0 << 100 << -50 << 2295.0 << 4170.0;
        QTest::newRow("halves to even") << 2.5 << -0.5 << 2 << 0 << 2295.0 << 4170.0;
        QTest::newRow("300 taller") << 0.0 << 0.0 << 0 << 0 << 2595.0 << 4170.0;
        QTest::newRow("wider moves nothing") << 0.0 << 0.0 << 0 << 0 << 2295.0 << 4470.0;
    }

    void placement()
    {
        QFETCH(double, moveLeft);
        QFETCH(double, moveTop);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(double, height);
        QFETCH(double, width);
        // Column c holds 1000 + 10c, so a control whose left comes from column c gets its top from
        // c + 1, at 1010 + 10c; control 32 from column 24 lands at (1240, 1250) before Move All.
        QVariantList v;
        for (int c = 0; c < TNAlign::ColumnCount; ++c)
            v << QVariant(1000.0 + 10 * c);
        // The photograph's columns get round numbers so control 71 can be checked at photo left +
        // 1250 and photo bottom - 200: with no Move All and height 2295 that is (6250, 5095).
        v[TNAlign::ImageLeft] = 5000.0;
        v[TNAlign::ImageTop] = 3000.0;
        v[TNAlign::ImageHeight] = height;
        v[TNAlign::ImageWidth] = width;
        v[TNAlign::MoveAllLeft] = moveLeft;
        v[TNAlign::MoveAllTop] = moveTop;
        Report::ReportModel m = design();
        Section& s = m.section(1);
        PlaceTNForStationery(s, StationeryRow(AlignmentRow(v), TNAlign::MoveAllLeft, TNAlign::MoveAllTop));
        // Each pair is a design position and the column holding its left; 53, 50, 54, 51 and 52
        // read columns 72 to 80, past the block that starts at 0.
        const std::pair<int, int> pairs[] = {{15, 0},  {16, 2},  {73, 4},  {14, 6},  {17, 8},  {18, 10}, {24, 12},
                                             {25, 14}, {26, 16}, {23, 18}, {30, 20}, {31, 22}, {32, 24}, {53, 72},
                                             {50, 74}, {54, 76}, {51, 78}, {52, 80}, {64, 26}, {65, 28}, {72, 30}};
        for (const auto& [position, column] : pairs)
            QCOMPARE(place(s.control(position)), QPointF(1000 + 10 * column + dx, 1010 + 10 * column + dy));
        const Control& photo = s.control(61);
        QCOMPARE(place(photo), QPointF(5000 + dx, 3000 + dy));
        QCOMPARE(photo.height, height);
        QCOMPARE(photo.width, width);
        QCOMPARE(place(s.control(71)), QPointF(6250 + dx, 3000 + height - 200 + dy));
        QCOMPARE(place(s.control(55)), place(design().control(1, 55))); // the lambda limit cell stays
        QVERIFY(s.control(55).visible);
    }

    void placementWithoutARow()
    {
        // With no row in the table, reading still yields a row to place with; the hidden controls
        // stay hidden, the listed ones stay at their design places and the photograph keeps the
        // design height of 2295.
        sqlExec(QStringLiteral("delete from tbl_TNAlignments"));
        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        Section& s = m.section(1);
        PlaceTNForStationery(s, StationeryRow::read("tbl_TNAlignments", TNAlign::MoveAllLeft, TNAlign::MoveAllTop));
        for (int p : Hidden)
            QVERIFY(!s.control(p).visible);
        for (int p : {14, 15, 61, 65, 71, 72, 73})
            QCOMPARE(place(s.control(p)), place(d.control(1, p)));
        QCOMPARE(s.control(61).height, 2295.0);
    }

    void complianceAndCategory_data()
    {
        // Of these rows, only the type beginning "4W with" in that exact case answers YES; the
        // category names the wheels for types beginning 4W, 2W or 3W, while any other type, such
        // as "Old 4W with" or "4w with", prints as given.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("compliance");
        QTest::addColumn<QString>("category");
        QTest::newRow("4W with") << "4W with Catalytic Converter" << "YES" << "4 Wheeler";
        QTest::newRow("4W BS") << "4W B S | | & Above" << "NO" << "4 Wheeler";
        QTest::newRow("2W") << "2W Mfg After 31st Mar 2000" << "NO" << "2 Wheeler";
        QTest::newRow("3W") << "3W Mfg On/Before 31st Mar 2000" << "NO" << "3 Wheeler";
        QTest::newRow("Bus") << "Bus" << "NO" << "Bus";
        QTest::newRow("4W with later") << "Old 4W with" << "NO" << "Old 4W with";
        QTest::newRow("lower case") << "4w with" << "NO" << "4w with";
    }

    void complianceAndCategory()
    {
        QFETCH(QString, type);
        QFETCH(QString, compliance);
        QFETCH(QString, category);
        QCOMPARE(TNCompliance(type), compliance);
        QCOMPARE(TNCategory(type), category);
    }

    void fuelAndHCRow_data()
    {
        // The HC row is control 54 and control 51 joined by a space: petrol gives 4500 and 1200,
        // LPG and CNG 5000 and 800, and a saved bi-fuel test puts both runs in each cell separated
        // by " / ". Petrol on stationery prints a single space for the fuel, while gas fuels print
        // their name either way.
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("hcRow");
        QTest::newRow("Petrol with captions") << 1 << "Petrol" << true << "Petrol" << "4500 1200";
        QTest::newRow("Petrol on stationery") << 1 << "Petrol" << false << " " << "4500 1200";
        QTest::newRow("LPG on stationery") << 1 << "LPG" << false << "LPG" << "5000 800";
        QTest::newRow("CNG with captions") << 1 << "CNG" << true << "CNG" << "5000 800";
        // Both runs in the one row, petrol first.
        QTest::newRow("saved bi-fuel") << 2 << "PET - LPG" << false << "PET - LPG" << "4500 / 5000 1200 / 800";
    }

    void fuelAndHCRow()
    {
        QFETCH(int, form);
        QFETCH(QString, fuel);
        QFETCH(bool, withLabel);
        QFETCH(QString, printed);
        QFETCH(QString, hcRow);
        ActiveSource a = testWindowSource();
        a.form = form;
        // Form 2 takes its fuel from the bi-fuel tag, form 1 from the fuel field.
        if (form == 2) {
            a.source.biFuel = true;
            a.source.biFuelTag = fuel;
        } else {
            a.source.fuel = fuel;
        }
        Report::ReportModel m = design();
        Section& s = m.section(1);
        FillTNValues(s, a, withLabel);
        QCOMPARE(s.control(30).caption, printed);
        QCOMPARE(s.control(54).caption + u' ' + s.control(51).caption, hcRow);
        // The lambda limit cell, control 55, stays empty for every fuel.
        QCOMPARE(s.control(55).caption, QString());
    }

    void values_data()
    {
        // The result is matched whatever its case: "pass" still gives a validity and the P
        // photograph, while a failed test gives no validity; each case writes the photograph under
        // the name its result leads to.
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("validUpto");
        QTest::addColumn<QString>("photo");
        QTest::newRow("passed") << "PASS" << "14/09/2016" << "P42.qzp";
        QTest::newRow("pass in lower case") << "pass" << "14/09/2016" << "P42.qzp";
        QTest::newRow("failed") << "FAIL" << "" << "F42.qzp";
    }

    void values()
    {
        QFETCH(QString, result);
        QFETCH(QString, validUpto);
        QFETCH(QString, photo);
        // The photograph is written before the test window is filled, and its 80 x 60 size is
        // checked once the values are in control 61.
        writePhoto(photo, QSize(80, 60));
        TestValues tv;
        tv.result = result;
        tv.vehicleType = QStringLiteral("4W with Catalytic Converter");
        ActiveSource a = testWindowSource(tv);
        // The two-digit year prints in full, so "15/Mar/16" becomes "15/Mar/2016"; model "Others"
        // prints the new-model text, NANO X.
        a.source.testDate = QStringLiteral("15/Mar/16");
        a.source.model = QStringLiteral("Others");
        a.source.newModel = QStringLiteral("NANO X");
        Report::ReportModel m = design();
        Section& s = m.section(1);
        // The validity text ("6 Months", control 60) comes from the Valid setting; it is filled
        // before the values, the same order speed uses.
        FillTNValidityText(s);
        FillTNValues(s, a, true);
        QStringList got;
        // Positions are listed in the order of the expected captions; control 18, the valid-upto
        // date, is last and empty for a failed test.
        for (int p : {60, 15, 16, 73, 14, 17, 24, 25, 26, 23, 31, 32, 53, 50, 52, 64, 72, 18})
            got << s.control(p).caption;
        QCOMPARE(got, (QStringList{"6 Months", "AB017000042", "DL3CAB1234", "Mar 2011", "YES", "12345", "4 Wheeler",
                                   "4 Stroke", "HONDA", "NANO X", "15/Mar/2016", "10:15 AM", "3.5", "1.20", "1.010",
                                   "60", "RINA DAS", validUpto}));
        QCOMPARE(s.control(61).picture.size(), QSize(80, 60));
    }

    // A test date that is no date: the validity prints empty, never an earlier certificate's.
    void validityThatCannotBeComputedPrintsEmpty()
    {
        ActiveSource a = testWindowSource();
        // A readable date first fills control 18; then a month that cannot be read empties both
        // the valid-upto date and the test date (control 31) in a fresh model, while control 15
        // still fills.
        Report::ReportModel first = design();
        FillTNValues(first.section(1), a, true);
        QCOMPARE(first.control(1, 18).caption, QStringLiteral("04/09/2016"));
        a.source.testDate = QStringLiteral("05/Mxx/16");
        Report::ReportModel m = design();
        FillTNValues(m.section(1), a, true);
        QCOMPARE(m.control(1, 18).caption, QString());
        QCOMPARE(m.control(1, 31).caption, QString());
        QCOMPARE(m.control(1, 15).caption, QStringLiteral("AB017000042"));
    }

    // The shared print cases supply the form, passed and withLabel columns.
    void headlessPrint_data() { addPrintCases(); }

    void headlessPrint()
    {
        QFETCH(int, form);
        QFETCH(bool, passed);
        QFETCH(bool, withLabel);
        // Only the in-memory flag changes per case; "Regulation Limit", the centre name and "6
        // Months" must appear in the PDF exactly when printing with label, and the valid-upto date
        // only for a passed test.
        app().WithLabel = withLabel;
        const QString number = showTest(fx, form, passed);
        fx.click("btnPrint");
        dsrTNPrint* r = dsrTNPrint::loaded();
        QVERIFY(r && r->isVisible());
        QVERIFY(!TNCertificateSection(*r).control(61).picture.isNull());
        const QString text = printOnPrompt(fx); // one PDF, its text
        QVERIFY(fx.script->shown().isEmpty());
        QVERIFY2(text.contains(number) && text.contains(QStringLiteral("DL3CAB1234")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("05/Mar/2016")));
        QCOMPARE(text.contains(QStringLiteral("04/09/2016")), passed);
        QVERIFY(text.contains(QStringLiteral("KORVA Tovix 2.3.00/1.0/77")));
        QVERIFY(text.contains(QStringLiteral("017")));
        QCOMPARE(text.contains(QStringLiteral("Regulation Limit")), withLabel);
        QCOMPARE(text.contains(QStringLiteral("CITY PUC CENTRE")), withLabel);
        QCOMPARE(text.contains(QStringLiteral("6 Months")), withLabel);
        // Exit must close the report and clear the certificate's open flag.
        fx.click("btnExit");
        QVERIFY(!dsrTNPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);
    }

    // Figures: a certificate on stationery built from a saved test and written to PDF.
    void speed()
    {
        // Built on stationery from a saved test (form 2, frmOpen), running validity text,
        // placement from the table and values in the same order as the other tests, with a limit
        // of 1000 ms.
        app().WithLabel = false;
        savedTestShown(fx);
        const ActiveSource a{2, frmOpen::loaded()->certificateSource()};
        const qint64 ms = msToBuildAndPdf(fx, TNPrintDesign(), [&](Report::ReportModel& m) {
            FillTNValidityText(m.section(1));
            PlaceTNForStationery(m.section(1), StationeryRow::read("tbl_TNAlignments", TNAlign::MoveAllLeft, TNAlign::MoveAllTop));
            FillTNValues(m.section(1), a, false);
        });
        qInfo("Tamil Nadu build and PDF: %lld ms", ms);
        TOVIX_BENCH_LIMIT(ms, 1000);
    }
};

QTEST_MAIN(TestTNCertificate)
#include "tst_tn_certificate.moc"
