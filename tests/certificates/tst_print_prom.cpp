// The print prompt: printing in every state, and Karnataka's paths for a new test (printed well,
// spoiled and re-issued, cancelled and withdrawn, cancelled and kept, kept after a failed print)
// and for a saved one, with the row, the counters, the photograph file and the toolbar checked.
#include "certificate_world.h"
#include "failing_printer.h"
#include "failing_write.h"
#include "unwritable_database.h"

#include "certificates/common/certificate_layout.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/print_prom.h"
#include "inspection/numbering.h"
#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

using namespace CertificateWorld;
using Dialogs::Answer;


namespace {

struct StoredRow
{
    QString number;
    double cerNo = 0;
    QString picture;
};

QList<StoredRow> storedRows()
{
    QList<StoredRow> out;
    QSqlQuery q = sqlExec(QStringLiteral("select PUCCNo, CerNo, Picture from tbl_Details order by PUCCNo"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toString()});
    return out;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString counter(const char* key)
{
    return SettingsStore::get(QString::fromLatin1(key));
}

const QString WithTestWindow = QStringLiteral("New- Open+ Reports+ Backup+ Settings- Setup+ Print- Help+ Close");

} // namespace

class TestPrintProm : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;
    QPointer<frmNew> test;

    // Karnataka: a new test in the test window (serial 000042 passed, 000007 failed, unless given),
    // stored with its photograph, and Print pressed.
    Print_Prom* karnatakaTest(bool passed = true, const QString& serial = {})
    {
        app().StateIndex = 12;
        using namespace SavedTests;
        const QString own = !serial.isEmpty() ? serial : passed ? QStringLiteral("000042") : QStringLiteral("000007");
        const QString number = (passed ? QString() : QStringLiteral("F")) + QStringLiteral("AB017") + own;
        const QString picture = QStringLiteral("%1%2.qzp").arg(QChar(passed ? u'P' : u'F')).arg(own.toLongLong());
        insertStoredRow(storedTestRow({{Col::PUCCNo, number},
                                       {Col::Picture, picture},
                                       {Col::CerNo, passed ? double(own.toLongLong()) : 0.0},
                                       {Col::Result, passed ? "PASS" : "FAIL"}}));
        writePhoto(picture);
        TestValues v;
        v.number = number;
        v.result = passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
        test = testWindowWith(v);
        fx.click("btnPrint");
        return Print_Prom::loaded();
    }

    // The print prompt of a test of that state: a new test in the test window (Karnataka's stored
    // with its photograph), or a stored test shown in the saved-test window; Print pressed.
    Print_Prom* promptFor(int state, bool savedTestWindow)
    {
        if (state == 12 && !savedTestWindow)
            return karnatakaTest();
        app().StateIndex = state;
        if (savedTestWindow) {
            savedTestShown(fx);
        } else {
            test = testWindowWith();
            writePhoto(QStringLiteral("P42.qzp"));
        }
        fx.click("btnPrint");
        return Print_Prom::loaded();
    }

    QStringList cancelled; // the jobs the program cancelled, "printer#job"
    int nextJob = 31;

    // Prints go to the queue "Counter Laser", which takes every job (numbered from 31 on); each
    // cancel is listed in cancelled and answered by outcome() (a failure: no print server).
    void useTakingQueue(std::function<Printer::CancelAnswer::Outcome()> outcome)
    {
        qunsetenv(Printer::PrintToVariable);
        PrinterChoice::useFakePrinters({QStringLiteral("Counter Laser")}, QStringLiteral("Counter Laser"));
        cancelled.clear();
        nextJob = 31;
        Printer::usePrintSystem({[](const QString&) { return Printer::QueueState{true, false, true, {}, {}}; },
                                 [this](const QString&, Report::PageSource&, const QPageLayout&) {
                                     return Printer::JobAnswer{nextJob++, {}};
                                 },
                                 [this, outcome](const QString& printer, int job) {
                                     cancelled << printer + u'#' + QString::number(job);
                                     return Printer::CancelAnswer{outcome(),
                                                                  QStringLiteral("Unable to connect to the print server")};
                                 }});
    }

private slots:
    void init()
    {
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
        setCentre();
        fx.env->setSettings({{"PASSPUCC", "000042"}, {"FAILPUCC", "000007"}, {"WITHLABEL", "True"}});
    }
    void cleanup()
    {
        FailingPrinter::restore(fx.env->printFolder());
        QVERIFY(fx.finish());
        test.clear();
    }

    void promptDesign()
    {
        MainToolbar::setEnabled(TbButton::Print, true);
        fx.click("btnPrint");
        Print_Prom* p = Print_Prom::loaded();
        QVERIFY(p && p->isModal());
        QCOMPARE(p->windowTitle(), QStringLiteral("Dialog Caption"));
        QCOMPARE(p->Label1->text(), QStringLiteral("Do you want Print Report."));
        // The whole question is on show, inside the window.
        QVERIFY(p->Label1->width() >= p->Label1->fontMetrics().horizontalAdvance(p->Label1->text()));
        QVERIFY(p->Label1->geometry().right() < p->width());
        QCOMPARE(p->OKButton->text(), QStringLiteral("Print"));
        QCOMPARE(p->CancelButton->text(), QStringLiteral("Cancel"));
        QVERIFY(!p->OKButton->isDefault() && !p->CancelButton->isDefault());
        p->CancelButton->click();
    }

