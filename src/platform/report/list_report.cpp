/*
 * Lays out the rows of a RowSource as report pages of filled sections. setSource resets all paging
 * state and maps each detail and report-footer control to its column index. findNextPage reads one
 * page of rows, starting after the previous page's last key, adds them to the footer sums and
 * caches them. page() places the headers, detail bands, report footer and page footer at twip
 * offsets, and drawPage passes them to drawSection. Pages must be found in order, because each
 * page's starting key comes from the page before it.
 */
#include "platform/report/list_report.h"

#include "platform/numbers.h"
#include "platform/report/renderer.h"

#include <QPainter>

#include <cmath>

namespace Report {

ListReport::ListReport(const ReportDesign& design) : Model(ReportModel::fromDesign(design)) {}

const Section* ListReport::sectionOf(SectionKind kind) const
{
    for (const Section& s : Model.sections)
        if (s.kind == kind)
            return &s;
    return nullptr;
}

double ListReport::heightOf(SectionKind kind) const
{
    const Section* s = sectionOf(kind);
    return s ? s->height : 0;
}

double ListReport::rowsTop(int page) const
{
    // The report header takes space only on page 0. All heights are twips.
    return topMargin + (page == 0 ? heightOf(SectionKind::ReportHeader) : 0) + heightOf(SectionKind::PageHeader);
}

double ListReport::footerTop() const
{
    return Model.pageHeight - bottomMargin - heightOf(SectionKind::PageFooter);
}

int ListReport::capacity(int page) const
{
    const double detail = heightOf(SectionKind::Detail);
    // A detail band with no height cannot be divided by, so the page count is capped at 1000 rows
    // instead.
    if (detail <= 0)
        return 1000;
    // At least one band a page, however tall the bands are.
    return std::max(1, int(std::floor((footerTop() - rowsTop(page)) / detail + 1e-9)));
}

void ListReport::setSource(std::unique_ptr<RowSource> source)
{
    m_source = std::move(source);
    m_pages.clear();
    m_nextAfter.clear();
    m_rowCount = 0;
    m_complete = false;
    m_cachedPage = -1;
    m_cachedRows.clear();
    m_detailColumns.clear();
    m_totalFields.clear();
    m_totalColumns.clear();
    m_totals.clear();

    const QStringList columns = m_source ? m_source->columns() : QStringList();
    if (const Section* detail = sectionOf(SectionKind::Detail))
        for (const Control& c : detail->controls)
            m_detailColumns.append(c.dataField.isEmpty() ? -1 : int(columns.indexOf(c.dataField)));
    if (const Section* footer = sectionOf(SectionKind::ReportFooter))
        for (const Control& c : footer->controls)
            if (!c.dataField.isEmpty() && !m_totalFields.contains(c.dataField)) {
                m_totalFields.append(c.dataField);
                m_totalColumns.append(int(columns.indexOf(c.dataField)));
                m_totals.append(0.0);
            }
}

double ListReport::total(const QString& field) const
{
    const qsizetype i = m_totalFields.indexOf(field);
    return i < 0 ? 0.0 : m_totals[i];
}

bool ListReport::findNextPage()
{
    if (m_complete)
        return false;
    const int k = int(m_pages.size());
    PageInfo info;
    info.after = m_nextAfter;
    const int cap = capacity(k);
    RowBatch batch;
    // With no source the batch stays empty, which gives a single page with no rows that carries
    // the report footer.
    if (m_source)
        batch = m_source->read(info.after, cap + 1); // one more tells whether another page follows
    info.rows = int(std::min<qsizetype>(batch.rows.size(), cap));
    // Only the rows kept on this page are summed. The extra look-ahead row is counted on the next
    // page instead, not twice.
    for (int r = 0; r < info.rows; ++r)
        for (qsizetype t = 0; t < m_totalColumns.size(); ++t)
            if (m_totalColumns[t] >= 0)
                m_totals[t] += batch.rows[r].value(m_totalColumns[t]).toDouble();
    m_rowCount += info.rows;
    // Drops the look-ahead row before the rows are cached for drawing.
    batch.rows.resize(info.rows);
    m_cachedPage = k;
    m_cachedRows = std::move(batch.rows);

    if (batch.keys.size() > cap) {
        // The next page starts after the last row kept (index cap-1), so the look-ahead row is
        // read again as that page's first row.
        m_nextAfter = batch.keys[cap - 1];
        m_pages.append(info);
        return true;
    }
    // The last rows: the report footer follows them, on this page when it fits.
    m_complete = true;
    const double end = rowsTop(k) + info.rows * heightOf(SectionKind::Detail);
    // Example: rows start at 1000 and there are 5 bands of 300, so they end at 2500; a 400-twip
    // footer stays on the page only when footerTop is at least 2900. A page with no rows always
    // takes the footer, so no page is added just for it.
    if (end + heightOf(SectionKind::ReportFooter) <= footerTop() + 1e-9 || info.rows == 0) {
        info.reportFooter = true;
        m_pages.append(info);
    } else {
        m_pages.append(info);
        PageInfo last;
        last.reportFooter = true;
        m_pages.append(last);
    }
    return true;
}

QList<QVariantList> ListReport::rowsOf(int page)
{
    if (page == m_cachedPage)
        return m_cachedRows;
    const PageInfo& info = m_pages[page];
    QList<QVariantList> rows;
    if (m_source && info.rows > 0) {
        // Reads only this page's rows again, from its stored start key. If the source now has more
        // rows, the resize cuts them to the count that was found.
        rows = m_source->read(info.after, info.rows).rows;
        rows.resize(std::min<qsizetype>(rows.size(), info.rows));
    }
    m_cachedPage = page;
    m_cachedRows = rows;
    return rows;
}

QString ListReport::text(const QString& field, const QVariant& value) const
{
    // A format set by the caller replaces the default completely, including its handling of null.
    if (format)
        return format(field, value);
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integer types are formatted through double as well, so all numbers share one form.
        return Num::toText(value.toDouble());
    default:
        return value.toString();
    }
}

