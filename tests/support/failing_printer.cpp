#include "failing_printer.h"

#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/report/page_source.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QTest>

namespace FailingPrinter {

namespace {
const QString Refusing = QStringLiteral("TovixRefuse");
}

void addPromptFailureRows()
{
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<bool>("closeBox"); // the prompt closed by its close box, else by Cancel
    QTest::newRow("PDF folder cannot be written, Cancel") << Cause::FolderUnwritable << false;
    QTest::newRow("PDF folder cannot be written, close box") << Cause::FolderUnwritable << true;
    QTest::newRow("no printer at all, Cancel") << Cause::NoPrinter << false;
    // Never the first of the printers installed, which nobody chose.
    QTest::newRow("printers, none chosen, no system default, close box") << Cause::NoneChosen << true;
    QTest::newRow("the queue refuses the job, Cancel") << Cause::QueueRefuses << false;
}

QStringList& handed()
{
    static QStringList queues;
    return queues;
}

void fail(Cause cause, const QString& printFolder)
{
    handed().clear();
    if (cause == Cause::FolderUnwritable) {
        QFile blocker(printFolder);
        if (blocker.open(QIODevice::WriteOnly))
            blocker.close();
        return;
    }
    qunsetenv(Printer::PrintToVariable);
    if (cause == Cause::NoPrinter)
        PrinterChoice::useFakePrinters({}, QString());
    else if (cause == Cause::NoneChosen)
        PrinterChoice::useFakePrinters({QStringLiteral("Office Inkjet"), QStringLiteral("Counter Laser")}, QString());
    else
        PrinterChoice::useFakePrinters({Refusing}, Refusing);
    Printer::useSpooler([](const QString& printer, Report::PageSource&, const QPageLayout&) {
        handed() << printer;
        return Printer::JobAnswer{0, QStringLiteral("Destination \"%1\" is not accepting jobs.").arg(printer)};
    });
}

void restore(const QString& printFolder)
{
    Printer::useSystemSpooler();
    PrinterChoice::useSystemPrinters();
    if (QFileInfo(printFolder).isFile())
        QFile::remove(printFolder);
    qputenv(Printer::PrintToVariable, printFolder.toLocal8Bit());
}

QString errorText(Cause cause)
{
    switch (cause) {
    case Cause::FolderUnwritable: return QStringLiteral("Error No : 76\r\n\r\nPath not found: ");
    case Cause::NoPrinter: return QStringLiteral("Error No : 482\r\n\r\n") + QString::fromLatin1(Printer::NoPrinterText);
    case Cause::NoneChosen:
        return QStringLiteral("Error No : 482\r\n\r\n") + QString::fromLatin1(Printer::NoPrinterChosenText);
    case Cause::QueueRefuses:
        return QStringLiteral("Error No : 482\r\n\r\nPrinter error: the printer \"TovixRefuse\" refused the print: "
                              "Destination \"TovixRefuse\" is not accepting jobs.");
    }
    return {};
}

} // namespace FailingPrinter
