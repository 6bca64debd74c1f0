#include "certificates/common/print_prom.h"

#include "app/app_state.h"
#include "app/toolbar.h"
#include "inspection/frm_new.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


Print_Prom::Print_Prom()
{
    setObjectName(QStringLiteral("Print_Prom"));
    setWindowTitle(QStringLiteral("Dialog Caption"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Do you want Print Report."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("Print"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    // Printing itself comes with the certificate layouts; outside Karnataka Print then closes.
    // A printed certificate of the open test window's test is no longer "saved and unprinted".
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (app().ActiveRecordForm == 1)
            if (frmNew* test = frmNew::loaded())
                test->markPrinted();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        Printed = false;
        reject();
    });
    setDefaultInstance(this);
}

void Print_Prom::Form_Unload()
{
    if (Printed)
        MainToolbar::showClose();
}
