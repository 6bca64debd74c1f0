#include "certificates/common/page_setup.h"

#include "certificates/common/certificate_layout.h"
#include "app/toolbar.h"

#include <QPushButton>

PageSetupWindow::PageSetupWindow(const QString& name, const QString& caption)
{
    setObjectName(name);
    setWindowTitle(caption);
    cmdClose = addCloseButton();
}

void PageSetupWindow::Form_Unload()
{
    RestoreToolbarAfterDialog(&WindowOpenFlags::OpenFlagPageSetup, TbButton::PageSetup);
}

#define TOVIX_PAGE_SETUP(Class, caption)                                                                               \
    Class::Class() : PageSetupWindow(QStringLiteral(#Class), QStringLiteral(caption))                                  \
    {                                                                                                                  \
        setDefaultInstance(this);                                                                                      \
    }

TOVIX_PAGE_SETUP(frmWBPrintSetup, "Page Setup of West Bengal Print format")
TOVIX_PAGE_SETUP(frmDLPrintSetup, "Page Setup of Delhi Print format")
TOVIX_PAGE_SETUP(frmKLPrintSetup, "Page setup of K.L Print Format")
TOVIX_PAGE_SETUP(frmGJPrintSetup, "Page setup of Gujarat Print Format")
TOVIX_PAGE_SETUP(frmKAPrintSetup, "Page Setup of Karnataka Print format")
TOVIX_PAGE_SETUP(frmTNprintsetup, "Page Setup of Tamil Nadu Print format")

void ShowPageSetup()
{
    const CertificateLayoutRow& row = CertificateLayout(app().StateIndex);
    PageSetupWindow* w = row.loadPageSetup();
    if (row.pageSetupCaption)
        w->setWindowTitle(QString::fromLatin1(row.pageSetupCaption));
    w->showModal();
}
