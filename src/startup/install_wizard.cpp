/*
 * Shows the wizard pages as placeholder windows. Each page function passes an object name and a
 * caption to one shared helper, which returns once the window is shown. Starting the wizard shows
 * only page 1.
 */
#include "startup/install_wizard.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// Each call creates a new top-level window with no parent, and WA_DeleteOnClose frees it when it
// is closed.
void showPlaceholder(const char* name, const char* caption)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setWindowTitle(QString::fromLatin1(caption));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QString::fromLatin1(caption), page));
    page->show();
}
}

void ShowInstallationWizard()
{
    ShowInstalSettings1();
}

void ShowInstalSettings1()
{
    showPlaceholder("frmInstalSettings1", "Installation Settings (1of 5)");
}

void ShowInstalSettings2()
{
    showPlaceholder("frmInstalSettings2", "Installation Settings (2 of 5)");
}

void ShowInstalSettings3()
{
    showPlaceholder("frmInstalSettings3", "Installation Settings (3 of 5)");
}

void ShowCentreDetails()
{
    showPlaceholder("frmCentreDetails", "Installation Settings (5 of 5)");
}
