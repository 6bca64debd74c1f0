#pragma once

#include <QString>

namespace Report {
class ReportModel;
}

// The system printer, as the reports and certificates use it: every page of a report, full page
// (positions count from the paper's edge), no printer dialog.
//
// With $TOVIX_PRINT_TO set, nothing goes to a printer: each print is written as a PDF file into
// that folder instead (tests, and machines without a printer). Otherwise the report goes to the
// printer of the program's printer choice (PrinterChoice::currentName(): the chosen printer, else
// the system's default).
namespace Printer {

inline constexpr const char* PrintToVariable = "TOVIX_PRINT_TO";

// The folder of $TOVIX_PRINT_TO, or empty text when prints go to a printer.
QString printToFolder();

// Prints the report (on printerName, or the printer choice's current printer when empty). Returns the path of the PDF file written when printing to a folder, else
// empty text. Throws TovixError 482 when there is no printer or the printer refuses the job, 76
// when the PDF folder cannot be made or written.
QString print(const Report::ReportModel& model, const QString& printerName = {});

// Writes the report as a PDF file at path. Throws TovixError 75 when it cannot be written.
void writePdf(const Report::ReportModel& model, const QString& path);

// The message of a machine with no printer at all.
inline constexpr const char* NoPrinterText =
    "No printer is installed on this computer. Install a printer and print again.";

} // namespace Printer
