// Certificates and list reports as they come out of a printer: every layout, with and without
// captions, keeps its items clear of the edge an ordinary printer cannot print on, every fixed
// caption prints whole in the font it actually prints with, and every value whole in its box.
#include "certificate_paper.h"

#include "certificates/common/alignment.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/page_setup.h"
#include "certificates/common/page_setup_layouts.h"
#include "certificates/common/paper_check.h"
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
#include "reports/summary_statistics.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QSet>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <QTest>

#include <optional>

using namespace CertificateWorld;
using namespace CertificatePaper;
using Report::Control;
using Report::ReportModel;

namespace {

// Five millimetres in twips: what an ordinary printer leaves unprinted at a sheet's edge, and more.
constexpr double Edge = 1440.0 * 5 / 25.4;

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

// "" when the label's caption prints whole in its box with the font the renderer gives it (or
// the font given), else what it needs. Words wrap inside the box's width (a word longer than the
// width breaks where the box ends; `wrap` may say otherwise); the first line always prints,
// further lines only inside the box's height; no line reaches past the box's side.
QString overflow(const Control& c, std::optional<QFont> in = {},
                 QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere)
{
    const QFont font = in.value_or(Report::printFont(c));
    QTextLayout layout(c.caption, font);
    QTextOption option(alignmentOf(c));
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    const double leading = std::max(0.0, QFontMetricsF(font).leading());
    double height = 0, first = 0, widest = 0;
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(c.width);
        height += (lines > 0 ? leading : 0) + line.height();
        widest = std::max(widest, line.naturalTextWidth());
        if (lines++ == 0)
            first = line.height();
    }
    layout.endLayout();
    if (height <= std::max(c.height, first) + 0.5 && widest <= c.width + 0.5)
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
// the test's and the centre's details as this test has them). A value prints whole at the size
// the renderer gives it.
QString valuePrinted(const Control& c);

// Every value printed smaller (or cut) whose ink touches a rule or a frame on the sheet: "A across
// B at (x, y) twips". A smaller value takes up to its box's whole width, where a design may let a
// box reach past the frame around it. The rules and frames are sampled every five twips along
// their lines, one pen width either side.
QStringList valuesAcrossLines(const ReportModel& m)
{
    struct Stroke
    {
        QString name;
        QLineF line;
    };
    QList<Ink> inks;
    QList<Stroke> strokes;
    const Report::PageLayout pages = Report::layoutPages(m);
    for (const Report::Placed& p : pages.placed) {
        const QPointF at(m.origin.x() + m.marginLeft, p.top + p.page * m.pageHeight);
        for (const Control& c : m.sections[p.section].controls) {
            if (!c.visible)
                continue;
            const QString name = m.sections[p.section].name + u'.' + c.name;
            const QRectF box = QRectF(c.left, c.top, c.width, c.height).translated(at);
            if (c.kind == Report::Kind::Label && !c.caption.isEmpty() && Report::printedCaption(c).shrunk)
                inks.append(inkOf(c, name + QStringLiteral(" \"") + c.caption + u'"', at));
            else if (c.kind == Report::Kind::Line)
                strokes.append({name, QLineF(box.topLeft(), box.bottomRight())});
            else if (c.kind == Report::Kind::Rectangle || c.kind == Report::Kind::RoundedRectangle)
                for (const QLineF& side : {QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
                                           QLineF(box.bottomLeft(), box.bottomRight()), QLineF(box.topLeft(), box.bottomLeft())})
                    strokes.append({name, side});
        }
    }
    QStringList out;
    for (const Ink& ink : inks)
        for (const Stroke& s : strokes) {
            const int steps = int(s.line.length() / TwipsPerPixel);
            bool found = false;
            for (int i = 0; i <= steps && !found; ++i) {
                const QPointF on = s.line.pointAt(steps ? double(i) / steps : 0);
                if (!ink.rect.adjusted(-10, -10, 10, 10).contains(on))
                    continue;
                for (double d = -7.5; d <= 7.5 && !found; d += 2.5) {
                    const QPointF off = s.line.dy() == 0 ? QPointF(0, d) : QPointF(d, 0);
                    if (ink.inked(on + off)) {
                        out << QStringLiteral("%1 across %2 at (%3, %4)").arg(ink.name, s.name).arg(on.x()).arg(on.y());
                        found = true;
                    }
                }
            }
        }
    return out;
}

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
            const QString cut = c.fit != Report::Fit::Wrap ? valuePrinted(c) : overflow(c);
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

// Long values as centres meet them: an owner's name and address, Karnataka's own vehicle type for
// old two-wheelers, a model, and the centre's name and address.
const QString OwnersName = QStringLiteral("SRINIVASA RAGHAVENDRA MURTHY");
const QString OwnersAddress = QStringLiteral("FLAT 12B, SUNRISE APARTMENTS");
const QString OldTwoWheeler = QStringLiteral("2W Mfg On/Before 31st Mar 2000");
const QString LongModel = QStringLiteral("APACHE RTR 160");
const QString CentresName = QStringLiteral("SRI DURGA EMISSION TEST CENTRE");
const QString CentresTown = QStringLiteral("BENGALURU 560011");

QMap<int, QVariant> longValues(const QString& name = OwnersName)
{
    using namespace SavedTests;
    return {{Col::Name, name},
            {Col::Address1, OwnersAddress},
            {Col::Address2, QStringLiteral("4TH CROSS, WILSON GARDEN")},
            {Col::Address3, CentresTown},
            {Col::VehicleType, OldTwoWheeler},
            {Col::Make, QStringLiteral("TVS")},
            {Col::Model, LongModel}};
}

void setLongCentre()
{
    App& a = app();
    a.CentreName = CentresName;
    a.CentreAddress1 = QStringLiteral("NO. 14, 2ND MAIN ROAD");
    a.CentreAddress2 = QStringLiteral("WILSON GARDEN");
    a.CentreAddress3 = CentresTown;
}

// The longest certificate number the centre's codes give: the label code (3), the station code
// (10) and the six-digit serial, 19 characters; a failed test's "F" before them, 20.
QString longestNumber(bool passed)
{
    const App& a = app();
    return (passed ? QString() : QStringLiteral("F")) + a.CentreLabelCode + a.CentreStationCode
           + (passed ? QStringLiteral("000042") : QStringLiteral("000007"));
}

// A value label as it prints: "" when it prints whole in its box, in the size the renderer gives
// it, else what is wrong; "cut" when it is cut with the mark (and rightly so: it does not fit even
// at the least size).
QString valuePrinted(const Control& c)
{
    const Report::PrintedCaption p = Report::printedCaption(c);
    Control at = c;
    at.fontPoints = p.font.pixelSize() / 20.0;
    at.caption = p.text;
    // A figure on its one line; a value's words wrapped whole, or its lines filled.
    const bool figure = c.fit == Report::Fit::Figure;
    const auto wrap = figure ? QTextOption::NoWrap : p.filled ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (p.font.pixelSize() < Report::leastPixelSize(c))
        return QStringLiteral("below the least size: %1 twips").arg(p.font.pixelSize());
    if (p.stretch < Report::LeastStretch || (p.stretch < 100 && !figure))
        return QStringLiteral("letters set at %1 %").arg(p.stretch);
    if (figure && p.lines != 1)
        return QStringLiteral("a figure on %1 lines").arg(p.lines);
    if (const QString over = overflow(at, p.font, wrap); !over.isEmpty())
        return QStringLiteral("in %1 twips: %2").arg(p.font.pixelSize()).arg(over);
    if (!p.cut)
        return p.text == c.caption ? QString() : QStringLiteral("printed \"%1\"").arg(p.text);
    Control least = c;
    least.fontPoints = Report::leastPixelSize(c) / 20.0;
    QFont leastFont = Report::printFont(least);
    if (figure)
        leastFont.setStretch(Report::LeastStretch);
    if (overflow(least, leastFont, figure ? QTextOption::NoWrap : QTextOption::WrapAnywhere).isEmpty())
        return QStringLiteral("cut though it fits at the least size");
    if (!p.text.endsWith(Report::CutMark) || !c.caption.startsWith(p.text.chopped(1)))
        return QStringLiteral("cut without the mark: \"%1\"").arg(p.text);
    return QStringLiteral("cut");
}

// Prints the certificate as a PDF file, also copied into the folder TOVIX_SCREENSHOT_DIR names (when
// set), named after the test's row, to look at. Returns the file.
QString printToLookAt(CertificateReport& r)
{
    const QString pdf = r.print();
    if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
        QFile::copy(pdf, QStringLiteral("%1/%2.pdf").arg(dir, QString::fromLatin1(QTest::currentDataTag())));
    return pdf;
}

} // namespace

