#pragma once

class QWidget;

// A control whose change acts at once (a list that stores a setting, opens a port or loads a
// test; a date box; a tab bar whose page switch reloads or ends work) takes the mouse wheel only
// once the operator has chosen it: it has the keyboard focus, and that focus came from the
// operator (a click, Tab or Shift+Tab, a shortcut), or the operator has since pressed a key or a
// mouse button in it. Focus the program gives (a page that opens on its first box, a handler
// that moves on) does not let the wheel act; a window losing and regaining activation keeps the
// choice. A wheel turned over a control that is not chosen goes on past it (a scrolled page) and
// changes nothing. The control never takes the focus by the wheel itself.
// Focus arriving with Qt::MouseFocusReason counts as the operator's click: a window that hands
// the focus on from a click elsewhere (a read-only box) gives it with Qt::OtherFocusReason.
void takeWheelOnlyWhenChosen(QWidget* control);

// takeWheelOnlyWhenChosen for every drop-down list (QComboBox), date or number box
// (QAbstractSpinBox) and tab bar (QTabBar) inside window.
void takeWheelOnlyWhenChosenIn(QWidget* window);
