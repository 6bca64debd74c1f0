#pragma once

class QLineEdit;
class QPushButton;
class QWidget;

// Makes a one-line box a password box that shows "*" for every character typed, whatever the
// platform's style would show instead.
void makeStarPasswordBox(QLineEdit* box);

// The buttons of a password dialog: "O&k" (cmdOk), the default button, and "&Cancel" (cmdCancel).
struct PasswordButtons
{
    QPushButton* ok;
    QPushButton* cancel;
};
PasswordButtons makePasswordButtons(QWidget* dialog);
