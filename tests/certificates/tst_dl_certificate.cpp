// The default certificate: a headless print from the test window and from the saved-test window,
// passed and failed, with and without captions; its placement on stationery; its values by fuel,
// category and result; the PDF; and the toolbar once the certificate closes.
#include "certificate_world.h"

#include "certificates/common/active_source.h"
#include "certificates/common/alignment.h"
#include "certificates/common/print_prom.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlRecord>
#include <QPushButton>
#include <QTest>

using namespace CertificateWorld;
using Report::Control;
using Report::Section;

namespace {

// The design's place of every control, for comparison with a build.
Report::ReportModel design()
{
    // Each call builds a new model from DLPrintDesign(), so a test can take one copy to alter and
    // a second as the untouched reference for the design's places, sizes and visibility.
    return Report::ReportModel::fromDesign(DLPrintDesign());
}

} // namespace

// Runs the certificate tests against one main-window fixture, fx; init starts it before every slot
// and cleanup checks that it finishes, so no slot depends on windows or settings left by another.
class TestDLCertificate : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

    // Clicks the toolbar Print button and returns whatever certificate is then loaded; callers
    // test the pointer before use, since a failed build leaves none.
    dsrDLPrint* printNow()
    {
        fx.click("btnPrint");
        return dsrDLPrint::loaded();
    }

