/*
 * Gives app().MainWindow as a WindowHost via dynamic_cast; null when unset.
 */
#include "session/window_host.h"

#include "session/app_state.h"

#include <QMainWindow>

WindowHost* windowHost()
{
    return dynamic_cast<WindowHost*>(app().MainWindow.data());
}
