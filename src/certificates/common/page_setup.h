#pragma once

#include "app/window_protocol.h"

class QPushButton;

// The page-setup windows, one per layout family, shown modally by ShowPageSetup. Closing any of
// them, however it closes: RestoreToolbarAfterDialog(OpenFlagPageSetup, Page setup).
class PageSetupWindow : public ProtocolDialog
{
    Q_OBJECT
public:
    PageSetupWindow(const QString& name, const QString& caption);
    QPushButton* cmdClose = nullptr;

protected:
    void Form_Unload() override;
};

class frmWBPrintSetup : public PageSetupWindow, public DefaultInstance<frmWBPrintSetup>
{
    Q_OBJECT
public:
    frmWBPrintSetup();
};

class frmDLPrintSetup : public PageSetupWindow, public DefaultInstance<frmDLPrintSetup>
{
    Q_OBJECT
public:
    frmDLPrintSetup();
};

class frmKLPrintSetup : public PageSetupWindow, public DefaultInstance<frmKLPrintSetup>
{
    Q_OBJECT
public:
    frmKLPrintSetup();
};

class frmGJPrintSetup : public PageSetupWindow, public DefaultInstance<frmGJPrintSetup>
{
    Q_OBJECT
public:
    frmGJPrintSetup();
};

class frmKAPrintSetup : public PageSetupWindow, public DefaultInstance<frmKAPrintSetup>
{
    Q_OBJECT
public:
    frmKAPrintSetup();
};

class frmTNprintsetup : public PageSetupWindow, public DefaultInstance<frmTNprintsetup>
{
    Q_OBJECT
public:
    frmTNprintsetup();
};

// Shows the configured state's page-setup window modally over the main window; the West Bengal
// family's window is captioned after the state first.
void ShowPageSetup();
