#include "platform/printer.h"

#include "platform/printer_choice.h"
#include "platform/report/page_source.h"
#include "platform/report/paged_output.h"
#include "platform/report/renderer.h"
#include "platform/tovix_error.h"

#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <algorithm>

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


PrintSystem systemPrintSystem()
{
    return {systemQueueState, systemSpooler, systemCancelJob};
}

PrintSystem& currentSystem()
{
    static PrintSystem s = systemPrintSystem();
    return s;
}

// The jobs kept per owner, in the order they were sent.
QHash<QString, QList<SentJob>>& kept()
{
    static QHash<QString, QList<SentJob>> jobs;
    return jobs;
}

PrintableAreaOf& currentArea()
{
    static PrintableAreaOf a = systemPrintableArea;
    return a;
}

} // namespace

QString noPrinterText(Remedy remedy)
{
    const QString chosen = PrinterChoice::configuredName();
    if (PrinterChoice::installedPrinters().isEmpty()) {
        if (PrinterChoice::printSystemReachable())
            return QString::fromLatin1(NoPrinterText);
        return QString::fromLatin1(PrintSystemDownText)
            .arg(chosen.isEmpty() ? QStringLiteral("no printer can be reached")
                                  : QStringLiteral("the printer \"%1\" chosen in Settings cannot be reached").arg(chosen));
    }
    const QString reason = chosen.isEmpty()
        ? QStringLiteral("Printer error: no printer is chosen and this computer has no default printer.")
        : QStringLiteral("Printer error: the printer \"%1\" chosen in Settings is no longer installed and this computer "
                         "has no default printer.")
              .arg(chosen);
    return reason + u' '
           + QString::fromLatin1(remedy == Remedy::ChooseFromList ? ChooseFromListText : ChooseInSettingsText);
}

