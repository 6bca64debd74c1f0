#pragma once

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// How a long step (an export, a backup, a restore) reports that it goes on: done of total units;
// the answer false asks the step to stop, leaving nothing behind.
using StepProgressFn = std::function<bool(qint64 done, qint64 total)>;

// A long step's progress on screen: a progress dialog with Cancel, modal over the window, shown
// once the step has lasted a moment (short steps show nothing). Every report lets the program
// handle its pending events, so the window repaints and Cancel can be pressed, until the step
// says it can no longer stop (cannotCancel). Once the program has stopped (DiskStop) the dialog
// stays away: the stop's box put it away, and nothing shows it again.
class StepProgress
{
public:
    // title: the dialog's title, else the label.
    StepProgress(QWidget* window, const QString& label, const QString& title = {});
    ~StepProgress();

    bool report(qint64 done, qint64 total);
    StepProgressFn callback();
    bool wasCancelled() const;

    // The step has passed the point where it could stop: Cancel is disabled (Esc and closing the
    // dialog do nothing either) while the bar goes on to the end.
    void cannotCancel();

    // Shows the dialog at once (a step that runs before any window is shown: the screen would
    // otherwise stay empty).
    void showNow();

    // How long a step lasts before its dialog shows itself, in milliseconds.
    static constexpr int ShowAfterMs = 400;

    // The dialog's object name ("StepProgress"), for tests that press its Cancel.
    static constexpr const char* ObjectName = "StepProgress";

private:
    class Dialog;
    std::unique_ptr<Dialog> m_dialog;
};
