// The West Bengal family's certificate: each state's print from both record windows, passed and
// failed, with and without captions; the placement on fixture rows; the values by fuel; the
// grade; the second CO caption; a missing or damaged alignment row; the PDF; the speed.
#include "certificate_world.h"

#include "certificates/common/active_source.h"
#include "certificates/common/alignment.h"
#include "certificates/common/certificate_layout.h"
#include "certificates/common/print_prom.h"
#include "certificates/wb/wb_certificate.h"
#include "platform/printer.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

using namespace CertificateWorld;
using Report::Control;
using Report::Section;

namespace {

// The West Bengal rule line that the design carries in Label23; the state rows reuse it for state
// 27.
const QString WBRule = QStringLiteral("(under the West Bengal Motor Vehicle rule's 1989)");

// Builds a fresh model from the print design on every call, so a test can change one copy and
// compare it with an untouched one.
Report::ReportModel design()
{
    return Report::ReportModel::fromDesign(WBPrintDesign());
}

// A fixture row: value pairs 1000 + 10 c, the photograph at (5000, 1500) 2000 high and 3000 wide,
// the given offsets, spare columns 0 and defaults that nothing may use.
QVariantList fixtureRow(double bottomLeft, double bottomTop, double moveLeft, double moveTop)
{
    QVariantList v;
    // Columns below 14 hold 1000 + 10 c: column 0 is 1000 and column 1 is 1010, the left and top
    // that control 26 takes without captions. Columns from DefaultsOffset on hold 9999, so any
    // read of a default shows up as a wrong place.
    for (int c = 0; c < WBAlign::ColumnCount; ++c)
        v << QVariant(c < 14 ? 1000.0 + 10 * c : c >= WBAlign::DefaultsOffset ? 9999.0 : 0.0);
    v[WBAlign::ImageLeft] = 5000.0;
    v[WBAlign::ImageTop] = 1500.0;
    v[WBAlign::ImageHeight] = 2000.0;
    v[WBAlign::ImageWidth] = 3000.0;
    v[WBAlign::BottomLeft] = bottomLeft;
    v[WBAlign::BottomTop] = bottomTop;
    v[WBAlign::MoveAllLeft] = moveLeft;
    v[WBAlign::MoveAllTop] = moveTop;
    return v;
}

// A petrol test as either window shows it (no window behind it).
ActiveSource source(int form)
{
    // form 1 is the test window and 2 the saved test; the date is written in each window's own
    // form, the two-digit-year date or the short date, and both give 05/Mar/2016.
    ActiveSource a{form, {}};
    CertificateSource& s = a.source;
    s.puccNo = QStringLiteral("AB017000042");
    s.testDate = form == 1 ? QStringLiteral("05/Mar/16") : QStringLiteral("05/03/2016");
    s.result = QStringLiteral("PASS");
    s.fuel = QStringLiteral("Petrol");
    s.regCO = QStringLiteral("3.5");
    s.regHC = QStringLiteral("4500");
    s.regRHC = QStringLiteral("5000");
    s.coTop = QStringLiteral("1.20");
    s.hc = QStringLiteral("1200");
    s.rhc = QStringLiteral("800");
    s.co2 = QStringLiteral("12.5");
    s.o2 = QStringLiteral("0.45");
    s.monthIndex = 3;
    s.yearOfMfg = QStringLiteral("2011");
    return a;
}

// Reads the captions at the given positions in the given order, so a whole row of value cells
// compares as one list.
QStringList cells(const Section& s, std::initializer_list<int> positions)
{
    QStringList out;
    for (int p : positions)
        out << caption(s, p);
    return out;
}

} // namespace

class TestWBCertificate : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

    // Clicks Print on the toolbar and returns the loaded report, which is null when the build
    // stopped before the report was shown.
    dsrWBPrint* printNow()
    {
        fx.click("btnPrint");
        return dsrWBPrint::loaded();
    }

    // The head of the builder alone (no record window): placement and state captions.
    Section& buildWithoutTest()
    {
        app().ActiveRecordForm = 0;
        FillWBCertificate();
        // The report's Section1 is section 3 of the design model, the one the other tests take
        // from design().
        return dsrWBPrint::loaded()->Section1();
    }

