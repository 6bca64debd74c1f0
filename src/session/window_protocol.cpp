/*
 * Implements the closing rules that clear a window's flag in app().Flags and put the main toolbar
 * back, and the two window bases that run them. ProtocolDialog and ReportWindow mark themselves
 * unloaded through a dynamic property before calling Form_Unload, so the rule runs once whichever
 * close path comes first, and DefaultInstance::loaded() stops returning the window from then on.
 */
#include "session/window_protocol.h"

#include "session/window_host.h"
#include "session/toolbar_state.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>

namespace {
// A window without this property reads false, so it counts as loaded.
constexpr const char* UnloadedProperty = "tovixUnloaded";
}

void RestoreReportButtons()
{
    const WindowOpenFlags& f = app().Flags;
    // New goes back to a test window kept open behind the saved-test window, as after the
    // toolbar's Open.
    if (!f.OpenFlagNew || (f.OpenFlagOpen && app().ActiveRecordForm == 2))
        MainToolbar::setEnabled(TbButton::New, true);
    MainToolbar::setEnabled(TbButton::Settings, !f.OpenFlagNew);
    if (!f.OpenFlagOpen)
        MainToolbar::setEnabled(TbButton::Open, true);
    MainToolbar::setEnabled(TbButton::Backup, true);
    MainToolbar::setEnabled(TbButton::PageSetup, true);
    // Print is switched off before offerPrintToWaitingTest may switch it back on; reversing the
    // two would leave a waiting test unprintable.
    MainToolbar::setEnabled(TbButton::Print, false);
    // A saved test that waits for its first print stays printable: the report only borrowed Print.
    if (auto* w = windowHost())
        w->offerPrintToWaitingTest();
}

void RestoreReportCaption()
{
    const WindowOpenFlags& f = app().Flags;
    if (!f.OpenFlagNew && !f.OpenFlagOpen)
        MainToolbar::showExit();
    MainToolbar::setEnabled(TbButton::Reports, true);
}

void RestoreToolbarAfterReport(OpenFlag flag)
{
    // A member pointer naming which flag to clear, e.g. &WindowOpenFlags::OpenFlagDailyReport.
    app().Flags.*flag = false;
    RestoreReportButtons();
    RestoreReportCaption();
}

void RestoreToolbarAfterDialog(OpenFlag flag, int button)
{
    WindowOpenFlags& f = app().Flags;
    f.*flag = false;
    if (!f.OpenFlagNew && !f.OpenFlagOpen)
        MainToolbar::showExit();
    MainToolbar::setPressed(button, false);
}

void CloseTopWindow()
{
    if (auto* w = windowHost())
        w->CloseTopWindow();
}

void markUnloaded(QObject* window)
{
    window->setProperty(UnloadedProperty, true);
}

bool isUnloaded(const QObject* window)
{
    return window->property(UnloadedProperty).toBool();
}

QWidget* modalOwner()
{
    return app().MainWindow.data();
}

ProtocolDialog::ProtocolDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // finished() comes for accept, reject and done alike, so every close of a shown dialog reaches
    // unload.
    connect(this, &QDialog::finished, this, &ProtocolDialog::unload);
}

void ProtocolDialog::unload()
{
    // Guards against a second call, such as a close event after finished(), which would run
    // Form_Unload twice.
    if (isUnloaded(this))
        return;
    markUnloaded(this);
    Form_Unload();
    // Deletion is left to the event loop, since unload runs inside the dialog's own signal.
    deleteLater();
}

void ProtocolDialog::closeEvent(QCloseEvent* event)
{
    // A shown dialog closes through reject() and finished(); one loaded without being shown
    // closes here.
    if (!isVisible()) {
        unload();
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

void ProtocolDialog::showModal()
{
    open();
}

QPushButton* ProtocolDialog::addCloseButton()
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* button = new QPushButton(QStringLiteral("Cl&ose"), this);
    button->setObjectName(QStringLiteral("cmdClose"));
    row->addWidget(button);
    // With no layout yet, the row becomes the dialog's layout.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addLayout(row);
    else
        setLayout(row);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

ReportWindow::ReportWindow(const QString& name, const QString& caption, OpenFlag flag, QWidget* parent)
    : QWidget(parent, Qt::Window), m_flag(flag)
{
    setObjectName(name);
    setWindowTitle(caption);
    // Qt deletes the window once its close event is accepted, which closeEvent always does.
    setAttribute(Qt::WA_DeleteOnClose);
}

void ReportWindow::showReport()
{
    show();
}

void ReportWindow::Form_Unload()
{
    RestoreToolbarAfterReport(m_flag);
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    // The same once-only guard as ProtocolDialog::unload.
    if (!isUnloaded(this)) {
        markUnloaded(this);
        Form_Unload();
    }
    event->accept();
}
