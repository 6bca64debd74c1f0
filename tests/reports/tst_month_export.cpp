// The month export: the validity date, the proposed name, the lines written for fixture tests, the
// question before replacing, Cancel at either point, the refusals and a file that cannot be written.
#include "denied_device.h"
#include "dialog_script.h"
#include "refused_reads.h"
#include "size_limit.h"
#include "small_disk.h"
#include "stored_tests.h"
#include "test_env.h"

#include "session/app_state.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/whole_file.h"
#include "inspection/certificate_source.h"
#include "inspection/saved_tests.h"
#include "reports/file_choice.h"
#include "reports/month_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace SavedTests;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// March 2015 (four tests) with a test on either side of it.
void addFixtureMonth()
{
    insertStoredRow(storedTestRow({{Col::PUCCNo, "AB017000001"}, {Col::TestDate, "2015-02-28"}}));
    // Petrol, two-wheeler: numeric limits and readings, the readings without their padding.
    insertStoredRow(storedTestRow({{Col::PUCCNo, "AB017000042"},
                                   {Col::TestDate, "2015-03-05"},
                                   {Col::CO, "  0.450"},
                                   {24, "  1200"}}));
    // CNG, four-wheeler: the RHC/NMHC limit and reading as text.
    insertStoredRow(storedTestRow({{Col::PUCCNo, "FAB017000007"},
                                   {Col::Name, "K; MURUGAN"},
                                   {Col::TestDate, "2015-03-05"},
                                   {Col::TestTime, "01:05 PM"},
                                   {Col::VehicleNo, "TN01X9"},
                                   {Col::EngineType, "2 Stroke"},
                                   {Col::VehicleType, "4W B S | | & Above"},
                                   {Col::Fuel, "CNG"},
                                   {Col::RegCO, "0.30"},
                                   {Col::RegRHC, "0.50"},
                                   {25, "  0.250"},
                                   {Col::CO, "--"},
                                   {Col::Result, "FAIL"}}));
    // A vehicle type of none of the eight texts; month left at "Select".
    insertStoredRow(storedTestRow({{Col::PUCCNo, "AB017000043"},
                                   {Col::TestDate, "2015-03-20"},
                                   {Col::VehicleType, "Tractor"},
                                   {Col::Month, 0}}));
    // The last day; restored without a month; August rule not involved.
    insertStoredRow(storedTestRow({{Col::PUCCNo, "AB017000044"},
                                   {Col::TestDate, "2015-03-31"},
                                   {Col::VehicleType, "3W Mfg On/Before 31st Mar 2000"},
                                   {Col::Fuel, "LPG"},
                                   {Col::RegRHC, "1.5"},
                                   {25, "--"},
                                   {Col::Month, QVariant()}}));
    insertStoredRow(storedTestRow({{Col::PUCCNo, "AB017000045"}, {Col::TestDate, "2015-04-01"}}));
}

// A failed export: told in the export's own box as text, nothing in the file's folder but the
// earlier file of the name, byte for byte as before, when there was one.
void verifyFailedExport(const DialogScript& script, const QString& text, const QString& file,
                        const std::optional<QByteArray>& before)
{
    QCOMPARE(script.last().text, text);
    QCOMPARE(script.last().title, QStringLiteral("Export"));
    QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
    const QFileInfo chosen(file);
    QCOMPARE(chosen.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             before ? QStringList{chosen.fileName()} : QStringList{});
    if (before)
        QCOMPARE(readAll(file), *before);
}

const QByteArray ExpectedMarch =
    "017;AB017000042;WB02AB1234;3;2011;0;2Wheeler;4Stroke;HONDA;ACTIVA;PETROL;05/Mar/2015;10:15:00 AM;3.5;0.45;4500;1200;04/Jun/2015;-----;RINA DAS;\r\n"
    "017;FAB017000007;TN01X9;3;2011;0;4Wheeler;2Stroke;HONDA;ACTIVA;CNG;05/Mar/2015;01:05:00 PM;0.3;0;0.50;0.250;04/Jun/2015;-----;K, MURUGAN;\r\n"
    "017;AB017000043;WB02AB1234;0;2011;0;;4Stroke;HONDA;ACTIVA;PETROL;20/Mar/2015;10:15:00 AM;3.5;0.45;4500;1200;19/Jun/2015;-----;RINA DAS;\r\n"
    "017;AB017000044;WB02AB1234;1;2011;0;3Wheeler;4Stroke;HONDA;ACTIVA;LPG;31/Mar/2015;10:15:00 AM;3.5;0.45;1.5;;29/Jun/2015;-----;RINA DAS;\r\n";

} // namespace

class TstMonthExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString out; // a folder for the exported files

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        app().CentreStationCode = QStringLiteral("017");
        QVERIFY(SettingsStore::set(QStringLiteral("Valid"), QStringLiteral("3 Months")));
        Clock::setFake(QDateTime(QDate(2016, 6, 15), QTime(10, 0)));
        out = env->programFolder() + QStringLiteral("/out");
        QDir().mkpath(out);
    }
    void cleanup() { env.reset(); }

    void validUpto_data()
    {
        QTest::addColumn<QDate>("test");
        QTest::addColumn<QString>("valid");
        QTest::addColumn<QDate>("upto");
        QTest::newRow("6 months") << QDate(2015, 3, 15) << "6 Months" << QDate(2015, 9, 14);
        QTest::newRow("3 months") << QDate(2015, 3, 15) << "3 Months" << QDate(2015, 6, 14);
        QTest::newRow("empty is 6") << QDate(2015, 3, 15) << "" << QDate(2015, 9, 14);
        QTest::newRow("not a digit is 0") << QDate(2015, 3, 15) << "x" << QDate(2015, 3, 14);
        QTest::newRow("month end") << QDate(2015, 3, 31) << "6 Months" << QDate(2015, 9, 29);
        QTest::newRow("31 Aug, leap Feb") << QDate(2015, 8, 31) << "6 Months" << QDate(2016, 2, 29);
        QTest::newRow("31 Aug, common Feb") << QDate(2016, 8, 31) << "6 Months" << QDate(2017, 2, 28);
        QTest::newRow("29 Aug, leap Feb") << QDate(2015, 8, 29) << "6 Months" << QDate(2016, 2, 28);
        QTest::newRow("29 Aug, common Feb") << QDate(2016, 8, 29) << "6 Months" << QDate(2017, 2, 28);
        QTest::newRow("28 Aug") << QDate(2016, 8, 28) << "6 Months" << QDate(2017, 2, 27);
        QTest::newRow("31 Aug, 3 months") << QDate(2016, 8, 31) << "3 Months" << QDate(2016, 11, 30);
    }
    void validUpto()
    {
        QFETCH(QDate, test);
        QFETCH(QString, valid);
        QFETCH(QDate, upto);
        QCOMPARE(MonthExport::CalcValidUpto(test, valid), upto);
    }

    void fixtureMonthLinesAndName()
    {
        addFixtureMonth();
        DialogScript script;
        script.answerFile(out + QStringLiteral("/march")).answerOk();
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.shown().size(), 2);
        QCOMPARE(script.shown()[0].kind, DialogScript::Kind::File);
        QVERIFY(script.shown()[0].defaultText.endsWith(QStringLiteral("/017-G-01032015-31032015")));
        QCOMPARE(script.last().text, QStringLiteral("The Export Operation is Successful done."));
        QCOMPARE(script.last().title, QStringLiteral("Info"));
        QCOMPARE(script.last().icon, Dialogs::Icon::Information);
        // The default extension is added; nothing else is left in the folder.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"march.txt"});
        QCOMPARE(readAll(out + "/march.txt"), ExpectedMarch);
    }

    // A plain file name whatever the station code holds: it never leads out of the folder.
    void proposedName_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("name");
        QTest::newRow("as stored") << "017" << "017-G-01032015-31032015";
        QTest::newRow("empty") << "" << "-G-01032015-31032015";
        QTest::newRow("a path upwards") << "../../etc" << "___.._etc-G-01032015-31032015";
        QTest::newRow("from the root") << "/tmp/x" << "_tmp_x-G-01032015-31032015";
        QTest::newRow("a dot") << "." << "_-G-01032015-31032015";
        QTest::newRow("characters no file name takes") << "A\\B:C*D?E\"F<G>H|I\tJ" << "A_B_C_D_E_F_G_H_I_J-G-01032015-31032015";
        QTest::newRow("blanks and dots inside stay") << "TN 01.a" << "TN 01.a-G-01032015-31032015";
    }

    // Fields 15 and 17 carry the reading the analyser measured, whatever the width it was padded
    // to: the field width of a tagged set (" 4.80"), of a printout ("   0.05"), or none.
    void readingsWhateverTheirPadding_data()
    {
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QString>("co");
        QTest::addColumn<QString>("hc"); // HC for petrol, NM/RHC otherwise
        QTest::addColumn<QString>("fields"); // 15 and 17
        QTest::newRow("petrol, one blank") << "Petrol" << " 4.80" << " 2300" << "4.8|2300";
        QTest::newRow("petrol, below 1 % and 1000 ppm") << "Petrol" << " 0.05" << "  120" << "0.05|120";
        QTest::newRow("petrol, printout width") << "Petrol" << "   0.05" << "    120" << "0.05|120";
        QTest::newRow("petrol, full width") << "Petrol" << "10.50" << "12000" << "10.5|12000";
        QTest::newRow("petrol, unpadded") << "Petrol" << "4.80" << "2300" << "4.8|2300";
        QTest::newRow("petrol, no reading") << "Petrol" << "--" << "--" << "0|0";
        QTest::newRow("CNG, text") << "CNG" << " 1.25" << " 0.250" << "1.25|0.250";
        QTest::newRow("LPG, no reading") << "LPG" << "----" << "--" << "0|";
    }
    void readingsWhateverTheirPadding()
    {
        QFETCH(QString, fuel);
        QFETCH(QString, co);
        QFETCH(QString, hc);
        QFETCH(QString, fields);
        QVariantList v(MonthExport::FieldCount);
        v[MonthExport::TestDate] = QStringLiteral("2015-03-05");
        v[MonthExport::Fuel] = fuel;
        v[MonthExport::CO] = co;
        v[fuel == u"Petrol" ? MonthExport::HC : MonthExport::NMRHC] = hc;
        const QStringList line = MonthExport::exportLine(v, QStringLiteral("017"), QStringLiteral("6")).split(u';');
        QCOMPARE(line.size(), 21);
        QCOMPARE(line[14] + u'|' + line[16], fields);
    }

    // A ";" (the separator) or a line break typed or pasted into a text never splits its field
    // or its line: the line keeps its 20 fields, the ";" written ",", a line break a blank.
    void separatorInAValueKeepsTheFields_data()
    {
        QTest::addColumn<int>("column"); // MonthExport::Field, or -1 for the station code
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<int>("position"); // of the field in the line, from 0
        QTest::addColumn<QString>("written");
        QTest::newRow("station code") << -1 << "Petrol" << 0 << "01,7";
        QTest::newRow("certificate number") << int(MonthExport::PUCCNo) << "Petrol" << 1 << "AB,017000042";
        QTest::newRow("vehicle number") << int(MonthExport::VehicleNo) << "Petrol" << 2 << "KA01, AB 1234";
        QTest::newRow("year of manufacture") << int(MonthExport::DateOfMfg) << "Petrol" << 4 << "20,11";
        QTest::newRow("engine type") << int(MonthExport::EngineType) << "Petrol" << 7 << "4,Stroke";
        QTest::newRow("make") << int(MonthExport::Make) << "Petrol" << 8 << "KINETIC, PUNE";
        QTest::newRow("model") << int(MonthExport::Model) << "Petrol" << 9 << "ZX, DLX";
        QTest::newRow("RHC limit as stored") << int(MonthExport::RegRHC) << "CNG" << 15 << "0,5";
        QTest::newRow("RHC reading as text") << int(MonthExport::NMRHC) << "CNG" << 16 << "0,25";
        QTest::newRow("owner's name") << int(MonthExport::Name) << "Petrol" << 19 << "K, MURUGAN";
        QTest::newRow("owner's name over two lines") << int(MonthExport::Name) << "Petrol" << 19 << "K  MURUGAN";
    }
    void separatorInAValueKeepsTheFields()
    {
        QFETCH(int, column);
        QFETCH(QString, fuel);
        QFETCH(int, position);
        QFETCH(QString, written);
        // What was typed: the written text with ";" for "," and a CR LF for the two blanks.
        QString typed = written;
        typed.replace(u',', u';').replace(QStringLiteral("  "), QStringLiteral("\r\n"));
        QVariantList v(MonthExport::FieldCount);
        v[MonthExport::TestDate] = QStringLiteral("2015-03-05");
        v[MonthExport::Fuel] = fuel;
        QString station = QStringLiteral("017");
        if (column < 0)
            station = typed;
        else
            v[column] = typed;
        const QString line = MonthExport::exportLine(v, station, QStringLiteral("6"));
        QVERIFY2(!line.contains(u'\r') && !line.contains(u'\n'), qPrintable(line));
        const QStringList fields = line.split(u';');
        QCOMPARE(fields.size(), 21);
        QCOMPARE(fields[position], written);
    }

    // Field 15 is the stored CO, as the authority's reader takes it, whichever CO the verdict
    // compared (the corrected one by the stored flag) and whatever run a bi-fuel test took first:
    // the line has one CO field, the last run's. Field 18 is the valid-upto date of the validity the
    // test was issued with, whatever the setting says now; a test stored without one goes by the
    // setting.
    void storedCoAndIssuedValidity_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QVariant>("validity");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("fields"); // 15 and 18
        const QVariant none;
        const QString petrol = QStringLiteral("Petrol"), biFuel = QStringLiteral("LPG - PET");
        QTest::newRow("judged on the corrected CO") << QVariant("True") << petrol << none << "6 Months" << "0.6|14/Jun/2027";
        QTest::newRow("judged on the measured CO") << QVariant("False") << petrol << none << "6 Months" << "0.6|14/Jun/2027";
        QTest::newRow("no flag") << none << petrol << none << "6 Months" << "0.6|14/Jun/2027";
        QTest::newRow("bi-fuel, judged on the corrected CO") << QVariant("True") << biFuel << none << "6 Months"
                                                            << "0.6|14/Jun/2027";
        QTest::newRow("bi-fuel, judged on the measured CO") << QVariant("False") << biFuel << none << "6 Months"
                                                           << "0.6|14/Jun/2027";
        QTest::newRow("issued for 6 months, now 3") << QVariant("False") << petrol << QVariant("6 Months") << "3 Months"
                                                    << "0.6|14/Jun/2027";
        QTest::newRow("issued for 3 months, now 6") << QVariant("False") << petrol << QVariant("3 Months") << "6 Months"
                                                    << "0.6|14/Mar/2027";
        QTest::newRow("issued while the setting was empty") << QVariant("False") << petrol << QVariant("") << "3 Months"
                                                            << "0.6|14/Jun/2027";
        QTest::newRow("stored without validity: the setting") << QVariant("False") << petrol << none << "3 Months"
                                                              << "0.6|14/Mar/2027";
    }
    void storedCoAndIssuedValidity()
    {
        QFETCH(QVariant, flag);
        QFETCH(QString, fuel);
        QFETCH(QVariant, validity);
        QFETCH(QString, setting);
        QFETCH(QString, fields);
        // A bi-fuel test's first run (CO 0.81, corrected 0.72) stands in the spare columns.
        const bool biFuel = fuel != u"Petrol";
        insertStoredRow(storedTestRow({{Col::TestDate, "2026-12-15"},
                                       {Col::Fuel, fuel},
                                       {Col::CO, " 0.60"},
                                       {Col::COCorrect, " 0.45"},
                                       {Col::COCorrectFlag, flag},
                                       {Details::FirstFuelCOCorrect, biFuel ? QVariant(" 0.72") : QVariant()},
                                       {Details::FirstFuelCO, biFuel ? QVariant(" 0.81") : QVariant()},
                                       {Col::Validity, validity}}));
        // Another test of the day, issued with the other validity, is counted by its own.
        insertStoredRow(storedTestRow({{Col::PUCCNo, "AB017000043"}, {Col::TestDate, "2026-12-15"}, {Col::Validity, "1"}}));
        const QString path = out + QStringLiteral("/december.txt");
        QVERIFY(MonthExport::writeFile(path, QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("017"), setting));
        const QStringList lines = QString::fromLatin1(readAll(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        const QStringList line = lines[0].split(u';');
        QCOMPARE(line.size(), 21);
        QCOMPARE(line[14] + u'|' + line[17], fields);
        QCOMPARE(line[10], fuel.toUpper());
        QCOMPARE(lines[1].split(u';').value(17), QStringLiteral("14/Jan/2027"));
    }

    void proposedName()
    {
        QFETCH(QString, station);
        QFETCH(QString, name);
        QCOMPARE(MonthExport::proposedFileName(station, QDate(2015, 3, 1), QDate(2015, 3, 31)), name);
        QCOMPARE(MonthExport::lastDay(QDate(2016, 2, 10)), QDate(2016, 2, 29));

        // The dialog is offered that name in its own folder.
        addFixtureMonth();
        app().CentreStationCode = station;
        DialogScript script;
        script.answerFile(QString());
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.shown().size(), 1);
        const QString proposed = script.shown()[0].defaultText;
        QCOMPARE(proposed, FileChoice::startFolder() + '/' + name);
        QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(FileChoice::startFolder()).absoluteFilePath());
    }

    // The file cannot be written whole: a size limit, or a disk that fills up (a small disk of its
    // own, where the machine allows it), met at the last lines (which wait in a buffer until the
    // end) or midway through a long month. The operator is told why, never that it was done; an
    // earlier export of the name is kept byte for byte, and no file (no work file either) is left
    // beside it.
    void writeFailureKeepsWhatWasThere_data()
    {
        QTest::addColumn<bool>("smallDisk");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("longMonth");
        for (const bool smallDisk : {false, true})
            for (const bool earlier : {true, false})
                for (const bool longMonth : {false, true})
                    QTest::addRow("%s, %s, %s", smallDisk ? "full disk" : "size limit",
                                  earlier ? "over an earlier export" : "new name", longMonth ? "long month" : "few lines")
                        << smallDisk << earlier << longMonth;
    }
    void writeFailureKeepsWhatWasThere()
    {
        QFETCH(bool, smallDisk);
        QFETCH(bool, earlier);
        QFETCH(bool, longMonth);
        const QString disk = SmallDisk::mountPoint();
        if (smallDisk && disk.isEmpty()) {
            const SmallDisk::Run run = SmallDisk::rerun(4 * 1024);
            if (run.unavailable)
                QSKIP("no small disk of its own here (no unprivileged mount namespace)");
            QVERIFY2(run.passed, qPrintable(run.output));
            return;
        }
        QVERIFY(!smallDisk || out.startsWith(disk));
        addFixtureMonth();
        if (longMonth) {
            QSqlDatabase db = Database::connection();
            QVERIFY(db.transaction());
            for (int i = 0; i < 3000; ++i)
                insertStoredRow(storedTestRow({{Col::PUCCNo, QStringLiteral("AB018%1").arg(i, 6, 10, QLatin1Char('0'))},
                                               {Col::TestDate, "2015-03-07"}}));
            QVERIFY(db.commit());
            sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        const QString file = out + "/march.txt";
        const QByteArray before = "017;AB017000001;earlier export;\r\n";
        if (earlier)
            writeText(file, before);
        QString filler;
        if (smallDisk)
            filler = SmallDisk::fill(disk, longMonth ? 32 * 1024 : 0);
        DialogScript script;
        script.answerFile(file).answerOk();
        {
            // Below what either month takes; the long one gets a first part of it written.
            std::optional<SizeLimit> limit;
            if (!smallDisk)
                limit.emplace(longMonth ? 96 * 1024 : 200);
            MonthExport::ExportMonth(QDate(2015, 3, 10));
        }
        if (smallDisk)
            QVERIFY(QFile::remove(filler));
        QCOMPARE(script.shown().size(), 2);
        const QString expected = smallDisk
            ? QStringLiteral("The disk holding %1 is full; nothing was written. Free some space and try again.")
                  .arg(QDir::toNativeSeparators(out))
            : QStringLiteral("Error No : 75\r\n\r\n%1 could not be written (File too large); nothing was written.")
                  .arg(QDir::toNativeSeparators(file));
        verifyFailedExport(script, expected, file, earlier ? std::optional(before) : std::nullopt);
    }

    // The disk refuses the reads of the database (another program has just written to it), each
    // read of the export refused in turn, before the month's rows or part-way through them: the
    // export is a failure told in its own box, with the database and the system's reason, and
    // never "Successful": no file (no work file either), and an earlier file of the name as it
    // was. Once the disk reads again, the export is the whole month.
    void refusedReadsLeaveTheWholeFileOrNone_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("over an earlier export") << true;
        QTest::newRow("new name") << false;
    }
    void refusedReadsLeaveTheWholeFileOrNone()
    {
        QFETCH(bool, earlier);
        constexpr int Lines = 246;
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        for (int i = 0; i < Lines; ++i)
            insertStoredRow(storedTestRow({{Col::PUCCNo, QStringLiteral("AB017%1").arg(i + 1, 6, 10, QLatin1Char('0'))},
                                           {Col::TestDate, QStringLiteral("2015-03-%1").arg(i % 31 + 1, 2, 10, QLatin1Char('0'))}}));
        QVERIFY(db.commit());
        const QString file = out + "/march.txt";
        const QString whole = out + "/whole.txt";
        QVERIFY(MonthExport::writeFile(whole, QDate(2015, 3, 1), QDate(2015, 3, 31), "017", "3 Months"));
        const QByteArray expected = readAll(whole);
        QCOMPARE(expected.count("\r\n"), Lines);
        QVERIFY(QFile::remove(whole));
        const QByteArray before = "017;AB017000001;earlier export;\r\n";
        const QString told = QStringLiteral("Error No : -2147467259\r\n\r\nThe database '%1' could not be read "
                                            "(Input/output error); nothing was exported%2. Try the export again.")
                                 .arg(QDir::toNativeSeparators(Database::sqliteFileName()));
        int partWay = 0; // refusals after the file was chosen
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the export never got through");
            if (earlier)
                writeText(file, before);
            DialogScript script;
            script.answerFileIfAsked(file).answerOk();
            RefusedReads refused(skip);
            QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
            MonthExport::ExportMonth(QDate(2015, 3, 10));
            if (refused.end() == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QCOMPARE(script.last().text, QStringLiteral("The Export Operation is Successful done."));
                QCOMPARE(readAll(file), expected);
                break;
            }
            const bool chosen = script.shown().size() == 2;
            partWay += chosen;
            QCOMPARE(script.shown().first().kind == DialogScript::Kind::File, chosen);
            verifyFailedExport(script,
                               told.arg(chosen ? QStringLiteral(" ('%1' was not written)").arg(QDir::toNativeSeparators(file))
                                               : QString()),
                               file, earlier ? std::optional(before) : std::nullopt);
            if (QTest::currentTestFailed())
                return;
        }
        // The month's rows span many pages of the file: reads were refused part-way through them.
        QVERIFY2(partWay > 5, qPrintable(QString::number(partWay)));
    }

    // Work files left by exports that were killed (unlocked, of the chosen name or of a name the
    // export proposes) are removed by the next export into their folder; a work file an export
    // still writes, and every other file (one named as work files were named before, too), stays.
    void workFilesOfKilledExportsAreRemoved()
    {
        addFixtureMonth();
        const QString file = out + "/march.txt";
        const QStringList left{".march.txt.k3j2a0b7c4d1.tovix-part", ".017-G-01022015-28022015.txt.1z141z3q8w2e.tovix-part"};
        const QStringList others{"march.txt.k3j2a.part",        "017-G-01022015-28022015.txt.1z141z3.part",
                                 "march.txt.k3j2a.tovix-part",  ".march.txt.K3J2A.tovix-part",
                                 ".march.txt.k3j2a.tovix-part.old", ".notes.txt.k3j2a.tovix-part",
                                 "movie.mp4.part",              "017-G-01022015-28022015.txt"};
        for (const QString& name : left + others)
            writeText(out + u'/' + name, "left\n");
        QVERIFY(QFile::link(out + "/.notes.txt.k3j2a.tovix-part", out + "/.march.txt.zz.tovix-part"));
        // An export of another month still being written.
        WholeFile running(out + "/017-G-01042015-30042015.txt");
        QVERIFY(running.open() && running.write(QByteArray("017;AB017000050;")));
        const QString runningWork = QFileInfo(running.workPath()).fileName();

        DialogScript script;
        script.answerFile(file).answerOk();
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.last().text, QStringLiteral("The Export Operation is Successful done."));
        QCOMPARE(readAll(file), ExpectedMarch);
        QStringList expected = others + QStringList{"march.txt", ".march.txt.zz.tovix-part", runningWork};
        expected.sort();
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name), expected);
        QVERIFY(running.commit());
    }

    // A person's files beside the export, of its own name, of its month's proposed name or of
    // another month's, are theirs whatever they are named: the export keeps each byte for byte.
    void aPersonsFilesBesideTheExportAreKept_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("the proposed name") << "017-G-01032015-31032015.txt";
        QTest::newRow("a name of the person's") << "march.txt";
    }
    void aPersonsFilesBesideTheExportAreKept()
    {
        QFETCH(QString, chosen);
        addFixtureMonth();
        QStringList theirs;
        for (const QString& name : {chosen, QStringLiteral("017-G-01032015-31032015.txt"), QStringLiteral("017-G-01112026-30112026.txt")})
            for (const char* suffix : {".old.part", ".bak.part", ".v2.part", ".k3j2a.part"})
                theirs << name + QLatin1String(suffix);
        theirs.removeDuplicates();
        const auto bytesOf = [](const QString& file) { return QByteArray("their own " + file.toUtf8() + '\n'); };
        for (const QString& file : theirs)
            writeText(out + u'/' + file, bytesOf(file));

        DialogScript script;
        script.answerFile(out + u'/' + chosen).answerOk();
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.last().text, QStringLiteral("The Export Operation is Successful done."));
        QCOMPARE(readAll(out + u'/' + chosen), ExpectedMarch);
        QStringList expected = theirs + QStringList{chosen};
        expected.sort();
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name), expected);
        for (const QString& file : theirs)
            QCOMPARE(readAll(out + u'/' + file), bytesOf(file));
    }

    // Another export into the folder tidies it while this export's work file is flushed but not
    // yet renamed into place (here: run from within this export, just before the rename): the
    // work file is held, and both exports put their files in place.
    void aWorkFileBeingPutInPlaceIsNeverRemoved_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QDate>("otherMonth");
        QTest::newRow("another month's export") << "017-G-01042015-30042015.txt" << QDate(2015, 4, 1);
        QTest::newRow("an export of the same file") << "017-G-01032015-31032015.txt" << QDate(2015, 3, 1);
    }
    void aWorkFileBeingPutInPlaceIsNeverRemoved()
    {
        QFETCH(QString, other);
        QFETCH(QDate, otherMonth);
        addFixtureMonth();
        const QString file = out + "/017-G-01032015-31032015.txt";
        QStringList held;
        bool inside = false;
        WholeFile::setBeforeRenameHook([&](const QString& work) {
            if (std::exchange(inside, true))
                return; // the other export's own rename
            MonthExport::writeFile(out + u'/' + other, otherMonth, MonthExport::lastDay(otherMonth), "017", "3 Months");
            if (QFile::exists(work))
                held << QFileInfo(work).fileName();
        });
        const auto unhook = qScopeGuard([] { WholeFile::setBeforeRenameHook({}); });

        DialogScript script;
        script.answerFile(file).answerOk();
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.last().text, QStringLiteral("The Export Operation is Successful done."));
        QCOMPARE(held.size(), 1);
        QCOMPARE(readAll(file), ExpectedMarch);
        QStringList expected{QFileInfo(file).fileName(), other};
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name), expected);
        if (other != QFileInfo(file).fileName()) {
            const QByteArray april = readAll(out + u'/' + other);
            QVERIFY2(april.startsWith("017;AB017000045;") && april.count("\r\n") == 1, april.constData());
        }
    }

    // The dialog asks before replacing the name it gives back; a name completed here with the
    // extension is asked about here, with No as the default button as the dialog's own question.
    void replacingAsksFirst()
    {
        addFixtureMonth();
        const QString existing = out + "/march.txt";
        writeText(existing, "old");
        DialogScript script;
        script.answerFile(out + "/march").answer(Dialogs::Answer::No);
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.shown().size(), 2);
        QVERIFY(script.last().text.contains("already exists"));
        QCOMPARE(script.last().buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(script.last().defaultButton, std::optional(Dialogs::Answer::No));
        QCOMPARE(readAll(existing), QByteArray("old"));

        // Enter, as on the dialog's own question, keeps the file.
        script.clear();
        script.answerFile(out + "/march").answerEnter();
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.shown().size(), 2);
        QCOMPARE(readAll(existing), QByteArray("old"));

        script.clear();
        script.answerFile(out + "/march").answer(Dialogs::Answer::Yes).answerOk();
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.shown().size(), 3);
        QCOMPARE(readAll(existing), ExpectedMarch);

        // A full name: the dialog has asked already.
        writeText(existing, "old");
        script.clear();
        script.answerFile(existing).answerOk();
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.shown().size(), 2);
        QCOMPARE(readAll(existing), ExpectedMarch);
    }

    void cancelWritesNothing()
    {
        addFixtureMonth();
        DialogScript script;
        script.answerFile(QString());
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

        // Cancel while the lines are written: an existing file stays as it was, nothing is left.
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        for (int i = 0; i < 1500; ++i)
            insertStoredRow(storedTestRow({{Col::PUCCNo, QStringLiteral("AB018%1").arg(i, 6, 10, QLatin1Char('0'))},
                                           {Col::TestDate, "2015-03-07"}}));
        QVERIFY(db.commit());
        const QString existing = out + "/march.txt";
        writeText(existing, "old");
        int reports = 0;
        const bool written = MonthExport::writeFile(existing, QDate(2015, 3, 1), QDate(2015, 3, 31), "017", "6",
                                                    [&reports](qint64 done, qint64 total) {
                                                        ++reports;
                                                        return done < total / 2;
                                                    });
        QVERIFY(!written);
        QCOMPARE(reports, 2);
        QCOMPARE(readAll(existing), QByteArray("old"));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"march.txt"});
    }

    void refusals()
    {
        addFixtureMonth();
        DialogScript script;
        script.answerOk().answerOk().answerOk();
        MonthExport::ExportMonth(QDate());
        MonthExport::ExportMonth(QDate(2016, 6, 16)); // tomorrow, in the current month
        MonthExport::ExportMonth(QDate(2016, 5, 1));  // a month without tests: no dialog
        QCOMPARE(script.shown().size(), 3);
        QCOMPARE(script.shown()[0].text, QStringLiteral("Invalid date."));
        QCOMPARE(script.shown()[0].title, QStringLiteral("Alert message"));
        QCOMPARE(script.shown()[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(script.shown()[1].text, QStringLiteral("invalid date."));
        QCOMPARE(script.shown()[2].text, QStringLiteral("No data Found"));
        QCOMPARE(script.shown()[2].title, QStringLiteral("Info"));
        QVERIFY(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void unwritableFolderIsReported()
    {
        addFixtureMonth();
        DialogScript script;
        script.answerFile(out + "/missing/march.txt").answerOk();
        MonthExport::ExportMonth(QDate(2015, 3, 10));
        QCOMPARE(script.shown().size(), 2);
        QVERIFY(script.last().text.startsWith(QStringLiteral("Error No : 75")));
        QCOMPARE(script.last().title, QStringLiteral("Export"));
        QVERIFY(!QFileInfo::exists(out + "/missing"));
    }

    // A folder that refuses a new file in it (the work file), though the chosen file there may be
    // written: the folder is named, not the file, and the file stays as it was.
    void folderRefusingTheWorkFileIsNamed_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("over an earlier export") << true;
        QTest::newRow("new name") << false;
    }
    void folderRefusingTheWorkFileIsNamed()
    {
        QFETCH(bool, earlier);
        addFixtureMonth();
        const QString folder = out + "/shut";
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/march.txt";
        const QByteArray before = "017;AB017000001;earlier export;\r\n";
        if (earlier)
            writeText(file, before);
        const QByteArray folderName = QFile::encodeName(folder);
        QVERIFY(::chmod(folderName.constData(), 0555) == 0);
        const auto reopen = qScopeGuard([&folderName] { ::chmod(folderName.constData(), 0755); });
        DialogScript script;
        script.answerFile(file).answerOk();
        {
            const PermissionsHold hold;
            if (!hold.failure().isEmpty())
                QSKIP(qPrintable(hold.failure()));
            QVERIFY(!earlier || ::access(QFile::encodeName(file).constData(), W_OK) == 0);
            MonthExport::ExportMonth(QDate(2015, 3, 10));
        }
        QCOMPARE(script.last().text, QStringLiteral("Error No : 75\r\n\r\nThe folder '%1' cannot be written (Permission "
                                                    "denied); nothing was written.")
                                         .arg(QDir::toNativeSeparators(folder)));
        QCOMPARE(script.last().title, QStringLiteral("Export"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 earlier ? QStringList{"march.txt"} : QStringList{});
        if (earlier)
            QCOMPARE(readAll(file), before);
    }
};

QTEST_MAIN(TstMonthExport)
#include "tst_month_export.moc"
