#pragma once

#include "session/window_protocol.h"
#include "platform/report/report.h"

class ReportPreviewPane;

// A certificate report: one instance of its report model, made afresh from the layout's design
// when the instance is created, and its preview. The builder fills the model and shows the report
// (as a child window of the main window's MDI area); the print prompt prints the model. Closing
// the preview, however it closes, runs the end handler RestoreToolbarAfterReport
// (OpenFlagCertificate), brings the record window of ActiveRecordForm to the front again and
// discards the instance: the next build starts from the design again.
class CertificateReport : public ReportWindow
{
    Q_OBJECT
public:
    explicit CertificateReport(const Report::ReportDesign& design);

    Report::ReportModel Model;
    ReportPreviewPane* Preview = nullptr;

    // The detail section, which holds the whole certificate (section 3 in stored order).
    Report::Section& Section1() { return Model.section(QStringLiteral("Section1")); }
    Report::Control& control(int position) { return Section1().control(position); }
    Report::Control& control(const QString& name) { return Section1().control(name); }

    // Draws the preview again after the model changed, from the origin of the printer it will go
    // to (Printer::pageOrigin).
    void refreshPreview();
    // Shows the preview without waiting, in the main window's MDI area when there is one.
    void showReport();
    // Prints every page without a dialog (Printer), from the origin of the printer it goes to; the
    // job is kept under jobOwner when one is given (Printer::keepJob). Returns the PDF written, if
    // any. Throws TovixError.
    QString print(const QString& jobOwner = {}) const;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The start handlers' one way of writing a caption.
inline void SetReportLabel(Report::Control& label, const QString& text)
{
    label.caption = text;
}

// The Gujarat, Karnataka and Tamil Nadu certificates (src/certificates/gj_ka, src/certificates/tn):
// each instance starts from its layout's design and runs the report's load handler.
class dsrGJPrint : public CertificateReport, public DefaultInstance<dsrGJPrint>
{
    Q_OBJECT
public:
    dsrGJPrint();
};

class dsrKAPrint : public CertificateReport, public DefaultInstance<dsrKAPrint>
{
    Q_OBJECT
public:
    dsrKAPrint();
};

class dsrTNPrint : public CertificateReport, public DefaultInstance<dsrTNPrint>
{
    Q_OBJECT
public:
    dsrTNPrint();
};

// Their builders: each shows its layout's report from the record window named by
// ActiveRecordForm.
void FillGJCertificate();
void FillKACertificate();
void FillTNCertificate();
