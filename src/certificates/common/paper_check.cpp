#include "certificates/common/paper_check.h"

#include "platform/report/renderer.h"

#include <QRectF>

#include <algorithm>

namespace PaperCheck {

namespace {

bool prints(const Report::Control& c)
{
    if (!c.visible)
        return false;
    return c.kind != Report::Kind::Label || !c.caption.isEmpty() || c.fit != Report::Fit::Wrap;
}

} // namespace

QList<OffPaper> itemsOffPaper(const Report::ReportModel& m)
{
    QList<OffPaper> out;
    const Report::PageLayout pages = Report::layoutPages(m);
    for (const Report::Placed& p : pages.placed) {
        const Report::Section& s = m.sections[p.section];
        for (int i = 0; i < s.controls.size(); ++i) {
            const Report::Control& c = s.controls[i];
            if (!prints(c))
                continue;
            const QRectF box = QRectF(c.left, c.top, c.width, c.height)
                                   .normalized()
                                   .translated(m.origin.x() + m.marginLeft, p.top);
            const std::pair<Edge, double> beyond[] = {{Edge::Left, -box.left()},
                                                      {Edge::Top, -box.top()},
                                                      {Edge::Right, box.right() - m.pageWidth},
                                                      {Edge::Bottom, box.bottom() - m.pageHeight}};
            const auto far = std::max_element(std::begin(beyond), std::end(beyond),
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
            if (far->second > 0)
                out.append({p.section + 1, i + 1, far->first, far->second});
        }
    }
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
