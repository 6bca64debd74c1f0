// The test window run end to end against the simulated analyser on a pseudo-terminal: details
// entered, Start, readings in the boxes, Stop, Save (row, photograph, counter), Reset, closing,
// Karnataka's withdrawal of a saved, unprinted test, and its print after a failed print or after
// the saved-test window opened over it.
#include "main_window_fixture.h"

#include "denied_device.h"
#include "failing_printer.h"
#include "refused_reads.h"
#include "size_limit.h"
#include "disk_crash.h"

#include "analyser_simulator.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/disk_stop.h"
#include "platform/sqlite_files.h"
#include "platform/numbers.h"
#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/program_folder.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/video_capture.h"
#include "certificates/common/certificate_layout.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/page_setup.h"
#include "certificates/common/print_prom.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "certificates/tn/tn_certificate.h"
#include "platform/tovix_error.h"
#include "session/app_state.h"
#include "app/main_window.h"
#include "session/toolbar_state.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"
#include "inspection/numbering.h"
#include "inspection/old_rec_dialog.h"
#include "inspection/photo_files.h"
#include "inspection/record_store.h"
#include "inspection/saved_test_lists.h"
#include "inspection/saved_tests.h"
#include "reports/backup_store.h"
#include "reports/frm_backup.h"
#include "reports/frm_reports.h"
#include "reports/list_reports.h"
#include "reports/month_export.h"
#include "reports/monthly_summary_report.h"
#include "stored_tests.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>


using Answer = Dialogs::Answer;
using Readings = AnalyserSimulator::Readings;

namespace {

void choose(QComboBox* list, const QString& text)
{
    const int index = list->findText(text, Qt::MatchFixedString);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
    emit list->activated(index);
}

QString setting(const char* key)
{
    return SettingsStore::get(QString::fromLatin1(key));
}

QString str(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

QImage fakeFrame()
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    return img;
}

// One stored row by certificate number, every column as text ("<null>" for null); empty when
// there is none.
QStringList storedRow(const QString& pucc)
{
    QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_Details where PUCCNo = ?"), {pucc});
    QStringList out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << str(q.value(i));
    return out;
}

int rowCount()
{
    QSqlQuery q = sqlExec(QStringLiteral("select count(*) from tbl_Details"));
    q.next();
    return q.value(0).toInt();
}

QStringList printedFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

QStringList pictureFiles()
{
    return QDir(ProgramFolder::picturePath()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A stored date ("2026-03-05") as certificates print it ("05/Mar/2026").
QString printedDate(const QString& iso)
{
    return QLocale::c().toString(QDate::fromString(iso, Qt::ISODate), QStringLiteral("dd/MMM/yyyy"));
}

// What a certificate of the stored test must print, by layout, position by position: every value
// of the test (number, serial, date, time, vehicle, readings, validity, verdict) from its row.
// validUpto is the validity date of a passed test as printed.
QList<std::pair<int, QString>> printedFromRow(int layout, const QStringList& row, const QString& validUpto)
{
    const bool passed = row[37] == u"PASS";
    const QString date = printedDate(row[5]);
    const QString serial = row[7];
    const QString verdict = passed ? QStringLiteral("Vehicle Passed.") : QStringLiteral("Vehicle Failed.");
    const QString valid = passed ? validUpto : QStringLiteral("----");
    // Petrol tests, the CO corrector off: the compared CO is CO (29), the hydrocarbon HC (24).
    switch (layout) {
    case 12:
        return {{70, serial},   {71, row[0]},   {72, date},     {85, date},     {73, row[6]},  {86, row[6]},
                {74, row[8]},   {87, row[8]},   {75, row[9]},   {76, row[18]},  {77, row[14]}, {78, row[11]},
                {79, row[10]},  {80, row[12]},  {81, row[13]},  {66, row[20]},  {68, row[29]}, {67, row[21]},
                {69, row[24]},  {83, valid},    {88, verdict}};
    case 0:
        return {{34, serial},   {29, row[8]},   {30, date},     {35, row[6]},   {31, row[16]}, {32, row[12]},
                {74, row[13]},  {33, row[11]},  {36, row[9]},   {37, row[18]},  {38, row[14]}, {63, row[20]},
                {39, row[29]},  {57, row[26]},  {59, row[27]},  {64, row[21]},  {46, row[24]}, {28, valid},
                {40, verdict}};
    default:
        return {{117, serial},  {61, row[0]},   {62, row[8]},   {63, row[12]},  {64, row[13]}, {66, row[10]},
                {67, row[9]},   {69, row[14]},  {70, date},     {71, row[6]},   {52, row[20]}, {53, row[29]},
                {54, row[21]},  {55, row[24]},  {72, valid},    {116, verdict}};
    }
}

// The measured columns a case expects (23 to 36 and 40), the others being common to every case.
struct Measured
{
    QString coCorrect, hc, nmRhc, co2, o2, nox, co, rpm, oil, sensor, pressure, lambda, afr, pef, flag;
};

} // namespace

Q_DECLARE_METATYPE(Readings)
Q_DECLARE_METATYPE(Measured)

class TestInspectionRun : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;
    std::unique_ptr<AnalyserSimulator> sim;
    QPointer<frmNew> w;

    QLineEdit* box(int i) const { return w->Text1[i]; }
    DialogScript& script() { return *fx.script; }

    // Configures the analyser and the centre, then opens the test window from the toolbar.
    void openWindow(int simModel, int analyserModel, int state)
    {
        app().AnalyserModel = analyserModel;
        app().StateIndex = state;
        sim->setModel(simModel);
        app().InstrumentKey = sim->key();
        fx.click("btnNew");
        w = frmNew::loaded();
        QVERIFY(w);
        QTRY_VERIFY(!box(6)->text().isEmpty()); // the clock has ticked
    }

    // The owner's and the vehicle's details of a petrol four-wheeler (CO limit 0.5, HC 750).
    void enterDetails(const QString& fuel = QStringLiteral("Petrol"))
    {
        box(1)->setText(QStringLiteral("RAVI KUMAR"));
        box(2)->setText(QStringLiteral("12 MG ROAD"));
        box(7)->setText(QStringLiteral("KA 01 AB 1234"));
        box(12)->setText(QStringLiteral("CH-9"));
        box(13)->setText(QStringLiteral("12345"));
        box(29)->setText(QStringLiteral("50"));
        box(31)->setText(QStringLiteral("9876543210"));
        choose(w->cboEngTyp, QStringLiteral("4 Stroke"));
        choose(w->cboVehTyp, QStringLiteral("4W B S | | & Above"));
        box(8)->setText(QStringLiteral("2012"));
        choose(w->cboMake, QStringLiteral("TATA"));
        choose(w->cboModel, QStringLiteral("NEXON"));
        choose(w->cboFuel, fuel);
        QCOMPARE(w->txtRegCO[0]->text(), QStringLiteral("0.5"));
        QCOMPARE(w->txtRegHC[0]->text(), QStringLiteral("750"));
    }

    void start()
    {
        w->cmdStart->click();
        QVERIFY(w->MSComm1->isOpen());
        QVERIFY(w->cmdStop->isEnabled());
        QVERIFY(!w->cmdStart->isEnabled());
    }

    // One set from the analyser, received in the compared CO box.
    void receive(const Readings& r, const QString& expectedCo)
    {
        sim->setReadings(r);
        sim->sendSet();
        QTRY_COMPARE(box(20)->text(), expectedCo);
    }

    // Stop; a passed test is given the stationery serial 42 at the prompt.
    void stop(bool pass)
    {
        if (pass)
            script().answerInput(QStringLiteral("42"));
        w->cmdStop->click();
    }

    void save()
    {
        script().answerOk();
        w->cmdSave->click();
        QCOMPARE(script().last().text, QStringLiteral("data has been saved successfully."));
        QCOMPARE(script().last().title, QStringLiteral("Saving test result            "));
        QCOMPARE(script().last().icon, Dialogs::Icon::None);
        QCOMPARE(script().last().buttons, Dialogs::Buttons::Ok);
    }

    // A petrol test on a model 205 with its first set of readings in the boxes.
    void measuring(int state = 5)
    {
        openWindow(205, 2, state);
        enterDetails();
        start();
        receive(Readings{}, QStringLiteral(" 0.05"));
    }

    // A passed petrol test on a model 205, saved.
    void savedPassedTest(int state)
    {
        measuring(state);
        stop(true);
        save();
        QVERIFY(w->savedUnprinted());
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
    }

    // A failed petrol test on a model 205 (CO 0.80 over its limit of 0.5), saved as FAB017000008.
    void savedFailedTest(int state)
    {
        openWindow(205, 2, state);
        enterDetails();
        start();
        Readings highCo;
        highCo.co = QStringLiteral(" 0.80");
        receive(highCo, QStringLiteral(" 0.80"));
        stop(false);
        QCOMPARE(box(0)->text(), QStringLiteral("FAB017000008"));
        save();
    }

    // Another test stored earlier, AB017000030, with its photograph.
    void storeAnotherTest()
    {
        insertStoredRow(storedTestRow({{0, "AB017000030"}, {7, 30.0}, {19, "P30.qzp"}}));
        QVERIFY(QDir().mkpath(ProgramFolder::picturePath()));
        QVERIFY(fakeFrame().save(PhotoFiles::path(QStringLiteral("P30.qzp")), "JPEG"));
    }

    // Chooses a stored test by its certificate number in the saved-test window, as the operator does.
    void chooseSaved(frmOpen* open, const QString& number)
    {
        auto* m = qobject_cast<SavedTestListModel*>(open->cboPuccNo->model());
        const int r = m ? m->findFetched(number) : -1;
        QVERIFY2(r > 0, qPrintable(number));
        open->cboPuccNo->setCurrentIndex(r);
        emit open->cboPuccNo->activated(r);
        QCOMPARE(open->cboPuccNo->currentText(), number);
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
    }

    // The toolbar's Open over the saved, unprinted test, the withdrawal answered No: both windows
    // stay open, the saved-test window in front.
    frmOpen* openOverTheWaitingTest()
    {
        script().answer(Answer::No);
        fx.click("btnOpen");
        if (script().last().text != QStringLiteral("Are you sure you want cancel test result ?"))
            return nullptr;
        return w ? frmOpen::loaded() : nullptr;
    }

    QWidget* windowInFront() const
    {
        QMdiSubWindow* sub = fx.mw->MdiArea->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    // A backup of later tests of the centre, none of them in the working database any more:
    // AB017000042 of another vehicle (the passed number the test window offers next, PASSPUCC
    // being 41), AB017000050, FAB017000008 (the next failed number) and FAB017000012. Gives the
    // file's path; empty on a failure.
    QString backupOfLaterTests()
    {
        using namespace SavedTests;
        const QStringList numbers{QStringLiteral("AB017000042"), QStringLiteral("AB017000050"),
                                  QStringLiteral("FAB017000008"), QStringLiteral("FAB017000012")};
        for (const QString& n : numbers) {
            const bool passed = !n.startsWith(u'F');
            insertStoredRow(storedTestRow({{Col::PUCCNo, n},
                                           {Col::VehicleNo, "KA 05 ZZ 9999"},
                                           {Col::CerNo, passed ? Num::val(n.right(6)) : 0.0},
                                           {Col::Result, passed ? "PASS" : "FAIL"},
                                           {Col::Picture, PhotoFiles::fileName(n, passed)}}));
        }
        const QString folder = fx.env->programFolder() + QStringLiteral("/backups");
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/later.sqlite");
        if (BackupStore::backupRange(QDate(2016, 3, 5), QDate(2016, 3, 5), path).value_or(-1) != numbers.size())
            return {};
        sqlExec(QStringLiteral("delete from tbl_Details"));
        return path;
    }

    // The toolbar's Backup, Restore of the file (its message answered OK, then whatever
    // moreAnswers queues), and the backup window closed.
    void restoreThroughBackupWindow(const QString& path, const std::function<void()>& moreAnswers = {})
    {
        fx.click("btnBackup");
        frmBackup* b = frmBackup::loaded();
        QVERIFY(b);
        b->SSTab1->setCurrentIndex(1);
        script().answerFile(path);
        b->cmdrestBrowse->click();
        QVERIFY(b->cmdRestore->isEnabled());
        script().answerOk();
        if (moreAnswers)
            moreAnswers();
        const qsizetype before = script().shown().size();
        b->cmdRestore->click();
        QVERIFY(script().shown().size() > before);
        QCOMPARE(script().shown().at(before).title, QStringLiteral("Restoring Test Result"));
        QVERIFY2(script().shown().at(before).text.contains(QStringLiteral("restored")),
                 qPrintable(script().shown().at(before).text));
        b->cmdClose->click();
        QTRY_VERIFY(!frmBackup::loaded());
    }

    // Stop of a passed test, the form serial typed at the prompt.
    void stopWithSerial(const QString& serial)
    {
        script().answerInput(serial);
        w->cmdStop->click();
        QCOMPARE(script().last().text, QStringLiteral("Enter certificate number."));
        QVERIFY(w->cmdSave->isEnabled());
    }

    // Print in the toolbar on the saved test of the test window, printed on the certificate of
    // `layout` (12, 0 or another of the default layout): every printed value is the stored row's,
    // the photograph its own; then the print is confirmed.
    void printsItsStoredValues(int layout, const QStringList& row)
    {
        fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        CertificateReport* certificate = LoadedCertificateReport(layout);
        QVERIFY(certificate);
        for (const auto& [position, expected] : printedFromRow(layout, row, QStringLiteral("04/Sep/2026")))
            QVERIFY2(certificate->control(position).caption == expected,
                     qPrintable(QStringLiteral("position %1: \"%2\", stored \"%3\"")
                                    .arg(position)
                                    .arg(certificate->control(position).caption, expected)));
        if (layout == 5) { // the stamps on the photograph: their caption, then the date and the time
            QVERIFY(certificate->control(76).caption.endsWith(u' ' + printedDate(row[5])));
            QVERIFY(certificate->control(77).caption.endsWith(u' ' + row[6]));
        }
        const int photo = layout == 12 ? 84 : layout == 0 ? 41 : 74;
        const QImage stored = PhotoFiles::load(PhotoFiles::path(row[19]));
        QCOMPARE(certificate->control(photo).picture.size(), stored.size());
        QCOMPARE(certificate->control(photo).picture.pixel(10, 10), stored.pixel(10, 10));

        if (layout == 12)
            script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(!w->savedUnprinted());
    }

    // The settings cannot be written: the file grows larger than the database and its journal
    // become in a test, under a file-size limit between the two (every save fails, File too
    // large; the database and the photographs are written as ever). Gives the file's bytes.
    std::optional<SizeLimit> settingsLimit;
    QByteArray lockSettings()
    {
        constexpr qint64 Limit = 4 * 1024 * 1024;
        [&] { QVERIFY(SettingsStore::save("Tovix", "Padding", "FILL", QString(Limit + 4096, u'x'))); }();
        QFile f(SettingsStore::filePath());
        const QByteArray before = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        settingsLimit.emplace(Limit);
        return before;
    }
    QByteArray settingsBytes() const
    {
        QFile f(SettingsStore::filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        QVERIFY(fx.start());
        fx.env->setSettings({{"CHECK", "0"}, {"PASSPUCC", "000041"}, {"FAILPUCC", "000007"}, {"Valid", "6 Months"}});
        app().CentreLabelCode = QStringLiteral("AB");
        app().CentreStationCode = QStringLiteral("017");
        app().PortIndex = 0;
        app().BaudText = QStringLiteral("9600");
        app().TemperatureUnit = QStringLiteral("C");
        Clock::setFake(QDateTime(QDate(2026, 3, 5), QTime(13, 5, 20)));
        VideoCapture::useFakeFrame(fakeFrame());
        sim = std::make_unique<AnalyserSimulator>();
        QVERIFY(sim->start());
        qputenv("TOVIX_COM1", sim->devicePath().toLocal8Bit());
    }

    void cleanup()
    {
        settingsLimit.reset();
        FailingPrinter::restore(fx.env->printFolder());
        if (w)
            w->RefuseClose = false;
        w.clear();
        sim.reset();
        qunsetenv("TOVIX_COM1");
        qunsetenv("TOVIX_COM3");
        RecordStore::setStepHook({});
        QVERIFY2(fx.finish(), "answers left unused");
    }

    // --- Start, receive, Stop, Save --------------------------------------------------------------

    void testRunsEndToEnd_data()
    {
        QTest::addColumn<int>("simModel");
        QTest::addColumn<int>("analyserModel");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("check");
        QTest::addColumn<Readings>("readings");
        QTest::addColumn<QString>("comparedCo"); // Text1(20) once the set has arrived
        QTest::addColumn<bool>("pass");
        QTest::addColumn<Measured>("measured");

        const Readings plain;
        Readings highHc;
        highHc.hc = QStringLiteral("  900");
        Readings highCo;
        highCo.co = QStringLiteral(" 0.80");

        QTest::newRow("205, corrector off, PASS")
            << 205 << 2 << 5 << "0" << plain << " 0.05" << true
            << Measured{" 0.06", "  120", "--", "14.20", " 0.50", "   35", " 0.05", "  800", "   65", "   40",
                        "101.3", "1.000", "14.70", "0.520", "False"};
        QTest::newRow("205, corrector on, HC too high: FAIL")
            << 205 << 2 << 5 << "1" << highHc << " 0.06" << false
            << Measured{" 0.06", "  900", "--", "14.20", " 0.50", "   35", " 0.05", "  800", "   65", "   40",
                        "101.3", "1.000", "14.70", "0.520", "True"};
        QTest::newRow("202, PASS")
            << 202 << 1 << 5 << "0" << plain << " 0.05" << true
            << Measured{"----", "  120", "--", "--", "--", "--", " 0.05", "  800", "   65", "   40", "101.3", "--", "--",
                        "0.520", "False"};
        QTest::newRow("202, CO too high: FAIL")
            << 202 << 1 << 5 << "0" << highCo << " 0.80" << false
            << Measured{"----", "  120", "--", "--", "--", "--", " 0.80", "  800", "   65", "   40", "101.3", "--", "--",
                        "0.520", "False"};
        QTest::newRow("Kerala printout, PASS")
            << 201 << 4 << 13 << "0" << plain << "   0.05" << true
            << Measured{"----", "    120", "--", "--", "--", "--", "   0.05", "   800", "    65", "--", "--", "--", "--",
                        "--", "False"};
    }
    void testRunsEndToEnd()
    {
        QFETCH(int, simModel);
        QFETCH(int, analyserModel);
        QFETCH(int, state);
        QFETCH(QString, check);
        QFETCH(Readings, readings);
        QFETCH(QString, comparedCo);
        QFETCH(bool, pass);
        QFETCH(Measured, measured);
        QVERIFY(SettingsStore::set(QStringLiteral("CHECK"), check));

        openWindow(simModel, analyserModel, state);
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        enterDetails();
        start();
        receive(readings, comparedCo);
        QCOMPARE(box(15)->text(), measured.hc);
        QCOMPARE(box(21)->text(), measured.rpm);

        stop(pass);
        const QString pucc = pass ? QStringLiteral("AB017000042") : QStringLiteral("FAB017000008");
        QCOMPARE(box(28)->text(), pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
        QCOMPARE(box(28)->palette().color(QPalette::Base), pass ? QColor(0, 192, 0) : QColor(255, 0, 0));
        QCOMPARE(box(0)->text(), pucc);
        QCOMPARE(app().CertificateSerial, pass ? 42.0 : 0.0);
        QVERIFY(!w->MSComm1->isOpen());
        QVERIFY(!w->cmdStop->isEnabled());
        QVERIFY(!w->cmdStart->isEnabled());
        QVERIFY(w->cmdSave->isEnabled());
        QVERIFY(!w->Timer1->isActive());
        const QString time = box(6)->text();
        QCOMPARE(time, QStringLiteral("01:05 PM"));

        save();
        const QString picture = pass ? QStringLiteral("P42.qzp") : QStringLiteral("F8.qzp");
        QStringList expected{pucc, "RAVI KUMAR", "12 MG ROAD", "-", "-", "2026-03-05", time, pass ? "42" : "0",
                             "KA 01 AB 1234", "2012", "4 Stroke", "4W B S | | & Above", "TATA", "NEXON", "Petrol", "NO",
                             "-", "CH-9", "12345", picture, "0.5", "750", "<null>", measured.coCorrect, measured.hc,
                             measured.nmRhc, measured.co2, measured.o2, measured.nox, measured.co, measured.rpm,
                             measured.oil, measured.sensor, measured.pressure, measured.lambda, measured.afr,
                             measured.pef, pass ? "PASS" : "FAIL", "50", "0", measured.flag};
        for (int i = 41; i <= 88; ++i)
            expected << QStringLiteral("<null>");
        expected << QStringLiteral("+919876543210") << QStringLiteral("6 Months");
        const QStringList row = storedRow(pucc);
        QCOMPARE(row.size(), 91);
        for (int i = 0; i < 91; ++i)
            QVERIFY2(row[i] == expected[i], qPrintable(QStringLiteral("column %1: \"%2\", expected \"%3\"")
                                                           .arg(i).arg(row[i], expected[i])));

        // The photograph is the camera's still, in place under its name.
        QCOMPARE(pictureFiles(), QStringList{picture});
        QCOMPARE(PhotoFiles::load(PhotoFiles::path(picture)).size(), fakeFrame().size());
        // The counter names this test; the other is untouched.
        QCOMPARE(setting(pass ? "PASSPUCC" : "FAILPUCC"), pass ? QStringLiteral("000042") : QStringLiteral("000008"));
        QCOMPARE(setting(pass ? "FAILPUCC" : "PASSPUCC"), pass ? QStringLiteral("000007") : QStringLiteral("000041"));

        // Locked, Save off, Print on with the fuel.
        QVERIFY(frmNew::isLocked(box(1)));
        QVERIFY(frmNew::isLocked(w->cboFuel));
        QVERIFY(!w->cmdSave->isEnabled());
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        QCOMPARE(MainToolbar::tag(TbButton::Print), QStringLiteral("Petrol"));
        QCOMPARE(app().CoCorrector, check == QLatin1String("1"));
    }

    // The whole way of a reading: the simulator command started as the README starts it, on its
    // fixed link, with readings chosen on its command line; the test run, stopped and saved; the
    // month export's line of that test carries those readings.
    void chosenReadingsReachTheMonthExport_data()
    {
        QTest::addColumn<QString>("co");
        QTest::addColumn<QString>("hc");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("exported"); // fields 15 and 17
        QTest::newRow("CO over 1 %, HC over 1000 ppm: FAIL") << "4.80" << "2300" << false << "4.8|2300";
        QTest::newRow("low readings: PASS") << "0.05" << "120" << true << "0.05|120";
    }
    void chosenReadingsReachTheMonthExport()
    {
        const QString program = qEnvironmentVariable("TOVIX_SIM");
        if (program.isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        QFETCH(QString, co);
        QFETCH(QString, hc);
        QFETCH(bool, pass);
        QFETCH(QString, exported);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("analyser"));
        QProcess command;
        command.start(program, {"--model", "205", "--stream-rate", "5", "--quiet", "--link", link, "--reading",
                                "co=" + co, "--reading", "hc=" + hc});
        QVERIFY(command.waitForStarted() && command.waitForReadyRead(30000));
        qputenv("TOVIX_COM1", link.toLocal8Bit());

        app().AnalyserModel = 2;
        app().StateIndex = 23;
        app().InstrumentKey = QStringLiteral("00CD-0102");
        fx.click("btnNew");
        w = frmNew::loaded();
        QVERIFY(w);
        QTRY_VERIFY(!box(6)->text().isEmpty());
        enterDetails();
        start();
        QTRY_COMPARE_WITH_TIMEOUT(box(20)->text(), co.rightJustified(5), 30000);
        QCOMPARE(box(15)->text(), hc.rightJustified(5));
        stop(pass);
        save();
        command.terminate();
        QVERIFY(command.waitForFinished(30000));

        const QString file = dir.filePath(QStringLiteral("march.txt"));
        QVERIFY(MonthExport::writeFile(file, QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("017"),
                                       QStringLiteral("6 Months")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QStringList fields = lines[0].split(u';');
        QCOMPARE(fields[1], pass ? QStringLiteral("AB017000042") : QStringLiteral("FAB017000008"));
        QCOMPARE(fields[14] + u'|' + fields[16], exported);
    }

    void runButtonsAtOpening_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Start") << "cmdStart" << "St&art" << "Start testing" << true;
        QTest::newRow("Stop") << "cmdStop" << "S&top" << "Stop testing" << false;
        QTest::newRow("Save") << "cmdSave" << "&Save" << "save data" << false;
        QTest::newRow("Reset") << "cmdReset" << "&Reset" << "clear the fields" << true;
    }
    void runButtonsAtOpening()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(bool, enabled);
        openWindow(205, 2, 5);
        auto* b = w->findChild<QPushButton*>(name);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->toolTip(), toolTip);
        QCOMPARE(b->isEnabled(), enabled);
    }

    // An analyser that sends its values at their natural width: the last field of each set
    // ("*Y" of model 205, "*V" of model 202) ends short, and the sets still arrive one after
    // another, so Stop finds every reading and gives its verdict.
    void naturalWidthRunReachesAVerdict_data()
    {
        QTest::addColumn<int>("simModel");
        QTest::addColumn<int>("analyserModel");
        QTest::addColumn<QString>("sensorTemp"); // as given to the simulator
        QTest::addColumn<QString>("sensorShown");
        QTest::addColumn<QString>("afrShown");
        QTest::newRow("205, AFR 14.7") << 205 << 2 << "   40" << "40" << "14.7";
        QTest::newRow("202, sensor temperature 041") << 202 << 1 << "041" << "041" << "";
        QTest::newRow("202, sensor temperature 40.2") << 202 << 1 << "40.20" << "40.2" << "";
    }
    void naturalWidthRunReachesAVerdict()
    {
        QFETCH(int, simModel);
        QFETCH(int, analyserModel);
        QFETCH(QString, sensorTemp);
        QFETCH(QString, sensorShown);
        QFETCH(QString, afrShown);
        openWindow(simModel, analyserModel, 5);
        enterDetails();
        start();
        Readings r;
        r.sensorTemp = sensorTemp;
        sim->setReadings(r);
        sim->setNaturalWidth(true);
        sim->startStream(40);
        QTRY_COMPARE(box(23)->text(), sensorShown);
        QCOMPARE(box(26)->text(), afrShown);
        QCOMPARE(box(20)->text(), QStringLiteral("0.05"));
        QCOMPARE(box(15)->text(), QStringLiteral("120"));
        QCOMPARE(box(21)->text(), QStringLiteral("800"));

        stop(true);
        QCOMPARE(box(28)->text(), QStringLiteral("PASS"));
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        QVERIFY(!w->MSComm1->isOpen());
        save();
        const QStringList row = storedRow(QStringLiteral("AB017000042"));
        QCOMPARE(row.value(32), sensorShown);
        QCOMPARE(row.value(35), afrShown.isEmpty() ? QStringLiteral("--") : afrShown);
        QCOMPARE(row.value(37), QStringLiteral("PASS"));
    }

    // --- Start's port messages, the line lost, the identity rule ---------------------------------

    void startOnAMissingPort()
    {
        openWindow(205, 2, 5);
        qputenv("TOVIX_COM1", "/dev/does-not-exist-tovix");
        script().answerOk();
        w->cmdStart->click();
        QCOMPARE(script().last().text, QStringLiteral("System doesn't having comport : 1"));
        QCOMPARE(script().last().title, QStringLiteral("Commport selection"));
        QCOMPARE(script().last().icon, Dialogs::Icon::Critical);
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->cmdStop->isEnabled());
    }

    void startOnABusyPort()
    {
        app().PortIndex = 2;
        qputenv("TOVIX_COM3", sim->devicePath().toLocal8Bit());
        SerialPort other;
        other.open(3, 9600);
        openWindow(205, 2, 5);
        script().answerOk();
        w->cmdStart->click();
        QCOMPARE(script().last().text, QStringLiteral("comport : 3 is already opened."));
        QCOMPARE(script().last().title, QStringLiteral("Commport selection"));
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->MSComm1->isOpen());
    }

    // A user who may not open the device learns which device it is and what to do, not that the
    // port is in use; Start stays available for a second try.
    void startOnADeniedPort()
    {
        app().PortIndex = 2;
        openWindow(205, 2, 5);
        DeniedDevice device(0060, "dialout");
        if (!device.failure().isEmpty())
            QSKIP(qPrintable(device.failure()));
        qputenv("TOVIX_COM3", device.path().toLocal8Bit());
        const QString user = DeniedDevice::user();
        script().answerOk();
        w->cmdStart->click();
        QCOMPARE(script().shown().size(), 1);
        QCOMPARE(script().last().text,
                 QStringLiteral("comport : 3 (%1) cannot be opened: permission denied.\nUser %2 may not use this "
                                "serial device. Add the user to group dialout (as administrator: adduser %2 "
                                "dialout), then log out and log in again.")
                     .arg(device.path(), user));
        QCOMPARE(script().last().title, QStringLiteral("Commport selection"));
        QCOMPARE(script().last().icon, Dialogs::Icon::Critical);
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->cmdStop->isEnabled());
        QVERIFY(!w->MSComm1->isOpen());
    }

