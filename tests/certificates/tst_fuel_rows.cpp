// The fuel rows of every layout for a bi-fuel test, first print and reprint: each fuel's row shows
// its own run's readings, a reading of the first run that was not kept prints "--" (never the other
// fuel's), and a layout with one row of readings shows both runs in it.
#include "certificate_world.h"

#include "certificates/common/active_source.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "certificates/gj_ka/gj_certificate.h"
#include "certificates/gj_ka/ka_certificate.h"
#include "certificates/tn/tn_certificate.h"
#include "certificates/wb/wb_certificate.h"
#include "platform/report/renderer.h"
#include "platform/settings_store.h"

#include <QTest>

#include <functional>

using namespace CertificateWorld;

namespace {

// A bi-fuel test as either window gives it: the petrol run first (CO 5.00, HC 120, CO2 14.20),
// then LPG (CO 0.04, RHC 60, CO2 12.00); limits CO 4.5, HC 9000, RHC 4500. The saved-test
// window's source of a test stored before the first run was kept has "--" for that run.
ActiveSource biFuelTest(int form, bool firstRunKept, bool gasFirst = false)
{
    ActiveSource a{form, {}};
    CertificateSource& s = a.source;
    s.puccNo = QStringLiteral("FAB017000008");
    s.testDate = form == 1 ? QStringLiteral("05/Mar/26") : QStringLiteral("05/03/2026");
    s.result = QStringLiteral("FAIL");
    s.vehicleType = QStringLiteral("2W Mfg On/Before 31st Mar 2000");
    s.biFuel = true;
    s.biFuelTag = gasFirst ? QStringLiteral("LPG - PET") : QStringLiteral("PET - LPG");
    s.fuel = gasFirst ? QStringLiteral("Petrol") : QStringLiteral("LPG");
    s.fuelIndex = gasFirst ? 0 : 1;
    s.regCO = QStringLiteral("4.5");
    s.regHC = QStringLiteral("9000");
    s.regRHC = QStringLiteral("4500");
    const QString lastCo = gasFirst ? QStringLiteral(" 5.00") : QStringLiteral(" 0.04");
    s.coTop = lastCo;
    s.coLower = QStringLiteral(" 0.06");
    s.hc = QStringLiteral("  120");
    s.rhc = QStringLiteral("   60");
    s.co2 = gasFirst ? QStringLiteral("14.20") : QStringLiteral("12.00");
    s.o2 = QStringLiteral(" 0.50");
    s.nox = QStringLiteral("   35");
    const QString none = QStringLiteral("--");
    const QString firstCo = gasFirst ? QStringLiteral(" 0.04") : QStringLiteral(" 5.00");
    const QString firstCo2 = gasFirst ? QStringLiteral("12.00") : QStringLiteral("14.20");
    if (firstRunKept)
        s.firstRun = FirstFuelRun{gasFirst ? "LPG" : "Petrol", firstCo, " 0.06", gasFirst ? s.rhc : s.hc, firstCo2,
                                  " 0.50", "   35"};
    else if (form == 2)
        s.firstRun = FirstFuelRun{gasFirst ? "LPG" : "Petrol", none, none, gasFirst ? s.rhc : s.hc, none, none, none};
    return a;
}

struct Layout
{
    std::function<Report::ReportModel()> design;
    int section;
    std::function<void(Report::Section&, const ActiveSource&)> fill;
};

Layout layout(const QString& name)
{
    if (name == u"West Bengal")
        return {[] { return Report::ReportModel::fromDesign(WBPrintDesign()); }, 3,
                [](Report::Section& s, const ActiveSource& a) { FillWBValues(s, a); }};
    if (name == u"default")
        return {[] { return Report::ReportModel::fromDesign(DLPrintDesign()); }, 3,
                [](Report::Section& s, const ActiveSource& a) { FillDLValues(s, a, QStringLiteral("017")); }};
    if (name == u"Gujarat")
        return {[] { return Report::ReportModel::fromDesign(GJPrintDesign()); }, 3,
                [](Report::Section& s, const ActiveSource& a) { FillGJValues(s, a, true); }};
    if (name == u"Kerala")
        return {[] { return Report::ReportModel::fromDesign(KLPrintDesign()); }, 3,
                [](Report::Section& s, const ActiveSource& a) { FillKLValues(s, a); }};
    if (name == u"Karnataka")
        return {[] { return Report::ReportModel::fromDesign(KAPrintDesign()); }, 3,
                [](Report::Section& s, const ActiveSource& a) { FillKAValues(s, a, true); }};
    return {[] { return Report::ReportModel::fromDesign(TNPrintDesign()); }, 1,
            [](Report::Section& s, const ActiveSource& a) { FillTNValues(s, a, true); }};
}

} // namespace

