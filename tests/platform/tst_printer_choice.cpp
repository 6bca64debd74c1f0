// The printer prints go to: the one chosen in the settings window while it is installed, else the
// system's default printer, else none at all, never a printer nobody chose (the first queue
// installed). With none, a print fails with error 482 and its reason, and no queue is handed the
// job. Through the printer layer's seam: stand-in queues and default, a stand-in print system.
#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/report/page_source.h"
#include "platform/report/report.h"
#include "platform/tovix_error.h"
#include "test_env.h"

#include <QPageLayout>
#include <QTest>

using namespace Report;

namespace {

constexpr ControlDesign Detail[] = {{"Title", Kind::Label, 1440, 0, 5760, 400, "CERTIFICATE OF TEST"}};
constexpr SectionDesign Sections[] = {{"Section1", SectionKind::Detail, 1000, Detail}};
constexpr ReportDesign Design{"dsrSample", "Sample", {"Arial", 8.25}, 11906, 16838, Sections};

const QStringList TwoPrinters{QStringLiteral("Office Inkjet"), QStringLiteral("Counter Laser")};

} // namespace

class TestPrinterChoice : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QStringList handed; // the queues the stand-in print system was handed a job for

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        qunsetenv(Printer::PrintToVariable);
        handed.clear();
        Printer::useSpooler([this](const QString& printer, PageSource&, const QPageLayout&) {
            handed << printer;
            return Printer::JobAnswer{7, {}};
        });
    }
    void cleanup()
    {
        Printer::useSystemSpooler();
        PrinterChoice::useSystemPrinters();
        env.reset();
    }

    void printsWhereChosenElseTheDefault_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("systemDefault");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("current"); // empty: no printer to print on
        QTest::addColumn<QString>("error");   // what a print says when there is none
        const QString noneChosen = QString::fromLatin1(Printer::NoPrinterChosenText);
        QTest::newRow("chosen, installed") << TwoPrinters << "Office Inkjet" << "Counter Laser" << "Counter Laser" << "";
        QTest::newRow("none chosen: the system default")
            << TwoPrinters << "Counter Laser" << "" << "Counter Laser" << "";
        QTest::newRow("chosen one gone: the system default")
            << TwoPrinters << "Counter Laser" << "Back Office" << "Counter Laser" << "";
        QTest::newRow("none chosen, no default: none, not the first installed")
            << TwoPrinters << "" << "" << "" << noneChosen;
        QTest::newRow("one printer, none chosen, no default: none")
            << QStringList{QStringLiteral("Office Inkjet")} << "" << "" << "" << noneChosen;
        QTest::newRow("chosen one gone, no default: none")
            << TwoPrinters << "" << "Back Office" << ""
            << "Printer error: the printer \"Back Office\" chosen in Settings is no longer installed and this "
               "computer has no default printer. Choose the printer in Settings, Miscellaneous, Change Print "
               "Name, and print again.";
        QTest::newRow("no printer installed") << QStringList() << "" << "" << ""
                                              << QString::fromLatin1(Printer::NoPrinterText);
    }

    void printsWhereChosenElseTheDefault()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, systemDefault);
        QFETCH(QString, chosen);
        QFETCH(QString, current);
        QFETCH(QString, error);
        PrinterChoice::useFakePrinters(installed, systemDefault);
        PrinterChoice::setConfiguredName(chosen);
        QCOMPARE(PrinterChoice::currentName(), current);

        const ReportModel m = ReportModel::fromDesign(Design);
        QString failure;
        try {
            QCOMPARE(Printer::print(m), QString());
        } catch (const TovixError& e) {
            failure = QString::number(e.number) + u' ' + e.description;
        }
        if (current.isEmpty()) {
            QCOMPARE(failure, QStringLiteral("482 ") + error);
            QVERIFY(handed.isEmpty()); // no queue was handed the job
        } else {
            QCOMPARE(failure, QString());
            QCOMPARE(handed, QStringList(current));
        }
    }

    // A printer named for the print (the check by hand names its queue) prints there, chosen or not.
    void aNamedPrinterPrintsThere()
    {
        PrinterChoice::useFakePrinters(TwoPrinters, QString());
        Printer::print(ReportModel::fromDesign(Design), QStringLiteral("Office Inkjet"));
        QCOMPARE(handed, QStringList(QStringLiteral("Office Inkjet")));
    }
};

QTEST_MAIN(TestPrinterChoice)
#include "tst_printer_choice.moc"
