#pragma once

#include "session/toolbar_state.h"

#include <QString>
#include <QToolBar>
#include <array>

class QAction;

// The main window's toolbar: 13 buttons addressed by index (1 to 13). Each button is a QAction
// whose objectName is the button's key ("btnNew"). A button can be enabled or disabled, pressed
// (value 1) or released (value 0), and carries a caption and a tag. Clicking a button never
// changes its pressed state by itself; the click is reported by ButtonClick.
class Toolbar : public QToolBar, public ToolbarButtons
{
    Q_OBJECT
public:
    static constexpr int ButtonCount = 13;

    explicit Toolbar(QWidget* parent = nullptr);

    QAction* button(int index) const; // nullptr outside 1..13
    QString key(int index) const;     // empty for the gaps
    int indexOfKey(const QString& key) const; // 0 when no button has it

    bool isButtonEnabled(int index) const override;
    void setButtonEnabled(int index, bool enabled) override;
    bool isPressed(int index) const override;
    void setPressed(int index, bool pressed) override;
    QString caption(int index) const override;
    void setCaption(int index, const QString& caption) override;
    QString tag(int index) const override;
    void setTag(int index, const QString& tag) override;

signals:
    void ButtonClick(int index);

private:
    std::array<QAction*, ButtonCount + 1> m_buttons{};
    std::array<bool, ButtonCount + 1> m_pressed{};
    std::array<QString, ButtonCount + 1> m_tags;
};

// The main window's toolbar widget (the top of the program and tests; the windows change the
// toolbar through the rest of MainToolbar). nullptr while there is no main window.
namespace MainToolbar {
Toolbar* get();
} // namespace MainToolbar
