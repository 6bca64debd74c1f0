#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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
// 482 when there is no printer to print on (noPrinterText()), the queue would hold or refuse the
// job (heldText()) or the print system refuses it (refusedText()), 76 when the PDF folder cannot be
// made, 75 when the PDF cannot be written whole (a full disk, a file-size limit: no file is left,
// see writePdf). A job the print system takes is kept under jobOwner, when one is given, until
// forgetJobs() or cancelJobs() (see below).
QString print(const Report::ReportModel& model, const QString& printerName = {}, const QString& jobOwner = {});

// Writes the report as a PDF file at path, whole or not at all (an earlier file there stays as it
// was). Throws TovixError 75 when it cannot be written: WriteFailure::text(path, error, "printed").
void writePdf(const Report::ReportModel& model, const QString& path);

// Where a certificate's positions count from on the paper (its ReportModel::origin), twips from
// the paper's top-left corner: the corner of the printable area that the printer it goes to
// (printerName, or the printer choice's current one) reports for the report's paper, and never
// less than LeastOrigin from the left and top edges. A PDF folder ($TOVIX_PRINT_TO), a PDF queue
// or no printer at all reports no corner: LeastOrigin both ways.
inline constexpr double LeastOrigin = 1440.0 * 6 / 25.4; // 6 mm
QPointF pageOrigin(const Report::ReportModel& model, const QString& printerName = {});

// The paper a printer takes for a report's paper and the band it cannot print along each edge,
// twips: an A4 queue's paper is its own A4 (595 x 842 pt, 11900 x 16840 twips), its margins the
// queue's imageable area (a queue printing from 10 mm: 567 twips each side); a PDF queue has none.
struct PrintableArea
{
    QSizeF paper;
    QMarginsF margins;
};
// A printer's printable area for a paper; none for a printer that is not installed.
using PrintableAreaOf = std::function<std::optional<PrintableArea>(const QString& printerName, const QPageLayout& paper)>;
// The print system's own answer (the queue's paper and imageable area). Tests: a stand-in
// printer's; useSystemPrintableArea() goes back.
std::optional<PrintableArea> systemPrintableArea(const QString& printerName, const QPageLayout& paper);
void usePrintableArea(PrintableAreaOf area);
void useSystemPrintableArea();

// Where a report's ink comes out, twips from the paper's top-left corner: the page it goes out
// on, no larger than the report's page, the PDF page it is written as (whole points: A4 is 595 x
// 842 pt) and the printer's own paper; and on it the printer's printable area. A PDF folder, a
// PDF queue or no printer prints the whole page.
struct Sheet
{
    QString printer; // the printer it goes to; empty for a PDF folder or no printer
    QRectF page;
    QRectF printable;
    // The printer leaves a band unprinted along an edge of the page.
    bool hasMargins() const { return printable != page; }
};
Sheet sheetOf(const Report::ReportModel& model, const QString& printerName = {});

// The message of a machine with no printer at all.
inline constexpr const char* NoPrinterText =
    "No printer is installed on this computer. Install a printer and print again.";
// The message of a machine with printers, none of them chosen in the settings window and none the
// system's default.
inline constexpr const char* NoPrinterChosenText =
    "Printer error: no printer is chosen and this computer has no default printer. Choose the "
    "printer in Settings, Miscellaneous, Change Print Name, and print again.";

// The message of a print system that cannot be reached (not running): the printers it keeps
// cannot be listed nor printed on, whether installed or not.
inline constexpr const char* PrintSystemDownText =
    "Printer error: the print system of this computer is not running or does not answer, so %1. Start "
    "the print service (CUPS) or restart the computer, then print again.";

// Why there is no printer to print on when the printer choice has none (PrinterChoice::
// currentName() empty): PrintSystemDownText when the print system cannot be reached ("... so the
// printer "NAME" chosen in Settings cannot be reached", "... so no printer can be reached" when
// none is chosen); NoPrinterText with no printer installed; "Printer error: the printer
// "NAME" chosen in Settings is no longer installed and ..." when the chosen one has gone; else
// NoPrinterChosenText. Each ends in what to do: choose the printer in the settings window
// (ChooseInSettings), or in the list shown right after the message (ChooseFromList), where the
// operator stands in front of a window that keeps the settings window shut (the print prompt, a report preview).
enum class Remedy { ChooseInSettings, ChooseFromList };
inline constexpr const char* ChooseInSettingsText =
    "Choose the printer in Settings, Miscellaneous, Change Print Name, and print again.";
inline constexpr const char* ChooseFromListText = "Choose the printer in the list that follows, then press Print again.";
QString noPrinterText(Remedy remedy = Remedy::ChooseInSettings);
// True when printers are installed but none is the one prints go to (none chosen, or the chosen
// one gone, and no system default), and prints go to a printer, not a PDF folder: the operator's
// choice of printer (PrinterChoice::ask()) is what is missing.
bool printerChoiceMissing();

// The print system's answer to one job handed to a printer.
struct JobAnswer
{
    int job = 0;     // the job's number; 0 when the print system refused it
    QString refusal; // why it was refused, as the print system words it
};

// What hands a print job to the print system and reports its answer: every page of the source,
// on paper of that layout, for the named printer. Throws TovixError 482 when the printer is not
// installed, and the source's own errors when the pages cannot be read. (Whether the queue would
// hold the job is read before, through PrintSystem::queueState.)
using Spooler = std::function<JobAnswer(const QString& printerName, Report::PageSource& pages, const QPageLayout& paper)>;
// The system's own (CUPS).
JobAnswer systemSpooler(const QString& printerName, Report::PageSource& pages, const QPageLayout& paper);

