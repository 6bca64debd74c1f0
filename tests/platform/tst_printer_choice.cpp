// The printer prints go to: the one chosen in the settings window while it is installed, else the
// system's default printer, else none at all, never a printer nobody chose (the first queue
// installed). With none, a print fails with error 482 and its reason, and no queue is handed the
// job; so with a queue that is stopped or not accepting jobs. The jobs sent for a test are kept
// until forgotten or cancelled. Through the printer layer's seam: stand-in queues and default, a
// stand-in print system.
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/report/page_source.h"
#include "platform/report/report.h"
#include "platform/tovix_error.h"
#include "test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QPageLayout>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <QTest>

using namespace Report;

Q_DECLARE_METATYPE(Printer::QueueState)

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

    // A print system whose queues all take every job, numbered from first on; each cancel is
    // listed in cancelled ("printer#job") and answered by answer(job).
    void useNumberingPrintSystem(int first, std::function<Printer::CancelAnswer::Outcome(int job)> answer)
    {
        nextJob = first;
        Printer::usePrintSystem({[](const QString&) { return Printer::QueueState{true, false, true, {}, {}}; },
                                 [this](const QString&, PageSource&, const QPageLayout&) {
                                     return Printer::JobAnswer{nextJob++, {}};
                                 },
                                 [this, answer](const QString& printer, int job) {
                                     cancelled << printer + u'#' + QString::number(job);
                                     const Printer::CancelAnswer::Outcome outcome = answer(job);
                                     return Printer::CancelAnswer{outcome, outcome == Printer::CancelAnswer::Failed
                                                                               ? QStringLiteral("Unable to connect to the print server")
                                                                               : QString()};
                                 }});
    }
    int nextJob = 0;
    QStringList cancelled;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        qunsetenv(Printer::PrintToVariable);
        handed.clear();
        cancelled.clear();
        Printer::useSpooler([this](const QString& printer, PageSource&, const QPageLayout&) {
            handed << printer;
            return Printer::JobAnswer{7, {}};
        });
    }
    void cleanup()
    {
        Printer::forgetAllJobs();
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
        QTest::addColumn<bool>("reachable");  // false: the print system is not running
        const QString noneChosen = QString::fromLatin1(Printer::NoPrinterChosenText);
        QTest::newRow("chosen, installed") << TwoPrinters << "Office Inkjet" << "Counter Laser" << "Counter Laser" << "" << true;
        QTest::newRow("none chosen: the system default")
            << TwoPrinters << "Counter Laser" << "" << "Counter Laser" << "" << true;
        QTest::newRow("chosen one gone: the system default")
            << TwoPrinters << "Counter Laser" << "Back Office" << "Counter Laser" << "" << true;
        QTest::newRow("none chosen, no default: none, not the first installed")
            << TwoPrinters << "" << "" << "" << noneChosen << true;
        QTest::newRow("one printer, none chosen, no default: none")
            << QStringList{QStringLiteral("Office Inkjet")} << "" << "" << "" << noneChosen << true;
        QTest::newRow("chosen one gone, no default: none")
            << TwoPrinters << "" << "Back Office" << ""
            << "Printer error: the printer \"Back Office\" chosen in Settings is no longer installed and this "
               "computer has no default printer. Choose the printer in Settings, Miscellaneous, Change Print "
               "Name, and print again." << true;
        QTest::newRow("no printer installed") << QStringList() << "" << "" << ""
                                              << QString::fromLatin1(Printer::NoPrinterText) << true;
        // The print system not running lists no printer: the message names that, not a printer
        // to install.
        QTest::newRow("print system not running, a printer chosen")
            << QStringList() << "" << "Counter Laser" << ""
            << "Printer error: the print system of this computer is not running or does not answer, so the "
               "printer \"Counter Laser\" chosen in Settings cannot be reached. Start the print service (CUPS) or "
               "restart the computer, then print again." << false;
        QTest::newRow("print system not running, none chosen")
            << QStringList() << "" << "" << ""
            << "Printer error: the print system of this computer is not running or does not answer, so no "
               "printer can be reached. Start the print service (CUPS) or restart the computer, then print again."
            << false;
    }

    void printsWhereChosenElseTheDefault()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, systemDefault);
        QFETCH(QString, chosen);
        QFETCH(QString, current);
        QFETCH(QString, error);
        QFETCH(bool, reachable);
        PrinterChoice::useFakePrinters(installed, systemDefault, reachable);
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

    void queueThatWouldHoldTheJobFailsThePrint_data()
    {
        QTest::addColumn<Printer::QueueState>("state");
        QTest::addColumn<QString>("error"); // empty: the job is sent
        const QString start = QStringLiteral("Printer error: the printer \"Counter Laser\" ");
        const QString waiting = QStringLiteral(" and would keep the print waiting: nothing was sent. ");
        // The remedy fits the reason: a queue stopped or paused is started again in the system's
        // printer settings; a printer offline, out of paper or in error is seen to where it stands.
        const QString startAgain = QStringLiteral("Start the printer again in the system's printer settings, then print again.");
        const QString atPrinter = QStringLiteral("See to the printer itself (switched on, connected, paper in, no error on its "
                                                 "panel)");
        QTest::newRow("stopped by hand")
            << Printer::QueueState{true, true, true, {QStringLiteral("paused")}, {}}
            << start + QStringLiteral("is stopped (paused)") + waiting + startAgain;
        // The print system's message that only repeats the reason is said once.
        QTest::newRow("stopped by hand, its message the reason again")
            << Printer::QueueState{true, true, true, {QStringLiteral("paused")}, QStringLiteral("Paused")}
            << start + QStringLiteral("is stopped (paused)") + waiting + startAgain;
        QTest::newRow("offline, its message the reason again")
            << Printer::QueueState{true, false, true, {QStringLiteral("offline-report")}, QStringLiteral("Offline")}
            << start + QStringLiteral("cannot print now (offline-report)") + waiting + atPrinter
                   + QStringLiteral(", then print again.");
        QTest::newRow("paused, still reported idle")
            << Printer::QueueState{true, false, true, {QStringLiteral("paused")}, {}}
            << start + QStringLiteral("cannot print now (paused)") + waiting + startAgain;
        QTest::newRow("stopped by the print system, its message only")
            << Printer::QueueState{true, true, true, {}, QStringLiteral("Backend failed")}
            << start + QStringLiteral("is stopped (Backend failed)") + waiting + startAgain;
        // As CUPS 2.4 keeps a queue whose backend is missing: idle, accepting, every job pending.
        QTest::newRow("backend missing: idle, but nothing prints")
            << Printer::QueueState{true, false, true, {QStringLiteral("cups-missing-filter-warning")},
                                   QStringLiteral("File \"/usr/lib/cups/backend/gone\" not available: No such file or directory")}
            << start + QStringLiteral("cannot print now (cups-missing-filter-warning; File \"/usr/lib/cups/backend/gone\" "
                                      "not available: No such file or directory)") + waiting
                   + QStringLiteral("Install the printer again in the system's printer settings, then print again.");
        QTest::newRow("device offline") << Printer::QueueState{true, false, true, {QStringLiteral("offline-report")}, {}}
                                        << start + QStringLiteral("cannot print now (offline-report)") + waiting + atPrinter
                                               + QStringLiteral(", then print again.");
        QTest::newRow("out of paper") << Printer::QueueState{true, false, true, {QStringLiteral("media-empty-error")}, {}}
                                      << start + QStringLiteral("cannot print now (media-empty-error)") + waiting + atPrinter
                                             + QStringLiteral(", then print again.");
        QTest::newRow("a reason of severity error")
            << Printer::QueueState{true, false, true, {QStringLiteral("media-jam-error")}, {}}
            << start + QStringLiteral("cannot print now (media-jam-error)") + waiting + atPrinter
                   + QStringLiteral(", then print again.");
        // Stopped by the print system after the device failed: seen to, and started again.
        QTest::newRow("stopped after the printer went offline")
            << Printer::QueueState{true, true, true, {QStringLiteral("offline-report")}, {}}
            << start + QStringLiteral("is stopped (offline-report)") + waiting + atPrinter
                   + QStringLiteral(" and start it again in the system's printer settings, then print again.");
        QTest::newRow("not accepting jobs")
            << Printer::QueueState{true, false, false, {}, QStringLiteral("Rejecting Jobs")}
            << start + QStringLiteral("is not accepting jobs (Rejecting Jobs) and would refuse the print: nothing was sent. "
                                      "Let the printer accept jobs again in the system's printer settings, then print again.");
        // Not accepting jobs, it refuses the print, stopped or not; both are put right.
        QTest::newRow("stopped and not accepting, no reason given")
            << Printer::QueueState{true, true, false, {}, {}}
            << start + QStringLiteral("is stopped and not accepting jobs and would refuse the print: nothing was sent. ")
                   + QStringLiteral("Start the printer again and let it accept jobs again in the system's printer settings, "
                                    "then print again.");
        QTest::newRow("stopped and not accepting, paused; Paused")
            << Printer::QueueState{true, true, false, {QStringLiteral("paused")}, QStringLiteral("Paused")}
            << start + QStringLiteral("is stopped and not accepting jobs (paused) and would refuse the print: nothing was "
                                      "sent. Start the printer again and let it accept jobs again in the system's "
                                      "printer settings, then print again.");
        QTest::newRow("idle") << Printer::QueueState{true, false, true, {}, {}} << "";
        QTest::newRow("printing, toner low")
            << Printer::QueueState{true, false, true, {QStringLiteral("toner-low-report"), QStringLiteral("media-low-warning")}, {}}
            << "";
        // The queue's own answer to the job decides then (a refusal is a failed print).
        QTest::newRow("the print system did not describe the queue") << Printer::QueueState{} << "";
    }

    // A job for a queue that is stopped (it would take the job and print it whenever it starts
    // again) or not accepting jobs is not sent: the print fails with the queue's state and reason.
    void queueThatWouldHoldTheJobFailsThePrint()
    {
        QFETCH(Printer::QueueState, state);
        QFETCH(QString, error);
        PrinterChoice::useFakePrinters(TwoPrinters, QStringLiteral("Counter Laser"));
        Printer::PrintSystem system = Printer::printSystem();
        QStringList asked;
        system.queueState = [&](const QString& printer) {
            asked << printer;
            return state;
        };
        Printer::usePrintSystem(system);
        QString failure;
        try {
            Printer::print(ReportModel::fromDesign(Design), {}, QStringLiteral("AB017000042"));
        } catch (const TovixError& e) {
            failure = QString::number(e.number) + u' ' + e.description;
        }
        QCOMPARE(asked, QStringList(QStringLiteral("Counter Laser")));
        QCOMPARE(failure, error.isEmpty() ? QString() : QStringLiteral("482 ") + error);
        QCOMPARE(handed, error.isEmpty() ? QStringList(QStringLiteral("Counter Laser")) : QStringList());
        // Only a job sent is kept, to be cancelled should its test be withdrawn.
        QCOMPARE(Printer::keptJobs(QStringLiteral("AB017000042")).size(), error.isEmpty() ? 1 : 0);
    }

    // The jobs sent for a test are kept under its number (and follow it to a number issued again)
    // until they are forgotten or cancelled; cancelling takes back what still waits and reports
    // what the print system could not cancel.
    void jobsKeptUntilForgottenOrCancelled()
    {
        PrinterChoice::useFakePrinters(TwoPrinters, QStringLiteral("Counter Laser"));
        useNumberingPrintSystem(11, [](int job) {
            return job == 12 ? Printer::CancelAnswer::Failed
                 : job == 15 ? Printer::CancelAnswer::NotWaiting
                             : Printer::CancelAnswer::Cancelled;
        });
        const ReportModel m = ReportModel::fromDesign(Design);
        const QString first = QStringLiteral("AB017000042"), reissued = QStringLiteral("AB017000043"),
                      other = QStringLiteral("AB017000044");
        Printer::print(m, {}, first);                            // 11
        Printer::print(m, QStringLiteral("Office Inkjet"), first); // 12
        Printer::print(m);                                      // 13: no owner, not kept
        Printer::print(m, {}, other);                            // 14
        QCOMPARE(Printer::keptJobs(first).size(), 2);
        Printer::moveJobs(first, reissued);
        QVERIFY(Printer::keptJobs(first).isEmpty());
        Printer::print(m, {}, reissued); // 15
        QCOMPARE(Printer::keptJobs(reissued).size(), 3);

        const QList<Printer::CancelFailure> failed = Printer::cancelJobs(reissued);
        QCOMPARE(cancelled, QStringList({QStringLiteral("Counter Laser#11"), QStringLiteral("Office Inkjet#12"),
                                         QStringLiteral("Counter Laser#15")}));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0].job.job, 12);
        QCOMPARE(Printer::notCancelledText(reissued, failed[0]),
                 QStringLiteral("The print of AB017000043 sent to the printer \"Office Inkjet\" (job 12) could not be "
                                "cancelled: Unable to connect to the print server. Cancel it in the system's printer "
                                "settings before that printer prints again, or destroy the certificate it prints: the "
                                "number AB017000043 will be issued again."));
        // Cancelled once: nothing is kept any more.
        cancelled.clear();
        QVERIFY(Printer::cancelJobs(reissued).isEmpty());
        QVERIFY(cancelled.isEmpty());
        // A test printed: its jobs are forgotten, never cancelled.
        Printer::forgetJobs(other);
        QVERIFY(Printer::cancelJobs(other).isEmpty());
        QVERIFY(cancelled.isEmpty());
    }

    // A job the print system would not cancel is reported in the operator's words; its own text
    // only where it gave a reason of its own.
    void cancelFailureInTheOperatorsWords_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("reason");
        const QString notRunning = QStringLiteral("the print system is not running or does not answer");
        QTest::newRow("print system not running") << 0x0502 << "Bad file descriptor" << notRunning;
        QTest::newRow("print server refuses the connection") << 0x0502 << "Connection refused" << notRunning;
        QTest::newRow("not permitted") << 0x0401 << "Forbidden" << "the print system did not allow it";
        QTest::newRow("not authorised") << 0x0403 << "Not authorized" << "the print system did not allow it";
        QTest::newRow("another reason") << 0x0500 << "Internal server error"
                                        << "the print system refused it (Internal server error)";
    }
    void cancelFailureInTheOperatorsWords()
    {
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(QString, reason);
        QCOMPARE(Printer::cancelFailureReason(status, detail), reason);
    }

    // A print confirmed as come out is left to finish while the earlier jobs of its test are
    // taken back; a job the print system could not cancel stays kept when asked, for another try.
    void cancellingSparesTheConfirmedPrintAndKeepsWhatFailed()
    {
        PrinterChoice::useFakePrinters(TwoPrinters, QStringLiteral("Counter Laser"));
        bool serverDown = true;
        useNumberingPrintSystem(21, [&](int job) {
            return serverDown && job == 21 ? Printer::CancelAnswer::Failed : Printer::CancelAnswer::Cancelled;
        });
        const ReportModel m = ReportModel::fromDesign(Design);
        const QString owner = QStringLiteral("AB017000042");
        Printer::print(m, {}, owner); // 21
        Printer::print(m, {}, owner); // 22
        const QList<Printer::CancelFailure> failed = Printer::cancelJobs(owner, {}, true);
        QCOMPARE(cancelled, QStringList({QStringLiteral("Counter Laser#21"), QStringLiteral("Counter Laser#22")}));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(Printer::notCancelledText(owner, failed[0], Printer::Superseded::PrintedAgain),
                 QStringLiteral("The print of AB017000042 sent to the printer \"Counter Laser\" (job 21) could not be "
                                "cancelled: Unable to connect to the print server. Cancel it in the system's printer "
                                "settings before that printer prints again, or destroy the certificate it prints: the "
                                "test's certificate is printed again in its place."));
        QCOMPARE(Printer::keptJobs(owner), QList<Printer::SentJob>({{QStringLiteral("Counter Laser"), 21}}));

        // The next print confirmed: the one left from before is taken back, the confirmed one is not.
        serverDown = false;
        cancelled.clear();
        Printer::print(m, {}, owner); // 23
        const Printer::SentJob confirmed{QStringLiteral("Counter Laser"), 23};
        QVERIFY(Printer::cancelJobs(owner, confirmed).isEmpty());
        QCOMPARE(cancelled, QStringList(QStringLiteral("Counter Laser#21")));
        QVERIFY(Printer::keptJobs(owner).isEmpty());
    }

    // The printer list, as the program shows it outside the tests: wide enough for its title bar
    // to show "Printer Selection" whole, however short the printers' names.
    void printerListShowsItsWholeTitle()
    {
        Dialogs::Handler* before = Dialogs::handler();
        Dialogs::setHandler(nullptr);
        int shownWidth = -1;
        QString shownTitle;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shownWidth = box->width();
                shownTitle = box->windowTitle();
                box->reject();
            }
        });
        const QString chosen = Dialogs::choose(QStringLiteral("Printer Name"), QStringLiteral("Printer Selection"),
                                               {QStringLiteral("HP"), QStringLiteral("PDF")}, QString());
        Dialogs::setHandler(before);
        QCOMPARE(chosen, QString());
        QCOMPARE(shownTitle, QStringLiteral("Printer Selection"));
        // The title in a bold face, and room for an icon and three buttons of at least 24 pixels.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY2(shownWidth >= QFontMetrics(bold).horizontalAdvance(shownTitle) + 4 * 24 + 32,
                 qPrintable(QString::number(shownWidth)));
    }

    // The printer list as the program shows it, from Change Print Name and after a print that
    // found no printer chosen: the wheel turned over the list in passing changes nothing, so OK
    // stores the printer the list showed; once the operator has been in the list, it does.
    void printerListTakesNoStrayWheel_data()
    {
        QTest::addColumn<bool>("afterFailedPrint");
        QTest::addColumn<bool>("listChosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Change Print Name, two notches over the list") << false << false << "Office Inkjet";
        QTest::newRow("after error 482, two notches over the list") << true << false << "Office Inkjet";
        QTest::newRow("Change Print Name, a key pressed in the list, two notches") << false << true << "Back Office";
    }
    void printerListTakesNoStrayWheel()
    {
        QFETCH(bool, afterFailedPrint);
        QFETCH(bool, listChosen);
        QFETCH(QString, stored);
        PrinterChoice::useFakePrinters(TwoPrinters + QStringList{QStringLiteral("Back Office")},
                                       afterFailedPrint ? QString() : QStringLiteral("Office Inkjet"));
        Dialogs::Handler* before = Dialogs::handler();
        Dialogs::setHandler(nullptr);
        QString shownFirst;
        bool active = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* list = box ? box->findChild<QComboBox*>() : nullptr;
            if (!list)
                return;
            active = QTest::qWaitForWindowActive(box);
            shownFirst = list->currentText();
            if (listChosen)
                QTest::keyClick(list, Qt::Key_Shift); // the operator has been in the list
            for (int notch = 0; notch < 2; ++notch) {
                const QPointF at(list->width() / 2.0, list->height() / 2.0);
                QWheelEvent e(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
                QApplication::sendEvent(list, &e);
            }
            box->accept();
        });
        if (afterFailedPrint) {
            QVERIFY(Printer::printerChoiceMissing());
            PrinterChoice::showFailure(TovixError(ErrorNo::PrinterError, Printer::noPrinterText()), [](const TovixError&) {});
        } else {
            PrinterChoice::ask();
        }
        Dialogs::setHandler(before);
        QVERIFY(active);
        QCOMPARE(shownFirst, QStringLiteral("Office Inkjet"));
        QCOMPARE(PrinterChoice::configuredName(), stored);
    }

    // By hand against a real print queue (skipped unless $TOVIX_CHECK_QUEUE names one): a print
    // kept under a test's number, then the test withdrawn.
    //   cupsdisable Q;  TOVIX_CHECK_QUEUE=Q TOVIX_CHECK_EXPECT=refused ./platform_printer_choice jobsOnARealQueue
    //   cupsenable Q; lpadmin -p Q -o job-hold-until-default=indefinite  (the job waits in the queue)
    //                   TOVIX_CHECK_QUEUE=Q TOVIX_CHECK_EXPECT=cancelled ...   (then lpstat -W all Q)
    void jobsOnARealQueue()
    {
        const QString queue = qEnvironmentVariable("TOVIX_CHECK_QUEUE");
        if (queue.isEmpty())
            QSKIP("no print queue named for the check by hand");
        Printer::useSystemSpooler();
        PrinterChoice::useSystemPrinters();
        const Printer::QueueState state = Printer::systemQueueState(queue);
        qInfo("known %d stopped %d accepting %d reasons [%s] message [%s]", state.known, state.stopped, state.accepting,
              qPrintable(state.reasons.join(u',')), qPrintable(state.message));
        const QString owner = QStringLiteral("AB017000042");
        const bool refused = qEnvironmentVariable("TOVIX_CHECK_EXPECT") == u"refused";
        try {
            Printer::print(ReportModel::fromDesign(Design), queue, owner);
            QVERIFY2(!refused, "a job was sent");
        } catch (const TovixError& e) {
            qInfo("%d %s", e.number, qPrintable(e.description));
            QVERIFY2(refused, qPrintable(e.description));
            QVERIFY(Printer::keptJobs(owner).isEmpty());
            return;
        }
        const QList<Printer::SentJob> jobs = Printer::keptJobs(owner);
        QCOMPARE(jobs.size(), 1);
        qInfo("job %d sent to %s", jobs[0].job, qPrintable(jobs[0].printer));
        const QList<Printer::CancelFailure> failed = Printer::cancelJobs(owner);
        for (const Printer::CancelFailure& f : failed)
            qInfo("%s", qPrintable(Printer::notCancelledText(owner, f)));
        QVERIFY(failed.isEmpty());
        // Once more: nothing waits any more.
        QCOMPARE(Printer::systemCancelJob(jobs[0].printer, jobs[0].job).outcome, Printer::CancelAnswer::NotWaiting);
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