bool printerChoiceMissing()
{
    return printToFolder().isEmpty() && PrinterChoice::currentName().isEmpty()
           && !PrinterChoice::installedPrinters().isEmpty();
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

// The queue's attributes as the print server has them now (a destination list may be older).
QueueState systemQueueState(const QString& printerName)
{
    QueueState state;
#ifdef TOVIX_HAVE_CUPS
    const QByteArray queue = printerName.section(u'/', 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-state-message",
                                         "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return state;
    if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        state.known = true;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            state.accepting = ippGetBoolean(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
            for (int i = 0; i < ippGetCount(a); ++i) {
                const QString reason = QString::fromUtf8(ippGetString(a, i, nullptr));
                if (reason != u"none")
                    state.reasons << reason;
            }
        }
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            state.message = QString::fromUtf8(ippGetString(a, 0, nullptr));
    }
    ippDelete(response);
#else
    Q_UNUSED(printerName);
#endif
    return state;
}

CancelAnswer systemCancelJob(const QString& printerName, int job)
{
#ifdef TOVIX_HAVE_CUPS
    const QByteArray queue = printerName.section(u'/', 0, 0).toUtf8();
    const ipp_status_t status = cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {CancelAnswer::Cancelled, {}};
    // A job that has printed, was cancelled or has been purged is not waiting any more.
    if (status == IPP_STATUS_ERROR_NOT_POSSIBLE || status == IPP_STATUS_ERROR_NOT_FOUND)
        return {CancelAnswer::NotWaiting, {}};
    return {CancelAnswer::Failed, cancelFailureReason(status, QString::fromUtf8(cupsLastErrorString()))};
#else
    Q_UNUSED(printerName);
    Q_UNUSED(job);
    return {CancelAnswer::Failed, QStringLiteral("this program was built without the print system's library")};
#endif
}

QString cancelFailureReason(int status, const QString& detail)
{
    // IPP status codes: the print system's library answers 0x0502 (service unavailable) when it
    // cannot reach the server, whatever its text ("Bad file descriptor", "Connection refused").
    switch (status) {
    case 0x0502: return QStringLiteral("the print system is not running or does not answer");
    case 0x0401: // forbidden
    case 0x0402: // not authenticated
    case 0x0403: return QStringLiteral("the print system did not allow it"); // not authorised
    default: return QStringLiteral("the print system refused it (%1)").arg(detail);
    }
}

namespace {

// A reason that keeps a queue from printing what it takes: reasons of severity "error" stop the
// printer; so do a pause, a shutdown and a device gone offline whatever their severity. A queue
// whose backend or filter is missing stays "idle" and takes jobs that never print
// (cups-missing-filter-warning).
// A reason without its severity ("offline-report" gives "offline").
QString reasonBase(const QString& reason)
{
    QString base = reason;
    for (const QLatin1String suffix : {QLatin1String("-report"), QLatin1String("-warning"), QLatin1String("-error")})
        if (base.endsWith(suffix)) {
            base.chop(suffix.size());
            break;
        }
    return base;
}

const QStringList& pausingReasons()
{
    static const QStringList r{QStringLiteral("paused"), QStringLiteral("moving-to-paused"), QStringLiteral("stopped")};
    return r;
}

const QString MissingFilter = QStringLiteral("cups-missing-filter");

bool reasonHoldsJobs(const QString& reason)
{
    static const QStringList holding{QStringLiteral("shutdown"), QStringLiteral("offline"), MissingFilter};
    if (reason.endsWith(u"-error"))
        return true;
    const QString base = reasonBase(reason);
    return pausingReasons().contains(base) || holding.contains(base);
}

// A reason the operator sees to at the printer: its device gone offline or shut down, or anything
// of severity "error" (out of paper, a jam, an open cover), but a missing driver.
bool reasonAtThePrinter(const QString& reason)
{
    const QString base = reasonBase(reason);
    if (base == MissingFilter)
        return false;
    return reason.endsWith(u"-error") || base == u"offline" || base == u"shutdown";
}

} // namespace

bool holdsJobs(const QueueState& state)
{
    return state.known
           && (state.stopped || !state.accepting || std::any_of(state.reasons.cbegin(), state.reasons.cend(), reasonHoldsJobs));
}

QString heldText(const QString& printerName, const QueueState& state)
{
    QStringList why = state.reasons;
    // A message that only names a reason again ("paused", "Paused") is said once.
    const bool repeatsAReason = std::any_of(state.reasons.cbegin(), state.reasons.cend(), [&](const QString& r) {
        return state.message.compare(r, Qt::CaseInsensitive) == 0 || state.message.compare(reasonBase(r), Qt::CaseInsensitive) == 0;
    });
    if (!state.message.isEmpty() && !repeatsAReason)
        why << state.message;
    const QString because = why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why.join(QStringLiteral("; ")));
    const QString what = state.stopped && !state.accepting ? QStringLiteral("is stopped and not accepting jobs")
                       : state.stopped                     ? QStringLiteral("is stopped")
                       : !state.accepting                  ? QStringLiteral("is not accepting jobs")
                                                           : QStringLiteral("cannot print now");
    // A queue that is not accepting jobs refuses one, stopped or not.
    const QString effect = state.accepting ? QStringLiteral("would keep the print waiting") : QStringLiteral("would refuse the print");
    return QStringLiteral("Printer error: the printer \"%1\" %2%3 and %4: nothing was sent. %5")
        .arg(printerName, what, because, effect, heldRemedy(state));
}

QString heldRemedy(const QueueState& state)
{
    const auto any = [&](auto test) { return std::any_of(state.reasons.cbegin(), state.reasons.cend(), test); };
    const bool atPrinter = any(reasonAtThePrinter);
    const bool missingFilter = any([](const QString& r) { return reasonBase(r) == MissingFilter; });
    const bool paused = state.stopped || any([](const QString& r) { return pausingReasons().contains(reasonBase(r)); });

    // What is done in the system's printer settings, the printer named once.
    QStringList inSettings;
    if (missingFilter)
        inSettings << QStringLiteral("install %1 again");
    if (paused)
        inSettings << QStringLiteral("start %1 again");
    if (!state.accepting)
        inSettings << QStringLiteral("let %1 accept jobs again");
    for (qsizetype i = 0; i < inSettings.size(); ++i)
        inSettings[i] = inSettings[i].arg(i == 0 && !atPrinter ? QStringLiteral("the printer") : QStringLiteral("it"));
    const QString settings =
        inSettings.isEmpty() ? QString() : inSettings.join(QStringLiteral(" and ")) + QStringLiteral(" in the system's printer settings");

    QString remedy;
    if (atPrinter) {
        remedy = QStringLiteral("see to the printer itself (switched on, connected, paper in, no error on its panel)");
        if (!settings.isEmpty())
            remedy += QStringLiteral(" and ") + settings;
    } else if (!settings.isEmpty()) {
        remedy = settings;
    } else {
        remedy = QStringLiteral("start the printer again in the system's printer settings");
    }
    remedy[0] = remedy[0].toUpper();
    return remedy + QStringLiteral(", then print again.");
}