class TestCertificatePaper : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

    ReportModel builtCertificate(const Layout& layout, bool withLabel, int form = 2, const QString& fuel = {},
                                 bool passed = true, const std::function<void(CertificateReport&)>& whileShown = {},
                                 const QMap<int, QVariant>& values = {})
    {
        return CertificatePaper::builtCertificate(fx, layout, withLabel, form, fuel, passed, whileShown, values);
    }

private slots:
    void init() { QVERIFY(startWithCentre(fx)); }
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
            Printer::usePrintableArea([&](const QString& printer, const QPageLayout& paper) -> std::optional<Printer::PrintableArea> {
                if (printer != laser || paper.pageSize().id() != QPageSize::A4)
                    return std::nullopt;
                return Printer::PrintableArea{QSizeF(11900, 16840), QMarginsF(corner.x(), corner.y(), corner.x(), corner.y())};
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
            Printer::useSystemPrintableArea();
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

    // What the page-setup window measures holds everything a certificate prints: the ink of every
    // item of a printed certificate lies within what the check counts for it (PaperCheck::reach
    // on PageSetupCheck::asMeasured), for the longest values the program takes in the widest
    // letters, on every layout, with captions and on stationery, passed and failed, for each
    // fuel and a bi-fuel pair, from either record window. An item that prints where the check
    // counts nothing, or further than it counts, would let Save store values that print off the
    // paper.
    void everythingPrintedIsWhatTheCheckCounts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("passed");
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (bool withLabel : {true, false}) {
                const char* mode = withLabel ? "with captions" : "on stationery";
                QTest::addRow("%s, %s, petrol passed, test window", Layouts[i].name, mode)
                    << i << withLabel << 1 << "Petrol" << true;
                QTest::addRow("%s, %s, CNG failed, saved test", Layouts[i].name, mode)
                    << i << withLabel << 2 << "CNG" << false;
                QTest::addRow("%s, %s, LPG passed, saved test", Layouts[i].name, mode)
                    << i << withLabel << 2 << "LPG" << true;
                QTest::addRow("%s, %s, bi-fuel passed, saved test", Layouts[i].name, mode)
                    << i << withLabel << 2 << "PET - LPG" << true;
            }
    }
    void everythingPrintedIsWhatTheCheckCounts()
    {
        QFETCH(int, layout);
        QFETCH(bool, withLabel);
        QFETCH(int, form);
        QFETCH(QString, fuel);
        QFETCH(bool, passed);
        const Layout& l = Layouts[layout];
        setLongestCentre();
        app().IdentificationString = QStringLiteral("KORVA Tovix 2.3.01/0ABC-0DEF/57005");
        const ReportModel printed = builtCertificate(l, withLabel, form, fuel, passed, {}, longestValues(true));
        QVERIFY(!printed.sections.isEmpty());
        const PageSetupLayout& setup = pageSetupOf(l);
        const ReportModel measured =
            PageSetupCheck::asMeasured(setup, AlignmentRow::read(QString::fromLatin1(setup.table)), withLabel);
        QCOMPARE(measured.origin, printed.origin);

        // A pixel of the ink drawn at five twips a pixel may stand up to a pixel beyond its edge.
        constexpr double Pixel = TwipsPerPixel;
        QStringList beyond;
        const Report::PageLayout pages = Report::layoutPages(printed);
        for (const Report::Placed& p : pages.placed) {
            const QPointF section(printed.origin.x() + printed.marginLeft, p.top);
            const Report::Section& s = printed.sections[p.section];
            for (int i = 0; i < s.controls.size(); ++i) {
                const Control& c = s.controls[i];
                if (!c.visible)
                    continue;
                const QRectF ink = c.kind == Report::Kind::Label ? inkOf(c, c.name, section).rect
                                                                  : QRectF(c.left, c.top, c.width, c.height).normalized().translated(section);
                if (ink.isNull())
                    continue;
                const QRectF counted = PaperCheck::reach(measured.sections[p.section].controls[i]).translated(section);
                const QRectF room = counted.adjusted(-Pixel, -Pixel, Pixel, Pixel);
                if (ink.left() < room.left() || ink.top() < room.top() || ink.right() > room.right()
                    || ink.bottom() > room.bottom())
                    beyond << QStringLiteral("%1 \"%2\" prints (%3, %4)-(%5, %6), counted (%7, %8)-(%9, %10)")
                                  .arg(c.name, c.caption.left(40))
                                  .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())
                                  .arg(counted.left()).arg(counted.top()).arg(counted.right()).arg(counted.bottom());
            }
        }
        QVERIFY2(beyond.isEmpty(), qPrintable(beyond.join(u'\n')));
    }

    // A printer whose printable area starts 10 mm in (an A4 queue describing its imageable area
    // as "28.35 28.35 566.93 813.54" points): every layout's shipped values stay on the paper,
    // printed with label and without, so the page-setup window saves them.

    void shippedValuesSaveOnAPrinterPrintingFrom10mm_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("withLabel");
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (bool withLabel : {true, false})
                QTest::addRow("%s, %s", Layouts[i].name, withLabel ? "with captions" : "on stationery") << i << withLabel;
    }
    void shippedValuesSaveOnAPrinterPrintingFrom10mm()
    {
        QFETCH(int, layout);
        QFETCH(bool, withLabel);
        const Layout& l = Layouts[layout];
        app().StateIndex = l.state;
        setLongestCentre();
        const PageSetupLayout& setup = pageSetupOf(l);
        QString refused;
        {
            const TenMillimetrePrinter printer;
            QCOMPARE(Printer::pageOrigin(ReportModel::fromDesign(l.design())), QPointF(TenMm, TenMm));
            refused = PageSetupCheck::offPaperText(setup, withLabel, {}, {});
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
    }

    // Kerala's right edge, exact to the twip against the print: Move All as far right as Save
    // takes it (one twip more is refused as one twip beyond the right edge), printed without
    // label with the longest values and the widest identification line the program can make
    // (an instrument version "DDDD-DDDD"), leaves its rightmost ink (that line's end, beyond the
    // photograph's edge) within two pixels of the edge and not beyond it: as a PDF file, the
    // PDF page's (595 pt, 11900 twips); on a printer printing from 10 mm, its printable area's. The identification line's empty end counts for
    // nothing: Move All right by 75 (the shipped values leave 60) and a photograph 15 twips wider
    // save.
    void keralaRightEdgeExactToThePrint_data()
    {
        QTest::addColumn<bool>("printer"); // a printer printing from 10 mm; else a PDF file
        QTest::newRow("PDF file") << false;
        QTest::newRow("printer printing from 10 mm") << true;
    }
    void keralaRightEdgeExactToThePrint()
    {
        QFETCH(bool, printer);
        const Layout& l = Layouts[1];
        QCOMPARE(l.state, 13);
        app().StateIndex = l.state;
        setLongestCentre();
        app().IdentificationString = QStringLiteral("KORVA Tovix 2.3.01/DDDD-DDDD/65535");
        const PageSetupLayout& setup = KLPageSetupLayout();
        const AlignmentRow shipped = AlignmentRow::read(QStringLiteral("tbl_KLAlignments"));
        std::optional<TenMillimetrePrinter> tenMm;
        if (printer)
            tenMm.emplace();
        const auto refusal = [&](double moveAll) {
            return PageSetupCheck::offPaperText(setup, false, {KLAlign::MoveAllLeft}, {moveAll});
        };
        const double at = shipped.value(KLAlign::MoveAllLeft);
        if (!printer) {
            QVERIFY2(refusal(at + 75).isEmpty(), qPrintable(refusal(at + 75)));
            const QString wider = PageSetupCheck::offPaperText(setup, false, {KLAlign::ImageWidth},
                                                               {shipped.value(KLAlign::ImageWidth) + 15});
            QVERIFY2(wider.isEmpty(), qPrintable(wider));
        }
        // The largest Move All that saves.
        double lo = at, hi = 9500;
        QVERIFY(refusal(lo).isEmpty());
        QVERIFY(!refusal(hi).isEmpty());
        while (hi - lo > 1) {
            const double mid = std::floor((lo + hi) / 2);
            (refusal(mid).isEmpty() ? lo : hi) = mid;
        }
        QVERIFY2(refusal(hi).contains(printer ? QStringLiteral(" would print 1 twip beyond the printable area of the "
                                                               "printer \"Counter Laser\" at the right edge")
                                              : QStringLiteral(" would print 1 twip beyond the right edge of the paper")),
                 qPrintable(refusal(hi)));
        sqlExec(QStringLiteral("update tbl_KLAlignments set MoveAllLeft = ?"), {lo});

        QImage page; // the first page as printed, five twips a pixel
        const auto render = [&](CertificateReport& r) {
            if (printer) {
                Printer::useSpooler([&](const QString&, Report::PageSource& pages, const QPageLayout&) {
                    page = QImage(int(std::ceil(pages.pageWidth() / TwipsPerPixel)),
                                  int(std::ceil(pages.pageHeight() / TwipsPerPixel)), QImage::Format_Grayscale8);
                    page.fill(Qt::white);
                    QPainter p(&page);
                    p.scale(1 / TwipsPerPixel, 1 / TwipsPerPixel);
                    pages.drawPage(p, 0);
                    return Printer::JobAnswer{1, {}};
                });
                r.print();
                Printer::useSystemSpooler();
                return;
            }
            const QString pdf = printToLookAt(r);
            QTemporaryDir dir;
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(1440 / TwipsPerPixel),
                                                          QStringLiteral("-gray"), QStringLiteral("-singlefile"), pdf,
                                                          dir.filePath(QStringLiteral("page"))});
            page = QImage(dir.filePath(QStringLiteral("page.pgm")));
        };
        const ReportModel m = builtCertificate(l, false, 2, QStringLiteral("Petrol"), true, render, longestValues(true));
        QVERIFY(!m.sections.isEmpty());
        QVERIFY(!page.isNull());
        QVERIFY(std::abs(page.width() - m.pageWidth / TwipsPerPixel) < 2);
        const double twipsPerPixel = TwipsPerPixel;
        const double edge = printer ? 11900 - TenMm : 11900;
        int rightmost = -1;
        for (int y = 0; y < page.height(); ++y) {
            const uchar* row = page.constScanLine(y);
            for (int x = page.width() - 1; x > rightmost; --x)
                if (row[x] < 250) {
                    rightmost = x;
                    break;
                }
        }
        const double inkEnds = (rightmost + 1) * twipsPerPixel;
        // The pixel the edge falls in may be inked.
        QVERIFY2(inkEnds < edge + TwipsPerPixel && inkEnds >= edge - 2 * TwipsPerPixel,
                 qPrintable(QStringLiteral("ink ends at %1 of %2 twips").arg(inkEnds).arg(edge)));
    }

    // The alert names every item that can leave the paper as the operator sees it on the
    // certificate: by the row of boxes that places it, its caption, or what it is (the page
    // border, the frame around the validity), never by a name of the design (Shape10, S1, Label84)
    // nor a caption a build replaces; every layout, both print types, the shipped alignment rows.
    void everyItemNamedAsTheOperatorSeesIt_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("withLabel");
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (bool withLabel : {true, false})
                QTest::addRow("%s, %s", Layouts[i].name, withLabel ? "with captions" : "on stationery") << i << withLabel;
    }
    void everyItemNamedAsTheOperatorSeesIt()
    {
        QFETCH(int, layout);
        QFETCH(bool, withLabel);
        const Layout& l = Layouts[layout];
        app().StateIndex = l.state;
        const PageSetupLayout& setup = pageSetupOf(l);
        const AlignmentRow row = AlignmentRow::read(QString::fromLatin1(setup.table));
        const ReportModel measured = PageSetupCheck::asMeasured(setup, row, withLabel);
        const ReportModel design = ReportModel::fromDesign(l.design());
        // The items some box moves: only those can be put off the paper.
        QSet<QPair<int, int>> movable;
        for (const PageSetupBox& b : setup.boxes) {
            const ReportModel moved = setup.asPlaced(row.with({b.column}, {row.value(b.column) + 1}), withLabel);
            for (int s = 0; s < moved.sections.size(); ++s)
                for (int i = 0; i < moved.sections[s].controls.size(); ++i) {
                    const Control& a = moved.sections[s].controls[i];
                    const Control& c = measured.sections[s].controls[i];
                    if (QRectF(a.left, a.top, a.width, a.height) != QRectF(c.left, c.top, c.width, c.height))
                        movable.insert({s, i});
                }
        }
        static const QRegularExpression designName(QStringLiteral("\\b(V?Label|V?Shape|Line|S|Image)\\d+\\b"));
        QStringList wrong;
        for (int s = 0; s < measured.sections.size(); ++s)
            for (int i = 0; i < measured.sections[s].controls.size(); ++i) {
                const Control& c = measured.sections[s].controls[i];
                if (PaperCheck::reach(c).isEmpty() || !movable.contains({s, i}))
                    continue;
                const QString name = PageSetupCheck::itemName(setup, row, withLabel, s + 1, i + 1);
                const Control& designed = design.sections[s].controls[i];
                const bool placeholder = designed.kind == Report::Kind::Label && !designed.caption.isEmpty()
                                         && c.caption != designed.caption
                                         && name.contains(u'"' + designed.caption + u'"');
                if (!name.startsWith(QStringLiteral("The ")) || name.contains(designName) || placeholder)
                    wrong << QStringLiteral("%1 (position %2): %3").arg(c.name).arg(i + 1).arg(name);
            }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // No label's text prints into another's, nor a value printed smaller across a rule or a frame:
    // every layout, with captions and on stationery, for a petrol, a CNG and a bi-fuel test (the
    // gas rows' captions change with the fuel), and for long values printed smaller. Each label
    // is drawn alone by the renderer and the inks compared.
    void noLabelPrintsOverAnother_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("lengthy"); // long values, the centre's too (longValues)
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (bool withLabel : {true, false}) {
                const char* mode = withLabel ? "with captions" : "on stationery";
                for (const char* fuel : {"Petrol", "CNG", "PET - LPG"})
                    QTest::addRow("%s, %s, %s", Layouts[i].name, mode, fuel) << i << withLabel << QString::fromLatin1(fuel)
                                                                            << false;
                QTest::addRow("%s, %s, long values", Layouts[i].name, mode) << i << withLabel << "Petrol" << true;
            }
    }
    void noLabelPrintsOverAnother()
    {
        QFETCH(int, layout);
        QFETCH(bool, withLabel);
        QFETCH(QString, fuel);
        QFETCH(bool, lengthy);
        if (lengthy)
            setLongCentre();
        const ReportModel m = builtCertificate(Layouts[layout], withLabel, 2, fuel, true, {},
                                               lengthy ? longValues() : QMap<int, QVariant>());
        QVERIFY(!m.sections.isEmpty());
        const QStringList over = labelsOverlapping(m) + valuesAcrossLines(m);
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

    // Long values print whole, each in its box as the design has it: an owner's name and address,
    // Karnataka's own vehicle type for old two-wheelers, a model, a centre's name and town, in
    // every layout that prints them, from either record window, with captions and on
    // stationery. Every value at the size the renderer gives it (never below the least), every
    // caption at its own; none cut.
    void longValuesPrintWhole_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<QStringList>("printed"); // the long values the layout prints
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (int form : {1, 2})
                for (bool withLabel : {true, false}) {
                    const Layout& l = Layouts[i];
                    QStringList printed{LongModel};
                    if (withLabel || l.design == WBPrintDesign)
                        printed << CentresName << CentresTown;
                    if (l.design == WBPrintDesign || l.design == TNPrintDesign)
                        printed << OwnersName;
                    if (l.design == WBPrintDesign)
                        printed << OwnersAddress;
                    if (l.design != DLPrintDesign && l.design != TNPrintDesign)
                        printed << OldTwoWheeler;
                    printed.sort();
                    QTest::addRow("%s, %s, %s", l.name, form == 1 ? "test window" : "saved test",
                                  withLabel ? "with captions" : "on stationery")
                        << i << form << withLabel << printed;
                }
    }
    void longValuesPrintWhole()
    {
        QFETCH(int, layout);
        QFETCH(int, form);
        QFETCH(bool, withLabel);
        QFETCH(QStringList, printed);
        const Layout& l = Layouts[layout];
        setLongCentre();
        // Printed as a PDF: the printer's own metrics decide the sizes there.
        QString pdf;
        const ReportModel m = builtCertificate(l, withLabel, form, QStringLiteral("Petrol"), true,
                                               [&](CertificateReport& r) { pdf = printToLookAt(r); }, longValues());
        QVERIFY(!m.sections.isEmpty());
        QStringList found;
        for (const Report::Section& s : m.sections)
            for (const Control& c : s.controls)
                if (c.kind == Report::Kind::Label && c.visible)
                    for (const QString& value : {OwnersName, OwnersAddress, OldTwoWheeler, LongModel, CentresName, CentresTown})
                        if (c.caption.contains(value)) {
                            found << value;
                            QCOMPARE(c.fit, Report::Fit::Shrink);
                        }
        found.removeDuplicates();
        found.sort();
        QCOMPARE(found, printed);
        const QStringList cut = captionsCut(ReportModel::fromDesign(l.design()), m, true);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
        // Every word of them on the sheet (a value printed smaller may wrap), and no mark.
        const QString text = pdfText(pdf);
        for (const QString& value : printed)
            for (const QString& word : value.split(u' '))
                QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" not in ") + text));
        QVERIFY(!text.contains(Report::CutMark));
    }

    // Every value the program accepts prints whole on every layout: the longest value each entry
    // box takes (LongestAccepted, the centre's LongestCentre), in real long words and in the
    // widest capitals, from either record window, with captions and on stationery, for a passed
    // and a failed test: no value cut, none below the least size, none over another label, a rule
    // or a frame. The certificate number the centre's longest codes give (a failed test's has
    // twenty characters) prints on its one line in every layout that prints it.
    void everyAcceptedValuePrintsWhole_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<bool>("widest");
        QTest::addColumn<bool>("passed");
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (int form : {1, 2})
                for (bool withLabel : {true, false})
                    for (bool widest : {false, true})
                        for (bool passed : {true, false})
                            QTest::addRow("%s, %s, %s, %s, %s", Layouts[i].name, form == 1 ? "test window" : "saved test",
                                          withLabel ? "with captions" : "on stationery",
                                          widest ? "widest letters" : "words", passed ? "passed" : "failed")
                                << i << form << withLabel << widest << passed;
    }
    void everyAcceptedValuePrintsWhole()
    {
        QFETCH(int, layout);
        QFETCH(int, form);
        QFETCH(bool, withLabel);
        QFETCH(bool, widest);
        QFETCH(bool, passed);
        const Layout& l = Layouts[layout];
        setLongestCentre(widest);
        const QString number = longestNumber(passed);
        QCOMPARE(number.size(), passed ? 19 : 20);
        QMap<int, QVariant> values = longestValues(widest);
        values.insert(SavedTests::Col::PUCCNo, number);
        const ReportModel m = builtCertificate(l, withLabel, form, QStringLiteral("Petrol"), passed,
                                               [](CertificateReport& r) { printToLookAt(r); }, values);
        QVERIFY(!m.sections.isEmpty());
        const QStringList wrong = captionsCut(ReportModel::fromDesign(l.design()), m, true) + labelsOverlapping(m)
                                  + valuesAcrossLines(m);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
        int numbers = 0;
        for (const Report::Section& s : m.sections)
            for (const Control& c : s.controls)
                if (c.kind == Report::Kind::Label && c.visible && c.caption == number) {
                    ++numbers;
                    const Report::PrintedCaption p = Report::printedCaption(c);
                    QVERIFY2(p.lines == 1 && !p.cut && p.text == number,
                             qPrintable(QStringLiteral("%1: \"%2\" on %3 lines").arg(c.name, p.text).arg(p.lines)));
                }
        // The Kerala certificate prints no certificate number.
        QCOMPARE(numbers, l.design == KLPrintDesign ? 0 : 1);
    }

    // A value's box that starts inside a frame ends inside it, clear of its rules: a value printed
    // on the box's last line or to its full width stays in the frame (Gujarat's centre address
    // once reached 22 twips below the certificate's frame). Every layout's design as it prints
    // with captions.
    void valueBoxesStayInsideTheirFrames_data()
    {
        QTest::addColumn<int>("layout");
        for (int i : {0, 1, 2, 7, 8, 9})
            QTest::newRow(Layouts[i].name) << i;
    }
    void valueBoxesStayInsideTheirFrames()
    {
        QFETCH(int, layout);
        const ReportModel design = ReportModel::fromDesign(Layouts[layout].design());
        QStringList outside;
        for (const Report::Section& s : design.sections)
            for (const Control& frame : s.controls) {
                if (!frame.visible || (frame.kind != Report::Kind::Rectangle && frame.kind != Report::Kind::RoundedRectangle))
                    continue;
                // Inside the frame's rules (a pen of 15 twips).
                const QRectF inside = QRectF(frame.left, frame.top, frame.width, frame.height).adjusted(8, 8, -8, -8);
                for (const Control& c : s.controls) {
                    const QRectF box(c.left, c.top, c.width, c.height);
                    if (c.visible && c.kind == Report::Kind::Label && c.fit == Report::Fit::Shrink
                        && inside.contains(box.topLeft()) && !inside.contains(box))
                        outside << QStringLiteral("%1 (%2, %3, %4 x %5) out of %6")
                                       .arg(c.name).arg(c.left).arg(c.top).arg(c.width).arg(c.height).arg(frame.name);
                }
            }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("\n"))));
    }

    // A value too long for its box even at the least size prints what fits there, ending in the
    // mark, and nothing more: a stored owner's name of 89 letters (a restored test's; the test
    // window takes 30) in the West Bengal family's and Tamil Nadu's boxes.
    void aValueTooLongEvenAtTheLeastSizeIsCutWithAMark_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("withLabel");
        for (bool withLabel : {true, false}) {
            const char* mode = withLabel ? "with captions" : "on stationery";
            QTest::addRow("West Bengal, %s", mode) << 2 << 118 << withLabel;
            QTest::addRow("Tripura, %s", mode) << 4 << 118 << withLabel;
            QTest::addRow("Tamil Nadu, %s", mode) << 9 << 72 << withLabel;
        }
    }
    void aValueTooLongEvenAtTheLeastSizeIsCutWithAMark()
    {
        QFETCH(int, layout);
        QFETCH(int, position);
        QFETCH(bool, withLabel);
        const QString name = QStringLiteral("SRINIVASA RAGHAVENDRA MURTHY VENKATA SUBRAMANYA SASTRY KRISHNAMACHARYA PADMANABHA IYENGAR");
        const Layout& l = Layouts[layout];
        QString pdf;
        const ReportModel m = builtCertificate(l, withLabel, 2, QStringLiteral("Petrol"), true,
                                               [&](CertificateReport& r) { pdf = r.print(); }, longValues(name));
        QVERIFY(!m.sections.isEmpty());
        QVERIFY(pdfText(pdf).contains(OwnersName.chopped(3)));
        QVERIFY(pdfText(pdf).contains(Report::CutMark));
        const Control& c = m.sections[l.design == TNPrintDesign ? 0 : 2].control(position);
        QCOMPARE(c.caption, name);
        QCOMPARE(valuePrinted(c), QStringLiteral("cut"));
        const Report::PrintedCaption p = Report::printedCaption(c);
        QCOMPARE(p.font.pixelSize(), Report::leastPixelSize(c));
        // As much of it as the box holds there: at least the owner's name less its last letters
        // (the mark is as wide as two).
        QVERIFY2(p.text.startsWith(OwnersName.chopped(3)), qPrintable(p.text));
        const QStringList over = labelsOverlapping(m);
        QVERIFY2(over.isEmpty(), qPrintable(over.join(QStringLiteral("\n"))));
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

    // The monthly and summary reports' certificate-number ranges print each number whole on its
    // one line, none under "to :" or another caption: the longest numbers the centre's codes give,
    // in letters and digits and in the widest letters, a failed test's of twenty characters.
    void certificateNumberRangesPrintWhole_data()
    {
        QTest::addColumn<bool>("widest");
        QTest::newRow("letters and digits") << false;
        QTest::newRow("widest letters") << true;
    }
    void certificateNumberRangesPrintWhole()
    {
        QFETCH(bool, widest);
        setLongestCentre(widest);
        const QString codes = app().CentreLabelCode + app().CentreStationCode;
        SummaryStatistics::Figures figures;
        figures.passFirst = codes + QStringLiteral("000002");
        figures.passLast = codes + QStringLiteral("999999");
        figures.failFirst = u'F' + codes + QStringLiteral("000002");
        figures.failLast = u'F' + codes + QStringLiteral("999999");
        auto* r = new MonthlySummaryReport;
        r->WriteStatistics(figures, 12);
        const ReportModel m = r->Model;
        r->close();
        const QStringList wrong = captionsCut(ReportModel::fromDesign(MonthlySummaryReport::Design()), m, true)
                                  + labelsOverlapping(m);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
        const Report::Section& detail = m.section(QStringLiteral("Section1"));
        const QStringList numbers{figures.passFirst, figures.passLast, figures.failFirst, figures.failLast};
        for (int i = 0; i < numbers.size(); ++i) {
            const Control& c = detail.control(QStringLiteral("Label%1").arg(40 + i));
            QCOMPARE(c.caption, numbers[i]);
            const Report::PrintedCaption p = Report::printedCaption(c);
            QVERIFY2(p.lines == 1 && !p.cut && p.text == numbers[i], qPrintable(c.name + u' ' + p.text));
        }
        // TOVIX_SCREENSHOT_DIR=folder: the page, to look at.
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
            Report::renderPage(m, 0, 100).save(QStringLiteral("%1/ranges %2.png").arg(dir, QTest::currentDataTag()));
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
