#pragma once

#include "session/app_state.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QPushButton;

// The window protocol: every window or report that can be open has a flag in app().Flags; the
// toolbar button that opens it sets the flag and changes the toolbar, and its closing rule, which
// runs however it closes, clears the flag and restores the toolbar.

using OpenFlag = bool WindowOpenFlags::*;

// Closing rule of every report and certificate preview: clears the report's flag; New enabled
// unless the test window is open and is the record window in use (with the saved-test window in
// use, New goes back to the test window); Settings enabled exactly when the test window is not open;
// Open enabled unless the saved-test window is open; Backup and Page setup enabled; Print
// disabled, unless the record window in use holds a saved test still waiting for its first print
// (WindowHost::offerPrintToWaitingTest gives it back); "Exit" when neither record window is open;
// Reports enabled.
void RestoreToolbarAfterReport(OpenFlag flag);
// The same rule in two halves, for a report that does something between them: the buttons
// (everything before "Exit") and the rest.
void RestoreReportButtons();
void RestoreReportCaption();

// Closing rule of the page-setup windows and the backup window: clears the flag, "Exit" when
// neither record window is open, releases the window's toolbar button.
void RestoreToolbarAfterDialog(OpenFlag flag, int button);

// Closes the open window or report of highest priority, or ends the program when nothing is
// open (the main window's operation; does nothing without a main window).
void CloseTopWindow();

// Window lifetime like a form's default instance: a window class W registers its one instance
// when it is built; loaded() gives it until its closing rule has run (the object itself is
// deleted later by the event loop), so the next use builds a fresh one; load() gives the loaded
// window or builds one.
void markUnloaded(QObject* window);
bool isUnloaded(const QObject* window);

template <class W>
class DefaultInstance
{
public:
    static W* loaded()
    {
        W* w = slot().data();
        return w && !isUnloaded(w) ? w : nullptr;
    }
    static W* load()
    {
        if (W* w = loaded())
            return w;
        return new W;
    }

protected:
    static void setDefaultInstance(W* w) { slot() = w; }

private:
    static QPointer<W>& slot()
    {
        static QPointer<W> p;
        return p;
    }
};

// The owner of modal windows: the main window, or none when there is no main window.
QWidget* modalOwner();

// A modal window of the protocol. It is shown with showModal() (QDialog::open(): window-modal
// over its owner, returns at once); Form_Unload() runs once when it closes, whatever closes it
// (its buttons, Esc, the close box, close() from the program, also while it is loaded but not
// shown), then the window is deleted. A window that may refuse to close overrides done() and
// calls the base only when it really closes.
class ProtocolDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProtocolDialog(QWidget* parent = modalOwner());
    void showModal();

protected:
    // A "Cl&ose" button (cmdClose) at the bottom right that closes the window.
    QPushButton* addCloseButton();
    void closeEvent(QCloseEvent* event) override;

    virtual void Form_Unload() {}

private:
    void unload();
};

// A report or certificate preview: a window of its own beside the main window. Closing it runs
// Form_Unload() (by default RestoreToolbarAfterReport with the report's flag) and deletes it.
class ReportWindow : public QWidget
{
    Q_OBJECT
public:
    ReportWindow(const QString& name, const QString& caption, OpenFlag flag, QWidget* parent = modalOwner());
    // Shows the report without waiting.
    void showReport();

protected:
    virtual void Form_Unload();
    void closeEvent(QCloseEvent* event) override;
    OpenFlag m_flag;
};
