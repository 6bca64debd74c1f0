/*
 * Closes the test window in two stages: closeEvent() first asks Form_QueryUnload(), which refuses
 * while RefuseClose is set. Only an allowed close marks the window unloaded and runs Form_Unload()
 * to reset the toolbar and app flags.
 */
#include "test/frm_new.h"

#include "startup/toolbar.h"

#include <QCloseEvent>


frmNew::frmNew(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("Test Vehicle"));
    setAttribute(Qt::WA_DeleteOnClose);
    setDefaultInstance(this);
}

bool frmNew::Form_QueryUnload()
{
    return RefuseClose;
}

void frmNew::Form_Unload()
{
    App& a = app();
    if (a.ActiveRecordForm == 1)
        a.ActiveRecordForm = 0;
    MainToolbar::setEnabled(TbButton::New, true);
    MainToolbar::setEnabled(TbButton::Settings, true);
    MainToolbar::setEnabled(TbButton::Print, false);
    a.Flags.OpenFlagNew = false;
    if (!a.Flags.OpenFlagOpen)
        MainToolbar::showExit();
}

void frmNew::closeEvent(QCloseEvent* event)
{
    // A window already marked unloaded is let go at once, so Form_Unload() never runs twice.
    if (isUnloaded(this)) {
        event->accept();
        return;
    }
    if (Form_QueryUnload()) {
        event->ignore();
        return;
    }
    markUnloaded(this);
    Form_Unload();
    event->accept();
}
