#pragma once

class QWidget;

// A list whose change acts at once (stores a setting, opens a port, refills the lists after it)
// takes the mouse wheel only while it has the keyboard focus: a wheel turned over it on the way
// down the window scrolls on past it and changes nothing. The list takes the focus by click or
// Tab only, never by the wheel itself.
void takeWheelOnlyWithFocus(QWidget* list);

// takeWheelOnlyWithFocus for every drop-down list (QComboBox) inside window.
void takeWheelOnlyWithFocusIn(QWidget* window);
