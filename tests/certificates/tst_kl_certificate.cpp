// The Kerala certificate (state indexes 13 and 0): the print from both record windows, passed and
// failed, with and without captions, with the PDF; the placement and the results table on fixture
// rows; the HC row by fuel; a missing alignment row; the speed.
#include "certificate_world.h"

#include "certificates/common/active_source.h"
#include "certificates/common/alignment.h"
#include "certificates/common/print_prom.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "platform/printer.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

using namespace CertificateWorld;
using Report::Control;
using Report::Section;

namespace {

Report::ReportModel design()
{
    // Each call builds a fresh model from the Kerala design; section 3 is the certificate body.
    return Report::ReportModel::fromDesign(KLPrintDesign());
}

// The results table: its rules and its caption and value labels.
const QList<int> Table = {23, 24, 25, 26, 27, 39, 43, 46, 49, 50, 53, 54, 55, 56, 57, 58, 59,
                          60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
// The lower rule segments that placement re-attaches under 26, 27 and 50 instead of moving them
// with the table.
const QList<int> LowerSegments = {55, 56, 61};
// Controls that no column places; they stay at their design places whatever the row holds.
const QList<int> Unplaced = {47, 48, 71, 72, 73};

// A row whose columns are the design places of the controls they place, Move All (0, 0).
QVariantList designRow()
{
    // Columns 0 to 19 hold left, top pairs for controls 29 to 38, so columns 4 and 5 hold the
    // place of control 31. TestResults at (384, 3840) is the table's zero point: another value
    // moves the table by the difference.
    const Report::ReportModel d = design();
    QVariantList v(KLAlign::ColumnCount, QVariant(0.0));
    for (int k = 0; k < 10; ++k) {
        v[2 * k] = d.control(3, 29 + k).left;
        v[2 * k + 1] = d.control(3, 29 + k).top;
    }
    const auto pair = [&](int column, const Control& c) {
        v[column] = c.left;
        v[column + 1] = c.top;
    };
    pair(KLAlign::ValidUptoLeft, d.control(3, 28));
    pair(KLAlign::PassFailLeft, d.control(3, 40));
    pair(KLAlign::ModelLeft, d.control(3, 74));
    pair(KLAlign::ImageLeft, d.control(3, 41));
    v[KLAlign::ImageHeight] = d.control(3, 41).height;
    v[KLAlign::ImageWidth] = d.control(3, 41).width;
    v[KLAlign::TestResultsLeft] = 384.0;
    v[KLAlign::TestResultsTop] = 3840.0;
    for (int c = 0; c < KLAlign::CurrentCount; ++c)
        v[c + KLAlign::DefaultsOffset] = 9999.0; // nothing may use the defaults
    return v;
}

Report::ReportModel placedWith(const QVariantList& row)
{
    // Places a fresh design with the given row, without Move All arguments; those columns are read
    // from the row itself.
    Report::ReportModel m = design();
    PlaceKLForStationery(m.section(3), AlignmentRow(row));
    return m;
}

ActiveSource source(int form, const QString& fuel, bool biFuel)
{
    // The test date is spelled as each window holds it: "05/Mar/16" for form 1, "05/03/2016" for
    // form 2. A bi-fuel source gets the tag "PET - " plus the fuel, e.g. "PET - LPG".
    ActiveSource a{form, {}};
    CertificateSource& s = a.source;
    s.puccNo = QStringLiteral("AB017000042");
    s.testDate = form == 1 ? QStringLiteral("05/Mar/16") : QStringLiteral("05/03/2016");
    s.result = QStringLiteral("PASS");
    s.fuel = fuel;
    s.biFuel = biFuel;
    if (biFuel) {
        s.biFuelTag = QStringLiteral("PET - ") + fuel;
        if (form == 2) // the saved test's fuel box shows the tag
            s.fuel = fuel;
    }
    // The reg* fields are the prescribed limits and coTop, hc and rhc the measured values.
    // hcRowByFuel expects these exact strings back on the report.
    s.regCO = QStringLiteral("3.5");
    s.regHC = QStringLiteral("4500");
    s.regRHC = QStringLiteral("5000");
    s.coTop = QStringLiteral("1.20");
    s.hc = QStringLiteral("1200");
    s.rhc = QStringLiteral("800");
    return a;
}

} // namespace

class TestKLCertificate : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