// The message of a job the print system refused: "Printer error: the printer "NAME" refused the
// print: REASON".
QString refusedText(const QString& printerName, const QString& reason);

// A queue as the print system describes it, read before each job is sent. A stopped queue (stopped
// by hand, or by the print system after its backend failed) takes a job and keeps it waiting: the
// job would print whenever the queue starts again, long after the operator has given the print up.
// So does a queue that stays "idle" with its backend missing (reason cups-missing-filter-warning)
// or its device offline. A job for a queue that is stopped, not accepting jobs or held by such a
// reason is not sent, and the print fails.
struct QueueState
{
    bool known = false;      // the print system described the queue (false: nothing is held back)
    bool stopped = false;    // printer-state is "stopped"
    bool accepting = true;   // printer-is-accepting-jobs
    QStringList reasons;     // printer-state-reasons, "none" left out
    QString message;         // printer-state-message
};
// True when a job sent now would wait in the queue or be refused: the queue is stopped or not
// accepting jobs, or a reason holds it (one of severity "error"; paused, shutdown, offline,
// cups-missing-filter, whatever their severity).
bool holdsJobs(const QueueState& state);
// The message of a print not sent to such a queue: "Printer error: the printer "NAME" is stopped
// (REASONS; MESSAGE) and would keep the print waiting: nothing was sent. ..."; "... is not
// accepting jobs (...) and would refuse the print ..." (so also one both stopped and not
// accepting jobs); "... cannot print now (...) ...". The message is left out where it only
// repeats a reason ("paused", "Paused"). It ends in the remedy that fits why (heldRemedy).
QString heldText(const QString& printerName, const QueueState& state);
// What the operator does about such a queue, one sentence ending in "then print again.":
//   - something at the printer itself (offline, shut down, out of paper, or any reason of
//     severity "error"): "See to the printer itself (...)";
//   - a stopped or paused queue: start it again in the system's printer settings (after seeing to
//     the printer, when both hold: a queue stopped after a printer error stays stopped);
//   - a queue not accepting jobs: let it accept jobs again there;
//   - a queue whose driver or backend is missing (cups-missing-filter): install the printer again
//     there.
QString heldRemedy(const QueueState& state);

// How a sent job was taken back.
struct CancelAnswer
{
    enum Outcome { Cancelled, NotWaiting, Failed };
    Outcome outcome = Cancelled; // NotWaiting: the job had already printed, been cancelled or gone
    QString reason;              // why it could not be cancelled (Failed)
};

// The print system, as the program uses it: the state of a queue, a job handed over, a job
// cancelled. The system's own is CUPS; tests put a stand-in in its place (no printer is touched,
// and the printer choice's names need not be installed).
struct PrintSystem
{
    std::function<QueueState(const QString& printerName)> queueState;
    Spooler spooler;
    std::function<CancelAnswer(const QString& printerName, int job)> cancelJob;
};
QueueState systemQueueState(const QString& printerName);
CancelAnswer systemCancelJob(const QString& printerName, int job);
// Why the print system did not cancel a job, in the operator's words, from its answer (an IPP
// status code) and its own text: "the print system is not running or does not answer" (it could
// not be reached), "the print system did not allow it" (not permitted), else "the print system
// refused it (TEXT)".
QString cancelFailureReason(int status, const QString& detail);
void usePrintSystem(PrintSystem system);
// A stand-in spooler alone: its queues are all ready and none of its jobs waits (a cancel finds
// nothing to take back).
void useSpooler(Spooler spooler);
// Back to the system's own print system.
void useSystemSpooler();
const PrintSystem& printSystem();

// The jobs kept under an owner (a test's certificate number) until they are known to be settled:
// forgotten once the print is confirmed, or cancelled when the test is withdrawn, so that a
// certificate of a withdrawn test never comes out of a queue that starts again.
struct SentJob
{
    QString printer;
    int job = 0;
    bool operator==(const SentJob&) const = default;
};
void keepJob(const QString& owner, const SentJob& job);
QList<SentJob> keptJobs(const QString& owner);
// The owner's number changed (a spoiled print's number issued again): its jobs go with it.
void moveJobs(const QString& from, const QString& to);
void forgetJobs(const QString& owner);
// Tests: every owner's jobs forgotten (each case starts with none kept).
void forgetAllJobs();
// Cancels every job kept under the owner that still waits, but spare (a print confirmed as come
// out, left to finish), and forgets them all; with keepFailed, a job the print system could not
// cancel stays kept under the owner, to be tried again. Returns the jobs the print system could
// not cancel, each with its reason.
struct CancelFailure
{
    SentJob job;
    QString reason;
};
QList<CancelFailure> cancelJobs(const QString& owner, const std::optional<SentJob>& spare = {}, bool keepFailed = false);
// Why a job was to be taken back: its test was withdrawn (its number goes to the next vehicle), or
// its certificate is printed again (a spoiled print, or an earlier one of a print confirmed).
enum class Superseded { Withdrawn, PrintedAgain };
// The message of a job that could not be taken back: "The print of NUMBER sent to the printer
// "NAME" (job N) could not be cancelled: REASON. Cancel it in the system's printer settings before
// that printer prints again, or destroy the certificate it prints: " and, by why, "the number
// NUMBER will be issued again." or "the test's certificate is printed again in its place."
QString notCancelledText(const QString& owner, const CancelFailure& failure, Superseded why = Superseded::Withdrawn);

} // namespace Printer
