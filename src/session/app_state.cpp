#include "session/app_state.h"

#include <QMainWindow>

App& app()
{
    static App a;
    return a;
}

void resetApp()
{
    app() = App{};
}
