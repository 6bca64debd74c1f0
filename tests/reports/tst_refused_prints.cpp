// Every report's Print when the print system refuses the job (a queue set to reject jobs): the
// report's own failure box names the printer and the reason, and the preview stays open to try
// again. Nothing is reported as printed.
#include "main_window_fixture.h"

#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/report/page_source.h"
#include "reports/list_reports.h"
#include "reports/monthly_summary_report.h"
#include "settings/cal_report.h"

#include <QPageLayout>
#include <QPushButton>
#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(std::function<QWidget*(QPushButton*&)>)

class TestRefusedPrints : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    void init()
    {
        QVERIFY(fx.start());
        qunsetenv(Printer::PrintToVariable);
        PrinterChoice::useFakePrinters({QStringLiteral("TovixRefuse")}, QStringLiteral("TovixRefuse"));
        Printer::useSpooler([](const QString& printer, Report::PageSource&, const QPageLayout&) {
            return Printer::JobAnswer{0, QStringLiteral("Destination \"%1\" is not accepting jobs.").arg(printer)};
        });
    }
    void cleanup()
    {
        Printer::useSystemSpooler();
        PrinterChoice::useSystemPrinters();
        QVERIFY(fx.finish());
    }

    void everyReport_data()
    {
        using Open = std::function<QWidget*(QPushButton*&)>;
        QTest::addColumn<Open>("open");
        QTest::newRow("daily list") << Open([](QPushButton*& print) {
            auto* r = new DailyReport;
            print = r->cmdPrint;
            return static_cast<QWidget*>(r);
        });
        QTest::newRow("account list") << Open([](QPushButton*& print) {
            auto* r = new AccountReport;
            print = r->cmdPrint;
            return static_cast<QWidget*>(r);
        });
        QTest::newRow("monthly and summary") << Open([](QPushButton*& print) {
            auto* r = new MonthlySummaryReport;
            print = r->cmdPrint;
            return static_cast<QWidget*>(r);
        });
        QTest::newRow("calibration") << Open([](QPushButton*& print) {
            auto* r = new dsrCalReport;
            print = r->cmdPrint;
            return static_cast<QWidget*>(r);
        });
    }

    void everyReport()
    {
        using Open = std::function<QWidget*(QPushButton*&)>;
        QFETCH(Open, open);
        QPushButton* print = nullptr;
        QPointer<QWidget> report = open(print);
        report->show();
        fx.script->answerOk();
        print->click();
        QCOMPARE(fx.script->shown().size(), 1);
        const auto& box = fx.script->last();
        QVERIFY2(box.text.contains(QStringLiteral("482")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral(
                     "the printer \"TovixRefuse\" refused the print: Destination \"TovixRefuse\" is not accepting jobs.")),
                 qPrintable(box.text));
        QCOMPARE(box.icon, Dialogs::Icon::Critical);
        QVERIFY(report && report->isVisible());
        report->close();
    }
};

QTEST_MAIN(TestRefusedPrints)
#include "tst_refused_prints.moc"
