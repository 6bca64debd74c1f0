#include "platform/report/renderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace Report {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double PointsToTwips = 20.0;
constexpr double PenTwips = 15.0; // one pixel on a 96-dpi screen

// The faces the designs name and the face each prints with here. Where Debian packages a face
// with the same metrics (fonts-liberation2) it is the design face's twin: a caption takes exactly
// the room the design gave it and stands where the design set it. Book Antiqua prints with P052,
// which has its widths (Palatino's) but rises higher above the line. MS Sans Serif and Tahoma
// have no twin: they print with the nearest face in width and look (Liberation Sans, DejaVu
// Sans). Captions are checked to fit with the faces they print with.
struct FaceSubstitute
{
    const char* design;
    const char* installed;
    bool twin; // same widths and heights
};
constexpr FaceSubstitute Substitutes[] = {
    {"Arial", "Liberation Sans", true},
    {"Times New Roman", "Liberation Serif", true},
    {"Courier New", "Liberation Mono", true},
    {"Book Antiqua", "P052", false},
    {"MS Sans Serif", "Liberation Sans", false},
    {"Tahoma", "DejaVu Sans", false},
};

const FaceSubstitute* substituteOf(const QString& designFamily)
{
    for (const FaceSubstitute& f : Substitutes)
        if (designFamily == QLatin1String(f.design))
            return &f;
    return nullptr;
}

