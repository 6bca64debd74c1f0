#pragma once

#include "install/install_wizard.h"

class MaskedEdit;
class QGroupBox;
class QPushButton;

// Installation wizard, page 1: the instrument key.
class frmInstalSettings1 : public WizardPage
{
    Q_OBJECT
public:
    frmInstalSettings1();

    QGroupBox* Frame1;
    MaskedEdit* MaskEdBox1; // "AAAA-AAAA", prompt "_"
    QPushButton* cmdNext;

    void cmdNext_Click();
    void MaskEdBox1_Change();
};
