/*
 * Looks up a report model's sections and controls by 1-based position or by exact name, and builds
 * a fresh model from a static design table. Every lookup goes through two shared templates, so
 * sections and controls fail the same way: TovixError 9 when nothing matches. fromDesign copies
 * the sections and their controls in stored order, turning each Latin-1 design string into a
 * QString and settling each control's font.
 */
#include "platform/report/report.h"

#include "platform/tovix_error.h"

namespace Report {

namespace {

[[noreturn]] void outOfRange()
{
    throw TovixError(9, QStringLiteral("Subscript out of range"));
}

template <class List, class Item>
Item& byPosition(List& list, int position)
{
    // Positions are 1-based. With three controls, position 3 gives index 2, while 0 and 4 both
    // throw.
    if (position < 1 || position > list.size())
        outOfRange();
    return list[position - 1];
}

template <class List, class Item>
Item& byName(List& list, const QString& name)
{
    // A linear scan with an exact, case-sensitive match. When names repeat, the first in stored
    // order is returned.
    for (Item& item : list)
        if (item.name == name)
            return item;
    // outOfRange never returns, so the end of the function needs no return statement.
    outOfRange();
}

} // namespace

Control& Section::control(int position) { return byPosition<QList<Control>, Control>(controls, position); }
const Control& Section::control(int position) const
{
    // Item is given as const Control, so a const list hands back a const reference.
    return byPosition<const QList<Control>, const Control>(controls, position);
}
Control& Section::control(const QString& name) { return byName<QList<Control>, Control>(controls, name); }
const Control& Section::control(const QString& name) const
{
    return byName<const QList<Control>, const Control>(controls, name);
}

Section& ReportModel::section(int position) { return byPosition<QList<Section>, Section>(sections, position); }
const Section& ReportModel::section(int position) const
{
    return byPosition<const QList<Section>, const Section>(sections, position);
}
Section& ReportModel::section(const QString& name) { return byName<QList<Section>, Section>(sections, name); }
const Section& ReportModel::section(const QString& name) const
{
    return byName<const QList<Section>, const Section>(sections, name);
}

ReportModel ReportModel::fromDesign(const ReportDesign& design)
{
    ReportModel m;
    m.name = QString::fromLatin1(design.name);
    m.caption = QString::fromLatin1(design.caption);
    m.pageWidth = design.pageWidth;
    m.pageHeight = design.pageHeight;
    m.reportWidth = design.reportWidth;
    m.marginLeft = design.marginLeft;
    m.marginTop = design.marginTop;
    m.sections.reserve(qsizetype(design.sections.size()));
    for (const SectionDesign& sd : design.sections) {
        Section s;
        s.name = QString::fromLatin1(sd.name);
        s.kind = sd.kind;
        s.height = sd.height;
        s.controls.reserve(qsizetype(sd.controls.size()));
        for (const ControlDesign& cd : sd.controls) {
            Control c;
            c.name = QString::fromLatin1(cd.name);
            c.kind = cd.kind;
            c.left = cd.left;
            c.top = cd.top;
            c.width = cd.width;
            c.height = cd.height;
            c.caption = QString::fromLatin1(cd.caption);
            // A control whose own family is null takes the report's whole Font, with its size and
            // styles, not just the family name.
            const Font& f = cd.font.family ? cd.font : design.font;
            c.fontFamily = QString::fromLatin1(f.family);
            c.fontPoints = f.points;
            c.bold = f.bold;
            c.italic = f.italic;
            c.underline = f.underline;
            c.align = cd.align;
            // Without hasForeColor, foreColor keeps Control's default of black.
            if (cd.hasForeColor)
                c.foreColor = QColor::fromRgb(cd.foreColor);
            c.visible = cd.visible;
            // A null dataField leaves the string empty, which marks the control as unbound.
            if (cd.dataField)
                c.dataField = QString::fromLatin1(cd.dataField);
            c.fit = cd.fit;
            s.controls.append(std::move(c));
        }
        m.sections.append(std::move(s));
    }
    return m;
}

} // namespace Report