    dsrKLPrint* printNow()
    {
        // Clicks Print and returns the loaded report. The result is null when no report was built,
        // which missingAlignmentRow relies on.
        fx.click("btnPrint");
        return dsrKLPrint::loaded();
    }

private slots:
    void init()
    {
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        // Index 13 selects this certificate. setCentreExtras supplies the address lines, phone and
        // licence that the start handler prints in controls 14 to 18.
        app().StateIndex = 13;
        app().WithLabel = true;
        setCentre();
        setCentreExtras();
        fx.env->setSettings({{"Valid", "6 Months"}, {"WITHLABEL", "True"}});
    }
    void cleanup() { QVERIFY(fx.finish()); }

    void designHasEveryControl()
    {
        const Report::ReportModel m = design();
        QCOMPARE(m.sections.size(), 5);
        const Section& s = m.section(3);
        QCOMPARE(s.name, QStringLiteral("Section1"));
        QCOMPARE(s.height, 7875.0);
        QCOMPARE(s.controls.size(), 74);
        // Control 28 can also be found by the name "Val", and every control is visible before
        // placement hides the captions.
        QCOMPARE(s.control(QStringLiteral("Val")).name, s.control(28).name);
        QCOMPARE(s.control(40).name, QStringLiteral("Res"));
        QCOMPARE(s.control(42).name, QStringLiteral("Ver"));
        QCOMPARE(s.control(41).kind, Report::Kind::Image);
        QCOMPARE(s.control(74).name, QStringLiteral("Label57"));
        QCOMPARE(s.control(50).name, QStringLiteral("Line8"));
        QCOMPARE(s.control(42).foreColor, QColor(192, 192, 192));
        QCOMPARE(s.control(1).fontPoints, 15.75);
        QCOMPARE(s.control(40).fontPoints, 18.0);
        QVERIFY(!s.control(40).bold);
        // Caption 20 holds exactly 49 blanks between the seal and the signatory text.
        QCOMPARE(caption(s, 20), QStringLiteral("(Seal)") + QString(49, u' ') + QStringLiteral("(Name of Authorised signatory)"));
        for (int p = 1; p <= 74; ++p)
            QVERIFY(s.control(p).visible);
    }

    // The shipped row puts every value where the captioned certificate prints it but the model;
    // the photograph's Left is taken into its box's range (6000), and Ver follows it.
    void shippedRowIsTheDesign()
    {
        const AlignmentRow row = AlignmentRow::read(QStringLiteral("tbl_KLAlignments"));
        QCOMPARE(row.size(), KLAlign::ColumnCount);
        for (int c = 0; c < KLAlign::CurrentCount; ++c)
            QCOMPARE(row.value(c + KLAlign::DefaultsOffset), row.value(c));
        QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_KLAlignments"));
        // The column positions checked by name must match KLAlign's indexes, up to the default
        // column 75, DefModelTop.
        QCOMPARE(q.record().fieldName(KLAlign::MoveAllLeft), QStringLiteral("MoveAllLeft"));
        QCOMPARE(q.record().fieldName(KLAlign::TestResultsTop), QStringLiteral("TestResultsTop"));
        QCOMPARE(q.record().fieldName(75), QStringLiteral("DefModelTop"));

        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        PlaceKLForStationery(m.section(3), row);
        for (int p : {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 40})
            QCOMPARE(place(m.control(3, p)), place(d.control(3, p)));
        // The model prints under the make on plain paper, clear of "Speedomeeter Reading :";
        // on stationery it stays where the shipped row has always put it.
        QCOMPARE(place(m.control(3, 74)), QPointF(5472, 2064));
        QCOMPARE(place(d.control(3, 74)), QPointF(1488, 2376));
        // The photograph's Left is 6000. Ver hangs from it at (6000 + 4275 - 3000, 3072 + 2445 -
        // 250), which is (7275, 5267).
        QCOMPARE(place(m.control(3, 41)), QPointF(6000, 3072));
        QCOMPARE(place(m.control(3, 42)), QPointF(6000 + 4275 - 3000, 3072 + 2445 - 250));
    }

