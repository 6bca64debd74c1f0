/*
 * Keeps the two replaceable hooks of the wizard (what ending the program and what starting the
 * program proper do), the window behaviour every page shares, and the functions that show pages.
 * Each hook lives in a function-local static, so it exists on first use whatever the start-up
 * order. A page opened through openWizardPage is reused while visible; a page closed through
 * closeByProgram raises its flag before close(), so its closeEvent lets the program go on.
 */
#include "install/install_wizard.h"

#include "install/install_page1.h"
#include "install/install_page2.h"
#include "install/install_page3.h"
#include "install/install_page5.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace InstallWizard {
namespace {
std::function<void()>& quitHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setQuitHook(std::function<void()> hook)
{
    quitHook() = std::move(hook);
}

void endProgram()
{
    // An empty hook, never set or set empty, falls back to leaving the event loop with code 0.
    if (quitHook())
        quitHook()();
    else
        QCoreApplication::exit(0);
}

namespace {
std::function<void()>& programStart()
{
    static std::function<void()> start;
    return start;
}
} // namespace

void setProgramStart(std::function<void()> start)
{
    programStart() = std::move(start);
}

void startProgram()
{
    // Without a start hook Finish starts nothing; a TovixError thrown by the hook reaches the
    // caller.
    if (programStart())
        programStart()();
}

} // namespace InstallWizard

WizardPage::WizardPage(const char* objectName, const char* caption)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(caption));
    // Every close deletes the page, so the next show of that page builds it afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setSizeGripEnabled(false);
}

void WizardPage::fixSizeAndCentre()
{
    fixSizeAndCentre(this);
}

void WizardPage::fixSizeAndCentre(QWidget* window)
{
    window->adjustSize();
    window->setFixedSize(window->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // For an available area of 1920x1040 at the origin and a 400x300 page, the page moves to
        // (760, 370).
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

QGroupBox* WizardPage::makeFrame(const char* caption)
{
    auto* frame = new QGroupBox(QString::fromLatin1(caption), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: blue; }"));
    return frame;
}

QPushButton* WizardPage::makeButton(const char* objectName, const char* caption, bool isDefault)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(objectName));
    // Without this a focused button would answer Enter; only the one made default does.
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    return button;
}

void WizardPage::layOut(QWidget* frame, std::initializer_list<QPushButton*> buttons, QWidget* bottomBar)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(row);
    if (bottomBar)
        layout->addWidget(bottomBar);
}

bool WizardPage::selectEntry(QComboBox* list, int index)
{
    // An index past the end counts as -1: index 5 in a three-entry list clears the selection.
    if (index < 0 || index >= list->count())
        index = -1;
    if (index == list->currentIndex())
        return false;
    // The blocker keeps the list's handler from running; the true result tells the caller to run
    // it.
    const QSignalBlocker block(list);
    list->setCurrentIndex(index);
    return true;
}

void WizardPage::showPage()
{
    show();
    activateWindow();
}

void WizardPage::closeByProgram()
{
    // Set before close() so that closeEvent, which always accepts, sees it and does not end the
    // program.
    m_closingByProgram = true;
    close();
}

void WizardPage::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_closingByProgram)
        InstallWizard::endProgram();
}

void ShowInstallationWizard()
{
    ShowInstalSettings1();
}

void ShowInstalSettings1()
{
    openWizardPage<frmInstalSettings1>()->showPage();
}

void ShowInstalSettings2()
{
    openWizardPage<frmInstalSettings2>()->showPage();
}

void ShowInstalSettings3()
{
    openWizardPage<frmInstalSettings3>()->showPage();
}

void ShowCentreDetails()
{
    openWizardPage<frmCentreDetails>()->showPage();
}