    // A baud rate the device refuses ends Start with the error's number and description.
    void startWithARefusedBaudRate()
    {
        app().BaudText = QStringLiteral("0");
        openWindow(205, 2, 5);
        script().answerOk();
        w->cmdStart->click();
        QCOMPARE(script().shown().size(), 1);
        QVERIFY2(script().last().text.startsWith(
                     QStringLiteral("Error Number : 8015\r\r\n,Could not set comm state: %1 refused the baud rate 0")
                         .arg(sim->devicePath())),
                 qPrintable(script().last().text));
        QCOMPARE(script().last().title, QStringLiteral("Communication starting"));
        QVERIFY(!w->cmdStart->isEnabled());
        QVERIFY(!w->cmdStop->isEnabled());
        QVERIFY(!w->MSComm1->isOpen());
    }

    // The port stays open between two Starts (a Stop before the readings were complete, the first
    // fuel of a bi-fuel test done). The simulator is started again meanwhile, under the same link,
    // and Start is pressed before the loss of the old line has been noticed: Start opens the port
    // afresh and the readings come, with no message.
    void startAfterTheSimulatorRestarted_data()
    {
        QTest::addColumn<bool>("biFuel");
        QTest::newRow("after a Stop without readings") << false;
        QTest::newRow("between the fuels of a bi-fuel test") << true;
    }
    void startAfterTheSimulatorRestarted()
    {
        const QString program = qEnvironmentVariable("TOVIX_SIM");
        if (program.isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        QFETCH(bool, biFuel);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("analyser"));
        const auto run = [&](QProcess& p) {
            // Without NOx a model 205's readings are never complete: Stop then judges nothing.
            QStringList arguments{"--model", "205", "--stream-rate", "5", "--quiet", "--link", link};
            if (!biFuel)
                arguments << "--reading" << "nox=";
            p.start(program, arguments);
            return p.waitForStarted() && p.waitForReadyRead(30000);
        };
        QProcess first;
        QVERIFY(run(first));
        qputenv("TOVIX_COM1", link.toLocal8Bit());
        app().AnalyserModel = 2;
        app().StateIndex = 5;
        app().InstrumentKey = QStringLiteral("00CD-0102");
        fx.click("btnNew");
        w = frmNew::loaded();
        QVERIFY(w);
        enterDetails();
        if (biFuel) {
            script().answerOk(); // "Select First fuel for test."
            w->chkBiFuel->setChecked(true);
        }
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!box(20)->text().isEmpty(), 30000);
        if (biFuel) {
            script().answerOk(); // "Test over for first fuel, Select second fuel."
            w->cmdStop->click();
            choose(w->cboFuel, QStringLiteral("LPG"));
        } else {
            w->cmdStop->click();
            QVERIFY(!w->cmdSave->isEnabled());
        }
        QVERIFY(w->MSComm1->isOpen());
        QVERIFY(w->cmdStart->isEnabled());
        const int shown = script().shown().size();

