#pragma once

#include "app/window_protocol.h"

class QLabel;
class QPushButton;

// The print prompt, caption "Dialog Caption", shown modally last by PrintCertificate while the
// certificate preview stays open behind it. Print (OKButton) prints the state's certificate and
// closes the prompt; Cancel (CancelButton) closes it. Closing after a confirmed print shows "Close"
// on the last toolbar button; otherwise (outside Karnataka's own branches) it changes nothing, and
// the toolbar stays locked until the certificate preview closes.
class Print_Prom : public ProtocolDialog, public DefaultInstance<Print_Prom>
{
    Q_OBJECT
public:
    Print_Prom();
    QLabel* Label1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    bool Printed = false;

protected:
    void Form_Unload() override;

};