Section ListReport::filledRow(const Section& detail, const QVariantList& row) const
{
    Section s = detail;
    // Controls and m_detailColumns match by index, both taken from the design's detail section.
    // The size bound covers a Model changed after setSource.
    for (qsizetype i = 0; i < s.controls.size() && i < m_detailColumns.size(); ++i)
        if (m_detailColumns[i] >= 0)
            s.controls[i].caption = text(s.controls[i].dataField, row.value(m_detailColumns[i]));
    // Runs after the bound captions are filled, so fillRow can overwrite them.
    if (fillRow)
        fillRow(s, row);
    return s;
}

QList<FilledSection> ListReport::page(int page)
{
    QList<FilledSection> out;
    // findPage may read and find earlier pages first, and their read errors propagate out of here.
    if (page < 0 || !findPage(page))
        return out;
    const PageInfo info = m_pages[page];
    const auto numbered = [&](const Section& s) {
        Section n = s;
        for (Control& c : n.controls)
            if (c.kind == Kind::Label)
                c.caption = captionOnPage(c.caption, page + 1);
        return n;
    };

    double y = topMargin;
    if (page == 0)
        if (const Section* s = sectionOf(SectionKind::ReportHeader)) {
            out.append({s->kind, y, numbered(*s)});
            y += s->height;
        }
    // The rows are read before the page header is placed, because fillPageHeader needs them.
    const QList<QVariantList> rows = rowsOf(page);
    if (const Section* s = sectionOf(SectionKind::PageHeader)) {
        Section header = numbered(*s);
        if (fillPageHeader)
            fillPageHeader(header, rows);
        out.append({s->kind, y, header});
        y += s->height;
    }
    if (const Section* detail = sectionOf(SectionKind::Detail))
        for (const QVariantList& row : rows) {
            out.append({SectionKind::Detail, y, filledRow(*detail, row)});
            y += detail->height;
        }
    if (info.reportFooter)
        if (const Section* s = sectionOf(SectionKind::ReportFooter)) {
            Section f = numbered(*s);
            for (Control& c : f.controls)
                if (!c.dataField.isEmpty())
                    c.caption = text(c.dataField, total(c.dataField));
            out.append({s->kind, y, f});
        }
    if (const Section* s = sectionOf(SectionKind::PageFooter))
        out.append({s->kind, footerTop(), numbered(*s)});
    return out;
}

void ListReport::drawPage(QPainter& painter, int pageIndex)
{
    const QList<FilledSection> sections = page(pageIndex);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Only the left margin is applied here; each section's top already includes the top margin.
    painter.translate(leftMargin, 0);
    for (const FilledSection& s : sections)
        drawSection(painter, s.content, s.top, pageIndex + 1);
    painter.restore();
}

} // namespace Report
