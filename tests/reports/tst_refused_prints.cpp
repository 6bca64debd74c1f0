// Every report's Print when the print system refuses the job (a queue set to reject jobs), or when
// there is no printer to print on (printers installed, none chosen, no system default): the
// report's own failure box names the printer and the reason, and the preview stays open to try
// again; for want of a chosen printer the printer list follows the box. Nothing is reported as printed, and no queue nobody chose is handed the job.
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

namespace {

// Opens a report of that kind; its Print button comes back in `print`.
template <class R>
std::function<QWidget*(QPushButton*&)> opener()
{
    return [](QPushButton*& print) {
        auto* r = new R;
        print = r->cmdPrint;
        return static_cast<QWidget*>(r);
    };
}

} // namespace

class TestRefusedPrints : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;
    QStringList handed; // the queues the print system was handed a job for

private slots:
    void init()
    {
        QVERIFY(fx.start());
        qunsetenv(Printer::PrintToVariable);
        handed.clear();
        Printer::useSpooler([this](const QString& printer, Report::PageSource&, const QPageLayout&) {
            handed << printer;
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
        QTest::addColumn<bool>("noneChosen"); // printers installed, none chosen, no system default
        const std::pair<const char*, Open> reports[] = {
            {"daily list", opener<DailyReport>()},
            {"account list", opener<AccountReport>()},
            {"monthly and summary", opener<MonthlySummaryReport>()},
            {"calibration", opener<dsrCalReport>()},
        };
        for (const auto& [name, open] : reports) {
            QTest::addRow("%s, queue refuses", name) << open << false;
            QTest::addRow("%s, no printer chosen", name) << open << true;
        }
    }

    void everyReport()
    {
        using Open = std::function<QWidget*(QPushButton*&)>;
        QFETCH(Open, open);
        QFETCH(bool, noneChosen);
        if (noneChosen)
            PrinterChoice::useFakePrinters({QStringLiteral("Office Inkjet"), QStringLiteral("TovixRefuse")}, QString());
        else
            PrinterChoice::useFakePrinters({QStringLiteral("TovixRefuse")}, QStringLiteral("TovixRefuse"));
        QPushButton* print = nullptr;
        QPointer<QWidget> report = open(print);
        report->show();
        fx.script->answerOk();
        if (noneChosen)
            fx.script->answerChoice(QStringLiteral("Office Inkjet"));
        print->click();
        QCOMPARE(fx.script->shown().size(), noneChosen ? 2 : 1);
        const auto& box = fx.script->shown().first();
        QVERIFY2(box.text.contains(QStringLiteral("482")), qPrintable(box.text));
        const QString reason =
            noneChosen ? QStringLiteral("Printer error: no printer is chosen and this computer has no default printer. ")
                           + QString::fromLatin1(Printer::ChooseFromListText)
                       : QStringLiteral("the printer \"TovixRefuse\" refused the print: Destination \"TovixRefuse\" is not accepting jobs.");
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        QCOMPARE(box.icon, Dialogs::Icon::Critical);
        QCOMPARE(handed, noneChosen ? QStringList() : QStringList(QStringLiteral("TovixRefuse")));
        if (noneChosen) {
            // The settings window can't be reached while the report is open: the error says the
            // printer list follows, and it does; the next Print goes to the printer chosen.
            const auto& choice = fx.script->last();
            QCOMPARE(choice.kind, DialogScript::Kind::Choice);
            QCOMPARE(choice.title, QStringLiteral("Printer Selection"));
            QCOMPARE(PrinterChoice::configuredName(), QStringLiteral("Office Inkjet"));
            fx.script->answerOk();
            print->click();
            QCOMPARE(handed, QStringList(QStringLiteral("Office Inkjet")));
        }
        QVERIFY(report && report->isVisible());
        report->close();
    }
};

QTEST_MAIN(TestRefusedPrints)
#include "tst_refused_prints.moc"
