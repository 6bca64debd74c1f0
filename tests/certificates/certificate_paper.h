#pragma once

// What the tests of certificates on paper share: every layout with its page-setup window, a
// print queue with a printable area, and the longest values the program takes.

#include "certificate_world.h"

#include "certificates/common/certificate_reports.h"
#include "certificates/common/page_setup.h"
#include "certificates/common/page_setup_layouts.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "certificates/gj_ka/gj_certificate.h"
#include "certificates/gj_ka/ka_certificate.h"
#include "certificates/tn/tn_certificate.h"
#include "certificates/wb/wb_certificate.h"
#include "platform/printer_choice.h"

#include <QComboBox>
#include <QMarginsF>
#include <QPageLayout>

#include <functional>
#include <optional>

namespace CertificatePaper {

using namespace CertificateWorld;

struct Layout
{
    const char* name;
    int state;
    const Report::ReportDesign& (*design)();
    // The margins a layout's own design fixes, from the origin (twips; negative: none, the layout
    // starts at the origin).
    double fixedLeft, fixedTop;
};

inline const Layout Layouts[] = {
    {"default", 1, DLPrintDesign, -1, -1},
    {"Kerala", 13, KLPrintDesign, -1, -1},
    {"West Bengal", 27, WBPrintDesign, -1, -1},
    {"Orissa", 20, WBPrintDesign, -1, -1},
    {"Tripura", 24, WBPrintDesign, -1, -1},
    {"Bihar", 3, WBPrintDesign, -1, -1},
    {"Nagaland", 19, WBPrintDesign, -1, -1},
    {"Karnataka", 12, KAPrintDesign, 600, 500},
    {"Gujarat", 7, GJPrintDesign, -1, 50},
    {"Tamil Nadu", 23, TNPrintDesign, -1, 50},
};

// A queue whose paper is its own A4 (595 x 842 pt) and whose printable area starts 10 mm in on
// every side (its PPD's ImageableArea inset by 28.35 pt: "28.35 28.35 566.65 813.65"): "Counter
// Laser", chosen, for as long as it lives. With no margins, a PDF queue's.
inline constexpr double TenMm = 28.35 * 20;
struct TenMillimetrePrinter
{
    explicit TenMillimetrePrinter(double margin = TenMm)
    {
        qunsetenv(Printer::PrintToVariable);
        PrinterChoice::useFakePrinters({QStringLiteral("Counter Laser")}, QStringLiteral("Counter Laser"));
        Printer::usePrintableArea([margin](const QString& printer, const QPageLayout& paper) -> std::optional<Printer::PrintableArea> {
            if (printer != u"Counter Laser" || paper.pageSize().id() != QPageSize::A4)
                return std::nullopt;
            return Printer::PrintableArea{QSizeF(11900, 16840), QMarginsF(margin, margin, margin, margin)};
        });
    }
    ~TenMillimetrePrinter()
    {
        qputenv(Printer::PrintToVariable, Folder.toLocal8Bit());
        Printer::useSystemPrintableArea();
        PrinterChoice::useSystemPrinters();
    }
    const QString Folder = qEnvironmentVariable(Printer::PrintToVariable);
};

// The page-setup table of a layout: its window's check measures the certificate.
inline const PageSetupLayout& pageSetupOf(const Layout& l)
{
    const Report::ReportDesign& d = l.design();
    if (&d == &DLPrintDesign())
        return DLPageSetupLayout();
    if (&d == &KLPrintDesign())
        return KLPageSetupLayout();
    if (&d == &WBPrintDesign())
        return WBPageSetupLayout();
    if (&d == &KAPrintDesign())
        return KAPageSetupLayout();
    if (&d == &GJPrintDesign())
        return GJPageSetupLayout();
    return TNPageSetupLayout();
}

// The longest value each entry box feeding a certificate accepts, as the operator types it: the
// test window's boxes at their typing limits (name, address lines, engine and chassis numbers 30,
// registration number 17, speedometer 9, fee 3, mobile number 10), the make and model typed under
// "Others" at theirs, and the centre's details at the installation wizard's and the settings
// window's limits. Real long words; `widest`: every letter of them a "W", the widest capital,
// but for the make and the model: their limit is what every layout prints in words (a make of
// seven and eleven "W"s already takes three lines in Gujarat's make row, which holds two).
struct Accepted
{
    int column; // SavedTests::Col
    const char* value;
};
inline constexpr Accepted LongestAccepted[] = {
    {SavedTests::Col::Name, "VENKATARAMANAPPA KRISHNAMURTHY"},
    {SavedTests::Col::Address1, "NO 145, 2ND MAIN, 3RD CROSS RD"},
    {SavedTests::Col::Address2, "BASAVANAGUDI, NEAR BULL TEMPLE"},
    {SavedTests::Col::Address3, "BENGALURU URBAN DIST - 560004."},
    {SavedTests::Col::VehicleNo, "KA 05 MW 1234 TMP"},
    {SavedTests::Col::Make, "KINETIC ENGINEERING LTD (PUNE)"},
    {SavedTests::Col::Model, "ZX SUPER DELUXE 2 STROKE 150CC"},
    {SavedTests::Col::EngineNo, "JF50ET2012345 WM BS4 MOTOR NO."},
    {SavedTests::Col::ChassisNo, "MBLJF16EWMGH12345 HERO MOTOCO."},
    {SavedTests::Col::SpeedoReading, "123456789"},
    {SavedTests::Col::Fee, "100"},
};
// The centre's details: name, address lines 1 to 3, label code, station code, licence number,
// telephone.
inline constexpr const char* LongestCentre[] = {"SRI MANJUNATHA EMISSION CENTRE", "NO 45, 2ND MAIN, 3RD CROSS RD.",
                                         "BASAVANAGUDI, NEAR BULL TEMPLE", "BENGALURU SOUTH, KARNATAKA-04",
                                         "KAB", "KA05123456", "KA/LIC/123", "080 2661 2345, 98450 12345 (M)"};

inline QString widened(const char* value, bool widest)
{
    QString v = QString::fromLatin1(value);
    if (widest)
        for (QChar& c : v)
            if (c.isLetter())
                c = u'W';
    return v;
}

inline QMap<int, QVariant> longestValues(bool widest)
{
    QMap<int, QVariant> out;
    for (const Accepted& a : LongestAccepted)
        out.insert(a.column, widened(a.value, widest && a.column != SavedTests::Col::Make && a.column != SavedTests::Col::Model));
    out.insert(SavedTests::Col::VehicleType, QStringLiteral("Truck Mfg On/Before 31st Mar 2000"));
    return out;
}

// `widest`: the label and station codes all "W" (the installation takes any letters there).
inline void setLongestCentre(bool widest = false)
{
    App& a = app();
    QString* const fields[] = {&a.CentreName,        &a.CentreAddress1,    &a.CentreAddress2, &a.CentreAddress3,
                               &a.CentreLabelCode,   &a.CentreStationCode, &a.CentreLicenceNo, &a.CentrePhone};
    static_assert(std::size(fields) == std::size(LongestCentre));
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = QString::fromLatin1(LongestCentre[i]);
    if (widest) {
        a.CentreLabelCode = QString(3, u'W');
        a.CentreStationCode = QString(10, u'W');
    }
}

// A test's own values by stored column, put in the test window's boxes and lists as the operator
// types and chooses them.
inline void showValues(frmNew* w, const QMap<int, QVariant>& values)
{
    using namespace SavedTests;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString v = it.value().toString();
        switch (it.key()) {
        case Col::Name: w->Text1[1]->setText(v); break;
        case Col::Address1: w->Text1[2]->setText(v); break;
        case Col::Address2: w->Text1[3]->setText(v); break;
        case Col::Address3: w->Text1[4]->setText(v); break;
        case Col::VehicleType: setList(w->cboVehTyp, v); break;
        case Col::Make:
        case Col::Model:
            if (w->cboMake->findText(values.value(Col::Make).toString(), Qt::MatchExactly) < 0) {
                // A make the list does not hold is typed under "Others", and its model with it.
                setList(w->cboMake, QStringLiteral("Others"));
                setList(w->cboModel, QStringLiteral("Others"));
                w->Text1[it.key() == Col::Make ? 9 : 10]->setText(v);
            } else {
                setList(it.key() == Col::Make ? w->cboMake : w->cboModel, v);
            }
            break;
        case Col::VehicleNo: w->Text1[7]->setText(v); break;
        case Col::EngineNo: w->Text1[11]->setText(v); break;
        case Col::ChassisNo: w->Text1[12]->setText(v); break;
        case Col::SpeedoReading: w->Text1[13]->setText(v); break;
        case Col::Fee: w->Text1[29]->setText(v); break;
        case Col::PUCCNo: break; // the test's number (TestValues::number)
        default: qFatal("no box for column %d", it.key());
        }
    }
}

