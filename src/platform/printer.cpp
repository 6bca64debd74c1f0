#include "platform/printer.h"

#include "platform/printer_choice.h"
#include "platform/report/renderer.h"
#include "platform/tovix_error.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace Printer {

namespace {

constexpr int PrinterError = 482;

QPageSize pageSizeOf(const Report::ReportModel& model)
{
    return QPageSize(QSizeF(model.pageWidth / 1440.0, model.pageHeight / 1440.0), QPageSize::Inch, QString(),
                     QPageSize::FuzzyMatch);
}

// Draws every page; false when the device refused the painter or a new page.
template <class Device>
bool paintAll(Device& device, const Report::ReportModel& model)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const Report::PageLayout layout = Report::layoutPages(model);
    for (int page = 0; page < layout.pageCount; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        painter.save();
        Report::beginTwips(painter, device);
        Report::drawPage(painter, model, layout, page);
        painter.restore();
    }
    return painter.end();
}

QString freePdfPath(const QString& folder, const QString& reportName)
{
    const QString stem = folder + u'/' + reportName + u'-'
                       + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + u'-' + QString::number(n) + QStringLiteral(".pdf");
    return path;
}

} // namespace

QString printToFolder()
{
    return qEnvironmentVariable(PrintToVariable);
}

void writePdf(const Report::ReportModel& model, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setTitle(model.caption);
    pdf.setCreator(QStringLiteral("Tovix"));
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(pageSizeOf(model), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (!paintAll(pdf, model))
        throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: ") + path);
}

QString print(const Report::ReportModel& model, const QString& printerName)
{
    const QString folder = printToFolder();
    if (!folder.isEmpty()) {
        if (!QDir().mkpath(folder))
            throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + folder);
        const QString path = freePdfPath(folder, model.name);
        writePdf(model, path);
        return path;
    }

    const QString name = printerName.isEmpty() ? PrinterChoice::currentName() : printerName;
    if (name.isEmpty())
        throw TovixError(PrinterError, QString::fromLatin1(NoPrinterText));
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        throw TovixError(PrinterError, QStringLiteral("Printer error: the printer \"%1\" is not installed.").arg(name));

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(model.caption);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(model), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setPrintRange(QPrinter::AllPages);
    if (!paintAll(printer, model))
        throw TovixError(PrinterError, QStringLiteral("Printer error: the printer \"%1\" did not take the print.")
                                           .arg(info.printerName()));
    return {};
}

} // namespace Printer
