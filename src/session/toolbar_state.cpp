/*
 * Forwards toolbar reads and writes to the ToolbarButtons of the main window reached through
 * windowHost(). The window is looked up again on every call, so without a main window each call
 * does nothing. save() and restore() copy every one of the 13 buttons' enabled, pressed, caption
 * and tag states.
 */
#include "session/toolbar_state.h"

#include "session/window_host.h"

namespace MainToolbar {

ToolbarButtons* buttons()
{
    WindowHost* host = windowHost();
    return host ? host->toolbarButtons() : nullptr;
}

bool isEnabled(int index)
{
    ToolbarButtons* t = buttons();
    return t && t->isButtonEnabled(index);
}

void setEnabled(int index, bool enabled)
{
    if (ToolbarButtons* t = buttons())
        t->setButtonEnabled(index, enabled);
}

bool isPressed(int index)
{
    ToolbarButtons* t = buttons();
    return t && t->isPressed(index);
}

void setPressed(int index, bool pressed)
{
    if (ToolbarButtons* t = buttons())
        t->setPressed(index, pressed);
}

QString caption(int index)
{
    ToolbarButtons* t = buttons();
    return t ? t->caption(index) : QString();
}

void setCaption(int index, const QString& caption)
{
    if (ToolbarButtons* t = buttons())
        t->setCaption(index, caption);
}

QString tag(int index)
{
    ToolbarButtons* t = buttons();
    return t ? t->tag(index) : QString();
}

void setTag(int index, const QString& tag)
{
    if (ToolbarButtons* t = buttons())
        t->setTag(index, tag);
}

void showClose()
{
    setCaption(TbButton::Exit, QStringLiteral("Close"));
}

void showExit()
{
    setCaption(TbButton::Exit, QStringLiteral("Exit"));
}

Saved save()
{
    Saved s;
    // Button indexes run 1 to 13 and the array from 0, hence i - 1; the gap buttons 1, 2, 7 and 12
    // are saved as well.
    for (int i = 1; i <= 13; ++i)
        s.buttons[i - 1] = {isEnabled(i), isPressed(i), caption(i), tag(i)};
    return s;
}

void restore(const Saved& saved)
{
    for (int i = 1; i <= 13; ++i) {
        const Saved::Button& b = saved.buttons[i - 1];
        // A copy saved without a main window holds false and empty text, and restoring it writes
        // those values back.
        setEnabled(i, b.enabled);
        setPressed(i, b.pressed);
        setCaption(i, b.caption);
        setTag(i, b.tag);
    }
}

} // namespace MainToolbar
