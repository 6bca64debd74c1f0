#pragma once

#include "platform/report/page_source.h"

#include <QScrollArea>

class QTimer;

// The on-screen preview of a report whose pages become known as its rows are read (PageSource):
// the pages one under the other on a grey ground, at true size for the screen times a zoom.
//
// start() finds the first page and shows it at once; the later pages are found a few at a time
// while the program is otherwise idle once the first page has been painted, and the scroll area
// grows as they come. Only the pages in
// view are drawn, into images of which a handful are kept; nothing else of a page is kept.
// Unless a zoom is set, the pages fit the width of the pane (never above true size).
// A failure to read rows (finding a page, or drawing one again) stops the search and is reported
// once through failed(): the report is then incomplete, never taken for whole. The pages found stay
// listed; those drawn before show as drawn, any other only as a page not read (nothing is read
// for it until readAgain()). pagesFound() never says complete after a failure. readAgain() draws
// and looks for the pages afresh from where the search stopped. The pane does not own the source.
class PagedPreviewPane : public QScrollArea
{
    Q_OBJECT
public:
    explicit PagedPreviewPane(Report::PageSource* source, QWidget* parent = nullptr);

    // Forgets what was drawn, finds the first page and goes on finding the rest when idle.
    // Throws TovixError when the first page cannot be read.
    void start();
    // A fixed zoom (1.0 = true size); 0 fits the pages to the pane's width.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    int pageCount() const;
    // A read failed since start() or the last readAgain(): the report shown is incomplete.
    bool hasFailed() const { return m_failed; }
    // After a failure: forgets what was drawn and goes on finding the pages where the search
    // stopped (pagesFound() tells what comes of it, failed() a new failure).
    void readAgain();
    // Whether the page's image is kept (drawn, in view or recently so).
    bool isDrawn(int page) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    // Pages found so far, and whether that is all of them.
    void pagesFound(int pages, bool complete);
    void failed(int number, const QString& description);

private:
    void findMore();
    // A read failed: the search stops and the failure is reported, once until readAgain().
    void readFailed(int number, const QString& description);
    // The pages were painted: the search for the later pages may begin.
    void pagesOnScreen();
    double effectiveZoom() const;
    class Pages;
    Report::PageSource* m_source;
    Pages* m_pages;
    QTimer* m_finder;
    QTimer* m_findLater; // runs from start() until the search for the later pages begins
    // From start() until the search for the later pages begins (at the first paint, or when
    // m_findLater's wait is over, whichever comes first): a single-shot timer is no longer active
    // once it has fired, so its own state cannot say that the search still waits.
    bool m_searchWaits = false;
    double m_zoom = 0;
    bool m_failed = false;
};
