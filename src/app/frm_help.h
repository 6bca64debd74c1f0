#pragma once

#include "session/window_protocol.h"

class QLabel;
class QPushButton;
class QTableWidget;

// The about box "About KORVA Tovix", built afresh by each Help and shown modally over the main
// window (Help presses itself, shows "Close" and sets OpenFlagAbout). It shows the product and
// version line, the version history and the instrument's and installation's settings as stored
// (never a password).
//
// Closing, however it closes: clears OpenFlagAbout; releases Help; "Exit" when none of
// OpenFlagNew, OpenFlagOpen, the three report flags and OpenFlagCertificate is set.
class frmHelp : public ProtocolDialog, public DefaultInstance<frmHelp>
{
    Q_OBJECT
public:
    frmHelp();
    // The version grid: row 0 is the header, rows 1 onwards hold tbl_Version in version order.
    static constexpr int GridRows = 50;

    QLabel* Label1 = nullptr;  // product and version line
    QLabel* Label5 = nullptr;  // serial number
    QLabel* Label7 = nullptr;  // version
    QLabel* Label8 = nullptr;  // option bit 1: printer
    QLabel* Label9 = nullptr;  // option bit 2: PC
    QLabel* Label18 = nullptr; // option bit 4: NOx
    QLabel* Label19 = nullptr; // option bit 8: OTP
    QLabel* Label10 = nullptr; // due date
    QLabel* Label6 = nullptr;  // key
    QLabel* Label11 = nullptr; // port
    QLabel* Label12 = nullptr; // baud rate
    QLabel* Label13 = nullptr; // state
    QLabel* Label14 = nullptr; // analyser model
    QLabel* Label15 = nullptr; // print format
    QLabel* Label20 = nullptr; // CO corrector
    QTableWidget* MSFlexGrid1 = nullptr;
    QPushButton* cmdOk = nullptr;

protected:
    void Form_Unload() override;

private:
    void Form_Load();
    void fillVersionGrid();
    void fillSettings();
};
