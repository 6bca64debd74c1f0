/*
 * Gives each wizard page a fixed-size dialog window that deletes itself when closed. It also tells
 * a close made by the program apart from one made by the user: closeByProgram sets a flag before
 * closing, and closeEvent ends the program only when that flag is unset. Ending the program goes
 * through one handler shared by all pages, and quits the application when no handler is set.
 */
#include "startup/install_page.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {
std::function<void()>& endProgramHandler()
{
    // A function-local static, so a single handler is shared by every page and by the static
    // methods.
    static std::function<void()> h;
    return h;
}
}

InstallPage::InstallPage(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
}

void InstallPage::showCentred()
{
    adjustSize();
    // expandedTo keeps the larger of the hint and the current size in each direction, so the fixed
    // size never cuts off the laid-out contents.
    setFixedSize(sizeHint().expandedTo(size()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    activateWindow();
}

void InstallPage::closeByProgram()
{
    m_closingByProgram = true;
    close();
}

void InstallPage::setEndProgramHandler(std::function<void()> handler)
{
    endProgramHandler() = std::move(handler);
}

void InstallPage::endProgram()
{
    if (endProgramHandler())
        endProgramHandler()();
    else
        QCoreApplication::quit();
}

void InstallPage::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_closingByProgram)
        endProgram();
}
