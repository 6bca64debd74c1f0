/*
 * start() builds a fresh TestEnv, optionally with a complete installation and the settings
 * start-up leaves, opens the database, makes a DialogScript and shows the main window. finish()
 * destroys the script before the environment. click() triggers the toolbar action with that object
 * name and aborts the run when there is none.
 */
#include "main_window_fixture.h"

#include "session/app_state.h"
#include "app/main_window.h"
#include "app/toolbar.h"

#include <QAction>

bool MainWindowFixture::start(bool completeInstallation)
{
    env = std::make_unique<TestEnv>();
    if (completeInstallation) {
        env->setCompleteInstallation();
        // What start-up leaves in a complete store.
        env->setSettings({{"CHECK", "0"}, {"PASSPUCC", "000001"}, {"FAILPUCC", "000001"}});
    }
    env->openDatabase();
    script = std::make_unique<DialogScript>();
    ShowMainWindow();
    mw = qobject_cast<frmMainMdi*>(app().MainWindow.data());
    return mw != nullptr;
}

bool MainWindowFixture::finish()
{
    // Read before the script is destroyed; with no script there is nothing left unused.
    const bool allUsed = !script || script->pending() == 0;
    script.reset();
    env.reset();
    mw = nullptr;
    return allUsed;
}

void MainWindowFixture::click(const char* key) const
{
    if (QAction* a = mw->Toolbar1->findChild<QAction*>(QString::fromLatin1(key)))
        a->trigger();
    else
        qFatal("no toolbar button %s", key);
}
