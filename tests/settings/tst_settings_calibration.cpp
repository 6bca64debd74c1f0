// The settings window's Calibration page end to end against the simulated analyser on a
// pseudo-terminal: a run fills the grid, Save stores a record, the date list loads it, Update
// rewrites only the record on show; refusals, the port's life and the page's boxes.
#include "dialog_script.h"
#include "disk_crash.h"
#include "failing_write.h"
#include "refused_reads.h"
#include "test_env.h"
#include "unwritable_database.h"

#include "analyser_simulator.h"
#include "analyser/analyser_link.h"
#include "session/app_state.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/serial_port.h"
#include "settings/cal_report.h"
#include "settings/frm_settings.h"
#include "platform/report/renderer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using Kind = AnalyserSimulator::StreamKind;

namespace {

const QString Alert = QStringLiteral("Alert message              ");
const QString Saving = QStringLiteral("Saving clibration result");

// Every stored record, oldest first, columns 0 to 26 and the Id as text ("<null>" for null).
QList<QStringList> records()
{
    QList<QStringList> out;
    QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_CalReport order by Id"));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << row;
    }
    return out;
}

// The report's label that prints each box of the page, Text1(0) to Text1(12).
const char* const BoxLabel[] = {"Label2",  "Label3",  "Label4",  "Label24", "Label25", "Label26", "Label27",
                                "Label28", "Label29", "Label23", "Label43", "Label48", "Label49"};

// The widest character that can be typed (printable ASCII) in a label's font.
QChar widestTyped(const Report::Control& c)
{
    const QFontMetricsF fm(Report::printFont(c));
    QChar widest = u' ';
    for (char16_t ch = 0x21; ch < 0x7F; ++ch)
        if (fm.horizontalAdvance(QChar(ch)) > fm.horizontalAdvance(widest))
            widest = QChar(ch);
    return widest;
}

// How many of a character a label prints whole, at its least size where it must (up to 1000).
int holds(Report::Control c, QChar ch)
{
    int n = 0;
    for (; n < 1000; ++n) {
        c.caption = QString(n + 1, ch);
        if (Report::printedCaption(c).cut)
            break;
    }
    return n;
}

