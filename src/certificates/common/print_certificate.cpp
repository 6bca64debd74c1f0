#include "certificates/common/print_certificate.h"

#include "certificates/common/certificate_reports.h"
#include "certificates/common/print_prom.h"
#include "platform/database.h"
#include "app/app_state.h"
#include "app/toolbar.h"

#include <QLabel>

void ReopenReportConnection()
{
    sqlExec(QStringLiteral("select 1"));
}

void PrintCertificate()
{
    ReopenReportConnection();
    App& a = app();
    a.Flags.OpenFlagCertificate = true;
    switch (a.StateIndex) {
    case 0:
    case 13: FillKLCertificate(); break;
    case 3: FillBiharCertificate(); break;
    case 7: FillGJCertificate(); break;
    case 12: FillKACertificate(); break;
    case 19: FillNagalandCertificate(); break;
    case 20:
    case 24:
    case 27: FillWBCertificate(); break;
    case 23: FillTNCertificate(); break;
    default: FillDLCertificate(); break;
    }
    if (a.StateIndex == 27) {
        const QString fuel = MainToolbar::tag(TbButton::Print);
        dsrWBPrint* report = dsrWBPrint::load();
        if (fuel == QLatin1String("PET - LPG") || fuel == QLatin1String("LPG")) {
            report->Label59->setText(QStringLiteral("LPG"));
            report->Label68->setText(QStringLiteral("RHC(ppm)"));
        } else {
            report->Label59->setText(QStringLiteral("CNG"));
            report->Label68->setText(QStringLiteral("NMHC(ppm)"));
        }
        MainToolbar::setTag(TbButton::Print, QString());
    }
    Print_Prom::load()->showModal();
}
