#pragma once

#include "platform/report/report.h"

#include <QFont>
#include <QList>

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

// The font a label prints with, sized in twips (a pixel is a twip).
QFont printFont(const Control& control);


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
