/*
 * Reads the single row of a layout's alignment table into a list of QVariants and hands its cells
 * out by ordinal as numbers, refusing Null, text that is not a number and missing columns with
 * their own TovixError codes. with() returns a changed copy for page-setup previews. Helpers read
 * the WITHLABEL setting, round twips to 16-bit integers and hide or move report controls.
 */
#include "certificates/common/alignment.h"

#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

#include <QRegularExpression>
#include <QSqlRecord>

AlignmentRow AlignmentRow::read(const QString& table, const QStringList& columns)
{
    // The table and column names are our own constants; anything else is refused, never pasted.
    static const QRegularExpression name(QStringLiteral("^tbl_[A-Z]{2}Alignments$"));
    // A letter, then letters or digits: no spaces, quotes or punctuation can reach the SQL text.
    static const QRegularExpression column(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
    if (!name.match(table).hasMatch())
        throw TovixError(ErrorNo::DatabaseFailure, QStringLiteral("Unknown alignment table ") + table);
    for (const QString& c : columns)
        if (!column.match(c).hasMatch())
            throw TovixError(ErrorNo::DatabaseFailure, QStringLiteral("Unknown alignment column ") + c);
    // No columns selects *, so ordinals follow the table's own column order; otherwise they follow
    // the order of the list.
    const QString what = columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", "));
    QSqlQuery q = sqlExec(QStringLiteral("select ") + what + QStringLiteral(" from ") + table);
    // Only the first row is read; any further rows are ignored.
    if (!nextRow(q))
        throw TovixError(ErrorNo::NoCurrentRecord,
                         QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                        "Requested operation requires a current record."));
    QVariantList values;
    const int n = q.record().count();
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values << q.value(i);
    return AlignmentRow(std::move(values));
}

double AlignmentRow::value(int column) const
{
    if (column < 0 || column >= m_values.size())
        throw TovixError(9, QStringLiteral("Subscript out of range"));
    const QVariant& v = m_values[column];
    // Null is refused with its own error rather than converted to a number.
    if (v.isNull())
        throw TovixError(94, QStringLiteral("Invalid use of Null"));
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return d;
}

qint16 AlignmentRow::int16(int column) const
{
    return ToInt16(value(column));
}

AlignmentRow AlignmentRow::with(const QList<int>& columns, const QList<double>& values) const
{
    // The two lists must be the same length; Q_ASSERT checks this only in debug builds.
    Q_ASSERT(columns.size() == values.size());
    // Works on a copy; this row is left unchanged.
    QVariantList changed = m_values;
    for (qsizetype k = 0; k < columns.size(); ++k) {
        if (columns[k] < 0 || columns[k] >= changed.size())
            throw TovixError(9, QStringLiteral("Subscript out of range"));
        // If a column appears twice, the later value wins.
        changed[columns[k]] = values[k];
    }
    return AlignmentRow(std::move(changed));
}

bool WithLabelSetting()
{
    const QString text = SettingsStore::get(QStringLiteral("WITHLABEL"));
    // A missing or empty setting counts as False.
    if (text.isEmpty())
        return false;
    const std::optional<bool> b = Num::toBool(text);
    if (!b)
        throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return *b;
}

qint16 ToInt16(double v)
{
    const double r = Num::roundHalfEven(v);
    // Example: 2.5 rounds to 2, 3.5 to 4, and 32767.5 to 32768, which overflows. Written as a
    // negation so that NaN, which fails both comparisons, also throws.
    if (!(r >= -32768.0 && r <= 32767.0))
        throw TovixError(ErrorNo::Overflow, QStringLiteral("Overflow"));
    return qint16(r);
}

void HideControls(Report::Section& section, int first, int last)
{
    // When first is greater than last nothing is hidden; each position goes straight to
    // control(p).
    for (int p = first; p <= last; ++p)
        section.control(p).visible = false;
}

void PlaceAt(Report::Control& c, double left, double top)
{
    c.left = left;
    c.top = top;
}

void MoveBy(Report::Control& c, double dx, double dy)
{
    c.left += dx;
    c.top += dy;
}
