#pragma once

#include "install/install_wizard.h"

#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;

// Installation wizard, page 5: the test centre's details. Finish stores everything the wizard
// gathered and starts the program proper.
class frmCentreDetails : public WizardPage
{
    Q_OBJECT
public:
    frmCentreDetails();

    QGroupBox* Frame1;
    // Boxes 0 to 8 hold tbl_Centre's columns 0 to 8 (Name, Address1..3, PhoneNo, LabelCode,
    // StationCode, LicenceNo, LicenceValidity).
    std::array<QLineEdit*, 9> Text1{};
    QPushButton* cmdBack;
    QPushButton* cmdFinish;

    void cmdFinish_Click();
    void cmdBack_Click();

private:
    void Form_Load();
};