// The text of the one PDF printed into the folder (TOVIX_SCREENSHOT_DIR=folder: copied there).
QString pdfTextOf(const QString& folder)
{
    const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (pdfs.size() != 1)
        return QStringLiteral("<%1 PDF files>").arg(pdfs.size());
    if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
        QFile::copy(folder + u'/' + pdfs.first(), QStringLiteral("%1/%2.pdf").arg(dir, QString::fromLatin1(QTest::currentTestFunction())));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), folder + u'/' + pdfs.first(), QStringLiteral("-")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestSettingsCalibration : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DialogScript> script;
    std::unique_ptr<AnalyserSimulator> sim;
    frmSettings* w = nullptr;

    QString cell(int c) const
    {
        const QTableWidgetItem* item = w->MSFlexGrid1->item(Calibration::gridRow(c), Calibration::gridColumn(c));
        return item ? item->text() : QStringLiteral("<none>");
    }
    QStringList cells() const
    {
        QStringList out;
        for (int c = 0; c < Calibration::CellCount; ++c)
            out << cell(c);
        return out;
    }

    // The centre and the analyser (model simModel as app().AnalyserModel analyserModel, serial
    // 258) and the settings window on its Calibration page.
    void openPage(int simModel, int analyserModel)
    {
        App& a = app();
        a.AnalyserModel = analyserModel;
        a.InstrumentSerial = 258;
        a.CentreName = QStringLiteral("Sri Ganesh PUC");
        a.CentreAddress1 = QStringLiteral("12 MG Road");
        a.CentreAddress2 = QStringLiteral("Jayanagar");
        a.CentreAddress3 = QStringLiteral("Bengaluru");
        a.CentreLicenceNo = QStringLiteral("KA/PUC/117");
        sim->setModel(simModel);
        w = frmSettings::load();
        w->showModal();
        w->SSTab1->setCurrentIndex(frmSettings::Calibration);
    }

    void typeDetails(const QString& calibratedBy = QStringLiteral("R. Naik"))
    {
        w->Text1[0]->setText(QStringLiteral("Maker Ltd"));
        w->Text1[1]->setText(QStringLiteral("Plot 4"));
        w->Text1[2]->setText(QStringLiteral("Peenya"));
        w->Text1[9]->setText(calibratedBy);
        w->Text1[10]->setText(QStringLiteral("June 2027"));
        w->Text1[11]->setText(QStringLiteral("CAN-77"));
        w->Text1[12]->setText(QStringLiteral("GasCo"));
        w->DTPicker2->setDate(QDate(2027, 1, 31));
    }

    void start()
    {
        w->cmdCalibStart->click();
        QVERIFY(w->calibStreaming());
        QVERIFY(w->CalibPort->isOpen());
        QVERIFY(!w->cmdCalibStart->isEnabled());
        QVERIFY(!w->cboDate->isEnabled());
    }

    void save()
    {
        script->answerOk();
        w->cmdCalSave->click();
        QCOMPARE(script->last().text, QStringLiteral("Calibration result has been saved successfully."));
        QCOMPARE(script->last().title, Saving);
        QCOMPARE(script->last().icon, Dialogs::Icon::Information);
    }

    void expectBox(const QString& text, const QString& title, Dialogs::Icon icon)
    {
        QVERIFY(!script->shown().isEmpty());
        QCOMPARE(script->last().text, text);
        QCOMPARE(script->last().title, title);
        QCOMPARE(script->last().icon, icon);
    }

    // Chooses a date-list entry as the operator does.
    void choose(int index)
    {
        w->cboDate->setCurrentIndex(index);
        emit w->cboDate->activated(index);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->setCompleteInstallation();
        env->openDatabase();
        script = std::make_unique<DialogScript>();
        sim = std::make_unique<AnalyserSimulator>();
        QVERIFY(sim->start());
        qputenv("TOVIX_COM1", sim->devicePath().toLocal8Bit());
        app().PortIndex = 0;
        app().BaudText = QStringLiteral("9600");
        Clock::setFake(QDateTime(QDate(2026, 12, 14), QTime(10, 15, 30)));
    }

    void cleanup()
    {
        if (frmSettings* f = frmSettings::loaded())
            f->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = nullptr;
        if (script)
            QCOMPARE(script->unexpected(), 0);
        script.reset();
        sim.reset();
        qunsetenv("TOVIX_COM1");
        Clock::useSystem();
        env.reset();
    }

    // --- Run and Save ----------------------------------------------------------------------

    void runFillsTheGridAndSaveStoresIt_data()
    {
        QTest::addColumn<int>("simModel");
        QTest::addColumn<int>("analyserModel");
        QTest::addColumn<QString>("modelText");
        QTest::addColumn<QStringList>("grid"); // after the sets have arrived
        QTest::addColumn<QStringList>("stored"); // columns 12 to 23
        const QString n = QStringLiteral("- -");
        const QStringList grid205{"  1980", n, "  1000", "   998", " 3.50", " 3.49", "14.00", "14.02", n, " 0.02", n, "  2995"};
        const QStringList grid202{"  1980", n, "  1000", "   998", " 3.50", " 3.49", n, n, n, n, "  3000", n};
        QTest::newRow("205") << 205 << 2 << "RVK 205" << grid205 << grid205;
        QTest::newRow("202") << 202 << 1 << "RVK 202" << grid202 << grid202;
        QTest::newRow("201: nothing read, nothing required")
            << 201 << 0 << "RVK 201" << QStringList(12, QString()) << QStringList(12, QStringLiteral("--"));
    }
    void runFillsTheGridAndSaveStoresIt()
    {
        QFETCH(int, simModel);
        QFETCH(int, analyserModel);
        QFETCH(QString, modelText);
        QFETCH(QStringList, grid);
        QFETCH(QStringList, stored);
        openPage(simModel, analyserModel);
        QCOMPARE(w->Text1[3]->text(), modelText);
        QCOMPARE(w->Text1[4]->text(), QStringLiteral("P 258"));
        QCOMPARE(w->Text1[6]->text(), QStringLiteral("12 MG Road, Jayanagar"));
        QCOMPARE(w->Text1[8]->text(), QStringLiteral("KA/PUC/117"));
        typeDetails();
        start();
        // Typed before Start, kept by it.
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("Maker Ltd"));

        // The first set may be joined by the line with the start of the next; three are enough
        // for every group to complete.
        for (int i = 0; i < 3; ++i) {
            sim->sendSet(Kind::Calibration);
            QTest::qWait(20);
        }
        if (analyserModel == 0)
            QTest::qWait(100);
        QTRY_COMPARE(cells(), grid);

        save();
        QVERIFY(!w->calibStreaming());
        QVERIFY(w->CalibPort->isOpen()); // Save leaves the port open
        QVERIFY(w->cmdCalibStart->isEnabled());
        QVERIFY(!w->cmdCalSave->isEnabled());
        QCOMPARE(w->Text15->text(), QStringLiteral("14/12/2026 10:15:30"));

        const QList<QStringList> rows = records();
        QCOMPARE(rows.size(), 1);
        const QStringList& r = rows.first();
        QCOMPARE(r.mid(0, 11), (QStringList{"Maker Ltd", "Plot 4", "Peenya", modelText, "P 258", "Sri Ganesh PUC",
                                            "12 MG Road, Jayanagar", "Bengaluru", "KA/PUC/117", "R. Naik", "June 2027"}));
        QCOMPARE(r.at(11), QStringLiteral("2026-12-14 10:15:30"));
        QCOMPARE(r.mid(12, 12), stored);
        QCOMPARE(r.mid(24, 3), (QStringList{"CAN-77", "GasCo", "2027-01-31"}));
    }

    // Records are told apart by their Id: two saved within one second are two entries, each
    // loads its own values, and Update rewrites only the one on show and keeps its date-time.
    void recordsSavedInOneSecondStayApart()
    {
        openPage(205, 2);
        typeDetails(QStringLiteral("First"));
        start();
        sim->sendSet(Kind::Calibration);
        QTRY_COMPARE(cell(Calibration::NOxObserved), QStringLiteral("  2995"));
        save();

        // The page again (a new record), a second run with other values, in the same second.
        w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
        QVERIFY(!w->CalibPort->isOpen());
        w->SSTab1->setCurrentIndex(frmSettings::Calibration);
        QCOMPARE(w->cboDate->count(), 2);
        QCOMPARE(w->Text1[0]->text(), QString());
        QCOMPARE(w->Text1[11]->text(), QStringLiteral("CAN-77")); // the canister stays
        typeDetails(QStringLiteral("Second"));
        AnalyserSimulator::CalibrationReadings other;
        other.coObserved = QStringLiteral(" 3.47");
        sim->setCalibrationReadings(other);
        start();
        QCOMPARE(cells(), QStringList(12, QString()));
        sim->sendSet(Kind::Calibration);
        QTRY_COMPARE(cell(Calibration::COObserved), QStringLiteral(" 3.47"));
        QTRY_COMPARE(cell(Calibration::NOxObserved), QStringLiteral("  2995"));
        save();
        QCOMPARE(records().size(), 2);

        w->SSTab1->setCurrentIndex(frmSettings::MakeAndModel);
        w->SSTab1->setCurrentIndex(frmSettings::Calibration);
        QCOMPARE(w->cboDate->count(), 3);
        QCOMPARE(w->cboDate->itemText(1), QStringLiteral("14/12/2026 10:15:30"));
        QCOMPARE(w->cboDate->itemText(2), QStringLiteral("14/12/2026 10:15:30"));

        choose(1);
        QCOMPARE(w->Text1[9]->text(), QStringLiteral("First"));
        QCOMPARE(cell(Calibration::COObserved), QStringLiteral(" 3.49"));
        QCOMPARE(w->Text15->text(), QStringLiteral("14/12/2026 10:15:30"));
        QCOMPARE(w->DTPicker2->date(), QDate(2027, 1, 31));
        QVERIFY(!w->cmdCalibStart->isEnabled());
        QVERIFY(!w->cmdCalSave->isEnabled());
        QVERIFY(w->cmdCalUpdate->isEnabled());
        choose(2);
        QCOMPARE(w->Text1[9]->text(), QStringLiteral("Second"));
        QCOMPARE(cell(Calibration::COObserved), QStringLiteral(" 3.47"));

        // Update the first, a minute later.
        choose(1);
        Clock::advance(60'000);
        w->Text1[9]->setText(QStringLiteral("First, corrected"));
        w->DTPicker2->setDate(QDate(2027, 2, 28));
        script->answerOk();
        w->cmdCalUpdate->click();
        expectBox(QStringLiteral("Calibration result has been Updated successfully."), Saving, Dialogs::Icon::Information);
        QVERIFY(w->cmdCalibStart->isEnabled());
        QVERIFY(!w->cmdCalSave->isEnabled());
        QVERIFY(!w->cmdCalUpdate->isEnabled());
        const QList<QStringList> rows = records();
        QCOMPARE(rows.at(0).at(9), QStringLiteral("First, corrected"));
        QCOMPARE(rows.at(0).at(11), QStringLiteral("2026-12-14 10:15:30")); // kept
        QCOMPARE(rows.at(0).at(26), QStringLiteral("2027-02-28"));
        QCOMPARE(rows.at(1).at(9), QStringLiteral("Second"));
        QCOMPARE(rows.at(1).at(26), QStringLiteral("2027-01-31"));

        // Choosing the prompt entry prepares a new record.
        choose(0);
        QCOMPARE(w->Text1[9]->text(), QString());
        QVERIFY(w->cmdCalSave->isEnabled());
        QVERIFY(!w->cmdCalUpdate->isEnabled());
        QCOMPARE(w->calRecordId(), qint64(0));
    }

    // Start after a Save begins the next record at once: no date-time yet, Save usable, what
    // was typed kept; each run is saved as its own record with its own moment, and the report
    // of the second carries the second's date-time and values.
    void twoRunsInARowEachSaved()
    {
        openPage(205, 2);
        typeDetails();
        start();
        sim->sendSet(Kind::Calibration);
        QTRY_COMPARE(cell(Calibration::NOxObserved), QStringLiteral("  2995"));
        save();
        QCOMPARE(w->Text15->text(), QStringLiteral("14/12/2026 10:15:30"));

        Clock::advance(5 * 60'000);
        AnalyserSimulator::CalibrationReadings second;
        second.coObserved = QStringLiteral(" 3.47");
        sim->setCalibrationReadings(second);
        start();
        QCOMPARE(w->Text15->text(), QString());
        QVERIFY(w->cmdCalSave->isEnabled());
        QVERIFY(!w->cmdCalUpdate->isEnabled());
        QCOMPARE(w->calRecordId(), qint64(0));
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("Maker Ltd"));
        QCOMPARE(w->Text1[5]->text(), QStringLiteral("Sri Ganesh PUC"));
        QCOMPARE(w->Text1[9]->text(), QStringLiteral("R. Naik"));
        QCOMPARE(cells(), QStringList(12, QString()));
        sim->sendSet(Kind::Calibration);
        QTRY_COMPARE(cell(Calibration::COObserved), QStringLiteral(" 3.47"));
        QTRY_COMPARE(cell(Calibration::NOxObserved), QStringLiteral("  2995"));
        save();
        QCOMPARE(w->Text15->text(), QStringLiteral("14/12/2026 10:20:30"));

        const QList<QStringList> rows = records();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(11), QStringLiteral("2026-12-14 10:15:30"));
        QCOMPARE(rows.at(0).at(17), QStringLiteral(" 3.49"));
        QCOMPARE(rows.at(1).at(11), QStringLiteral("2026-12-14 10:20:30"));
        QCOMPARE(rows.at(1).at(17), QStringLiteral(" 3.47"));
        QCOMPARE(rows.at(1).at(0), QStringLiteral("Maker Ltd"));

        w->cmdCalReport->click();
        w = nullptr;
        dsrCalReport* r = dsrCalReport::loaded();
        QVERIFY(r);
        QCOMPARE(r->control(7).caption, QStringLiteral("14/12/2026 10:20:30"));
        QCOMPARE(r->control(39).caption, QStringLiteral(" 3.47"));
        r->close();
    }

    // --- Refusals ----------------------------------------------------------------------------

    void anEmptyBoxIsRefused_data()
    {
        QTest::addColumn<int>("analyserModel");
        QTest::addColumn<int>("blanked"); // -1: none
        QTest::addColumn<int>("focused");
        QTest::newRow("due date only blanks") << 1 << 10 << 10;
        QTest::newRow("canister make empty") << 1 << 12 << 12;
        QTest::newRow("first empty box wins") << 1 << 0 << 0;
        // An analyser model the program does not know has no model text: such a record cannot
        // be stored.
        QTest::newRow("unknown analyser model") << 7 << -1 << 3;
    }
    void anEmptyBoxIsRefused()
    {
        QFETCH(int, analyserModel);
        QFETCH(int, blanked);
        QFETCH(int, focused);
        openPage(202, analyserModel);
        QVERIFY(QTest::qWaitForWindowActive(w));
        typeDetails();
        if (blanked >= 0)
            w->Text1[blanked]->setText(QStringLiteral("   "));
        if (blanked == 0)
            w->Text1[12]->clear();
        script->answerOk();
        w->cmdCalSave->click();
        expectBox(QStringLiteral("Enter all the data"), Alert, Dialogs::Icon::Critical);
        QCOMPARE(QApplication::focusWidget(), w->Text1[focused]);
        QVERIFY(records().isEmpty());
    }

    // A write that fails says so and changes nothing: Save of a table that cannot take the row,
    // Update of a record that has gone meanwhile.
    void aFailedWriteIsReported()
    {
        openPage(201, 0);
        typeDetails();
        save();
        w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
        w->SSTab1->setCurrentIndex(frmSettings::Calibration);
        choose(1);
        sqlExec(QStringLiteral("delete from tbl_CalReport"));
        w->Text1[9]->setText(QStringLiteral("Changed"));
        script->answerOk();
        w->cmdCalUpdate->click();
        QCOMPARE(script->last().text, QStringLiteral("Error Number : 3021\r,Either BOF or EOF is True, or the current "
                                                     "record has been deleted. Requested operation requires a current "
                                                     "record."));
        QCOMPARE(script->last().icon, Dialogs::Icon::None);
        QCOMPARE(script->last().title, QString::fromLatin1(Dialogs::ProgramTitle));
        QVERIFY(w->cmdCalUpdate->isEnabled()); // nothing was updated
        QVERIFY(records().isEmpty());

        choose(0);
        typeDetails();
        sqlExec(QStringLiteral("create trigger refuse before insert on tbl_CalReport begin "
                               "select raise(abort, 'refused'); end"));
        script->answerOk();
        w->cmdCalSave->click();
        QVERIFY(script->last().text.startsWith(QStringLiteral("Error Number : ")));
        QVERIFY(script->last().text.contains(QStringLiteral("refused")));
        QVERIFY(w->cmdCalSave->isEnabled());
        QCOMPARE(w->Text15->text(), QString());
        QVERIFY(records().isEmpty());
    }

    // Save with the program folder's writes failing: the program's words for a full disk, or the
    // database file and the system's reason; no record, and Save stays usable.
    void saveOnAFailingProgramFolder_data()
    {
        FailingWrite::addRows();
    }
    void saveOnAFailingProgramFolder()
    {
        QFETCH(FailingWrite::Way, way);
        FAILING_WRITE_RERUN(way, 4096);
        openPage(201, 0);
        typeDetails();
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)"); // no room left in the -wal either
        script->answerOk();
        {
            FailingWrite::During failing(way);
            w->cmdCalSave->click();
        }
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->last().text, QStringLiteral("Error Number : 75\r,")
                                          + FailingWrite::expectedText(way, Database::filePath(), QStringLiteral("stored")));
        QVERIFY(records().isEmpty());
        QVERIFY(w->cmdCalSave->isEnabled());
        QCOMPARE(w->Text15->text(), QString());
    }

    // Save or Update whose commit the disk leaves unknown (the -wal's sync refused): the program
    // stops, its box names the record by the date and time the list of records shows for it and
    // says where to look after the start, and the program ends through the stop. After a crash and
    // a fresh open the record is stored once or not at all, updated whole or not at all.
    void writeWhoseCommitTheDiskLeftUnknownStops_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("after");
        // A second record, a minute after the first.
        QTest::newRow("Save") << false << "the calibration record of 14/12/2026 10:16:30 was being stored"
                              << "The record may be stored or not."
                              << "Then open Settings, Calibration, and look for 14/12/2026 10:16:30 in its list of "
                                 "records before saving it again.";
        // The first record, a minute after it was saved: named as it was saved.
        QTest::newRow("Update") << true << "the calibration record of 14/12/2026 10:15:30 was being updated"
                                << "The record may hold the values shown or those before."
                                << "Then open Settings, Calibration, choose 14/12/2026 10:15:30 in its list of records "
                                   "and check its values.";
    }
    void writeWhoseCommitTheDiskLeftUnknownStops()
    {
        QFETCH(bool, update);
        QFETCH(QString, during);
        QFETCH(QString, outcome);
        QFETCH(QString, after);
        openPage(201, 0);
        typeDetails(QStringLiteral("First"));
        save(); // the -wal holds frames already: the write's frames reach it before the sync fails
        const QList<QStringList> before = records();
        w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
        w->SSTab1->setCurrentIndex(frmSettings::Calibration);
        choose(update ? 1 : 0);
        Clock::advance(60'000);
        typeDetails(QStringLiteral("Second"));
        script->answerOk();
        QVERIFY(DiskCrash::commitLeftUnknown([this, update] { (update ? w->cmdCalUpdate : w->cmdCalSave)->click(); }));
        QCOMPARE(script->shown().size(), 2); // the first Save's, then the stop's alone
        QCOMPARE(script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(script->last().text, DiskCrash::stopWords(during, outcome, after));

        w->reject();
        w = nullptr;
        DiskCrash::crashAndOpen();
        const QList<QStringList> rows = records();
        if (update) {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.at(0).at(11), QStringLiteral("2026-12-14 10:15:30")); // the record keeps its moment
            QStringList updated = before.at(0);
            updated[9] = QStringLiteral("Second");
            QVERIFY2(rows == before || rows.at(0) == updated, qPrintable(rows.at(0).join(u'|')));
        } else {
            QVERIFY2(rows == before
                         || (rows.size() == 2 && rows.at(0) == before.at(0) && rows.at(1).at(9) == QStringLiteral("Second")
                             && rows.at(1).at(11) == QStringLiteral("2026-12-14 10:16:30")),
                     qPrintable(QString::number(rows.size())));
        }
    }

    // Save while another program holds the database, or on a read-only database file: the
    // program's words naming the file, never the driver's ("Unable to fetch row"); no record, and
    // Save stays usable.
    void saveOnAnUnwritableDatabase_data()
    {
        UnwritableDatabase::addRows();
    }
    void saveOnAnUnwritableDatabase()
    {
        QFETCH(UnwritableDatabase::Fault, fault);
        openPage(201, 0);
        typeDetails();
        script->answerOk();
        {
            UnwritableDatabase::During unwritable(fault);
            if (!unwritable.failure().isEmpty())
                QSKIP(qPrintable(unwritable.failure()));
            w->cmdCalSave->click();
        }
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->last().text, QStringLiteral("Error Number : %1\r,").arg(UnwritableDatabase::expectedNumber(fault))
                                          + UnwritableDatabase::expectedText(fault));
        QVERIFY(records().isEmpty());
        QVERIFY(w->cmdCalSave->isEnabled());
        QCOMPARE(w->Text15->text(), QString());
    }

    // A set that arrived damaged or incomplete leaves its values out of the grid; the record is
    // refused and the grid marks each value missing.
    void aDamagedOrIncompleteSetIsNotRecorded()
    {
        openPage(205, 2);
        typeDetails();
        start();
        // The tag group complete; the observed group with its "*M" field cut short by the next
        // field, and no "*P".
        sim->sendRaw("*I=  1980$*H=  1000$*J= 3.50$*K=14.00$*L=  3000$*N=   998$*M= 3.4*O=14.02$*Q=  2995$");
        QTRY_COMPARE(cell(Calibration::CO2Tag), QStringLiteral("14.00"));
        QTest::qWait(50);
        QCOMPARE(cell(Calibration::COObserved), QString());
        QCOMPARE(cell(Calibration::O2Observed), QString());
        QCOMPARE(cell(Calibration::HexaneObserved), QString()); // its set never completed

        script->answerOk();
        w->cmdCalSave->click();
        expectBox(QStringLiteral("Calibration result is left empty"), Alert, Dialogs::Icon::Critical);
        QVERIFY(records().isEmpty());
        const QTableWidgetItem* co = w->MSFlexGrid1->item(Calibration::gridRow(Calibration::COObserved),
                                                          Calibration::gridColumn(Calibration::COObserved));
        QCOMPARE(co->toolTip(), QStringLiteral("CO observed value not received"));
        QVERIFY(co->background().style() != Qt::NoBrush);
        const QTableWidgetItem* coTag = w->MSFlexGrid1->item(Calibration::gridRow(Calibration::COTag),
                                                             Calibration::gridColumn(Calibration::COTag));
        QCOMPARE(coTag->toolTip(), QString());

        // A whole set afterwards fills the grid, clears the marks, and the record is stored.
        sim->sendSet(Kind::Calibration);
        QTRY_COMPARE(cell(Calibration::COObserved), QStringLiteral(" 3.49"));
        QCOMPARE(co->toolTip(), QString());
        save();
        QCOMPARE(records().size(), 1);
    }

    // --- Report ------------------------------------------------------------------------------

    // The report shows what the page shows, the settings window goes, and the printed page
    // carries the texts; closing the report gives the toolbar back.
    void reportPrintsThePage_data()
    {
        QTest::addColumn<int>("simModel");
        QTest::addColumn<int>("analyserModel");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("dateLine");
        QTest::addColumn<QString>("propaneTag");
        QTest::newRow("205, saved") << 205 << 2 << true << "14/12/2026 10:15:30" << "  1980";
        QTest::newRow("202, not saved: no date") << 202 << 1 << false << "" << "  1980";
        QTest::newRow("201: nothing collected") << 201 << 0 << false << "" << "";
    }
    void reportPrintsThePage()
    {
        QFETCH(int, simModel);
        QFETCH(int, analyserModel);
        QFETCH(bool, saved);
        QFETCH(QString, dateLine);
        QFETCH(QString, propaneTag);
        openPage(simModel, analyserModel);
        typeDetails();
        start();
        sim->sendSet(Kind::Calibration);
        sim->sendSet(Kind::Calibration);
        if (analyserModel != 0)
            QTRY_COMPARE(cell(Calibration::COObserved), QStringLiteral(" 3.49"));
        if (saved)
            save();

        w->cmdCalReport->click();
        w = nullptr;
        QVERIFY(!frmSettings::loaded());
        QVERIFY(!app().Flags.OpenFlagSettings);
        QVERIFY(app().Flags.OpenFlagCalReport);
        dsrCalReport* r = dsrCalReport::loaded();
        QVERIFY(r);
        QVERIFY(r->isVisible());
        QCOMPARE(r->control(2).caption, QStringLiteral("Maker Ltd"));
        QCOMPARE(r->control(7).caption, dateLine);
        QCOMPARE(r->control(24).caption, QStringLiteral("RVK %1").arg(simModel));
        QCOMPARE(r->control(25).caption, QStringLiteral("P 258"));
        QCOMPARE(r->control(27).caption, QStringLiteral("12 MG Road, Jayanagar"));
        QCOMPARE(r->control(31).caption, propaneTag);
        QCOMPARE(r->control(37).caption, analyserModel ? QStringLiteral("- -") : QString());
        QCOMPARE(r->control(43).caption, QStringLiteral("June 2027"));
        QCOMPARE(r->control(23).caption, QStringLiteral("R. Naik"));
        QCOMPARE(r->control(QStringLiteral("Label48")).caption, QStringLiteral("CAN-77"));
        QCOMPARE(r->control(QStringLiteral("Label50")).caption, QStringLiteral("31/01/2027"));

        r->cmdPrint->click();
        const QStringList pdfs = QDir(env->printFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), env->printFolder() + u'/' + pdfs.first(),
                                               QStringLiteral("-")});
        QVERIFY(p.waitForFinished(10000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        for (const QString& expected : {QStringLiteral("CALIBRATION REPORT"), QStringLiteral("Maker Ltd"),
                                        QStringLiteral("1. Instrument Model: RVK %1").arg(simModel),
                                        QStringLiteral("2. Instrument Sl. No.: P 258"), QStringLiteral("Sri Ganesh PUC"),
                                        QStringLiteral("KA/PUC/117"), QStringLiteral("Tag Value"),
                                        QStringLiteral("Number CAN-77"), QStringLiteral("Make GasCo"),
                                        QStringLiteral("31/01/2027"), QStringLiteral("R. Naik")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
        if (saved)
            QVERIFY(text.contains(QStringLiteral("Date: 14/12/2026 10:15:30")));
        if (analyserModel == 2)
            QVERIFY2(text.contains(QStringLiteral("CO (%) 3.50 3.49")), qPrintable(text));

        r->close();
        QVERIFY(!app().Flags.OpenFlagCalReport);
    }

    // Every box that can be typed in takes as many characters as the report prints whole of the
    // widest character there is to type, on the lines its label has room for at its least size;
    // the longest value each box takes, typed, prints whole.
    void longestTypedValuesPrintWhole()
    {
        openPage(201, 0);
        const Report::ReportModel design = Report::ReportModel::fromDesign(dsrCalReport::design());
        const Report::Section& detail = design.section(QStringLiteral("Section1"));
        QList<int> limits;
        for (int i = 0; i < 13; ++i) {
            const Report::Control& label = detail.control(QString::fromLatin1(BoxLabel[i]));
            limits << (w->Text1[i]->isReadOnly() ? 0 : holds(label, widestTyped(label)));
        }
        QCOMPARE(QList<int>(CalBoxLimits.begin(), CalBoxLimits.end()), limits);
        QVERIFY(w->Text1[3]->isReadOnly() && w->Text1[4]->isReadOnly());
        QStringList typed;
        for (int i = 0; i < 13; ++i) {
            QLineEdit* box = w->Text1[i];
            const int limit = limits[i];
            const QChar widest = widestTyped(detail.control(QString::fromLatin1(BoxLabel[i])));
            if (limit == 0) {
                typed << box->text();
                continue;
            }
            box->clear();
            box->setFocus();
            QTest::keyClicks(box, QString(limit + 3, widest));
            QCOMPARE(box->text(), QString(limit, widest));
            typed << box->text();
        }
        w->DTPicker2->setDate(QDate(2027, 1, 31));
        w->cmdCalReport->click();
        w = nullptr;
        dsrCalReport* r = dsrCalReport::loaded();
        QVERIFY(r);
        for (int i = 0; i < 13; ++i) {
            const Report::Control& label = r->control(QString::fromLatin1(BoxLabel[i]));
            QCOMPARE(label.caption, typed[i]);
            const Report::PrintedCaption printed = Report::printedCaption(label);
            QVERIFY2(!printed.cut && printed.text == typed[i], BoxLabel[i]);
        }
        // TOVIX_SCREENSHOT_DIR=folder: the page, to look at.
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
            Report::renderPage(r->Model, 0, 100).save(dir + QStringLiteral("/calibration-longest.png"));
        r->cmdPrint->click();
        const QString text = pdfTextOf(env->printFolder());
        QVERIFY2(!text.contains(Report::CutMark), qPrintable(text));
        r->close();
    }

    // Long values print whole, smaller where they must, wrapped where the box has lines for
    // them: a manufacturer's address of 83 characters, a long centre name and address; a value
    // longer than its box can hold (a centre's registration set by the program, which the
    // page's limit on typing does not cut) ends in the mark on the page, never cut silently.
    void longValuesPrintWholeOrMarked()
    {
        const QString address = QStringLiteral("NO 45, 2ND MAIN, 3RD CROSS ROAD, BASAVANAGUDI, NEAR BULL TEMPLE, OPPOSITE BUS DEPOT");
        QCOMPARE(address.size(), 83);
        openPage(201, 0);
        typeDetails();
        w->Text1[1]->setText(address);
        w->Text1[5]->setText(QStringLiteral("SRI MANJUNATHA EMISSION TESTING CENTRE AND SERVICE"));
        w->Text1[6]->setText(QStringLiteral("NO 1187, 22ND CROSS, 3RD SECTOR, HSR LAYOUT, OPP BDA COMPLEX BUS STOP"));
        w->Text1[8]->setText(QString(220, u'N'));
        w->cmdCalReport->click();
        w = nullptr;
        dsrCalReport* r = dsrCalReport::loaded();
        QVERIFY(r);
        for (int position : {3, 26, 27}) {
            const Report::PrintedCaption printed = Report::printedCaption(r->control(position));
            QVERIFY2(!printed.cut, qPrintable(r->control(position).name));
        }
        QVERIFY(Report::printedCaption(r->control(3)).shrunk);
        QVERIFY(Report::printedCaption(r->control(29)).cut);
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
            Report::renderPage(r->Model, 0, 100).save(dir + QStringLiteral("/calibration-long.png"));
        r->cmdPrint->click();
        const QString text = pdfTextOf(env->printFolder());
        QVERIFY2(text.simplified().contains(address), qPrintable(text));
        QVERIFY2(text.contains(Report::CutMark), qPrintable(text));
        r->close();
    }

    // A print of the report that cannot be written whole to the PDF folder is a failed print:
    // the report's error box in the words of a full disk or of the file, no PDF (cut or empty)
    // and no work file left, an earlier print untouched; with space again Print prints.
    void reportPrintToAFullFolderFails_data()
    {
        FailingWrite::addRows();
    }
    void reportPrintToAFullFolderFails()
    {
        QFETCH(FailingWrite::Way, way);
        FAILING_WRITE_RERUN(way, 4096);
        openPage(201, 0);
        typeDetails();
        w->cmdCalReport->click();
        w = nullptr;
        dsrCalReport* r = dsrCalReport::loaded();
        QVERIFY(r);
        const QString folder = env->printFolder();
        QVERIFY(QDir().mkpath(folder));
        const QString earlier = folder + QStringLiteral("/earlier.pdf");
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 an earlier print") > 0);
        }

        script->answerOk();
        {
            FailingWrite::During failing(way);
            r->cmdPrint->click();
        }
        QCOMPARE(script->shown().size(), 1);
        const QString head = QStringLiteral("Error Number : 75\r,");
        if (FailingWrite::onDisk(way)) {
            QCOMPARE(script->last().text, head + FailingWrite::expectedText(way, earlier, QStringLiteral("printed")));
        } else {
            QVERIFY2(script->last().text.startsWith(head + folder + u'/')
                         && script->last().text.endsWith(FailingWrite::expectedText(way, QString(), QStringLiteral("printed"))),
                     qPrintable(script->last().text));
        }
        QCOMPARE(script->last().title, QStringLiteral("Calibration Report"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("earlier.pdf")));
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 an earlier print"));

        r->cmdPrint->click();
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
        r->close();
    }

    void reportRefusesAnIncompletePage()
    {
        openPage(205, 2);
        typeDetails();
        script->answerOk();
        w->cmdCalReport->click();
        expectBox(QStringLiteral("Calibration result is left empty"), Alert, Dialogs::Icon::Critical);
        QVERIFY(frmSettings::loaded());
        QVERIFY(!dsrCalReport::loaded());
        QVERIFY(!app().Flags.OpenFlagCalReport);
    }

    // --- The port ----------------------------------------------------------------------------

    void leavingThePageEndsTheRun()
    {
        openPage(205, 2);
        start();
        w->SSTab1->setCurrentIndex(frmSettings::MakeAndModel);
        QVERIFY(w->calibStreaming());
        sim->sendSet(Kind::Calibration);
        QTRY_COMPARE(cell(Calibration::NOxObserved), QStringLiteral("  2995")); // the run goes on
        w->SSTab1->setCurrentIndex(frmSettings::Miscellaneous);
        QVERIFY(!w->calibStreaming());
        QVERIFY(!w->CalibPort->isOpen());
    }

    // 2,000 stored records (one a day from 2020) and the disk refusing reads of the database
    // (another program has just written to it), each read refused in turn while the page lists
    // them or a stored record is chosen: the date list is whole, or holds only its prompt entry
    // with the offer to read it again, never short, and a new record can still be made; a record
    // that could not be read shows nothing and offers neither Save nor Update (nothing would be
    // written over the record shown before it). Nothing stored changes.
    void recordsWhileTheDiskRefusesReads_data()
    {
        QTest::addColumn<bool>("dateList"); // the page chosen, else a stored record
        QTest::newRow("the date list") << true;
        QTest::newRow("a stored record") << false;
    }
    void recordsWhileTheDiskRefusesReads()
    {
        QFETCH(bool, dateList);
        constexpr int Stored = 2000;
        sqlExec(QStringLiteral(
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                    "insert into tbl_CalReport (MfrName, MfrAddress1, MfrAddress2, InstrumentModel, InstrumentSerialNo, "
                    "PucCentreName, PucCentreAddress1, PucCentreAddress2, CentreRegNo, CalibratedBy, CalDueDate, Date, "
                    "CanisterNo, CanisterMake, CanisterExpiry) "
                    "select 'Maker', 'Plot 4', 'Peenya', 'RVK 205', 'P 258', 'Sri Ganesh PUC', 'MG Road', 'Bengaluru', "
                    "'KA/PUC/117', 'Tech ' || i, 'next year', datetime('2020-01-01 09:30:00', '+' || (i - 1) || ' days'), "
                    "'CAN-' || i, 'GasCo', '2030-01-01' from n")
                    .arg(Stored));
        const QList<QStringList> stored = records();
        const auto cancelOrOk = [](const DialogScript::Shown& s) {
            return s.buttons == Dialogs::Buttons::RetryCancel ? Dialogs::Answer::Cancel : Dialogs::Answer::Ok;
        };
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the step never got through");
            if (frmSettings* f = frmSettings::loaded())
                f->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            script->clear();
            openPage(205, 2);
            QCOMPARE(w->cboDate->count(), Stored + 1);
            if (dateList)
                w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
            else
                choose(1);
            for (int i = 0; i < 2; ++i)
                script->answerWith(cancelOrOk);
            int fired = 0;
            {
                RefusedReads refused(skip);
                QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
                if (dateList)
                    w->SSTab1->setCurrentIndex(frmSettings::Calibration);
                else
                    choose(Stored);
                fired = refused.end();
            }
            QCOMPARE(records(), stored);
            const bool told = !script->shown().isEmpty();
            if (told) {
                QCOMPARE(script->shown().size(), 1);
                const DialogScript::Shown& offer = script->last();
                QVERIFY2(offer.text.contains(" could not be read whole:"), qPrintable(offer.text));
                QCOMPARE(offer.buttons, Dialogs::Buttons::RetryCancel);
                QCOMPARE(offer.title, QStringLiteral("Calibration"));
            }
            if (dateList) {
                QCOMPARE(w->cboDate->count(), told ? 1 : Stored + 1);
                QCOMPARE(w->cboDate->itemText(0), QStringLiteral("Select Date for old calibration reports."));
                QVERIFY(w->cmdCalSave->isEnabled()); // a new record
                QVERIFY(!w->cmdCalUpdate->isEnabled());
                QCOMPARE(w->Text1[5]->text(), QStringLiteral("Sri Ganesh PUC"));
            } else {
                QCOMPARE(w->Text1[9]->text(), told ? QString() : QStringLiteral("Tech %1").arg(Stored));
                QCOMPARE(w->cmdCalUpdate->isEnabled(), !told);
                QVERIFY(!w->cmdCalSave->isEnabled());
                QCOMPARE(w->calRecordId(), told ? qint64(0) : w->cboDate->itemData(Stored).toLongLong());
            }
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QVERIFY(!told);
                break;
            }
            QVERIFY(told);

            // The disk reads again: the same choice reads it whole.
            script->clear();
            if (dateList) {
                w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
                w->SSTab1->setCurrentIndex(frmSettings::Calibration);
                QCOMPARE(w->cboDate->count(), Stored + 1);
                QCOMPARE(w->cboDate->itemText(Stored), QStringLiteral("22/06/2025 09:30:00"));
            } else {
                choose(Stored);
                QCOMPARE(w->Text1[9]->text(), QStringLiteral("Tech %1").arg(Stored));
                QVERIFY(w->cmdCalUpdate->isEnabled());
            }
            QVERIFY(script->shown().isEmpty());
        }
    }

    void aPortThatCannotBeOpened()
    {
        openPage(205, 2);
        qputenv("TOVIX_COM1", "/dev/does-not-exist-tovix");
        script->answerOk();
        w->cmdCalibStart->click();
        expectBox(QStringLiteral("System doesn't having comport : 1"), QStringLiteral("Calibration starting"),
                  Dialogs::Icon::Critical);
        QVERIFY(!w->calibStreaming());
        QVERIFY(w->cmdCalibStart->isEnabled());
        QVERIFY(w->cboDate->isEnabled());
    }

    // The window has one line to the analyser: Start takes it from the analyser pages' link.
    void startTakesTheLineFromTheAnalyserPages()
    {
        openPage(205, 2);
        w->MSComm1->openPort(1, 9600);
        QVERIFY(w->MSComm1->isPortOpen());
        start();
        QVERIFY(!w->MSComm1->isPortOpen());
        sim->sendSet(Kind::Calibration);
        QTRY_COMPARE(cell(Calibration::NOxObserved), QStringLiteral("  2995"));
    }

    // A second run collects afresh: nothing of the first, not even an unfinished field, reaches
    // its grid.
    void aSecondRunStartsAfresh()
    {
        openPage(202, 1);
        start();
        sim->sendSet(Kind::Calibration);
        QTRY_COMPARE(cell(Calibration::COTag), QStringLiteral(" 3.50"));
        sim->sendRaw("*N= 95");
        QTest::qWait(50);
        script->answerOk();
        typeDetails();
        w->cmdCalSave->click(); // ends the run
        QVERIFY(!w->calibStreaming());
        w->cmdCalibStart->click();
        QVERIFY(w->calibStreaming());
        QCOMPARE(cell(Calibration::COTag), QString());
        sim->sendRaw("5$*M= 3.1$*H=  999$*I=  1900$*J= 3.3$");
        QTest::qWait(100);
        QCOMPARE(cell(Calibration::COTag), QString()); // "*N" never arrived whole in this run
        sim->sendRaw("*N=  950$");
        QTRY_COMPARE(cell(Calibration::HexaneObserved), QStringLiteral("  950"));
        QCOMPARE(cell(Calibration::COTag), QStringLiteral(" 3.3"));
    }

    // --- The boxes ---------------------------------------------------------------------------

    // A centre's name and address longer than their boxes show their beginning, on a new record
    // and on a stored one chosen from the list.
    void centreBoxesShowTheStartOfTheirText()
    {
        openPage(205, 2);
        app().CentreName = QStringLiteral("Sri Ganesh Pollution Under Control Testing Centre and Service Station");
        app().CentreAddress1 = QStringLiteral("No. 1234, 12th Cross, 4th Main Road, Opposite the Bus Depot");
        w->cboDate->setCurrentIndex(0);
        emit w->cboDate->activated(0); // a new record: the centre's details again
        const auto check = [&] {
            for (int i : {5, 6, 7, 8}) {
                QLineEdit* b = w->Text1[i];
                QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) > b->width() || i > 6, qPrintable(b->text()));
                QCOMPARE(b->cursorPosition(), 0);
            }
        };
        check();
        typeDetails();
        start();
        for (int i = 0; i < 3; ++i) {
            sim->sendSet(Kind::Calibration);
            QTest::qWait(20);
        }
        QTRY_VERIFY(!cells().contains(QStringLiteral("<none>")));
        save();
        choose(1);
        QCOMPARE(w->Text1[5]->text(), app().CentreName);
        check();
    }

    void boxesFocusAndEnter()
    {
        openPage(205, 2);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Text1[1]->setFocus();
        QTest::keyClick(w->Text1[1], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Text1[2]);
        QTest::keyClick(w->Text1[2], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Text1[5]);
        QCOMPARE(w->Text1[5]->palette().color(QPalette::Base), QColor(187, 213, 255));
        QCOMPARE(w->Text1[2]->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Light));
        w->Text1[11]->setFocus();
        QTest::keyClick(w->Text1[11], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Text1[11]);
        QTest::mouseClick(w->Text1[3], Qt::LeftButton);
        QVERIFY(QApplication::focusWidget() != w->Text1[3]);
    }
};

QTEST_MAIN(TestSettingsCalibration)
#include "tst_settings_calibration.moc"
