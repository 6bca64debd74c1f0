// The Karnataka certificate: its design and load handler, placement on stationery from
// tbl_KAAlignments, the values from both record windows, a print from the toolbar with its PDF, a
// spoiled print re-issued and printed again end to end, and what a build passes over.
#include "certificate_world.h"

#include "certificates/common/active_source.h"
#include "certificates/common/lenient_build.h"
#include "certificates/common/print_prom.h"
#include "certificates/common/validity.h"
#include "certificates/gj_ka/ka_certificate.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "platform/settings_store.h"

#include <QPushButton>
#include <QTest>

using namespace CertificateWorld;
using Dialogs::Answer;
using Report::Control;
using Report::Section;

namespace {

Report::ReportModel design()
{
    // Each call builds a fresh model from the Karnataka design, so every test, and each side of a
    // placed-against-design comparison, starts from untouched controls. Section 3 is the
    // certificate body that the tests index into.
    return Report::ReportModel::fromDesign(KAPrintDesign());
}

// A fixture row: column c holds 1000 + 10c, with the given offsets and photograph.
QVariantList fixtureRow()
{
    // Every column gets its own number, so a control's place shows which column moved it. Controls
    // 70 to 83 read left and top from column pairs, so control 72 takes columns 4 and 5, which
    // hold 1040 and 1050. Callers overwrite only the cells they study.
    QVariantList v;
    for (int c = 0; c < KAAlign::ColumnCount; ++c)
        v << QVariant(1000.0 + 10 * c);
    return v;
}

ActiveSource testWindowSource(const TestValues& v = {})
{
    // Opens the test window with the given values and wraps its certificate source as form 1, the
    // form a print from the test window carries. Form 2 is the saved-test source used in the speed
    // test.
    testWindowWith(v);
    return ActiveSource{1, frmNew::loaded()->certificateSource()};
}

QString gasRow(const Section& s)
{
    // Joins the four captions of the second gas row in printed order 66, 68, 67, 69 with single
    // blanks, so one comparison covers the row, e.g. "3.5 1.20 4500 1200".
    return s.control(66).caption + u' ' + s.control(68).caption + u' ' + s.control(67).caption + u' '
           + s.control(69).caption;
}

} // namespace

