#pragma once

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <functional>

// The installation wizard: five pages shown one at a time, modeless, before the main window
// exists. Each page closes after it has shown the next. Nothing reaches the settings store or the
// database before the last page's Finish.
void ShowInstallationWizard(); // page 1, shown by StartUp

void ShowInstalSettings1();
void ShowInstalSettings2();
void ShowInstalSettings3();
void ShowInstalSettings4(); // instrument page (install_page4.cpp)
void ShowCentreDetails();   // page 5

namespace InstallWizard {

// What closing a page through its window's close command does: ends the program. The default
// leaves the event loop (QCoreApplication::exit(0)); tests put a recorder here. An empty hook
// restores the default.
void setQuitHook(std::function<void()> hook);
void endProgram();

// What the last page's Finish does once the settings are stored: starts the program proper
// (reads the settings into the application state and shows the main window). The start-up puts
// its LoadSettings here; without a hook Finish starts nothing. May throw TovixError.
void setProgramStart(std::function<void()> start);
void startProgram();

// The title of every check message of the wizard.
inline constexpr const char* MessageTitle = "Installation settings";

} // namespace InstallWizard

// What the five pages share: a fixed-size dialog window without minimise and maximise buttons,
// centred on the screen, shown modeless, deleted when it closes. A page closed by the program
// (closeByProgram, the page transitions) just closes; a page closed by the user through the
// window's own close command (close box, system menu, Alt+F4, or close() from outside) ends the
// program at once, storing nothing. Esc does nothing.
class QComboBox;
class QGroupBox;
class QPushButton;

class WizardPage : public QDialog
{
    Q_OBJECT
public:
    WizardPage(const char* objectName, const char* caption);

    // Fixes the size to the laid-out size and centres the page on the screen; call at the end of
    // the constructor.
    void fixSizeAndCentre();
    // The same for another window of the wizard (the installation password dialog).
    static void fixSizeAndCentre(QWidget* window);
    // Shows the page modeless and activates it.
    void showPage();
    // Closes the page as a transition does (the program goes on).
    void closeByProgram();

    void reject() override {}

    // A frame of the page, its caption in blue.
    QGroupBox* makeFrame(const char* caption);
    // A button of the page; only the default button answers Enter.
    QPushButton* makeButton(const char* objectName, const char* caption, bool isDefault = false);
    // The frame, the buttons in a row under it at the right, and an optional bar along the bottom.
    void layOut(QWidget* frame, std::initializer_list<QPushButton*> buttons, QWidget* bottomBar = nullptr);
    // Selects an entry of a list without its choice signal (-1 or an index out of range: none).
    // True when the selection changed, so that the caller runs the list's handler.
    static bool selectEntry(QComboBox* list, int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The close under way was asked for by closeByProgram().
    bool closingByProgram() const { return m_closingByProgram; }

private:
    bool m_closingByProgram = false;
};

// The open page of type Page, or a new one (opened afresh, its opening done, not shown yet).
template <class Page>
Page* openWizardPage()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* page = qobject_cast<Page*>(w); page && page->isVisible())
            return page;
    return new Page;
}
