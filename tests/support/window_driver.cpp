#include "window_driver.h"

#include "session/app_state.h"
#include "inspection/frm_new.h"

void openNewTestWindow(QPointer<frmNew>& w)
{
    app().Flags.OpenFlagNew = true;
    app().ActiveRecordForm = 1;
    w = new frmNew;
    w->show();
    w->activateWindow(); // on a display without a window manager, nobody else activates it
    QVERIFY(QTest::qWaitForWindowActive(w));
}