    // With the design's own row: every placed control and the table stay, the lower rule segments
    // close up under their upper ones, Ver goes to the photograph's lower edge.
    void designRowKeepsTheDesign()
    {
        const Report::ReportModel m = placedWith(designRow());
        const Report::ReportModel d = design();
        const Section& s = m.section(3);
        for (int p = 1; p <= 74; ++p) {
            // Captions 1 to 22, 44, 45, 51 and 52 are hidden; everything else stays visible.
            const bool caption = (p >= 1 && p <= 22) || p == 44 || p == 45 || p == 51 || p == 52;
            QCOMPARE(s.control(p).visible, !caption);
            if (p == 42 || LowerSegments.contains(p))
                continue;
            QCOMPARE(place(s.control(p)), place(d.control(3, p)));
        }
        // The lower segments close up to top 5175, under the upper segments they follow.
        for (int p : LowerSegments)
            QCOMPARE(place(s.control(p)), QPointF(d.control(3, p).left, 5175));
        // Ver goes to (7659, 5267) with width 4230 under the design row's photograph box.
        QCOMPARE(place(s.control(42)), QPointF(7659, 5267));
        QCOMPARE(s.control(42).width, 4230.0);
    }

    void placement_data()
    {
        QTest::addColumn<double>("moveLeft");
        QTest::addColumn<double>("moveTop");
        QTest::addColumn<double>("tableLeft");
        QTest::addColumn<double>("tableTop");
        // valueShift is Move All after rounding; tableShift is the table's move from its design
        // zero point plus Move All.
        QTest::addColumn<QPointF>("valueShift"); // Move All as applied
        QTest::addColumn<QPointF>("tableShift");
        QTest::newRow("Move All 100, -200") << 100.0 << -200.0 << 384.0 << 3840.0 << QPointF(100, -200)
                                            << QPointF(100, -200);
        // The shift is the difference from the design: 1000 - 384 = 616 and 4000 - 3840 = 160.
        QTest::newRow("table to 1000, 4000") << 0.0 << 0.0 << 1000.0 << 4000.0 << QPointF(0, 0) << QPointF(616, 160);
        // The table's left shift is not rounded: 500.5 - 384 = 116.5.
        QTest::newRow("fraction kept across") << 0.0 << 0.0 << 500.5 << 3840.0 << QPointF(0, 0) << QPointF(116.5, 0);
        // The table's top shift rounds half to even: 160.5 gives 160, while 161.5 below gives 162.
        QTest::newRow("160.5 down to the even 160") << 0.0 << 0.0 << 384.0 << 4000.5 << QPointF(0, 0)
                                                    << QPointF(0, 160);
        QTest::newRow("161.5 down to the even 162") << 0.0 << 0.0 << 384.0 << 4001.5 << QPointF(0, 0)
                                                    << QPointF(0, 162);
        QTest::newRow("Move All halves to even") << 100.5 << -200.5 << 384.0 << 3840.0 << QPointF(100, -200)
                                                 << QPointF(100, -200);
        // The table can move to negative places: -576 - 384 = -960 and -3800 - 3840 = -7640.
        QTest::newRow("table left of and above its design") << 0.0 << 0.0 << -576.0 << -3800.0 << QPointF(0, 0)
                                                            << QPointF(-960, -7640);
    }

    // Compared with the design row: the values, Val, Res and the photograph move by Move All, the
    // whole table by its own shift (lower segments re-attached), Ver follows the photograph, the
    // heading and the blank labels stay.
    void placement()
    {
        QFETCH(double, moveLeft);
        QFETCH(double, moveTop);
        QFETCH(double, tableLeft);
        QFETCH(double, tableTop);
        QFETCH(QPointF, valueShift);
        QFETCH(QPointF, tableShift);
        // The base is placed with the untouched design row, so each shift measures only the four
        // cells changed below.
        const Report::ReportModel base = placedWith(designRow());
        QVariantList row = designRow();
        row[KLAlign::MoveAllLeft] = moveLeft;
        row[KLAlign::MoveAllTop] = moveTop;
        row[KLAlign::TestResultsLeft] = tableLeft;
        row[KLAlign::TestResultsTop] = tableTop;
        const Report::ReportModel m = placedWith(row);
        const Section& s = m.section(3);
        const Section& b = base.section(3);
        for (int p : {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 40, 41, 42, 74})
            QCOMPARE(place(s.control(p)), place(b.control(p)) + valueShift);
        for (int p : Table)
            QCOMPARE(place(s.control(p)), place(b.control(p)) + tableShift);
        // Control 26 takes TestResultsLeft plus Move All's left cut to qint16. In "table to 1000,
        // 4000" that is 1000 + 0.
        QCOMPARE(place(s.control(26)), QPointF(tableLeft + qint16(valueShift.x()), s.control(26).top));
        // Each lower segment shares its upper segment's left and starts at the upper segment's
        // bottom edge.
        for (const auto& [lower, upper] : {std::pair{55, 26}, std::pair{56, 27}, std::pair{61, 50}}) {
            QCOMPARE(s.control(lower).left, s.control(upper).left);
            QCOMPARE(s.control(lower).top, s.control(upper).top + s.control(upper).height);
        }
        for (int p : Unplaced)
            QCOMPARE(place(s.control(p)), place(b.control(p)));
        QCOMPARE(s.control(41).width, 4275.0);
    }

