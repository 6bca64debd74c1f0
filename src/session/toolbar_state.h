#pragma once

#include <QString>

// Indexes of the main toolbar's buttons. 1, 2, 7 and 12 are blank gaps without a key.
namespace TbButton {
constexpr int New = 3;
constexpr int Open = 4;
constexpr int Reports = 5;
constexpr int Backup = 6;
constexpr int Settings = 8;
constexpr int PageSetup = 9;
constexpr int Print = 10;
constexpr int Help = 11;
constexpr int Exit = 13;
} // namespace TbButton

// The state of the main toolbar's buttons, addressed by index (1 to 13): enabled or disabled,
// pressed or released, a caption and a tag. The toolbar widget of the main window holds it.
class ToolbarButtons
{
public:
    virtual ~ToolbarButtons() = default;

    virtual bool isButtonEnabled(int index) const = 0;
    virtual void setButtonEnabled(int index, bool enabled) = 0;
    virtual bool isPressed(int index) const = 0;
    virtual void setPressed(int index, bool pressed) = 0;
    virtual QString caption(int index) const = 0;
    virtual void setCaption(int index, const QString& caption) = 0;
    virtual QString tag(int index) const = 0;
    virtual void setTag(int index, const QString& tag) = 0;
};

// The toolbar of the program's main window, for the windows that change it when they open or
// close. Every call does nothing (reads give false or empty text) while there is no main window.
namespace MainToolbar {
ToolbarButtons* buttons();
bool isEnabled(int index);
void setEnabled(int index, bool enabled);
bool isPressed(int index);
void setPressed(int index, bool pressed);
QString caption(int index);
void setCaption(int index, const QString& caption);
QString tag(int index);
void setTag(int index, const QString& tag);

// Button 13 reads "Close" while any window or report is open, "Exit" otherwise.
void showClose();
void showExit();

// Every button's state (enabled, pressed, caption, tag), to be put back as it was by a sequence
// that changed the toolbar and then failed.
struct Saved
{
    struct Button
    {
        bool enabled = false;
        bool pressed = false;
        QString caption;
        QString tag;
    };
    Button buttons[13];
};
Saved save();
void restore(const Saved& saved);
} // namespace MainToolbar
