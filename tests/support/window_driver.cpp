#include "window_driver.h"

#include "session/app_state.h"
#include "inspection/frm_new.h"

void openNewTestWindow(QPointer<frmNew>& w)
{
    app().Flags.OpenFlagNew = true;
    app().ActiveRecordForm = 1;
    w = new frmNew;
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
}
