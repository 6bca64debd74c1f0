// A label's drawing costs the lines that can print, not the length of its text: every certificate
// layout and list report with 64 KB in each label (one unbroken word, or 5,000 short lines) draws
// and writes its PDF in about the time the same labels take holding one word. What prints is the
// same as when every line of the text is laid out (the lines that fit the box whole, the first
// always).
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

#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>

#include <ctime>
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
    const std::clock_t start = std::clock();
    for (int again = 0; again < 3; ++again) {
        const PageLayout pages = layoutPages(m);
        for (int page = 0; page < pages.pageCount; ++page)
            (void)renderPage(m, page, 96);
        Printer::writePdf(m, pdf);
    }
    return double(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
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

// What the renderer printed before it stopped at the box: every line of the caption laid out,
// the lines that lie whole in the box drawn (the first always). The reference the renderer must
// match.
void drawEveryLine(QPainter& p, const Control& c)
{
    QString caption = c.caption;
    caption.replace(u'\n', QChar::LineSeparator);
    const QFont font = printFont(c);
    const Qt::Alignment align = c.align == Align::Centre  ? Qt::AlignHCenter
                                : c.align == Align::Right ? Qt::AlignRight
                                                          : Qt::AlignLeft;
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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
    p.setFont(font);
    p.setPen(c.foreColor);
    p.setClipRect(QRectF(c.left, c.top, c.width, std::max(c.height, bottom)), Qt::IntersectClip);
    for (int i = 0; i < whole; ++i)
        layout.lineAt(i).draw(&p, QPointF(c.left, c.top));
    p.restore();
}

QImage blankPage(double dpi)
{
    QImage image(int(std::ceil(11906 * dpi / 1440)), int(std::ceil(8000 * dpi / 1440)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

// The label drawn by the renderer and by the reference, at the resolution given.
std::pair<QImage, QImage> bothWays(const Control& label, double dpi)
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
        drawEveryLine(p, label);
    }
    return {byRenderer, reference};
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
        QVERIFY2(all < 6 * oneWord, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(all).arg(oneWord)));
        QVERIFY2(all < 2 * kilobyte, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(all).arg(kilobyte)));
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
        Control label;
        label.kind = Kind::Label;
        label.left = 1440;
        label.top = 400;
        label.width = width;
        label.height = height;
        label.caption = caption;
        label.fontFamily = QStringLiteral("Arial");
        label.fontPoints = 10;
        label.align = Align(align);
        const auto [byRenderer, reference] = bothWays(label, dpi);
        QVERIFY(byRenderer != blankPage(dpi));
        QVERIFY(byRenderer == reference);
    }
};

QTEST_MAIN(TestLongCaptions)
#include "tst_long_captions.moc"
