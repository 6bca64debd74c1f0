/*
 * Shows a PageSource's pages stacked top to bottom in a scroll area while later pages are still
 * being found. start() finds the first page and sizes the inner Pages widget. It then holds the
 * search back until the first paint calls pagesOnScreen, or FindAfterMs has passed. After that, a
 * zero-interval timer runs findMore in slices of FindSliceMs, growing the widget and emitting
 * pagesFound. A read failure, whether from the search or from drawing a page, stops the search and
 * is reported once through failed, until readAgain clears it.
 */
#include "platform/report/paged_preview.h"

#include "platform/tovix_error.h"

#include <QElapsedTimer>
#include <QList>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include <cmath>

namespace {
constexpr int Gap = 12;         // pixels around and between pages
constexpr int KeptImages = 6;   // drawn pages kept for repainting
constexpr int FindSliceMs = 15; // time given to finding pages per idle turn
// The later pages are looked for once the first is on screen; should no paint come (a pane
// that is not shown), this long after start() at the latest.
constexpr int FindAfterMs = 100;
} // namespace

class PagedPreviewPane::Pages : public QWidget
{
public:
    Pages(Report::PageSource* source, PagedPreviewPane* pane) : QWidget(pane), m_source(source), m_pane(pane)
    {
        // paintEvent fills its whole exposed rectangle with gray first, so Qt does not need to
        // clear the background.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void forgetDrawn()
    {
        m_kept.clear();
        update();
    }

    void reset(double zoom)
    {
        m_kept.clear();
        m_zoom = zoom;
        const double dpiX = logicalDpiX() * zoom, dpiY = logicalDpiY() * zoom;
        // Twips divided by 1440 give inches, times the zoomed DPI gives pixels: 11906 twips at 96
        // dpi and zoom 1 gives ceil(793.8) = 794 px.
        m_pageSize = QSize(int(std::ceil(m_source->pageWidth() * dpiX / 1440.0)),
                           int(std::ceil(m_source->pageHeight() * dpiY / 1440.0)));
        resizeToPages();
    }

    void resizeToPages()
    {
        // Room for at least one page even before any page is known.
        const int n = std::max(1, m_source->knownPages());
        // The height is one gap above each page plus one gap below the last page.
        setFixedSize(m_pageSize.width() + 2 * Gap, Gap + n * (m_pageSize.height() + Gap));
        update();
    }

    double zoom() const { return m_zoom; }

    bool isKept(int page) const
    {
        for (const Kept& k : m_kept)
            if (k.page == page)
                return true;
        return false;
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(128, 128, 128));
        const int step = m_pageSize.height() + Gap;
        if (step <= 0)
            return;
        // Only pages touching the exposed rectangle are drawn. For example, with a step of 1135
        // and a rect top of 2300, drawing starts at page (2300-12)/1135 = 2.
        const int first = std::max(0, (e->rect().top() - Gap) / step);
        // Clamped to the known pages; with none known, last is -1 and nothing is drawn.
        const int last = std::min(m_source->knownPages() - 1, e->rect().bottom() / step);
        for (int page = first; page <= last; ++page) {
            const QRect r(Gap, Gap + page * step, m_pageSize.width(), m_pageSize.height());
            if (!r.intersects(e->rect()))
                continue;
            p.drawImage(r.topLeft(), image(page));
            p.setPen(Qt::black);
            p.drawRect(r.adjusted(-1, -1, 0, 0));
        }
        // Every paint reports to the pane, but pagesOnScreen acts only while the search is
        // waiting.
        m_pane->pagesOnScreen();
    }

private:
    struct Kept
    {
        int page;
        QImage image;
    };

    // The page as drawn, or, when its rows cannot be read (now, or since a failure), a page that
    // says so; that one is not kept, so that the page is drawn whole once it reads again.
    QImage image(int page)
    {
        for (qsizetype i = 0; i < m_kept.size(); ++i)
            if (m_kept[i].page == page) {
                // A page found in the cache moves to the end, so the page used least recently is
                // removed first.
                m_kept.move(i, m_kept.size() - 1);
                return m_kept.last().image;
            }
        QImage image(m_pageSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        // After a failure no page is drawn until readAgain, so repaints do not read again and
        // again.
        if (!m_pane->hasFailed()) {
            QPainter p(&image);
            // Uses the same twips-to-pixels factor that reset used for the page size.
            p.scale(logicalDpiX() * m_zoom / 1440.0, logicalDpiY() * m_zoom / 1440.0);
            try {
                m_source->drawPage(p, page);
                p.end();
                if (m_kept.size() >= KeptImages)
                    m_kept.removeFirst();
                m_kept.append({page, image});
                return image;
            } catch (const TovixError& e) {
                p.end();
                // Marks the pane as failed, then falls through to the placeholder page.
                m_pane->readFailed(e.number, e.description);
            }
        }
        // The second fill wipes whatever the failed draw left behind.
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::darkGray);
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("This page could not be read."));
        return image;
    }

    Report::PageSource* m_source;
    PagedPreviewPane* m_pane;
    QList<Kept> m_kept;
    QSize m_pageSize;
    double m_zoom = 1.0;
};

