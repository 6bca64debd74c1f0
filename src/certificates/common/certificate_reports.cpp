#include "certificates/common/certificate_reports.h"

#include "app/main_window.h"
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
    Preview->refresh();
}

void CertificateReport::showReport()
{
    Preview->refresh();
    if (auto* mw = qobject_cast<frmMainMdi*>(app().MainWindow.data()))
        mw->showMdiChild(this);
    else
        show();
}

QString CertificateReport::print() const
{
    return Printer::print(Model);
}

void CertificateReport::closeEvent(QCloseEvent* event)
{
    ReportWindow::closeEvent(event);
    // Closed from the program (CloseTopWindow, the print prompt): its MDI frame goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->isVisible())
        frame->close();
}

namespace {

constexpr ControlDesign WBGasCaptions[] = {
    {"Label59", Kind::Label, 600, 600, 1200, 240, "CNG"},
    {"Label68", Kind::Label, 600, 900, 1200, 240, "NMHC(ppm)"},
};

// The five sections of a certificate report; the detail, Section1, holds the certificate.
constexpr SectionDesign WBSections[] = {
    {"Section4", SectionKind::ReportHeader, 240, {}}, {"Section2", SectionKind::PageHeader, 0, {}},
    {"Section1", SectionKind::Detail, 9450, WBGasCaptions}, {"Section3", SectionKind::PageFooter, 0, {}},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};
constexpr SectionDesign EmptySections[] = {
    {"Section4", SectionKind::ReportHeader, 240, {}}, {"Section2", SectionKind::PageHeader, 0, {}},
    {"Section1", SectionKind::Detail, 9450, {}}, {"Section3", SectionKind::PageFooter, 0, {}},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};

constexpr Font ReportFont{"Arial", 8.25};
constexpr ReportDesign WBDesign{"dsrWBPrint", "Test Report", ReportFont, 11906, 16838, WBSections};
constexpr ReportDesign KLDesign{"dsrKLPrint", "Test Report", ReportFont, 11906, 16838, EmptySections};

} // namespace

dsrWBPrint::dsrWBPrint() : CertificateReport(WBDesign) { setDefaultInstance(this); }
dsrKLPrint::dsrKLPrint() : CertificateReport(KLDesign) { setDefaultInstance(this); }

void FillWBCertificate() { dsrWBPrint::load()->showReport(); }
void FillBiharCertificate() { dsrWBPrint::load()->showReport(); }
void FillNagalandCertificate() { dsrWBPrint::load()->showReport(); }
void FillKLCertificate() { dsrKLPrint::load()->showReport(); }