class TestFuelRows : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    void init()
    {
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        setCentre();
        fx.env->setSettings({{"Valid", "6 Months"}, {"WITHLABEL", "True"}, {"CHECK", "0"}});
        writePhoto(QStringLiteral("F8.qzp"));
    }
    void cleanup() { QVERIFY(fx.finish()); }

    // Cells by position -> expected text. Two-row layouts: the petrol row's and the gas row's
    // measured CO and HC (West Bengal also CO2, and its top certificate the petrol run's CO).
    // One-row layouts: both runs in the CO and HC cells, the petrol run first.
    void eachFuelRowShowsItsOwnRun_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QVariantMap>("cells");
        for (int form : {1, 2}) {
            const char* window = form == 1 ? "first print" : "reprint";
            QTest::addRow("West Bengal, %s", window)
                << "West Bengal" << form << true
                << QVariantMap{{"105", " 5.00"}, {"106", "  120"}, {"107", "14.20"}, {"109", " 0.04"}, {"110", "   60"},
                               {"111", "12.00"}, {"28", " 5.00"}, {"29", "  120"}};
            QTest::addRow("default, %s", window) << "default" << form << true
                                                 << QVariantMap{{"53", " 5.00"}, {"55", "  120"}, {"57", " 0.04"}, {"59", "   60"}};
            QTest::addRow("Gujarat, %s", window) << "Gujarat" << form << true
                                                 << QVariantMap{{"6", " 5.00"}, {"7", "  120"}, {"78", " 0.04"}, {"79", "   60"},
                                                                {"26", " 5.00"}, {"84", "14.20"}};
            QTest::addRow("Kerala, %s", window)
                << "Kerala" << form << true
                << QVariantMap{{"39", "5.00 / 0.04"}, {"46", "120 / 60"}, {"64", "9000 / 4500"}, {"43", "HC/RHC(ppm)"},
                               {"57", "14.20 / 12.00"}};
            QTest::addRow("Karnataka, %s", window) << "Karnataka" << form << true
                                                   << QVariantMap{{"68", "5.00 / 0.04"}, {"69", "120 / 60"}, {"67", "9000 / 4500"}};
            QTest::addRow("Tamil Nadu, %s", window) << "Tamil Nadu" << form << true
                                                    << QVariantMap{{"50", "5.00 / 0.04"}, {"51", "120 / 60"}, {"54", "9000 / 4500"}};
        }
        // A test stored before the first run was kept: its petrol CO is not known, and is never the
        // gas run's.
        QTest::newRow("West Bengal, old row") << "West Bengal" << 2 << false
                                              << QVariantMap{{"105", "--"}, {"106", "  120"}, {"107", "--"}, {"109", " 0.04"}};
        QTest::newRow("default, old row") << "default" << 2 << false << QVariantMap{{"53", "--"}, {"55", "  120"}, {"57", " 0.04"}};
        QTest::newRow("Gujarat, old row") << "Gujarat" << 2 << false << QVariantMap{{"6", "--"}, {"78", " 0.04"}};
        QTest::newRow("Karnataka, old row") << "Karnataka" << 2 << false << QVariantMap{{"68", "-- / 0.04"}, {"69", "120 / 60"}};
    }
    void eachFuelRowShowsItsOwnRun()
    {
        QFETCH(QString, layout);
        QFETCH(int, form);
        QFETCH(bool, kept);
        QFETCH(QVariantMap, cells);
        const Layout l = ::layout(layout);
        Report::ReportModel m = l.design();
        l.fill(m.section(l.section), biFuelTest(form, kept));
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            const Report::Control& c = m.section(l.section).control(it.key().toInt());
            QVERIFY2(c.caption == it.value().toString(),
                     qPrintable(QStringLiteral("%1: \"%2\", expected \"%3\"").arg(it.key(), c.caption, it.value().toString())));
            // Both runs print whole in a cell made for one.
            const Report::PrintedCaption printed = Report::printedCaption(c);
            QVERIFY2(!printed.cut && printed.text == c.caption, qPrintable(it.key() + QStringLiteral(": ") + printed.text));
        }
    }

    // The runs in the order they were taken; Kerala names the LPG reading RHC in its first print and
    // its reprint alike.
    void gasFirstKeepsTheOrderOfTheRuns_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("first print") << 1;
        QTest::newRow("reprint") << 2;
    }
    void gasFirstKeepsTheOrderOfTheRuns()
    {
        QFETCH(int, form);
        Report::ReportModel m = Report::ReportModel::fromDesign(KLPrintDesign());
        FillKLValues(m.section(3), biFuelTest(form, true, true));
        QCOMPARE(caption(m.section(3), 43), QStringLiteral("RHC/HC(ppm)"));
        QCOMPARE(caption(m.section(3), 39), QStringLiteral("0.04 / 5.00"));
        QCOMPARE(caption(m.section(3), 46), QStringLiteral("60 / 120"));
        QCOMPARE(caption(m.section(3), 38), QStringLiteral("LPG - PET"));

        // The longest name of the row, for CNG, prints whole.
        ActiveSource cng = biFuelTest(form, true);
        cng.source.biFuelTag = QStringLiteral("PET - CNG");
        cng.source.fuel = QStringLiteral("CNG");
        FillKLValues(m.section(3), cng);
        QCOMPARE(caption(m.section(3), 43), QStringLiteral("HC/NMHC(ppm)"));
        QCOMPARE(Report::printedCaption(m.section(3).control(43)).text, QStringLiteral("HC/NMHC(ppm)"));

        Report::ReportModel wb = Report::ReportModel::fromDesign(WBPrintDesign());
        FillWBValues(wb.section(3), biFuelTest(form, true, true));
        QCOMPARE(caption(wb.section(3), 105), QStringLiteral(" 5.00"));
        QCOMPARE(caption(wb.section(3), 109), QStringLiteral(" 0.04"));
    }
};

QTEST_MAIN(TestFuelRows)
#include "tst_fuel_rows.moc"
