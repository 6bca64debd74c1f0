#include "platform/printer.h"

#include "platform/report/page_source.h"
#include "platform/report/paged_output.h"
#include "platform/report/renderer.h"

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

} // namespace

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
