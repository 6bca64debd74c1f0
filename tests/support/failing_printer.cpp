/*
 * Sets up and undoes the ways a print from the print prompt fails, and gives what the prompt
 * should then show. fail() empties the handed() record, then either puts a file where the PDF
 * folder belongs or unsets the print-to variable and installs fake printers. It also installs a
 * spooler that records each queue it is given, and for QueueStopped a print system that reports
 * that queue stopped. restore() puts back the machine's spooler and printers and the variable.
 * errorText() and answerPrompt() give the box each cause shows and the answers it needs.
 */
#include "failing_printer.h"

#include "dialog_script.h"

#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/report/page_source.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QTest>

namespace FailingPrinter {

namespace {
// The only printer and the chosen one for QueueRefuses; errorText repeats this name as a literal,
// so the two must change together.
const QString Refusing = QStringLiteral("TovixRefuse");
}

void addPromptFailureRows()
{
    QTest::addColumn<Cause>("cause");
    // Every cause has one row, each with one way of closing, so both closings are covered across
    // the table.
    QTest::addColumn<bool>("closeBox"); // the prompt closed by its close box, else by Cancel
    QTest::newRow("PDF folder cannot be written, Cancel") << Cause::FolderUnwritable << false;
    QTest::newRow("PDF folder cannot be written, close box") << Cause::FolderUnwritable << true;
    QTest::newRow("no printer at all, Cancel") << Cause::NoPrinter << false;
    // Never the first of the printers installed, which nobody chose.
    QTest::newRow("printers, none chosen, no system default, close box") << Cause::NoneChosen << true;
    QTest::newRow("the queue refuses the job, Cancel") << Cause::QueueRefuses << false;
    // A stopped queue would take the job and print it whenever it starts again.
    QTest::newRow("the queue is stopped, close box") << Cause::QueueStopped << true;
}

QStringList& handed()
{
    // A function-local static, so fail(), the spooler lambda and the test all see one list that
    // lives for the whole process.
    static QStringList queues;
    return queues;
}

void fail(Cause cause, const QString& printFolder)
{
    // Emptied first, so handed() holds only jobs since this fail().
    handed().clear();
    if (cause == Cause::FolderUnwritable) {
        // Opening for writing makes an empty file at the folder's path, so the folder cannot be
        // made later (error 76); if a folder is already there, the open fails and nothing is
        // blocked.
        QFile blocker(printFolder);
        if (blocker.open(QIODevice::WriteOnly))
            blocker.close();
        // This cause leaves the printers, spooler and variable as they are: only the folder fails.
        return;
    }
    qunsetenv(Printer::PrintToVariable);
    // The second argument is empty for NoPrinter and NoneChosen; for the two queue causes it names
    // the list's one queue.
    if (cause == Cause::NoPrinter)
        PrinterChoice::useFakePrinters({}, QString());
    else if (cause == Cause::NoneChosen)
        PrinterChoice::useFakePrinters({QStringLiteral("Office Inkjet"), QStringLiteral("Counter Laser")}, QString());
    else if (cause == Cause::QueueRefuses)
        PrinterChoice::useFakePrinters({Refusing}, Refusing);
    else
        PrinterChoice::useFakePrinters({QString::fromLatin1(StoppedQueue)}, QString::fromLatin1(StoppedQueue));
    // Every cause but FolderUnwritable gets this spooler: StoppedQueue answers job 99 with no
    // message, and any other queue answers 0 with the refusal text that errorText's QueueRefuses
    // case repeats.
    Printer::useSpooler([](const QString& printer, Report::PageSource&, const QPageLayout&) {
        handed() << printer;
        if (printer == QLatin1String(StoppedQueue))
            return Printer::JobAnswer{99, {}}; // a stopped queue takes the job and keeps it
        return Printer::JobAnswer{0, QStringLiteral("Destination \"%1\" is not accepting jobs.").arg(printer)};
    });
    if (cause == Cause::QueueStopped) {
        // A copy of the current print system with only queueState replaced, so its other members
        // stay as they were.
        Printer::PrintSystem system = Printer::printSystem();
        system.queueState = [](const QString& printer) {
            // Every queue gets this state; only StoppedQueue is then marked stopped, with the
            // reason and message errorText prints.
            Printer::QueueState state{true, false, true, {}, {}};
            if (printer == QLatin1String(StoppedQueue)) {
                state.stopped = true;
                state.reasons = QStringList(QString::fromLatin1(StoppedReason));
                state.message = QString::fromLatin1(StoppedMessage);
            }
            return state;
        };
        Printer::usePrintSystem(system);
    }
}

// Sets the variable back to printFolder even if it was unset before; a real folder at that path is
// kept, and only a blocking file is removed.
void restore(const QString& printFolder)
{
    Printer::useSystemSpooler();
    Printer::forgetAllJobs();
    PrinterChoice::useSystemPrinters();
    if (QFileInfo(printFolder).isFile())
        QFile::remove(printFolder);
    qputenv(Printer::PrintToVariable, printFolder.toLocal8Bit());
}

QString errorText(Cause cause)
{
    switch (cause) {
    // Ends at the colon and space, since only the start of the box is compared.
    case Cause::FolderUnwritable: return QStringLiteral("Error No : 76\r\n\r\nPath not found: ");
    case Cause::NoPrinter: return QStringLiteral("Error No : 482\r\n\r\n") + QString::fromLatin1(Printer::NoPrinterText);
    case Cause::NoneChosen:
        // The printer choice follows the box: the settings window can't be reached from the prompt.
        return QStringLiteral("Error No : 482\r\n\r\nPrinter error: no printer is chosen and this computer has no "
                              "default printer. ")
             + QString::fromLatin1(Printer::ChooseFromListText);
    case Cause::QueueStopped:
        // Built from the same constants the queue state reports, so they stay consistent if those
        // constants change.
        return QStringLiteral("Error No : 482\r\n\r\nPrinter error: the printer \"%1\" is stopped (%2; %3) and would "
                              "keep the print waiting: nothing was sent.")
            .arg(QLatin1String(StoppedQueue), QLatin1String(StoppedReason), QLatin1String(StoppedMessage));
    case Cause::QueueRefuses:
        return QStringLiteral("Error No : 482\r\n\r\nPrinter error: the printer \"TovixRefuse\" refused the print: "
                              "Destination \"TovixRefuse\" is not accepting jobs.");
    }
    // Reached only for a value outside the enum, giving empty text.
    return {};
}

// Returns how many answers were queued: 1, or 2 for NoneChosen.
int answerPrompt(DialogScript& script, Cause cause)
{
    script.answerOk();
    if (cause != Cause::NoneChosen)
        return 1;
    // An empty choice answers the printer choice that follows NoneChosen's error with no printer
    // picked.
    script.answerChoice(QString());
    return 2;
}

} // namespace FailingPrinter
