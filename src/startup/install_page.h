#pragma once

#include <QWidget>
#include <functional>

// A page of the installation wizard: a fixed-size dialog window, centred on the screen, shown
// modeless. The program closes a page with closeByProgram() once it has shown the next one; a
// page that the user closes (close box, system menu, Alt+F4) ends the program at once, with
// nothing stored.
class InstallPage : public QWidget
{
    Q_OBJECT
public:
    explicit InstallPage(QWidget* parent = nullptr);

    // Fixes the size to the laid-out size, centres the page on the screen and shows it.
    void showCentred();
    // Closes the page as one of the wizard's transitions.
    void closeByProgram();

    // What ending the program does: by default QCoreApplication::quit(). Tests install their own
    // (nullptr restores the default).
    static void setEndProgramHandler(std::function<void()> handler);
    static void endProgram();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closingByProgram = false;
};
