// A label's drawing costs the lines that can print, not the length of its text: every certificate
// layout and list report with 64 KB in each label (one unbroken word, or 5,000 short lines) draws
// and writes its PDF in about the time the same labels take holding one word, the certificates'
// values included, which try smaller sizes before they are cut. What prints is the same as when
// every line of the text is laid out (the lines that fit the box whole, the first always); a
// value prints what its beginning alone prints.
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "certificates/gj_ka/gj_certificate.h"
#include "certificates/gj_ka/ka_certificate.h"
#include "certificates/tn/tn_certificate.h"
#include "certificates/wb/wb_certificate.h"
#include "platform/printer.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "reports/list_reports.h"
#include "reports/monthly_summary_report.h"
#include "speed_limit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>

#include <functional>

using namespace Report;

namespace {

struct Layout
{
    const char* name;
    const ReportDesign& (*design)();
};

const Layout Layouts[] = {
    {"default", DLPrintDesign},
    {"Kerala", KLPrintDesign},
    {"West Bengal family", WBPrintDesign},
    {"Karnataka", KAPrintDesign},
    {"Gujarat", GJPrintDesign},
    {"Tamil Nadu", TNPrintDesign},
    {"daily list", DailyReport::Design},
    {"daily list, landscape", DailyReport_Landscape::Design},
    {"account list", AccountReport::Design},
    {"monthly and summary", MonthlySummaryReport::Design},
};

// The layout's design with every label holding the text.
ReportModel withEveryLabel(const ReportDesign& design, const QString& text)
{
    ReportModel m = ReportModel::fromDesign(design);
    for (Section& s : m.sections)
        for (Control& c : s.controls)
            if (c.kind == Kind::Label)
                c.caption = text;
    return m;
}

int labelCount(const ReportModel& m)
{
    int n = 0;
    for (const Section& s : m.sections)
        for (const Control& c : s.controls)
            n += c.kind == Kind::Label;
    return n;
}

// Every page drawn as the preview draws it, then the PDF written, three times over: milliseconds
// of processor time, which other work on a busy machine does not add to.
double drawAndWrite(const ReportModel& m, const QString& pdf)
{
    return SpeedLimit::measure([&] {
               for (int again = 0; again < 3; ++again) {
                   const PageLayout pages = layoutPages(m);
                   for (int page = 0; page < pages.pageCount; ++page)
                       (void)renderPage(m, page, 96);
                   Printer::writePdf(m, pdf);
               }
           })
        .cpuMs;
}

// drawAndWrite() of each model, the best of seven rounds; each round times every model in turn, so
// that what the machine's load does to the processor's speed slows all of them alike.
QList<double> bestTimes(const QList<const ReportModel*>& models, const QString& pdf)
{
    QList<double> best(models.size(), 1e300);
    for (int round = 0; round < 7; ++round)
        for (int i = 0; i < models.size(); ++i)
            best[i] = std::min(best[i], drawAndWrite(*models[i], pdf));
    return best;
}

const QString OneWord = QStringLiteral("WORD");

QString longWord()
{
    return QString(64 * 1024, u'W');
}

QString shortLines()
{
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("L%1").arg(i % 10000, 4, 10, QLatin1Char('0')).left(11);
    return lines.join(u'\n'); // 5,000 lines, about 32 KB
}

// What the renderer printed before it stopped at the box: every line of the text laid out in the
// font given, the lines that lie whole in the box drawn (the first always), `drop` twips below
// the box's top. The reference the renderer must match.
void drawEveryLine(QPainter& p, const Control& c, const QString& text, const QFont& font, double drop,
                   QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere)
{
    QString caption = text;
    caption.replace(u'\n', QChar::LineSeparator);
    const Qt::Alignment align = c.align == Align::Centre  ? Qt::AlignHCenter
                                : c.align == Align::Right ? Qt::AlignRight
                                                          : Qt::AlignLeft;
    QTextOption option(align);
    option.setWrapMode(wrap);
    QTextLayout layout(caption, font, p.device());
    layout.setTextOption(option);
    const double leading = std::max(0.0, QFontMetricsF(font, p.device()).leading());
    int whole = 0;
    double y = 0, bottom = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(c.width);
        if (line.lineNumber() > 0)
            y += leading;
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (line.lineNumber() == 0 || y <= c.height + 0.5) {
            whole = line.lineNumber() + 1;
            bottom = y;
        }
    }
    layout.endLayout();
    p.save();
    p.translate(0, drop);
    p.setFont(font);
    p.setPen(c.foreColor);
    p.setClipRect(QRectF(c.left, c.top, c.width, std::max(c.height, bottom)), Qt::IntersectClip);
    for (int i = 0; i < whole; ++i)
        layout.lineAt(i).draw(&p, QPointF(c.left, c.top));
    p.restore();
}

