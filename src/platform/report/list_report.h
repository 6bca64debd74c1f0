#pragma once

#include "platform/report/page_source.h"
#include "platform/report/report.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// A list report: one detail band per row of a row source, the page header and page footer on
// every page, the report header once at the top of the first page and the report footer once
// after the last row, with the sums of its bound columns.
//
// Pages are found in order, a page's rows read in one step by key from where the previous page
// ended; what is kept per page is only where it starts. So the first page can be shown while the
// rest is unread, a page is drawn again by reading just its own rows, and memory does not grow
// with the rows beyond the page at hand. The sums of the report footer are added up while the
// pages are found, so they cover exactly the rows listed.
//
// Placement on a page: the report header (first page only) and the page header from the top
// margin down, then as many detail bands as fit above the page footer, which stands on the bottom
// margin; the report footer follows the last row, or starts a page of its own when it does not fit.
namespace Report {

// Where a row stands in its source's order; opaque to the report.
using RowKey = QVariantList;

struct RowBatch
{
    QList<QVariantList> rows; // values in the order of RowSource::columns()
    QList<RowKey> keys;       // each row's key
};

class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual QStringList columns() const = 0;
    // Up to `count` rows that follow `after` in the source's order (an empty key: from the first
    // row). Fewer than asked: the source has no more. Throws TovixError.
    virtual RowBatch read(const RowKey& after, int count) = 0;
};

// A section as it prints on a page: the design's section with its captions filled in.
struct FilledSection
{
    SectionKind kind = SectionKind::Detail;
    double top = 0; // from the paper's top edge, twips
    Section content;
};

class ListReport : public PageSource
{
public:
    explicit ListReport(const ReportDesign& design);

    // The report's sections and controls; the caller writes its labels here.
    ReportModel Model;
    // Twips from the paper's edges: the sections start leftMargin from the left edge.
    double leftMargin = 0, topMargin = 0, bottomMargin = 0;
    // The text a bound control prints for a value of its column (and a report-footer sum).
    // Default: numbers in the program's number form, everything else as text, null as "".
    std::function<QString(const QString& field, const QVariant& value)> format;
    // For a report whose bands depend on more than one column each: called with every detail
    // band once its bound controls are filled, and with the page header of every page and the
    // rows that page lists. Rows hold their values in the order of sourceColumns().
    std::function<void(Section& detail, const QVariantList& row)> fillRow;
    std::function<void(Section& pageHeader, const QList<QVariantList>& rows)> fillPageHeader;
    QStringList sourceColumns() const { return m_source ? m_source->columns() : QStringList(); }

    // Starts over on a row source: no page known yet. Null: a report without rows.
    void setSource(std::unique_ptr<RowSource> source);

    // Sections placed on a known page (found first when needed), filled. Throws TovixError.
    QList<FilledSection> page(int page);
    // Rows listed and the sums of the report footer's bound columns, final once complete().
    qint64 rowCount() const { return m_rowCount; }
    double total(const QString& field) const;

    // PageSource.
    QString name() const override { return Model.name; }
    QString caption() const override { return Model.caption; }
    double pageWidth() const override { return Model.pageWidth; }
    double pageHeight() const override { return Model.pageHeight; }
    int knownPages() const override { return int(m_pages.size()); }
    bool complete() const override { return m_complete; }
    bool findNextPage() override;
    void drawPage(QPainter& painter, int page) override;

private:
    struct PageInfo
    {
        RowKey after;   // the key of the last row before this page (empty: from the first row)
        int rows = 0;   // detail bands on this page
        bool reportFooter = false;
    };

    const Section* sectionOf(SectionKind kind) const;
    double heightOf(SectionKind kind) const;
    double rowsTop(int page) const;
    double footerTop() const;
    int capacity(int page) const;
    QList<QVariantList> rowsOf(int page);
    Section filledRow(const Section& detail, const QVariantList& row) const;
    QString text(const QString& field, const QVariant& value) const;

    std::unique_ptr<RowSource> m_source;
    QList<int> m_detailColumns;  // per detail control: its column in the source, or -1
    QStringList m_totalFields;   // bound report-footer columns
    QList<int> m_totalColumns;
    QList<double> m_totals;
    QList<PageInfo> m_pages;
    RowKey m_nextAfter;
    qint64 m_rowCount = 0;
    bool m_complete = false;
    // The rows of the page found or drawn last, so drawing the page just found reads nothing.
    int m_cachedPage = -1;
    QList<QVariantList> m_cachedRows;
};

} // namespace Report
