#pragma once

#include "startup/window_protocol.h"

#include <QWidget>

// The saved-test window: a child window of the main window's MDI area, caption
// "Existing Record", shown maximised. Built with load(), shown and closed by the main window like
// the test window. Its closing (Form_Unload): ActiveRecordForm 0 if it was 2; enable toolbar Open,
// disable Print; clear OpenFlagOpen; "Exit" on the last button unless OpenFlagNew is set.
class frmOpen : public QWidget, public DefaultInstance<frmOpen>
{
    Q_OBJECT
public:
    explicit frmOpen(QWidget* parent = nullptr);

protected:
    virtual void Form_Unload();
    void closeEvent(QCloseEvent* event) override;
};
