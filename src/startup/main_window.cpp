/*
 * Creates the main window only when the shared application state holds none, stores it there, and
 * shows it on each call.
 */
#include "startup/main_window.h"

#include "startup/app_state.h"

frmMainMdi::frmMainMdi(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainMdi"));
    setWindowTitle(QStringLiteral("KORVA Tovix"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1024, 720);
}

void ShowMainWindow()
{
    App& a = app();
    if (!a.MainWindow)
        a.MainWindow = new frmMainMdi;
    a.MainWindow->show();
}
