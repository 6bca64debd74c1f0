/*
 * Checks the WindowHost seam through which windows reach the main window. When app().MainWindow is
 * a QMainWindow that also implements WindowHost, toolbar changes, close requests and report
 * previews go to it. When there is no such window, they are dropped, or the preview shows itself.
 * init builds a fresh TestEnv and StandInHost for each test, and cleanup destroys the host before
 * closing the remaining windows and ending the environment.
 */
#include "test_env.h"

#include "certificates/common/certificate_reports.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "reports/list_reports.h"
#include "reports/monthly_summary_report.h"
#include "session/app_state.h"
#include "session/toolbar_state.h"
#include "session/window_host.h"
#include "session/window_protocol.h"
#include "settings/cal_report.h"

#include <QMainWindow>
#include <QTest>
#include <functional>
#include <map>
#include <memory>

// The windows reach the main window only through the host seam: any main window that implements
// it receives them, and without one they go on by themselves.

namespace {

// Records the toolbar state per button index in a map so that tests can read it back. An index
// never set reads as an enabled, unpressed button with an empty caption and tag.
class StandInButtons : public ToolbarButtons
{
public:
    struct Button
    {
        bool enabled = true;
        bool pressed = false;
        QString caption, tag;
    };
    std::map<int, Button> buttons;

    bool isButtonEnabled(int index) const override { return at(index).enabled; }
    void setButtonEnabled(int index, bool enabled) override { buttons[index].enabled = enabled; }
    bool isPressed(int index) const override { return at(index).pressed; }
    void setPressed(int index, bool pressed) override { buttons[index].pressed = pressed; }
    QString caption(int index) const override { return at(index).caption; }
    void setCaption(int index, const QString& caption) override { buttons[index].caption = caption; }
    QString tag(int index) const override { return at(index).tag; }
    void setTag(int index, const QString& tag) override { buttons[index].tag = tag; }

private:
    // Looks up without inserting, so the const getters never grow the map, and returns a copy or a
    // default Button.
    Button at(int index) const
    {
        const auto it = buttons.find(index);
        return it == buttons.end() ? Button{} : it->second;
    }
};

// Implements the seam by recording each child it is asked to show and counting close requests, and
// it hands out its own button store as the toolbar.
class StandInHost : public QMainWindow, public WindowHost
{
public:
    QList<QWidget*> shown;
    int closeTopCalls = 0;
    StandInButtons bar;

    void showMdiChild(QWidget* child) override { shown << child; }
    void CloseTopWindow() override { ++closeTopCalls; }
    ToolbarButtons* toolbarButtons() override { return &bar; }
};

} // namespace

// Lets a factory lambda be passed through a QTest data column.
Q_DECLARE_METATYPE(std::function<QWidget*()>)

