#pragma once

#include "startup/window_protocol.h"

#include <QWidget>

// The test window: a child window of the main window's MDI area, caption "Test Vehicle".
//
// What the main window relies on (and nothing more):
// - load() gives the loaded window or builds one (its opening runs in the constructor);
//   frmMainMdi::showMdiChild() shows it maximised in the MDI area.
// - The window is closed with frmMainMdi::closeMdiChild(), from the toolbar's Open, from
//   CloseTopWindow or by its own close box. Before it closes, Form_QueryUnload() is asked; true
//   refuses the close and then nothing changes (window, test, OpenFlagNew and toolbar stay).
// - When it really closes, Form_Unload() runs, in this order: close the serial port if open;
//   ActiveRecordForm 0 if it was 1 (2 stays); enable toolbar New and Settings, disable Print;
//   clear OpenFlagNew; "Exit" on the last button unless OpenFlagOpen is set.
// - The toolbar's Print button: Save enables it and puts the fuel in its tag; Reset's rollback
//   and the closing disable it (MainToolbar).
class frmNew : public QWidget, public DefaultInstance<frmNew>
{
    Q_OBJECT
public:
    explicit frmNew(QWidget* parent = nullptr);

    // While set, every close is refused as the operator's "No" to the question about an
    // unprinted Karnataka test refuses it.
    bool RefuseClose = false;

protected:
    // True refuses the close.
    virtual bool Form_QueryUnload();
    virtual void Form_Unload();
    void closeEvent(QCloseEvent* event) override;
};