    void otherStatesPrintOnceAndClose_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("Delhi") << 5;
        QTest::newRow("West Bengal") << 27;
        QTest::newRow("Kerala") << 13;
    }

    void otherStatesPrintOnceAndClose()
    {
        QFETCH(int, state);
        app().StateIndex = state;
        test = testWindowWith();
        writePhoto(QStringLiteral("P42.qzp"));
        fx.click("btnPrint");
        Print_Prom::loaded()->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(fx.script->shown().isEmpty());
        QCOMPARE(printedFiles(fx).size(), 1);
        QVERIFY(LoadedCertificateReport(state)->isVisible());
        QCOMPARE(toolbarState(), Locked);
    }

    void karnatakaPrintedWell()
    {
        QVERIFY(karnatakaTest());
        fx.script->answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(fx.script->last().text, QStringLiteral("Do you get printout properly ?"));
        QCOMPARE(fx.script->last().title, QStringLiteral("Print Info"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Information);
        QCOMPARE(fx.script->last().buttons, Dialogs::Buttons::YesNo);
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(!dsrKAPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);
        QCOMPARE(toolbarState(), WithTestWindow);
        QCOMPARE(printedFiles(fx).size(), 1);
        QCOMPARE(storedRows().size(), 1);
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000042"));
        QVERIFY(!test->savedUnprinted());
    }

    void karnatakaSpoiledPrint_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("counterValue");
        QTest::addColumn<QString>("otherTest"); // another test stored with its photograph, or none
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("cerNo");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("counterAfter");
        QTest::newRow("counter names the test") << true << "000042" << "" << "AB017000042" << 42.0 << "P42.qzp" << "000042";
        QTest::newRow("counter names the test without its zeros")
            << true << "42" << "" << "AB017000042" << 42.0 << "P42.qzp" << "000042";
        // A restore of the centre's later tests raised the counter past the waiting test: the
        // counter's number is another test's, and never given to this one.
        QTest::newRow("counter past the test, on another test") << true << "000050" << "AB017000050" << "AB017000042"
                                                                << 42.0 << "P42.qzp" << "000050";
        QTest::newRow("counter past the test") << true << "000050" << "" << "AB017000042" << 42.0 << "P42.qzp" << "000050";
        QTest::newRow("counter below the test") << true << "000030" << "" << "AB017000042" << 42.0 << "P42.qzp" << "000042";
        QTest::newRow("empty counter") << true << "" << "" << "AB017000042" << 42.0 << "P42.qzp" << "000042";
        // A failed test has no form serial: it keeps CerNo 0, as each of its certificates prints.
        QTest::newRow("failed test") << false << "000007" << "" << "FAB017000007" << 0.0 << "F7.qzp" << "000007";
        QTest::newRow("failed test, counter past it, on another test")
            << false << "000012" << "FAB017000012" << "FAB017000007" << 0.0 << "F7.qzp" << "000012";
    }

    // No: the number is issued again, the test's own serial, the row keeps its photograph, the
    // certificate is built again and the prompt waits for the next Print. Every certificate of the
    // test, the one before the answer and the one built again, prints the serial its row holds.
    // Another test's row and photograph stay as they are, and the counter never goes back.
    void karnatakaSpoiledPrint()
    {
        QFETCH(bool, passed);
        QFETCH(QString, counterValue);
        QFETCH(QString, otherTest);
        QFETCH(QString, number);
        QFETCH(double, cerNo);
        QFETCH(QString, picture);
        QFETCH(QString, counterAfter);
        const char* key = passed ? "PASSPUCC" : "FAILPUCC";
        QVERIFY(SettingsStore::set(QString::fromLatin1(key), counterValue));
        QByteArray otherBytes;
        const QString otherPicture = QStringLiteral("%1%2.qzp").arg(passed ? u'P' : u'F').arg(Num::val(otherTest.right(6)));
        if (!otherTest.isEmpty()) {
            using namespace SavedTests;
            insertStoredRow(storedTestRow({{Col::PUCCNo, otherTest},
                                           {Col::Picture, otherPicture},
                                           {Col::CerNo, passed ? Num::val(otherTest.right(6)) : 0.0},
                                           {Col::Result, passed ? "PASS" : "FAIL"}}));
            writePhoto(otherPicture);
            otherBytes = fileBytes(photoPath(otherPicture));
            QVERIFY(!otherBytes.isEmpty());
        }
        Print_Prom* p = karnatakaTest(passed);
        QPointer<dsrKAPrint> first = dsrKAPrint::loaded();
        const auto own = [&] {
            for (const StoredRow& r : storedRows())
                if (r.number != otherTest)
                    return r;
            return StoredRow{};
        };
        QCOMPARE(first->control(70).caption, Num::toText(own().cerNo));

        fx.script->answer(Answer::No);
        p->OKButton->click();
        QCOMPARE(fx.script->shown().size(), 1); // the question only, no error
        QCOMPARE(Print_Prom::loaded(), p);
        QVERIFY(!p->Printed);
        QCOMPARE(test->Text1[0]->text(), number);
        QCOMPARE(storedRows().size(), otherTest.isEmpty() ? 1 : 2);
        QCOMPARE(own().number, number);
        QCOMPARE(own().cerNo, cerNo);
        QCOMPARE(own().picture, picture);
        QCOMPARE(counter(key), counterAfter);
        QVERIFY(QFileInfo::exists(photoPath(picture)));
        if (!otherTest.isEmpty()) {
            QCOMPARE(fileBytes(photoPath(otherPicture)), otherBytes);
            const QList<StoredRow> rows = storedRows();
            QVERIFY(std::any_of(rows.begin(), rows.end(),
                                [&](const StoredRow& r) { return r.number == otherTest && r.picture == otherPicture; }));
        }
        QVERIFY(!first || isUnloaded(first));
        QVERIFY(dsrKAPrint::loaded() && dsrKAPrint::loaded()->isVisible());
        QCOMPARE(dsrKAPrint::loaded()->control(71).caption, number);
        QCOMPARE(dsrKAPrint::loaded()->control(70).caption, Num::toText(cerNo));
        QVERIFY(app().Flags.OpenFlagCertificate);
        QCOMPARE(toolbarState(), Locked);

        fx.script->answer(Answer::Yes);
        p->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(printedFiles(fx).size(), 2);
        QCOMPARE(toolbarState(), WithTestWindow);
        QCOMPARE(counter(key), counterAfter);
    }

    void karnatakaSpoiledPrintWhileTheCounterCannotBeWritten_data()
    {
        FailingWrite::addRows();
    }

    // The save could not write its counter: PASSPUCC stands behind the stored test. No reads the
    // counter past the stored tests as the test window does: the test keeps its number, form
    // serial and photograph, and the certificate is built again. Only the counter is behind, and
    // that is told as the save tells it (the exclamation icon, never "nothing was stored").
    void karnatakaSpoiledPrintWhileTheCounterCannotBeWritten()
    {
        QFETCH(FailingWrite::Way, way);
        FAILING_WRITE_RERUN(way, 4096);
        Print_Prom* p = karnatakaTest();
        QVERIFY(p);
        QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), QStringLiteral("000041")));
        // Larger than the page a full disk leaves.
        QVERIFY(SettingsStore::save("Tovix", "Window", "Notes", QString(6000, u'x')));
        const QByteArray settingsBefore = fileBytes(SettingsStore::filePath());
        // The print goes out; the settings folder is full from the question on.
        std::optional<FailingWrite::During> failing;
        fx.script->answerWith([&](const DialogScript::Shown&) {
            failing.emplace(way, settingsBefore.size() / 2);
            return Answer::No;
        });
        fx.script->answerOk();
        p->OKButton->click();
        failing.reset();
        QCOMPARE(fx.script->shown().size(), 2);
        const auto& told = fx.script->last();
        QVERIFY2(told.text.startsWith(QStringLiteral("The test AB017000042 is saved. Only its number could not be "
                                                     "written to the counter PASSPUCC:\n"))
                     && told.text.endsWith(QStringLiteral(".\nThe next number goes on after the stored tests all the "
                                                          "same, and the counter catches up once it can be written."))
                     && !told.text.contains(QStringLiteral("nothing was stored")),
                 qPrintable(told.text));
        QCOMPARE(told.icon, Dialogs::Icon::Exclamation);
        QCOMPARE(told.title, QStringLiteral("Print Info"));
        QCOMPARE(fileBytes(SettingsStore::filePath()), settingsBefore);
        QCOMPARE(storedRows().size(), 1);
        QCOMPARE(storedRows()[0].number, QStringLiteral("AB017000042"));
        QCOMPARE(storedRows()[0].cerNo, 42.0);
        QCOMPARE(storedRows()[0].picture, QStringLiteral("P42.qzp"));
        QVERIFY(QFileInfo::exists(photoPath(QStringLiteral("P42.qzp"))));
        QCOMPARE(test->Text1[0]->text(), QStringLiteral("AB017000042"));
        QVERIFY(dsrKAPrint::loaded() && dsrKAPrint::loaded()->isVisible());
        QCOMPARE(Print_Prom::loaded(), p);
        // Printed well the next time; the counter catches up at the next write it can make.
        fx.script->answer(Answer::Yes);
        p->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(printedFiles(fx).size(), 2);
    }

    void karnatakaSpoiledPrintAfterARestorePastTheWrap_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::newRow("passed test") << true;
        QTest::newRow("failed test") << false;
    }
    // The test of serial 999999 waits for its print; a restore of the centre's later tests has
    // raised the counter past the wrap to 000003. A spoiled print keeps the test's number and
    // leaves the counter where it stands: 999999 is behind 000003 in counting order, so the next
    // test gets 000004, never 000000 again.
    void karnatakaSpoiledPrintAfterARestorePastTheWrap()
    {
        QFETCH(bool, passed);
        const char* key = passed ? "PASSPUCC" : "FAILPUCC";
        const QString prefix = (passed ? QString() : QStringLiteral("F")) + QStringLiteral("AB017");
        using namespace SavedTests;
        insertStoredRow(storedTestRow({{Col::PUCCNo, prefix + QStringLiteral("000003")},
                                       {Col::Picture, passed ? QStringLiteral("P3.qzp") : QStringLiteral("F3.qzp")},
                                       {Col::Result, passed ? "PASS" : "FAIL"}}));
        QVERIFY(SettingsStore::set(QString::fromLatin1(key), QStringLiteral("000003")));
        Print_Prom* p = karnatakaTest(passed, QStringLiteral("999999"));
        QVERIFY(p);
        fx.script->answer(Answer::No);
        p->OKButton->click();
        QCOMPARE(fx.script->shown().size(), 1);
        QCOMPARE(test->Text1[0]->text(), prefix + QStringLiteral("999999"));
        QCOMPARE(counter(key), QStringLiteral("000003"));
        QCOMPARE(passed ? Numbering::nextPassedNumber() : Numbering::nextFailedNumber(), prefix + QStringLiteral("000004"));
        fx.script->answer(Answer::Yes);
        p->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(counter(key), QStringLiteral("000003"));
    }

    // At the wrap the test of serial 000000 holds the form serial 1000000 (0 is no form serial):
    // a spoiled print keeps it, and the certificate built again prints it.
    void karnatakaSpoiledPrintAtTheWrapKeepsTheFormSerial()
    {
        app().StateIndex = 12;
        QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), QStringLiteral("000000")));
        using namespace SavedTests;
        insertStoredRow(storedTestRow({{Col::PUCCNo, QStringLiteral("AB017999999")},
                                       {Col::Picture, QStringLiteral("P999999.qzp")},
                                       {Col::CerNo, 999999.0},
                                       {Col::Result, "PASS"}}));
        insertStoredRow(storedTestRow({{Col::PUCCNo, QStringLiteral("AB017000000")},
                                       {Col::Picture, QStringLiteral("P0.qzp")},
                                       {Col::CerNo, 1000000.0},
                                       {Col::Result, "PASS"}}));
        writePhoto(QStringLiteral("P0.qzp"));
        TestValues v;
        v.number = QStringLiteral("AB017000000");
        v.result = QStringLiteral("PASS");
        test = testWindowWith(v);
        app().CertificateSerial = 1000000;
        fx.click("btnPrint");
        Print_Prom* p = Print_Prom::loaded();
        QVERIFY(p);
        fx.script->answer(Answer::No);
        p->OKButton->click();
        QCOMPARE(fx.script->shown().size(), 1);
        const QList<StoredRow> rows = storedRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].number, QStringLiteral("AB017000000"));
        QCOMPARE(rows[0].cerNo, 1000000.0);
        QCOMPARE(rows[0].picture, QStringLiteral("P0.qzp"));
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000000"));
        QVERIFY(dsrKAPrint::loaded());
        QCOMPARE(dsrKAPrint::loaded()->control(70).caption, QStringLiteral("1000000"));
        fx.script->answer(Answer::Yes);
        p->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
    }

    void karnatakaWithdrawalThatCannotWrite_data()
    {
        UnwritableDatabase::addRows();
    }

    // Cancel, Yes, while the database cannot be written: the test is not withdrawn and is told so,
    // by its number, with why; never "nothing was stored". Its row, photograph and counter stay,
    // and with the database writable again the withdrawal goes through.
    void karnatakaWithdrawalThatCannotWrite()
    {
        QFETCH(UnwritableDatabase::Fault, fault);
        Print_Prom* p = karnatakaTest();
        QVERIFY(p);
        fx.script->answer(Answer::Yes).answerOk();
        {
            UnwritableDatabase::During unwritable(fault);
            if (!unwritable.failure().isEmpty())
                QSKIP(qPrintable(unwritable.failure()));
            p->CancelButton->click();
        }
        QCOMPARE(fx.script->shown().size(), 2);
        const auto& told = fx.script->last();
        QCOMPARE(told.text, QStringLiteral("The test AB017000042 was not withdrawn; it stays saved.\n")
                                + UnwritableDatabase::expectedText(fault, QStringLiteral("withdrawn")));
        QVERIFY(!told.text.contains(QStringLiteral("nothing was stored")));
        QCOMPARE(told.title, QStringLiteral("Info"));
        QCOMPARE(storedRows().size(), 1);
        QCOMPARE(storedRows()[0].number, QStringLiteral("AB017000042"));
        QVERIFY(QFileInfo::exists(photoPath(QStringLiteral("P42.qzp"))));
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000042"));
    }

    void karnatakaSpoiledPrintThatCannotRenumber_data()
    {
        QTest::addColumn<QString>("error");
        QTest::newRow("row cannot be updated") << "Error No : -2147467259";
    }

    // The row refuses the update: nothing changes, the prompt stays.
    void karnatakaSpoiledPrintThatCannotRenumber()
    {
        QFETCH(QString, error);
        QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), QStringLiteral("000050")));
        Print_Prom* p = karnatakaTest();
        // A form serial the number does not end in, to be put right by the update.
        sqlExec(QStringLiteral("update tbl_Details set CerNo = 4711"));
        sqlExec(QStringLiteral("create trigger keep_numbers before update on tbl_Details "
                               "begin select raise(abort, 'kept'); end"));
        fx.script->answer(Answer::No).answerOk();
        p->OKButton->click();
        QVERIFY2(fx.script->last().text.startsWith(error), qPrintable(fx.script->last().text));
        QVERIFY(!QFileInfo::exists(photoPath(QStringLiteral("P50.qzp"))));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(test->Text1[0]->text(), QStringLiteral("AB017000042"));
        QCOMPARE(storedRows()[0].number, QStringLiteral("AB017000042"));
        QCOMPARE(storedRows()[0].picture, QStringLiteral("P42.qzp"));
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000050"));
        QVERIFY(QFileInfo::exists(photoPath(QStringLiteral("P42.qzp"))));
        QVERIFY(dsrKAPrint::loaded() && dsrKAPrint::loaded()->isVisible());
        QCOMPARE(Print_Prom::loaded(), p);
        fx.script->answer(Answer::No);
        p->CancelButton->click();
        QCOMPARE(Print_Prom::loaded(), p);
        // The counter past it: it is not withdrawn, and said to be kept.
        fx.script->answer(Answer::Yes).answerOk();
        p->CancelButton->click();
        QVERIFY2(fx.script->last().text.startsWith(QStringLiteral("The test AB017000042 was not withdrawn; it stays "
                                                                  "saved.\nThe counter PASSPUCC has moved on past its "
                                                                  "number")),
                 qPrintable(fx.script->last().text));
        QCOMPARE(storedRows().size(), 1);
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000050"));
    }

    void karnatakaSpoiledPrintThatCannotRewriteItsRow_data()
    {
        UnwritableDatabase::addRows();
    }

    // No, with a row that must be rewritten (its form serial is not its number's) while the
    // database cannot be written: the test stays saved as it was, and is told so in the words of
    // a change not made, never "nothing was stored". The counter, the row and the photograph stay,
    // and so does the prompt.
    void karnatakaSpoiledPrintThatCannotRewriteItsRow()
    {
        QFETCH(UnwritableDatabase::Fault, fault);
        Print_Prom* p = karnatakaTest();
        QVERIFY(p);
        sqlExec(QStringLiteral("update tbl_Details set CerNo = 4711"));
        fx.script->answer(Answer::No).answerOk();
        {
            UnwritableDatabase::During unwritable(fault);
            if (!unwritable.failure().isEmpty())
                QSKIP(qPrintable(unwritable.failure()));
            p->OKButton->click();
        }
        const auto& told = fx.script->last();
        QVERIFY2(told.text.endsWith(QStringLiteral("\r\n\r\nThe test AB017000042 stays saved as it was; its certificate "
                                                   "was not made again.\n")
                                    + UnwritableDatabase::expectedText(fault, QStringLiteral("changed"))),
                 qPrintable(told.text));
        QVERIFY(!told.text.contains(QStringLiteral("nothing was stored")));
        QCOMPARE(told.icon, Dialogs::Icon::Critical);
        QCOMPARE(storedRows().size(), 1);
        QCOMPARE(storedRows()[0].number, QStringLiteral("AB017000042"));
        QCOMPARE(storedRows()[0].cerNo, 4711.0);
        QVERIFY(QFileInfo::exists(photoPath(QStringLiteral("P42.qzp"))));
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000042"));
        QCOMPARE(Print_Prom::loaded(), p);
        fx.script->answer(Answer::Yes);
        p->CancelButton->click();
    }

    void karnatakaCancelledAndKept()
    {
        Print_Prom* p = karnatakaTest();
        fx.script->answer(Answer::No);
        p->CancelButton->click();
        QCOMPARE(fx.script->last().text, QStringLiteral("Are you sure you want cancel test result ?"));
        QCOMPARE(fx.script->last().title, QStringLiteral("Information"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::None);
        QCOMPARE(Print_Prom::loaded(), p);
        QCOMPARE(storedRows().size(), 1);
        QVERIFY(QFileInfo::exists(photoPath(QStringLiteral("P42.qzp"))));
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000042"));
        // The close box asks the same.
        fx.script->answer(Answer::No);
        p->close();
        QCOMPARE(Print_Prom::loaded(), p);
        QCOMPARE(fx.script->shown().size(), 2);
        fx.script->answer(Answer::Yes);
        p->CancelButton->click();
    }

    void karnatakaCancelledAndWithdrawn_data()
    {
        QTest::addColumn<bool>("photoPresent");
        QTest::newRow("with its photograph") << true;
        QTest::newRow("photograph already gone") << false;
    }

    void karnatakaCancelledAndWithdrawn()
    {
        QFETCH(bool, photoPresent);
        Print_Prom* p = karnatakaTest();
        if (!photoPresent)
            QVERIFY(QFile::remove(photoPath(QStringLiteral("P42.qzp"))));
        fx.script->answer(Answer::Yes);
        p->CancelButton->click();
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(fx.script->shown().size(), 1);
        QVERIFY(storedRows().isEmpty());
        QVERIFY(!QFileInfo::exists(photoPath(QStringLiteral("P42.qzp"))));
        QCOMPARE(Num::val(counter("PASSPUCC")), 41.0);
        QVERIFY(!dsrKAPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);
        QVERIFY(test && test->isVisible());
        QCOMPARE(toolbarState(), WithTestWindow);
        QVERIFY(printedFiles(fx).isEmpty());
    }

    void karnatakaPrintFailure_data()
    {
        FailingPrinter::addPromptFailureRows();
    }

    // A print that fails, the print system's refusal included: the error box, no question, the
    // prompt open with Printed false and the certificate shown. Closing the prompt then asks
    // nothing and keeps the test as saved (row, number, counter, photograph); the certificate
    // closes.
    void karnatakaPrintFailure()
    {
        QFETCH(FailingPrinter::Cause, cause);
        QFETCH(bool, closeBox);
        Print_Prom* p = karnatakaTest();
        FailingPrinter::fail(cause, fx.env->printFolder());
        const int boxes = FailingPrinter::answerPrompt(*fx.script, cause);
        p->OKButton->click();
        FailingPrinter::restore(fx.env->printFolder());
        QCOMPARE(fx.script->shown().size(), boxes); // the error (and the printer choice), no question
        const QString error = FailingPrinter::errorText(cause);
        QVERIFY2(fx.script->shown()[0].text.startsWith(error), qPrintable(fx.script->shown()[0].text));
        QCOMPARE(FailingPrinter::handed(),
                 cause == FailingPrinter::Cause::QueueRefuses ? QStringList(QStringLiteral("TovixRefuse")) : QStringList());
        QCOMPARE(fx.script->shown()[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(Print_Prom::loaded(), p);
        QVERIFY(!p->Printed);
        QVERIFY(dsrKAPrint::loaded()->isVisible());

        if (closeBox)
            p->close();
        else
            p->CancelButton->click();
        QCOMPARE(fx.script->shown().size(), boxes);
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(!dsrKAPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);
        QCOMPARE(storedRows().size(), 1);
        QCOMPARE(storedRows()[0].number, QStringLiteral("AB017000042"));
        QCOMPARE(storedRows()[0].cerNo, 42.0);
        QCOMPARE(storedRows()[0].picture, QStringLiteral("P42.qzp"));
        QVERIFY(QFileInfo::exists(photoPath(QStringLiteral("P42.qzp"))));
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000042"));
        QVERIFY(test && test->isVisible());
        QCOMPARE(test->Text1[0]->text(), QStringLiteral("AB017000042"));
        QVERIFY(printedFiles(fx).isEmpty());
    }

    // A print that failed, then a good one that came out spoiled: the printer works again, so
    // closing the prompt asks about the test as after any spoiled print. No keeps the prompt
    // open; Yes withdraws the test.
    void karnatakaFailedThenSpoiledPrintAsksAtClose_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void karnatakaFailedThenSpoiledPrintAsksAtClose()
    {
        QFETCH(bool, closeBox);
        Print_Prom* p = karnatakaTest();
        FailingPrinter::fail(FailingPrinter::Cause::QueueRefuses, fx.env->printFolder());
        fx.script->answerOk();
        p->OKButton->click();
        FailingPrinter::restore(fx.env->printFolder());
        fx.script->answer(Answer::No); // "Do you get printout properly ?"
        p->OKButton->click();
        QCOMPARE(Print_Prom::loaded(), p);
        QCOMPARE(printedFiles(fx).size(), 1);

        fx.script->answer(Answer::No);
        closeBox ? void(p->close()) : p->CancelButton->click();
        QCOMPARE(fx.script->shown().size(), 3);
        QCOMPARE(fx.script->last().text, QStringLiteral("Are you sure you want cancel test result ?"));
        QCOMPARE(fx.script->last().title, QStringLiteral("Information"));
        QCOMPARE(Print_Prom::loaded(), p);
        QCOMPARE(storedRows().size(), 1);

        fx.script->answer(Answer::Yes);
        closeBox ? void(p->close()) : p->CancelButton->click();
        QCOMPARE(fx.script->shown().size(), 4);
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(storedRows().isEmpty());
        QVERIFY(!QFileInfo::exists(photoPath(QStringLiteral("P42.qzp"))));
        QCOMPARE(Num::val(counter("PASSPUCC")), 41.0);
        QVERIFY(!dsrKAPrint::loaded());
        QVERIFY(test && test->isVisible());
    }

    // A good print in between does not make a later failure the test's fault: after a spoiled
    // print and a failed one, closing keeps the test without asking.
    void karnatakaSpoiledThenFailedPrintKeepsTheTest()
    {
        Print_Prom* p = karnatakaTest();
        fx.script->answer(Answer::No); // "Do you get printout properly ?"
        p->OKButton->click();
        FailingPrinter::fail(FailingPrinter::Cause::QueueRefuses, fx.env->printFolder());
        fx.script->answerOk();
        p->OKButton->click();
        FailingPrinter::restore(fx.env->printFolder());
        p->CancelButton->click();
        QCOMPARE(fx.script->shown().size(), 2);
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(storedRows().size(), 1);
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000042"));
    }

    void printerChosenAfterAFailedPrint_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("savedTestWindow"); // printed from the saved-test window
        QTest::addColumn<QString>("goneChoice");   // the printer chosen earlier, no longer installed
        QTest::addColumn<bool>("cancelOnce");      // the list cancelled at the first failure
        QTest::newRow("Karnataka, new test") << 12 << false << "" << false;
        QTest::newRow("Karnataka, new test, the list cancelled once") << 12 << false << "" << true;
        QTest::newRow("Karnataka, saved-test window") << 12 << true << "" << false;
        QTest::newRow("Delhi, new test, the chosen printer gone") << 5 << false << "Back Office" << false;
    }

    // Printers installed, none chosen (or the chosen one gone) and no system default: the settings
    // window can't be opened while a record window holds the test, so the error says to choose from
    // the list that follows, and the settings window's printer list follows it. The printer chosen
    // is the program's printer from then on, and the next Print of the same prompt prints there.
    void printerChosenAfterAFailedPrint()
    {
        QFETCH(int, state);
        QFETCH(bool, savedTestWindow);
        QFETCH(QString, goneChoice);
        QFETCH(bool, cancelOnce);
        qunsetenv(Printer::PrintToVariable);
        const QStringList printers{QStringLiteral("Office Inkjet"), QStringLiteral("Counter Laser")};
        PrinterChoice::useFakePrinters(printers, QString());
        QVERIFY(PrinterChoice::setConfiguredName(goneChoice));
        QStringList handed;
        Printer::useSpooler([&](const QString& printer, Report::PageSource&, const QPageLayout&) {
            handed << printer;
            return Printer::JobAnswer{21, {}};
        });
        Print_Prom* p = promptFor(state, savedTestWindow);
        QVERIFY(p);

        const QString reason = goneChoice.isEmpty()
            ? QStringLiteral("Printer error: no printer is chosen and this computer has no default printer.")
            : QStringLiteral("Printer error: the printer \"Back Office\" chosen in Settings is no longer installed "
                             "and this computer has no default printer.");
        const int failures = cancelOnce ? 2 : 1;
        for (int i = 0; i < failures; ++i) {
            fx.script->answerOk().answerChoice(i + 1 < failures ? QString() : QStringLiteral("Counter Laser"));
            p->OKButton->click();
            QCOMPARE(Print_Prom::loaded(), p);
            const auto& shown = fx.script->shown();
            QCOMPARE(shown.size(), 2 * (i + 1));
            const auto& error = shown[2 * i];
            QCOMPARE(error.text, QStringLiteral("Error No : 482\r\n\r\n") + reason
                                     + QStringLiteral(" Choose the printer in the list that follows, then press Print again."));
            QCOMPARE(error.icon, Dialogs::Icon::Critical);
            const auto& choice = shown[2 * i + 1];
            QCOMPARE(choice.kind, DialogScript::Kind::Choice);
            QCOMPARE(choice.text, QStringLiteral("Printer Name"));
            QCOMPARE(choice.title, QStringLiteral("Printer Selection"));
            QCOMPARE(choice.items, printers);
            QVERIFY(handed.isEmpty());
            QVERIFY(!p->Printed);
        }
        QCOMPARE(PrinterChoice::configuredName(), QStringLiteral("Counter Laser"));
        QCOMPARE(PrinterChoice::currentName(), QStringLiteral("Counter Laser"));

        const bool asks = state == 12 && !savedTestWindow;
        if (asks)
            fx.script->answer(Answer::Yes);
        p->OKButton->click();
        QCOMPARE(handed, QStringList(QStringLiteral("Counter Laser")));
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(fx.script->shown().size(), 2 * failures + (asks ? 1 : 0));
        if (test)
            QVERIFY(!test->savedUnprinted());
        // Printed: nothing is kept to be cancelled.
        QVERIFY(Printer::keptJobs(QStringLiteral("AB017000042")).isEmpty());
    }

    void printToAFullFolderFails_data()
    {
        QTest::addColumn<FailingWrite::Way>("way");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("savedTestWindow"); // a reprint from the saved-test window
        for (const auto& [row, way] : {std::pair{"size limit", FailingWrite::Way::SizeLimit},
                                      std::pair{"full disk, one page free", FailingWrite::Way::DiskOnePageFree},
                                      std::pair{"full disk", FailingWrite::Way::DiskFull}}) {
            QTest::addRow("Karnataka, new test, %s", row) << way << 12 << false;
            QTest::addRow("Delhi, new test, %s", row) << way << 5 << false;
            QTest::addRow("Karnataka, reprint, %s", row) << way << 12 << true;
        }
    }

    // A print to the PDF folder that cannot be written whole is a failed print, as any other:
    // the error box in the words of a full disk or of the file, the prompt open with Printed
    // false, the test not marked printed, no question asked, no PDF (cut or empty) and no work
    // file left, an earlier print untouched. With space again the next Print prints.
    void printToAFullFolderFails()
    {
        QFETCH(FailingWrite::Way, way);
        QFETCH(int, state);
        QFETCH(bool, savedTestWindow);
        FAILING_WRITE_RERUN(way, 4096);
        Print_Prom* p = promptFor(state, savedTestWindow);
        QVERIFY(p);
        const bool unprinted = test && test->savedUnprinted();
        const QString folder = fx.env->printFolder();
        QVERIFY(QDir().mkpath(folder));
        const QString earlier = folder + QStringLiteral("/earlier.pdf");
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 an earlier print") > 0);
        }

        fx.script->answerOk();
        {
            FailingWrite::During failing(way);
            p->OKButton->click();
        }
        QCOMPARE(fx.script->shown().size(), 1);
        const auto& error = fx.script->shown()[0];
        const QString head = QStringLiteral("Error No : 75\r\n\r\n");
        if (FailingWrite::onDisk(way)) {
            QCOMPARE(error.text, head + FailingWrite::expectedText(way, earlier, QStringLiteral("printed")));
        } else {
            // The print's own name, which is not there.
            QVERIFY2(error.text.startsWith(head + folder + u'/')
                         && error.text.endsWith(FailingWrite::expectedText(way, QString(), QStringLiteral("printed"))),
                     qPrintable(error.text));
        }
        QCOMPARE(error.title, QStringLiteral("Print Info"));
        QCOMPARE(error.icon, Dialogs::Icon::Critical);
        QCOMPARE(Print_Prom::loaded(), p);
        QVERIFY(!p->Printed);
        if (test)
            QCOMPARE(test->savedUnprinted(), unprinted);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("earlier.pdf")));
        QCOMPARE(fileBytes(earlier), QByteArray("%PDF-1.4 an earlier print"));

        const bool asks = state == 12 && !savedTestWindow;
        if (asks)
            fx.script->answer(Answer::Yes);
        p->OKButton->click();
        QCOMPARE(fx.script->shown().size(), asks ? 2 : 1);
        QCOMPARE(printedFiles(fx).size(), 2);
        if (test)
            QVERIFY(!test->savedUnprinted());
    }

    void withdrawalCancelsTheWaitingPrint_data()
    {
        QTest::addColumn<int>("outcome");          // Printer::CancelAnswer::Outcome while the server is down
        QTest::addColumn<QString>("counterValue"); // PASSPUCC when the print came out spoiled
        QTest::newRow("still waiting: cancelled") << int(Printer::CancelAnswer::Cancelled) << "000042";
        QTest::newRow("printed meanwhile: nothing to cancel") << int(Printer::CancelAnswer::NotWaiting) << "000042";
        QTest::newRow("the print system cannot cancel it at No") << int(Printer::CancelAnswer::Failed) << "000042";
        // A restore raised the counter past the test: it is not withdrawn, and its job is left to the
        // test, which stays saved and unprinted.
        QTest::newRow("counter past the test, cannot cancel it at No") << int(Printer::CancelAnswer::Failed) << "000050";
    }

    // Karnataka: the certificate went to a queue that took it, the operator saw no printout (No),
    // then cancelled the test. No takes the job back at once; one the print system could not
    // cancel then is tried again by the withdrawal, so that the withdrawn test's certificate never
    // prints when the queue gets going, under the number the next vehicle takes. A job that still
    // can't be cancelled is reported; the test is withdrawn all the same.
    void withdrawalCancelsTheWaitingPrint()
    {
        QFETCH(int, outcome);
        QFETCH(QString, counterValue);
        useTakingQueue([outcome] { return Printer::CancelAnswer::Outcome(outcome); });
        Print_Prom* p = karnatakaTest();
        QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), counterValue));
        const bool failed = outcome == Printer::CancelAnswer::Failed;
        fx.script->answer(Answer::No); // "Do you get printout properly ?"
        if (failed)
            fx.script->answerOk();
        p->OKButton->click();
        QCOMPARE(Print_Prom::loaded(), p);
        const QString number = QStringLiteral("AB017000042");
        QCOMPARE(test->Text1[0]->text(), number);
        QCOMPARE(cancelled, QStringList(QStringLiteral("Counter Laser#31")));

        const bool kept = counterValue != u"000042";
        fx.script->answer(Answer::Yes); // "Are you sure you want cancel test result ?"
        if (kept || failed)
            fx.script->answerOk(); // the test kept, or the job that could not be cancelled
        p->CancelButton->click();
        QVERIFY(!Print_Prom::loaded());
        if (kept) {
            QCOMPARE(cancelled.size(), 1);
            QCOMPARE(fx.script->shown().size(), (failed ? 3 : 2) + 1);
            QVERIFY2(fx.script->last().text.startsWith(QStringLiteral("The test %1 was not withdrawn; it stays saved.\n")
                                                           .arg(number)),
                     qPrintable(fx.script->last().text));
            QCOMPARE(storedRows().size(), 1);
            QCOMPARE(counter("PASSPUCC"), counterValue);
            return;
        }
        QCOMPARE(cancelled.size(), failed ? 2 : 1);
        QCOMPARE(fx.script->shown().size(), failed ? 4 : 2);
        if (failed) {
            QCOMPARE(fx.script->last().text,
                     QStringLiteral("The print of %1 sent to the printer \"Counter Laser\" (job 31) could not be "
                                    "cancelled: Unable to connect to the print server. Cancel it in the system's printer "
                                    "settings before that printer prints again, or destroy the certificate it prints: "
                                    "the number %1 will be issued again.")
                         .arg(number));
            QCOMPARE(fx.script->last().title, QStringLiteral("Info"));
            QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        }
        QVERIFY(storedRows().isEmpty());
        QCOMPARE(counter("PASSPUCC"), QStringLiteral("000041"));
        QVERIFY(Printer::keptJobs(number).isEmpty());
    }

    void spoiledPrintTakesItsJobsBack_data()
    {
        QTest::addColumn<int>("outcome"); // Printer::CancelAnswer::Outcome of the spoiled print's job, at No
        QTest::newRow("still waiting: cancelled") << int(Printer::CancelAnswer::Cancelled);
        QTest::newRow("printed meanwhile: nothing to cancel") << int(Printer::CancelAnswer::NotWaiting);
        QTest::newRow("the print system cannot cancel it at No") << int(Printer::CancelAnswer::Failed);
    }

    // Karnataka: the queue took the certificate but it did not come out (No). That job, should it
    // wait in a queue, is cancelled at once, before the certificate is printed again: a queue
    // that gets going later would print a second certificate of the same number. One that can't
    // be cancelled is said, and tried again at the confirming Yes, which leaves its own print to
    // finish.
    void spoiledPrintTakesItsJobsBack()
    {
        QFETCH(int, outcome);
        bool serverDown = true;
        useTakingQueue([&] { return serverDown ? Printer::CancelAnswer::Outcome(outcome) : Printer::CancelAnswer::Cancelled; });
        Print_Prom* p = karnatakaTest();
        const bool failed = outcome == Printer::CancelAnswer::Failed;
        fx.script->answer(Answer::No); // "Do you get printout properly ?"
        if (failed)
            fx.script->answerOk();
        p->OKButton->click();
        QCOMPARE(Print_Prom::loaded(), p);
        QCOMPARE(cancelled, QStringList(QStringLiteral("Counter Laser#31")));
        QCOMPARE(fx.script->shown().size(), failed ? 2 : 1);
        if (failed) {
            QCOMPARE(fx.script->last().text,
                     QStringLiteral("The print of AB017000042 sent to the printer \"Counter Laser\" (job 31) could not be "
                                    "cancelled: Unable to connect to the print server. Cancel it in the system's printer "
                                    "settings before that printer prints again, or destroy the certificate it prints: "
                                    "the test's certificate is printed again in its place."));
            QCOMPARE(fx.script->last().title, QStringLiteral("Print Info"));
            QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        }
        QCOMPARE(Printer::keptJobs(QStringLiteral("AB017000042")).size(), failed ? 1 : 0);
        QVERIFY(dsrKAPrint::loaded() && dsrKAPrint::loaded()->isVisible()); // built again

        // Printed again, and right this time: the job left from the spoiled print is tried again,
        // the confirmed print's own never.
        serverDown = false;
        cancelled.clear();
        fx.script->answer(Answer::Yes);
        p->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(cancelled, failed ? QStringList(QStringLiteral("Counter Laser#31")) : QStringList());
        QVERIFY(Printer::keptJobs(QStringLiteral("AB017000042")).isEmpty());
        QCOMPARE(storedRows().size(), 1);
    }

    void escapeDoesNothing_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("Karnataka, new test") << 12;
        QTest::newRow("Delhi") << 5;
    }

    // The prompt has no cancel key: Esc neither closes it nor asks to withdraw the test.
    void escapeDoesNothing()
    {
        QFETCH(int, state);
        Print_Prom* p = nullptr;
        if (state == 12) {
            p = karnatakaTest();
        } else {
            app().StateIndex = state;
            test = testWindowWith();
            writePhoto(QStringLiteral("P42.qzp"));
            fx.click("btnPrint");
            p = Print_Prom::loaded();
        }
        QVERIFY(p && p->isVisible());
        QTest::keyClick(p->OKButton, Qt::Key_Escape);
        QTest::keyClick(p, Qt::Key_Escape);
        QVERIFY(fx.script->shown().isEmpty());
        QCOMPARE(Print_Prom::loaded(), p);
        QVERIFY(p->isVisible());
        QVERIFY(LoadedCertificateReport(state)->isVisible());
        QCOMPARE(storedRows().size(), state == 12 ? 1 : 0);
        if (state == 12)
            fx.script->answer(Answer::Yes);
        p->CancelButton->click();
    }

    void karnatakaSavedTest_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("Print") << true;
        QTest::newRow("Cancel") << false;
    }

    // A reprint from the saved-test window: no question either way; the preview stays open.
    void karnatakaSavedTest()
    {
        QFETCH(bool, print);
        app().StateIndex = 12;
        savedTestShown(fx);
        fx.click("btnPrint");
        Print_Prom* p = Print_Prom::loaded();
        (print ? p->OKButton : p->CancelButton)->click();
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(fx.script->shown().isEmpty());
        QCOMPARE(printedFiles(fx).size(), print ? 1 : 0);
        QVERIFY(dsrKAPrint::loaded() && dsrKAPrint::loaded()->isVisible());
        QCOMPARE(toolbarState(), Locked);
        QCOMPARE(storedRows().size(), 1);
    }
};

QTEST_MAIN(TestPrintProm)
#include "tst_print_prom.moc"
