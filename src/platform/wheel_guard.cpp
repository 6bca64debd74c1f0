#include "platform/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QTabBar>
#include <QVariant>
#include <QWidget>

namespace {

class WheelGuard : public QObject
{
public:
    explicit WheelGuard(QWidget* control) : QObject(control), m_control(control) {}

    // Watches the control and the widgets inside it (the text part of a date box or of a list
    // the operator types into), which take its focus, keys and clicks.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched != m_control && watched != m_control->focusProxy())
                break; // a popup inside it (a list's entries) takes the focus for a while
            // A dialog being shown announces its first control's focus as a Tab before its window
            // holds the focus: that is the program's, not the operator's (a real focus change
            // gives the control the focus before it tells it).
            if (!m_control->hasFocus()) {
                m_chosen = false;
                break;
            }
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::MouseFocusReason:
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason: m_chosen = true; break;
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
            case Qt::MenuBarFocusReason: break; // back from elsewhere: as it was
            default: m_chosen = false; break;   // given by the program
            }
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: m_chosen = true; break;
        case QEvent::Wheel:
            if (watched == m_control && !(m_chosen && m_control->hasFocus())) {
                // Not taken here: the event goes on to the widgets below.
                event->ignore();
                return true;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    QWidget* m_control;
    bool m_chosen = false;
};

} // namespace

void takeWheelOnlyWhenChosen(QWidget* control)
{
    static const char* const Guarded = "tovixWheelGuarded";
    if (control->property(Guarded).toBool())
        return;
    control->setProperty(Guarded, true);
    // The wheel never hands the focus over (a list or date box would take it with the wheel).
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    auto* guard = new WheelGuard(control);
    control->installEventFilter(guard);
    for (QWidget* inside : control->findChildren<QWidget*>())
        inside->installEventFilter(guard);
}

void takeWheelOnlyWhenChosenIn(QWidget* window)
{
    for (QComboBox* list : window->findChildren<QComboBox*>())
        takeWheelOnlyWhenChosen(list);
    for (QAbstractSpinBox* box : window->findChildren<QAbstractSpinBox*>())
        takeWheelOnlyWhenChosen(box);
    for (QTabBar* tabs : window->findChildren<QTabBar*>())
        takeWheelOnlyWhenChosen(tabs);
}
