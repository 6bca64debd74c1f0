#include "app/main_window.h"

#include "certificates/common/page_setup.h"
#include "certificates/common/print_certificate.h"
#include "platform/dialogs.h"
#include "platform/tovix_error.h"
#include "reports/frm_backup.h"
#include "reports/frm_reports.h"
#include "reports/list_reports.h"
#include "settings/cal_report.h"
#include "settings/frm_settings.h"
#include "app/app_state.h"
#include "app/frm_help.h"
#include "app/frm_password.h"
#include "app/state_table.h"
#include "app/toolbar.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace {

std::function<void()>& programEnd()
{
    static std::function<void()> end;
    return end;
}

QMdiSubWindow* frameOf(QWidget* child)
{
    return child ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr;
}

} // namespace

frmMainMdi::frmMainMdi(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainMdi"));
    setWindowTitle(QStringLiteral("KORVA Tovix"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/data/images/tovix.png")));

    Toolbar1 = new Toolbar(this);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    connect(Toolbar1, &Toolbar::ButtonClick, this, &frmMainMdi::Toolbar1_ButtonClick);

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(palette().button());
    setCentralWidget(MdiArea);

    // 11880 x 8985 twips at 15 twips to the pixel.
    resize(792, 599);
    // The test window's New button beside the make opens the settings window over this one.
    frmNew::openMakeModelSettings = ShowSettingsMakeAndModelOnly;
    MDIForm_Load();
}

bool frmMainMdi::opensMaximised(double screenWidthPixels)
{
    return screenWidthPixels == 1024.0;
}

void frmMainMdi::MDIForm_Load()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
    if (opensMaximised(double(screen->geometry().width())))
        setWindowState(Qt::WindowMaximized);
}

void frmMainMdi::setProgramEnd(std::function<void()> end)
{
    programEnd() = std::move(end);
}

void frmMainMdi::showMdiChild(QWidget* child)
{
    QMdiSubWindow* frame = frameOf(child);
    if (!frame)
        frame = MdiArea->addSubWindow(child);
    frame->showMaximized();
    MdiArea->setActiveSubWindow(frame);
}

bool frmMainMdi::closeMdiChild(QWidget* child)
{
    if (QMdiSubWindow* frame = frameOf(child))
        return frame->close();
    return child->close();
}

void frmMainMdi::Toolbar1_ButtonClick(int index)
{
    try {
        runButton(Toolbar1->key(index));
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), e.description,
                       QStringLiteral("Commport selection"));
    }
}

void frmMainMdi::runButton(const QString& key)
{
    App& a = app();
    WindowOpenFlags& f = a.Flags;
    Toolbar* tb = Toolbar1;

    if (key == QLatin1String("btnNew")) {
        tb->setButtonEnabled(TbButton::New, false);
        tb->setButtonEnabled(TbButton::Open, true);
        tb->setButtonEnabled(TbButton::Settings, false);
        MainToolbar::showClose();
        f.OpenFlagNew = true;
        a.ActiveRecordForm = 1;
        if (frmOpen* open = frmOpen::loaded())
            closeMdiChild(open);
        showMdiChild(frmNew::load());
    } else if (key == QLatin1String("btnOpen")) {
        tb->setButtonEnabled(TbButton::Open, false);
        tb->setButtonEnabled(TbButton::New, true);
        tb->setButtonEnabled(TbButton::Settings, true);
        MainToolbar::showClose();
        f.OpenFlagOpen = true;
        a.ActiveRecordForm = 2;
        showMdiChild(frmOpen::load());
        if (frmNew* test = frmNew::loaded())
            closeMdiChild(test);
    } else if (key == QLatin1String("btnReports")) {
        tb->setButtonEnabled(TbButton::Reports, false);
        MainToolbar::showClose();
        f.OpenFlagReports = true;
        frmReports::load()->showModal();
    } else if (key == QLatin1String("btnSettings")) {
        if (f.OpenFlagNew) {
            Dialogs::message(QStringLiteral("Close currently opened window."));
            return;
        }
        tb->setPressed(TbButton::Settings, true);
        MainToolbar::showClose();
        f.OpenFlagLogin = true;
        frmPassword::load()->showModal();
    } else if (key == QLatin1String("btnBackup")) {
        tb->setPressed(TbButton::Backup, true);
        MainToolbar::showClose();
        f.OpenFlagBackup = true;
        frmBackup::load()->showModal();
    } else if (key == QLatin1String("btnPageSetup")) {
        tb->setPressed(TbButton::PageSetup, true);
        MainToolbar::showClose();
        f.OpenFlagPageSetup = true;
        ShowPageSetup();
    } else if (key == QLatin1String("btnPrint")) {
        PrintCertificate();
    } else if (key == QLatin1String("btnHelp")) {
        tb->setPressed(TbButton::Help, true);
        MainToolbar::showClose();
        f.OpenFlagAbout = true;
        frmHelp::load()->showModal();
    } else if (key == QLatin1String("btnExit")) {
        CloseTopWindow();
    }
}

void frmMainMdi::CloseTopWindow()
{
    App& a = app();
    WindowOpenFlags& f = a.Flags;

    const auto closeIfLoaded = [](QWidget* w) {
        if (w)
            w->close();
    };

    if (f.OpenFlagReports) {
        f.OpenFlagReports = false;
        closeIfLoaded(frmReports::loaded());
    } else if (f.OpenFlagDailyReport) {
        f.OpenFlagDailyReport = false;
        if (UsesLandscapeDailyReport(a.StateIndex))
            closeIfLoaded(DailyReport_Landscape::loaded());
        else
            closeIfLoaded(DailyReport::loaded());
    } else if (f.OpenFlagSummaryReport) {
        f.OpenFlagSummaryReport = false;
        closeIfLoaded(MonthlySummaryReport::loaded());
    } else if (f.OpenFlagAccountReport) {
        f.OpenFlagAccountReport = false;
        closeIfLoaded(AccountReport::loaded());
    } else if (f.OpenFlagBackup) {
        f.OpenFlagBackup = false;
        closeIfLoaded(frmBackup::loaded());
    } else if (f.OpenFlagSettings) {
        f.OpenFlagSettings = false;
        closeIfLoaded(frmSettings::loaded());
    } else if (f.OpenFlagCertificate) {
        CloseCertificate();
    } else if (f.OpenFlagCalReport) {
        f.OpenFlagCalReport = false;
        closeIfLoaded(dsrCalReport::loaded());
    } else if (f.OpenFlagNew) {
        frmNew* test = frmNew::loaded();
        const bool closed = test ? closeMdiChild(test) : true;
        if (!closed)
            return; // refused: the window, its flag and the toolbar stay as they were
        f.OpenFlagNew = false;
        Toolbar1->setButtonEnabled(TbButton::Settings, true);
        MainToolbar::showExit();
    } else if (f.OpenFlagOpen) {
        f.OpenFlagOpen = false;
        if (frmOpen* open = frmOpen::loaded())
            closeMdiChild(open);
        MainToolbar::showExit();
    } else {
        close();
    }
}

void frmMainMdi::closeEvent(QCloseEvent* event)
{
    // The record windows close with the frame and their closing rules run; a test window that
    // refuses keeps the program open.
    MdiArea->closeAllSubWindows();
    if (!MdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    emit programEnding();
    if (programEnd())
        programEnd()();
    else
        QCoreApplication::quit();
}

void ShowMainWindow()
{
    App& a = app();
    if (!a.MainWindow)
        a.MainWindow = new frmMainMdi;
    a.MainWindow->show();
}
