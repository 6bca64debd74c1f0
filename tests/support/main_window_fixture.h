#pragma once

#include "dialog_script.h"
#include "test_env.h"

#include <memory>

class frmMainMdi;

// A test world with the main window shown: its own program folder, settings and database, a
// dialog script, and the toolbar clicked by button key.
struct MainWindowFixture
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DialogScript> script;
    frmMainMdi* mw = nullptr;

    // Call from init(); false when the main window could not be shown.
    bool start(bool completeInstallation = true);
    // Call from cleanup(); false when queued answers were left unused.
    bool finish();
    // Clicks a toolbar button by its key ("btnNew"); a disabled button does nothing.
    void click(const char* key) const;
};
