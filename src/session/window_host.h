#pragma once

class QWidget;
class ToolbarButtons;

// The main window as the windows see it. Every window is opened from the main window, and some
// show themselves in its area (the test and saved-test windows, the certificate previews, the
// list reports, the monthly and calibration reports): they do it through this seam, never
// through the main window's own class, so that nothing below the top of the program depends on
// it. The main window implements it and is recorded in app().MainWindow.
class WindowHost
{
public:
    virtual ~WindowHost() = default;

    // Shows a window maximised in the main window's area, or activates it when it is there.
    virtual void showMdiChild(QWidget* child) = 0;
    // Closes the open window or report of highest priority; ends the program when nothing is
    // open.
    virtual void CloseTopWindow() = 0;
    // The buttons of the main window's toolbar.
    virtual ToolbarButtons* toolbarButtons() = 0;
    // A report or certificate preview that took the toolbar's Print has closed: the record window
    // in use gives Print back to a saved test of its own that still waits for its first print (the
    // test window's, as after its Save). Nothing else is offered.
    virtual void offerPrintToWaitingTest() {}

protected:
    WindowHost() = default;
    WindowHost(const WindowHost&) = default;
    WindowHost& operator=(const WindowHost&) = default;
};

// The main window (app().MainWindow) as a host, or nullptr while there is none.
WindowHost* windowHost();
