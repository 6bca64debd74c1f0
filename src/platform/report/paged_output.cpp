#include "platform/report/paged_output.h"

#include "platform/printer.h"
#include "platform/program_folder.h"
#include "platform/printer_choice.h"
#include "platform/report/page_source.h"
#include "platform/report/renderer.h"
#include "platform/tovix_error.h"
#include "platform/whole_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace Report {

namespace {

QPageLayout layoutOf(const PageSource& source)
{
    return paperLayout(source.pageWidth(), source.pageHeight());
}

QString freePath(const QString& folder, const QString& name)
{
    const QString stem = folder + u'/' + name + u'-'
                       + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + u'-' + QString::number(n) + QStringLiteral(".pdf");
    return path;
}

// The PDF writer's output handed, as it comes, to a file written whole or not at all: the writer
// sees no failed write, the file remembers it.
class WholeFileDevice : public QIODevice
{
public:
    explicit WholeFileDevice(WholeFile& file) : m_file(file) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override { return m_file.write(data, size) ? size : -1; }

private:
    WholeFile& m_file;
};

} // namespace

QPageLayout paperLayout(double pageWidth, double pageHeight)
{
    const double w = pageWidth / 1440.0, h = pageHeight / 1440.0;
    const bool landscape = w > h;
    const QPageSize size(landscape ? QSizeF(h, w) : QSizeF(w, h), QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

bool paintPages(QPagedPaintDevice& device, PageSource& source)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    try {
        for (int page = 0; source.findPage(page); ++page) {
            if (page > 0 && !device.newPage())
                return false;
            painter.save();
            beginTwips(painter, device);
            source.drawPage(painter, page);
            painter.restore();
        }
    } catch (const TovixError&) {
        // Rows that cannot be read end the print as a failure: a printer is told to drop the
        // pages it has (ending the painter would send them as a whole print).
        if (auto* printer = dynamic_cast<QPrinter*>(&device))
            printer->abort();
        throw;
    }
    return painter.end();
}

void writePagesPdf(PageSource& source, const QString& path)
{
    WholeFile file(path);
    if (!file.open())
        throw TovixError(ErrorNo::PathFileAccess, WriteFailure::text(path, file.error(), QStringLiteral("printed")));
    bool painted = false;
    {
        WholeFileDevice device(file);
        QPdfWriter pdf(&device);
        pdf.setTitle(source.caption());
        pdf.setCreator(QStringLiteral("Tovix"));
        pdf.setResolution(1200);
        pdf.setPageLayout(layoutOf(source));
        painted = paintPages(pdf, source);
    }
    // A page the writer could not finish, or bytes that did not reach the disk: no file under the
    // name (an earlier one stays as it was).
    if (!painted && !file.failed()) {
        file.cancel();
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: ") + path);
    }
    if (!painted || !file.commit())
        throw TovixError(ErrorNo::PathFileAccess, WriteFailure::text(path, file.error(), QStringLiteral("printed")));
}

QString printPages(PageSource& source, const QString& printerName, const QString& jobOwner)
{
    const QString folder = Printer::printToFolder();
    if (!folder.isEmpty()) {
        if (!ProgramFolder::makeFolder(folder))
            throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + folder);
        const QString path = freePath(folder, source.name());
        writePagesPdf(source, path);
        return path;
    }

    const QString name = printerName.isEmpty() ? PrinterChoice::currentName() : printerName;
    if (name.isEmpty())
        throw TovixError(ErrorNo::PrinterError, Printer::noPrinterText());
    const Printer::PrintSystem& system = Printer::printSystem();
    // A stopped queue would take the job and keep it, to print whenever it starts again.
    const Printer::QueueState state = system.queueState(name);
    if (Printer::holdsJobs(state))
        throw TovixError(ErrorNo::PrinterError, Printer::heldText(name, state));
    const Printer::JobAnswer answer = system.spooler(name, source, layoutOf(source));
    if (answer.job <= 0)
        throw TovixError(ErrorNo::PrinterError, Printer::refusedText(name, answer.refusal));
    if (!jobOwner.isEmpty())
        Printer::keepJob(jobOwner, {name, answer.job});
    return {};
}

} // namespace Report
