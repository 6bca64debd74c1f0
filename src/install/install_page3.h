#pragma once

#include "install/install_wizard.h"

class QComboBox;
class QGroupBox;
class QPushButton;

// Installation wizard, page 3: the state whose layout and rules the centre follows.
class frmInstalSettings3 : public WizardPage
{
    Q_OBJECT
public:
    frmInstalSettings3();

    QGroupBox* Frame1;
    QComboBox* cboState; // the wizard's 28 state names, index = StateIndex
    QPushButton* cmdBack;
    QPushButton* cmdNext;

    // Chooses a state as the program does (-1 or an index not in the list: none chosen).
    void chooseState(int index);

    void cmdNext_Click();
    void cmdBack_Click();
};
