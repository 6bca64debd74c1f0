#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <span>

// The report model every certificate and list report is made of.
//
// A report is a list of sections (bands) in their stored order; each section holds its controls
// in a fixed stored order. Code addresses sections and controls by 1-based position or by name.
// Places and sizes are in twips (1440 to the inch), from the section's top-left corner.
//
// A label whose caption is "%p" prints the number of the page it stands on.
//
// A report's design is a static table (ReportDesign, below). Every build starts from a fresh copy
// of it (ReportModel::fromDesign), so nothing a build changes can leak into the next one.
namespace Report {

enum class Kind { Label, Line, Rectangle, RoundedRectangle, Image };
enum class Align { Left, Centre, Right };
enum class SectionKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

// How a label's text meets its box.
// - Wrap: a fixed caption. It wraps at words inside the box's width; the lines that lie whole in
//   the box print (the first always), the rest is left off. Designs give their captions room.
// - Shrink: a value a build writes (a test's, the centre's, a setting's), whose length no design
//   can know. It wraps the same way; when the lines that fit do not hold the whole value, it prints
//   smaller, down to a least size (renderer.h: leastPixelSize); where its words wrapped whole do
//   not fit even then, its lines are filled to the box's width, a word broken where a line ends;
//   a value too long even so is cut at the end of the last line that fits, marked with an
//   ellipsis. The box never grows or moves.
// - Figure: a number or a code a build writes (a count, a fee, a reading, a certificate number).
//   It fits as a Shrink value does, but on one line: it is never broken, where a part on a line
//   of its own would read as another number; at the least size its letters may be set narrower
//   (renderer.h: LeastStretch) before it is cut.
enum class Fit { Wrap, Shrink, Figure };

struct Font
{
    const char* family = nullptr; // nullptr: the report's own font
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// One control of a design table.
struct ControlDesign
{
    const char* name;
    Kind kind;
    double left, top, width, height;
    const char* caption = "";
    Font font = {};
    Align align = Align::Left;
    QRgb foreColor = 0;       // used when hasForeColor
    bool hasForeColor = false;
    bool visible = true;
    // List reports: in a detail section the column the control shows for each row; in a report
    // footer the column it sums over every row listed.
    const char* dataField = nullptr;
    Fit fit = Fit::Wrap; // labels
};

// A design's label marked as a value a build writes (Fit::Shrink) or as a figure (Fit::Figure).
constexpr ControlDesign asValue(ControlDesign label)
{
    label.fit = Fit::Shrink;
    return label;
}
constexpr ControlDesign asFigure(ControlDesign label)
{
    label.fit = Fit::Figure;
    return label;
}

struct SectionDesign
{
    const char* name;
    SectionKind kind;
    double height;
    std::span<const ControlDesign> controls;
};

struct ReportDesign
{
    const char* name;    // "dsrDLPrint"
    const char* caption; // the preview window's caption
    Font font;           // the report's own font
    double pageWidth;    // paper, twips (A4: 11906 x 16838)
    double pageHeight;
    std::span<const SectionDesign> sections;
    double reportWidth = 0; // list reports: the width the sections take across the paper
    double marginLeft = 0;  // where the sections start, twips from the report's origin (below)
    double marginTop = 0;
};

// A control of a report instance.
struct Control
{
    QString name;
    Kind kind = Kind::Label;
    double left = 0, top = 0, width = 0, height = 0;
    QString caption;
    QString fontFamily; // resolved: never empty
    double fontPoints = 8.25;
    bool bold = false, italic = false, underline = false;
    Align align = Align::Left;
    QColor foreColor = Qt::black;
    bool visible = true;
    QImage picture; // Image controls
    QString dataField; // see ControlDesign::dataField; empty when not bound
    Fit fit = Fit::Wrap; // labels
};

struct Section
{
    QString name;
    SectionKind kind = SectionKind::Detail;
    double height = 0;
    QList<Control> controls;

    // 1-based position in the stored order. Throws TovixError 9 (subscript out of range).
    Control& control(int position);
    const Control& control(int position) const;
    // By name (exact). Throws TovixError 9 when no control has it.
    Control& control(const QString& name);
    const Control& control(const QString& name) const;
};

class ReportModel
{
public:
    static ReportModel fromDesign(const ReportDesign& design);

    QString name;
    QString caption;
    double pageWidth = 11906;
    double pageHeight = 16838;
    double reportWidth = 0;
    // Where the report's positions count from, twips from the paper's top-left corner: the
    // printable area's corner of the printer it goes to (certificates, Printer::pageOrigin), or
    // the paper's own corner. The margins and every section's controls count from it.
    QPointF origin;
    double marginLeft = 0, marginTop = 0;
    QList<Section> sections;

    // 1-based position, or name. Throw TovixError 9 when there is none.
    Section& section(int position);
    const Section& section(int position) const;
    Section& section(const QString& name);
    const Section& section(const QString& name) const;

    // Section `section` (1-based), control `position` (1-based).
    Control& control(int section, int position) { return this->section(section).control(position); }
    const Control& control(int section, int position) const { return this->section(section).control(position); }
};

} // namespace Report
