/*
 * Builds and tears down the world for tests that open the centre's windows without the main
 * window. start() creates a TestEnv with an installed setup, settings and an open database, sets
 * the application state and centre codes, freezes the clock, and installs a DialogScript. finish()
 * closes the windows and destroys them, then reports whether the script was used exactly, before
 * dropping the script and the environment.
 */
#include "centre_fixture.h"

#include "window_driver.h"

#include "inspection/frm_new.h"
#include "platform/clock.h"
#include "session/app_state.h"
#include "settings/frm_settings.h"

#include <QCoreApplication>

void CentreFixture::start()
{
    env = std::make_unique<TestEnv>();
    env->setCompleteInstallation();
    env->setSettings({{"CHECK", "0"}, {"PASSPUCC", "000041"}, {"FAILPUCC", "000007"}, {"Valid", "3 Months"}});
    env->openDatabase();
    app().StateIndex = 12;
    app().CentreLabelCode = QStringLiteral("AB");
    app().CentreStationCode = QStringLiteral("017");
    Clock::setFake(QDateTime(QDate(2026, 3, 5), QTime(13, 5, 20)));
    // Created last: its constructor makes it the dialog handler, so every box from here on is
    // answered from its queue.
    script = std::make_unique<DialogScript>();
}

bool CentreFixture::finish()
{
    if (frmSettings* w = frmSettings::loaded())
        w->reject();
    TestEnv::closeAllWindows();
    // Destroys the windows scheduled for deletion now, while the script and the environment still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Read before the reset below, since both counts go with the script.
    const bool clean = script->unexpected() == 0 && script->pending() == 0;
    script.reset();
    env.reset();
    return clean;
}

void chooseUpToTheMake(frmNew* w)
{
    choose(list(w, "cboEngTyp"), QStringLiteral("4 Stroke"));
    choose(list(w, "cboVehTyp"), QStringLiteral("4W B S | | & Above"));
    box(w, 8)->setText(QStringLiteral("2012"));
    // Leaving the year box enables the make list; the helper does it by hand instead.
    list(w, "cboMake")->setEnabled(true);
}