    // Ver keeps its width and hangs from the photograph's lower edge, 3000 twips left of its
    // right edge.
    void verFollowsThePhotograph()
    {
        QVariantList row = designRow();
        row[KLAlign::ImageLeft] = 6000.0;
        row[KLAlign::ImageTop] = 3000.0;
        row[KLAlign::ImageHeight] = 2000.0;
        row[KLAlign::ImageWidth] = 3000.0;
        const Report::ReportModel m = placedWith(row);
        QCOMPARE(place(m.control(3, 41)), QPointF(6000, 3000));
        QCOMPARE(m.control(3, 41).height, 2000.0);
        QCOMPARE(m.control(3, 41).width, 3000.0);
        // Ver's left is 6000 + 3000 - 3000 = 6000, and its top is 3000 + 2000 - 250 = 4750.
        QCOMPARE(place(m.control(3, 42)), QPointF(6000, 4750));
    }

    // A second run on a placed report moves the table no further.
    void placementIsStableWhenRepeated()
    {
        // The fractional top and the Move All of 30 make any second rounding or re-added shift
        // show up in the comparison.
        QVariantList row = designRow();
        row[KLAlign::TestResultsLeft] = 1000.0;
        row[KLAlign::TestResultsTop] = 4000.5;
        row[KLAlign::MoveAllLeft] = 30.0;
        Report::ReportModel m = placedWith(row);
        const Report::ReportModel once = m;
        PlaceKLForStationery(m.section(3), AlignmentRow(row));
        for (int p = 1; p <= 74; ++p)
            QCOMPARE(place(m.control(3, p)), place(once.control(3, p)));
    }

