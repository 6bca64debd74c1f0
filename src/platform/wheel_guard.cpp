#include "platform/wheel_guard.h"

#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

class WheelGuard : public QObject
{
public:
    explicit WheelGuard(QWidget* list) : QObject(list), m_list(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || event->type() != QEvent::Wheel || m_list->hasFocus())
            return false;
        // Not taken here: the event goes on to the widgets below (a scrolled page).
        event->ignore();
        return true;
    }

private:
    QWidget* m_list;
};

} // namespace

void takeWheelOnlyWithFocus(QWidget* list)
{
    static const char* const Guarded = "tovixWheelGuarded";
    if (list->property(Guarded).toBool())
        return;
    list->setProperty(Guarded, true);
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(new WheelGuard(list));
}

void takeWheelOnlyWithFocusIn(QWidget* window)
{
    for (QComboBox* list : window->findChildren<QComboBox*>())
        takeWheelOnlyWithFocus(list);
}
