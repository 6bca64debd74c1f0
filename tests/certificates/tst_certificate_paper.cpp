// Certificates and list reports as they come out of a printer: every layout, with and without
// captions, keeps its items clear of the edge an ordinary printer cannot print on, and every fixed
// caption prints whole in the font it actually prints with.
#include "certificate_world.h"

#include "certificates/common/certificate_reports.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "certificates/gj_ka/gj_certificate.h"
#include "certificates/gj_ka/ka_certificate.h"
#include "certificates/tn/tn_certificate.h"
#include "certificates/wb/wb_certificate.h"
#include "platform/printer_choice.h"
#include "platform/report/page_source.h"
#include "platform/report/renderer.h"
#include "reports/list_reports.h"
#include "reports/monthly_summary_report.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QTest>

using namespace CertificateWorld;
using Report::Control;
using Report::ReportModel;

namespace {

// Five millimetres in twips: what an ordinary printer leaves unprinted at a sheet's edge, and more.
constexpr double Edge = 1440.0 * 5 / 25.4;

struct Layout
{
    const char* name;
    int state;
    const Report::ReportDesign& (*design)();
    // The margins a layout's own design fixes, from the origin (twips; negative: none, the layout
    // starts at the origin).
    double fixedLeft, fixedTop;
};

const Layout Layouts[] = {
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

Qt::Alignment alignmentOf(const Control& c)
{
    return c.align == Report::Align::Centre  ? Qt::AlignHCenter
           : c.align == Report::Align::Right ? Qt::AlignRight
                                             : Qt::AlignLeft;
}

// The ink a label leaves, drawn alone by the renderer at five twips a pixel: a mask of the pixels
// it darkens and where the mask stands on the sheet (twips).
constexpr double TwipsPerPixel = 5;
struct Ink
{
    QString name;
    QImage mask;   // Format_Grayscale8, 0 = ink
    QPointF place; // the mask's top-left corner on the sheet
    QRectF rect;   // the inked pixels' bounding box on the sheet; empty without ink

    bool inked(const QPointF& onSheet) const
    {
        const QPoint px = ((onSheet - place) / TwipsPerPixel).toPoint();
        return mask.rect().contains(px) && qGray(mask.pixel(px)) < 160;
    }
};

Ink inkOf(const Control& c, const QString& name, const QPointF& sectionPlace)
{
    // Room around the box for a line taller or wider than its box, either way.
    const double pad = 3 * c.fontPoints * 20;
    const QRectF area = QRectF(c.left, c.top, c.width, c.height).adjusted(-pad, -pad, pad, pad);
    Ink ink{name, QImage(int(std::ceil(area.width() / TwipsPerPixel)), int(std::ceil(area.height() / TwipsPerPixel)),
                         QImage::Format_Grayscale8),
            area.topLeft() + sectionPlace, {}};
    ink.mask.fill(Qt::white);
    {
        QPainter p(&ink.mask);
        p.scale(1 / TwipsPerPixel, 1 / TwipsPerPixel);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        Report::Section alone;
        alone.controls = {c};
        Report::drawSection(p, alone, -area.top(), 1, -area.left());
    }
    QRect box;
    for (int y = 0; y < ink.mask.height(); ++y) {
        const uchar* row = ink.mask.constScanLine(y);
        for (int x = 0; x < ink.mask.width(); ++x)
            if (row[x] < 160)
                box |= QRect(x, y, 1, 1);
    }
    if (!box.isEmpty())
        ink.rect = QRectF(QPointF(box.topLeft()) * TwipsPerPixel + ink.place, QSizeF(box.size()) * TwipsPerPixel);
    return ink;
}

// Where each item that prints stands on the sheet, in twips from its top-left corner: the ink of a
// label (a label's box reaches further than its text, e.g. the identification line's, 4,230
// twips wide), lines, frames and the photograph; page 0 is the first.
struct Item
{
    QString name;
    QRectF rect;
    int page;
};
QList<Item> printedItems(const ReportModel& m)
{
    QList<Item> out;
    const Report::PageLayout pages = Report::layoutPages(m);
    for (const Report::Placed& p : pages.placed)
        for (const Control& c : m.sections[p.section].controls) {
            if (!c.visible || (c.kind == Report::Kind::Label && c.caption.isEmpty()))
                continue;
            const QPointF section(m.origin.x() + m.marginLeft, p.top);
            const QString name = m.sections[p.section].name + u'.' + c.name;
            const QRectF r = c.kind == Report::Kind::Label ? inkOf(c, name, section).rect
                                                           : QRectF(c.left, c.top, c.width, c.height).normalized().translated(section);
            if (!r.isNull())
                out.append({name, r, p.page});
        }
    return out;
}

// "" when the label's caption prints whole in its box with the font the renderer gives it, else
// what it needs. Words wrap inside the box's width (a word longer than the width breaks where the
// box ends); the first line always prints, further lines only inside the box's height.
QString overflow(const Control& c)
{
    const QFont font = Report::printFont(c);
    QTextLayout layout(c.caption, font);
    QTextOption option(alignmentOf(c));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double leading = std::max(0.0, QFontMetricsF(font).leading());
    double height = 0, first = 0;
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(c.width);
        height += (lines > 0 ? leading : 0) + line.height();
        if (lines++ == 0)
            first = line.height();
    }
    layout.endLayout();
    if (height <= std::max(c.height, first) + 0.5)
        return {};
    return QStringLiteral("%1 \"%2\" (%3): %4 twips of text in %5, %6 line(s) in %7 high")
        .arg(c.name, c.caption, Report::installedFamily(c.fontFamily))
        .arg(std::ceil(QFontMetricsF(font).horizontalAdvance(c.caption)))
        .arg(c.width)
        .arg(lines)
        .arg(c.height);
}

// The captions of a report as it prints that do not print whole: every visible label still
// showing its designed text; with `written`, every visible label whatever it shows: also what the
// builders and load handlers wrote at print time (gas rows, fuel names, rule lines, verdicts, and
// the test's and the centre's details as this test has them).
QStringList captionsCut(const ReportModel& design, const ReportModel& printed, bool written = false)
{
    QStringList out;
    for (int s = 0; s < printed.sections.size(); ++s)
        for (int i = 0; i < printed.sections[s].controls.size(); ++i) {
            const Control& c = printed.sections[s].controls[i];
            const Control& d = design.sections[s].controls[i];
            if (c.kind != Report::Kind::Label || !c.visible || c.caption.isEmpty() || (!written && c.caption != d.caption)
                || !c.dataField.isEmpty())
                continue;
            const QString cut = overflow(c);
            if (!cut.isEmpty())
                out << printed.sections[s].name + QStringLiteral(" position ") + QString::number(i + 1) + u' ' + cut;
        }
    return out;
}

// Every pair of labels whose ink overlaps on the sheet, with where: "A over B at (x, y) twips".
QStringList labelsOverlapping(const ReportModel& m)
{
    QList<Ink> inks;
    const Report::PageLayout pages = Report::layoutPages(m);
    for (const Report::Placed& p : pages.placed)
        for (const Control& c : m.sections[p.section].controls)
            if (c.visible && c.kind == Report::Kind::Label && !c.caption.isEmpty()) {
                Ink ink = inkOf(c, m.sections[p.section].name + u'.' + c.name + QStringLiteral(" \"") + c.caption + u'"',
                                QPointF(m.origin.x() + m.marginLeft, p.top + p.page * m.pageHeight));
                if (!ink.rect.isEmpty())
                    inks.append(ink);
            }
    QStringList out;
    for (int i = 0; i < inks.size(); ++i)
        for (int j = i + 1; j < inks.size(); ++j) {
            const QRectF both = inks[i].rect & inks[j].rect;
            if (both.isEmpty())
                continue;
            bool found = false;
            for (double y = both.top(); y < both.bottom() && !found; y += TwipsPerPixel)
                for (double x = both.left(); x < both.right() && !found; x += TwipsPerPixel)
                    if (inks[i].inked({x, y}) && inks[j].inked({x, y})) {
                        out << QStringLiteral("%1 over %2 at (%3, %4)").arg(inks[i].name, inks[j].name).arg(x).arg(y);
                        found = true;
                    }
        }
    return out;
}

} // namespace