PagedPreviewPane::PagedPreviewPane(Report::PageSource* source, QWidget* parent)
    : QScrollArea(parent), m_source(source), m_pages(new Pages(source, this)), m_finder(new QTimer(this)),
      m_findLater(new QTimer(this))
{
    setObjectName(QStringLiteral("PagedPreviewPane"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(m_pages);
    // An interval of 0 fires whenever the event loop is idle, so search slices take turns with
    // painting and input.
    m_finder->setInterval(0);
    connect(m_finder, &QTimer::timeout, this, &PagedPreviewPane::findMore);
    m_findLater->setSingleShot(true);
    m_findLater->setInterval(FindAfterMs);
    connect(m_findLater, &QTimer::timeout, this, &PagedPreviewPane::pagesOnScreen);
}

void PagedPreviewPane::start()
{
    m_finder->stop();
    m_findLater->stop();
    m_searchWaits = false;
    m_failed = false;
    // A read error on the first page is not caught here, so it propagates to the caller of
    // start().
    m_source->findPage(0);
    m_pages->reset(effectiveZoom());
    emit pagesFound(m_source->knownPages(), m_source->complete());
    // The first page goes on screen first: idle turns taken by the search before the first paint
    // would make the wait for it grow with the report's length.
    if (!m_source->complete()) {
        m_searchWaits = true;
        m_findLater->start();
    }
}

void PagedPreviewPane::pagesOnScreen()
{
    if (!m_searchWaits)
        return;
    // Cleared first, so later paints do not restart the finder.
    m_searchWaits = false;
    m_findLater->stop();
    m_finder->start();
}

void PagedPreviewPane::findMore()
{
    QElapsedTimer slice;
    slice.start();
    try {
        // Each turn finds pages until 15 ms have passed. A page that starts just before the limit
        // still finishes, so a slice can run longer than 15 ms.
        while (!m_source->complete() && slice.elapsed() < FindSliceMs)
            m_source->findNextPage();
    } catch (const TovixError& e) {
        // Pages found before the failure stay shown, so the widget is resized to cover them.
        m_pages->resizeToPages();
        readFailed(e.number, e.description);
        return;
    }
    if (m_source->complete())
        m_finder->stop();
    m_pages->resizeToPages();
    emit pagesFound(m_source->knownPages(), m_source->complete());
}

void PagedPreviewPane::readFailed(int number, const QString& description)
{
    m_finder->stop();
    m_findLater->stop();
    m_searchWaits = false;
    // The search is stopped on every failure, but the signals are emitted only once, so a failed
    // search plus several failed page draws give a single error.
    if (m_failed)
        return;
    m_failed = true;
    // Reports complete as false so the view does not announce the report as finished.
    emit pagesFound(m_source->knownPages(), false);
    emit failed(number, description);
}

void PagedPreviewPane::readAgain()
{
    if (!m_failed)
        return;
    m_failed = false;
    // Cached images are dropped so every page is drawn again. Placeholders were never cached.
    m_pages->forgetDrawn();
    if (!m_source->complete()) {
        m_finder->start();
    } else {
        m_pages->resizeToPages();
        emit pagesFound(m_source->knownPages(), true);
    }
}

void PagedPreviewPane::setZoom(double zoom)
{
    m_zoom = zoom;
    m_pages->reset(effectiveZoom());
}

double PagedPreviewPane::effectiveZoom() const
{
    // A positive zoom is fixed; zero or less means fit the page width to the view.
    if (m_zoom > 0)
        return m_zoom;
    const double trueWidth = m_source->pageWidth() * logicalDpiX() / 1440.0;
    // When the vertical bar is hidden, its width is set aside anyway, so the fit stays the same
    // when the bar appears. A visible bar is already excluded from the viewport width.
    const int scrollBar = verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width();
    const double available = viewport()->width() - scrollBar - 2 * Gap;
    // Example: 700 px available for a 794 px page gives a zoom of 0.88; the result is kept between
    // 0.25 and 1.0.
    return trueWidth > 0 ? std::clamp(available / trueWidth, 0.25, 1.0) : 1.0;
}

void PagedPreviewPane::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (m_zoom > 0)
        return;
    const double zoom = effectiveZoom();
    // Small changes are ignored, so minor resizes keep the drawn images.
    if (std::abs(zoom - m_pages->zoom()) > 0.005)
        m_pages->reset(zoom);
}

int PagedPreviewPane::pageCount() const
{
    return m_source->knownPages();
}

bool PagedPreviewPane::isDrawn(int page) const
{
    // True only for pages currently held in the image cache.
    return m_pages->isKept(page);
}
