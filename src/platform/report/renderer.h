#pragma once

#include "platform/report/report.h"

#include <QFont>
#include <QList>
#include <QRectF>

class QFont;
class QPaintDevice;
class QPainter;

// Draws a report model: one logical unit is one twip, the page's top-left corner is the paper's.
// The same code serves the preview (QWidget/QImage), the printer and PDF files.
namespace Report {

// Where each section prints: page (0-based) and top in twips on that page. Sections are stacked
// in stored order from the report's top margin (each drawn from its left margin), both counted
// from the report's origin; a section that
// does not fit on the rest of a page starts a new one, with the page header and page footer
// repeated on every page.
struct Placed
{
    int page = 0;
    int section = 0; // 0-based index into ReportModel::sections
    double top = 0;
};
struct PageLayout
{
    int pageCount = 1;
    QList<Placed> placed;
};
PageLayout layoutPages(const ReportModel& model);

// The font a design's family prints with on this system ("Arial" -> "Liberation Sans").
QString installedFamily(const QString& designFamily);
// Makes every QFont of a design's family (windows included) use that same face; run once at
// start-up.
void substituteDesignFonts();

// The font a label's design gives it, sized in twips (a pixel is a twip).
QFont printFont(const Control& control);

// The least size a value (Fit::Shrink, Fit::Figure) prints at: 6 pt, or 60 % of its design's size where that
// is more. 6 pt is the small print of the forms themselves (the Tamil Nadu seal's caption is
// 6.75 pt): Arial capitals 1.5 mm high, clean from any counter printer at 300 dpi. The share
// keeps a value set large (a centre's name in 12 pt) from dropping to a footnote beside its
// heading; at 60 % the longest values of a real centre still print whole, the owner's name of
// West Bengal's 9.75 pt row included (it needs 64 %).
inline constexpr int LeastPoints = 6;
inline constexpr double LeastShare = 0.6;
int leastPixelSize(const Control& label);

// How narrow a figure's letters may be set (percent of their width) where the least size does not
// hold it on its one line: a certificate number of twenty characters, its centre's codes in the
// widest capitals, in a form's room for it. At 80 % the letters keep their height and their shapes
// apart.
inline constexpr int LeastStretch = 80;

// Ends a value cut because it does not fit its box even at the least size.
inline constexpr QChar CutMark = QChar(0x2026); // "…"

// What a label prints on a page (1-based), as the renderer lays it out on that device (nullptr:
// the screen's metrics): the font at the size it prints with, and its text: the caption as it
// stands, or a value cut at the end of the last line that fits and ending in CutMark. A value that
// does not lie whole in its box at the least size with its words wrapped whole tries the other
// layouts first (PrintedCaption::filled, ::stretch), and is cut only where none holds it. A fixed
// caption (Fit::Wrap) always has its design's font and its whole caption, of which the lines
// that lie whole in the box print.
struct PrintedCaption
{
    QFont font; // with its stretch: a figure set narrower
    QString text;
    bool shrunk = false; // printed smaller than designed
    bool cut = false;    // ends in CutMark
    // How far the lines stand below the box's top (twips): a value printed smaller keeps its
    // first line's baseline where its design's size would set it, as far as the box has room.
    double drop = 0;
    int lines = 1; // the lines that print
    // A value whose words, wrapped whole, take more lines than its box holds even at the least
    // size: its lines are filled to the box's width, a word broken where a line ends.
    bool filled = false;
    int stretch = 100; // a figure's letters set narrower (percent of their width)
};
PrintedCaption printedCaption(const Control& label, int pageNumber = 1, QPaintDevice* device = nullptr);

// Where a label's caption leaves ink when it prints on a page (1-based), in twips from its
// section's corner, laid out as the renderer draws it (size, alignment, drop, the lines that
// print) and never beyond its box's sides: the outlines of its glyphs; a value's lines (Fit::Shrink,
// Fit::Figure) reach up and down as far as their font does, whatever letters a value brings. An
// empty rectangle when it prints nothing (no caption, or nothing but blanks).
QRectF captionInk(const Control& label, int pageNumber = 1, QPaintDevice* device = nullptr);


// The caption a label prints on a page (1-based): "%p" is the page number.
QString captionOnPage(const QString& caption, int pageNumber);

// Draws one section with its top at `top` and its left edge at `left` (twips); labels captioned
// "%p" print pageNumber.
void drawSection(QPainter& painter, const Section& section, double top, int pageNumber, double left = 0);

// Draws one page onto a painter whose coordinates are twips from the paper's top-left corner.
void drawPage(QPainter& painter, const ReportModel& model, const PageLayout& layout, int page);

// Sets up a painter on a device (printer, PDF, image, widget) so that one unit is one twip at the
// given scale (1.0 = true size at the device's resolution).
void beginTwips(QPainter& painter, const QPaintDevice& device, double zoom = 1.0);

// The page rendered into an image at the given resolution (dots per inch), white background.
QImage renderPage(const ReportModel& model, int page, double dpi);

} // namespace Report