class TestCertificatePaper : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

    // The certificate of a layout built through the toolbar from a record window (1 the test
    // window, 2 the saved-test window) for a test of that fuel and result; its preview and prompt
    // are closed again.
    ReportModel builtCertificate(const Layout& layout, bool withLabel, int form = 2, const QString& fuel = {},
                                 bool passed = true, const std::function<void(CertificateReport&)>& whileShown = {})
    {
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
            v.number = passed ? QStringLiteral("AB017000042") : QStringLiteral("FAB017000007");
            v.result = passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
            v.fuel = fuel;
            testWindowWith(v);
            writePhoto(passed ? QStringLiteral("P42.qzp") : QStringLiteral("F7.qzp"));
        } else {
            using namespace SavedTests;
            savedTestShown(fx, {{Col::PUCCNo, passed ? "AB017000042" : "FAB017000007"},
                                {Col::Picture, passed ? "P42.qzp" : "F7.qzp"},
                                {Col::CerNo, passed ? 42.0 : 0.0},
                                {Col::Result, passed ? "PASS" : "FAIL"},
                                {Col::Fuel, fuel}});
        }
        fx.click("btnPrint");
        auto* report = fx.mw->findChild<CertificateReport*>();
        if (!report || !Print_Prom::loaded())
            return {};
        ReportModel m = report->Model;
        if (whileShown)
            whileShown(*report);
        // Karnataka asks before it withdraws a new test's certificate.
        if (layout.state == 12 && form == 1)
            fx.script->answer(Dialogs::Answer::Yes);
        Print_Prom::loaded()->CancelButton->click();
        fx.click("btnExit");
        return m;
    }

