#include "certificates/common/paper_check.h"

#include "platform/report/renderer.h"

#include <QHash>
#include <QRectF>

#include <algorithm>

namespace PaperCheck {

// The pen the renderer draws rules and frames with, half of it outside their line.
constexpr double PenTwips = 15;

QRectF reach(const Report::Control& c)
{
    if (!c.visible)
        return {};
    const QRectF box = QRectF(c.left, c.top, c.width, c.height).normalized();
    switch (c.kind) {
    case Report::Kind::Label: {
        QRectF ink = Report::captionInk(c);
        if (c.fit == Report::Fit::Wrap || ink.isEmpty())
            return ink;
        // A value that does not print on one line at its design's size and width could as well be one that
        // fills the box: any other text of its length breaks or shrinks elsewhere.
        const Report::PrintedCaption printed = Report::printedCaption(c);
        if (printed.shrunk || printed.cut || printed.lines > 1 || printed.filled || printed.stretch < 100)
            return ink | box;
        // Whatever letter a value begins (or ends) with, it starts at the side it is aligned to.
        if (c.align == Report::Align::Left)
            ink.setLeft(std::min(ink.left(), box.left()));
        else if (c.align == Report::Align::Right)
            ink.setRight(std::max(ink.right(), box.right()));
        return ink;
    }
    case Report::Kind::Image: return box;
    case Report::Kind::Line:
    case Report::Kind::Rectangle:
    case Report::Kind::RoundedRectangle: break;
    }
    const double half = PenTwips / 2;
    return box.adjusted(-half, -half, half, half);
}

namespace {

// Calls f(section, position, reach on the paper) for every item that leaves ink, as the renderer
// places it (positions 0-based).
template <typename F>
void forEachReach(const Report::ReportModel& m, F f)
{
    const Report::PageLayout pages = Report::layoutPages(m);
    for (const Report::Placed& p : pages.placed) {
        const Report::Section& s = m.sections[p.section];
        for (int i = 0; i < s.controls.size(); ++i) {
            const QRectF box = reach(s.controls[i]);
            if (!box.isEmpty())
                f(p.section, i, box.translated(m.origin.x() + m.marginLeft, p.top));
        }
    }
}

} // namespace

QList<OffPaper> itemsOffPaper(const Report::ReportModel& m, const std::optional<QRectF>& within,
                              const Report::ReportModel* tolerated)
{
    const QRectF paper = within.value_or(QRectF(0, 0, m.pageWidth, m.pageHeight));
    QHash<std::pair<int, int>, QRectF> already;
    if (tolerated)
        forEachReach(*tolerated, [&](int section, int position, const QRectF& box) { already.insert({section, position}, box); });
    QList<OffPaper> out;
    forEachReach(m, [&](int section, int position, const QRectF& box) {
        const QRectF area = paper | already.value({section, position});
        struct Side
        {
            Edge edge;
            double beyond;
            bool tolerated; // the item reaches past the paper's edge there at the tolerated place
        };
        const Side sides[] = {{Edge::Left, area.left() - box.left(), area.left() < paper.left()},
                              {Edge::Top, area.top() - box.top(), area.top() < paper.top()},
                              {Edge::Right, box.right() - area.right(), area.right() > paper.right()},
                              {Edge::Bottom, box.bottom() - area.bottom(), area.bottom() > paper.bottom()}};
        const Side* far = std::max_element(std::begin(sides), std::end(sides),
                                           [](const Side& a, const Side& b) { return a.beyond < b.beyond; });
        if (far->beyond > 0)
            out.append({section + 1, position + 1, far->edge, far->beyond, far->tolerated});
    });
    std::stable_sort(out.begin(), out.end(), [](const OffPaper& a, const OffPaper& b) { return a.twips > b.twips; });
    return out;
}

QString edgeText(Edge edge)
{
    switch (edge) {
    case Edge::Left: return QStringLiteral("the left edge");
    case Edge::Top: return QStringLiteral("the top edge");
    case Edge::Right: return QStringLiteral("the right edge");
    case Edge::Bottom: return QStringLiteral("the bottom edge");
    }
    return {};
}

} // namespace PaperCheck
