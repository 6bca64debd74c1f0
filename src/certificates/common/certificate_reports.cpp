#include "certificates/common/certificate_reports.h"

#include "app/state_table.h"

#include <QLabel>
#include <QVBoxLayout>

CertificateReport::CertificateReport(const QString& name, const QString& caption)
    : ReportWindow(name, caption, &WindowOpenFlags::OpenFlagCertificate)
{
}

dsrWBPrint::dsrWBPrint() : CertificateReport(QStringLiteral("dsrWBPrint"), QStringLiteral("Certificate"))
{
    auto* layout = new QVBoxLayout(this);
    Label59 = new QLabel(QStringLiteral("CNG"), this);
    Label59->setObjectName(QStringLiteral("Label59"));
    Label68 = new QLabel(QStringLiteral("NMHC(ppm)"), this);
    Label68->setObjectName(QStringLiteral("Label68"));
    layout->addWidget(Label59);
    layout->addWidget(Label68);
    setDefaultInstance(this);
}

dsrDLPrint::dsrDLPrint() : CertificateReport(QStringLiteral("dsrDLPrint"), QStringLiteral("Certificate"))
{
    setDefaultInstance(this);
}

dsrKLPrint::dsrKLPrint() : CertificateReport(QStringLiteral("dsrKLPrint"), QStringLiteral("Certificate"))
{
    setDefaultInstance(this);
}

dsrGJPrint::dsrGJPrint() : CertificateReport(QStringLiteral("dsrGJPrint"), QStringLiteral("Certificate"))
{
    setDefaultInstance(this);
}

dsrKAPrint::dsrKAPrint() : CertificateReport(QStringLiteral("dsrKAPrint"), QStringLiteral("Certificate"))
{
    setDefaultInstance(this);
}

dsrTNPrint::dsrTNPrint() : CertificateReport(QStringLiteral("dsrTNPrint"), QStringLiteral("Certificate"))
{
    setDefaultInstance(this);
}

ReportWindow* LoadedCertificateReport(int stateIndex)
{
    switch (StateLayout(stateIndex)) {
    case LayoutFamily::Kerala: return dsrKLPrint::loaded();
    case LayoutFamily::WestBengal: return dsrWBPrint::loaded();
    case LayoutFamily::Gujarat: return dsrGJPrint::loaded();
    case LayoutFamily::Karnataka: return dsrKAPrint::loaded();
    case LayoutFamily::TamilNadu: return dsrTNPrint::loaded();
    case LayoutFamily::Default: break;
    }
    return dsrDLPrint::loaded();
}

void FillWBCertificate()
{
    dsrWBPrint::load()->showReport();
}

void FillBiharCertificate()
{
    dsrWBPrint::load()->showReport();
}

void FillNagalandCertificate()
{
    dsrWBPrint::load()->showReport();
}

void FillDLCertificate()
{
    dsrDLPrint::load()->showReport();
}

void FillKLCertificate()
{
    dsrKLPrint::load()->showReport();
}

void FillGJCertificate()
{
    dsrGJPrint::load()->showReport();
}

void FillKACertificate()
{
    dsrKAPrint::load()->showReport();
}

void FillTNCertificate()
{
    dsrTNPrint::load()->showReport();
}
