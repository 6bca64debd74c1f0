#include "app/main_window.h"

#include "certificates/common/page_setup.h"
#include "certificates/common/print_certificate.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "reports/frm_backup.h"
#include "reports/frm_reports.h"
#include "reports/list_reports.h"
#include "settings/cal_report.h"
#include "settings/frm_settings.h"
#include "session/analyser_exchange.h"
#include "session/app_state.h"
#include "app/frm_help.h"
#include "app/frm_password.h"
#include "session/state_table.h"
#include "app/toolbar.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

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
    // A record window is shown maximised but never smaller than its controls need: on a small
    // screen the area scrolls, and the control that takes the focus is scrolled into view.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A click moves the focus where the operator is looking already (or, on a read-only box of
    // the saved-test window, away on purpose): only the keyboard's focus moves the view.
    m_followFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            ensureVisible(now);
    });
    setCentralWidget(MdiArea);

    // 11880 x 8985 twips at 15 twips to the pixel.
    resize(792, 599);
    // The test window's New button beside the make opens the settings window over this one.
    frmNew::openMakeModelSettings = ShowSettingsMakeAndModelOnly;
    MDIForm_Load();
}

// The windows inside go before the main window itself and move the focus as they go: the view
// must not follow it into a main window that is being taken apart.
frmMainMdi::~frmMainMdi()
{
    disconnect(m_followFocus);
}

void frmMainMdi::MDIForm_Load()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const std::optional<Placement> last = rememberedPlacement();
    if (last && fitsAScreen(last->normal, areas)) {
        setGeometry(last->normal);
        if (last->maximised)
            setWindowState(Qt::WindowMaximized);
        return;
    }
    // The design size, centred, is what the window returns to from maximised.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    setWindowState(Qt::WindowMaximized);
}

namespace {
const char* const PlacementKeys[] = {"Left", "Top", "Width", "Height"};
}

std::optional<frmMainMdi::Placement> frmMainMdi::rememberedPlacement()
{
    const QString section = QString::fromLatin1(SettingsStore::WindowSection);
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const QString text = SettingsStore::read(SettingsStore::App, section, QString::fromLatin1(PlacementKeys[i]));
        if (!Num::isNumeric(text))
            return std::nullopt;
        v[i] = Num::toInt32(text);
    }
    if (v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    Placement p;
    p.normal = QRect(v[0], v[1], v[2], v[3]);
    p.maximised = Num::toBool(SettingsStore::read(SettingsStore::App, section, QStringLiteral("Maximised"))).value_or(false);
    return p;
}

void frmMainMdi::rememberPlacement(const Placement& p)
{
    const QString section = QString::fromLatin1(SettingsStore::WindowSection);
    const int v[4] = {p.normal.x(), p.normal.y(), p.normal.width(), p.normal.height()};
    QList<std::pair<QString, QString>> values;
    for (int i = 0; i < 4; ++i)
        values.append({QString::fromLatin1(PlacementKeys[i]), QString::number(v[i])});
    values.append({QStringLiteral("Maximised"), p.maximised ? QStringLiteral("1") : QStringLiteral("0")});
    // One write: the place is kept whole or not at all. The program is ending: a place that could
    // not be kept is only logged, and the next start opens where the last kept place says.
    if (!SettingsStore::saveAll(SettingsStore::App, section, values))
        qWarning("Tovix: the main window's place was not kept: %s", qPrintable(SettingsStore::lastFailure()));
}

bool frmMainMdi::fitsAScreen(const QRect& normal, const QList<QRect>& screenAreas)
{
    return normal.isValid()
           && std::any_of(screenAreas.cbegin(), screenAreas.cend(), [&](const QRect& a) { return a.contains(normal); });
}

void frmMainMdi::ensureVisible(QWidget* control)
{
    QWidget* viewport = MdiArea->viewport();
    if (!control || !viewport->isAncestorOf(control))
        return;
    constexpr int Margin = 8;
    // How far to scroll so that [start, end) is in view with a margin: wholly if it fits, else
    // from its start.
    const auto delta = [](int start, int end, int extent) {
        int d = 0;
        if (end + Margin > extent)
            d = end + Margin - extent;
        if (start - Margin < d)
            d = start - Margin;
        return d;
    };
    const QRect r(control->mapTo(viewport, QPoint(0, 0)), control->size());
    QScrollBar* h = MdiArea->horizontalScrollBar();
    QScrollBar* v = MdiArea->verticalScrollBar();
    h->setValue(h->value() + delta(r.left(), r.left() + r.width(), viewport->width()));
    v->setValue(v->value() + delta(r.top(), r.top() + r.height(), viewport->height()));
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

ToolbarButtons* frmMainMdi::toolbarButtons()
{
    return Toolbar1;
}

void frmMainMdi::offerPrintToWaitingTest()
{
    if (frmNew* test = frmNew::loaded())
        test->offerPrintAgain();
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

void frmMainMdi::showTestWindow()
{
    Toolbar* tb = Toolbar1;
    tb->setButtonEnabled(TbButton::New, false);
    tb->setButtonEnabled(TbButton::Open, true);
    tb->setButtonEnabled(TbButton::Settings, false);
    MainToolbar::showClose();
    app().Flags.OpenFlagNew = true;
    app().ActiveRecordForm = 1;
    if (frmOpen* open = frmOpen::loaded())
        closeMdiChild(open);
    frmNew* test = frmNew::load();
    showMdiChild(test);
    // Back from the saved-test window to a test saved but not printed yet: it can be printed.
    test->offerPrintAgain();
}

void frmMainMdi::runButton(const QString& key)
{
    App& a = app();
    WindowOpenFlags& f = a.Flags;
    Toolbar* tb = Toolbar1;

    if (key == QLatin1String("btnNew")) {
        showTestWindow();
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
        // A failed print is told as the print's own failure, not as the toolbar's.
        try {
            PrintCertificate();
        } catch (const TovixError& e) {
            ShowPrintFailure(e);
        }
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
        // A settings window whose exchange with the analyser is not over closes once it is (its
        // closing rule clears the flag then); meanwhile the flag stays, so the next Close
        // reaches it again.
        if (frmSettings* settings = frmSettings::loaded(); settings && !settings->close())
            return;
        f.OpenFlagSettings = false;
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
    // The program does not end under a frame going out to the analyser: it ends once the
    // exchange is over (the window that runs it closes then as well).
    if (AnalyserExchange::busy()) {
        event->ignore();
        AnalyserExchange::whenIdle(this, [this] { close(); });
        return;
    }
    // The record windows close with the frame and their closing rules run; a test window that
    // refuses keeps the program open.
    MdiArea->closeAllSubWindows();
    if (!MdiArea->subWindowList().isEmpty()) {
        event->ignore();
        // The test window kept its test (No to the withdrawal, or a withdrawal refused): it is
        // the window in front now, whichever was in front before, and its test can be printed
        // (or withdrawn again), as after every other refusal.
        if (frmNew::loaded())
            showTestWindow();
        return;
    }
    event->accept();
    const bool maximised = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    rememberPlacement({maximised || isMinimized() ? normalGeometry() : geometry(), maximised});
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
