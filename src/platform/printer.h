#pragma once

#include <QPointF>
#include <QString>

#include <functional>

class QPageLayout;

namespace Report {
class PageSource;
class ReportModel;
} // namespace Report

// The system printer, as the reports and certificates use it: every page of a report, full page
// (the page is the whole paper; a report's positions count from its origin, which a certificate
// takes from the printer, pageOrigin), no printer dialog.
//
// With $TOVIX_PRINT_TO set, nothing goes to a printer: each print is written as a PDF file into
// that folder instead (tests, and machines without a printer). Otherwise the report goes to the
// printer of the program's printer choice (PrinterChoice::currentName(): the chosen printer, else
// the system's default); with neither, nothing prints (error 482, noPrinterText()).
namespace Printer {

inline constexpr const char* PrintToVariable = "TOVIX_PRINT_TO";

// The folder of $TOVIX_PRINT_TO, or empty text when prints go to a printer.
QString printToFolder();

// Prints the report (on printerName, or the printer choice's current printer when empty). Returns
// the path of the PDF file written when printing to a folder, else empty text. Throws TovixError
// 482 when there is no printer to print on (noPrinterText()) or the print system refuses the job
// (refusedText()), 76 when the PDF folder cannot be made or written.
QString print(const Report::ReportModel& model, const QString& printerName = {});

// Writes the report as a PDF file at path. Throws TovixError 75 when it cannot be written.
void writePdf(const Report::ReportModel& model, const QString& path);

// Where a certificate's positions count from on the paper (its ReportModel::origin), twips from
// the paper's top-left corner: the corner of the printable area that the printer it goes to
// (printerName, or the printer choice's current one) reports for the report's paper, and never
// less than LeastOrigin from the left and top edges. A PDF folder ($TOVIX_PRINT_TO), a PDF queue
// or no printer at all reports no corner: LeastOrigin both ways.
inline constexpr double LeastOrigin = 1440.0 * 6 / 25.4; // 6 mm
QPointF pageOrigin(const Report::ReportModel& model, const QString& printerName = {});

// The top-left corner of the printable area a printer reports for a paper, twips from the paper's
// corner; (0, 0) for a printer that reports none or is not installed.
using PrintableCorner = std::function<QPointF(const QString& printerName, const QPageLayout& paper)>;
// The print system's own answer (the queue's imageable area). Tests: a stand-in printer's corner;
// useSystemPrintableCorner() goes back.
QPointF systemPrintableCorner(const QString& printerName, const QPageLayout& paper);
void usePrintableCorner(PrintableCorner corner);
void useSystemPrintableCorner();

// The message of a machine with no printer at all.
inline constexpr const char* NoPrinterText =
    "No printer is installed on this computer. Install a printer and print again.";
// The message of a machine with printers, none of them chosen in the settings window and none the
// system's default.
inline constexpr const char* NoPrinterChosenText =
    "Printer error: no printer is chosen and this computer has no default printer. Choose the "
    "printer in Settings, Miscellaneous, Change Print Name, and print again.";

// Why there is no printer to print on when the printer choice has none (PrinterChoice::
// currentName() empty): NoPrinterText with no printer installed; "Printer error: the printer
// "NAME" chosen in Settings is no longer installed and ..." when the chosen one has gone; else
// NoPrinterChosenText.
QString noPrinterText();

// The print system's answer to one job handed to a printer.
struct JobAnswer
{
    int job = 0;     // the job's number; 0 when the print system refused it
    QString refusal; // why it was refused, as the print system words it
};

// What hands a print job to the print system and reports its answer: every page of the source,
// on paper of that layout, for the named printer. A queue that takes the job but holds it (a
// paused printer) has accepted it. Throws TovixError 482 when the printer is not installed, and
// the source's own errors when the pages cannot be read.
using Spooler = std::function<JobAnswer(const QString& printerName, Report::PageSource& pages, const QPageLayout& paper)>;
// The system's own (CUPS). Tests: a stand-in print system (no printer is touched, and the printer
// choice's names need not be installed); useSystemSpooler() goes back.
JobAnswer systemSpooler(const QString& printerName, Report::PageSource& pages, const QPageLayout& paper);
void useSpooler(Spooler spooler);
void useSystemSpooler();
// The spooler prints go through now.
const Spooler& spooler();

// The message of a job the print system refused: "Printer error: the printer "NAME" refused the
// print: REASON".
QString refusedText(const QString& printerName, const QString& reason);

} // namespace Printer
