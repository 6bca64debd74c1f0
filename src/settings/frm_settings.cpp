#include "settings/frm_settings.h"

#include "app/toolbar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr const char* PageCaptions[] = {"&Admin Settings", "Ce&ntre Details", " Syste&m Settings",
                                        "Cali&bration",   "Make && Model",   "Miscellaneous"};
}


frmSettings::frmSettings()
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));

    auto* layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    for (int i = 0; i < int(Pages.size()); ++i) {
        Pages[i] = new QWidget(SSTab1);
        Pages[i]->setObjectName(QStringLiteral("SSTab1_Page%1").arg(i));
        SSTab1->addTab(Pages[i], QString::fromLatin1(PageCaptions[i]));
    }
    layout->addWidget(SSTab1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdClose = new QPushButton(QStringLiteral("Cl&ose"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    setDefaultInstance(this);
    Form_Load();
}

void frmSettings::Form_Load()
{
    SSTab1->setCurrentIndex(CentreDetails);
}

void frmSettings::Form_Unload()
{
    WindowOpenFlags& f = app().Flags;
    f.OpenFlagSettings = false;
    if (!f.OpenFlagOpen && !f.OpenFlagNew && !f.OpenFlagCalReport)
        MainToolbar::showExit();
    MainToolbar::setPressed(TbButton::Settings, false);
}

void ShowSettingsMakeAndModelOnly()
{
    frmSettings* s = frmSettings::load();
    for (int page : {frmSettings::AdminSettings, frmSettings::CentreDetails, frmSettings::SystemSettings,
                     frmSettings::Calibration})
        s->SSTab1->setTabEnabled(page, false);
    s->SSTab1->setCurrentIndex(frmSettings::MakeAndModel);
    s->SSTab1->setTabEnabled(frmSettings::Miscellaneous, false);
    s->exec();
}