private slots:
    void init()
    {
        // The program-end hook is set to do nothing, so a path that ends the program can't end the
        // test run.
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        app().StateIndex = 27;
        setCentre();
        setCentreExtras();
        // Six months' validity turns a 05/Mar/2016 test into 04/Sep/2016, captions are on, and
        // CHECK 0 keeps the second CO caption at "Corrected".
        fx.env->setSettings({{"Valid", "6 Months"}, {"WITHLABEL", "True"}, {"CHECK", "0"}});
    }
    void cleanup() { QVERIFY(fx.finish()); }

    // The stored order that the builder's ranges rely on.
    void designKeepsTheStoredOrder()
    {
        const Report::ReportModel m = design();
        // Section1 sits at index 3 of five sections, and its control positions run from 1 to 156,
        // the count checked below.
        QCOMPARE(m.sections.size(), 5);
        const Section& s = m.section(3);
        QCOMPARE(s.name, QStringLiteral("Section1"));
        QCOMPARE(s.height, 15090.0);
        QCOMPARE(s.controls.size(), 156);
        // Checks a stretch of positions whose names count up from firstNumber: run(10, 15,
        // "Label", 9) expects Label9 at position 10 through Label14 at position 15.
        const auto run = [&](int first, int last, const char* prefix, int firstNumber) {
            for (int p = first; p <= last; ++p)
                QCOMPARE(s.control(p).name, QString::fromLatin1(prefix) + QString::number(firstNumber + p - first));
        };
        run(1, 8, "Label", 1);
        run(10, 15, "Label", 9);
        run(16, 21, "Shape", 2);
        run(22, 24, "Line", 1);
        run(26, 36, "Label", 15);
        run(37, 42, "Label", 27);
        run(44, 67, "Label", 33);
        run(68, 78, "Line", 4);
        run(79, 138, "Label", 57);
        run(140, 149, "Label", 120);
        // These positions break the numbered runs, so each one is pinned by its own name.
        const std::pair<int, const char*> singles[] = {{9, "Shape1"},    {25, "Image1"},   {43, "Shape8"},
                                                       {139, "Label26"}, {150, "Line15"},  {151, "Label119"},
                                                       {152, "Shape9"},  {153, "Label117"}, {154, "Shape10"},
                                                       {155, "Label118"}, {156, "Label130"}};
        for (const auto& [p, name] : singles)
            QCOMPARE(s.control(p).name, QString::fromLatin1(name));
        QCOMPARE(s.control(25).kind, Report::Kind::Image);
        QCOMPARE(s.control(152).kind, Report::Kind::RoundedRectangle);
        QCOMPARE(s.control(154).kind, Report::Kind::Rectangle);
        QCOMPARE(s.control(139).foreColor, QColor(255, 0, 0));
        QCOMPARE(s.control(151).foreColor, QColor(128, 128, 255));
        QCOMPARE(s.control(QStringLiteral("Label12")).caption, QStringLiteral("WB-01-"));
        QCOMPARE(s.control(QStringLiteral("Label23")).caption, WBRule);
        QCOMPARE(s.control(33).fontFamily, QStringLiteral("MS Sans Serif"));
        QCOMPARE(s.control(34).fontFamily, QStringLiteral("Tahoma"));
        QCOMPARE(s.control(137).fontPoints, 11.25);
        QVERIFY(s.control(138).bold);
        QCOMPARE(s.control(36).fontPoints, 8.25); // the report's own font
        QCOMPARE(caption(s, 6), QStringLiteral("CO     (%)"));
        QCOMPARE(caption(s, 93), QStringLiteral("CO Corrected (%)  :"));
    }

    // The shipped row puts the top certificate's values and the photograph where the captioned
    // certificate prints them, the photograph's width taken into its box's range.
    void shippedRowIsTheDesign()
    {
        // The default columns, from DefaultsOffset on, must equal the current ones, so going back
        // to the defaults moves nothing.
        const AlignmentRow row = AlignmentRow::read(QStringLiteral("tbl_WBAlignments"));
        QCOMPARE(row.size(), WBAlign::ColumnCount);
        for (int c = 0; c < WBAlign::CurrentCount; ++c)
            QCOMPARE(row.value(c + WBAlign::DefaultsOffset), row.value(c));
        QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_WBAlignments"));
        QCOMPARE(q.record().fieldName(WBAlign::BottomLeft), QStringLiteral("BottomLeft"));
        QCOMPARE(q.record().fieldName(WBAlign::BottomTop), QStringLiteral("BottomTop"));
        QCOMPARE(q.record().fieldName(WBAlign::MoveAllLeft), QStringLiteral("MoveAllLeft"));
        // Pins the default Move All top at column 53 by its name.
        QCOMPARE(q.record().fieldName(53), QStringLiteral("DefMoveAllTop"));

        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        // On the shipped row the stationery placement gives no Move All offset and leaves controls
        // 25 to 32 where the design has them, with the photograph's box 1200 high and 3500 wide.
        QCOMPARE(PlaceWBForStationery(m.section(3), row), QPoint(0, 0));
        for (int p = 25; p <= 32; ++p)
            QCOMPARE(place(m.control(3, p)), place(d.control(3, p)));
        QCOMPARE(m.control(3, 25).height, 1200.0);
        QCOMPARE(m.control(3, 25).width, 3500.0);
    }

    void placement_data()
    {
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<double>("moveLeft");
        QTest::addColumn<double>("moveTop");
        QTest::addColumn<double>("bottomLeft");
        QTest::addColumn<double>("bottomTop");
        QTest::addColumn<QPoint>("move"); // Move All as applied
        // With captions, Move All is not applied and move stays (0, 0) although the row holds 60
        // and -40; the test report still moves 300 down by BottomTop.
        QTest::newRow("with captions, test report 300 lower") << true << 60.0 << -40.0 << 0.0 << 300.0 << QPoint(0, 0);
        QTest::newRow("without captions, Move All 60, -40") << false << 60.0 << -40.0 << 0.0 << 0.0 << QPoint(60, -40);
        // Move All is rounded half to even: 100.5 gives 100, -50.5 gives -50 and 101.5 gives 102.
        // The bottom offsets then add to it, so the report moves by (15, -30) + (100, -50) = (115,
        // -80).
        QTest::newRow("without captions, offsets add up") << false << 100.5 << -50.5 << 15.0 << -30.0 << QPoint(100, -50);
        QTest::newRow("without captions, 101.5 up") << false << 101.5 << 0.0 << 0.0 << 0.0 << QPoint(102, 0);
    }

    // The head of the builder on a fixture row, through the database: what is hidden, what goes to
    // the row's columns, what moves with the test report, what stays.
    void placement()
    {
        QFETCH(bool, withLabel);
        QFETCH(double, moveLeft);
        QFETCH(double, moveTop);
        QFETCH(double, bottomLeft);
        QFETCH(double, bottomTop);
        QFETCH(QPoint, move);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel ? QStringLiteral("True") : QStringLiteral("False")));
        setAlignmentRow("tbl_WBAlignments", fixtureRow(bottomLeft, bottomTop, moveLeft, moveTop));
        const Section& s = buildWithoutTest();
        const Report::ReportModel d = design();
        QCOMPARE(app().WithLabel, withLabel);

        // With captions, controls 1 to 24 and the rounded rectangle 152 all show; without captions
        // they are all hidden.
        for (int p = 1; p <= 24; ++p)
            QCOMPARE(s.control(p).visible, withLabel);
        QCOMPARE(s.control(152).visible, withLabel);
        const Control& photo = s.control(25);
        if (withLabel) {
            // With captions the top certificate keeps the design's places, and the photograph
            // comes out 3915 by 1200 whatever image size the row holds.
            for (int p = 1; p <= 32; ++p)
                QCOMPARE(place(s.control(p)), place(d.control(3, p)));
            QCOMPARE(photo.width, 3915.0);
            QCOMPARE(photo.height, 1200.0);
        } else {
            // Without captions, controls 26 to 32 take their left and top from the row's value
            // pairs: control 28 (k = 2) goes to (1040, 1050) plus Move All.
            for (int k = 0; k <= 6; ++k)
                QCOMPARE(place(s.control(26 + k)), QPointF(1000 + 20 * k, 1010 + 20 * k) + QPointF(move));
            // The photograph takes the row's image place and size, (5000, 1500) and 2000 by 3000,
            // with Move All added.
            QCOMPARE(place(photo), QPointF(5000, 1500) + QPointF(move));
            QCOMPARE(photo.height, 2000.0);
            QCOMPARE(photo.width, 3000.0);
        }
        // The whole test report moves as one, the PEF caption (140) with its header row and the
        // mobile-number row (155, 156) with the owner's details; the page border by Move All alone.
        const QPointF bottom = QPointF(bottomLeft, bottomTop) + QPointF(move);
        // Every control from 33 on, except the page border 154, keeps its design place plus the
        // bottom offsets and Move All. Each of them stays visible except 152, which follows the
        // caption mode.
        for (int p = 33; p <= 156; ++p) {
            if (p == 154)
                continue;
            QCOMPARE(place(s.control(p)), place(d.control(3, p)) + bottom);
            QVERIFY(s.control(p).visible || p == 152);
        }
        // The page border lands on Move All itself, so with captions it stays at (0, 0).
        QCOMPARE(place(s.control(154)), QPointF(move));
    }

    void stateCaptions_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("hologramAndSeal");
        QTest::addColumn<QString>("phone");
        const QString orissa = QStringLiteral("(Under rule 129 - A(1) of OMV Rule 1993)");
        const QString tripura = QStringLiteral("(Under the TRIPURA MOTOR VEHICLE RULE'S 1991)");
        const QString bihar = QStringLiteral("(under the Bihar Motor Vehicle rule's 1989)");
        const QString nagaland = QStringLiteral("(under the Nagaland Motor Vehicle rule's 1989)");
        // Each state appears once in each mode, ten rows in all. Orissa (20) has no hologram and
        // seal, only Tripura (24) has a phone line, and Bihar and Nagaland have no prefix.
        for (bool withLabel : {true, false}) {
            const char* mode = withLabel ? "with captions" : "without captions";
            QTest::addRow("27 West Bengal, %s", mode) << 27 << withLabel << "WB-01-" << WBRule << true << "";
            QTest::addRow("20 Orissa, %s", mode) << 20 << withLabel << "OR-01-" << orissa << false << "";
            QTest::addRow("24 Tripura, %s", mode)
                << 24 << withLabel << "TR-01-" << tripura << true << "Phone :- 033 2222 1111";
            QTest::addRow("3 Bihar, %s", mode) << 3 << withLabel << "" << bihar << true << "";
            QTest::addRow("19 Nagaland, %s", mode) << 19 << withLabel << "" << nagaland << true << "";
        }
    }

    // Each state's captions through its own entry (the layout table's builder), in both modes:
    // without captions the prefix and the top rule line are hidden with the rest of the top
    // certificate, the test report's rule line still prints.
    void stateCaptions()
    {
        QFETCH(int, state);
        QFETCH(bool, withLabel);
        QFETCH(QString, prefix);
        QFETCH(QString, rule);
        QFETCH(bool, hologramAndSeal);
        QFETCH(QString, phone);
        app().StateIndex = state;
        app().ActiveRecordForm = 0;
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel ? QStringLiteral("True") : QStringLiteral("False")));
        CertificateLayout(state).builder();
        const Section& s = dsrWBPrint::loaded()->Section1();
        // The prefix and both rule lines are set in either mode; only their visibility follows
        // withLabel, and the test report's copy at 34 always shows.
        QCOMPARE(caption(s, 13), prefix);
        QCOMPARE(caption(s, 2), rule);
        QCOMPARE(caption(s, 34), rule);
        QCOMPARE(s.control(13).visible, withLabel);
        QCOMPARE(s.control(2).visible, withLabel);
        QVERIFY(s.control(34).visible);
        // The top hologram and seal pair (9, 10) needs both captions and a state that has them;
        // the lower pair (43, 44) depends only on the state.
        QCOMPARE(s.control(9).visible, withLabel && hologramAndSeal);
        QCOMPARE(s.control(10).visible, withLabel && hologramAndSeal);
        QCOMPARE(s.control(43).visible, hologramAndSeal);
        QCOMPARE(s.control(44).visible, hologramAndSeal);
        QCOMPARE(caption(s, 153), phone);
        // The start handler's centre block.
        QCOMPARE(caption(s, 30), QStringLiteral("CITY PUC CENTRE"));
        QCOMPARE(caption(s, 35), QStringLiteral("CITY PUC CENTRE"));
        QCOMPARE(caption(s, 32), QStringLiteral("LIC/77"));
        QCOMPARE(caption(s, 38), QStringLiteral("LIC/77"));
        QCOMPARE(caption(s, 36), QStringLiteral("PLOT 7, RING ROAD, NEW DELHI"));
        QCOMPARE(caption(s, 37), QStringLiteral("AB"));
        QCOMPARE(caption(s, 39), QStringLiteral("017"));
        QCOMPARE(caption(s, 51), QStringLiteral("Oil temp (") + QChar(0xB0) + QStringLiteral(" C):"));
        QCOMPARE(caption(s, 151), QStringLiteral("TOVIX 2.3.00 ID 1234"));
        // Without a test the value cells keep their placeholders.
        QCOMPARE(caption(s, 117), QStringLiteral("Label95"));
    }

    void headlessPrint_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("withLabel");
        // Five states by two windows by pass or fail gives 20 rows. withLabel is true for a pass
        // from the test window and for a fail from the saved test, so each mode is seen from both
        // windows and with both verdicts.
        for (int state : {27, 20, 24, 3, 19})
            for (int form : {1, 2})
                for (bool passed : {true, false})
                    QTest::addRow("%d, %s, %s", state, form == 1 ? "test window" : "saved test",
                                  passed ? "passed" : "failed")
                        << state << form << passed << (passed == (form == 1));
    }

    // Print from the toolbar: the values of the test, the verdict and the validity, the grade, the
    // photograph; the PDF's text; Close gives the toolbar back.
    void headlessPrint()
    {
        QFETCH(int, state);
        QFETCH(int, form);
        QFETCH(bool, passed);
        QFETCH(bool, withLabel);
        app().StateIndex = state;
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel ? QStringLiteral("True") : QStringLiteral("False")));
        // showTest returns the certificate number, which must appear in cell 117 and in the PDF's
        // text.
        const QString number = showTest(fx, form, passed);

        dsrWBPrint* r = printNow();
        // No message box may appear during the build.
        QVERIFY(fx.script->shown().isEmpty());
        QVERIFY(r && r->isVisible());
        // While the report and its print prompt are open the toolbar stays locked.
        QCOMPARE(toolbarState(), Locked);
        Print_Prom* prompt = Print_Prom::loaded();
        QVERIFY(prompt && prompt->isVisible());

        const Section& s = r->Section1();
        const Captions expected = {
            {26, "DL3CAB1234"},
            {129, "DL3CAB1234"},
            {27, "05/Mar/2016"},
            {122, "05/Mar/2016"},
            {117, number},
            {118, "RINA DAS"},
            {123, "10:15 AM"},
            {124, "Petrol"},
            {127, "2W Mfg After 31st Mar 2000"},
            {128, "4 Stroke"},
            {130, "Mar 2011"},
            {131, "HONDA"},
            {132, "ACTIVA"},
            {155, form == 1 ? "+91" : "+919876543210"},
        };
        QCOMPARE(captionsAt(s, expected), captionsExpected(expected));
        // The top CO cell reads 1.20 from the test window and 0.45 from the saved test.
        const QString co = form == 1 ? QStringLiteral("1.20") : QStringLiteral("0.45");
        // A petrol test fills the petrol rows as limit CO, limit HC, CO reading and HC reading,
        // and leaves all four gas cells empty: gas(4) holds four empty strings.
        const QStringList top{co, "1200"}, petrol{"3.5", "4500", co, "1200"}, gas(4);
        QCOMPARE(cells(s, {28, 29}), top);
        QCOMPARE(cells(s, {97, 98, 105, 106}), petrol);
        QCOMPARE(cells(s, {101, 102, 109, 110}), gas);
        // West Bengal's after-step captions the gas rows from the Print button's tag; the other
        // states keep the design's.
        QCOMPARE(caption(s, 81), state == 27 ? QStringLiteral("CNG") : QStringLiteral("LPG"));
        QCOMPARE(caption(s, 90), state == 27 ? QStringLiteral("NMHC(ppm)") : QStringLiteral("RHC(ppm)"));
        QCOMPARE(caption(s, 138), QStringLiteral("A"));
        QCOMPARE(s.control(138).foreColor, QColor(0, 255, 0));
        QCOMPARE(caption(s, 93), QStringLiteral("CO Corrected (%)  :"));
        QCOMPARE(caption(s, 139), passed ? QStringLiteral("Vehicle Passed.") : QStringLiteral("Vehicle Failed."));
        QCOMPARE(s.control(139).foreColor, QColor(255, 0, 0));
        // A passed test prints 05/Mar/2016 plus six months less a day, 04/Sep/2016. A failed test
        // prints dashes: four in cell 31, and in cell 137 four from the test window but five from
        // the saved test.
        QCOMPARE(caption(s, 31), passed ? QStringLiteral("04/Sep/2016") : QStringLiteral("----"));
        QCOMPARE(caption(s, 137), passed              ? QStringLiteral("04/Sep/2016")
                                  : form == 1         ? QStringLiteral("----")
                                                      : QStringLiteral("-----"));
        QCOMPARE(s.control(64).visible, passed);
        QVERIFY(!s.control(25).picture.isNull());
        for (int p = 1; p <= 24; ++p)
            QCOMPARE(s.control(p).visible, withLabel && (state != 20 || (p != 9 && p != 10)));

        // The caption-only text shows in the PDF only with captions, Orissa's print has no
        // TRANSPORT DEPARTMENT heading, and only Tripura's has the phone line.
        const QString text = printOnPrompt(fx);
        QVERIFY2(text.contains(number) && text.contains(QStringLiteral("DL3CAB1234")), qPrintable(text));
        QVERIFY(text.contains(passed ? QStringLiteral("Vehicle Passed.") : QStringLiteral("Vehicle Failed.")));
        QCOMPARE(text.contains(QStringLiteral("Certified that the vehicle")), passed);
        QVERIFY(text.contains(QStringLiteral("Test Fees")));
        QVERIFY(text.contains(QStringLiteral("CITY PUC CENTRE")));
        QCOMPARE(text.contains(QStringLiteral("vehicle Registn. No.:")), withLabel);
        QCOMPARE(text.contains(QStringLiteral("TRANSPORT DEPARTMENT")), state != 20);
        QCOMPARE(text.contains(QStringLiteral("Phone :- 033 2222 1111")), state == 24);

        // Closing the report unloads it and gives the toolbar back in the state that fits the
        // window the print came from.
        fx.click("btnExit");
        QVERIFY(!dsrWBPrint::loaded());
        QCOMPARE(toolbarState(), toolbarAfterCertificate(form));
    }

    void fuelRows_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("fuel"); // the test window's list, or the saved test's fuel box
        QTest::addColumn<QString>("tag");  // a bi-fuel test's tag (test window)
        QTest::addColumn<QString>("fuelCell");
        QTest::addColumn<QString>("topHC");
        QTest::addColumn<bool>("petrolRows");
        QTest::addColumn<bool>("gasRows");
        QTest::addColumn<QString>("gasName");
        QTest::addColumn<QString>("hcName");
        const QString lpg = QStringLiteral("LPG"), rhc = QStringLiteral("RHC(ppm)");
        const QString cng = QStringLiteral("CNG"), nmhc = QStringLiteral("NMHC(ppm)");
        QTest::newRow("test window, Petrol") << 1 << "Petrol" << "" << "Petrol" << "1200" << true << false << lpg << rhc;
        QTest::newRow("test window, CNG") << 1 << "CNG" << "" << "CNG" << "800" << false << true << cng << nmhc;
        QTest::newRow("test window, LPG") << 1 << "LPG" << "" << "LPG" << "800" << false << true << lpg << rhc;
        QTest::newRow("test window, no fuel") << 1 << "" << "" << "" << "Label18" << false << false << lpg << rhc;
        QTest::newRow("test window, petrol then CNG")
            << 1 << "CNG" << "PET - CNG" << "PET - CNG" << "1200" << true << true << cng << nmhc;
        QTest::newRow("test window, CNG then LPG")
            << 1 << "LPG" << "CNG - LPG" << "CNG - LPG" << "1200" << true << true << lpg << rhc;
        QTest::newRow("test window, bi-fuel without tag") << 1 << "LPG" << "<empty>" << "" << "1200" << true << true
                                                          << lpg << rhc;
        QTest::newRow("saved, Petrol") << 2 << "Petrol" << "" << "Petrol" << "1200" << true << false << lpg << rhc;
        QTest::newRow("saved, CNG") << 2 << "CNG" << "" << "CNG" << "800" << false << true << cng << nmhc;
        QTest::newRow("saved, petrol then LPG")
            << 2 << "PET - LPG" << "" << "PET - LPG" << "1200" << true << true << lpg << rhc;
        QTest::newRow("saved, petrol then CNG")
            << 2 << "PET - CNG" << "" << "PET - CNG" << "1200" << true << true << cng << nmhc;
        QTest::newRow("saved, empty fuel") << 2 << "" << "" << "" << "1200" << true << true << lpg << rhc;
    }

    // Which fuel groups are filled and how the gas half is captioned, from either window.
    void fuelRows()
    {
        QFETCH(int, form);
        QFETCH(QString, fuel);
        QFETCH(QString, tag);
        QFETCH(QString, fuelCell);
        QFETCH(QString, topHC);
        QFETCH(bool, petrolRows);
        QFETCH(bool, gasRows);
        QFETCH(QString, gasName);
        QFETCH(QString, hcName);
        // Writes the photograph under the name rule for AB017000042, so the photograph's load
        // during the fill finds a file.
        writePhoto(QStringLiteral("P42.qzp"));
        ActiveSource a = source(form);
        a.source.fuel = fuel;
        if (!tag.isEmpty()) {
            a.source.biFuel = true;
            a.source.biFuelTag = tag == u"<empty>" ? QString() : tag;
        }
        // The saved window holds a bi-fuel test as fuel-box text such as "PET - LPG": the whole
        // text becomes the tag and its last three letters, LPG, the running fuel.
        if (form == 2 && fuel.contains(u'-')) {
            a.source.biFuel = true;
            a.source.biFuelTag = fuel;
            a.source.fuel = fuel.right(3);
        }
        // A bi-fuel test's first run read as the second (each group's own readings: tst_fuel_rows).
        if (a.source.biFuel) {
            // The first run's fuel is the tag's first three letters when they are CNG or LPG, and
            // Petrol for anything else, such as PET.
            const QString first = a.source.biFuelTag.left(3);
            a.source.firstRun = FirstFuelRun{first == u"CNG" || first == u"LPG" ? first : QStringLiteral("Petrol"),
                                             a.source.coTop, a.source.coLower, QString(), a.source.co2, a.source.o2,
                                             a.source.nox};
        }
        Report::ReportModel m = design();
        Section& s = m.section(3);
        FillWBValues(s, a);
        QCOMPARE(caption(s, 124), fuelCell);
        // With no fuel both top cells keep their design placeholders. Otherwise cell 29 shows 1200
        // from the petrol HC, or 800 from the RHC when a single gas fuel ran.
        QCOMPARE(caption(s, 28), topHC == u"Label18" ? QStringLiteral("Label117") : QStringLiteral("1.20"));
        QCOMPARE(caption(s, 29), topHC);
        const QStringList empty(10);
        // The first five cells of a group take the limits and the last five the readings. The gas
        // group differs from petrol only in its HC pair, regRHC 5000 and rhc 800.
        const QStringList petrol{"3.5", "4500", "", "", "", "1.20", "1200", "12.5", "0.45", ""};
        const QStringList gas{"3.5", "5000", "", "", "", "1.20", "800", "12.5", "0.45", ""};
        // An empty fuel from the saved test fills both groups, while an empty fuel from the test
        // window fills neither.
        QCOMPARE(cells(s, {97, 98, 99, 100, 143, 105, 106, 107, 108, 144}), petrolRows ? petrol : empty);
        QCOMPARE(cells(s, {101, 102, 103, 104, 146, 109, 110, 111, 112, 147}), gasRows ? gas : empty);
        QCOMPARE(caption(s, 81), gasName);
        QCOMPARE(caption(s, 90), hcName);
        // The grade is written whatever the fuel.
        QCOMPARE(caption(s, 138), QStringLiteral("A"));
    }

    void grade_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("co");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QColor>("colour");
        const QColor green(0, 255, 0), yellow(255, 255, 0), red(255, 0, 0);
        // With a limit of 4.5: CO up to half of it (2.25) gives A in green, up to the limit B in
        // yellow, and above it C in red. A reading of "--" grades as A.
        QTest::newRow("half the limit") << "4.5" << "2.25" << "A" << green;
        QTest::newRow("the limit") << "4.5" << "4.5" << "B" << yellow;
        QTest::newRow("above the limit") << "4.5" << "4.51" << "C" << red;
        QTest::newRow("no reading") << "4.5" << "--" << "A" << green;
        // With no limit, only a CO of zero stays A; any CO above zero gives C.
        QTest::newRow("no limit, no CO") << "" << "0" << "A" << green;
        QTest::newRow("no limit, some CO") << "" << "0.01" << "C" << red;
        // Blanks and trailing text are dropped when the values are read: " 4. 5 %" reads as 4.5
        // and "2.2abc" as 2.2, which is below half of 4.5.
        QTest::newRow("blanks and text") << " 4. 5 %" << "2.2abc" << "A" << green;
        // Single precision: 2.3000000001 is 2.3 as a single, so it equals half of 4.6.
        QTest::newRow("single precision") << "4.6" << "2.3000000001" << "A" << green;
    }

    void grade()
    {
        QFETCH(QString, limit);
        QFETCH(QString, co);
        QFETCH(QString, letter);
        QFETCH(QColor, colour);
        const WBGrade g = GradeOf(limit, co);
        QCOMPARE(g.letter, letter);
        QCOMPARE(g.colour, colour);
    }

    void biFuelGradedOnTheHigherCo_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("firstCo"); // "--": a test stored before the first run was kept
        QTest::addColumn<QString>("lastCo");
        QTest::addColumn<QString>("letter");
        for (int form : {1, 2}) {
            const char* window = form == 1 ? "first print" : "reprint";
            // The limit is 0.5, so half is 0.25. The higher of 0.29 and 0.19 gives B whichever ran
            // first, 0.60 gives C, and 0.10 then 0.20 stays A.
            QTest::addRow("%s, CNG 0.29 then petrol 0.19", window) << form << "CNG - PET" << " 0.29" << " 0.19" << "B";
            QTest::addRow("%s, CNG 0.19 then petrol 0.29", window) << form << "CNG - PET" << " 0.19" << " 0.29" << "B";
            QTest::addRow("%s, LPG 0.60 then petrol 0.10", window) << form << "LPG - PET" << " 0.60" << " 0.10" << "C";
            QTest::addRow("%s, petrol 0.29 then LPG 0.19", window) << form << "PET - LPG" << " 0.29" << " 0.19" << "B";
            QTest::addRow("%s, petrol 0.19 then CNG 0.29", window) << form << "PET - CNG" << " 0.19" << " 0.29" << "B";
            QTest::addRow("%s, petrol 0.10 then CNG 0.20", window) << form << "PET - CNG" << " 0.10" << " 0.20" << "A";
        }
        // A first-run CO of "--" leaves the last run to grade alone: 0.19 gives A and 0.29 gives
        // B.
        QTest::newRow("reprint, CNG first not kept, petrol 0.19") << 2 << "CNG - PET" << "--" << " 0.19" << "A";
        QTest::newRow("reprint, petrol first not kept, LPG 0.29") << 2 << "PET - LPG" << "--" << " 0.29" << "B";
    }

    // A bi-fuel test is graded on the higher CO of its two runs, whichever fuel ran first (limit
    // 0.5: up to 0.25 "A", up to 0.5 "B", above "C").
    void biFuelGradedOnTheHigherCo()
    {
        QFETCH(int, form);
        QFETCH(QString, tag);
        QFETCH(QString, firstCo);
        QFETCH(QString, lastCo);
        QFETCH(QString, letter);
        writePhoto(QStringLiteral("P42.qzp"));
        ActiveSource a = source(form);
        CertificateSource& v = a.source;
        v.regCO = QStringLiteral("0.5");
        v.biFuel = true;
        v.biFuelTag = tag;
        const QString firstFuel = tag.left(3) == u"PET" ? QStringLiteral("Petrol") : tag.left(3);
        v.fuel = tag.right(3) == u"PET" ? QStringLiteral("Petrol") : tag.right(3);
        v.coTop = lastCo;
        // The first run carries its fuel and CO; its other fields are "--" or 100 and don't affect
        // the grade.
        v.firstRun = FirstFuelRun{firstFuel, firstCo, "--", "100", "--", "--", "--"};
        Report::ReportModel m = design();
        FillWBValues(m.section(3), a);
        QCOMPARE(caption(m.section(3), 138), letter);
    }

    void secondCOCaption_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("check");
        QTest::addColumn<bool>("storedFlag");
        QTest::addColumn<QString>("expected");
        const QString corrected = QStringLiteral("CO Corrected (%)  :"), actual = QStringLiteral("CO Actual (%)");
        // From the test window the CHECK setting decides the caption and the stored flag has no
        // effect; "1" and "True" both give "Actual". From the saved test the stored flag decides
        // and CHECK has no effect.
        QTest::newRow("test window, CHECK 0") << 1 << "0" << true << corrected;
        QTest::newRow("test window, CHECK 1 set after the test") << 1 << "1" << false << actual;
        QTest::newRow("test window, CHECK True") << 1 << "True" << false << actual;
        QTest::newRow("saved, flag True") << 2 << "0" << true << actual;
        QTest::newRow("saved, flag False, CHECK 1") << 2 << "1" << false << corrected;
    }

    void secondCOCaption()
    {
        QFETCH(int, form);
        QFETCH(QString, check);
        QFETCH(bool, storedFlag);
        QFETCH(QString, expected);
        writePhoto(QStringLiteral("P42.qzp"));
        QVERIFY(SettingsStore::set(QStringLiteral("CHECK"), check));
        const bool actual = expected == u"CO Actual (%)";
        // For the test window CoCorrector starts as the opposite of what the fill must leave, so
        // the last check shows the fill wrote it. For the saved test it starts true and must stay
        // true.
        const bool before = form == 1 ? !actual : true;
        app().CoCorrector = before;
        ActiveSource a = source(form);
        a.source.coCorrector = storedFlag;
        a.source.coLower = QStringLiteral("1.25");
        Report::ReportModel m = design();
        FillWBValues(m.section(3), a);
        QCOMPARE(caption(m.section(3), 93), expected);
        // Cell 113 shows the second CO reading under either caption.
        QCOMPARE(caption(m.section(3), 113), QStringLiteral("1.25"));
        // The test window leaves the setting in CoCorrector; the saved test's flag is its own.
        QCOMPARE(app().CoCorrector, form == 1 ? actual : before);
    }

    // From the test window a CHECK that is no Boolean stops the build before the report shows.
    void missingCheckStopsThePrint()
    {
        showTest(fx, 1, true);
        // An empty CHECK can't be read as a Boolean, which raises error 13 before the report
        // loads; answerOk accepts the single error box.
        QVERIFY(SettingsStore::set(QStringLiteral("CHECK"), QString()));
        fx.script->answerOk();
        dsrWBPrint* r = printNow();
        QCOMPARE(fx.script->shown().size(), 1);
        // The error box text starts with the error number followed by two CR LF pairs.
        QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Error No : 13\r\n\r\n")));
        QVERIFY(!r);
        QVERIFY(!Print_Prom::loaded());
        // After the failed build, Print stays enabled.
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
    }

    void monthAndMake_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("mfg");
        QTest::addColumn<QString>("makeCell");
        QTest::addColumn<QString>("modelCell");
        // A month of "Select" prints the year alone. A make or model of Others prints the text
        // typed into Text1[9] or Text1[10] instead.
        QTest::newRow("no month") << "Select" << "HONDA" << "ACTIVA" << "2011" << "HONDA" << "ACTIVA";
        QTest::newRow("make Others") << "Mar" << "OTHERS" << "OTHERS" << "Mar 2011" << "NEW MAKE" << "NEW MODEL";
        QTest::newRow("model Others") << "Dec" << "HONDA" << "Others" << "Dec 2011" << "HONDA" << "NEW MODEL";
    }

    // The test window's month "Select" and its "Others" entries (the typed names print).
    void monthAndMake()
    {
        QFETCH(QString, month);
        QFETCH(QString, make);
        QFETCH(QString, model);
        QFETCH(QString, mfg);
        QFETCH(QString, makeCell);
        QFETCH(QString, modelCell);
        TestValues v;
        v.month = month;
        frmNew* w = testWindowWith(v);
        writePhoto(QStringLiteral("P42.qzp"));
        setList(w->cboMake, make);
        setList(w->cboModel, model);
        w->Text1[9]->setText(QStringLiteral("NEW MAKE"));
        w->Text1[10]->setText(QStringLiteral("NEW MODEL"));
        const Section& s = printNow()->Section1();
        QCOMPARE(caption(s, 130), mfg);
        QCOMPARE(caption(s, 131), makeCell);
        QCOMPARE(caption(s, 132), modelCell);
        Print_Prom::loaded()->CancelButton->click();
    }

    void damagedAlignmentRow_data()
    {
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<int>("column"); // -1: no row at all
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");
        // No row gives 3021 in either mode and a non-numeric offset gives 13. An empty value
        // column gives 94 only without captions, where the value columns are read. A Move All of
        // 40000 gives 6, as it is above 32767, the largest signed 16-bit value.
        QTest::newRow("no row, with captions") << true << -1 << QVariant() << 3021;
        QTest::newRow("no row, without captions") << false << -1 << QVariant() << 3021;
        QTest::newRow("test report offset not a number") << true << int(WBAlign::BottomTop) << QVariant("abc") << 13;
        QTest::newRow("empty value column") << false << 3 << QVariant() << 94;
        QTest::newRow("Move All beyond 16 bits") << false << int(WBAlign::MoveAllTop) << QVariant(40000.0) << 6;
    }

    // A missing or unreadable row shows the print sequence's error box and no certificate; once
    // the row is mended the next print starts from the design (nothing moved twice).
    void damagedAlignmentRow()
    {
        QFETCH(bool, withLabel);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(int, error);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel ? QStringLiteral("True") : QStringLiteral("False")));
        QVariantList row = fixtureRow(0, 300, 0, 0);
        // Only the chosen column is damaged; -1 stores no row at all.
        if (column >= 0)
            row[column] = value;
        setAlignmentRow("tbl_WBAlignments", column < 0 ? QVariantList() : row);
        showTest(fx, 2, true);
        fx.script->answerOk();
        dsrWBPrint* r = printNow();
        QCOMPARE(fx.script->shown().size(), 1);
        QVERIFY2(fx.script->last().text.startsWith(QStringLiteral("Error No : %1\r\n\r\n").arg(error)),
                 qPrintable(fx.script->last().text));
        QCOMPARE(fx.script->last().title, QStringLiteral("Print Info"));
        QVERIFY(!r);
        QVERIFY(!Print_Prom::loaded());
        // No print file is written for the failed attempt.
        QVERIFY(printedFiles(fx).isEmpty());

        // Print is offered again as it was.
        setAlignmentRow("tbl_WBAlignments", fixtureRow(0, 300, 0, 0));
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        dsrWBPrint* again = printNow();
        QVERIFY(again && again->isVisible());
        // After the row is mended, control 139 sits at its design top 3696 plus BottomTop 300,
        // added once, and the border stays at 0. The failed attempt therefore left the design
        // untouched.
        QCOMPARE(again->control(139).top, 3696.0 + 300);
        QCOMPARE(again->control(154).top, 0.0);
        Print_Prom::loaded()->CancelButton->click();
    }

    // Figures: build and render to PDF; Print to preview shown.
    void speed()
    {
        app().StateIndex = 24;
        showTest(fx, 2, true);
        // The time from Print to the shown preview, taken through the window.
        const qint64 open = printToPreviewMs(fx);
        QVERIFY(open >= 0);

        // Builds the same certificate directly from the saved window's source, so that the steps
        // and the PDF are timed without any window: placement, bottom move, state captions, then
        // values.
        const ActiveSource a{2, frmOpen::loaded()->certificateSource()};
        QElapsedTimer b;
        b.start();
        Report::ReportModel m = design();
        Section& s = m.section(3);
        PlaceWBForStationery(s, AlignmentRow::read(QStringLiteral("tbl_WBAlignments")));
        // Zero offsets and no Move All leave the test report where the design has it.
        MoveWBBottomBlock(s, 0, 0, QPoint(0, 0));
        ApplyWBStateCaptions(s, 24);
        FillWBValues(s, a);
        const QString pdf = fx.env->printFolder() + QStringLiteral("-speed.pdf");
        Printer::writePdf(m, pdf);
        const qint64 build = b.elapsed();
        qInfo("West Bengal: build and PDF %lld ms; Print to preview shown %lld ms", build, open);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Vehicle Passed.")));
        // The limits are 1000 ms for the build with the PDF and 300 ms for showing the preview.
        TOVIX_BENCH_LIMIT(build, 1000);
        TOVIX_BENCH_LIMIT(open, 300);
    }
};

QTEST_MAIN(TestWBCertificate)
#include "tst_wb_certificate.moc"