// An Arial label of the text given at 1440, 400.
Control labelOf(const QString& text, double width, double height, double points, Align align = Align::Left,
                Fit fit = Fit::Wrap)
{
    Control label;
    label.kind = Kind::Label;
    label.left = 1440;
    label.top = 400;
    label.width = width;
    label.height = height;
    label.caption = text;
    label.fontFamily = QStringLiteral("Arial");
    label.fontPoints = points;
    label.align = align;
    label.fit = fit;
    return label;
}

QImage blankPage(double dpi)
{
    QImage image(int(std::ceil(11906 * dpi / 1440)), int(std::ceil(8000 * dpi / 1440)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

// The label drawn by the renderer, and by the reference as `as` says it prints (by default: its
// whole caption in its design's font), at the resolution given.
std::pair<QImage, QImage> bothWays(const Control& label, double dpi, const PrintedCaption& as)
{
    QImage byRenderer = blankPage(dpi), reference = blankPage(dpi);
    {
        Section s;
        s.height = 8000;
        s.controls = {label};
        QPainter p(&byRenderer);
        beginTwips(p, byRenderer);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        drawSection(p, s, 0, 1);
    }
    {
        QPainter p(&reference);
        beginTwips(p, reference);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        drawEveryLine(p, label, as.text, as.font, as.drop,
                      as.filled ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    return {byRenderer, reference};
}
std::pair<QImage, QImage> bothWays(const Control& label, double dpi)
{
    return bothWays(label, dpi, {printFont(label), label.caption});
}

// A text laid out in a label's box in a font, as captions wrap (at words; a word longer than the
// box where the box ends): its lines, and whether they all lie whole in the box (the first
// always).
struct Measured
{
    int lines = 0;
    bool fits = false;
    double height = 0; // of all its lines
};
QTextOption wrapping(Align align, QTextOption::WrapMode wrap)
{
    QTextOption option(align == Align::Centre ? Qt::AlignHCenter : align == Align::Right ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(wrap);
    return option;
}
// `filled`: lines filled to the box's width, a word broken where a line ends.
Measured measure(QString text, const QFont& font, const Control& c, bool filled = false)
{
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping(c.align, filled ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere));
    const double leading = std::max(0.0, QFontMetricsF(font).leading());
    double height = 0, first = 0;
    Measured m;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(c.width);
        height += (m.lines > 0 ? leading : 0) + line.height();
        if (m.lines++ == 0)
            first = line.height();
    }
    layout.endLayout();
    m.fits = height <= std::max(c.height, first) + 0.5;
    m.height = height;
    return m;
}

} // namespace

class TestLongCaptions : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void longTextCostsWhatPrints_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("kind");
        for (int i = 0; i < int(std::size(Layouts)); ++i) {
            QTest::addRow("%s, a 64 KB word", Layouts[i].name) << i << "word";
            QTest::addRow("%s, 5,000 short lines", Layouts[i].name) << i << "lines";
        }
    }

    // The same labels holding one word, then each 64 KB (or 5,000 lines): a ratio of times, no
    // time limit of its own (a loaded machine slows both alike). The labels draw more ink full
    // than with one word, so the ratio is not 1; against the same labels holding only the text's
    // first kilobyte (more than any of these boxes shows) the rest of the text costs nothing.
    // Before the renderer stopped at the box, the default certificate took 178 s with a 64 KB word
    // in each label, and 4.7 s with 5,000 short lines.
    void longTextCostsWhatPrints()
    {
        QFETCH(int, layout);
        QFETCH(QString, kind);
        const ReportDesign& design = Layouts[layout].design();
        const QString text = kind == u"word" ? longWord() : shortLines();
        const ReportModel plain = withEveryLabel(design, OneWord);
        const ReportModel firstKilobyte = withEveryLabel(design, text.left(1024));
        const ReportModel whole = withEveryLabel(design, text);
        QVERIFY(labelCount(whole) > 0);
        const QList<double> times = bestTimes({&plain, &firstKilobyte, &whole}, dir.filePath(QStringLiteral("report.pdf")));
        const double oneWord = times[0], kilobyte = times[1], all = times[2];
        qInfo("%s: %d labels drawn and written 3 times (processor ms): one word %.0f ms, first 1 KB %.0f ms, %s %.0f ms (x%.2f, x%.2f)",
              Layouts[layout].name, labelCount(whole), oneWord, kilobyte,
              kind == u"word" ? "64 KB word" : "5,000 lines", all, all / oneWord, all / kilobyte);
        // Full labels draw more ink: about x5.4 on a quiet machine for the West Bengal family, x6.6
        // seen with every core busy; against the first kilobyte x0.8 to x1.3, quiet or busy. The
        // fault this guards cost thousands of times as much: the bounds leave room for any load.
        QVERIFY2(all < 30 * oneWord, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(all).arg(oneWord)));
        QVERIFY2(all < 5 * kilobyte, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(all).arg(kilobyte)));
    }

    void printsWhatEveryLineWouldPrint_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("dpi");
        const QString longWord = QString(64 * 1024, u'W');
        QStringList lines;
        for (int i = 0; i < 5000; ++i)
            lines << QStringLiteral("LINE %1").arg(i);
        const QString manyLines = lines.join(u'\n');
        QString words;
        for (int i = 0; i < 4000; ++i)
            words += QStringLiteral("word%1 ").arg(i);
        const int left = int(Align::Left), centre = int(Align::Centre), right = int(Align::Right);
        QTest::newRow("one word") << "PASS" << 1500.0 << 255.0 << left << 144.0;
        QTest::newRow("a caption wrapping past its box")
            << "WORDS THAT WRAP BEYOND THE BOX OF THIS LABEL" << 1440.0 << 500.0 << left << 144.0;
        QTest::newRow("address of three lines") << "12, M.G. Road\nBangalore\n560001" << 3000.0 << 720.0 << centre << 144.0;
        QTest::newRow("box lower than its face") << "POLLUTION UNDER CONTROL CERTIFICATE" << 5000.0 << 100.0 << centre << 144.0;
        QTest::newRow("row of x breaking where the box ends") << QString(60, u'x') << 1000.0 << 600.0 << left << 144.0;
        QTest::newRow("empty line between") << "A\n\nB\nC" << 2000.0 << 1000.0 << right << 144.0;
        QTest::newRow("64 KB word") << longWord << 2000.0 << 1500.0 << left << 144.0;
        QTest::newRow("64 KB word, one line") << longWord << 2000.0 << 200.0 << centre << 96.0;
        QTest::newRow("64 KB word in a tall box") << longWord << 4000.0 << 7000.0 << right << 144.0;
        QTest::newRow("5,000 lines") << manyLines << 2000.0 << 2500.0 << left << 144.0;
        QTest::newRow("4,000 words") << words << 3000.0 << 3000.0 << centre << 600.0;
        QTest::newRow("a word longer than the box after short words")
            << QStringLiteral("A B C ") + QString(3000, u'm') + QStringLiteral(" D E") << 1200.0 << 2000.0 << left
            << 144.0;
        QTest::newRow("accents and combining marks")
            << QStringLiteral("Caf\u00e9 e\u0301te\u0301 \u00c5ngstr\u00f6m ").repeated(1000) << 2500.0 << 2000.0 << left << 144.0;
        QTest::newRow("Hebrew and Latin")
            << QStringLiteral("\u05e9\u05dc\u05d5\u05dd PUC 123, \u05e2\u05d5\u05dc\u05dd (ok) ").repeated(1000) << 2500.0
            << 2000.0 << right << 144.0;
        // Texts of which the first part laid out is too short: characters narrower than any
        // letter, or of no width at all.
        QTest::newRow("a word, 3,000 blanks, a word")
            << QStringLiteral("FIRST") + QString(3000, u' ') + QStringLiteral("SECOND THIRD") << 2000.0 << 1000.0 << left << 144.0;
        QTest::newRow("apostrophes in a tall box") << QString(20000, u'\'') << 3000.0 << 6000.0 << left << 144.0;
        QTest::newRow("a letter with 3,000 accents, then words")
            << QStringLiteral("a") + QString(3000, QChar(0x0301)) + QStringLiteral(" words after it").repeated(50) << 2000.0
            << 1500.0 << left << 144.0;
        QTest::newRow("letters joined by zero-width spaces")
            << QStringLiteral("ab\u200b").repeated(10000) << 2000.0 << 2000.0 << centre << 144.0;
        // The first letter far past what prints decides the direction: right to left.
        QTest::newRow("numbers, then a Hebrew word") << QStringLiteral("123 ").repeated(3000) + QStringLiteral("\u05e9\u05dc\u05d5\u05dd")
                                                    << 2500.0 << 1000.0 << left << 144.0;
    }

    // Stopping at the box changes nothing that prints, at a screen's and a printer's resolution.
    void printsWhatEveryLineWouldPrint()
    {
        QFETCH(QString, caption);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, align);
        QFETCH(double, dpi);
        const Control label = labelOf(caption, width, height, 10, Align(align));
        const auto [byRenderer, reference] = bothWays(label, dpi);
        QVERIFY(byRenderer != blankPage(dpi));
        QVERIFY(byRenderer == reference);
    }

    void aLongValuePrintsWhatItsBeginningPrints_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QStringList lines;
        for (int i = 0; i < 5000; ++i)
            lines << QStringLiteral("LINE %1").arg(i);
        QString words;
        for (int i = 0; i < 4000; ++i)
            words += QStringLiteral("word%1 ").arg(i);
        QTest::newRow("64 KB word, one line") << longWord() << 2205.0 << 225.0;
        QTest::newRow("64 KB word, three lines") << longWord() << 2000.0 << 700.0;
        QTest::newRow("5,000 lines") << lines.join(u'\n') << 2000.0 << 700.0;
        QTest::newRow("4,000 words") << words << 3000.0 << 500.0;
    }

    // A value (Fit::Shrink) of any length costs what its box can show: it is cut at the least size
    // after its first lines, and prints what its first kilobyte alone prints, to the pixel.
    void aLongValuePrintsWhatItsBeginningPrints()
    {
        QFETCH(QString, caption);
        QFETCH(double, width);
        QFETCH(double, height);
        const Control label = labelOf(caption, width, height, 9.75, Align::Left, Fit::Shrink);
        const Control beginning = labelOf(caption.left(1024), width, height, 9.75, Align::Left, Fit::Shrink);
        const PrintedCaption whole = printedCaption(label), first = printedCaption(beginning);
        QVERIFY(whole.cut);
        QCOMPARE(whole.font.pixelSize(), leastPixelSize(label));
        QCOMPARE(whole.text, first.text);
        const auto [drawn, expected] = bothWays(label, 144, whole);
        QVERIFY(drawn == expected);
        QVERIFY(drawn == bothWays(beginning, 144).first);
    }

    // A figure (Fit::Figure) prints on one line, never a part of it on a line of its own where
    // it would read as another number: as designed where it fits, else at the largest quarter
    // point that holds it on that line, else at the least size with its letters set no narrower
    // than holds it (LeastStretch at most), or, too long even so, cut at the least size with the
    // mark.
    void figureStaysOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("printed"); // "as designed", "smaller", "cut"
        QTest::newRow("a fee total that fits") << "6000000" << QSizeF(825, 285) << 10.0 << "as designed";
        QTest::newRow("a year's fee total") << "16685120" << QSizeF(825, 285) << 10.0 << "smaller";
        QTest::newRow("a serial in a cell of two lines") << "12345678" << QSizeF(590, 420) << 8.0 << "smaller";
        QTest::newRow("too long even at the least size") << "123456789012345678" << QSizeF(825, 285) << 10.0 << "cut";
        QTest::newRow("a failed test's number, its codes in the widest letters, in a form's room")
            << "FWWWWWWWWWWWWW999999" << QSizeF(1718, 440) << 8.25 << "narrower";
        QTest::newRow("the same in a room too narrow even so") << "FWWWWWWWWWWWWW999999" << QSizeF(1500, 440) << 8.25 << "cut";
    }
    void figureStaysOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, box);
        QFETCH(double, points);
        QFETCH(QString, printed);
        const Control c = labelOf(text, box.width(), box.height(), points, Align::Centre, Fit::Figure);
        const PrintedCaption p = printedCaption(c);
        const QFontMetricsF fm(p.font);
        QVERIFY2(fm.horizontalAdvance(p.text) <= c.width, qPrintable(p.text));
        QCOMPARE(p.lines, 1);
        QCOMPARE(p.font.stretch() == QFont::AnyStretch ? 100 : p.font.stretch(), p.stretch);
        if (printed == u"as designed") {
            QCOMPARE(p.text, text);
            QVERIFY(!p.shrunk && !p.cut);
            QCOMPARE(p.stretch, 100);
        } else if (printed == u"smaller") {
            QCOMPARE(p.text, text);
            QVERIFY(p.shrunk && !p.cut);
            QCOMPARE(p.stretch, 100);
            QFont larger = p.font;
            larger.setPixelSize(p.font.pixelSize() + 5);
            QVERIFY(QFontMetricsF(larger).horizontalAdvance(text) > c.width);
        } else if (printed == u"narrower") {
            QCOMPARE(p.text, text);
            QVERIFY(!p.cut);
            QCOMPARE(p.font.pixelSize(), leastPixelSize(c));
            QVERIFY2(p.stretch >= LeastStretch && p.stretch < 100, qPrintable(QString::number(p.stretch)));
            // As wide as holds it: five percent wider does not.
            QFont wider = p.font;
            wider.setStretch(p.stretch + 5);
            QVERIFY(QFontMetricsF(wider).horizontalAdvance(text) > c.width);
        } else {
            QVERIFY(p.cut);
            QCOMPARE(p.font.pixelSize(), leastPixelSize(c));
            QVERIFY(p.text.endsWith(CutMark));
            QVERIFY(text.startsWith(p.text.chopped(1)));
        }
        // Drawn so: the ink stays on the first line's height.
        QImage page = blankPage(300);
        {
            QPainter painter(&page);
            beginTwips(painter, page);
            Section s;
            s.controls << c;
            drawSection(painter, s, 0, 1);
        }
        int top = page.height(), bottom = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = y;
                    break;
                }
        QVERIFY(bottom >= top);
        const double twipsPerDot = 1440.0 / 300;
        QVERIFY2((bottom - top + 1) * twipsPerDot < QFontMetricsF(printFont(c)).height(),
                 qPrintable(QStringLiteral("ink %1 dots high").arg(bottom - top + 1)));
    }

    void valuePrintsWholeInItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("fixedCaption"); // Fit::Wrap
        QTest::addColumn<QString>("printed");    // "as designed", "smaller", "cut"
        const int left = int(Align::Left), centre = int(Align::Centre);
        const QString name = QStringLiteral("SRINIVASA RAGHAVENDRA MURTHY");
        const QString longer = QStringLiteral("SRINIVASA RAGHAVENDRA MURTHY VENKATA SUBRAMANYA SASTRY");
        QTest::newRow("a number that fits") << "DL3CAB1234" << QSizeF(2205, 225) << 9.75 << false << left << false
                                            << "as designed";
        QTest::newRow("a vehicle type wrapping within its two lines")
            << "2W Mfg On/Before 31st Mar 2000" << QSizeF(2120, 495) << 8.25 << false << left << false << "as designed";
        QTest::newRow("an owner's name in a one-line box: smaller")
            << name << QSizeF(2205, 225) << 9.75 << false << left << false << "smaller";
        QTest::newRow("an owner's name in a box of two small lines: smaller, in two")
            << name << QSizeF(2010, 285) << 8.25 << false << centre << false << "smaller";
        QTest::newRow("a model a little too wide: smaller")
            << "APACHE RTR 160" << QSizeF(1440, 240) << 9.0 << true << left << false << "smaller";
        QTest::newRow("a name too long even at 6 pt: cut with the mark")
            << longer << QSizeF(2205, 225) << 9.75 << false << left << false << "cut";
        QTest::newRow("a centre's name in 12 pt: cut at 60 %, 7.2 pt")
            << "SRI VENKATESHWARA AUTO EMISSION TESTING CENTRE" << QSizeF(3000, 300) << 12.0 << true << centre << false
            << "cut";
        QTest::newRow("lines past the box: the first, cut with the mark")
            << "FLAT 12B\nSUNRISE APARTMENTS\nBENGALURU" << QSizeF(2205, 225) << 9.75 << false << left << false << "cut";
        QTest::newRow("a 64 KB word: cut with the mark")
            << QString(64 * 1024, u'W') << QSizeF(2205, 225) << 9.75 << false << left << false << "cut";
        QTest::newRow("a fixed caption too long: its size, its lines that fit")
            << name << QSizeF(2205, 225) << 9.75 << false << left << true << "as designed";
        // A make in a daily report's column of three small lines: its words whole take four.
        QTest::newRow("a make whose whole words take a line too many: its lines filled")
            << "MAHINDRA TWO WHEELERS LIMITED" << QSizeF(880, 420) << 8.0 << false << left << false << "filled";
        QTest::newRow("a make too long even with its lines filled: cut with the mark")
            << "BAJAJ AUTO LIMITED TWO AND THREE WHEELER DIVISION" << QSizeF(880, 420) << 8.0 << false << left << false
            << "cut";
    }

    // A value (Fit::Shrink) prints whole within its box: as designed where it fits, wrapped where
    // the box has lines for it; otherwise at the largest quarter point that holds it, never below
    // 6 pt (nor 60 % of its design's size); where its words wrapped whole do not fit even there,
    // with its lines filled to the box's width, at the largest quarter point that holds it so; one
    // too long even then prints what fits at the least size, ending in the mark. The renderer
    // draws just that. A fixed caption keeps its design's size.
    void valuePrintsWholeInItsBox()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, box);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(int, align);
        QFETCH(bool, fixedCaption);
        QFETCH(QString, printed);
        Control c = labelOf(text, box.width(), box.height(), points, Align(align), fixedCaption ? Fit::Wrap : Fit::Shrink);
        c.bold = bold;

        const PrintedCaption p = printedCaption(c);
        const int design = printFont(c).pixelSize();
        const int least = leastPixelSize(c);
        QCOMPARE(least, std::max(120, int(std::lround(design * 0.6))));
        const int size = p.font.pixelSize();
        const auto at = [&](int pixels) {
            QFont f = p.font;
            f.setPixelSize(pixels);
            return f;
        };
        QCOMPARE(p.font.family(), printFont(c).family());
        QCOMPARE(p.font.bold(), bold);
        if (printed == u"as designed") {
            QCOMPARE(size, design);
            QCOMPARE(p.text, text);
            QVERIFY(!p.shrunk && !p.cut);
            QCOMPARE(measure(text, p.font, c).fits, !fixedCaption);
        } else if (printed == u"filled") {
            QCOMPARE(p.text, text);
            QVERIFY(p.filled && !p.cut);
            QVERIFY(!measure(text, at(least), c).fits); // its words whole do not fit even at the least size
            QVERIFY(measure(text, p.font, c, true).fits);
            QVERIFY(size + 5 > design || !measure(text, at(size + 5), c, true).fits);
        } else if (printed == u"smaller") {
            QCOMPARE(p.text, text);
            QVERIFY(p.shrunk && !p.cut);
            QVERIFY2(size >= least && size < design, qPrintable(QStringLiteral("%1 px").arg(size)));
            QVERIFY(measure(text, p.font, c).fits);
            // The largest quarter point that holds it.
            QVERIFY(size + 5 >= design || !measure(text, at(size + 5), c).fits);
            QVERIFY(!measure(text, at(design), c).fits);
        } else {
            QVERIFY(p.cut);
            QCOMPARE(size, least);
            QVERIFY(!measure(text.left(4096), at(least), c).fits); // what a part does not fit, the whole does not
            QVERIFY(!measure(text.left(4096), at(least), c, true).fits);
            QVERIFY2(p.text.endsWith(CutMark) && p.text.size() > 1, qPrintable(p.text.left(200)));
            QVERIFY(text.startsWith(p.text.chopped(1)));
            const Measured m = measure(p.text, p.font, c);
            QVERIFY(m.fits);
            // As much as fits: one character more, with the mark, would not.
            QString more = text.left(p.text.size());
            while (more.size() < text.size() && more.back().isSpace())
                more = text.left(more.size() + 1);
            QVERIFY(!measure(more + CutMark, p.font, c).fits || measure(more + CutMark, p.font, c).lines > m.lines);
        }
        // Set down to the design's baseline where the box has room, never out of it.
        const QFontMetricsF designed(printFont(c)), printedIn(p.font);
        const double room = c.height - measure(p.text, p.font, c, p.filled).height;
        QCOMPARE(p.drop, size == design ? 0.0 : std::max(0.0, std::min(designed.ascent() - printedIn.ascent(), room)));
        QVERIFY(p.drop >= 0);
        const auto [drawn, expected] = bothWays(c, 144, p);
        QVERIFY(drawn == expected);
    }
};

QTEST_MAIN(TestLongCaptions)
#include "tst_long_captions.moc"
