#include "reports/frm_backup.h"

#include "app/toolbar.h"

#include <QPushButton>


frmBackup::frmBackup()
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup"));
    cmdClose = addCloseButton();
    cmdClose->setToolTip(QStringLiteral("exit"));
    setDefaultInstance(this);
}

void frmBackup::Form_Unload()
{
    RestoreToolbarAfterDialog(&WindowOpenFlags::OpenFlagBackup, TbButton::Backup);
}