class TstWindowHost : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Reset first in cleanup, so the host is gone before TestEnv::closeAllWindows and before the
    // environment ends.
    std::unique_ptr<StandInHost> host;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        host = std::make_unique<StandInHost>();
        // Set after the host exists, because windowHost() finds the host through app().MainWindow.
        app().MainWindow = host.get();
    }
    void cleanup()
    {
        host.reset();
        TestEnv::closeAllWindows();
        env.reset();
    }

    void theMainWindowIsTheHostOnlyWhenItImplementsTheSeam()
    {
        // windowHost() resolves to the main window only when it implements WindowHost; a plain
        // QMainWindow, or no window at all, gives nullptr.
        QCOMPARE(windowHost(), static_cast<WindowHost*>(host.get()));
        QMainWindow plain;
        app().MainWindow = &plain;
        QCOMPARE(windowHost(), nullptr);
        app().MainWindow = nullptr;
        QCOMPARE(windowHost(), nullptr);
    }

    void toolbarChangesReachTheHostsButtons()
    {
        MainToolbar::setEnabled(TbButton::Print, false);
        MainToolbar::setPressed(TbButton::Backup, true);
        MainToolbar::setTag(TbButton::Settings, QStringLiteral("admin"));
        MainToolbar::showClose();
        // MainToolbar writes straight through to the host's buttons, and showClose sets the Exit
        // button's caption to "Close".
        QVERIFY(!host->bar.buttons[TbButton::Print].enabled);
        QVERIFY(host->bar.buttons[TbButton::Backup].pressed);
        QCOMPARE(host->bar.buttons[TbButton::Settings].tag, QStringLiteral("admin"));
        QCOMPARE(host->bar.buttons[TbButton::Exit].caption, QStringLiteral("Close"));
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        QVERIFY(MainToolbar::isPressed(TbButton::Backup));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));
        QCOMPARE(MainToolbar::tag(TbButton::Settings), QStringLiteral("admin"));

        // A report's closing rule works on any host's toolbar.
        app().Flags.OpenFlagReports = true;
        MainToolbar::setEnabled(TbButton::Reports, false);
        MainToolbar::setEnabled(TbButton::Print, true);
        // Given the report flag, it clears that flag, re-enables Reports, disables Print and puts
        // the Exit caption back to "Exit".
        RestoreToolbarAfterReport(&WindowOpenFlags::OpenFlagReports);
        QVERIFY(!app().Flags.OpenFlagReports);
        QVERIFY(host->bar.buttons[TbButton::Reports].enabled);
        QVERIFY(!host->bar.buttons[TbButton::Print].enabled);
        QCOMPARE(host->bar.buttons[TbButton::Exit].caption, QStringLiteral("Exit"));
    }

    void withoutAHostTheToolbarIsLeftAlone()
    {
        app().MainWindow = nullptr;
        MainToolbar::setEnabled(TbButton::New, false);
        MainToolbar::setPressed(TbButton::New, true);
        MainToolbar::showClose();
        // Without a host nothing is recorded, and the getters return the defaults: not enabled,
        // not pressed, empty caption.
        QVERIFY(host->bar.buttons.empty());
        QVERIFY(!MainToolbar::isEnabled(TbButton::New));
        QVERIFY(!MainToolbar::isPressed(TbButton::New));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QString());
        CloseTopWindow();
        QCOMPARE(host->closeTopCalls, 0);
    }

    void closeTopWindowAsksTheHost()
    {
        CloseTopWindow();
        QCOMPARE(host->closeTopCalls, 1);
    }

    void previewsShowThemselvesInTheHost_data()
    {
        QTest::addColumn<std::function<QWidget*()>>("open");
        QTest::newRow("certificate") << std::function<QWidget*()>([] {
            auto* r = new CertificateReport(DLPrintDesign());
            r->showReport();
            return r;
        });
        QTest::newRow("calibration report") << std::function<QWidget*()>([] {
            auto* r = dsrCalReport::load();
            r->showReport();
            return r;
        });
        QTest::newRow("monthly report") << std::function<QWidget*()>([] {
            auto* r = MonthlySummaryReport::load();
            r->showReport();
            return r;
        });
        QTest::newRow("daily report") << std::function<QWidget*()>([] {
            auto* r = DailyReport::load();
            r->showReport();
            return r;
        });
    }
    void previewsShowThemselvesInTheHost()
    {
        QFETCH(std::function<QWidget*()>, open);
        env->openDatabase();
        // Each factory builds one preview and calls showReport. The host must receive exactly that
        // widget once, while the widget itself stays hidden.
        QWidget* report = open();
        QCOMPARE(host->shown, QList<QWidget*>{report});
        QVERIFY(!report->isVisible()); // the host decides where and when it shows
        // The test owns the preview and deletes it; the host keeps only the pointer in its list.
        delete report;
    }

    void withoutAHostAPreviewShowsByItself()
    {
        app().MainWindow = nullptr;
        auto* r = new CertificateReport(DLPrintDesign());
        r->showReport();
        QVERIFY(r->isVisible());
        QVERIFY(host->shown.isEmpty());
        delete r;
    }
};

QTEST_MAIN(TstWindowHost)
#include "tst_window_host.moc"
