#include "platform/printer.h"

#include "platform/printer_choice.h"
#include "platform/report/page_source.h"
#include "platform/report/paged_output.h"
#include "platform/report/renderer.h"
#include "platform/tovix_error.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#ifdef TOVIX_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace Printer {

namespace {

// A report whose pages are all known from its model: the one printing path serves it as it
// serves the list reports that read their rows page by page.
class ModelPages : public Report::PageSource
{
public:
    explicit ModelPages(const Report::ReportModel& model) : m_model(model), m_layout(Report::layoutPages(model)) {}

    QString name() const override { return m_model.name; }
    QString caption() const override { return m_model.caption; }
    double pageWidth() const override { return m_model.pageWidth; }
    double pageHeight() const override { return m_model.pageHeight; }
    int knownPages() const override { return m_layout.pageCount; }
    bool complete() const override { return true; }
    bool findNextPage() override { return false; }
    void drawPage(QPainter& painter, int page) override { Report::drawPage(painter, m_model, m_layout, page); }

private:
    const Report::ReportModel& m_model;
    const Report::PageLayout m_layout;
};


Spooler& currentSpooler()
{
    static Spooler s = systemSpooler;
    return s;
}

PrintableCorner& currentCorner()
{
    static PrintableCorner c = systemPrintableCorner;
    return c;
}

} // namespace

QString noPrinterText()
{
    if (PrinterChoice::installedPrinters().isEmpty())
        return QString::fromLatin1(NoPrinterText);
    const QString chosen = PrinterChoice::configuredName();
    if (chosen.isEmpty())
        return QString::fromLatin1(NoPrinterChosenText);
    return QStringLiteral("Printer error: the printer \"%1\" chosen in Settings is no longer installed and this computer has no "
                          "default printer. Choose the printer in Settings, Miscellaneous, Change Print Name, and "
                          "print again.")
        .arg(chosen);
}

QString refusedText(const QString& printerName, const QString& reason)
{
    return QStringLiteral("Printer error: the printer \"%1\" refused the print: %2").arg(printerName, reason);
}

// CUPS answers a job at once: it is queued (a job number, even on a paused printer) or refused,
// with the reason (a queue set to reject jobs, a printer removed meanwhile, no print server).
// QPrinter's own CUPS path drops that answer, so the pages are written as the PDF that path would
// send and handed over here, with the same paper options.
JobAnswer systemSpooler(const QString& printerName, Report::PageSource& pages, const QPageLayout& paper)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        throw TovixError(ErrorNo::PrinterError, QStringLiteral("Printer error: the printer \"%1\" is not installed.").arg(printerName));
#ifdef TOVIX_HAVE_CUPS
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: ") + folder.path());
    const QString file = folder.filePath(QStringLiteral("print.pdf"));
    Report::writePagesPdf(pages, file);

    cups_option_t* options = nullptr;
    int count = cupsAddOption("media", paper.pageSize().key().toUtf8().constData(), 0, &options);
    if (paper.orientation() == QPageLayout::Landscape)
        count = cupsAddOption("landscape", "", count, &options);
    // A printer's instance ("name/instance") prints on the printer itself.
    const QByteArray queue = info.printerName().section(u'/', 0, 0).toLocal8Bit();
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(file).constData(),
                                  pages.caption().toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job > 0)
        return {job, {}};
    return {0, QString::fromUtf8(cupsLastErrorString())};
#else
    // Built without the CUPS library: QPrinter sends the job and reports no refusal.
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(pages.caption());
    printer.setFullPage(true);
    printer.setPageLayout(paper);
    printer.setPrintRange(QPrinter::AllPages);
    if (!Report::paintPages(printer, pages))
        return {0, QStringLiteral("the printer did not take the print.")};
    return {1, {}};
#endif
}

void useSpooler(Spooler spooler)
{
    currentSpooler() = std::move(spooler);
}

void useSystemSpooler()
{
    currentSpooler() = systemSpooler;
}

const Spooler& spooler()
{
    return currentSpooler();
}

// Qt (6.4) gives a CUPS queue's imageable area (its PPD's) as the page layout's minimum margins;
// the page rectangle does not show it, as prints are made full page (the page is the paper). A
// PDF queue (cups-pdf) reports none.
QPointF systemPrintableCorner(const QString& printerName, const QPageLayout& paper)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return {};
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageSize(paper.pageSize());
    printer.setPageOrientation(paper.orientation());
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF least = layout.minimumMargins();
    return {least.left() * 20, least.top() * 20};
}

void usePrintableCorner(PrintableCorner corner)
{
    currentCorner() = std::move(corner);
}

void useSystemPrintableCorner()
{
    currentCorner() = systemPrintableCorner;
}

QPointF pageOrigin(const Report::ReportModel& model, const QString& printerName)
{
    QPointF corner;
    if (printToFolder().isEmpty()) {
        const QString name = printerName.isEmpty() ? PrinterChoice::currentName() : printerName;
        if (!name.isEmpty())
            corner = currentCorner()(name, Report::paperLayout(model.pageWidth, model.pageHeight));
    }
    return {std::max(corner.x(), LeastOrigin), std::max(corner.y(), LeastOrigin)};
}

QString printToFolder()
{
    return qEnvironmentVariable(PrintToVariable);
}

void writePdf(const Report::ReportModel& model, const QString& path)
{
    ModelPages pages(model);
    Report::writePagesPdf(pages, path);
}

QString print(const Report::ReportModel& model, const QString& printerName)
{
    ModelPages pages(model);
    return Report::printPages(pages, printerName);
}

} // namespace Printer