    void hcRowByFuel_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("biFuel");
        QTest::addColumn<QString>("fuelLine");
        QTest::addColumn<QString>("hcCaption");
        QTest::addColumn<QString>("measured");
        QTest::addColumn<QString>("prescribed");
        QTest::newRow("Petrol") << 1 << "Petrol" << false << "Petrol" << "HC(ppm)" << "1200" << "4500";
        QTest::newRow("LPG") << 1 << "LPG" << false << "LPG" << "RHC(ppm)" << "800" << "5000";
        QTest::newRow("CNG") << 2 << "CNG" << false << "CNG" << "NMHC(ppm)" << "800" << "5000";
        // A saved test with "petrol" in small letters gets the same NMHC row as CNG, not the HC
        // row.
        QTest::newRow("petrol in small letters") << 2 << "petrol" << false << "petrol" << "NMHC(ppm)" << "800" << "5000";
        // A bi-fuel test: both runs in the one row, named alike in its first print and its reprint
        // (the first run's CO is not in this source: "--").
        QTest::newRow("bi-fuel from the test window") << 1 << "LPG" << true << "PET - LPG" << "HC/RHC(ppm)" << "1200 / 800"
                                                      << "4500 / 5000";
        QTest::newRow("bi-fuel reprinted") << 2 << "LPG" << true << "PET - LPG" << "HC/RHC(ppm)" << "1200 / 800"
                                           << "4500 / 5000";
    }

    void hcRowByFuel()
    {
        QFETCH(int, form);
        QFETCH(QString, fuel);
        QFETCH(bool, biFuel);
        QFETCH(QString, fuelLine);
        QFETCH(QString, hcCaption);
        QFETCH(QString, measured);
        QFETCH(QString, prescribed);
        writePhoto(QStringLiteral("P42.qzp"));
        Report::ReportModel m = design();
        Section& s = m.section(3);
        // FillKLValues is called on the unplaced design, so only captions are checked here, not
        // places.
        FillKLValues(s, source(form, fuel, biFuel));
        QCOMPARE(caption(s, 38), fuelLine);
        QCOMPARE(caption(s, 43), hcCaption);
        QCOMPARE(caption(s, 46), measured);
        QCOMPARE(caption(s, 64), prescribed);
        QCOMPARE(caption(s, 63), QStringLiteral("3.5"));
        // For a bi-fuel test the first run's CO shows as "--" before the second run's 1.20.
        QCOMPARE(caption(s, 39), biFuel ? QStringLiteral("-- / 1.20") : QStringLiteral("1.20"));
        // Controls 65 and 66 stay empty for every fuel.
        QCOMPARE(caption(s, 65), QString());
        QCOMPARE(caption(s, 66), QString());
    }

    void headlessPrint_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("withLabel");
        // Covers both state indexes, both windows, passed and failed, and captions on and off: 16
        // rows in all.
        for (int state : {13, 0})
            for (int form : {1, 2})
                for (bool passed : {true, false})
                    for (bool withLabel : {true, false})
                        QTest::addRow("%d, %s, %s, %s", state, form == 1 ? "test window" : "saved test",
                                      passed ? "passed" : "failed", withLabel ? "with captions" : "without captions")
                            << state << form << passed << withLabel;
    }

    // Print from the toolbar: the start handler's centre block, the values, verdict and validity,
    // the photograph; the PDF's text; Close gives the toolbar back.
    void headlessPrint()
    {
        QFETCH(int, state);
        QFETCH(int, form);
        QFETCH(bool, passed);
        QFETCH(bool, withLabel);
        app().StateIndex = state;
        app().WithLabel = withLabel;
        // Kerala follows WithLabel as it stands; the setting is not read again.
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel ? QStringLiteral("False") : QStringLiteral("True")));
        showTest(fx, form, passed);

        dsrKLPrint* r = printNow();
        QVERIFY(fx.script->shown().isEmpty());
        QVERIFY(r && r->isVisible());
        QCOMPARE(toolbarState(), Locked);
        Print_Prom* prompt = Print_Prom::loaded();
        QVERIFY(prompt && prompt->isVisible());

        const Section& s = r->Section1();
        // The serial in control 34 prints 42 only for a pass. The centre block 14 to 18 comes from
        // the start handler.
        const Captions expected = {
            {14, "CITY PUC CENTRE"},
            {15, "PLOT 7, RING ROAD"},
            {16, "NEW DELHI"},
            {17, "033 2222 1111"},
            {18, "Lic - No. - LIC/77"},
            {42, "TOVIX 2.3.00 ID 1234"},
            {29, "DL3CAB1234"},
            {30, "05/Mar/2016"},
            {32, "HONDA"},
            {74, "ACTIVA"},
            {33, "2W Mfg After 31st Mar 2000"},
            {34, passed ? "42" : "0"},
            {35, "10:15 AM"},
            {36, "Mar 2011"},
            {38, "Petrol"},
            {43, "HC(ppm)"},
            {46, "1200"},
            {64, "4500"},
            {63, "3.5"},
            {40, passed ? "Vehicle Passed." : "Vehicle Failed."},
            {28, passed ? "04/Sep/2016" : "----"},
        };
        QCOMPARE(captionsAt(s, expected), captionsExpected(expected));
        QVERIFY(!s.control(41).picture.isNull());
        QCOMPARE(s.control(1).visible, withLabel);
        QCOMPARE(s.control(14).visible, withLabel);
        // Controls 71 and 72 and Ver show even without captions.
        QVERIFY(s.control(71).visible && s.control(72).visible && s.control(42).visible);
        // With captions, Ver stays at its design left of 6528. On stationery it hangs from the
        // shipped photograph at 6000 + 4275 - 3000.
        QCOMPARE(s.control(42).left, withLabel ? 6528.0 : 6000.0 + 4275 - 3000);

        const QString text = printOnPrompt(fx);
        QVERIFY2(text.contains(QStringLiteral("DL3CAB1234")), qPrintable(text));
        QVERIFY(text.contains(passed ? QStringLiteral("Vehicle Passed.") : QStringLiteral("Vehicle Failed.")));
        QVERIFY(text.contains(QStringLiteral("Transport Department, Govt. of Telangana.")));
        QVERIFY(text.contains(QStringLiteral("AUTHORISED BY")));
        QVERIFY(text.contains(QStringLiteral("Measured Level")));
        QCOMPARE(text.contains(QStringLiteral("POLLUTION UNDER CONTROL CERTIFICATE")), withLabel);
        QCOMPARE(text.contains(QStringLiteral("CITY PUC CENTRE")), withLabel);

        // Exit closes the report, and the toolbar returns to the state that
        // toolbarAfterCertificate gives for this window.
        fx.click("btnExit");
        QVERIFY(!dsrKLPrint::loaded());
        QCOMPARE(toolbarState(), toolbarAfterCertificate(form));
    }

    // The test window's "Others" entries print the names typed for them.
    void othersPrintTheTypedNames()
    {
        frmNew* w = testWindowWith();
        writePhoto(QStringLiteral("P42.qzp"));
        // Make and model are set to OTHERS and the month left at "Select". Text1[9] and Text1[10]
        // hold the typed make and model.
        setList(w->cboMake, QStringLiteral("OTHERS"));
        setList(w->cboModel, QStringLiteral("OTHERS"));
        setList(w->CBO_Month, QStringLiteral("Select"));
        w->Text1[9]->setText(QStringLiteral("NEW MAKE"));
        w->Text1[10]->setText(QStringLiteral("NEW MODEL"));
        const Section& s = printNow()->Section1();
        QCOMPARE(caption(s, 32), QStringLiteral("NEW MAKE"));
        QCOMPARE(caption(s, 74), QStringLiteral("NEW MODEL"));
        QCOMPARE(caption(s, 36), QStringLiteral("2011"));
        Print_Prom::loaded()->CancelButton->click();
    }

    void missingAlignmentRow_data()
    {
        QTest::addColumn<bool>("withLabel");
        QTest::newRow("with captions: not read") << true;
        QTest::newRow("without captions: the error box") << false;
    }

    // Without captions a table without a row stops the print at the print sequence's error box;
    // with captions the row is not read.
    void missingAlignmentRow()
    {
        QFETCH(bool, withLabel);
        app().WithLabel = withLabel;
        // An empty row set leaves tbl_KLAlignments without a row.
        setAlignmentRow("tbl_KLAlignments", {});
        showTest(fx, 2, true);
        if (!withLabel)
            fx.script->answerOk();
        dsrKLPrint* r = printNow();
        QCOMPARE(r && r->isVisible(), withLabel);
        QCOMPARE(bool(Print_Prom::loaded()), withLabel);
        if (withLabel) {
            QVERIFY(fx.script->shown().isEmpty());
            Print_Prom::loaded()->CancelButton->click();
            return;
        }
        QCOMPARE(fx.script->shown().size(), 1);
        // The box's text starts with error number 3021 and a blank line, and its title is "Print
        // Info".
        QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Error No : 3021\r\n\r\n")));
        QCOMPARE(fx.script->last().title, QStringLiteral("Print Info"));
        QVERIFY(!dsrKLPrint::loaded());
        // No report remains, and Print stays enabled so the print can be tried again.
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
    }

    // Figures: build and render to PDF; Print to preview shown.
    void speed()
    {
        app().WithLabel = false;
        showTest(fx, 2, true);
        // The preview time is measured first, on the saved test's window.
        const qint64 open = printToPreviewMs(fx);
        QVERIFY(open >= 0);

        const ActiveSource a{2, frmOpen::loaded()->certificateSource()};
        // The build is timed separately: place from the shipped row, fill from the saved test,
        // write the PDF. Its limit is 1000 ms and the preview's 300 ms.
        QElapsedTimer b;
        b.start();
        Report::ReportModel m = design();
        PlaceKLForStationery(m.section(3), AlignmentRow::read(QStringLiteral("tbl_KLAlignments")));
        FillKLValues(m.section(3), a);
        const QString pdf = fx.env->printFolder() + QStringLiteral("-speed.pdf");
        Printer::writePdf(m, pdf);
        const qint64 build = b.elapsed();
        qInfo("Kerala: build and PDF %lld ms; Print to preview shown %lld ms", build, open);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Vehicle Passed.")));
        TOVIX_BENCH_LIMIT(build, 1000);
        TOVIX_BENCH_LIMIT(open, 300);
    }
};

QTEST_MAIN(TestKLCertificate)
#include "tst_kl_certificate.moc"