        // Stopped and started again; nothing runs the window's events in between.
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
        QProcess second;
        QVERIFY(run(second));
        box(20)->clear();
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!box(20)->text().isEmpty(), 30000);
        QTest::qWait(300); // a loss of the old line would be reported by now
        QCOMPARE(script().shown().size(), shown);
        QVERIFY(w->MSComm1->isOpen());
        QVERIFY(w->cmdStop->isEnabled());
        script().answerOk();
        second.terminate();
        QVERIFY(second.waitForFinished(30000));
        QTRY_COMPARE(script().shown().size(), shown + 1); // that loss is reported, as it happens
    }

    void lineLostMidTest()
    {
        measuring();
        script().answerOk();
        sim->stop();
        QTRY_COMPARE(script().shown().size(), 1);
        QCOMPARE(script().last().title, QStringLiteral("Commport selection"));
        QVERIFY(!w->MSComm1->isOpen());
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->cmdStop->isEnabled());
        QCOMPARE(box(20)->text(), QStringLiteral(" 0.05"));
    }

    void analyserWithoutKeyIsCutOffAtTheSeventhSet()
    {
        openWindow(205, 2, 5);
        enterDetails();
        sim->setIdentity(QStringLiteral("0000-0000"));
        start();
        script().answerOk();
        for (int i = 0; i < 7; ++i)
            sim->sendSet();
        QTRY_COMPARE(script().shown().size(), 1);
        QCOMPARE(script().last().text, QStringLiteral("Instrument Synchronization error."));
        QCOMPARE(script().last().title, QStringLiteral("Alert message             "));
        QVERIFY(!w->MSComm1->isOpen());
        QVERIFY(box(20)->text().isEmpty());
        QVERIFY(!w->cmdStart->isEnabled());
        QVERIFY(w->cmdStop->isEnabled());

        // Stop clears the count (the readings are missing, so back to Start): a keyed analyser
        // is heard again.
        w->cmdStop->click();
        QVERIFY(w->cmdStart->isEnabled());
        sim->setIdentity(sim->key());
        start();
        receive(Readings{}, QStringLiteral(" 0.05"));
    }

    // --- Stop's branches --------------------------------------------------------------------------

    void stopWithoutVehicleTypeOrReadings()
    {
        openWindow(205, 2, 5);
        start();
        script().answerOk();
        w->cmdStop->click();
        QCOMPARE(script().last().text, QStringLiteral("Select vehicle type before stopping."));
        QVERIFY(w->MSComm1->isOpen());
        QVERIFY(w->cmdStop->isEnabled());

        // A model 205 petrol test whose NOx has not come: back to Start, port open, no message.
        enterDetails();
        Readings noNox;
        noNox.nox = QString();
        receive(noNox, QStringLiteral(" 0.05"));
        w->cmdStop->click();
        QCOMPARE(script().shown().size(), 1);
        QVERIFY(w->MSComm1->isOpen());
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->cmdStop->isEnabled());
        QVERIFY(!w->cmdSave->isEnabled());
        // Start keeps the open port; the readings complete and Stop judges.
        start();
        Readings complete;
        complete.co = QStringLiteral(" 0.04");
        receive(complete, QStringLiteral(" 0.04"));
        QCOMPARE(box(19)->text(), QStringLiteral("   35"));
        stop(true);
        QCOMPARE(box(28)->text(), QStringLiteral("PASS"));
    }

    void biFuelRunsBothFuelsOnOnePort()
    {
        openWindow(205, 2, 5);
        enterDetails();
        script().answerOk(); // "Select First fuel for test."
        w->chkBiFuel->setChecked(true);
        start();
        receive(Readings{}, QStringLiteral(" 0.05"));
        script().answerOk();
        w->cmdStop->click();
        QCOMPARE(script().last().text, QStringLiteral("Test over for first fuel, Select second fuel."));
        QVERIFY(w->MSComm1->isOpen());
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(w->cboFuel->isEnabled());

        choose(w->cboFuel, QStringLiteral("LPG"));
        start();
        Readings gas;
        gas.co = QStringLiteral(" 0.04");
        gas.hc = QStringLiteral("   60");
        w->txtRegRHC[0]->setText(QStringLiteral("2250"));
        receive(gas, QStringLiteral(" 0.04"));
        QCOMPARE(box(15)->text(), QStringLiteral("  120"));
        QCOMPARE(box(16)->text(), QStringLiteral("   60"));
        stop(true);
        QCOMPARE(box(28)->text(), QStringLiteral("PASS"));
        QCOMPARE(w->cboFuel->property("Tag").toString(), QStringLiteral("PET - LPG"));
        save();
        const QStringList row = storedRow(QStringLiteral("AB017000042"));
        QCOMPARE(row[14], QStringLiteral("PET - LPG"));
        QCOMPARE(row[24], QStringLiteral("  120"));
        QCOMPARE(row[25], QStringLiteral("   60"));
        QCOMPARE(MainToolbar::tag(TbButton::Print), QStringLiteral("LPG"));
    }

    // A bi-fuel vehicle passes only when both runs pass, each against its own fuel's limits (CO
    // 0.5 for both, HC 750 for the petrol run, RHC 375 for the LPG run); the row keeps the first
    // run's readings beside the second's.
    void biFuelIsJudgedOnBothRuns_data()
    {
        QTest::addColumn<QString>("petrolCo");
        QTest::addColumn<QString>("gasCo");
        QTest::addColumn<QString>("gasRhc");
        QTest::addColumn<bool>("pass");
        QTest::newRow("petrol CO over its limit, LPG within") << " 0.80" << " 0.04" << "   60" << false;
        QTest::newRow("LPG RHC over its limit") << " 0.05" << " 0.04" << "  400" << false;
        QTest::newRow("both within") << " 0.05" << " 0.04" << "   60" << true;
    }
    void biFuelIsJudgedOnBothRuns()
    {
        QFETCH(QString, petrolCo);
        QFETCH(QString, gasCo);
        QFETCH(QString, gasRhc);
        QFETCH(bool, pass);
        openWindow(205, 2, 5);
        enterDetails();
        script().answerOk(); // "Select First fuel for test."
        w->chkBiFuel->setChecked(true);
        start();
        Readings petrol;
        petrol.co = petrolCo;
        receive(petrol, petrolCo);
        script().answerOk();
        w->cmdStop->click();
        QCOMPARE(script().last().text, QStringLiteral("Test over for first fuel, Select second fuel."));

        choose(w->cboFuel, QStringLiteral("LPG"));
        QCOMPARE(w->txtRegRHC[0]->text(), QStringLiteral("375"));
        start();
        Readings gas;
        gas.co = gasCo;
        gas.hc = gasRhc;
        gas.co2 = QStringLiteral("12.00");
        receive(gas, gasCo);
        stop(pass);
        QCOMPARE(box(28)->text(), pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
        save();

        const QStringList row = storedRow(pass ? QStringLiteral("AB017000042") : QStringLiteral("FAB017000008"));
        QCOMPARE(row[14], QStringLiteral("PET - LPG"));
        QCOMPARE(row[37], pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
        QCOMPARE(row[22], QStringLiteral("375"));
        // HC the petrol run's, NM/RHC the gas run's; CO, CO2 the gas run's (the last).
        QCOMPARE(row[24], QStringLiteral("  120"));
        QCOMPARE(row[25], gasRhc);
        QCOMPARE(row[29], gasCo);
        QCOMPARE(row[26], QStringLiteral("12.00"));
        // The first run: COCorrect, CO, CO2, O2, NOx in Spare84 to Spare88.
        QCOMPARE(row.mid(84, 5), (QStringList{" 0.06", petrolCo, "14.20", " 0.50", "   35"}));
    }

    void everyLayoutNamesTheGasOfTheTest_data()
    {
        QTest::addColumn<QString>("fuel"); // as stored: a single fuel, or a bi-fuel test's runs in order
        for (const char* fuel : {"Petrol", "LPG", "CNG", "PET - LPG", "PET - CNG", "LPG - PET", "CNG - PET"})
            QTest::newRow(fuel) << QString::fromLatin1(fuel);
    }

    // A test of each fuel the test window stores (single, or bi-fuel in either order), saved, then
    // printed on every layout from the test window and again from the saved-test window: each
    // names the test's fuel as stored, and each caption naming the gas names the test's own gas
    // (West Bengal's after-step included, which once took the test window's last fuel for it); the
    // gas row of the West Bengal family shows the gas run's reading as stored.
    void everyLayoutNamesTheGasOfTheTest()
    {
        QFETCH(QString, fuel);
        QVERIFY(SettingsStore::set(QStringLiteral("WITHLABEL"), QStringLiteral("True")));
        const bool biFuel = fuel.size() == 9;
        const auto listed = [](const QString& code) { return code == u"PET" ? QStringLiteral("Petrol") : code; };
        const QString first = biFuel ? listed(fuel.left(3)) : fuel;
        const QString gas = fuel.contains(u"LPG") ? QStringLiteral("LPG") : fuel.contains(u"CNG") ? QStringLiteral("CNG") : QString();
        openWindow(205, 2, 5);
        enterDetails(first);
        Readings firstRun;
        if (first != u"Petrol")
            firstRun.hc = QStringLiteral("   60");
        if (biFuel) {
            script().answerOk(); // "Select First fuel for test."
            w->chkBiFuel->setChecked(true);
            start();
            receive(firstRun, firstRun.co);
            script().answerOk(); // "Test over for first fuel, Select second fuel."
            w->cmdStop->click();
            choose(w->cboFuel, listed(fuel.right(3)));
            Readings second;
            second.co = QStringLiteral(" 0.04");
            if (fuel.right(3) != u"PET")
                second.hc = QStringLiteral("   60");
            start();
            receive(second, second.co);
        } else {
            start();
            receive(firstRun, firstRun.co);
        }
        stop(true);
        QCOMPARE(box(28)->text(), QStringLiteral("PASS"));
        save();
        const QString number = box(0)->text();
        const QStringList row = storedRow(number);
        QCOMPARE(row[14], fuel);

        // What each layout prints of the fuel, by position: the fuel named, the gas captions.
        const QString rhc = gas == u"LPG" ? QStringLiteral("RHC") : QStringLiteral("NMHC");
        const auto expected = [&](int state) -> QList<std::pair<int, QString>> {
            switch (state) {
            case 27: case 20: case 24: case 3: case 19: {
                // Without a gas the design's "LPG" rows stay; West Bengal's after-step names CNG.
                const bool cngCaptions = gas.isEmpty() ? state == 27 : gas == u"CNG";
                QList<std::pair<int, QString>> cells{{124, fuel},
                                                     {81, cngCaptions ? QStringLiteral("CNG") : QStringLiteral("LPG")},
                                                     {90, cngCaptions ? QStringLiteral("NMHC(ppm)") : QStringLiteral("RHC(ppm)")}};
                if (!gas.isEmpty())
                    cells.append({110, row[25]});
                if (fuel.contains(u"PET") || fuel == u"Petrol")
                    cells.append({106, row[24]});
                return cells;
            }
            case 0: {
                QString hcCaption = QStringLiteral("HC(ppm)");
                if (biFuel)
                    hcCaption = fuel.startsWith(u"PET") ? QStringLiteral("HC/") + rhc + QStringLiteral("(ppm)")
                                                         : rhc + QStringLiteral("/HC(ppm)");
                else if (!gas.isEmpty())
                    hcCaption = rhc + QStringLiteral("(ppm)");
                return {{38, fuel}, {43, hcCaption}};
            }
            case 5: return {{69, fuel}};
            case 7: return {{16, fuel}};
            case 23: return {{30, fuel}};
            default: return {{77, fuel}}; // Karnataka
            }
        };
        // Karnataka last: its first print is answered as printed (its Cancel would withdraw the test).
        const int layouts[] = {27, 20, 24, 3, 19, 0, 5, 7, 23, 12};
        frmOpen* open = nullptr;
        for (int form : {1, 2}) {
            if (form == 2) {
                app().StateIndex = 5;
                fx.click("btnOpen");
                open = frmOpen::loaded();
                QVERIFY(open);
            }
            for (int state : layouts) {
                app().StateIndex = state;
                if (open)
                    chooseSaved(open, number); // a reprint is of the test chosen
                QVERIFY2(MainToolbar::isEnabled(TbButton::Print), qPrintable(QString::number(state)));
                fx.click("btnPrint");
                CertificateReport* certificate = LoadedCertificateReport(state);
                QVERIFY(certificate && Print_Prom::loaded());
                // Tamil Nadu's certificate stands in its page header.
                Report::Section& printed = state == 23 ? TNCertificateSection(*certificate) : certificate->Section1();
                for (const auto& [position, text] : expected(state))
                    QVERIFY2(printed.control(position).caption == text,
                             qPrintable(QStringLiteral("%1 layout %2, position %3: \"%4\", expected \"%5\"")
                                            .arg(form == 1 ? "first print," : "reprint,")
                                            .arg(state)
                                            .arg(position)
                                            .arg(printed.control(position).caption, text)));
                if (form == 1 && state == 12) {
                    script().answer(Answer::Yes); // "Do you get printout properly ?"
                    Print_Prom::loaded()->OKButton->click();
                } else {
                    Print_Prom::loaded()->CancelButton->click();
                }
                QVERIFY(!Print_Prom::loaded());
                fx.click("btnExit"); // the certificate closed; the waiting test offers Print again
                QVERIFY(!LoadedCertificateReport(state));
            }
        }
    }

    // A test with no reading is never judged: the Kerala printout mode with nothing arriving on
    // the open port gives Start back at Stop, without verdict or number.
    void printoutWithoutReadingsIsNotJudged()
    {
        openWindow(201, 4, 13);
        enterDetails();
        start();
        w->cmdStop->click();
        QCOMPARE(script().shown().size(), 0);
        QCOMPARE(box(28)->text(), QString());
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        QVERIFY(w->MSComm1->isOpen());
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->cmdStop->isEnabled());
        QVERIFY(!w->cmdSave->isEnabled());

        // Once the printout has come, Stop judges it.
        start();
        receive(Readings{}, QStringLiteral("   0.05"));
        stop(true);
        QCOMPARE(box(28)->text(), QStringLiteral("PASS"));
    }

    // A compared reading that is no number is a missing reading: no verdict, Start again.
    void readingThatIsNoNumberIsNotJudged_data()
    {
        QTest::addColumn<int>("simModel");
        QTest::addColumn<int>("analyserModel");
        QTest::addColumn<QString>("co");
        QTest::addColumn<QString>("hc");
        QTest::newRow("205, CO and HC dashes") << 205 << 2 << "-----" << "-----";
        QTest::newRow("205, HC dashes") << 205 << 2 << " 0.05" << "-----";
        QTest::newRow("202, CO dashes") << 202 << 1 << "-----" << "  120";
    }
    void readingThatIsNoNumberIsNotJudged()
    {
        QFETCH(int, simModel);
        QFETCH(int, analyserModel);
        QFETCH(QString, co);
        QFETCH(QString, hc);
        openWindow(simModel, analyserModel, 5);
        enterDetails();
        start();
        Readings dashes;
        dashes.co = co;
        dashes.hc = hc;
        receive(dashes, co);
        QCOMPARE(box(15)->text(), hc);
        w->cmdStop->click();
        QCOMPARE(script().shown().size(), 0);
        QCOMPARE(box(28)->text(), QString());
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->cmdSave->isEnabled());
    }

    // The first fuel of a bi-fuel test is not stopped before its readings have come.
    void firstFuelNeedsItsReadings()
    {
        openWindow(202, 1, 5);
        enterDetails();
        script().answerOk(); // "Select First fuel for test."
        w->chkBiFuel->setChecked(true);
        start();
        w->cmdStop->click();
        QCOMPARE(script().shown().size(), 1);
        QVERIFY(w->blnFuelSelflg);
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->cmdStop->isEnabled());
        start();
        receive(Readings{}, QStringLiteral(" 0.05"));
        script().answerOk();
        w->cmdStop->click();
        QCOMPARE(script().last().text, QStringLiteral("Test over for first fuel, Select second fuel."));
        QVERIFY(!w->blnFuelSelflg);
    }

    // Every change that sets the limits sets all of them; a vehicle type without limits gets no
    // verdict.
    void limitsFollowEveryChange()
    {
        openWindow(205, 2, 5);
        enterDetails(QStringLiteral("LPG"));
        choose(w->cboVehTyp, QStringLiteral("2W Mfg On/Before 31st Mar 2000"));
        QCOMPARE(w->txtRegRHC[0]->text(), QStringLiteral("4500"));
        choose(w->cboVehTyp, QStringLiteral("4W B S | | & Above"));
        QCOMPARE(w->txtRegCO[0]->text(), QStringLiteral("0.5"));
        QCOMPARE(w->txtRegHC[0]->text(), QStringLiteral("750"));
        QCOMPARE(w->txtRegRHC[0]->text(), QStringLiteral("375"));
        choose(w->cboFuel, QStringLiteral("CNG"));
        QCOMPARE(w->txtRegRHC[0]->text(), QStringLiteral("225"));

        // "2 Stroke" lists "Other" without limits: none stay from the type before.
        choose(w->cboEngTyp, QStringLiteral("2 Stroke"));
        QCOMPARE(w->txtRegCO[0]->text(), QString());
        choose(w->cboVehTyp, QStringLiteral("Other"));
        QCOMPARE(w->txtRegCO[0]->text(), QString());
        QCOMPARE(w->txtRegHC[0]->text(), QString());
        QCOMPARE(w->txtRegRHC[0]->text(), QString());
        start();
        Readings gas;
        gas.hc = QStringLiteral("   60");
        receive(gas, QStringLiteral(" 0.05"));
        script().answerOk();
        w->cmdStop->click();
        QCOMPARE(script().last().text, QStringLiteral("This vehicle type has no emission limits: the test can't be judged."));
        QCOMPARE(script().last().icon, Dialogs::Icon::Critical);
        QCOMPARE(box(28)->text(), QString());
        QVERIFY(w->cmdStop->isEnabled());
        QVERIFY(!w->cmdSave->isEnabled());
    }

    // Once Stop has judged, the engine type, vehicle type and fuel stay as judged until Save or
    // Reset, and the Old lookup changes nothing of them.
    void judgedVehicleStaysAsJudged()
    {
        insertStoredRow(storedTestRow({{0, "AB017000030"}, {1, "OTHER OWNER"}, {8, "WB02AB1234"},
                                       {11, "4W less than B S | |"}}));
        measuring();
        stop(true);
        QCOMPARE(box(28)->text(), QStringLiteral("PASS"));
        for (QComboBox* list : {w->cboEngTyp, w->cboVehTyp, w->cboFuel}) {
            const QString before = list->currentText();
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Up);
            QTest::keyClick(list, Qt::Key_End);
            QCOMPARE(list->currentText(), before);
        }
        QVERIFY(!w->chkBiFuel->isEnabled());
        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        QPointer<Old_Rec_Dialog> d = w->oldRecDialog();
        QVERIFY(d);
        d->Old_Vehicle->setEditText(QStringLiteral("WB02AB1234"));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(w->cboVehTyp->currentText(), QStringLiteral("4W B S | | & Above"));
        QCOMPARE(w->txtRegCO[0]->text(), QStringLiteral("0.5"));
        QCOMPARE(box(1)->text(), QStringLiteral("RAVI KUMAR"));

        save();
        const QStringList row = storedRow(QStringLiteral("AB017000042"));
        QCOMPARE(row[11], QStringLiteral("4W B S | | & Above"));
        QCOMPARE(row[14], QStringLiteral("Petrol"));
        QCOMPARE(row[20], QStringLiteral("0.5"));
        QCOMPARE(row[24], QStringLiteral("  120"));

        // Reset releases them for the next vehicle.
        w->cmdReset->click();
        QVERIFY(!frmNew::isLocked(w->cboVehTyp));
        QVERIFY(!frmNew::isLocked(w->cboFuel));
    }

    void passWithoutSerialLeavesStopToAskAgain()
    {
        measuring();
        script().answerInput(QString());
        w->cmdStop->click();
        QCOMPARE(box(28)->text(), QStringLiteral("PASS"));
        QVERIFY(!w->MSComm1->isOpen());
        QVERIFY(w->cmdStop->isEnabled());
        QVERIFY(!w->cmdSave->isEnabled());
        stop(true);
        QCOMPARE(script().shown().size(), 2);
        QCOMPARE(script().last().text, QStringLiteral("Enter certificate number."));
        QVERIFY(w->cmdSave->isEnabled());
    }

    void unreadableCounterEndsStopWithItsError()
    {
        measuring();
        QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), QStringLiteral("abc")));
        script().answerInput(QStringLiteral("42")).answerOk();
        w->cmdStop->click();
        QCOMPARE(script().last().title, QStringLiteral("Stopping Communication"));
        QCOMPARE(script().last().icon, Dialogs::Icon::Critical);
        QVERIFY(script().last().text.startsWith(QStringLiteral("Error Number : 13\r\r\n")));
        // What was done stays: the verdict shown, the port closed; Save is not offered.
        QCOMPARE(box(28)->text(), QStringLiteral("PASS"));
        QVERIFY(!w->MSComm1->isOpen());
        QVERIFY(!w->cmdSave->isEnabled());
    }

    // --- Save's refusals ------------------------------------------------------------------------

    void checkFailureStoresNothing()
    {
        measuring();
        stop(true);
        box(13)->clear();
        script().answerOk();
        w->cmdSave->click();
        QCOMPARE(script().last().text, QStringLiteral("Enter speedo mtr reading."));
        QCOMPARE(script().last().icon, Dialogs::Icon::Critical);
        QVERIFY(box(13)->hasFocus() || !w->isActiveWindow());
        QCOMPARE(rowCount(), 0);
        QVERIFY(w->cmdSave->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void duplicateNumberKeepsTheEarlierPhotograph()
    {
        measuring();
        stop(true);
        // Meanwhile the number has been stored (a restore, another copy of the program).
        sqlExec(QStringLiteral("insert into tbl_Details (PUCCNo, Picture) values (?, ?)"),
                {QStringLiteral("AB017000042"), QStringLiteral("P42.qzp")});
        QDir().mkpath(ProgramFolder::picturePath());
        QFile earlier(PhotoFiles::path(QStringLiteral("P42.qzp")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier photograph");
        earlier.close();

        script().answerOk();
        w->cmdSave->click();
        QCOMPARE(script().last().title, QStringLiteral("Saving Data               "));
        QVERIFY(script().last().text.contains(QStringLiteral("AB017000042")));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier photograph"));
        QCOMPARE(pictureFiles(), QStringList{QStringLiteral("P42.qzp")});
        QCOMPARE(rowCount(), 1);
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000041"));
        QVERIFY(w->cmdSave->isEnabled());
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        QVERIFY(!w->savedUnprinted());

        // Reset finds the stored number and shows the next one.
        w->cmdReset->click();
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000043"));
    }

    void savingWithoutACamera()
    {
        VideoCapture::useFakeFrame(QImage());
        measuring();
        stop(true);
        script().answerOk();
        w->cmdSave->click();
        QCOMPARE(script().last().text, QStringLiteral("without image of the vehicle not possible to save data."));
        QCOMPARE(script().last().title, QStringLiteral("Saving Data"));
        QCOMPARE(script().last().icon, Dialogs::Icon::Critical);
        QCOMPARE(rowCount(), 0);
        QCOMPARE(pictureFiles(), QStringList{});
        QVERIFY(QDir(PhotoFiles::pendingFolder()).entryList(QDir::Files).isEmpty());
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000041"));
        QVERIFY(w->cmdSave->isEnabled());
        QVERIFY(!frmNew::isLocked(box(1)));
    }

    // A camera that stops sending keeps showing its last frame. That frame is never this
    // vehicle's photograph when it came before Start (the previous vehicle) or is older than the
    // allowed age; once the camera sends again, Save stores the test.
    void stalledCameraGivesNoImage_data()
    {
        QTest::addColumn<bool>("stallBeforeReset");
        QTest::newRow("last frame shows the previous vehicle") << true;
        QTest::newRow("stalled during the test") << false;
    }

    void stalledCameraGivesNoImage()
    {
        QFETCH(bool, stallBeforeReset);
        savedPassedTest(5);
        Clock::advance(20000);
        if (stallBeforeReset)
            VideoCapture::useFakeFrame(fakeFrame(), Clock::monotonicMs());
        Clock::advance(20000);
        w->cmdReset->click();
        QTRY_VERIFY(!box(6)->text().isEmpty()); // the clock has ticked
        enterDetails();
        start();
        Clock::advance(1000);
        if (!stallBeforeReset)
            VideoCapture::useFakeFrame(fakeFrame(), Clock::monotonicMs());
        receive(Readings{}, QStringLiteral(" 0.05"));
        stop(true);
        if (!stallBeforeReset)
            Clock::advance(VideoCapture::MaxFrameAgeMs + 1);

        script().answerOk();
        w->cmdSave->click();
        QCOMPARE(script().last().text, QStringLiteral("without image of the vehicle not possible to save data."));
        QCOMPARE(script().last().title, QStringLiteral("Saving Data"));
        QCOMPARE(rowCount(), 1);
        QCOMPARE(pictureFiles(), QStringList{QStringLiteral("P42.qzp")});
        QVERIFY(w->cmdSave->isEnabled());
        const auto* status = w->ezVidCap1->findChild<QLabel*>(QStringLiteral("lblCameraStatus"));
        QVERIFY(status && !status->isHidden());
        QVERIFY(status->text().startsWith(QStringLiteral("The camera has sent no picture")));

        VideoCapture::useFakeFrame(fakeFrame()); // sending again
        save();
        QCOMPARE(rowCount(), 2);
        QVERIFY(status->isHidden());
    }

    // A machine without a camera saves with a still image standing in, named in the settings or
    // for one run in the environment: the preview shows it and the photograph is that file.
    void standInImageSavesTheTest_data()
    {
        QTest::addColumn<bool>("fromEnvironment");
        QTest::newRow("[Camera] IMAGE") << false;
        QTest::newRow("TOVIX_CAMERA_IMAGE") << true;
    }

    void standInImageSavesTheTest()
    {
        QFETCH(bool, fromEnvironment);
        VideoCapture::useFakeFrame(QImage()); // no camera on this machine
        const QString image = fx.env->programFolder() + QStringLiteral("/yard.jpg");
        QImage yard(120, 90, QImage::Format_RGB32);
        yard.fill(QColor(30, 160, 60));
        QVERIFY(yard.save(image, "jpg"));
        if (fromEnvironment)
            qputenv("TOVIX_CAMERA_IMAGE", image.toLocal8Bit());
        else
            QVERIFY(SettingsStore::save(QStringLiteral("Tovix"), QStringLiteral("Camera"), QStringLiteral("IMAGE"), image));

        measuring();
        const auto* shown = w->ezVidCap1->findChild<QLabel*>(QStringLiteral("lblStandInImage"));
        QVERIFY(shown);
        QCOMPARE(shown->pixmap().size(), QSize(120, 90));
        stop(true);
        save();

        const QString picture = storedRow(box(0)->text()).value(19);
        QCOMPARE(picture, QStringLiteral("P42.qzp"));
        QFile stored(PhotoFiles::path(picture));
        QFile original(image);
        QVERIFY(stored.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), original.readAll());
        qunsetenv("TOVIX_CAMERA_IMAGE");
    }

    void errorAfterTheCommitStillLocksTheWindow()
    {
        RecordStore::setStepHook([](RecordStore::Step step) {
            if (step == RecordStore::Step::PhotoInPlace)
                throw TovixError(ErrorNo::PathFileAccess, QStringLiteral("The settings file is read-only."));
        });
        measuring();
        stop(true);
        script().answerOk();
        w->cmdSave->click();
        RecordStore::setStepHook({});
        QCOMPARE(script().last().title, QStringLiteral("Saving Data               "));
        QCOMPARE(script().last().text, QStringLiteral("Error No : 75\r\r\r\nThe settings file is read-only."));
        QCOMPARE(rowCount(), 1);
        QVERIFY(frmNew::isLocked(box(1)));
        QVERIFY(!w->cmdSave->isEnabled());
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        QVERIFY(w->savedUnprinted());
        // Reset (recovery) brings the counter up to the stored test.
        w->cmdReset->click();
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000042"));
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000043"));
    }

    // The disk fails at the Save's commit (the -wal's sync refused): the program stops, saying
    // so, and what the operator does next (Reset, closing the test window) moves, removes and
    // tells nothing. After a crash and a start the test is stored with its photograph in place.
    void saveWhoseCommitTheDiskLeftUnknownStopsTheProgram()
    {
        int ended = 0;
        DiskStop::setEnd([&ended] { ++ended; });
        // Another centre's test stored before: the -wal holds frames already, so the Save's frames
        // follow them and reach the disk before the sync that fails.
        sqlExec(QStringLiteral("insert into tbl_Details (PUCCNo) values (?)"), {QStringLiteral("ZZ999000001")});
        measuring();
        stop(true);
        const QString number = box(0)->text();
        script().answerOk();
        SqliteFiles::failCalls(QFileInfo(Database::sqliteFileName()).fileName() + "-wal", SqliteFiles::Operation::Sync, EIO);
        w->cmdSave->click();
        const int fired = SqliteFiles::faultsFired();
        SqliteFiles::clearFaults();
        QCOMPARE(fired, 1);
        QCOMPARE(ended, 1);
        QVERIFY2(script().last().text.startsWith("The disk failed while the test " + number + " was being stored"),
                 qPrintable(script().last().text));
        const qsizetype told = script().shown().size();
        const QStringList waiting = QDir(PhotoFiles::pendingFolder()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(waiting.size(), 1);
        const QString counter = setting("PASSPUCC");

        w->cmdReset->click();
        w->requestClose();
        QCOMPARE(script().shown().size(), told);
        QCOMPARE(QDir(PhotoFiles::pendingFolder()).entryList(QDir::Files | QDir::Hidden), waiting);
        QCOMPARE(QDir(ProgramFolder::picturePath()).entryList(QDir::Files), QStringList());
        QCOMPARE(setting("PASSPUCC"), counter);

        DiskCrash::crashAndOpen();
        RecordStore::recover(app().CentreLabelCode, app().CentreStationCode);
        QVERIFY(RecordStore::certificateStored(number));
        QSqlQuery q = sqlExec(QStringLiteral("select Picture from tbl_Details where PUCCNo = ?"), {number});
        QVERIFY(q.next());
        QVERIFY(QFileInfo(PhotoFiles::path(q.value(0).toString())).size() > 0);
    }

    // --- A restore while the test window is open ---------------------------------------------

    void testNotSavedTakesTheNextNumberAfterARestore_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("stage");  // how far the test had gone when the restore came
        QTest::addColumn<bool>("passes");    // the verdict its readings give
        QTest::addColumn<QString>("before"); // the number shown before the restore
        QTest::addColumn<QString>("after");  // ... and after it, which Save stores
        QTest::addColumn<double>("cerNo");   // CerNo stored
        for (const int state : {12, 5}) {
            const QByteArray name = state == 12 ? "Karnataka" : "Delhi";
            // The serial typed at Stop: in Karnataka that of the number shown, elsewhere any (42).
            const double typed = state == 12 ? 51.0 : 42.0;
            QTest::newRow(name + ", fresh, passed") << state << "fresh" << true << "AB017000042" << "AB017000051" << typed;
            QTest::newRow(name + ", fresh, failed") << state << "fresh" << false << "AB017000042" << "FAB017000013" << 0.0;
            QTest::newRow(name + ", measuring, passed") << state << "measuring" << true << "AB017000042" << "AB017000051" << typed;
            QTest::newRow(name + ", measuring, failed") << state << "measuring" << false << "AB017000042" << "FAB017000013" << 0.0;
            // Judged: in Karnataka the form serial is asked again, for the number taken (51).
            QTest::newRow(name + ", judged, passed") << state << "judged" << true << "AB017000042" << "AB017000051" << typed;
            QTest::newRow(name + ", judged, failed") << state << "judged" << false << "FAB017000008" << "FAB017000013" << 0.0;
        }
    }

    // A restore of the centre's later tests, one of them holding the number the test window shows,
    // while the window holds a test not saved yet: back in the window the test has the next number
    // no test holds, the serial check agrees with it, and Save stores the measurement under it.
    void testNotSavedTakesTheNextNumberAfterARestore()
    {
        QFETCH(int, state);
        QFETCH(QString, stage);
        QFETCH(bool, passes);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(double, cerNo);
        const QString backup = backupOfLaterTests();
        QVERIFY(!backup.isEmpty());
        Readings readings;
        if (!passes)
            readings.co = QStringLiteral(" 0.80");
        const QString compared = passes ? QStringLiteral(" 0.05") : QStringLiteral(" 0.80");
        const QString serial = state == 12 ? QStringLiteral("51") : QStringLiteral("42");

        openWindow(205, 2, state);
        if (stage != u"fresh") {
            enterDetails();
            start();
            receive(readings, compared);
        }
        if (stage == u"judged") {
            if (passes)
                stopWithSerial(state == 12 ? QStringLiteral("42") : serial);
            else
                w->cmdStop->click();
            QVERIFY(w->cmdSave->isEnabled());
        }
        QCOMPARE(box(0)->text(), before);

        const bool asksSerial = state == 12 && stage == u"judged" && passes;
        restoreThroughBackupWindow(backup, [&] {
            if (asksSerial)
                script().answerOk().answerInput(serial);
        });
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000050"));
        QCOMPARE(setting("FAILPUCC"), QStringLiteral("000012"));
        if (asksSerial) {
            const auto& shown = script().shown();
            QCOMPARE(shown.at(shown.size() - 2).text,
                     QStringLiteral("The restore has moved the certificate numbers on: the test in the test window now "
                                    "has the number AB017000051 (it had AB017000042).\r\n\r\nEnter the serial number "
                                    "of its certificate form again."));
            QCOMPARE(shown.at(shown.size() - 2).title, QStringLiteral("Certificate Serial no."));
            QCOMPARE(shown.last().text, QStringLiteral("Enter certificate number."));
        }
        QCOMPARE(box(0)->text(), stage == u"judged" ? after : QStringLiteral("AB017000051"));

        if (stage == u"fresh") {
            enterDetails();
            start();
        }
        if (stage != u"judged") {
            receive(readings, compared);
            if (passes)
                stopWithSerial(serial);
            else
                w->cmdStop->click();
        }
        QCOMPARE(box(0)->text(), after);
        save();
        const QStringList row = storedRow(after);
        QVERIFY2(!row.isEmpty(), qPrintable(after));
        QCOMPARE(row.value(7).toDouble(), cerNo);
        QCOMPARE(row.value(8), QStringLiteral("KA 01 AB 1234")); // the measured vehicle
        QCOMPARE(setting(passes ? "PASSPUCC" : "FAILPUCC"), after.right(6));
        QCOMPARE(setting(passes ? "FAILPUCC" : "PASSPUCC"), passes ? QStringLiteral("000012") : QStringLiteral("000050"));
        QCOMPARE(rowCount(), 5);
        // Its certificate prints the row stored under the number taken, photograph included.
        printsItsStoredValues(state, row);
    }

    // Karnataka, the test judged passed with the form serial of the number shown before: after the
    // restore the old serial is refused as any serial not of the number shown, and a prompt left
    // empty leaves Save waiting and Stop to ask again.
    void karnatakaSerialIsAskedAgainAfterARestore()
    {
        const QString backup = backupOfLaterTests();
        QVERIFY(!backup.isEmpty());
        measuring(12);
        stopWithSerial(QStringLiteral("42"));
        restoreThroughBackupWindow(backup, [&] {
            script().answerOk().answerInput(QStringLiteral("42")).answerOk().answerInput(QString());
        });
        QCOMPARE(script().shown().at(script().shown().size() - 2).text, QStringLiteral("Please check Certificate no and PUC No."));
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000051"));
        QVERIFY(!w->cmdSave->isEnabled());
        QVERIFY(w->cmdStop->isEnabled());

        stopWithSerial(QStringLiteral("51"));
        QCOMPARE(box(28)->text(), QStringLiteral("PASS"));
        save();
        QCOMPARE(storedRow(QStringLiteral("AB017000051")).value(7), QStringLiteral("51"));
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000051"));
    }

    // A restore while the test window holds a test not saved yet, the disk refusing the reads of
    // the database (another program has just written to it), each read of the click refused in
    // turn: a read the restore makes fails the restore, which says so; once the restore's message
    // is closed the test window's next number is read (another program having written while the
    // message was up), and a read refused there is told in the restore's window as well, the
    // number shown left as it was (Save checks it). The program goes on: both windows stay, and
    // once the disk reads again the restore brings the test window the next free number.
    void restoreWhileTheDiskRefusesReads_data()
    {
        QTest::addColumn<bool>("afterMessage"); // the reads after the restore's message, else the restore's own
        QTest::newRow("the restore's reads") << false;
        QTest::newRow("the reads after its message") << true;
    }
    void restoreWhileTheDiskRefusesReads()
    {
        QFETCH(bool, afterMessage);
        const QString backup = backupOfLaterTests();
        QVERIFY(!backup.isEmpty());
        openWindow(205, 2, 5);
        fx.click("btnBackup");
        QPointer<frmBackup> b = frmBackup::loaded();
        QVERIFY(b);
        b->SSTab1->setCurrentIndex(1);
        script().answerFile(backup);
        b->cmdrestBrowse->click();
        QVERIFY(b->cmdRestore->isEnabled());
        const QString title = QStringLiteral("Restoring Test Result");
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the restore never got through");
            // As before the restore: none of the file's tests stored, the counters where they were.
            sqlExec(QStringLiteral("delete from tbl_Details"));
            for (const QString& f : pictureFiles())
                QVERIFY(QFile::remove(PhotoFiles::path(f)));
            QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), QStringLiteral("000041")));
            QVERIFY(SettingsStore::set(QStringLiteral("FAILPUCC"), QStringLiteral("000007")));
            w->cmdReset->click();
            QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
            QCOMPARE(script().unexpected(), 0);
            script().clear();
            std::optional<RefusedReads> refused;
            if (afterMessage)
                script().answerWith([&](const DialogScript::Shown&) {
                    refused.emplace(skip);
                    return Answer::Ok;
                });
            else
                refused.emplace(skip);
            script().answerOk(); // room for one more
            b->cmdRestore->click();
            QVERIFY(refused);
            QVERIFY2(refused->failure().isEmpty(), qPrintable(refused->failure()));
            const int fired = refused->end();
            QVERIFY(w && b);
            const auto& shown = script().shown();
            QVERIFY(!shown.isEmpty());
            for (const DialogScript::Shown& s : shown)
                QCOMPARE(s.title, title);
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QCOMPARE(shown.size(), 1);
                QVERIFY2(shown.last().text.startsWith(QStringLiteral("Test result has been restored")),
                         qPrintable(shown.last().text));
                QCOMPARE(box(0)->text(), QStringLiteral("AB017000051"));
                break;
            }
            QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
            QCOMPARE(shown.last().icon, Dialogs::Icon::Critical);
            if (!afterMessage) {
                QCOMPARE(shown.size(), 1); // the restore's own failure: nothing restored
                QCOMPARE(rowCount(), 0);
                continue;
            }
            QCOMPARE(shown.size(), 2);
            QVERIFY2(shown.first().text.startsWith(QStringLiteral("Test result has been restored")),
                     qPrintable(shown.first().text));
            QCOMPARE(shown.last().text,
                     QStringLiteral("The database '%1' could not be used (disk I/O error).\r\n\r\nThe number the test "
                                    "window shows could not be brought up to date after the restore; Save checks it before "
                                    "the test is stored.")
                         .arg(QDir::toNativeSeparators(Database::filePath())));
        }
        script().clear();
        b->cmdClose->click();
        QTRY_VERIFY(!b);
    }

    void savedTestKeepsItsNumberAcrossARestore_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("behindOpen"); // the saved-test window in front (Open answered No)
        QTest::newRow("Karnataka") << 12 << false;
        QTest::newRow("Karnataka, behind the saved-test window") << 12 << true;
        QTest::newRow("Delhi") << 5 << false;
    }

    // A test saved and not printed yet keeps its number across a restore that raises the counter
    // past it (the restored test of the same number is left out). A spoiled Karnataka print then
    // issues the test's own number again, no other test's, and leaves the counter where the
    // restore put it; Reset offers the number after the restored ones.
    void savedTestKeepsItsNumberAcrossARestore()
    {
        QFETCH(int, state);
        QFETCH(bool, behindOpen);
        const QString backup = backupOfLaterTests();
        QVERIFY(!backup.isEmpty());
        savedPassedTest(state);
        const QStringList saved = storedRow(QStringLiteral("AB017000042"));
        frmOpen* open = behindOpen ? openOverTheWaitingTest() : nullptr;
        QVERIFY(!behindOpen || open);
        restoreThroughBackupWindow(backup);
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000050"));
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        QCOMPARE(storedRow(QStringLiteral("AB017000042")), saved);
        QCOMPARE(rowCount(), 4);
        if (behindOpen) {
            fx.click("btnNew");
            QCOMPARE(windowInFront(), w.data());
        }
        QVERIFY(w->savedUnprinted());

        if (state == 12) {
            fx.click("btnPrint");
            script().answer(Answer::No); // "Do you get printout properly ?"
            const qsizetype boxes = script().shown().size();
            Print_Prom::loaded()->OKButton->click();
            QCOMPARE(script().shown().size(), boxes + 1); // the question, and no error
            QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
            QCOMPARE(storedRow(QStringLiteral("AB017000042")), saved);
            QCOMPARE(storedRow(QStringLiteral("AB017000050")).value(8), QStringLiteral("KA 05 ZZ 9999"));
            QCOMPARE(setting("PASSPUCC"), QStringLiteral("000050"));
            QCOMPARE(dsrKAPrint::loaded()->control(71).caption, QStringLiteral("AB017000042"));
            script().answer(Answer::Yes);
            Print_Prom::loaded()->OKButton->click();
            QVERIFY(!Print_Prom::loaded());
        }
        w->cmdReset->click();
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000051"));
        QCOMPARE(rowCount(), 4);
    }

    // --- Reset and closing ----------------------------------------------------------------------

    void resetClearsForTheNextVehicle()
    {
        savedPassedTest(5);
        box(30)->setText(QStringLiteral("12.5"));
        w->cmdReset->click();
        QCOMPARE(script().shown().size(), 2); // serial prompt and the saved box only: no question
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000043"));
        QCOMPARE(box(5)->text(), QStringLiteral("05/Mar/26"));
        for (int i : {1, 2, 7, 8, 12, 13, 14, 15, 20, 21, 28, 29})
            QVERIFY2(box(i)->text().isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(box(31)->text(), QString()); // the previous owner's number goes with the test
        QCOMPARE(box(32)->text(), QStringLiteral("+91"));
        QVERIFY(w->txtRegCO[0]->text().isEmpty());
        QCOMPARE(w->cboFuel->currentIndex(), -1);
        QCOMPARE(w->cboEngTyp->currentIndex(), 0);
        QCOMPARE(w->cboVehTyp->currentIndex(), -1);
        QVERIFY(!frmNew::isLocked(box(1)));
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->cmdStop->isEnabled());
        QVERIFY(!w->cmdSave->isEnabled());
        QVERIFY(w->Timer1->isActive());
        // Outside Karnataka too, Print has nothing left to print.
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        QVERIFY(!w->savedUnprinted());
        // The saved test stays.
        QCOMPARE(rowCount(), 1);
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000042"));
    }

    // Every list, row, caption and tick a test changes is back as a new window has it.
    void resetRestoresListsRowsAndCaptions()
    {
        openWindow(205, 2, 5);
        enterDetails(QStringLiteral("CNG"));
        choose(w->cboMake, QStringLiteral("Others"));
        QVERIFY(!box(9)->isHidden());
        QVERIFY(w->txtRegHC[0]->isHidden());
        QCOMPARE(w->Label1[19]->text(), QStringLiteral("NMHC :"));
        script().answerOk(); // "Select First fuel for test."
        w->chkBiFuel->setChecked(true);
        QVERIFY(w->blnFuelSelflg);
        w->chkCatalyst[0]->setChecked(true);
        w->CBO_Month->setCurrentIndex(3);
        w->CBO_Month->setEnabled(true);
        QPalette red = box(28)->palette();
        red.setColor(QPalette::Base, Qt::red);
        box(28)->setPalette(red);
        app().ActiveRecordForm = 2;
        QVERIFY(SettingsStore::set(QStringLiteral("CHECK"), QStringLiteral("1")));

        w->cmdReset->click();
        QCOMPARE(script().shown().size(), 1);

        QVERIFY(!w->blnFuelSelflg);
        QCOMPARE(box(28)->palette().color(QPalette::Base), QApplication::palette().color(QPalette::HighlightedText));
        QCOMPARE(w->cboVehTyp->currentIndex(), -1);
        QCOMPARE(w->cboMake->count(), 0);
        QVERIFY(!w->cboMake->isEnabled());
        QCOMPARE(w->cboModel->count(), 0);
        QVERIFY(!w->cboModel->isEnabled());
        QCOMPARE(w->cboFuel->currentIndex(), -1);
        QVERIFY(!w->cboFuel->isEnabled());
        QCOMPARE(w->CBO_Month->currentIndex(), 0);
        QVERIFY(!w->CBO_Month->isEnabled());
        // The HC and RHC rows are shown again under their design captions.
        for (QWidget* c : std::initializer_list<QWidget*>{w->Label2[1], w->Label2[2], w->Label2[7], w->Label2[8],
                                                          w->Label1[18], w->txtRegHC[0], box(15), w->Label1[19],
                                                          w->txtRegRHC[0], box(16)})
            QVERIFY2(!c->isHidden(), qPrintable(c->objectName()));
        QCOMPARE(w->Label1[19]->text(), QStringLiteral("RHC :"));
        QVERIFY(!w->chkBiFuel->isChecked());
        QVERIFY(w->chkBiFuel->isEnabled());
        QVERIFY(!w->chkCatalyst[0]->isChecked());
        QCOMPARE(app().ActiveRecordForm, 1);
        // The make and model lists instead of the typed boxes.
        for (QWidget* c : std::initializer_list<QWidget*>{w->cboMake, w->cboModel, w->Label1[9], w->Label1[10]})
            QVERIFY2(!c->isHidden(), qPrintable(c->objectName()));
        for (QWidget* c : std::initializer_list<QWidget*>{w->Label1[11], w->Label1[12], box(9), box(10)})
            QVERIFY2(c->isHidden(), qPrintable(c->objectName()));
        // The CO rows follow the setting as it is now.
        QVERIFY(app().CoCorrector);
        QCOMPARE(w->Label1[17]->text(), QStringLiteral("CO Corr :"));
        QCOMPARE(w->Label1[23]->text(), QStringLiteral("CO Act :"));
    }

    void resetAndClosingEndARunningMeasurement()
    {
        measuring();
        w->cmdReset->click();
        QVERIFY(!w->MSComm1->isOpen());
        QVERIFY(box(20)->text().isEmpty());
        sim->sendSet();
        QTest::qWait(100);
        QVERIFY(box(20)->text().isEmpty());

        enterDetails();
        start();
        QVERIFY(w->requestClose());
        QVERIFY(!app().Flags.OpenFlagNew);
        // The port is free again.
        SerialPort again;
        again.open(1, 9600);
        QVERIFY(again.isOpen());
    }

    void closingOutsideKarnatakaNeverAsks()
    {
        savedPassedTest(5);
        QVERIFY(w->requestClose());
        QVERIFY(!app().Flags.OpenFlagNew);
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        QCOMPARE(rowCount(), 1);
    }

    // --- Karnataka's saved, unprinted test --------------------------------------------------------

    void karnatakaWithdrawal_data()
    {
        QTest::addColumn<bool>("viaClose");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("counterMeanwhile"); // empty: unchanged since the save
        QTest::newRow("reset, no") << false << false << "";
        QTest::newRow("reset, yes") << false << true << "";
        QTest::newRow("reset, yes, counter moved on: kept") << false << true << "000050";
        QTest::newRow("close, no") << true << false << "";
        QTest::newRow("close, yes") << true << true << "";
    }
    void karnatakaWithdrawal()
    {
        QFETCH(bool, viaClose);
        QFETCH(bool, yes);
        QFETCH(QString, counterMeanwhile);
        savedPassedTest(12);
        if (!counterMeanwhile.isEmpty())
            QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), counterMeanwhile));
        const QString counter = setting("PASSPUCC");
        const QString fee = box(29)->text();

        script().answer(yes ? Answer::Yes : Answer::No);
        const bool kept = yes && !counterMeanwhile.isEmpty();
        if (kept)
            script().answerOk();
        const bool closed = viaClose ? w->requestClose() : (w->cmdReset->click(), false);
        const auto& question = script().shown().at(script().shown().size() - (kept ? 2 : 1));
        QCOMPARE(question.text, QStringLiteral("Are you sure you want cancel test result ?"));
        QCOMPARE(question.title, QStringLiteral("Information"));
        QCOMPARE(question.icon, Dialogs::Icon::None);
        QCOMPARE(question.buttons, Dialogs::Buttons::YesNo);
        // A counter that moved on past the number would never give it again: the test is not
        // withdrawn, and the operator is told so.
        if (kept)
            QCOMPARE(script().last().text,
                     QStringLiteral("The test AB017000042 was not withdrawn; it stays saved.\nThe counter PASSPUCC has "
                                    "moved on past its number (it stands at 000050): withdrawn, the number would not be "
                                    "given again. Print its certificate instead."));

        if (!yes || kept) {
            // Nothing changes; asking again asks again.
            QVERIFY(!closed);
            QVERIFY(w);
            QVERIFY(w->savedUnprinted());
            QVERIFY(app().Flags.OpenFlagNew);
            QVERIFY(MainToolbar::isEnabled(TbButton::Print));
            QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
            QCOMPARE(box(29)->text(), fee);
            QCOMPARE(rowCount(), 1);
            QCOMPARE(pictureFiles(), QStringList{QStringLiteral("P42.qzp")});
            QCOMPARE(setting("PASSPUCC"), counter);
            if (kept)
                return;
            script().answer(Answer::No);
            QVERIFY(viaClose ? !w->requestClose() : (w->cmdReset->click(), true));
            QCOMPARE(script().last().text, QStringLiteral("Are you sure you want cancel test result ?"));
            return;
        }
        QCOMPARE(rowCount(), 0);
        QCOMPARE(pictureFiles(), QStringList{});
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000041"));
        if (viaClose) {
            QVERIFY(closed);
            QVERIFY(!app().Flags.OpenFlagNew);
        } else {
            QVERIFY(!w->savedUnprinted());
            QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        }
    }

    // A failed test goes back by its "F" photograph and FAILPUCC; the PASS number shown next is
    // the one it was before.
    void karnatakaWithdrawalOfAFailedTest()
    {
        savedFailedTest(12);
        QCOMPARE(pictureFiles(), QStringList{QStringLiteral("F8.qzp")});
        QCOMPARE(setting("FAILPUCC"), QStringLiteral("000008"));

        script().answer(Answer::Yes);
        w->cmdReset->click();
        QCOMPARE(rowCount(), 0);
        QCOMPARE(pictureFiles(), QStringList{});
        QCOMPARE(setting("FAILPUCC"), QStringLiteral("000007"));
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000041"));
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
    }

    // While the settings cannot be written, a counter behind a test stored after it (its save could
    // not write it) is told once at each opening and Reset, and the number shown goes on after the
    // stored test: never empty, never a stored one, for passed and failed tests alike, the other
    // counter's number unharmed. A test then saved is stored under the number shown.
    void numbersWhileTheCountersCannotBeWritten_data()
    {
        QTest::addColumn<bool>("passBehind"); // else the fail counter alone is behind
        QTest::addColumn<int>("state");
        QTest::newRow("pass counter behind") << true << 5;
        QTest::newRow("pass counter behind, Karnataka") << true << 12;
        QTest::newRow("fail counter behind alone") << false << 5;
        QTest::newRow("fail counter behind alone, Karnataka") << false << 12;
    }
    void numbersWhileTheCountersCannotBeWritten()
    {
        QFETCH(bool, passBehind);
        QFETCH(int, state);
        const QString storedNo = passBehind ? QStringLiteral("AB017000042") : QStringLiteral("FAB017000008");
        insertStoredRow(storedTestRow({{0, storedNo}, {7, passBehind ? 42.0 : 0.0}, {19, passBehind ? "P42.qzp" : "F8.qzp"},
                                       {37, passBehind ? "PASS" : "FAIL"}}));
        const QByteArray before = lockSettings();
        const QString counter = passBehind ? QStringLiteral("PASSPUCC") : QStringLiteral("FAILPUCC");
        const auto toldOnce = [&](qsizetype from) {
            QCOMPARE(script().shown().size(), from + 1);
            QVERIFY2(script().last().text.startsWith("The numbers of the tests already stored could not be written to "
                                                     "the counter " + counter + ":\n")
                         && script().last().text.contains("(File too large).\n")
                         && !script().last().text.contains("nothing was stored"),
                     qPrintable(script().last().text));
            QCOMPARE(script().last().icon, Dialogs::Icon::Exclamation);
        };
        const QString passNo = passBehind ? QStringLiteral("AB017000043") : QStringLiteral("AB017000042");

        script().answerOk();
        openWindow(205, 2, state);
        toldOnce(0);
        QCOMPARE(script().last().title, QStringLiteral("Info"));
        QCOMPARE(box(0)->text(), passNo);

        box(1)->setText(QStringLiteral("RINA DAS"));
        script().answerOk();
        w->cmdReset->click();
        toldOnce(1);
        QCOMPARE(script().last().title, QStringLiteral("Info"));
        QCOMPARE(box(1)->text(), QString());
        QCOMPARE(box(0)->text(), passNo);
        QTRY_VERIFY(!box(6)->text().isEmpty()); // the clock has ticked

        enterDetails();
        start();
        if (passBehind) {
            receive(Readings{}, QStringLiteral(" 0.05"));
            if (state == 12) {
                // The form serial is that of the number shown.
                script().answerInput(QStringLiteral("42")).answerOk();
                stopWithSerial(QStringLiteral("43"));
                QCOMPARE(script().shown().at(script().shown().size() - 2).text,
                         QStringLiteral("Please check Certificate no and PUC No."));
            } else {
                stop(true);
            }
        } else {
            Readings highCo;
            highCo.co = QStringLiteral(" 0.80");
            receive(highCo, QStringLiteral(" 0.80"));
            stop(false);
            QCOMPARE(box(0)->text(), QStringLiteral("FAB017000009"));
        }
        const QString number = box(0)->text();
        QVERIFY(!RecordStore::certificateStored(number));

        // Saved under that number; its counter cannot be written, and the save says so.
        script().answerOk();
        w->cmdSave->click();
        // Told as saved, never as "nothing was stored": an operator reading that tests the vehicle again.
        const QString told = script().last().text;
        QVERIFY2(told.startsWith(QStringLiteral("The test %1 is saved. Only its number could not be written to the counter %2:\n")
                                     .arg(number, passBehind ? "PASSPUCC" : "FAILPUCC")),
                 qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("could not be written (File too large).")), qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("nothing was stored"), Qt::CaseInsensitive), qPrintable(told));
        QCOMPARE(script().last().icon, Dialogs::Icon::Exclamation);
        QCOMPARE(rowCount(), 2);
        const QStringList row = storedRow(number);
        QCOMPARE(row.value(0), number);
        QCOMPARE(row.value(19), passBehind ? QStringLiteral("P43.qzp") : QStringLiteral("F9.qzp"));
        QVERIFY(QFileInfo::exists(PhotoFiles::path(row.value(19))));
        QCOMPARE(settingsBytes(), before);

        if (state != 12) {
            // The next vehicle: past both stored tests.
            script().answerOk();
            w->cmdReset->click();
            toldOnce(script().shown().size() - 1);
            QCOMPARE(box(0)->text(), passBehind ? QStringLiteral("AB017000044") : QStringLiteral("AB017000042"));
        }

        // Once the file can be written again, the counter catches up without a word. In Karnataka
        // the unprinted test is withdrawn first: its counter never named it, so its number is not
        // skipped but comes again.
        settingsLimit.reset();
        if (state == 12)
            script().answer(Answer::Yes);
        const qsizetype boxes = script().shown().size();
        w->cmdReset->click();
        QCOMPARE(script().shown().size(), boxes + (state == 12 ? 1 : 0));
        if (state == 12) {
            QCOMPARE(rowCount(), 1);
            QCOMPARE(setting(passBehind ? "PASSPUCC" : "FAILPUCC"),
                     passBehind ? QStringLiteral("000042") : QStringLiteral("000008"));
            QCOMPARE(box(0)->text(), passBehind ? QStringLiteral("AB017000043") : QStringLiteral("AB017000042"));
        } else {
            QCOMPARE(setting(passBehind ? "PASSPUCC" : "FAILPUCC"),
                     passBehind ? QStringLiteral("000043") : QStringLiteral("000009"));
        }
    }

    // Save with the number box emptied stores nothing: no test without its number.
    void saveWithoutANumberStoresNothing()
    {
        measuring();
        stop(true);
        box(0)->clear();
        script().answerOk();
        w->cmdSave->click();
        QCOMPARE(script().last().text, QStringLiteral("The test has no certificate number; nothing was stored. "
                                                      "Press Reset to take the next number."));
        QCOMPARE(script().last().icon, Dialogs::Icon::Critical);
        QCOMPARE(rowCount(), 0);
        QVERIFY(pictureFiles().isEmpty());
        QVERIFY(w->cmdSave->isEnabled());
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000041"));
    }

    // Karnataka: a saved, unprinted test withdrawn while the settings cannot be written. Its
    // counter cannot take the number back, so nothing is removed: by every way in to the
    // withdrawal the operator is told, once, that the test stays saved, why and what to do; the
    // test window keeps the test, unprinted. With the settings writable again it is withdrawn and
    // its number comes again.
    void withdrawalThatCannotGiveTheNumberBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Reset") << "reset";
        QTest::newRow("closing the test window") << "close";
        QTest::newRow("the print prompt's Cancel") << "print";
        QTest::newRow("the toolbar's Open") << "open";
        QTest::newRow("the main window's close button") << "main";
    }
    void withdrawalThatCannotGiveTheNumberBack()
    {
        QFETCH(QString, way);
        savedPassedTest(12);
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000042"));
        const QByteArray before = lockSettings();

        if (way == u"print") {
            fx.click("btnPrint");
            QVERIFY(Print_Prom::loaded());
        }
        const qsizetype shownBefore = script().shown().size();
        script().answer(Answer::Yes).answerOk();
        if (way == u"reset")
            w->cmdReset->click();
        else if (way == u"close")
            QVERIFY(!w->requestClose());
        else if (way == u"print")
            Print_Prom::loaded()->CancelButton->click();
        else if (way == u"open")
            fx.click("btnOpen");
        else
            fx.mw->close();
        QCOMPARE(script().shown().size(), shownBefore + 2);
        QCOMPARE(script().shown().at(shownBefore).text, QStringLiteral("Are you sure you want cancel test result ?"));
        QCOMPARE(script().last().text,
                 QStringLiteral("The test AB017000042 was not withdrawn; it stays saved.\nIts number could not be "
                                "given back to the counter PASSPUCC:\n")
                     + SettingsStore::lastFailureReason()
                     + QStringLiteral(".\nMake the settings file writable, then withdraw the test again; or print its "
                                      "certificate."));
        QCOMPARE(script().last().title, QStringLiteral("Info"));
        QCOMPARE(rowCount(), 1);
        QCOMPARE(pictureFiles(), QStringList{QStringLiteral("P42.qzp")});
        QCOMPARE(settingsBytes(), before);
        QVERIFY(w);
        QVERIFY(w->savedUnprinted());
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        // Kept, the test can still be printed: from the prompt, its certificate closes and the
        // test window offers Print again.
        if (way == u"print") {
            QVERIFY(!Print_Prom::loaded());
            QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        }

        settingsLimit.reset();
        script().clear();
        script().answer(Answer::Yes);
        QVERIFY(w->requestClose() || (w->cmdReset->click(), true));
        QCOMPARE(rowCount(), 0);
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000041"));
        QCOMPARE(Numbering::nextPassedNumber(), QStringLiteral("AB017000042"));
    }

    // Karnataka: Reset withdraws a saved, unprinted test, and the delete's commit is left unknown
    // by the disk (the -wal's sync refused). The program stops: its box names the test and where
    // to look for it after the start, the program ends through the stop, and nothing more is told
    // or asked. After a crash and a start the test is stored, or its number comes again.
    void withdrawalWhoseCommitTheDiskLeftUnknownStops()
    {
        savedPassedTest(12); // the -wal holds the Save's frames already
        const qsizetype shownBefore = script().shown().size();
        script().answer(Answer::Yes).answerOk();
        QVERIFY(DiskCrash::commitLeftUnknown([this] { w->cmdReset->click(); }));
        QCOMPARE(script().shown().size(), shownBefore + 2);
        QCOMPARE(script().shown().at(shownBefore).text, QStringLiteral("Are you sure you want cancel test result ?"));
        QCOMPARE(script().last().icon, Dialogs::Icon::Critical);
        QCOMPARE(script().last().text,
                 DiskCrash::stopWords(QStringLiteral("the test AB017000042 was being withdrawn"),
                                      QStringLiteral("The test may be withdrawn or not: either it is still saved, or its "
                                                     "number comes again."),
                                      QStringLiteral("Then open the saved tests and look for AB017000042: if it is there, "
                                                     "it is saved and its certificate can be printed from there.")));
        // Nothing more is told or asked.
        w->cmdReset->click();
        w->requestClose();
        QCOMPARE(script().shown().size(), shownBefore + 2);

        DiskCrash::crashAndOpen();
        RecordStore::recover(app().CentreLabelCode, app().CentreStationCode);
        const bool stored = RecordStore::certificateStored(QStringLiteral("AB017000042"));
        QCOMPARE(rowCount(), stored ? 1 : 0);
        QCOMPARE(Numbering::nextPassedNumber(), stored ? QStringLiteral("AB017000043") : QStringLiteral("AB017000042"));
    }

    // The main window's close with the saved-test window in front of a saved, unprinted test (the
    // toolbar's Open answered No), the withdrawal answered No or refused (its number cannot be
    // given back to the counter): the program stays, the test window in front with its test, and
    // Print is offered, as after every other refusal. The test is printed from there and counts
    // as printed.
    void testKeptAtTheMainWindowsCloseIsOfferedToPrint_data()
    {
        QTest::addColumn<bool>("refused"); // else answered No
        QTest::newRow("answered No") << false;
        QTest::newRow("the withdrawal refused") << true;
    }
    void testKeptAtTheMainWindowsCloseIsOfferedToPrint()
    {
        QFETCH(bool, refused);
        savedPassedTest(12);
        QVERIFY(openOverTheWaitingTest());
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        const qsizetype shownBefore = script().shown().size();
        if (refused) {
            lockSettings();
            script().answer(Answer::Yes).answerOk();
        } else {
            script().answer(Answer::No);
        }
        fx.mw->close();
        QVERIFY(fx.mw->isVisible());
        QCOMPARE(script().shown().size(), shownBefore + (refused ? 2 : 1));
        QCOMPARE(script().shown().at(shownBefore).text, QStringLiteral("Are you sure you want cancel test result ?"));
        if (refused)
            QVERIFY2(script().last().text.startsWith(QStringLiteral("The test AB017000042 was not withdrawn; it stays saved.")),
                     qPrintable(script().last().text));
        QVERIFY(w);
        QVERIFY(w->savedUnprinted());
        QCOMPARE(windowInFront(), w.data());
        QCOMPARE(app().ActiveRecordForm, 1);
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        QVERIFY(!MainToolbar::isEnabled(TbButton::New));
        QVERIFY(MainToolbar::isEnabled(TbButton::Open));
        QCOMPARE(rowCount(), 1);

        settingsLimit.reset();
        fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(script().last().text, QStringLiteral("Do you get printout properly ?"));
        QVERIFY(!w->savedUnprinted());
        QCOMPARE(printedFiles(fx.env->printFolder()).size(), 1);
    }

    void karnatakaRowThatCannotBeDeleted()
    {
        savedPassedTest(12);
        sqlExec(QStringLiteral("create trigger keep_tests before delete on tbl_Details "
                               "begin select raise(abort, 'tests are kept'); end"));
        script().answer(Answer::Yes).answerOk();
        QVERIFY(!w->requestClose());
        QCOMPARE(script().last().title, QStringLiteral("Info"));
        QCOMPARE(script().last().icon, Dialogs::Icon::Critical);
        QVERIFY(script().last().text.contains(QStringLiteral("tests are kept")));
        // Nothing else changed, and the window stays with its test.
        QVERIFY(w);
        QVERIFY(w->savedUnprinted());
        QVERIFY(app().Flags.OpenFlagNew);
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        QCOMPARE(rowCount(), 1);
        QCOMPARE(pictureFiles(), QStringList{QStringLiteral("P42.qzp")});
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000042"));

        // Reset stops there too.
        script().answer(Answer::Yes).answerOk();
        w->cmdReset->click();
        QCOMPARE(script().last().title, QStringLiteral("Info"));
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        QVERIFY(frmNew::isLocked(box(1)));

        sqlExec(QStringLiteral("drop trigger keep_tests"));
        script().answer(Answer::Yes);
        QVERIFY(w->requestClose());
        QCOMPARE(rowCount(), 0);
    }

    void karnatakaFailedPrintKeepsTheTest_data()
    {
        FailingPrinter::addPromptFailureRows();
    }

    // The prompt's Print fails: closing the prompt keeps the saved test, and the test window is as
    // right after Save (Print enabled, Reset and closing still offer the withdrawal). With a printer
    // again, Print prints the test and Karnataka's question follows.
    void karnatakaFailedPrintKeepsTheTest()
    {
        QFETCH(FailingPrinter::Cause, cause);
        QFETCH(bool, closeBox);
        savedPassedTest(12);
        const QStringList row = storedRow(QStringLiteral("AB017000042"));
        FailingPrinter::fail(cause, fx.env->printFolder());
        fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        const qsizetype before = script().shown().size();
        const int failureBoxes = FailingPrinter::answerPrompt(script(), cause);
        Print_Prom::loaded()->OKButton->click();
        const qsizetype boxes = script().shown().size();
        QCOMPARE(boxes, before + failureBoxes);
        const QString error = script().shown()[before].text;
        QVERIFY2(error.startsWith(FailingPrinter::errorText(cause)), qPrintable(error));
        if (closeBox)
            Print_Prom::loaded()->close();
        else
            Print_Prom::loaded()->CancelButton->click();
        QCOMPARE(script().shown().size(), boxes); // nothing asked
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(!dsrKAPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);

        QCOMPARE(rowCount(), 1);
        QCOMPARE(storedRow(QStringLiteral("AB017000042")), row);
        QCOMPARE(pictureFiles(), QStringList{QStringLiteral("P42.qzp")});
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000042"));
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        QVERIFY(w->savedUnprinted());
        for (int b : {TbButton::Open, TbButton::Reports, TbButton::Backup, TbButton::PageSetup, TbButton::Print})
            QVERIFY2(MainToolbar::isEnabled(b), qPrintable(QString::number(b)));
        QVERIFY(!MainToolbar::isEnabled(TbButton::New) && !MainToolbar::isEnabled(TbButton::Settings));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));
        QCOMPARE(MainToolbar::tag(TbButton::Print), QStringLiteral("Petrol"));

        script().answer(Answer::No);
        w->cmdReset->click();
        QCOMPARE(script().last().text, QStringLiteral("Are you sure you want cancel test result ?"));
        script().answer(Answer::No);
        QVERIFY(!w->requestClose());
        QCOMPARE(script().last().text, QStringLiteral("Are you sure you want cancel test result ?"));
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000042"));
        QCOMPARE(rowCount(), 1);

        FailingPrinter::restore(fx.env->printFolder());
        fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(script().last().text, QStringLiteral("Do you get printout properly ?"));
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(printedFiles(fx.env->printFolder()).size(), 1);
        QVERIFY(!w->savedUnprinted());
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        QCOMPARE(storedRow(QStringLiteral("AB017000042")), row);
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000042"));
    }

    void karnatakaWithdrawalCancelsTheWaitingPrint_data()
    {
        QTest::addColumn<bool>("byClosing"); // withdrawn by closing the window, else by Reset
        QTest::newRow("Reset") << false;
        QTest::newRow("closing the test window") << true;
    }

    // The queue took the certificate but the operator saw none (No: the number is issued again);
    // the print server did not answer the cancel then (said, and the job kept to be taken back).
    // By the next Print the queue has stopped: nothing is sent, the error names the queue's state,
    // and closing the prompt keeps the test. Withdrawing it afterwards cancels the job still
    // waiting, so that when the queue starts again no certificate of the withdrawn test comes out
    // under the number the next vehicle takes.
    void karnatakaWithdrawalCancelsTheWaitingPrint()
    {
        QFETCH(bool, byClosing);
        savedPassedTest(12);
        qunsetenv(Printer::PrintToVariable);
        PrinterChoice::useFakePrinters({QStringLiteral("Counter Laser")}, QStringLiteral("Counter Laser"));
        bool stopped = false;
        bool serverDown = true;
        int sent = 0;
        QStringList cancelled;
        Printer::usePrintSystem(
            {[&](const QString&) {
                 return Printer::QueueState{true, stopped, true, stopped ? QStringList(QStringLiteral("paused")) : QStringList(), {}};
             },
             [&](const QString&, Report::PageSource&, const QPageLayout&) {
                 ++sent;
                 return Printer::JobAnswer{57, {}};
             },
             [&](const QString& printer, int job) {
                 cancelled << printer + u'#' + QString::number(job);
                 if (serverDown)
                     return Printer::CancelAnswer{Printer::CancelAnswer::Failed, QStringLiteral("Unable to connect")};
                 return Printer::CancelAnswer{Printer::CancelAnswer::Cancelled, {}};
             }});
        fx.click("btnPrint");
        script().answer(Answer::No).answerOk(); // "Do you get printout properly ?", then the job not cancelled
        Print_Prom::loaded()->OKButton->click();
        QVERIFY2(script().last().text.startsWith(QStringLiteral("The print of AB017000042 sent to the printer \"Counter "
                                                                "Laser\" (job 57) could not be cancelled")),
                 qPrintable(script().last().text));
        QCOMPARE(sent, 1);
        QCOMPARE(cancelled, QStringList(QStringLiteral("Counter Laser#57")));
        cancelled.clear();
        serverDown = false;
        stopped = true;
        script().answerOk();
        Print_Prom::loaded()->OKButton->click();
        QVERIFY2(script().last().text.startsWith(QStringLiteral("Error No : 482\r\n\r\nPrinter error: the printer \"Counter "
                                                                "Laser\" is stopped (paused) and would keep the print waiting")),
                 qPrintable(script().last().text));
        QCOMPARE(sent, 1);
        Print_Prom::loaded()->CancelButton->click(); // kept: nothing asked
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(rowCount(), 1);
        QVERIFY(cancelled.isEmpty());

        script().answer(Answer::Yes); // "Are you sure you want cancel test result ?"
        if (byClosing)
            QVERIFY(w->requestClose());
        else
            w->cmdReset->click();
        QCOMPARE(cancelled, QStringList(QStringLiteral("Counter Laser#57")));
        QCOMPARE(rowCount(), 0);
        QCOMPARE(setting("PASSPUCC"), QStringLiteral("000041"));
        if (!byClosing)
            QCOMPARE(box(0)->text(), QStringLiteral("AB017000042")); // the next vehicle's number
    }

    // Open with a saved, unprinted test, answered No: the saved-test window opens with nothing
    // chosen and nothing to print. New goes back to the test window, whose test is printed as a
    // new test (Karnataka's question); it then counts as printed, and closing the test window no
    // longer offers to withdraw it. (Its print from the saved-test window: below.)
    void karnatakaTestKeptAtOpenIsPrintedLater()
    {
        savedPassedTest(12);
        script().answer(Answer::No);
        fx.click("btnOpen");
        QCOMPARE(script().last().text, QStringLiteral("Are you sure you want cancel test result ?"));
        frmOpen* open = frmOpen::loaded();
        QVERIFY(open && w);
        QCOMPARE(app().ActiveRecordForm, 2);
        QCOMPARE(open->cboPuccNo->currentIndex(), 0);
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));

        fx.click("btnNew");
        QVERIFY(!frmOpen::loaded());
        QCOMPARE(frmNew::loaded(), w.data());
        QCOMPARE(app().ActiveRecordForm, 1);
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(script().last().text, QStringLiteral("Do you get printout properly ?"));
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(printedFiles(fx.env->printFolder()).size(), 1);
        QVERIFY(!w->savedUnprinted());
        const qsizetype boxes = script().shown().size();
        QVERIFY(w->requestClose());
        QCOMPARE(script().shown().size(), boxes);
        QCOMPARE(rowCount(), 1);
        QCOMPARE(pictureFiles(), QStringList{QStringLiteral("P42.qzp")});
    }

    void printWhileTheDiskRefusesReads_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("Karnataka") << 12;
        QTest::newRow("Gujarat") << 7;
        QTest::newRow("Tamil Nadu") << 23;
        QTest::newRow("Delhi") << 5;
    }

    // Print of the saved test while the disk refuses the reads of the database (another program
    // has just written to it), each read of the print refused in turn: the failure is told as the
    // print's ("Print Info"), no certificate stays behind, the toolbar is as Save left it and the
    // test stays saved and unprinted; Print once the disk reads opens the prompt and prints it.
    void printWhileTheDiskRefusesReads()
    {
        QFETCH(int, state);
        savedPassedTest(state);
        const auto toolbar = [] {
            QStringList parts;
            for (int b = TbButton::New; b <= TbButton::Exit; ++b)
                parts << MainToolbar::caption(b) + (MainToolbar::isEnabled(b) ? u'+' : u'-');
            return parts.join(u' ') + QStringLiteral(" tag:") + MainToolbar::tag(TbButton::Print);
        };
        const QString before = toolbar();
        QVERIFY2(before.contains(QStringLiteral("Print+")), qPrintable(before));
        const QStringList row = storedRow(QStringLiteral("AB017000042"));
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the print never got through");
            script().clear();
            script().answerOk();
            std::optional<RefusedReads> refused(skip);
            QVERIFY2(refused->failure().isEmpty(), qPrintable(refused->failure()));
            fx.click("btnPrint");
            const int fired = refused->end();
            // The builders that pass over a bad value (Karnataka, Gujarat, Tamil Nadu) pass over no
            // read the disk refused (the alignment row, the test, the photograph's name).
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QVERIFY(script().shown().isEmpty());
                script().clear();
                break;
            }
            QCOMPARE(script().shown().size(), 1);
            QVERIFY2(script().last().text.startsWith(QStringLiteral("Error No : ")), qPrintable(script().last().text));
            QCOMPARE(script().last().title, QStringLiteral("Print Info"));
            QVERIFY(!Print_Prom::loaded());
            QVERIFY(!CertificateLayout(state).loadedReport());
            QVERIFY(!app().Flags.OpenFlagCertificate);
            QCOMPARE(toolbar(), before);
            QVERIFY(w->savedUnprinted() || state != 12);
            QCOMPARE(storedRow(QStringLiteral("AB017000042")), row);
        }
        QVERIFY(Print_Prom::loaded());
        QVERIFY(CertificateLayout(state).loadedReport());
        if (state == 12)
            script().answer(Answer::Yes); // "Do you get printout properly ?"
        Print_Prom::loaded()->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(!w->savedUnprinted());
        QCOMPARE(storedRow(QStringLiteral("AB017000042")), row);
    }

    void savedTestKeepsItsDateAndTime_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("the window activated again") << QStringLiteral("activation");
        QTest::newRow("after a failed print") << QStringLiteral("failed print");
        QTest::newRow("New back from the saved-test window") << QStringLiteral("New back");
        QTest::newRow("a spoiled print issued again") << QStringLiteral("spoiled print");
    }

    // A test saved at 11:57 PM and printed after midnight: whatever happened to the test window in
    // between, its date and time boxes, the certificate's date and time and the stamps on the
    // photograph are those stored with the test.
    void savedTestKeepsItsDateAndTime()
    {
        QFETCH(QString, path);
        Clock::setFake(QDateTime(QDate(2026, 3, 5), QTime(23, 57, 30)));
        savedPassedTest(12);
        const QStringList row = storedRow(QStringLiteral("AB017000042"));
        QCOMPARE(row.value(5), QStringLiteral("2026-03-05"));
        QCOMPARE(row.value(6), QStringLiteral("11:57 PM"));
        QCOMPARE(box(6)->text(), row.value(6));
        Clock::advance(5 * 60 * 1000); // 00:02 the next day

        QMdiArea* area = fx.mw->MdiArea;
        if (path == u"activation") {
            QMdiSubWindow* own = area->activeSubWindow();
            QVERIFY(own && own->widget() == w);
            QMdiSubWindow* other = area->addSubWindow(new QWidget);
            other->show();
            area->setActiveSubWindow(other);
            area->setActiveSubWindow(own);
            other->close();
            area->setActiveSubWindow(own);
        } else if (path == u"failed print") {
            FailingPrinter::fail(FailingPrinter::Cause::NoPrinter, fx.env->printFolder());
            fx.click("btnPrint");
            script().answerOk();
            Print_Prom::loaded()->OKButton->click();
            Print_Prom::loaded()->CancelButton->click();
            QVERIFY(!Print_Prom::loaded());
            FailingPrinter::restore(fx.env->printFolder());
        } else if (path == u"New back") {
            QVERIFY(openOverTheWaitingTest());
            fx.click("btnNew");
            QCOMPARE(windowInFront(), w.data());
        } else if (path == u"spoiled print") {
            fx.click("btnPrint");
            script().answer(Answer::No); // "Do you get printout properly ?"
            Print_Prom::loaded()->OKButton->click();
            QCOMPARE(script().last().text, QStringLiteral("Do you get printout properly ?"));
            QVERIFY(Print_Prom::loaded()); // the certificate built again, the prompt still open
        }
        QTest::qWait(350); // a running clock would have ticked meanwhile
        QCOMPARE(box(5)->text(), QStringLiteral("05/Mar/26"));
        QCOMPARE(box(6)->text(), QStringLiteral("11:57 PM"));
        QVERIFY(w->savedUnprinted());

        if (!Print_Prom::loaded())
            fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        dsrKAPrint* ka = dsrKAPrint::loaded();
        QVERIFY(ka);
        QCOMPARE(ka->control(72).caption, QStringLiteral("05/Mar/2026"));
        QCOMPARE(ka->control(73).caption, QStringLiteral("11:57 PM"));
        QCOMPARE(ka->control(85).caption, QStringLiteral("05/Mar/2026")); // on the photograph
        QCOMPARE(ka->control(86).caption, QStringLiteral("11:57 PM"));
        script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QVERIFY(!w->savedUnprinted());
        QCOMPARE(storedRow(QStringLiteral("AB017000042")), row);
        QTest::qWait(350);
        QCOMPARE(box(6)->text(), QStringLiteral("11:57 PM"));

        // Reset begins the next test: the clock runs again, on today's date.
        w->cmdReset->click();
        QCOMPARE(box(5)->text(), QStringLiteral("06/Mar/26"));
        QTRY_COMPARE(box(6)->text(), QStringLiteral("12:02 AM"));
    }

    void karnatakaWaitingTestAfterAReprintOfAnother_data()
    {
        QTest::addColumn<bool>("toolbarClose");
        QTest::newRow("certificate closed by its close box") << false;
        QTest::newRow("certificate closed by the toolbar's Close") << true;
    }

    // Open over the waiting test, answered No; another test reprinted from the saved-test window;
    // its certificate closed. The saved-test window is in front again as the toolbar's Open left
    // it (New goes back to the test window), and the waiting test is still printed as a new test.
    void karnatakaWaitingTestAfterAReprintOfAnother()
    {
        QFETCH(bool, toolbarClose);
        savedPassedTest(12);
        storeAnotherTest();
        frmOpen* open = openOverTheWaitingTest();
        QVERIFY(open);
        QCOMPARE(windowInFront(), open);
        chooseSaved(open, QStringLiteral("AB017000030"));
        fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        Print_Prom::loaded()->OKButton->click(); // a reprint: no question
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(printedFiles(fx.env->printFolder()).size(), 1);
        QVERIFY(w->savedUnprinted());
        dsrKAPrint* ka = dsrKAPrint::loaded();
        QVERIFY(ka);
        if (toolbarClose)
            fx.click("btnExit");
        else
            qobject_cast<QMdiSubWindow*>(ka->parentWidget())->close();
        QVERIFY(!dsrKAPrint::loaded());
        QVERIFY(!app().Flags.OpenFlagCertificate);

        QTest::qWait(100); // whatever the area does once the frame has gone
        QCOMPARE(windowInFront(), open);
        QCOMPARE(app().ActiveRecordForm, 2);
        QVERIFY(MainToolbar::isEnabled(TbButton::New));
        for (int b : {TbButton::Reports, TbButton::Backup, TbButton::PageSetup})
            QVERIFY2(MainToolbar::isEnabled(b), qPrintable(QString::number(b)));
        QVERIFY(!MainToolbar::isEnabled(TbButton::Open));
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));

        fx.click("btnNew");
        QVERIFY(!frmOpen::loaded());
        QCOMPARE(windowInFront(), w.data());
        QCOMPARE(app().ActiveRecordForm, 1);
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        fx.click("btnPrint");
        script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(script().last().text, QStringLiteral("Do you get printout properly ?"));
        QVERIFY(!w->savedUnprinted());
        QCOMPARE(printedFiles(fx.env->printFolder()).size(), 2);
    }

    void waitingTestPrintsItsOwnValues_data()
    {
        QTest::addColumn<int>("layout"); // the state whose certificate the waiting test prints
        QTest::addColumn<bool>("pass");
        QTest::newRow("Karnataka, passed") << 12 << true;
        QTest::newRow("Karnataka, failed") << 12 << false;
        QTest::newRow("Kerala layout") << 0 << true;
        QTest::newRow("default layout") << 5 << true;
    }

    // Karnataka keeps a saved, unprinted test waiting behind the saved-test window (Open answered
    // No). Another test (serial 30, its own photograph) is reprinted from there and its
    // certificate closed; New goes back to the waiting test and Print builds its certificate:
    // every value it prints is the waiting test's, as its row holds it, the serial and the
    // photograph included, never what the reprint left behind. The layouts that print a serial
    // (Karnataka, Kerala, default) are each built for the same test.
    void waitingTestPrintsItsOwnValues()
    {
        QFETCH(int, layout);
        QFETCH(bool, pass);
        openWindow(205, 2, 12);
        enterDetails();
        box(11)->setText(QStringLiteral("EN-77"));
        start();
        Readings readings;
        if (!pass)
            readings.co = QStringLiteral(" 0.80");
        receive(readings, pass ? QStringLiteral(" 0.05") : QStringLiteral(" 0.80"));
        stop(pass);
        save();
        const QString number = box(0)->text();
        const QStringList row = storedRow(number);
        QCOMPARE(row.value(7), pass ? QStringLiteral("42") : QStringLiteral("0"));

        storeAnotherTest();
        QImage otherPhoto(80, 60, QImage::Format_RGB32);
        otherPhoto.fill(Qt::darkGreen);
        QVERIFY(otherPhoto.save(PhotoFiles::path(QStringLiteral("P30.qzp")), "JPEG"));
        frmOpen* open = openOverTheWaitingTest();
        QVERIFY(open);
        chooseSaved(open, QStringLiteral("AB017000030"));
        fx.click("btnPrint");
        Print_Prom::loaded()->OKButton->click(); // a reprint: no question
        QCOMPARE(dsrKAPrint::loaded()->control(70).caption, QStringLiteral("30"));
        fx.click("btnExit"); // its certificate closed
        fx.click("btnNew");
        QCOMPARE(windowInFront(), w.data());

        app().StateIndex = layout;
        printsItsStoredValues(layout, row);
    }

    // A failed Karnataka test has no form serial: its row keeps CerNo 0 through a spoiled print
    // answered No, and every certificate of it, first, rebuilt and reprinted, prints that 0.
    void karnatakaFailedTestPrintsTheSerialItStores()
    {
        savedFailedTest(12);
        const QString number = box(0)->text();
        const auto storedSerial = [&] { return storedRow(number).value(7); };
        QCOMPARE(storedSerial(), QStringLiteral("0"));

        fx.click("btnPrint");
        QCOMPARE(dsrKAPrint::loaded()->control(70).caption, storedSerial());
        script().answer(Answer::No); // "Do you get printout properly ?"
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(box(0)->text(), number);
        QCOMPARE(storedSerial(), QStringLiteral("0"));
        QCOMPARE(dsrKAPrint::loaded()->control(70).caption, storedSerial()); // the certificate built again
        script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QVERIFY(!w->savedUnprinted());

        fx.click("btnOpen"); // printed: the test window closes without a question
        frmOpen* open = frmOpen::loaded();
        QVERIFY(open);
        chooseSaved(open, number);
        fx.click("btnPrint");
        QCOMPARE(dsrKAPrint::loaded()->control(70).caption, storedSerial()); // the reprint
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(printedFiles(fx.env->printFolder()).size(), 3);
    }

    void reportOverAWaitingTestLeavesItPrintable_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("window"); // the report (reports window's page) or window opened
        QTest::addColumn<bool>("failedBefore"); // a print of the test failed before
        for (const auto& [state, name] : {std::pair{12, "Karnataka"}, std::pair{27, "West Bengal"}})
            for (const char* window : {"daily", "monthly", "summary", "account", "page setup"})
                for (bool failedBefore : {false, true})
                    QTest::addRow("%s, %s%s", name, window, failedBefore ? ", print failed before" : "")
                        << state << QString::fromLatin1(window) << failedBefore;
    }

    // A saved test not printed yet (in Karnataka, or elsewhere; its print failed before, or not)
    // is printable again once a report, or the page-setup window, opened over it has closed: Print
    // is back with the test's fuel, the test is still saved and unprinted, and Print prints it.
    void reportOverAWaitingTestLeavesItPrintable()
    {
        QFETCH(int, state);
        QFETCH(QString, window);
        QFETCH(bool, failedBefore);
        savedPassedTest(state);
        if (failedBefore) {
            FailingPrinter::fail(FailingPrinter::Cause::NoPrinter, fx.env->printFolder());
            fx.click("btnPrint");
            script().answerOk();
            Print_Prom::loaded()->OKButton->click();
            Print_Prom::loaded()->CancelButton->click();
            QVERIFY(!Print_Prom::loaded());
            FailingPrinter::restore(fx.env->printFolder());
        }

        if (window == u"page setup") {
            fx.click("btnPageSetup");
            QWidget* setup = QApplication::activeModalWidget();
            QVERIFY(setup);
            setup->close();
        } else {
            fx.click("btnReports");
            frmReports* reports = frmReports::loaded();
            QVERIFY(reports);
            const int page = QStringList{"daily", "monthly", "summary", "account"}.indexOf(window);
            reports->SSTab1->setCurrentIndex(page);
            reports->cmeReports->click();
            QVERIFY(!frmReports::loaded());
            QVERIFY(!MainToolbar::isEnabled(TbButton::Print)); // taken while the report is shown
            fx.click("btnExit"); // the report closed
            QVERIFY(!DailyReport::loaded() && !DailyReport_Landscape::loaded() && !MonthlySummaryReport::loaded()
                    && !AccountReport::loaded());
        }
        QCOMPARE(windowInFront(), w.data());
        QVERIFY(w->savedUnprinted());
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        QCOMPARE(MainToolbar::tag(TbButton::Print), QStringLiteral("Petrol"));

        fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        if (state == 12)
            script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(printedFiles(fx.env->printFolder()).size(), 1);
        QVERIFY(!w->savedUnprinted());
    }

    void failedPrintLeavesTheTestPrintable_data()
    {
        using Cause = FailingPrinter::Cause;
        QTest::addColumn<int>("state");
        QTest::addColumn<FailingPrinter::Cause>("cause");
        QTest::addColumn<bool>("closeBox"); // the prompt closed by its close box, else by Cancel
        const std::pair<Cause, const char*> causes[] = {{Cause::FolderUnwritable, "error 76"},
                                                        {Cause::NoPrinter, "no printer"},
                                                        {Cause::NoneChosen, "none chosen"},
                                                        {Cause::QueueRefuses, "queue refuses"},
                                                        {Cause::QueueStopped, "queue stopped"}};
        for (const auto& [state, name] : {std::pair{27, "West Bengal"}, std::pair{5, "Delhi"}})
            for (const auto& [cause, what] : causes)
                for (bool closeBox : {false, true})
                    QTest::addRow("%s, %s, %s", name, what, closeBox ? "close box" : "Cancel") << state << cause << closeBox;
    }

    // Outside Karnataka a print that fails (error 76, no printer, none chosen, a refusing or
    // stopped queue) and its prompt closed leave the saved test as after Save: the certificate
    // closes, Print is offered again with the test's fuel, and with a printer back Print prints it.
    void failedPrintLeavesTheTestPrintable()
    {
        QFETCH(int, state);
        QFETCH(FailingPrinter::Cause, cause);
        QFETCH(bool, closeBox);
        savedPassedTest(state);
        FailingPrinter::fail(cause, fx.env->printFolder());
        fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        const qsizetype before = script().shown().size();
        const int failureBoxes = FailingPrinter::answerPrompt(script(), cause);
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(script().shown().size(), before + failureBoxes);
        QVERIFY2(script().shown()[before].text.startsWith(FailingPrinter::errorText(cause)),
                 qPrintable(script().shown()[before].text));
        if (closeBox)
            Print_Prom::loaded()->close();
        else
            Print_Prom::loaded()->CancelButton->click();
        QCOMPARE(script().shown().size(), before + failureBoxes); // nothing asked
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(!LoadedCertificateReport(state));
        QVERIFY(!app().Flags.OpenFlagCertificate);
        QVERIFY(w->savedUnprinted());
        QVERIFY(MainToolbar::isEnabled(TbButton::Print));
        QCOMPARE(MainToolbar::tag(TbButton::Print), QStringLiteral("Petrol"));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));
        QVERIFY(!MainToolbar::isEnabled(TbButton::New) && !MainToolbar::isEnabled(TbButton::Settings));

        FailingPrinter::restore(fx.env->printFolder());
        fx.click("btnPrint");
        Print_Prom::loaded()->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(printedFiles(fx.env->printFolder()).size(), 1);
        QVERIFY(!w->savedUnprinted());
        fx.click("btnExit"); // the certificate closed: printed, the test no longer offers Print
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
    }

    void karnatakaWaitingTestPrintedFromTheSavedTestWindow_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("reissued");
        QTest::newRow("printout right") << QString() << QString();
        QTest::newRow("spoiled, its own serial again") << QStringLiteral("000042") << QStringLiteral("AB017000042");
        QTest::newRow("spoiled, the counter moved past it") << QStringLiteral("000050") << QStringLiteral("AB017000042");
    }

    // The waiting test chosen in the saved-test window (Open over it answered No): its first print
    // asks "Do you get printout properly ?" as on the test window. No issues its own number again
    // (the counter, never lowered, stays past it when it had moved on), the saved-test window shows
    // the test under it, the certificate is built again with it and the prompt stays for the next
    // Print; Yes ends the print.
    void karnatakaWaitingTestPrintedFromTheSavedTestWindow()
    {
        QFETCH(QString, counter);
        QFETCH(QString, reissued);
        savedPassedTest(12);
        frmOpen* open = openOverTheWaitingTest();
        QVERIFY(open);
        chooseSaved(open, QStringLiteral("AB017000042"));
        fx.click("btnPrint");
        QVERIFY(Print_Prom::loaded());
        QString number = QStringLiteral("AB017000042");
        if (!reissued.isEmpty()) {
            QVERIFY(SettingsStore::set(QStringLiteral("PASSPUCC"), counter));
            script().answer(Answer::No);
            Print_Prom::loaded()->OKButton->click();
            QCOMPARE(script().last().text, QStringLiteral("Do you get printout properly ?"));
            QCOMPARE(script().last().title, QStringLiteral("Print Info"));
            number = reissued;
            QVERIFY(Print_Prom::loaded());
            QCOMPARE(box(0)->text(), number);
            QCOMPARE(open->cboPuccNo->currentText(), number);
            QCOMPARE(rowCount(), 1);
            const QStringList row = storedRow(number);
            QCOMPARE(row.value(7), number.right(2)); // CerNo
            QCOMPARE(row.value(19), QStringLiteral("P%1.qzp").arg(number.right(2)));
            QCOMPARE(setting("PASSPUCC"), counter);
            QVERIFY(w->savedUnprinted());
            dsrKAPrint* rebuilt = dsrKAPrint::loaded();
            QVERIFY(rebuilt && rebuilt->isVisible());
            QCOMPARE(rebuilt->control(87).caption, QStringLiteral("KA 01 AB 1234"));
            QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        }
        script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(script().last().text, QStringLiteral("Do you get printout properly ?"));
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(!dsrKAPrint::loaded()); // closed, as after the test window's own print
        QCOMPARE(printedFiles(fx.env->printFolder()).size(), reissued.isEmpty() ? 1 : 2);
        QVERIFY(!w->savedUnprinted());
        QCOMPARE(windowInFront(), open);
        QVERIFY(MainToolbar::isEnabled(TbButton::New));
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));

        // Printed: a later print of it is a reprint without a question, closing asks nothing.
        chooseSaved(open, number);
        fx.click("btnPrint");
        const qsizetype boxes = script().shown().size();
        Print_Prom::loaded()->OKButton->click();
        QCOMPARE(script().shown().size(), boxes);
        QVERIFY(!Print_Prom::loaded());
        QVERIFY(w->requestClose());
        QCOMPARE(script().shown().size(), boxes);
        QCOMPARE(rowCount(), 1);
    }

    // A test keeps the validity it was issued with: its first print and a reprint after the
    // centre switched from 6 to 3 months give the same date; the next test is issued for 3.
    void validityStaysWithTheTest()
    {
        savedPassedTest(12);
        QCOMPARE(storedRow(QStringLiteral("AB017000042")).value(90), QStringLiteral("6 Months"));
        fx.click("btnPrint");
        QCOMPARE(dsrKAPrint::loaded()->control(83).caption, QStringLiteral("04/Sep/2026"));
        script().answer(Answer::Yes); // "Do you get printout properly ?"
        Print_Prom::loaded()->OKButton->click();
        w->cmdReset->click();
        QVERIFY(w->requestClose());

        QVERIFY(SettingsStore::set(QStringLiteral("Valid"), QStringLiteral("3 Months")));
        fx.click("btnOpen");
        frmOpen* open = frmOpen::loaded();
        QVERIFY(open);
        chooseSaved(open, QStringLiteral("AB017000042"));
        fx.click("btnPrint");
        QCOMPARE(dsrKAPrint::loaded()->control(83).caption, QStringLiteral("04/Sep/2026"));
        Print_Prom::loaded()->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        fx.click("btnExit"); // the reprint's certificate

        measuring(12);
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000043"));
        script().answerInput(QStringLiteral("43")); // Karnataka: the serial of the number shown
        w->cmdStop->click();
        save();
        QCOMPARE(storedRow(QStringLiteral("AB017000043")).value(90), QStringLiteral("3 Months"));
        fx.click("btnPrint");
        QCOMPARE(dsrKAPrint::loaded()->control(83).caption, QStringLiteral("04/Jun/2026"));
        script().answer(Answer::Yes);
        Print_Prom::loaded()->OKButton->click();
    }

    void karnatakaPrintedTestIsNotAskedAbout()
    {
        savedPassedTest(12);
        // The toolbar's Print, then the print prompt's Print.
        QAction* print = app().MainWindow->findChild<QAction*>(QStringLiteral("btnPrint"));
        QVERIFY(print && print->isEnabled());
        print->trigger();
        QTRY_VERIFY(Print_Prom::loaded());
        script().answer(Answer::Yes); // "Do you get printout properly ?"
        Print_Prom::loaded()->OKButton->click();
        QVERIFY(!w->savedUnprinted());
        w->cmdReset->click();
        QCOMPARE(script().shown().size(), 3);
        QCOMPARE(rowCount(), 1);
        QCOMPARE(box(0)->text(), QStringLiteral("AB017000043"));
    }
};

QTEST_MAIN(TestInspectionRun)
#include "tst_inspection_run.moc"
