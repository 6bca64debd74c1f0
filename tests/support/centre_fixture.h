#pragma once

#include "dialog_script.h"
#include "test_env.h"

#include <memory>

class frmNew;

// An installed Karnataka centre (codes AB and 017, counters 41 and 7, validity 3 months) on
// 5 March 2026 at 13:05:20, for the tests that open its windows without the main window; the
// dialog script answers every box.
struct CentreFixture
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DialogScript> script;

    // Call from init().
    void start();
    // Call from cleanup(): closes every window; false when a box came unasked or an answer was
    // left unused.
    bool finish();
};

// The operator's choices in the test window before the make: 4 Stroke, "4W B S | | & Above",
// the year 2012, and the make list open for a choice as leaving the year box leaves it.
void chooseUpToTheMake(frmNew* w);
