#pragma once

#include "platform/report/report.h"

#include <QList>
#include <QString>

// Whether a certificate stays on its paper: the items of a report model, placed as its builder
// places them, whose box reaches past an edge of the paper.
//
// An item is what prints: a visible control that is a line, a frame, the photograph, a label with
// a caption, or a value or figure label (a build fills it, so its box counts before it has a
// value). Its box stands where the renderer draws it: the section's place on its page
// (Report::layoutPages, from the model's origin and margins) plus the control's Left and Top, with
// its Width and Height.
namespace PaperCheck {

enum class Edge { Left, Top, Right, Bottom };

struct OffPaper
{
    int section = 0;  // 1-based
    int position = 0; // 1-based, in the section's stored order
    Edge edge = Edge::Left;
    double twips = 0; // how far the box reaches past that edge (its farthest edge)
};

// Every item off the paper, the farthest out first (in stored order among equals).
QList<OffPaper> itemsOffPaper(const Report::ReportModel& model);

// "the left edge", "the top edge", "the right edge", "the bottom edge".
QString edgeText(Edge edge);

} // namespace PaperCheck