// Starts the main window for a case, the centre's details set as every certificate test has them.
inline bool startWithCentre(MainWindowFixture& fx)
{
    frmMainMdi::setProgramEnd([] {});
    if (!fx.start())
        return false;
    setCentre();
    setCentreExtras();
    app().CentreLicenceValidity = QStringLiteral("31/12/2026");
    return true;
}

// The certificate of a layout built through the toolbar from a record window (1 the test
// window, 2 the saved-test window) for a test of that fuel and result; its preview and prompt
// are closed again.
inline Report::ReportModel builtCertificate(const MainWindowFixture& fx, const Layout& layout, bool withLabel,
                                            int form = 2, const QString& fuel = {}, bool passed = true,
                                            const std::function<void(CertificateReport&)>& whileShown = {},
                                            const QMap<int, QVariant>& values = {})
{
    Q_ASSERT(values.isEmpty() || !fuel.isEmpty());
    app().StateIndex = layout.state;
    app().WithLabel = withLabel;
    fx.env->setSettings({{"Valid", "6 Months"},
                         {"WITHLABEL", withLabel ? "True" : "False"},
                         {"CHECK", "0"},
                         {"PASSPUCC", "000042"}});
    if (fuel.isEmpty()) {
        showTest(fx, form, passed);
    } else if (form == 1) {
        TestValues v;
        v.number = values.value(SavedTests::Col::PUCCNo, passed ? QStringLiteral("AB017000042") : QStringLiteral("FAB017000007"))
                       .toString();
        v.result = passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
        v.fuel = fuel;
        showValues(testWindowWith(v), values);
        writePhoto(passed ? QStringLiteral("P42.qzp") : QStringLiteral("F7.qzp"));
    } else {
        using namespace SavedTests;
        QMap<int, QVariant> row{{Col::PUCCNo, passed ? "AB017000042" : "FAB017000007"},
                                {Col::Picture, passed ? "P42.qzp" : "F7.qzp"},
                                {Col::CerNo, passed ? 42.0 : 0.0},
                                {Col::Result, passed ? "PASS" : "FAIL"},
                                {Col::Fuel, fuel}};
        row.insert(values);
        savedTestShown(fx, row);
    }
    fx.click("btnPrint");
    auto* report = fx.mw->findChild<CertificateReport*>();
    if (!report || !Print_Prom::loaded())
        return {};
    Report::ReportModel m = report->Model;
    if (whileShown)
        whileShown(*report);
    // Karnataka asks before it withdraws a new test's certificate.
    if (layout.state == 12 && form == 1)
        fx.script->answer(Dialogs::Answer::Yes);
    Print_Prom::loaded()->CancelButton->click();
    fx.click("btnExit");
    return m;
}

} // namespace CertificatePaper
