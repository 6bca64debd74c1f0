#pragma once

#include "app/window_protocol.h"

class QPushButton;

// The backup and restore window, caption "Backup", shown modally by the toolbar's Backup button
// (which presses Backup, shows "Close" and sets OpenFlagBackup). Closing, however it closes:
// RestoreToolbarAfterDialog(OpenFlagBackup, Backup).
class frmBackup : public ProtocolDialog, public DefaultInstance<frmBackup>
{
    Q_OBJECT
public:
    frmBackup();
    QPushButton* cmdClose = nullptr;

protected:
    void Form_Unload() override;

};