class TestKACertificate : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    void init()
    {
        // The program end is replaced with a no-op so nothing quits the run. The centre fields,
        // identification string and settings are set before each test because the load handler and
        // the values read them. WithLabel is set both in the stored settings and on the app so the
        // two agree. PASSPUCC starts at 000042, the counter the spoiled-print test later raises.
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        app().StateIndex = 12;
        setCentre();
        app().CentrePhone = QStringLiteral("080 2222");
        app().CentreLicenceNo = QStringLiteral("KA/LIC/7");
        app().IdentificationString = QStringLiteral("KORVA Tovix 2.3.00/1.0/77");
        fx.env->setSettings({{"Valid", "6 Months"}, {"WITHLABEL", "True"}, {"PASSPUCC", "000042"}});
        app().WithLabel = true;
    }
    void cleanup() { QVERIFY(fx.finish()); }

    void designAndLoadHandler()
    {
        // Pins the design details that later tests index by number: 84 is the photograph, 88 the
        // verdict line, 91 a rectangle, and section 3 holds 91 controls, which is why loops run to
        // 91.
        const Report::ReportModel d = design();
        QCOMPARE(d.sections.size(), 5);
        QCOMPARE(d.section(3).name, QStringLiteral("Section1"));
        QCOMPARE(d.section(3).height, 13416.0);
        QCOMPARE(d.section(2).height, 15.0);
        QCOMPARE(d.section(3).controls.size(), 91);
        QCOMPARE(d.marginLeft, 600.0);
        QCOMPARE(d.marginTop, 500.0);
        QCOMPARE(d.control(3, 84).kind, Report::Kind::Image);
        QCOMPARE(d.control(3, 88).caption, QStringLiteral("Vehicle Failed."));
        QCOMPARE(d.control(3, 88).foreColor, QColor(255, 0, 0));
        QCOMPARE(d.control(3, 85).foreColor, QColor(0, 255, 0));
        QCOMPARE(d.control(3, 90).foreColor, QColor(0x80, 0x80, 0xFF));
        QCOMPARE(d.control(3, 26).name, QStringLiteral("Label25"));
        QCOMPARE(d.control(3, 91).kind, Report::Kind::Rectangle);
        QCOMPARE(d.control(3, 1).fontPoints, 15.75);
        QVERIFY(d.control(3, 1).bold);

        // The load handler; an empty second address line keeps both separators.
        app().CentreAddress2.clear();
        dsrKAPrint* r = dsrKAPrint::load();
        const Section& s = r->Section1();
        // The centre name, phone and licence come straight from the app fields set in init. "PLOT
        // 7" and "NEW DELHI" come from setCentre.
        QCOMPARE(s.control(3).caption, QStringLiteral("CITY PUC CENTRE"));
        QCOMPARE(s.control(4).caption, QStringLiteral("PLOT 7, , NEW DELHI"));
        QCOMPARE(s.control(5).caption, QStringLiteral("080 2222"));
        QCOMPARE(s.control(8).caption, QStringLiteral("KA/LIC/7"));
        QCOMPARE(s.control(9).caption, QStringLiteral("017"));
        QCOMPARE(s.control(90).caption, QStringLiteral("KORVA Tovix 2.3.00/1.0/77"));
        // The report was loaded directly rather than from the toolbar, so the test closes it
        // itself before the fixture finishes.
        r->close();
    }

    // The shipped row: the page-setup columns in order, defaults equal to the current values, and
    // placement that leaves every printed control where the captioned certificate has it.
    void shippedRowEqualsTheDesign()
    {
        // Rows are read by column index, so the table's columns must match KAAlign's names in
        // order. Columns 36 to 69 are the defaults of 0 to 33, and 86 to 97 the defaults of 74 to
        // 85; column 40 must equal column 4.
        QCOMPARE(tableColumns(QStringLiteral("tbl_KAAlignments")), KAAlign::columnNames());
        const AlignmentRow row = AlignmentRow::read(QStringLiteral("tbl_KAAlignments"));
        for (int c = 0; c <= 33; ++c)
            QCOMPARE(row.value(c + 36), row.value(c));
        for (int c = 74; c <= 85; ++c)
            QCOMPARE(row.value(c + 12), row.value(c));
        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        // Placed with the shipped row, controls 49 to 90 must land where the unplaced design has
        // them, in place, width and height alike, so stationery and the captioned print agree.
        PlaceKAForStationery(m.section(3), StationeryRow(row, KAAlign::MoveAllLeft, KAAlign::MoveAllTop));
        for (int p = 49; p <= 90; ++p) {
            QCOMPARE(place(m.control(3, p)), place(d.control(3, p)));
            QCOMPARE(m.control(3, p).width, d.control(3, p).width);
            QCOMPARE(m.control(3, p).height, d.control(3, p).height);
        }
    }

    void placement_data()
    {
        QTest::addColumn<double>("moveLeft");
        QTest::addColumn<double>("moveTop");
        // dx and dy are the Move All cells after rounding to whole twips. The remaining columns
        // are the gas table offset and the photograph's box as written to the row.
        QTest::addColumn<int>("dx"); // Move All as placed
        QTest::addColumn<int>("dy");
        QTest::addColumn<double>("gasLeft");
        QTest::addColumn<double>("gasTop");
        QTest::addColumn<double>("imageLeft");
        QTest::addColumn<double>("imageTop");
        QTest::addColumn<double>("imageHeight");
        QTest::addColumn<int>("photoDy"); // the photograph's vertical shift as its followers take it
        // The baseline: the photograph at its design box (4876, 5613) with height 2445, and no
        // shift anywhere.
        QTest::newRow("nothing moved") << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 4876.0 << 5613.0 << 2445.0 << 0;
        QTest::newRow("Move All 100, -50") << 100.0 << -50.0 << 100 << -50 << 0.0 << 0.0 << 4876.0 << 5613.0 << 2445.0 << 0;
        QTest::newRow("gas table 300 up") << 0.0 << 0.0 << 0 << 0 << 0.0 << -300.0 << 4876.0 << 5613.0 << 2445.0 << 0;
        QTest::newRow("photograph 500 right") << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 5376.0 << 5613.0 << 2445.0 << 0;
        QTest::newRow("photograph 300 taller") << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 4876.0 << 5613.0 << 2745.0 << 0;
        // Move All rounds half to even: 100.5 gives 100 and -50.5 gives -50. The gas offset 12.5
        // passes unrounded. Image top 5613.5 moves its followers by 0.5 rounded to the even 0,
        // while the photograph itself sits at 5613.5 - 50.
        QTest::newRow("halves to even") << 100.5 << -50.5 << 100 << -50 << 12.5 << 0.0 << 4876.0 << 5613.5 << 2445.0 << 0;
        // 5813.5 - 5613 = 200.5, which rounds half to even to 200 for the followers. The
        // photograph itself sits at the exact 5813.5.
        QTest::newRow("photograph down 200.5") << 0.0 << 0.0 << 0 << 0 << 0.0 << 0.0 << 4876.0 << 5813.5 << 2445.0 << 200;
    }

    void placement()
    {
        QFETCH(double, moveLeft);
        QFETCH(double, moveTop);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(double, gasLeft);
        QFETCH(double, gasTop);
        QFETCH(double, imageLeft);
        QFETCH(double, imageTop);
        QFETCH(double, imageHeight);
        QFETCH(int, photoDy);
        // Starts from the distinct fixture row and sets only the studied cells. The width is fixed
        // at 3915 so the size check does not depend on the fixture's numbers.
        QVariantList v = fixtureRow();
        v[KAAlign::TestResultLeft] = gasLeft;
        v[KAAlign::TestResultTop] = gasTop;
        v[KAAlign::ImageLeft] = imageLeft;
        v[KAAlign::ImageTop] = imageTop;
        v[KAAlign::ImageHeight] = imageHeight;
        v[KAAlign::ImageWidth] = 3915.0;
        v[KAAlign::MoveAllLeft] = moveLeft;
        v[KAAlign::MoveAllTop] = moveTop;
        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        Section& s = m.section(3);
        PlaceKAForStationery(s, StationeryRow(AlignmentRow(v), KAAlign::MoveAllLeft, KAAlign::MoveAllTop));

        // After placement only 66 to 88 and 90 show. Captions 1 to 65, control 89 and the
        // rectangle 91 are hidden for stationery.
        for (int p = 1; p <= 91; ++p)
            QCOMPARE(s.control(p).visible, (p >= 66 && p <= 88) || p == 90);
        // Controls 70 to 83 take their column pairs plus the rounded Move All, e.g. control 72
        // lands at (1040 + dx, 1050 + dy).
        for (int p = 70; p <= 83; ++p)
            QCOMPARE(place(s.control(p)), QPointF(1000 + 20 * (p - 70) + dx, 1010 + 20 * (p - 70) + dy));
        // The gas table 49 to 69 keeps its design layout and shifts as one block by its own offset
        // plus Move All. With offset 12.5 and dx 100, it moves 112.5.
        for (int p = 49; p <= 69; ++p)
            QCOMPARE(place(s.control(p)), place(d.control(3, p)) + QPointF(gasLeft + dx, gasTop + dy));
        const Control& photo = s.control(84);
        QCOMPARE(place(photo), QPointF(imageLeft + dx, imageTop + dy));
        QCOMPARE(photo.height, imageHeight);
        QCOMPARE(photo.width, 3915.0);
        // Controls 85, 86, 87 and 90 follow the photograph: across by its exact move from the
        // design's 4876 (500 in "photograph 500 right"), and down by the rounded photoDy. A taller
        // photograph moves none of them.
        for (int p : {85, 86, 87, 90})
            QCOMPARE(place(s.control(p)), place(d.control(3, p)) + QPointF(imageLeft - 4876 + dx, photoDy + dy));
        QCOMPARE(place(s.control(88)), place(d.control(3, 88)) + QPointF(dx, dy));
    }

    // What cannot be read moves nothing it governs; the captions are hidden all the same.
    void placementPassesOverBadCells_data()
    {
        // Each row spoils one input: the whole table, a Move All beyond the qint16 range, an empty
        // photograph left, or text in column 2, which is the left of control 71.
        QTest::addColumn<bool>("noRow");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("no row") << true << 0 << QVariant();
        QTest::newRow("Move All beyond 16 bits counts 0") << false << KAAlign::MoveAllLeft << QVariant(40000.0);
        QTest::newRow("empty photograph left") << false << KAAlign::ImageLeft << QVariant();
        QTest::newRow("text in a value cell") << false << 2 << QVariant(QStringLiteral("abc"));
    }

    void placementPassesOverBadCells()
    {
        QFETCH(bool, noRow);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        // Move All is set to 100, 25 first so the unspoiled axes show a shift to compare against.
        // The spoiled cell is written afterwards and overrides it.
        sqlExec(QStringLiteral("update tbl_KAAlignments set MoveAllLeft = 100, MoveAllTop = 25"));
        if (noRow)
            sqlExec(QStringLiteral("delete from tbl_KAAlignments"));
        else
            sqlExec(QStringLiteral("update tbl_KAAlignments set \"%1\" = ?").arg(KAAlign::columnNames().at(column)),
                    {value});
        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        Section& s = m.section(3);
        PlaceKAForStationery(s, StationeryRow::read("tbl_KAAlignments", KAAlign::MoveAllLeft, KAAlign::MoveAllTop));
        for (int p = 1; p <= 65; ++p)
            QVERIFY(!s.control(p).visible);
        // With no row, nothing moves: controls 49 to 91 stay at the design.
        if (noRow) {
            for (int p = 49; p <= 91; ++p)
                QCOMPARE(place(s.control(p)), place(d.control(3, p)));
            return;
        }
        // A Move All left of 40000 counts as 0, so the expected lefts drop the 100. Tops still add
        // 25 in every spoiled case.
        const double left = column == KAAlign::MoveAllLeft ? 0 : 100;
        // The photograph keeps its place on an axis it cannot read, and its stamps their place on it.
        QCOMPARE(place(s.control(84)), QPointF(column == KAAlign::ImageLeft ? 4876 : 4876 + left, 5613 + 25));
        QCOMPARE(place(s.control(85)), QPointF(column == KAAlign::ImageLeft ? 4932 : 4932 + left, 5783 + 25));
        // One bad cell leaves that one property as designed.
        QCOMPARE(place(s.control(71)), QPointF(column == 2 ? 1134 : 1134 + left, 2891 + 25));
        // The verdict line depends on Move All alone, so it keeps (672, 1776) plus the shift
        // whichever value cell is spoiled.
        QCOMPARE(place(s.control(88)), QPointF(672 + left, 1776 + 25));
    }

    void values_data()
    {
        // Form 1 is the test window and form 2 the saved test. gas is the joined second gas row
        // that gasRow builds.
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("biFuel");
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<QString>("resultLine");
        QTest::addColumn<QString>("validUpto");
        QTest::addColumn<bool>("compliance");
        QTest::addColumn<QString>("gas");
        const QString hc = QStringLiteral("3.5 1.20 4500 1200");
        const QString rhc = QStringLiteral("3.5 1.20 5000 800");
        // A bi-fuel test: both runs, petrol first (its CO not in this source: "--").
        const QString both = QStringLiteral("3.5 -- / 1.20 4500 / 5000 1200 / 800");
        QTest::newRow("passed petrol") << 1 << "PASS" << "Petrol" << false << true << "Vehicle Passed." << "04/Sep/2016" << true << hc;
        QTest::newRow("passed, stationery") << 1 << "PASS" << "Petrol" << false << false << "Vehicle Passed." << "04/Sep/2016" << false << hc;
        QTest::newRow("failed") << 1 << "FAIL" << "Petrol" << false << true << "Vehicle Failed." << "----" << false << hc;
        // The verdict is matched exactly, so "pass" and "PASS " both print as failed. Each has no
        // validity ("----") and no compliance sentence.
        QTest::newRow("lower-case pass") << 1 << "pass" << "Petrol" << false << true << "Vehicle Failed." << "----" << false << hc;
        QTest::newRow("trailing blank") << 1 << "PASS " << "Petrol" << false << true << "Vehicle Failed." << "----" << false << hc;
        // LPG and CNG print the RHC figures (prescribed 5000, measured 800) in place of the HC
        // ones.
        QTest::newRow("LPG") << 1 << "PASS" << "LPG" << false << true << "Vehicle Passed." << "04/Sep/2016" << true << rhc;
        QTest::newRow("CNG") << 1 << "PASS" << "CNG" << false << true << "Vehicle Passed." << "04/Sep/2016" << true << rhc;
        QTest::newRow("bi-fuel, second petrol") << 1 << "PASS" << "Petrol" << true << true << "Vehicle Passed." << "04/Sep/2016" << true << both;
        QTest::newRow("saved bi-fuel, tag") << 2 << "PASS" << "Petrol" << true << true << "Vehicle Passed." << "04/Sep/2016" << true << both;
    }

    // The values from a source: verdict, validity, compliance sentence and the second gas row.
    void values()
    {
        QFETCH(int, form);
        QFETCH(QString, result);
        QFETCH(QString, fuel);
        QFETCH(bool, biFuel);
        QFETCH(bool, withLabel);
        QFETCH(QString, resultLine);
        QFETCH(QString, validUpto);
        QFETCH(bool, compliance);
        QFETCH(QString, gas);
        TestValues tv;
        tv.result = result;
        tv.fuel = fuel;
        tv.biFuel = biFuel;
        ActiveSource a = testWindowSource(tv);
        // The form is overridden after the window builds the source. A saved test carries its
        // bi-fuel tag and a numeric test date, so form 2 rows add both.
        a.form = form;
        if (form == 2) {
            a.source.biFuelTag = QStringLiteral("PET - LPG");
            a.source.testDate = QStringLiteral("05/03/2016");
        }
        writePhoto(QStringLiteral("P42.qzp"));
        Report::ReportModel m = design();
        Section& s = m.section(3);
        if (!withLabel)
            s.control(26).visible = false; // as placement leaves it
        FillKAValues(s, a, withLabel);
        QCOMPARE(s.control(88).caption, resultLine);
        QCOMPARE(s.control(83).caption, validUpto);
        // The compliance sentence 26 shows only with captions and a pass. On stationery it stays
        // hidden even for a passed test.
        QCOMPARE(s.control(26).visible, compliance);
        QCOMPARE(gasRow(s), gas);
        // Control 77 prints the bi-fuel tag only for a saved bi-fuel test; otherwise it prints the
        // fuel as entered.
        QCOMPARE(s.control(77).caption, form == 2 && biFuel ? QStringLiteral("PET - LPG") : fuel);
        // The serial prints as 42 only for a pass; any other verdict prints "0".
        QCOMPARE(s.control(70).caption, result == u"PASS" ? QStringLiteral("42") : QStringLiteral("0"));
        QCOMPARE(s.control(84).picture.isNull(), result != u"PASS"); // F42.qzp does not exist
    }

    // The identity block: the date, time and vehicle number twice, the vehicle type twice, the
    // month rule and the model typed under "Others"; a two-digit year is 20yy.
    void identityBlock()
    {
        // Three months from 05/Mar/2016 gives 04/Jun/2016, a day short of the same date three
        // months on. Six months gives 04/Sep/2016 the same way.
        QVERIFY(SettingsStore::set(QStringLiteral("Valid"), QStringLiteral("3 Months")));
        TestValues tv;
        // "Select" left in the month box prints only the year, 2011, where a chosen month gives
        // "Mar 2011".
        tv.month = QStringLiteral("Select");
        ActiveSource a = testWindowSource(tv);
        // " others", with a leading blank and in lower case, still counts as Others, so control 81
        // prints the typed new model.
        a.source.model = QStringLiteral(" others");
        a.source.newModel = QStringLiteral("SPLENDOR X");
        a.source.speedoReading = QStringLiteral("12345");
        Report::ReportModel m = design();
        Section& s = m.section(3);
        FillKAValues(s, a, true);
        QStringList got;
        // The order puts duplicates side by side: 72 and 85 hold the date, 73 and 86 the time, 74
        // and 87 the vehicle number, and 78 and 82 the vehicle type.
        for (int p : {71, 72, 85, 73, 86, 74, 87, 75, 76, 78, 79, 80, 81, 82, 83})
            got << s.control(p).caption;
        QCOMPARE(got, (QStringList{"AB017000042", "05/Mar/2016", "05/Mar/2016", "10:15 AM", "10:15 AM", "DL3CAB1234",
                                   "DL3CAB1234", "2011", "12345", "2W Mfg After 31st Mar 2000", "4 Stroke", "HONDA",
                                   "SPLENDOR X", "2W Mfg After 31st Mar 2000", "04/Jun/2016"}));
    }

    // A test date that is no date: its labels keep their captions and the validity prints empty,
    // never the date of the certificate built before.
    void validityThatCannotBeComputedPrintsEmpty()
    {
        ActiveSource a = testWindowSource();
        Report::ReportModel first = design();
        // The first certificate is built with a good date and shows 04/Sep/2016, so a validity
        // carried over into the next build would show.
        FillKAValues(first.section(3), a, true);
        QCOMPARE(first.control(3, 83).caption, QStringLiteral("04/Sep/2016"));
        a.source.testDate = QStringLiteral("31/Feb/16");
        Report::ReportModel m = design();
        FillKAValues(m.section(3), a, true);
        // The unparsable 31 February leaves the validity empty. Control 72 keeps its design
        // caption, while the verdict and number are still filled.
        QCOMPARE(m.control(3, 83).caption, QString());
        QCOMPARE(m.control(3, 72).caption, QStringLiteral("Label62"));
        QCOMPARE(m.control(3, 88).caption, QStringLiteral("Vehicle Passed."));
        QCOMPARE(m.control(3, 71).caption, QStringLiteral("AB017000042"));
    }

    void headlessPrint_data() { addPrintCases(); }

    // Print from the toolbar: built and shown, printed to PDF with the values; captions and the
    // centre block only on plain paper, the identification line always.
    void headlessPrint()
    {
        QFETCH(int, form);
        QFETCH(bool, passed);
        QFETCH(bool, withLabel);
        app().WithLabel = withLabel;
        // showTest returns the certificate number the test was given. It must appear on both the
        // report and the PDF.
        const QString number = showTest(fx, form, passed);
        fx.click("btnPrint");
        dsrKAPrint* r = dsrKAPrint::loaded();
        QVERIFY(r && r->isVisible());
        QVERIFY(fx.script->shown().isEmpty());
        // The toolbar stays locked while the certificate is open.
        QCOMPARE(toolbarState(), Locked);
        const Section& s = r->Section1();
        QCOMPARE(s.control(71).caption, number);
        QCOMPARE(s.control(72).caption, QStringLiteral("05/Mar/2016"));
        QCOMPARE(s.control(75).caption, QStringLiteral("Mar 2011"));
        QVERIFY(!s.control(84).picture.isNull());
        QCOMPARE(s.control(1).visible, withLabel);
        QCOMPARE(s.control(26).visible, withLabel && passed);

        // For form 1, the printed-well question is answered Yes, which closes the certificate.
        // Form 2 leaves it open after printing until Exit is clicked.
        if (form == 1)
            fx.script->answer(Answer::Yes); // printed well: the certificate closes
        const QString text = printOnPrompt(fx); // one PDF, its text
        QVERIFY2(text.contains(number) && text.contains(QStringLiteral("DL3CAB1234")), qPrintable(text));
        QVERIFY(text.contains(passed ? QStringLiteral("Vehicle Passed.") : QStringLiteral("Vehicle Failed.")));
        QVERIFY(text.contains(passed ? QStringLiteral("04/Sep/2016") : QStringLiteral("----")));
        QVERIFY(text.contains(QStringLiteral("KORVA Tovix 2.3.00/1.0/77")));
        QCOMPARE(text.contains(QStringLiteral("EMISSION TEST CERTIFICATE")), withLabel);
        QCOMPARE(text.contains(QStringLiteral("CITY PUC CENTRE")), withLabel);
        QCOMPARE(text.contains(QStringLiteral("This vehicle meets Emission Standards")), withLabel && passed);
        if (form == 2) {
            QCOMPARE(toolbarState(), Locked);
            fx.click("btnExit");
        }
        // Either way, the report is gone and the certificate open flag is cleared.
        QVERIFY(!dsrKAPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);
    }

    // Printed, spoiled and printed again from the toolbar, after a restore raised the counter past
    // the waiting test onto another test of the centre: the row, the counter, the photograph's
    // name and file, and both certificates keep the test's own number and serial; the other test
    // keeps its own.
    void spoiledPrintReprintedEndToEnd()
    {
        QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), QStringLiteral("000050")));
        using namespace SavedTests;
        // Two stored tests exist, and the counter already names the other one (000050). A reprint
        // that took the next counter value would show the wrong number.
        insertStoredRow(storedTestRow({{Col::PUCCNo, "AB017000050"}, {Col::Picture, "P50.qzp"}, {Col::CerNo, 50.0}}));
        writePhoto(QStringLiteral("P50.qzp"), QSize(200, 300));
        insertStoredRow(storedTestRow({{Col::PUCCNo, "AB017000042"}, {Col::Picture, "P42.qzp"}, {Col::CerNo, 42.0}}));
        // The two photographs differ in size (300×200 for 42, 200×300 for 50), so a swapped file
        // shows in the image size.
        writePhoto(QStringLiteral("P42.qzp"), QSize(300, 200));
        QPointer<frmNew> test = testWindowWith();
        fx.click("btnPrint");
        Print_Prom* p = Print_Prom::loaded();
        QVERIFY(p);

        // Answering No to the printed-well question marks the print spoiled and re-issues it.
        fx.script->answer(Answer::No);
        p->OKButton->click();
        // Only the question is shown; no error box follows it.
        QCOMPARE(fx.script->shown().size(), 1); // the question, and no error
        QCOMPARE(Print_Prom::loaded(), p);
        QCOMPARE(test->Text1[0]->text(), QStringLiteral("AB017000042"));
        // The rows are ordered by PUCCNo, so the test's own row comes first, followed by the other
        // test's row, unchanged.
        QSqlQuery q = sqlExec(QStringLiteral("select PUCCNo, CerNo, Picture from tbl_Details order by PUCCNo"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("AB017000042"));
        QCOMPARE(q.value(1).toDouble(), 42.0);
        QCOMPARE(q.value(2).toString(), QStringLiteral("P42.qzp"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("AB017000050"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("P50.qzp"));
        QVERIFY(!q.next());
        // The re-issue does not advance the counter.
        QCOMPARE(SettingsStore::get(QStringLiteral("PASSPUCC")), QStringLiteral("000050"));
        QCOMPARE(QImage(photoPath(QStringLiteral("P42.qzp"))).size(), QSize(300, 200));
        QCOMPARE(QImage(photoPath(QStringLiteral("P50.qzp"))).size(), QSize(200, 300));

        // The reprint is shown again with the test's own number, its stored serial 42 and its own
        // 300×200 photograph.
        dsrKAPrint* again = dsrKAPrint::loaded();
        QVERIFY(again && again->isVisible());
        QCOMPARE(again->control(71).caption, QStringLiteral("AB017000042"));
        QCOMPARE(again->control(70).caption, QStringLiteral("42")); // the serial the row holds
        QCOMPARE(again->control(84).picture.size(), QSize(300, 200));
        QCOMPARE(toolbarState(), Locked);

        // Answering Yes this time ends the sequence: the prompt closes and exactly two PDFs exist,
        // one per print.
        fx.script->answer(Answer::Yes);
        p->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        const QStringList files = printedFiles(fx);
        QCOMPARE(files.size(), 2);
        // Both certificates carry the test's own number, never the other test's.
        for (const QString& f : files) {
            const QString text = pdfText(f);
            QVERIFY2(text.contains(QStringLiteral("AB017000042")) && !text.contains(QStringLiteral("AB017000050")),
                     qPrintable(text));
        }
        QCOMPARE(SettingsStore::get(QStringLiteral("PASSPUCC")), QStringLiteral("000050"));
        QVERIFY(!dsrKAPrint::loaded());
    }

    // A missing photograph: no message, an empty image, every value, the report shown.
    void missingPhotographLeavesTheImageEmpty()
    {
        savedTestShown(fx);
        // The photograph is removed after the saved test is shown, so only the print path meets
        // the missing file.
        QVERIFY(QFile::remove(photoPath(QStringLiteral("P42.qzp"))));
        fx.click("btnPrint");
        QVERIFY(fx.script->shown().isEmpty());
        dsrKAPrint* r = dsrKAPrint::loaded();
        QVERIFY(r && r->isVisible());
        QVERIFY(r->control(84).picture.isNull());
        QCOMPARE(r->control(71).caption, QStringLiteral("AB017000042"));
        QVERIFY(Print_Prom::loaded());
        // The prompt still open after the build is cancelled to close the print.
        Print_Prom::loaded()->CancelButton->click();
    }

    // A test stored under a name other than the usual one prints its own photograph, not the
    // file of the usual name (another test's).
    void photographByItsStoredName()
    {
        using namespace SavedTests;
        // The usual name gets a 10×10 image and the stored name a 30×20 one, so the picture's size
        // shows which file was read.
        writePhoto(QStringLiteral("P42.qzp"), QSize(10, 10));
        savedTestShown(fx, {{Col::Picture, "P42_2.qzp"}});
        writePhoto(QStringLiteral("P42_2.qzp"), QSize(30, 20));
        fx.click("btnPrint");
        QCOMPARE(dsrKAPrint::loaded()->control(84).picture.size(), QSize(30, 20));
        Print_Prom::loaded()->CancelButton->click();
    }

    // Without a record window only the load handler's texts are on the report.
    void noRecordWindow()
    {
        // Without a record window nothing enables Print, so it is enabled by hand.
        MainToolbar::setEnabled(TbButton::Print, true);
        fx.click("btnPrint");
        dsrKAPrint* r = dsrKAPrint::loaded();
        QVERIFY(r && r->isVisible());
        // Control 71 keeps its design caption "Label61" because no source fills it.
        QCOMPARE(r->control(71).caption, QStringLiteral("Label61"));
        QCOMPARE(r->control(3).caption, QStringLiteral("CITY PUC CENTRE"));
        Print_Prom::loaded()->CancelButton->click();
    }

    // Figures: a certificate on stationery built from a saved test and written to PDF.
    void speed()
    {
        // WithLabel is off so the build goes through stationery placement from tbl_KAAlignments,
        // as a real stationery print does.
        app().WithLabel = false;
        savedTestShown(fx);
        const ActiveSource a{2, frmOpen::loaded()->certificateSource()};
        // Times placement, values and PDF writing together for a saved test; the limit is 1000 ms.
        const qint64 ms = msToBuildAndPdf(fx, KAPrintDesign(), [&](Report::ReportModel& m) {
            PlaceKAForStationery(m.section(3), StationeryRow::read("tbl_KAAlignments", KAAlign::MoveAllLeft, KAAlign::MoveAllTop));
            FillKAValues(m.section(3), a, false);
        });
        qInfo("Karnataka build and PDF: %lld ms", ms);
        TOVIX_BENCH_LIMIT(ms, 1000);
    }
};

QTEST_MAIN(TestKACertificate)
#include "tst_ka_certificate.moc"
