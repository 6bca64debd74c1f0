#include "certificates/common/print_certificate.h"

#include "session/app_state.h"
#include "session/centre.h"
#include "session/toolbar_state.h"
#include "certificates/common/certificate_layout.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/print_prom.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/tovix_error.h"

QStringList& ReportCentreRow()
{
    static QStringList row;
    return row;
}

void ReopenReportConnection(bool readCentre)
{
    if (!Database::isOpen())
        throw TovixError(ErrorNo::DatabaseFailure, QStringLiteral("The database is not open."));
    if (readCentre)
        ReportCentreRow() = ReadCentreRow();
}

void CloseCertificate()
{
    App& a = app();
    a.Flags.OpenFlagCertificate = false;
    ReopenReportConnection(false);
    if (CertificateReport* report = LoadedCertificateReport(a.StateIndex))
        report->close();
}

void LockToolbarForPrint()
{
    MainToolbar::showClose();
    for (int b : {TbButton::New, TbButton::Open, TbButton::Reports, TbButton::Backup, TbButton::Settings,
                  TbButton::PageSetup, TbButton::Print})
        MainToolbar::setEnabled(b, false);
}

void PrintCertificate()
{
    App& a = app();
    const CertificateLayoutRow& layout = CertificateLayout(a.StateIndex);
    // A certificate still shown is closed first (its end handler gives the toolbar back; the lock
    // below takes it again).
    if (CertificateReport* open = layout.loadedReport())
        open->close();
    // A print that fails before its prompt opens (the centre row not read, a builder that fails)
    // leaves no unfinished certificate and gives the toolbar back as it was, Print and its tag
    // included: the test can be printed again as soon as the cause is gone.
    const MainToolbar::Saved before = MainToolbar::save();
    try {
        LockToolbarForPrint();
        ReopenReportConnection(true);
        a.Flags.OpenFlagCertificate = true;
        layout.builder();
        if (layout.afterBuilder)
            layout.afterBuilder();
    } catch (...) {
        a.Flags.OpenFlagCertificate = false;
        if (CertificateReport* unfinished = layout.loadedReport())
            unfinished->close();
        MainToolbar::restore(before);
        throw;
    }
    Print_Prom::load()->showModal();
}

void ShowPrintFailure(const TovixError& e)
{
    Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), e.description,
                   QStringLiteral("Print Info"));
}
