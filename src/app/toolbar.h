#pragma once

#include <QString>
#include <QToolBar>
#include <array>

class QAction;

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

// The main window's toolbar: 13 buttons addressed by index (1 to 13). Each button is a QAction
// whose objectName is the button's key ("btnNew"). A button can be enabled or disabled, pressed
// (value 1) or released (value 0), and carries a caption and a tag. Clicking a button never
// changes its pressed state by itself; the click is reported by ButtonClick.
class Toolbar : public QToolBar
{
    Q_OBJECT
public:
    static constexpr int ButtonCount = 13;

    explicit Toolbar(QWidget* parent = nullptr);

    QAction* button(int index) const; // nullptr outside 1..13
    QString key(int index) const;     // empty for the gaps
    int indexOfKey(const QString& key) const; // 0 when no button has it

    bool isButtonEnabled(int index) const;
    void setButtonEnabled(int index, bool enabled);
    bool isPressed(int index) const;
    void setPressed(int index, bool pressed);
    QString caption(int index) const;
    void setCaption(int index, const QString& caption);
    QString tag(int index) const;
    void setTag(int index, const QString& tag);

signals:
    void ButtonClick(int index);

private:
    std::array<QAction*, ButtonCount + 1> m_buttons{};
    std::array<bool, ButtonCount + 1> m_pressed{};
    std::array<QString, ButtonCount + 1> m_tags;
};

// The toolbar of the program's main window, for the windows that change it when they open or
// close. Every call does nothing (reads give false or empty text) while there is no main window.
namespace MainToolbar {
Toolbar* get();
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
} // namespace MainToolbar
