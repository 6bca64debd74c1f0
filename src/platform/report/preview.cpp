/*
 * Shows every page of a report model as a ready-drawn image inside a scroll area.
 * ReportPreviewPane owns a Pages widget as its scrolled content; setZoom() and refresh() pass the
 * model and zoom to Pages::render(), which lays out the pages, draws each into a white image and
 * fixes the widget's size to hold them all. paintEvent() then only copies the images that meet the
 * exposed area.
 */
#include "platform/report/preview.h"

#include "platform/report/renderer.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int Gap = 12; // pixels around and between pages
}

// The pages, each drawn once into an image when the model or the zoom changes.
class ReportPreviewPane::Pages : public QWidget
{
public:
    // paintEvent fills the whole exposed rect itself, so Qt need not clear it first.
    explicit Pages(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    void render(const Report::ReportModel* model, double zoom)
    {
        // With a null model no images remain and the widget shrinks to 2*Gap wide by Gap high.
        m_images.clear();
        if (model) {
            const Report::PageLayout layout = Report::layoutPages(*model);
            // Pages are measured in twips (1440 per inch): at 96 dpi and zoom 1, a width of 11906
            // twips gives ceil(793.7) = 794 pixels.
            const double dpi = logicalDpiX() * zoom;
            const QSize size(int(std::ceil(model->pageWidth * dpi / 1440.0)),
                             int(std::ceil(model->pageHeight * dpi / 1440.0)));
            for (int page = 0; page < layout.pageCount; ++page) {
                QImage image(size, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter p(&image);
                p.scale(dpi / 1440.0, logicalDpiY() * zoom / 1440.0);
                Report::drawPage(p, *model, layout, page);
                p.end();
                m_images.append(image);
            }
        }
        // Gap above every page and once below the last: two pages of 1123 pixels give h = 12 +
        // 2*(1123+12) = 2282.
        int w = 0, h = Gap;
        for (const QImage& i : m_images) {
            w = std::max(w, i.width());
            h += i.height() + Gap;
        }
        setFixedSize(w + 2 * Gap, h);
        update();
    }
    int count() const { return int(m_images.size()); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(128, 128, 128));
        int y = Gap;
        for (const QImage& i : m_images) {
            const QRect r(Gap, y, i.width(), i.height());
            // The frame is drawn one pixel outside the page's top and left edges.
            if (r.intersects(e->rect())) {
                p.drawImage(r.topLeft(), i);
                p.setPen(Qt::black);
                p.drawRect(r.adjusted(-1, -1, 0, 0));
            }
            y += i.height() + Gap;
        }
    }

private:
    QList<QImage> m_images;
};

ReportPreviewPane::ReportPreviewPane(const Report::ReportModel* model, QWidget* parent)
    : QScrollArea(parent), m_model(model), m_pages(new Pages(this))
{
    setObjectName(QStringLiteral("ReportPreviewPane"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(m_pages);
}

void ReportPreviewPane::setZoom(double zoom)
{
    m_zoom = zoom;
    refresh();
}

void ReportPreviewPane::refresh()
{
    // Each call lays out and draws every page again, whatever is in view.
    m_pages->render(m_model, m_zoom);
}

int ReportPreviewPane::pageCount() const
{
    return m_pages->count();
}