void usePrintSystem(PrintSystem system)
{
    currentSystem() = std::move(system);
}

void useSpooler(Spooler spooler)
{
    usePrintSystem({[](const QString&) { return QueueState{true, false, true, {}, {}}; }, std::move(spooler),
                    [](const QString&, int) { return CancelAnswer{CancelAnswer::NotWaiting, {}}; }});
}

void useSystemSpooler()
{
    currentSystem() = systemPrintSystem();
}

const PrintSystem& printSystem()
{
    return currentSystem();
}

void keepJob(const QString& owner, const SentJob& job)
{
    kept()[owner].append(job);
}

QList<SentJob> keptJobs(const QString& owner)
{
    return kept().value(owner);
}

void moveJobs(const QString& from, const QString& to)
{
    if (from == to || !kept().contains(from))
        return;
    kept()[to].append(kept().take(from));
}

void forgetJobs(const QString& owner)
{
    kept().remove(owner);
}

void forgetAllJobs()
{
    kept().clear();
}

QList<CancelFailure> cancelJobs(const QString& owner, const std::optional<SentJob>& spare, bool keepFailed)
{
    QList<CancelFailure> failed;
    QList<SentJob> stillKept;
    for (const SentJob& job : kept().take(owner)) {
        if (spare && job == *spare)
            continue;
        const CancelAnswer answer = currentSystem().cancelJob(job.printer, job.job);
        if (answer.outcome == CancelAnswer::Failed) {
            failed.append({job, answer.reason});
            if (keepFailed)
                stillKept.append(job);
        }
    }
    if (!stillKept.isEmpty())
        kept()[owner] = stillKept;
    return failed;
}

QString notCancelledText(const QString& owner, const CancelFailure& failure, Superseded why)
{
    const QString after = why == Superseded::Withdrawn ? QStringLiteral("the number %1 will be issued again.").arg(owner)
                                                       : QStringLiteral("the test's certificate is printed again in its place.");
    return QStringLiteral("The print of %1 sent to the printer \"%2\" (job %3) could not be cancelled: %4. Cancel it "
                          "in the system's printer settings before that printer prints again, or destroy the "
                          "certificate it prints: %5")
        .arg(owner, failure.job.printer, QString::number(failure.job.job), failure.reason, after);
}

// Qt (6.4) gives a CUPS queue's own paper (its PPD's size in whole points) as the page layout's
// page size, and its imageable area as the page layout's minimum margins; the page rectangle does
// not show them, as prints are made full page (the page is the paper). A PDF queue (cups-pdf)
// reports no margins.
std::optional<PrintableArea> systemPrintableArea(const QString& printerName, const QPageLayout& paper)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageSize(paper.pageSize());
    printer.setPageOrientation(paper.orientation());
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF least = layout.minimumMargins();
    return PrintableArea{layout.fullRect().size() * 20, least * 20};
}

void usePrintableArea(PrintableAreaOf area)
{
    currentArea() = std::move(area);
}

void useSystemPrintableArea()
{
    currentArea() = systemPrintableArea;
}

Sheet sheetOf(const Report::ReportModel& model, const QString& printerName)
{
    const QPageLayout paper = Report::paperLayout(model.pageWidth, model.pageHeight);
    // The PDF page the report is written as holds whole points.
    const QSizeF written = QSizeF(paper.fullRectPoints().size()) * 20;
    Sheet sheet;
    sheet.page = QRectF(0, 0, std::min(model.pageWidth, written.width()), std::min(model.pageHeight, written.height()));
    sheet.printable = sheet.page;
    if (!printToFolder().isEmpty())
        return sheet;
    sheet.printer = printerName.isEmpty() ? PrinterChoice::currentName() : printerName;
    if (sheet.printer.isEmpty())
        return sheet;
    if (const std::optional<PrintableArea> area = currentArea()(sheet.printer, paper)) {
        sheet.page &= QRectF(QPointF(), area->paper);
        sheet.printable = sheet.page & QRectF(QPointF(), area->paper).marginsRemoved(area->margins);
    }
    return sheet;
}

QPointF pageOrigin(const Report::ReportModel& model, const QString& printerName)
{
    const QPointF corner = sheetOf(model, printerName).printable.topLeft();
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

QString print(const Report::ReportModel& model, const QString& printerName, const QString& jobOwner)
{
    ModelPages pages(model);
    return Report::printPages(pages, printerName, jobOwner);
}

} // namespace Printer
