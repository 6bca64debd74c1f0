#pragma once

#include <QStringList>

// The program's entry procedure: opens the database, reads the installation settings and either
// hands over to the installation wizard (incomplete installation) or derives the analyser model
// and runs LoadSettings, which shows the main window. Returns false when start-up failed; the
// error box has then been shown and the program ends.
bool StartUp();

// Finishes the application state: settings with their defaults, identification string, state
// password, centre details; shows the main window and makes the "Picture" folder. Called by
// StartUp and by the wizard's Finish. Throws TovixError.
void LoadSettings();

// The analyser model of a key's model code: 201 gives 4 in Kerala (state 13, the analyser's
// printout mode) and 0 elsewhere, 202 gives 1, 205 gives 2; any other code stands as it is.
qint32 AnalyserModelFor(qint32 modelCode, bool kerala);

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

// The welcome box of a machine whose installation is incomplete.
inline constexpr const char* WelcomeTitle = "Welcome to KORVA products";
inline constexpr const char* WelcomeText =
    "Thank you for your interest in our products,\r For further proceedings connect instrument to PC.";
