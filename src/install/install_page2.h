#pragma once

#include "install/install_wizard.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class SerialPort;

// Installation wizard, page 2: the analyser's serial port and baud rate. Choosing a port opens
// and closes it at once as a test.
class frmInstalSettings2 : public WizardPage
{
    Q_OBJECT
public:
    frmInstalSettings2();

    QGroupBox* Frame1;
    QComboBox* cboPort; // "Com 1" .. "Com 15", index = port number - 1
    QComboBox* cboBaud;
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel; // the status bar's one panel, keyed "Settings"
    SerialPort* MSComm1; // used only for the port test

    QString statusText() const;

    // Choose an entry as the program does: the list's handler runs when the choice changes.
    void choosePort(int index);
    void chooseBaud(const QString& text);

    void cboPort_Click();
    void cboBaud_Click();
    void cmdNext_Click();
    void cmdBack_Click();

private:
    void setStatus(const QString& text);
};
