/*
 * Builds page 4 of the wizard as a parentless, self-deleting window whose title is also its only
 * label, and returns as soon as it is shown.
 */
#include "startup/install_wizard.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

void ShowInstalSettings4()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("frmInstalSettings4"));
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setWindowTitle(QStringLiteral("Installation Settings (4 of 5)"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(page->windowTitle(), page));
    page->show();
}
