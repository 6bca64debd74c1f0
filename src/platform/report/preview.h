#pragma once

#include "platform/report/report.h"

#include <QScrollArea>

// The on-screen preview of a report model: its pages one under the other on a grey ground, at
// true size for the screen's resolution times a zoom. The pane does not own the model; call
// refresh() after the model changed.
class ReportPreviewPane : public QScrollArea
{
    Q_OBJECT
public:
    explicit ReportPreviewPane(const Report::ReportModel* model, QWidget* parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Lays the pages out again and repaints them.
    void refresh();
    int pageCount() const;

private:
    class Pages;
    const Report::ReportModel* m_model;
    Pages* m_pages;
    double m_zoom = 1.0;
};
