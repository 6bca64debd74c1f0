#pragma once

#include <QStringList>

// The toolbar's Print:
//   1. a certificate still loaded (the saved-test window can enable Print again while one is
//      shown) is closed first, so that every build starts from the report's design; then
//      LockToolbarForPrint;
//   2. ReopenReportConnection(true): the centre row is read again;
//   3. OpenFlagCertificate is set;
//   4. the state's builder (CertificateLayout) fills the report and shows it;
//   5. the row's after-step (West Bengal's gas captions);
//   6. the print prompt Print_Prom opens modally.
// A failure before the prompt opens closes the certificate it was building (if any), clears
// OpenFlagCertificate and puts the toolbar back as it was before step 1's lock (buttons, captions,
// Print's tag), then throws TovixError: no prompt opens, and the test can be printed again.
void PrintCertificate();

// How a failed Print is told: "Error No : ", the number, two line breaks and the description, the
// critical icon, titled "Print Info" as the print prompt's boxes are.
struct TovixError;
void ShowPrintFailure(const TovixError& e);

// The certificate reports' data source made ready again: fails (TovixError) when the database is
// not open; with readCentre, the centre row (tbl_Centre's nine columns) is read again into
// ReportCentreRow. The builders print the centre details of the application state.
void ReopenReportConnection(bool readCentre);
// The centre row as the last ReopenReportConnection(true) read it (empty when there is none).
QStringList& ReportCentreRow();

// The certificate step of CloseTopWindow: clears OpenFlagCertificate, ReopenReportConnection
// without reading, and unloads the state's report (its end handler restores the toolbar).
void CloseCertificate();

// "Close" on the last toolbar button; New, Open, Reports, Backup, Settings, Page setup and Print
// disabled, in that order. Help stays enabled.
void LockToolbarForPrint();
