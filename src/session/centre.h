#pragma once

#include <QStringList>

// The centre's details: tbl_Centre's first row, nine columns (name, three address lines, phone,
// label code, station code, licence number, licence validity), which the start-up, the
// installation wizard, the settings window and the certificates read.

// The nine columns of tbl_Centre's first row as text (a null column reads as empty text); an
// empty list when the table has no row. Throws TovixError when the table cannot be read.
QStringList ReadCentreRow();
// Writes the nine values into tbl_Centre's first row (never adds a row); throws TovixError when
// the table has no row or refuses the values.
void WriteCentreRow(const QStringList& values);
// The centre variables of the application state from the nine values, in column order.
void ApplyCentreRow(const QStringList& row);
inline constexpr const char* NoCentreRowText =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.";
