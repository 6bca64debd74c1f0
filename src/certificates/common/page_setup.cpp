#include "certificates/common/page_setup.h"

#include "app/state_table.h"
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
    const int state = app().StateIndex;
    PageSetupWindow* w = nullptr;
    switch (StateLayout(state)) {
    case LayoutFamily::Kerala: w = frmKLPrintSetup::load(); break;
    case LayoutFamily::Gujarat: w = frmGJPrintSetup::load(); break;
    case LayoutFamily::Karnataka: w = frmKAPrintSetup::load(); break;
    case LayoutFamily::TamilNadu: w = frmTNprintsetup::load(); break;
    case LayoutFamily::Default: w = frmDLPrintSetup::load(); break;
    case LayoutFamily::WestBengal: {
        w = frmWBPrintSetup::load();
        const char* stateName = state == 3 ? "Bihar" : state == 19 ? "Nagaland" : state == 20 ? "Orissa"
                              : state == 24 ? "Tripura" : nullptr;
        if (stateName)
            w->setWindowTitle(QStringLiteral("Page Setup of %1 Print format").arg(QLatin1String(stateName)));
        break;
    }
    }
    w->showModal();
}