private slots:
    void init()
    {
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        setCentre();
        setCentreExtras();
        app().CentreLicenceValidity = QStringLiteral("31/12/2026");
    }
    void cleanup() { QVERIFY(fx.finish()); }

    // Every layout's positions count from one origin: the corner of the printable area that the
    // printer reports, 6 mm in from the left and top edges at least (a PDF file reports none, a
    // laser's queue may report more), with the margins a layout fixes (Karnataka's 600/500,
    // Gujarat's and Tamil Nadu's top of 50) counted from it. At Move All 0 (the shipped alignment
    // rows) nothing prints before that corner or within 5 mm of any edge of the A4 sheet, the
    // certificate is one page, and the print handed to the printer is drawn from the same corner.
    void clearOfTheSheetsEdge_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<QPointF>("corner"); // the printer's; (-1, -1): a PDF folder
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (bool withLabel : {true, false}) {
                const char* mode = withLabel ? "with captions" : "on stationery";
                QTest::addRow("%s, %s, PDF file", Layouts[i].name, mode) << i << withLabel << QPointF(-1, -1);
                QTest::addRow("%s, %s, printer printing from 4.2 x 4.2 mm", Layouts[i].name, mode)
                    << i << withLabel << QPointF(240, 240);
                QTest::addRow("%s, %s, printer printing from 7.6 x 12.7 mm", Layouts[i].name, mode)
                    << i << withLabel << QPointF(432, 720);
            }
    }
    void clearOfTheSheetsEdge()
    {
        QFETCH(int, layout);
        QFETCH(bool, withLabel);
        QFETCH(QPointF, corner);
        const Layout& l = Layouts[layout];
        const QString laser = QStringLiteral("Counter Laser");
        QImage handed; // the first page as the printer got it
        if (corner.x() >= 0) {
            qunsetenv(Printer::PrintToVariable);
            PrinterChoice::useFakePrinters({laser}, laser);
            Printer::usePrintableCorner([&](const QString& printer, const QPageLayout& paper) {
                return printer == laser && paper.pageSize().id() == QPageSize::A4 ? corner : QPointF();
            });
            Printer::useSpooler([&](const QString&, Report::PageSource& pages, const QPageLayout&) {
                handed = QImage(int(pages.pageWidth() / 20), int(pages.pageHeight() / 20), QImage::Format_Grayscale8);
                handed.setDotsPerMeterX(int(std::lround(72 / 0.0254))); // 72 dpi: a pixel is 20 twips
                handed.setDotsPerMeterY(int(std::lround(72 / 0.0254)));
                handed.fill(Qt::white);
                QPainter p(&handed);
                Report::beginTwips(p, handed);
                pages.drawPage(p, 0);
                return Printer::JobAnswer{1, {}};
            });
        }
        const ReportModel m = builtCertificate(l, withLabel, 2, {}, true, [](CertificateReport& r) { r.print(); });
        if (corner.x() >= 0) {
            qputenv(Printer::PrintToVariable, fx.env->printFolder().toLocal8Bit());
            Printer::useSystemSpooler();
            Printer::useSystemPrintableCorner();
            PrinterChoice::useSystemPrinters();
        }
        QVERIFY(!m.sections.isEmpty());
        QVERIFY(fx.script->shown().isEmpty());
        QCOMPARE(m.pageWidth, 11906.0);
        QCOMPARE(m.pageHeight, 16838.0);
        const QPointF origin(std::max(corner.x(), Printer::LeastOrigin), std::max(corner.y(), Printer::LeastOrigin));
        QCOMPARE(m.origin, origin);
        QCOMPARE(m.marginLeft, std::max(0.0, l.fixedLeft));
        QCOMPARE(m.marginTop, std::max(0.0, l.fixedTop));

        QStringList outside;
        for (const Item& it : printedItems(m)) {
            QStringList sides;
            if (it.page > 0)
                sides << QStringLiteral("page %1").arg(it.page + 1);
            if (it.rect.left() < std::max(origin.x() - 8, Edge))
                sides << QStringLiteral("left %1").arg(it.rect.left());
            if (it.rect.top() < std::max(origin.y() - 8, Edge))
                sides << QStringLiteral("top %1").arg(it.rect.top());
            if (it.rect.right() > m.pageWidth - Edge)
                sides << QStringLiteral("right %1").arg(it.rect.right());
            if (it.rect.bottom() > m.pageHeight - Edge)
                sides << QStringLiteral("bottom %1").arg(it.rect.bottom());
            if (!sides.isEmpty())
                outside << it.name + u' ' + sides.join(u',');
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));

        if (corner.x() < 0)
            return;
        // The printer got the page drawn from its corner: the frame or first caption where the
        // preview has it (a pixel is 20 twips).
        QVERIFY(!handed.isNull());
        QRect ink;
        for (int y = 0; y < handed.height(); ++y)
            for (int x = 0; x < handed.width(); ++x)
                if (qGray(handed.pixel(x, y)) < 160)
                    ink |= QRect(x, y, 1, 1);
        QRectF items;
        for (const Item& it : printedItems(m))
            items |= it.rect;
        QVERIFY2(std::abs(ink.left() * 20 - items.left()) <= 30 && std::abs(ink.top() * 20 - items.top()) <= 30,
                 qPrintable(QStringLiteral("printed from (%1, %2), the preview from (%3, %4)")
                                .arg(ink.left() * 20).arg(ink.top() * 20).arg(items.left()).arg(items.top())));
    }

    // No label's text prints into another's: every layout, with captions and on stationery, for
    // a petrol, a CNG and a bi-fuel test (the gas rows' captions change with the fuel). Each label
    // is drawn alone by the renderer and the inks compared.
    void noLabelPrintsOverAnother_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<QString>("fuel");
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (bool withLabel : {true, false})
                for (const char* fuel : {"Petrol", "CNG", "PET - LPG"})
                    QTest::addRow("%s, %s, %s", Layouts[i].name, withLabel ? "with captions" : "on stationery", fuel)
                        << i << withLabel << QString::fromLatin1(fuel);
    }
    void noLabelPrintsOverAnother()
    {
        QFETCH(int, layout);
        QFETCH(bool, withLabel);
        QFETCH(QString, fuel);
        const ReportModel m = builtCertificate(Layouts[layout], withLabel, 2, fuel);
        QVERIFY(!m.sections.isEmpty());
        const QStringList over = labelsOverlapping(m);
        QVERIFY2(over.isEmpty(), qPrintable(over.join(QStringLiteral("\n"))));
    }

    // Every caption of every layout prints whole: the design's own and those the builders write
    // at print time, for each state variant, fuel (the gas rows' names, "NMHC(ppm)" among them)
    // and verdict, from either record window.
    void certificateCaptionsPrintWhole_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("passed");
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (int form : {1, 2})
                for (const char* fuel : {"Petrol", "LPG", "CNG", "PET - LPG", "PET - CNG"})
                    for (bool passed : {true, false})
                        if (form == 2 || !QByteArray(fuel).startsWith("PET -"))
                            QTest::addRow("%s, %s, %s, %s", Layouts[i].name, form == 1 ? "test window" : "saved test",
                                          fuel, passed ? "passed" : "failed")
                                << i << form << QString::fromLatin1(fuel) << passed;
    }
    void certificateCaptionsPrintWhole()
    {
        QFETCH(int, layout);
        QFETCH(int, form);
        QFETCH(QString, fuel);
        QFETCH(bool, passed);
        const Layout& l = Layouts[layout];
        const ReportModel m = builtCertificate(l, true, form, fuel, passed);
        QVERIFY(!m.sections.isEmpty());
        const QStringList cut = captionsCut(ReportModel::fromDesign(l.design()), m, true);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
    }

    // A title whose face rises higher than its box (Book Antiqua prints with P052, 1.11 em above
    // its baseline) prints its one line whole and inside its box: the same letters as in a box
    // of ample height, not cut at the foot, and not below the box, where the design puts the next
    // line (West Bengal's rule line starts 20 twips above the title box's foot).
    void aLowBoxPrintsItsFirstLineWholeInsideIt_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("default: 14.25 pt bold in 285 twips") << 0;
        QTest::newRow("West Bengal: 15.75 pt in 285 twips") << 2;
    }
    void aLowBoxPrintsItsFirstLineWholeInsideIt()
    {
        QFETCH(int, layout);
        const ReportModel design = ReportModel::fromDesign(Layouts[layout].design());
        const Control& title = design.section(QStringLiteral("Section1")).control(1);
        QCOMPARE(title.caption, QStringLiteral("POLLUTION UNDER CONTROL CERTIFICATE"));
        QCOMPARE(title.height, 285.0);
        QCOMPARE(title.fontFamily, QStringLiteral("Book Antiqua"));
        // The ink's box in twips from the label's top, and how much ink, at 1440 dpi.
        const auto ink = [&](double height) {
            ReportModel m;
            Report::Section s;
            s.height = 2000;
            s.controls = {title};
            s.controls[0].left = 100;
            s.controls[0].top = 500;
            s.controls[0].height = height;
            m.pageWidth = 8000;
            m.pageHeight = 2000;
            m.sections = {s};
            const QImage page = Report::renderPage(m, 0, 1440);
            QRect box;
            int dark = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128) {
                        box |= QRect(x, y, 1, 1);
                        ++dark;
                    }
            return std::pair{box.translated(0, -500), dark};
        };
        const auto [low, lowInk] = ink(285);
        const auto [ample, ampleInk] = ink(1000);
        QVERIFY(!low.isEmpty());
        QVERIFY2(std::abs(low.width() - ample.width()) <= 1 && std::abs(low.height() - ample.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2 against %3 x %4").arg(low.width()).arg(low.height()).arg(ample.width()).arg(ample.height())));
        QVERIFY(std::abs(lowInk - ampleInk) <= ampleInk / 50);
        QVERIFY2(low.top() >= 0 && low.bottom() < 285, qPrintable(QStringLiteral("ink from %1 to %2").arg(low.top()).arg(low.bottom())));
    }

    // Every fixed caption of the list reports prints whole.
    void listReportCaptionsPrintWhole_data()
    {
        QTest::addColumn<QString>("report");
        for (const char* r : {"DailyReport", "DailyReport_Landscape", "AccountReport", "MonthlySummaryReport"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    void listReportCaptionsPrintWhole()
    {
        QFETCH(QString, report);
        // Each made as the reports window makes it: its load handler has filled the centre's lines.
        const auto check = [](auto* r) {
            const QStringList cut = captionsCut(ReportModel::fromDesign(r->Design()), r->Model);
            r->close();
            return cut;
        };
        const QStringList cut = report == u"DailyReport"             ? check(new DailyReport)
                                : report == u"DailyReport_Landscape" ? check(new DailyReport_Landscape)
                                : report == u"AccountReport"         ? check(new AccountReport)
                                                                     : check(new MonthlySummaryReport);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TestCertificatePaper)
#include "tst_certificate_paper.moc"