private slots:
    void init()
    {
        // The program-end handler is replaced by one that does nothing, so that closing windows
        // during a test cannot end the run.
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        app().StateIndex = 5;
        setCentre();
        // Every test starts with a six-month validity and captions on; headlessPrint's expected
        // validity date, 04/Sep/2016 for a test on 05/Mar/2016, follows from this setting.
        fx.env->setSettings({{"Valid", "6 Months"}, {"WITHLABEL", "True"}});
    }
    // The fixture must finish cleanly after every slot, so a test that leaves a prompt open
    // cancels it before returning.
    void cleanup() { QVERIFY(fx.finish()); }

    // Pins the design itself: the placement and fill tests below address controls by section 3 and
    // a 1-based position up to 117, so a change in order or count here moves every number they
    // use.
    void designHasEveryControl()
    {
        const Report::ReportModel m = design();
        QCOMPARE(m.sections.size(), 5);
        QCOMPARE(m.section(3).name, QStringLiteral("Section1"));
        QCOMPARE(m.section(3).controls.size(), 117);
        QCOMPARE(m.section(3).height, 9450.0);
        // These positions are hidden in the design; the row name in the failure message is the
        // position that failed.
        for (int p : {11, 16, 68, 73, 80, 91, 92, 103, 104, 115})
            QVERIFY2(!m.control(3, p).visible, qPrintable(QString::number(p)));
        QCOMPARE(m.control(3, 74).kind, Report::Kind::Image);
        QCOMPARE(m.section(3).control(QStringLiteral("S2")).left, 7370.0);
        // Position 79 and the name S2 reach the same control, which is how later tests may mix
        // lookups by name and by position.
        QCOMPARE(m.control(3, 79).name, QStringLiteral("S2"));
        QCOMPARE(m.control(3, 117).name, QStringLiteral("Label85"));
        QCOMPARE(m.control(3, 75).foreColor, QColor(0, 255, 0));
        QCOMPARE(m.control(3, 1).fontFamily, QStringLiteral("Book Antiqua"));
        QCOMPARE(m.control(3, 72).fontPoints, 11.25);
        QCOMPARE(m.control(3, 33).fontFamily, QStringLiteral("Arial")); // the report's own font
    }

    // The shipped alignment row puts every value where the captioned certificate prints it.
    void shippedRowEqualsTheDesign()
    {
        // The row comes from the database table the page-setup window edits, not from a fixture.
        const AlignmentRow row = AlignmentRow::read(QStringLiteral("tbl_DLAlignments"));
        QCOMPARE(row.size(), DLAlign::ColumnCount);
        Report::ReportModel m = design();
        const Report::ReportModel before = design();
        // With the shipped row, placement must leave every value control from 52 to 117 exactly
        // where the design has it, and the photograph at the design's size.
        PlaceDLForStationery(m.section(3), row);
        for (int p = 52; p <= 117; ++p)
            QCOMPARE(place(m.control(3, p)), place(before.control(3, p)));
        QCOMPARE(m.control(3, 74).width, 2940.0);
        QCOMPARE(m.control(3, 74).height, 2430.0);
        // The defaults block repeats the current block column for column: column c and column c +
        // DefaultsOffset hold the same value for every c below CurrentCount.
        for (int c = 0; c < DLAlign::CurrentCount; ++c)
            QCOMPARE(row.value(c + DLAlign::DefaultsOffset), row.value(c));
        // Column names as the page-setup window knows them.
        QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_DLAlignments"));
        QCOMPARE(q.record().fieldName(48), QStringLiteral("MoveAllLeft"));
        QCOMPARE(q.record().fieldName(107), QStringLiteral("DefMoveAllTop"));
        // The code's column list and the table's field order must agree, or placement would read
        // values from the wrong columns.
        QCOMPARE(q.record().fieldName(50), DLAlign::columnNames().at(50));
    }

    void placementOnStationery_data()
    {
        QTest::addColumn<double>("moveLeft");
        QTest::addColumn<double>("moveTop");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::newRow("no Move All") << 0.0 << 0.0 << 0 << 0;
        QTest::newRow("100, -50") << 100.0 << -50.0 << 100 << -50;
        // Move All values are rounded half to even: 100.5 gives 100 and -50.5 gives -50, while
        // 101.5 gives 102 in the next row.
        QTest::newRow("halves to even") << 100.5 << -50.5 << 100 << -50;
        QTest::newRow("101.5 up") << 101.5 << 0.0 << 102 << 0;
    }

    // A fixture row: each value pair 10 twips apart, a photograph moved and resized.
    void placementOnStationery()
    {
        QFETCH(double, moveLeft);
        QFETCH(double, moveTop);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QVariantList v;
        for (int c = 0; c < DLAlign::ColumnCount; ++c)
            v << QVariant(1000.0 + 10 * c);
        v[DLAlign::PhotoLeft] = 7000.0;
        v[DLAlign::PhotoTop] = 5000.0;
        v[DLAlign::PhotoHeight] = 2000.0;
        v[DLAlign::PhotoWidth] = 2500.0;
        v[DLAlign::MoveAllLeft] = moveLeft;
        v[DLAlign::MoveAllTop] = moveTop;
        Report::ReportModel m = design();
        const Report::ReportModel d = design();
        Section& s = m.section(3);
        PlaceDLForStationery(s, AlignmentRow(v));

        // Placing for stationery hides the captions, positions 1 to 51, since the printed form
        // already carries them.
        for (int p = 1; p <= 51; ++p)
            QVERIFY(!s.control(p).visible);
        // Controls 60 to 72 take consecutive column pairs: control 60+k reads left from column 2k
        // and top from column 2k+1; for k = 3 with Move All 100, -50 that is (1060 + 100, 1070 -
        // 50) = (1160, 1020).
        for (int k = 0; k <= 12; ++k)
            QCOMPARE(place(s.control(60 + k)), QPointF(1000 + 20 * k + dx, 1010 + 20 * k + dy));
        // Control 73 takes columns 26 and 27, and controls 52 to 59 continue from column 28, so
        // the column order differs from the control order.
        QCOMPARE(place(s.control(73)), QPointF(1260 + dx, 1270 + dy));
        for (int k = 0; k <= 7; ++k)
            QCOMPARE(place(s.control(52 + k)), QPointF(1280 + 20 * k + dx, 1290 + 20 * k + dy));
        const Control& photo = s.control(74);
        // The photograph takes its place and size from its own named columns rather than the pair
        // sequence, and Move All still shifts it.
        QCOMPARE(place(photo), QPointF(7000 + dx, 5000 + dy));
        QCOMPARE(photo.width, 2500.0);
        QCOMPARE(photo.height, 2000.0);
        // The stamps keep their place on the photograph.
        for (int p : {75, 76, 77}) {
            // The three stamps are not placed from columns; each keeps its design offset from the
            // photograph's corner, so it moves with the photograph.
            QCOMPARE(s.control(p).left - photo.left, d.control(3, p).left - d.control(3, 74).left);
            QCOMPARE(s.control(p).top - photo.top, d.control(3, p).top - d.control(3, 74).top);
        }
        // Move All alone: the result sentence and both boxes; the serial number stays.
        for (const QString& name : {QStringLiteral("Label84"), QStringLiteral("S1"), QStringLiteral("S2")})
            QCOMPARE(place(s.control(name)), place(d.section(3).control(name)) + QPointF(dx, dy));
        // The serial number, position 117, is not moved even by Move All.
        QCOMPARE(place(s.control(117)), place(d.control(3, 117)));
        QVERIFY(s.control(QStringLiteral("S2")).visible);
    }

    void badAlignmentRowsStopTheBuild_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");
        // Each kind of bad cell yields its own error number; the numbers are checked as the build
        // reports them.
        QTest::newRow("empty cell") << 5 << QVariant() << 94;
        QTest::newRow("text") << 7 << QVariant(QStringLiteral("abc")) << 13;
        QTest::newRow("Move All beyond 16 bits") << DLAlign::MoveAllLeft << QVariant(40000.0) << 6;
    }

    void badAlignmentRowsStopTheBuild()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(int, error);
        // Every other cell holds a valid 100.0, so only the cell under test can stop the build.
        QVariantList v(DLAlign::ColumnCount, QVariant(100.0));
        v[column] = value;
        Report::ReportModel m = design();
        QVERIFY_THROWS_EXCEPTION(TovixError, PlaceDLForStationery(m.section(3), AlignmentRow(v)));
        try {
            // The build is run a second time to catch the error and read its number, since the
            // first check only proves that it throws.
            PlaceDLForStationery(m.section(3), AlignmentRow(v));
        } catch (const TovixError& e) {
            QCOMPARE(e.number, error);
        }
    }

    void centreBlock_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("boxes");
        // The station code is spread one character per box over four boxes; three characters leave
        // the fourth box empty, and six characters fill the four boxes with the first four only.
        QTest::newRow("three characters") << "017" << QStringList{"0", "1", "7", ""};
        QTest::newRow("six characters") << "DL0175" << QStringList{"D", "L", "0", "1"};
    }

    void centreBlock()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, boxes);
        Report::ReportModel m = design();
        // The name goes into caption 32 as given, and the second and third address lines are
        // joined with ", " into caption 33.
        FillDLCentreBlock(m.section(3), QStringLiteral("CITY PUC"), QStringLiteral("RING ROAD"),
                          QStringLiteral("NEW DELHI"), code);
        QCOMPARE(caption(m.section(3), 32), QStringLiteral("CITY PUC"));
        QCOMPARE(caption(m.section(3), 33), QStringLiteral("RING ROAD, NEW DELHI"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(caption(m.section(3), 28 + i), boxes[i]);
    }

    void category_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("category");
        // A type that begins with 2W, 3W or 4W prints as "N Wheeler", and Bus and Truck types
        // print as the bare word.
        QTest::newRow("2W") << "2W Mfg After 31st Mar 2000" << "2 Wheeler";
        QTest::newRow("3W") << "3W Mfg On/Before 31st Mar 2000" << "3 Wheeler";
        QTest::newRow("4W") << "4W B S | | & Above" << "4 Wheeler";
        QTest::newRow("Bus") << "Bus" << "Bus";
        QTest::newRow("Truck") << "Truck (Diesel)" << "Truck";
        // The match is case-sensitive: a lower-case 2w is not recognised, and like any unknown
        // type it prints its own text.
        QTest::newRow("lower-case 2w") << "2w scooter" << "2w scooter";
        QTest::newRow("Other prints its own text") << "Other" << "Other";
    }

    void category()
    {
        QFETCH(QString, type);
        QFETCH(QString, category);
        QCOMPARE(DLCategory(type), category);
    }

    // Which emission rows a test fills, from either window.
    void emissionRows_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("biFuel");
        QTest::addColumn<bool>("petrolRow");
        QTest::addColumn<bool>("cngRow");
        QTest::newRow("test window, Petrol") << 1 << "Petrol" << false << true << false;
        QTest::newRow("test window, CNG") << 1 << "CNG" << false << false << true;
        QTest::newRow("test window, LPG") << 1 << "LPG" << false << false << true;
        QTest::newRow("test window, bi-fuel") << 1 << "LPG" << true << true << true;
        QTest::newRow("test window, no fuel") << 1 << "" << false << false << false;
        QTest::newRow("saved, Petrol") << 2 << "Petrol" << false << true << false;
        QTest::newRow("saved, LPG") << 2 << "LPG" << false << false << true;
        // Form 1 is the test window and form 2 the saved-test window; a saved bi-fuel test is
        // represented below by fuel LPG with the tag "PET - LPG".
        QTest::newRow("saved, bi-fuel") << 2 << "PET - LPG" << true << true << true;
        // An empty fuel fills both rows from the saved window but neither row from the test
        // window.
        QTest::newRow("saved, empty fuel") << 2 << "" << false << true << true;
    }

    void emissionRows()
    {
        QFETCH(int, form);
        QFETCH(QString, fuel);
        QFETCH(bool, biFuel);
        QFETCH(bool, petrolRow);
        QFETCH(bool, cngRow);
        // The photograph file is written first, so that it exists when the values are filled.
        writePhoto(QStringLiteral("P42.qzp"));
        ActiveSource a{form, {}};
        CertificateSource& s = a.source;
        s.puccNo = QStringLiteral("AB017000042");
        // The two windows hold dates in different formats, so the fill must accept both.
        s.testDate = form == 1 ? QStringLiteral("05/Mar/16") : QStringLiteral("05/03/2016");
        s.result = QStringLiteral("PASS");
        s.biFuel = biFuel;
        s.fuel = biFuel && form == 2 ? QStringLiteral("LPG") : fuel;
        s.biFuelTag = biFuel ? QStringLiteral("PET - LPG") : QString();
        s.regCO = QStringLiteral("3.5");
        s.coTop = QStringLiteral("1.20");
        s.regHC = QStringLiteral("4500");
        s.hc = QStringLiteral("1200");
        s.regRHC = QStringLiteral("5000");
        s.rhc = QStringLiteral("800");
        Report::ReportModel m = design();
        // Positions 52 to 55 hold the petrol row (norm CO, CO, norm HC, HC) and 56 to 59 the CNG
        // row (norm CO, CO, norm RHC, RHC).
        FillDLValues(m.section(3), a, QStringLiteral("017"));
        // A bi-fuel test's petrol row is its first run, whose CO this source does not hold: "--".
        const QStringList petrol{"3.5", biFuel ? "--" : "1.20", "4500", "1200"};
        const QStringList cng{"3.5", "1.20", "5000", "800"};
        const QStringList none{"--", "--", "--", "--"};
        QStringList gotPetrol, gotCng;
        for (int k = 0; k < 4; ++k) {
            gotPetrol << caption(m.section(3), 52 + k);
            gotCng << caption(m.section(3), 56 + k);
        }
        QCOMPARE(gotPetrol, petrolRow ? petrol : none);
        QCOMPARE(gotCng, cngRow ? cng : none);
        // Caption 69 shows the bi-fuel tag for a bi-fuel test and the fuel text otherwise.
        QCOMPARE(caption(m.section(3), 69), biFuel ? QStringLiteral("PET - LPG") : fuel);
    }

    void headlessPrint_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("withLabel");
        // Eight rows: each window, passed or failed, with or without captions.
        for (int form : {1, 2})
            for (bool passed : {true, false})
                for (bool withLabel : {true, false})
                    QTest::addRow("%s, %s, %s", form == 1 ? "test window" : "saved test", passed ? "passed" : "failed",
                                  withLabel ? "with captions" : "without captions")
                        << form << passed << withLabel;
    }

    // Print from the toolbar: the certificate is built, shown in the MDI area and the prompt opens;
    // Print writes the PDF; Close closes the certificate and gives the toolbar back.
    void headlessPrint()
    {
        QFETCH(int, form);
        QFETCH(bool, passed);
        QFETCH(bool, withLabel);
        // This overrides init's WITHLABEL, and the check on app().WithLabel below confirms that
        // the print read the stored setting.
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), withLabel ? QStringLiteral("True") : QStringLiteral("False")));
        const QString number = showTest(fx, form, passed);
        QCOMPARE(app().ActiveRecordForm, form);
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));

        dsrDLPrint* r = printNow();
        // No message box may appear on a good print.
        QVERIFY(fx.script->shown().isEmpty());
        QVERIFY(r && r->isVisible());
        QVERIFY(fx.mw->MdiArea->subWindowList().contains(qobject_cast<QMdiSubWindow*>(r->parentWidget())));
        // The toolbar stays locked for as long as the certificate is open.
        QCOMPARE(toolbarState(), Locked);
        QVERIFY(app().Flags.OpenFlagCertificate);
        QCOMPARE(app().WithLabel, withLabel);
        Print_Prom* prompt = Print_Prom::loaded();
        QVERIFY(prompt && prompt->isVisible());
        // TOVIX_SCREENSHOT_DIR=folder: the preview as the operator sees it, for the documentation.
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty() && passed && withLabel && form == 1) {
            fx.mw->showNormal();
            fx.mw->resize(1366, 768);
            QTest::qWait(200);
            fx.mw->grab().save(dir + QStringLiteral("/certificate-preview.png"));
        }

        const Section& s = r->Section1();
        // The serial number shows 42 for a passed test and 0 for a failed one.
        QCOMPARE(caption(s, 117), passed ? QStringLiteral("42") : QStringLiteral("0"));
        QCOMPARE(caption(s, 61), number);
        QCOMPARE(caption(s, 62), QStringLiteral("DL3CAB1234"));
        QCOMPARE(caption(s, 63), QStringLiteral("HONDA"));
        QCOMPARE(caption(s, 64), QStringLiteral("ACTIVA"));
        QCOMPARE(caption(s, 65), QStringLiteral("2 Wheeler"));
        QCOMPARE(caption(s, 66), QStringLiteral("4 Stroke"));
        QCOMPARE(caption(s, 67), QStringLiteral("Mar 2011"));
        QCOMPARE(caption(s, 69), QStringLiteral("Petrol"));
        QCOMPARE(caption(s, 70), QStringLiteral("05/Mar/2016"));
        QCOMPARE(caption(s, 71), QStringLiteral("10:15 AM"));
        QCOMPARE(caption(s, 52), QStringLiteral("3.5"));
        QCOMPARE(caption(s, 55), QStringLiteral("1200"));
        QCOMPARE(caption(s, 56), QStringLiteral("--"));
        QCOMPARE(caption(s, 116), passed ? QStringLiteral("Vehicle Passed.") : QStringLiteral("Vehicle Failed."));
        // A failed test prints dashes in place of a validity date.
        QCOMPARE(caption(s, 72), passed ? QStringLiteral("04/Sep/2016") : QStringLiteral("----"));
        // The result sentence turns red only for a failed test printed from the saved-test window;
        // all other cases print it in black.
        const QColor expectedColour = form == 2 && !passed ? QColor(255, 0, 0) : QColor(0, 0, 0);
        QCOMPARE(s.control(116).foreColor, expectedColour);
        QVERIFY(!s.control(74).picture.isNull());
        QCOMPARE(caption(s, 75), QStringLiteral("017"));
        QCOMPARE(caption(s, 76), QStringLiteral("Date on : 05/Mar/2016"));
        QCOMPARE(caption(s, 77), QStringLiteral("Time : 10:15 AM"));
        QCOMPARE(caption(s, 60), QString());

        const Report::ReportModel d = design();
        // With captions, and the shipped row equal to the design, every control keeps the design's
        // place and visibility; without captions, the centre block keeps its design text and the
        // captions are hidden.
        if (withLabel) {
            QCOMPARE(caption(s, 32), QStringLiteral("CITY PUC CENTRE"));
            QCOMPARE(caption(s, 33), QStringLiteral("RING ROAD, NEW DELHI"));
            QCOMPARE(caption(s, 28) + caption(s, 29) + caption(s, 30) + caption(s, 31), QStringLiteral("017"));
            for (int p = 1; p <= 117; ++p) {
                QCOMPARE(s.control(p).visible, d.control(3, p).visible);
                QCOMPARE(place(s.control(p)), place(d.control(3, p)));
            }
        } else {
            QCOMPARE(caption(s, 32), QStringLiteral("Centre Name"));
            for (int p = 1; p <= 51; ++p)
                QVERIFY(!s.control(p).visible);
        }

        // Print: one PDF with the certificate's text; the prompt closes, the preview stays.
        prompt->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(r->isVisible());
        const QStringList files = printedFiles(fx);
        QCOMPARE(files.size(), 1);
        const QString text = pdfText(files[0]);
        QVERIFY2(text.contains(number) && text.contains(QStringLiteral("DL3CAB1234")), qPrintable(text));
        QVERIFY(text.contains(passed ? QStringLiteral("Vehicle Passed.") : QStringLiteral("Vehicle Failed.")));
        QVERIFY(text.contains(QStringLiteral("Date on : 05/Mar/2016")));
        QCOMPARE(text.contains(QStringLiteral("POLLUTION UNDER CONTROL CERTIFICATE")), withLabel);
        QCOMPARE(text.contains(QStringLiteral("CITY PUC CENTRE")), withLabel);
        QVERIFY(!text.contains(QStringLiteral("Emission Norms")));
        // Printing does not release the toolbar; only closing the certificate does.
        QCOMPARE(toolbarState(), Locked);

        // Close: the certificate first; the record window stays.
        fx.click("btnExit");
        QVERIFY(!dsrDLPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);
        QCOMPARE(toolbarState(), toolbarAfterCertificate(form));
        // QTRY_COMPARE polls until the count matches or times out, as sub-windows may leave the
        // MDI area only after pending events run; none remain for the test window and one for the
        // saved-test window.
        QTRY_COMPARE(fx.mw->MdiArea->subWindowList().size(), form == 1 ? 0 : 1);
    }

    // Closing the preview by its own frame runs the same end handler.
    void closingThePreviewGivesTheToolbarBack()
    {
        savedTestShown(fx);
        dsrDLPrint* r = printNow();
        // Cancel closes the prompt without printing, so no PDF is expected below.
        Print_Prom::loaded()->CancelButton->click();
        QCOMPARE(toolbarState(), Locked);
        // Closing the sub-window's frame must clear the certificate flag and restore the toolbar
        // just as btnExit does, with Print left disabled.
        qobject_cast<QMdiSubWindow*>(r->parentWidget())->close();
        QVERIFY(!dsrDLPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);
        QCOMPARE(toolbarState(), QStringLiteral("New+ Open- Reports+ Backup+ Settings+ Setup+ Print- Help+ Close"));
        QVERIFY(printedFiles(fx).isEmpty());
    }

    // The saved-test window can enable Print again while a certificate is shown: the next print
    // closes that one and builds afresh (no stamp written twice).
    void printingAgainStartsFromTheDesign()
    {
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), QStringLiteral("False")));
        // Move All 100, -50 is stored in the table, so a build that reused the first certificate's
        // moved controls would shift them twice.
        sqlExec(QStringLiteral("update tbl_DLAlignments set MoveAllLeft = 100, MoveAllTop = -50"));
        savedTestShown(fx);
        QPointer<dsrDLPrint> first = printNow();
        Print_Prom::loaded()->CancelButton->click();
        // Print is enabled by hand here to stand for the saved-test window enabling it while a
        // certificate is still shown.
        MainToolbar::setEnabled(TbButton::Print, true);
        dsrDLPrint* second = printNow();
        // QPointer becomes null once the first certificate is deleted; otherwise it must at least
        // be unloaded.
        QVERIFY(!first || isUnloaded(first));
        QVERIFY(second && second != first);
        QCOMPARE(caption(second->Section1(), 76), QStringLiteral("Date on : 05/Mar/2016"));
        QCOMPARE(second->control(QStringLiteral("S1")).left, 100.0);
        // A single shift is expected: control 116 is 1152 - 50 = 1102 from the top, and S1 is at
        // 100.
        QCOMPARE(second->control(116).top, 1152.0 - 50);
        QCOMPARE(toolbarState(), Locked);
        QVERIFY(app().Flags.OpenFlagCertificate);
        Print_Prom::loaded()->CancelButton->click();
    }

    void missingPhotographStopsThePrint()
    {
        savedTestShown(fx);
        // With the photograph file removed, the build cannot complete.
        QVERIFY(QFile::remove(photoPath(QStringLiteral("P42.qzp"))));
        const QString before = toolbarState();
        // The scripted dialog answers the one message box the failed print raises.
        fx.script->answerOk();
        fx.click("btnPrint");
        QCOMPARE(fx.script->shown().size(), 1);
        // The message begins with the error number and a blank line, under the title "Print Info".
        QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Error No : 53\r\n\r\n")));
        QCOMPARE(fx.script->last().title, QStringLiteral("Print Info"));
        QVERIFY(!Print_Prom::loaded());
        // The unfinished certificate is gone and the toolbar is as it was.
        QVERIFY(!dsrDLPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);
        // A failed build leaves no certificate or prompt behind and puts the toolbar back exactly
        // as it was before the click.
        QCOMPARE(toolbarState(), before);
    }

    // Without a record window the certificate shows the serial number and the centre block only.
    void noRecordWindowFillsNoValues()
    {
        // No record window is shown; Print is enabled by hand so that the build runs without a
        // source.
        MainToolbar::setEnabled(TbButton::Print, true);
        dsrDLPrint* r = printNow();
        QVERIFY(r && r->isVisible());
        QCOMPARE(caption(r->Section1(), 117), QStringLiteral("0"));
        QCOMPARE(caption(r->Section1(), 32), QStringLiteral("CITY PUC CENTRE"));
        // Value controls keep their design captions, such as Label43 and Label84, and emission
        // cells show "--", while the serial number is 0 and the centre block is filled.
        QCOMPARE(caption(r->Section1(), 61), QStringLiteral("Label43"));
        QCOMPARE(caption(r->Section1(), 116), QStringLiteral("Label84"));
        QCOMPARE(caption(r->Section1(), 52), QStringLiteral("--"));
        Print_Prom::loaded()->CancelButton->click();
    }

    void printFailureKeepsThePromptOpen()
    {
        savedTestShown(fx);
        printNow();
        // A folder that cannot be made: a file stands in its place.
        QFile blocker(fx.env->printFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        fx.script->answerOk();
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(fx.script->shown().size(), 1);
        QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Error No : 76")));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        // After the critical error the prompt stays open, with Printed still false, so the
        // operator can try again or cancel.
        QVERIFY(Print_Prom::loaded() && !Print_Prom::loaded()->Printed);
        Print_Prom::loaded()->CancelButton->click();
    }

    // Figures: build and render one certificate to PDF; open the preview.
    void speed()
    {
        savedTestShown(fx);
        QElapsedTimer t;
        t.start();
        fx.click("btnPrint");
        QCoreApplication::processEvents();
        // The open time covers the click and one round of event processing, until the preview is
        // visible.
        const qint64 open = t.elapsed();
        QVERIFY(dsrDLPrint::loaded()->isVisible());
        Print_Prom::loaded()->CancelButton->click();

        // The second timing uses the saved window's source directly, building and rendering
        // without the preview or the prompt.
        const ActiveSource a{2, frmOpen::loaded()->certificateSource()};
        QElapsedTimer b;
        b.start();
        Report::ReportModel m = design();
        FillDLCentreBlock(m.section(3), app().CentreName, app().CentreAddress2, app().CentreAddress3,
                          app().CentreStationCode);
        FillDLValues(m.section(3), a, app().CentreStationCode);
        // The file name is the print folder's path with "-speed.pdf" appended, so it lies beside
        // that folder rather than inside it.
        Printer::writePdf(m, fx.env->printFolder() + QStringLiteral("-speed.pdf"));
        const qint64 pdf = b.elapsed();
        qInfo("build and PDF: %lld ms; Print to preview shown: %lld ms", pdf, open);
        // The build and PDF are checked against 1000 ms, and opening the preview against 300 ms.
        TOVIX_BENCH_LIMIT(pdf, 1000);
        TOVIX_BENCH_LIMIT(open, 300);
    }
};

QTEST_MAIN(TestDLCertificate)
#include "tst_dl_certificate.moc"
