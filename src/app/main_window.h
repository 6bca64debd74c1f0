#pragma once

#include "session/window_host.h"

#include <QList>
#include <QMainWindow>
#include <QRect>
#include <functional>
#include <optional>

class QMdiArea;
class QMdiSubWindow;
class Toolbar;

// The main window. Shows it (creating it when needed) and records it in app().MainWindow.
void ShowMainWindow();

// The program's main window "KORVA Tovix": the toolbar Toolbar1 and the MDI area in which the
// test window and the saved-test window open. Every other window is opened from the toolbar.
//
// How windows are shown: the modal windows the toolbar opens (login, settings, reports, backup,
// page setup, about box, print prompt) are ProtocolDialogs shown with QDialog::open(): modal over
// the main window, but the toolbar's handler returns at once. Each runs its closing rule from its
// finished() signal, however it closes (its buttons, Esc, the close box or close() from
// CloseTopWindow). Tests therefore click a toolbar button, find the window that opened and act
// on it directly. Reports and certificate previews are modeless windows of their own; the test
// and saved-test windows are MDI children.
class frmMainMdi : public QMainWindow, public WindowHost
{
    Q_OBJECT
public:
    explicit frmMainMdi(QWidget* parent = nullptr);
    ~frmMainMdi() override;

    Toolbar* Toolbar1 = nullptr;
    QMdiArea* MdiArea = nullptr;

    // Closes the open window or report of highest priority; ends the program when nothing is open.
    void CloseTopWindow() override;

    // Shows a record window (test or saved test), a certificate preview or a report maximised in
    // the MDI area, or activates it when it is already there.
    void showMdiChild(QWidget* child) override;
    ToolbarButtons* toolbarButtons() override;
    void offerPrintToWaitingTest() override;
    // Closes a record window through its MDI frame; false when the window refused to close.
    bool closeMdiChild(QWidget* child);

    // Scrolls the MDI area so that a control of a record window is in view (a record window
    // larger than the area scrolls instead of being cut off). The keyboard focus entering a
    // record window does this by itself.
    void ensureVisible(QWidget* control);

    // Where the window was when it last closed, kept in section [Window] of the settings file:
    // its normal (not maximised) geometry and whether it was maximised. The first start, or a
    // remembered geometry that fits no screen now, opens maximised.
    struct Placement
    {
        QRect normal;
        bool maximised = false;
    };
    static std::optional<Placement> rememberedPlacement();
    static void rememberPlacement(const Placement& p);
    // Whether a normal geometry lies wholly on one of these screen areas.
    static bool fitsAScreen(const QRect& normal, const QList<QRect>& screenAreas);

    // What ending the program does (by default QCoreApplication::quit()). Tests replace it.
    static void setProgramEnd(std::function<void()> end);

signals:
    // The main window has closed and the program ends.
    void programEnding();

protected:
    // Closing while an exchange with the analyser is not over (session/analyser_exchange.h) is
    // held: the window closes, and the program ends, once the exchange is over.
    void closeEvent(QCloseEvent* event) override;

private:
    QMetaObject::Connection m_followFocus;
    // Opens where the window was last time (maximised on the first start).
    void MDIForm_Load();
    void Toolbar1_ButtonClick(int index);
    void runButton(const QString& key);
    // The test window in front, as the toolbar's New shows it (the saved-test window closed), its
    // saved, unprinted test offered to Print.
    void showTestWindow();
};
