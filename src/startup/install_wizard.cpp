#include "startup/install_wizard.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

void ShowInstallationWizard()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("frmInstalSettings1"));
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setWindowTitle(QStringLiteral("Installation settings"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Installation settings"), page));
    page->show();
}
