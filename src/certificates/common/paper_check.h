#pragma once

#include "platform/report/report.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// Whether a certificate stays on its paper: the items of a report model, placed as its builder
// places them, whose ink reaches past an edge of the paper.
//
// An item counts as far as what it prints reaches (reach()): a rule or a frame with its pen, the
// photograph's whole box, a label the ink of its caption as the model holds it, a value that
// breaks onto more lines or prints smaller its whole box besides. The empty end of a
// label's box prints nothing and counts for nothing, and neither does a label with no caption or
// a hidden item. The caller puts into each label what it can print at most (a value as long as
// the program can make it). An item stands where the renderer draws it: the section's place on its
// page (Report::layoutPages, from the model's origin and margins) plus the control's place.
namespace PaperCheck {

enum class Edge { Left, Top, Right, Bottom };

struct OffPaper
{
    int section = 0;  // 1-based
    int position = 0; // 1-based, in the section's stored order
    Edge edge = Edge::Left;
    double twips = 0; // how far the item's ink reaches past that edge (its farthest edge)
    bool pastTolerated = false; // counted from where the item reaches in the tolerated model
};

// Where a visible control leaves ink, twips from its section's corner; empty when it prints
// nothing.
QRectF reach(const Report::Control& control);

// Every item whose ink reaches past an edge of the area (twips from the paper's corner; the
// model's whole page when none is given), the farthest out first (in stored order among equals).
// With a tolerated model (the same certificate placed otherwise), an item may reach as far as it
// reaches there.
QList<OffPaper> itemsOffPaper(const Report::ReportModel& model, const std::optional<QRectF>& area = std::nullopt,
                              const Report::ReportModel* tolerated = nullptr);

// "the left edge", "the top edge", "the right edge", "the bottom edge".
QString edgeText(Edge edge);

} // namespace PaperCheck
