/*
 * Closes the saved-test window without any refusal: closeEvent() runs Form_Unload() once, guarded
 * by the unloaded mark, and always accepts.
 */
#include "test/frm_open.h"

#include "startup/toolbar.h"

#include <QCloseEvent>


frmOpen::frmOpen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOpen"));
    setWindowTitle(QStringLiteral("Existing Record"));
    setAttribute(Qt::WA_DeleteOnClose);
    setDefaultInstance(this);
}

void frmOpen::Form_Unload()
{
    App& a = app();
    if (a.ActiveRecordForm == 2)
        a.ActiveRecordForm = 0;
    MainToolbar::setEnabled(TbButton::Open, true);
    MainToolbar::setEnabled(TbButton::Print, false);
    a.Flags.OpenFlagOpen = false;
    if (!a.Flags.OpenFlagNew)
        MainToolbar::showExit();
}

void frmOpen::closeEvent(QCloseEvent* event)
{
    // The mark makes a second close skip Form_Unload(), so the toolbar and flags are reset only
    // once.
    if (!isUnloaded(this)) {
        markUnloaded(this);
        Form_Unload();
    }
    event->accept();
}
