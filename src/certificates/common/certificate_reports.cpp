#include "certificates/common/certificate_reports.h"

#include "session/window_host.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"
#include "platform/printer.h"
#include "platform/report/preview.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QVBoxLayout>

using namespace Report;

CertificateReport::CertificateReport(const ReportDesign& design)
    : ReportWindow(QString::fromLatin1(design.name), QString::fromLatin1(design.caption),
                   &WindowOpenFlags::OpenFlagCertificate),
      Model(ReportModel::fromDesign(design))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Preview = new ReportPreviewPane(&Model, this);
    layout->addWidget(Preview);
}

void CertificateReport::refreshPreview()
{
    Model.origin = Printer::pageOrigin(Model);
    Preview->refresh();
}

void CertificateReport::showReport()
{
    refreshPreview();
    if (auto* mw = windowHost())
        mw->showMdiChild(this);
    else
        show();
}

QString CertificateReport::print(const QString& jobOwner) const
{
    // From the corner of the printer it goes to now, whatever the preview was drawn for.
    Report::ReportModel printed = Model;
    printed.origin = Printer::pageOrigin(printed);
    return Printer::print(printed, {}, jobOwner);
}

void CertificateReport::closeEvent(QCloseEvent* event)
{
    ReportWindow::closeEvent(event);
    // Closed from the program (CloseTopWindow, the print prompt): its MDI frame goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->isVisible())
        frame->close();
    // The record window printing took the test from is in front again, not whichever window the
    // area would pick: with both record windows open (the test window kept open behind the
    // saved-test window) the toolbar goes on as that window left it.
    QWidget* record = nullptr;
    switch (app().ActiveRecordForm) {
    case 1: record = frmNew::loaded(); break;
    case 2: record = frmOpen::loaded(); break;
    default: break;
    }
    if (WindowHost* host = windowHost(); host && record && qobject_cast<QMdiSubWindow*>(record->parentWidget()))
        host->showMdiChild(record);
}