int alignFlags(Align a)
{
    switch (a) {
    case Align::Centre: return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Right: return Qt::AlignRight | Qt::AlignTop;
    case Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QFont fontOf(const Control& c)
{
    QFont f(installedFamily(c.fontFamily));
    f.setPixelSize(std::max(1, int(std::lround(c.fontPoints * PointsToTwips))));
    f.setBold(c.bold);
    f.setItalic(c.italic);
    f.setUnderline(c.underline);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

// The part of the picture that fills the box: the picture's proportions kept, centred, the
// overhang on the long side cut off (never stretched, never a white margin in the box).
QRectF fillingPart(const QSize& picture, const QSizeF& box)
{
    QSizeF part = box.scaled(QSizeF(picture), Qt::KeepAspectRatio);
    QRectF r(QPointF(0, 0), part);
    r.moveCenter(QRectF(QPointF(0, 0), QSizeF(picture)).center());
    return r;
}

// The picture fills its box (fillingPart); scaled down first to the pixels the device really has
// there, so a camera still does not travel at full size.
void drawPicture(QPainter& p, const Control& c, const QRectF& box)
{
    if (c.picture.isNull() || box.width() <= 0 || box.height() <= 0)
        return;
    const QRect part = fillingPart(c.picture.size(), box.size()).toAlignedRect() & c.picture.rect();
    QImage image = c.picture.copy(part);
    const QRect onDevice = p.transform().mapRect(box).toAlignedRect();
    if (onDevice.width() > 0 && onDevice.height() > 0 && onDevice.width() < image.width())
        image = image.scaled(onDevice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(box, image);
}

// How far before the cut of a text's first part the line that no longer fits must end for it and
// the lines above it to be the whole text's: a few characters shape with their neighbours
// (kerning, ligatures). A first part cut closer is laid out again, longer.
constexpr int CutMargin = 32;

// The first part of a long text worth laying out: twice what the lines the box can show and the
// one after them hold at a fifth of the font's size to a character (narrower than the designs'
// letters). A longer one is laid out when it was too short.
qsizetype firstPart(const Control& c, double pixelSize, double lineStep)
{
    const double lines = 2 + std::floor(std::max(0.0, c.height) / std::max(1.0, lineStep));
    const double perLine = 2 + std::max(0.0, c.width) / std::max(1.0, pixelSize / 5);
    return qsizetype(std::min(1e9, std::max(256.0, 2 * lines * perLine + CutMargin)));
}

// A caption laid out in its box: `whole` lines lie whole in the box (the first always), the last
// of them ending at `bottom`; `complete` when they hold the whole text.
struct Laid
{
    int whole = 0;
    double bottom = 0;
    bool complete = false;
};

// Lays the caption out in the label's box in the font given. Lines are laid out only until one no
// longer fits, and of a long text only a first part that holds them (four times as long again
// while its lines may not be the whole text's), so the cost is that of the lines that can print,
// whatever the text's length: a pasted text of 64 KB, or one word broken anywhere into thousands
// of lines.
Laid layOutCaption(QTextLayout& layout, const QFont& font, QPaintDevice* device, const QString& text, const Control& c)
{
    layout.setFont(font);
    const QFontMetricsF metrics(font, device);
    const double leading = std::max(0.0, metrics.leading());
    qsizetype length = firstPart(c, font.pixelSize(), metrics.height() + leading);
    for (;;) {
        // A part ends between two characters, never inside one written with two code units.
        if (length >= text.size())
            length = text.size();
        else if (text.at(length - 1).isHighSurrogate())
            ++length;
        QString caption = text.left(length);
        caption.replace(u'\n', QChar::LineSeparator);
        layout.setText(caption);
        Laid laid;
        double y = 0;
        qsizetype cutLineEnd = -1; // where the line that no longer fits ends
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(c.width);
            if (line.lineNumber() > 0)
                y += leading;
            line.setPosition(QPointF(0, y));
            y += line.height();
            if (line.lineNumber() > 0 && y > c.height + 0.5) {
                // Cut by the box's foot, and every later line lies lower.
                cutLineEnd = line.textStart() + line.textLength();
                break;
            }
            laid.whole = line.lineNumber() + 1;
            laid.bottom = y;
            if (c.fit == Fit::Figure && line.naturalTextWidth() > c.width) {
                // A figure's one line runs past the box's side: so would any longer part of it.
                cutLineEnd = 0;
                break;
            }
        }
        layout.endLayout();
        laid.complete = cutLineEnd < 0 && length == text.size();
        if (length == text.size() || (cutLineEnd >= 0 && cutLineEnd <= length - CutMargin))
            return laid;
        length = length > text.size() / 4 ? text.size() : length * 4;
    }
}

// A value's sizes are tried in steps of a quarter point, a figure's widths in steps of 5 %.
constexpr int ShrinkStep = 5;
constexpr int StretchStep = 5;

// The text of a value too long for its box even at the least size, laid out in `layout` at that
// size: what the lines that fit hold, the last of them ending in the mark. Only the last line is
// shortened, character by character, until it holds the mark too.
QString cutWithMark(QTextLayout& layout, const Laid& laid, const QFont& font, QPaintDevice* device,
                    const QString& text, const Control& c)
{
    const QTextLine last = layout.lineAt(laid.whole - 1);
    const qsizetype start = last.textStart();
    // The laid-out text is the caption's first part, line breaks made line separators one for one.
    qsizetype end = start + last.textLength();
    const auto blank = [&](qsizetype i) { return text.at(i).isSpace(); };
    while (end > start && blank(end - 1))
        --end;
    const QFontMetricsF metrics(font, device);
    const auto withMark = [&](qsizetype n) { return text.mid(start, n - start) + CutMark; };
    const auto fits = [&](qsizetype n) { return metrics.horizontalAdvance(withMark(n)) <= c.width; };
    // The most of the last line that fits with the mark: fits(start) is taken as true (a box
    // narrower than the mark alone prints the mark).
    qsizetype lo = start, hi = end + 1;
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    for (;;) {
        qsizetype n = lo;
        if (n > start && text.at(n - 1).isHighSurrogate())
            --n;
        while (n > start && blank(n - 1))
            --n;
        const QString cut = text.left(n) + CutMark;
        // Laid out as it will print: the same lines, the mark on the last. Kerning may want one
        // character less than the measure said.
        if (n == start || layOutCaption(layout, font, device, cut, c).complete)
            return cut;
        lo = n - 1;
    }
}

} // namespace

int leastPixelSize(const Control& c)
{
    const int design = fontOf(c).pixelSize();
    return std::min(design, std::max(LeastPoints * int(PointsToTwips), int(std::lround(design * LeastShare))));
}

namespace {

// The largest of the steps 0 to `over` (exclusive; step 0 known to hold the text) at which `set`
// makes the text lie whole in the box; the layout is left laid out at it.
template <typename Set>
int largestStep(QTextLayout& layout, Laid& laid, QFont& font, QPaintDevice* device, const QString& text,
                const Control& c, int over, const Set& set)
{
    int fits = 0;
    while (over - fits > 1) {
        const int mid = (fits + over) / 2;
        set(font, mid);
        (layOutCaption(layout, font, device, text, c).complete ? fits : over) = mid;
    }
    set(font, fits);
    laid = layOutCaption(layout, font, device, text, c);
    return fits;
}

// The largest size, from `least` (step 0, known to hold the text) in quarter-point steps up to
// the design's size, at which the text lies whole in the box; `over` is the first step not tried.
void largestSize(QTextLayout& layout, Laid& laid, QFont& font, QPaintDevice* device, const QString& text,
                 const Control& c, int least, int design, int over)
{
    const auto sizeAt = [&](QFont& f, int step) { f.setPixelSize(std::min(design, least + step * ShrinkStep)); };
    largestStep(layout, laid, font, device, text, c, over, sizeAt);
}

void setWrapMode(QTextLayout& layout, QTextOption::WrapMode mode)
{
    QTextOption option = layout.textOption();
    option.setWrapMode(mode);
    layout.setTextOption(option);
}

// Laid out in the box at the least size, the text does not lie whole: the other layouts that may
// still hold it there. A value's lines filled to the box's width, a word broken where its line
// ends rather than moved whole to the next line (a make of three words in a narrow column of
// three lines), at the largest size that holds it so; a figure's letters set narrower, to
// LeastStretch, on its one line. Returns false, the layout back as it was, when none does.
bool fitOtherwise(QTextLayout& layout, Laid& laid, QFont& font, PrintedCaption& printed, const Control& c,
                  const QString& text, QPaintDevice* device, int design)
{
    const int least = font.pixelSize();
    if (c.fit == Fit::Figure) {
        const int steps = (100 - LeastStretch) / StretchStep;
        const auto stretchAt = [](QFont& f, int step) { f.setStretch(100 - step * StretchStep); };
        stretchAt(font, steps);
        if (!layOutCaption(layout, font, device, text, c).complete) {
            font.setStretch(QFont::Unstretched);
            return false;
        }
        // Step 0 is the normal width, which does not hold it: search from the narrowest back.
        const auto widthAt = [&](QFont& f, int step) { stretchAt(f, steps - step); };
        const int wider = largestStep(layout, laid, font, device, text, c, steps, widthAt);
        printed.stretch = 100 - (steps - wider) * StretchStep;
        return true;
    }
    setWrapMode(layout, QTextOption::WrapAnywhere);
    if (!layOutCaption(layout, font, device, text, c).complete) {
        setWrapMode(layout, QTextOption::WrapAtWordBoundaryOrAnywhere);
        return false;
    }
    largestSize(layout, laid, font, device, text, c, least, design, (design - least + ShrinkStep - 1) / ShrinkStep + 1);
    printed.filled = true;
    return true;
}

// What a label prints, laid out in `layout` as it prints: a fixed caption or a value that fits as
// designed, in its font; a value too long for its box at the largest size that holds it, trying
// at most the least size and then halving the quarter-point steps between it and the design's
// size; a value that does not fit even at the least size in the other layouts that may hold it
// (fitOtherwise); one that fits in none, cut with the mark at the least size.
PrintedCaption fitCaption(QTextLayout& layout, Laid& laid, const Control& c, const QString& text, QPaintDevice* device)
{
    QFont font = fontOf(c);
    laid = layOutCaption(layout, font, device, text, c);
    if (c.fit == Fit::Wrap || laid.complete)
        return {font, text};
    const int design = font.pixelSize();
    const int least = leastPixelSize(c);
    font.setPixelSize(least);
    laid = layOutCaption(layout, font, device, text, c);
    if (!laid.complete) {
        PrintedCaption printed;
        if (fitOtherwise(layout, laid, font, printed, c, text, device, design)) {
            printed.font = font;
            printed.text = text;
            printed.shrunk = font.pixelSize() < design;
            return printed;
        }
        laid = layOutCaption(layout, font, device, text, c);
        const QString cut = cutWithMark(layout, laid, font, device, text, c);
        laid = layOutCaption(layout, font, device, cut, c);
        return {font, cut, least < design, true};
    }
    // The value fits at the least size (step 0), not at the design's size.
    largestSize(layout, laid, font, device, text, c, least, design, (design - least + ShrinkStep - 1) / ShrinkStep);
    return {font, text, true, false};
}

// How far a value printed smaller is set down in its box: its first line's baseline where the
// design's size would set it, on the line of the caption beside it and of the stationery's
// dotted line, as far as the box has room below its lines.
double dropOf(const PrintedCaption& printed, const Laid& laid, const Control& c, QPaintDevice* device)
{
    if (!printed.shrunk)
        return 0;
    const double rise = QFontMetricsF(fontOf(c), device).ascent() - QFontMetricsF(printed.font, device).ascent();
    return std::max(0.0, std::min(rise, c.height - laid.bottom));
}

QTextOption captionOption(const Control& c)
{
    QTextOption option(Qt::Alignment(alignFlags(c.align)) & Qt::AlignHorizontal_Mask);
    // A word longer than the box breaks where the box ends, as the designs' rows of "x" expect;
    // a figure stays on one line.
    option.setWrapMode(c.fit == Fit::Figure ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// How far a label's text is raised above its box's top. A face that is not the design face's
// twin and rises higher above its baseline than the label's box is high would set its first
// line's foot below the box, into the label the design puts under it: P052, standing for Book
// Antiqua, rises 1.11 em, so the West Bengal title (15.75 pt in a 285-twip box) would stand on
// 349 twips, across the rule line at 265. Such a line is raised until its capitals stand in the
// middle of the box. A twin stands where the design set it, even where it overtops its box.
double captionRaise(const Control& c, const QFont& font, QPaintDevice* device)
{
    const FaceSubstitute* face = substituteOf(c.fontFamily);
    if (!face || face->twin)
        return 0;
    const QFontMetricsF fm(font, device);
    if (fm.ascent() <= c.height)
        return 0;
    return fm.ascent() - (c.height + fm.capHeight()) / 2;
}

// A caption wrapped at word boundaries inside the label's box. Only the lines that lie whole in
// the box print (the first one always, even in a box lower than the font), so no line is ever cut
// through or drawn over what stands below; a value prints smaller, or cut with a mark, to print
// whole (fitCaption). Lines stack as QPainter::drawText stacks them.
void drawCaption(QPainter& p, const Control& c, const QString& text)
{
    QTextLayout layout(QString(), fontOf(c), p.device());
    layout.setTextOption(captionOption(c));
    Laid laid;
    const PrintedCaption printed = fitCaption(layout, laid, c, text, p.device());

    p.save();
    p.translate(0, dropOf(printed, laid, c, p.device()) - captionRaise(c, printed.font, p.device()));
    p.setFont(printed.font);
    p.setPen(c.foreColor);
    // Sideways a line never leaves its box.
    p.setClipRect(QRectF(c.left, c.top, c.width, std::max(c.height, laid.bottom)), Qt::IntersectClip);
    for (int i = 0; i < laid.whole; ++i)
        layout.lineAt(i).draw(&p, QPointF(c.left, c.top));
    p.restore();
}

void drawControl(QPainter& p, const Control& c, int pageNumber)
{
    const QRectF box(c.left, c.top, c.width, c.height);
    switch (c.kind) {
    case Kind::Label: {
        if (!c.caption.isEmpty())
            drawCaption(p, c, captionOnPage(c.caption, pageNumber));
        return;
    }
    case Kind::Line:
        p.setPen(QPen(c.foreColor, PenTwips));
        p.drawLine(QPointF(c.left, c.top), QPointF(c.left + c.width, c.top + c.height));
        return;
    case Kind::Rectangle:
        p.setPen(QPen(c.foreColor, PenTwips));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        return;
    case Kind::RoundedRectangle: {
        p.setPen(QPen(c.foreColor, PenTwips));
        p.setBrush(Qt::NoBrush);
        const double r = std::min(c.width, c.height) / 8.0;
        p.drawRoundedRect(box, r, r);
        return;
    }
    case Kind::Image:
        drawPicture(p, c, box);
        return;
    }
}

} // namespace

QFont printFont(const Control& c)
{
    return fontOf(c);
}

PrintedCaption printedCaption(const Control& c, int pageNumber, QPaintDevice* device)
{
    QTextLayout layout(QString(), fontOf(c), device);
    layout.setTextOption(captionOption(c));
    Laid laid;
    PrintedCaption printed = fitCaption(layout, laid, c, captionOnPage(c.caption, pageNumber), device);
    printed.drop = dropOf(printed, laid, c, device);
    printed.lines = laid.whole;
    return printed;
}

QRectF captionInk(const Control& c, int pageNumber, QPaintDevice* device)
{
    const QString text = captionOnPage(c.caption, pageNumber);
    if (text.isEmpty())
        return {};
    QTextLayout layout(QString(), fontOf(c), device);
    layout.setTextOption(captionOption(c));
    Laid laid;
    const PrintedCaption printed = fitCaption(layout, laid, c, text, device);
    // As drawCaption draws: lines from the box's corner, moved by the drop and the raise, clipped
    // to the box's sides (and to its foot or the last line's, whichever is lower).
    const QPointF at(c.left, c.top + dropOf(printed, laid, c, device) - captionRaise(c, printed.font, device));
    const QRectF clip = QRectF(c.left, c.top, c.width, std::max(c.height, laid.bottom)).translated(0, at.y() - c.top);
    const bool value = c.fit != Fit::Wrap;
    QRectF ink;
    for (int i = 0; i < laid.whole; ++i) {
        const QTextLine line = layout.lineAt(i);
        QRectF glyphs;
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g)
                glyphs |= font.pathForGlyph(indexes[g]).boundingRect().translated(positions[g]);
        }
        if (glyphs.isEmpty())
            continue;
        if (value)
            glyphs = QRectF(glyphs.left(), line.y(), glyphs.width(), line.ascent() + line.descent()) | glyphs;
        ink |= glyphs.translated(at) & clip;
    }
    return ink;
}

QString captionOnPage(const QString& caption, int pageNumber)
{
    return caption == u"%p" ? QString::number(pageNumber) : caption;
}

void drawSection(QPainter& p, const Section& s, double top, int pageNumber, double left)
{
    p.save();
    p.translate(left, top);
    for (const Control& c : s.controls)
        if (c.visible)
            drawControl(p, c, pageNumber);
    p.restore();
}

QString installedFamily(const QString& designFamily)
{
    const FaceSubstitute* face = substituteOf(designFamily);
    return face ? QString::fromLatin1(face->installed) : designFamily;
}

void substituteDesignFonts()
{
    for (const FaceSubstitute& f : Substitutes)
        QFont::insertSubstitution(QString::fromLatin1(f.design), QString::fromLatin1(f.installed));
}

PageLayout layoutPages(const ReportModel& model)
{
    PageLayout out;
    int pageHeader = -1, pageFooter = -1;
    for (int i = 0; i < model.sections.size(); ++i) {
        if (model.sections[i].kind == SectionKind::PageHeader)
            pageHeader = i;
        else if (model.sections[i].kind == SectionKind::PageFooter)
            pageFooter = i;
    }
    const double headerHeight = pageHeader >= 0 ? model.sections[pageHeader].height : 0;
    const double footerHeight = pageFooter >= 0 ? model.sections[pageFooter].height : 0;
    const double bottom = model.pageHeight - footerHeight;

    int page = 0;
    const double top = model.origin.y() + model.marginTop;
    double y = top;
    const auto startPage = [&] {
        if (pageHeader >= 0)
            out.placed.append({page, pageHeader, y});
        y += headerHeight;
    };
    const auto endPage = [&] {
        if (pageFooter >= 0)
            out.placed.append({page, pageFooter, bottom});
    };

    bool pageStarted = false;
    for (int i = 0; i < model.sections.size(); ++i) {
        const Section& s = model.sections[i];
        if (i == pageHeader || i == pageFooter)
            continue;
        if (s.kind == SectionKind::ReportHeader && !pageStarted) {
            out.placed.append({page, i, y});
            y += s.height;
            continue;
        }
        if (!pageStarted) {
            startPage();
            pageStarted = true;
        }
        if (y + s.height > bottom && y > top + headerHeight) {
            endPage();
            ++page;
            y = top;
            startPage();
        }
        out.placed.append({page, i, y});
        y += s.height;
    }
    if (!pageStarted)
        startPage();
    endPage();
    out.pageCount = page + 1;
    return out;
}

void drawPage(QPainter& painter, const ReportModel& model, const PageLayout& layout, int page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Placed& pl : layout.placed)
        if (pl.page == page)
            drawSection(painter, model.sections[pl.section], pl.top, page + 1, model.origin.x() + model.marginLeft);
    painter.restore();
}

void beginTwips(QPainter& painter, const QPaintDevice& device, double zoom)
{
    painter.scale(zoom * device.logicalDpiX() / TwipsPerInch, zoom * device.logicalDpiY() / TwipsPerInch);
}

QImage renderPage(const ReportModel& model, int page, double dpi)
{
    const QSize size(int(std::ceil(model.pageWidth * dpi / TwipsPerInch)),
                     int(std::ceil(model.pageHeight * dpi / TwipsPerInch)));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter p(&image);
    beginTwips(p, image);
    drawPage(p, model, layoutPages(model), page);
    return image;
}

} // namespace Report
