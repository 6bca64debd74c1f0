#pragma once

#include "platform/report/report.h"

#include <QString>
#include <QVariantList>

// Printing on pre-printed stationery ("without label"): the builder hides the controls the
// stationery already carries and moves the values to the positions of the layout's alignment row.
//
// AlignmentRow: the single row of a layout's alignment table (tbl_DLAlignments and its like), read
// with "select * from" the table and used by column ordinal. Every value is a number of twips.
// Columns: the current block from 0 (Left/Top pairs, the photograph's Left, Top, Height, Width,
// offsets, the Move All pair), spare columns, then the factory defaults block, which printing
// never reads.
class AlignmentRow
{
public:
    // The first row of the table. The name must be one of the layouts' alignment tables
    // ("tbl_XXAlignments"). Throws TovixError 3021 when the table has no row, database errors as
    // they come. With columns, only those (selected by name, in that order) are read.
    static AlignmentRow read(const QString& table, const QStringList& columns = {});
    explicit AlignmentRow(QVariantList values) : m_values(std::move(values)) {}

    int size() const { return int(m_values.size()); }
    // Throws TovixError 94 (invalid use of Null) for an empty cell, 13 for one that holds no
    // number, 9 for a column the row does not have.
    double value(int column) const;
    // value() to the nearest whole number, halves to the even one, as a 16-bit integer. Throws
    // TovixError 6 (overflow) outside -32768..32767.
    qint16 int16(int column) const;
    // The same row with values[k] in column columns[k] (a column the row does not have: TovixError
    // 9): what a page-setup window's boxes would make of it.
    AlignmentRow with(const QList<int>& columns, const QList<double>& values) const;

private:
    QVariantList m_values;
};

// The print mode as the setting WITHLABEL holds it: "True"/"False" (empty counts False, as
// start-up treats it). Any other text throws TovixError 13 (type mismatch).
bool WithLabelSetting();

// A number of twips to a 16-bit integer: nearest, halves to even; TovixError 6 outside the range.
qint16 ToInt16(double v);

// Placement primitives on a report's controls.
// Visible = False on positions first..last (1-based, inclusive).
void HideControls(Report::Section& section, int first, int last);
// Left, then Top.
void PlaceAt(Report::Control& c, double left, double top);
// Left += dx, Top += dy.
void MoveBy(Report::Control& c, double dx, double dy);
