/*
 * Builds the four-tab Reports window and turns its entries into a report request. Switching tabs
 * records the page in the app's four TabSelected flags, resets that page's entries to today and
 * moves the tab stops. entries() later reads those flags rather than the tab widget, so they must
 * match the visible tab. Reports has ReportPeriod::request check the entries, stores the accepted
 * dates in the app and opens the report through StartReport. StartReport disables other toolbar
 * buttons and sets that report's open flag before this window closes, and Form_Unload reads those
 * flags to decide what the toolbar shows.
 */
#include "reports/frm_reports.h"

#include "session/state_table.h"
#include "session/toolbar_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/up_down.h"
#include "reports/list_reports.h"
#include "reports/month_export.h"
#include "reports/monthly_summary_report.h"
#include "platform/wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Compared with app().StateIndex; only for this value does the Daily page show Export.
constexpr int TamilNadu = 23;

// Each picker starts at today, and its page's branch of SSTab1_Click resets it to today again when
// that tab is chosen.
QDateEdit* picker(const char* name, QWidget* parent)
{
    auto* p = new QDateEdit(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    p->setCalendarPopup(true);
    p->setDate(Clock::today());
    return p;
}

QFrame* rule(const QString& name, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QLabel* label(const QString& name, const char* text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(name);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace

frmReports::frmReports()
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Reports"));
    // A fixed dialog: title and close box only, nothing to resize, minimise or maximise. Every
    // text in Arial (Liberation Sans stands in for it, with the same metrics).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
    setFont(QFont(QStringLiteral("Arial"), 9));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Each & marks the Alt key that selects its tab.
    const char* captions[] = {"&Daily Report", "&Monthly Report", "&Summary Report", "&Account Report"};
    QList<QWidget*> pages;
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget(SSTab1);
        page->setObjectName(QStringLiteral("SSTab1_Page%1").arg(i));
        SSTab1->addTab(page, QString::fromLatin1(captions[i]));
        pages << page;
    }
    // Each page: its blue "Date" heading between two rules, then its controls.
    const int headingIndex[] = {3, 0, 1, 2};
    const int ruleIndex[] = {6, 0, 2, 4};
    QList<QGridLayout*> grids;
    for (int i = 0; i < 4; ++i) {
        QLabel* heading = label(QStringLiteral("Label2_%1").arg(headingIndex[i]), "Date", pages[i]);
        QPalette p = heading->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        heading->setPalette(p);
        Label2[headingIndex[i]] = heading;
        Frame1[ruleIndex[i]] = rule(QStringLiteral("Frame1_%1").arg(ruleIndex[i]), pages[i]);
        Frame1[ruleIndex[i] + 1] = rule(QStringLiteral("Frame1_%1").arg(ruleIndex[i] + 1), pages[i]);
        auto* v = new QVBoxLayout(pages[i]);
        v->addWidget(heading);
        v->addWidget(Frame1[ruleIndex[i]]);
        // The grid is created without a parent. addLayout makes it part of the page's layout, and
        // the controls placed in it below already have the page as parent.
        auto* grid = new QGridLayout;
        v->addLayout(grid);
        v->addWidget(Frame1[ruleIndex[i] + 1]);
        v->addStretch();
        grids << grid;
    }

    DTPicker5 = picker("DTPicker5", pages[0]);
    Check1 = new QCheckBox(QStringLiteral("Daily report based on Month."), pages[0]);
    Check1->setObjectName(QStringLiteral("Check1"));
    QFont bold = Check1->font();
    bold.setBold(true);
    Check1->setFont(bold);
    grids[0]->addWidget(label(QStringLiteral("Label3_4"), "Day :", pages[0], DTPicker5), 0, 0);
    grids[0]->addWidget(DTPicker5, 0, 1);
    grids[0]->addWidget(Check1, 1, 0, 1, 2);

    Combo1 = new QComboBox(pages[1]);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The year box takes no typing and no focus, so the year changes only through the UpDown1
    // handlers and the Monthly branch of SSTab1_Click.
    Text1 = new QLineEdit(pages[1]);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    UpDown1 = new UpDown(pages[1]);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    grids[1]->addWidget(label(QStringLiteral("Label1_0"), "Month", pages[1], Combo1), 0, 0);
    grids[1]->addWidget(label(QStringLiteral("Label1_1"), "Year", pages[1], Text1), 0, 1);
    grids[1]->addWidget(Combo1, 1, 0);
    auto* year = new QHBoxLayout;
    year->setSpacing(0);
    year->addWidget(Text1);
    year->addWidget(UpDown1);
    grids[1]->addLayout(year, 1, 1);

    DTPicker1 = picker("DTPicker1", pages[2]);
    DTPicker2 = picker("DTPicker2", pages[2]);
    grids[2]->addWidget(label(QStringLiteral("Label3_0"), "From :", pages[2], DTPicker1), 0, 0);
    grids[2]->addWidget(DTPicker1, 0, 1);
    grids[2]->addWidget(label(QStringLiteral("Label3_1"), "To     :", pages[2], DTPicker2), 1, 0);
    grids[2]->addWidget(DTPicker2, 1, 1);

    DTPicker3 = picker("DTPicker3", pages[3]);
    DTPicker4 = picker("DTPicker4", pages[3]);
    grids[3]->addWidget(label(QStringLiteral("Label3_2"), "From :", pages[3], DTPicker3), 0, 0);
    grids[3]->addWidget(DTPicker3, 0, 1);
    grids[3]->addWidget(label(QStringLiteral("Label3_3"), "To     :", pages[3], DTPicker4), 1, 0);
    grids[3]->addWidget(DTPicker4, 1, 1);

    // Export stays hidden until Form_Load or the Daily branch of SSTab1_Click shows it for
    // TamilNadu.
    Export = new QPushButton(QStringLiteral("&Export"), this);
    Export->setObjectName(QStringLiteral("Export"));
    Export->setToolTip(QStringLiteral("report window"));
    Export->setDefault(true);
    Export->setVisible(false);
    cmeReports = new QPushButton(QStringLiteral("&Reports"), this);
    cmeReports->setObjectName(QStringLiteral("cmeReports"));
    cmeReports->setToolTip(QStringLiteral("report window"));
    // Neither Reports nor Close is auto-default, so focusing one of them does not make Enter press
    // it.
    cmeReports->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("Cl&ose"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Export);
    buttons->addWidget(cmeReports);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    // Every page's caption on show: no scroll arrows in the tab bar.
    SSTab1->setUsesScrollButtons(false);
    // 5760 x 3855 twips, or what the captions need where the font is wider than the design's.
    layout->activate();
    // At 15 twips per pixel, 5760 x 3855 twips gives 384 x 257 pixels. The width grows to the tab
    // bar's hint plus 40, or to the layout's hint, if either is larger; the height grows to the
    // layout's hint.
    setFixedSize(std::max({5760 / 15, SSTab1->tabBar()->sizeHint().width() + 40, sizeHint().width()}),
                 std::max(3855 / 15, sizeHint().height()));

    // These lambdas drop the signal's index argument, because SSTab1_Click reads the current index
    // itself.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    connect(cmeReports, &QPushButton::clicked, this, [this] { cmeReports_Click(); });
    connect(Export, &QPushButton::clicked, this, [this] { Export_Click(); });
    // Close only rejects the dialog; the toolbar bookkeeping is done in Form_Unload.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(UpDown1, &UpDown::downClicked, this, [this] { UpDown1_DownClick(); });
    connect(UpDown1, &UpDown::upClicked, this, [this] { UpDown1_UpClick(); });
    takeWheelOnlyWhenChosenIn(this);

    setDefaultInstance(this);
    Form_Load();
}

void frmReports::Form_Load()
{
    DTPicker5->setDate(Clock::today());
    Combo1->addItems(ReportPeriod::monthNames());
    app().DailyTabSelected = true;
    {
        // The signal is blocked so that selecting the first tab here runs no SSTab1_Click.
        // Form_Load sets the Daily flag and the tab stops itself.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    setTabStops(0);
    // Export is shown only for TamilNadu; otherwise it stays hidden as the constructor left it.
    if (app().StateIndex == TamilNadu)
        Export->setVisible(true);
}

// Afterwards exactly one TabSelected flag is true, the one for the current page. Each case resets
// its own page's entries to today. Only the Daily case returns before the last line, so every
// other page hides Export, and Daily shows it only for TamilNadu.
void frmReports::SSTab1_Click()
{
    const int page = SSTab1->currentIndex();
    App& a = app();
    a.DailyTabSelected = page == 0;
    a.MonthlyTabSelected = page == 1;
    a.SummaryTabSelected = page == 2;
    a.AccountTabSelected = page == 3;
    setTabStops(page);
    const QDate today = Clock::today();
    switch (page) {
    case 0:
        DTPicker5->setDate(today);
        if (a.StateIndex == TamilNadu)
            Export->setVisible(true);
        return;
    case 1:
        // The combo index is the month minus one, the same offset entries() adds back. For
        // example, May, month 5, selects index 4.
        Combo1->setCurrentIndex(today.month() - 1);
        Text1->setText(QString::number(today.year()));
        break;
    case 2:
        DTPicker1->setDate(today);
        DTPicker2->setDate(today);
        break;
    case 3:
        DTPicker3->setDate(today);
        DTPicker4->setDate(today);
        break;
    default: break;
    }
    Export->setVisible(false);
}

// Controls on the current page take Tab focus; those on other pages get ClickFocus, which Tab
// skips. The order of the outer list must match the tab indexes.
void frmReports::setTabStops(int page)
{
    const QList<QList<QWidget*>> on{{DTPicker5, Check1}, {Combo1, UpDown1}, {DTPicker1, DTPicker2}, {DTPicker3, DTPicker4}};
    for (int p = 0; p < on.size(); ++p)
        for (QWidget* w : on[p])
            w->setFocusPolicy(p == page ? Qt::StrongFocus : Qt::ClickFocus);
}

void frmReports::UpDown1_DownClick()
{
    // toInt gives 0 for text that is not a number, and that 0 is passed on as the year.
    Text1->setText(QString::number(ReportPeriod::yearDown(Text1->text().toInt())));
}

void frmReports::UpDown1_UpClick()
{
    Text1->setText(QString::number(ReportPeriod::yearUp(Text1->text().toInt(), Clock::today())));
}

ReportPeriod::Entries frmReports::entries() const
{
    const App& a = app();
    ReportPeriod::Entries e;
    // The page is taken from the app flags in Daily, Monthly, Summary order. When none of the
    // three is set, the page is Account.
    e.page = a.DailyTabSelected     ? ReportPeriod::Page::Daily
           : a.MonthlyTabSelected   ? ReportPeriod::Page::Monthly
           : a.SummaryTabSelected   ? ReportPeriod::Page::Summary
                                    : ReportPeriod::Page::Account;
    // Every field is filled, whichever page is chosen.
    e.daily = DTPicker5->date();
    e.dailyByMonth = Check1->isChecked();
    e.month = Combo1->currentIndex() + 1;
    e.year = Text1->text().toInt();
    // Only Summary reads DTPicker1 and DTPicker2. Every other page, Daily and Monthly included,
    // gets DTPicker3 and DTPicker4 as its from and to.
    if (e.page == ReportPeriod::Page::Summary) {
        e.from = DTPicker1->date();
        e.to = DTPicker2->date();
    } else {
        e.from = DTPicker3->date();
        e.to = DTPicker4->date();
    }
    return e;
}

void frmReports::cmeReports_Click()
{
    // The Reports flag is cleared before the check, so it stays cleared even when the request is
    // refused and the window remains open.
    app().Flags.OpenFlagReports = false;
    const ReportPeriod::Entries e = entries();
    const ReportPeriod::Request r = ReportPeriod::request(e, Clock::today());
    // A refused request shows its reason, and the window stays open with its entries unchanged.
    if (!r.accepted()) {
        Dialogs::message(r.refusal, QStringLiteral("Alert message"), Dialogs::Icon::Critical);
        return;
    }
    // The accepted range is stored in the app before the report opens; r also carries the range
    // into StartReport.
    app().ReportFromDate = r.from;
    app().ReportToDate = r.to;
    const Report report = e.page == ReportPeriod::Page::Daily     ? Report::Daily
                        : e.page == ReportPeriod::Page::Monthly   ? Report::Monthly
                        : e.page == ReportPeriod::Page::Summary   ? Report::Summary
                                                                  : Report::Account;
    StartReport(report, r);
}

// Tamil Nadu: the tests of the month of the chosen day, to a text file.
void frmReports::Export_Click()
{
    MonthExport::ExportMonth(DTPicker5->date(), this);
}

void frmReports::StartReport(Report report, const ReportPeriod::Request& period)
{
    WindowOpenFlags& f = app().Flags;
    f.OpenFlagReports = false;
    // These buttons stay disabled after this window closes. Form_Unload re-enables only Reports,
    // and only when no report flag is set.
    for (int b : {TbButton::New, TbButton::Open, TbButton::Backup, TbButton::Settings, TbButton::PageSetup,
                  TbButton::Print})
        MainToolbar::setEnabled(b, false);

    PeriodReport* shown = nullptr;
    switch (report) {
    case Report::Daily:
        f.OpenFlagDailyReport = true;
        if (UsesLandscapeDailyReport(app().StateIndex))
            shown = DailyReport_Landscape::load();
        else
            shown = DailyReport::load();
        break;
    case Report::Monthly:
    case Report::Summary:
        f.OpenFlagSummaryReport = true;
        // Monthly and Summary go to MonthlySummaryReport::Start with the period. The return below
        // means StartReport neither closes this window nor shows a report for these two.
        MonthlySummaryReport::Start(report == Report::Monthly ? MonthlySummaryReport::Kind::Monthly
                                                              : MonthlySummaryReport::Kind::Summary,
                                    period);
        return;
    case Report::Account:
        f.OpenFlagAccountReport = true;
        shown = AccountReport::load();
        break;
    }
    // For Daily and Account, the report's open flag is already set before close(). Form_Unload
    // therefore sees a report open and leaves Reports disabled, and the report is shown after this
    // window closes.
    shown->Period = period;
    close();
    shown->showReport();
}

// Example: with a Daily report open, Exit is not shown and Reports stays disabled. With no test
// window open, no open window and no report, Exit is shown and Reports is enabled. In every case
// the Reports button is released.
void frmReports::Form_Unload()
{
    WindowOpenFlags& f = app().Flags;
    f.OpenFlagReports = false;
    const bool reportOpen = f.OpenFlagDailyReport || f.OpenFlagSummaryReport || f.OpenFlagAccountReport;
    if (!f.OpenFlagNew && !f.OpenFlagOpen && !reportOpen)
        MainToolbar::showExit();
    if (!reportOpen)
        MainToolbar::setEnabled(TbButton::Reports, true);
    MainToolbar::setPressed(TbButton::Reports, false);
}
