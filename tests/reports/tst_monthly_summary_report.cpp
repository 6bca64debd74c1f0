// The monthly and the summary report, made through the reports window: its stored layout, the
// header, title and period line, the figures by class, verdict and fee, the fee column and the
// no-vehicle line, its print, a database that cannot give the figures, and the toolbar after it
// closes.
#include "main_window_fixture.h"
#include "refused_reads.h"
#include "speed_limit.h"
#include "stored_tests.h"
#include "tests_db_generator.h"

#include "session/app_state.h"
#include "app/main_window.h"
#include "session/toolbar_state.h"
#include "inspection/saved_tests.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "platform/report/renderer.h"
#include "reports/frm_reports.h"
#include "reports/monthly_summary_report.h"

#include <QComboBox>
#include <algorithm>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

using Report::Control;
using Report::SectionKind;
namespace Col = SavedTests::Col;

namespace {

const QDate Today(2026, 12, 14);

void addTest(const char* date, const char* type, const char* result, double fee, const char* pucc)
{
    insertStoredRow(storedTestRow({{Col::PUCCNo, pucc},
                                   {Col::TestDate, date},
                                   {Col::VehicleType, type},
                                   {Col::Result, result},
                                   {Col::Fee, fee}}));
}

// November 2026, with a test on either side of it.
void addFixtureMonth()
{
    addTest("2026-10-31", "2W Mfg After 31st Mar 2000", "PASS", 50, "AB017000001");
    addTest("2026-11-01", "2W Mfg After 31st Mar 2000", "PASS", 60, "AB017000002");
    addTest("2026-11-03", "2w mfg on/before 31st mar 2000", "PASS", 60, "AB017000003");
    addTest("2026-11-05", "2W Mfg On/Before 31st Mar 2000", "FAIL", 60.5, "FAB017000001");
    addTest("2026-11-08", "3W Mfg After 31st Mar 2000", "PASS", 80, "AB017000004");
    addTest("2026-11-09", "3W Mfg On/Before 31st Mar 2000", "FAIL", 80, "FAB017000002");
    addTest("2026-11-10", "4W B S | | & Above", "PASS", 100, "AB017000005");
    addTest("2026-11-12", "Bus", "FAIL", 150, "FAB017000003");
    addTest("2026-11-14", "Bus", "PASS", 150, "AB017000006");
    addTest("2026-11-20", "Other", "PASS", 70, "AB017000007");
    // In none of the classes: counted among the others, its fee in no cell.
    addTest("2026-11-25", "Tractor", "FAIL", 90, "FAB017000004");
    addTest("2026-11-30", "4W less than B S | |", "PASS", 100, "AB017000008");
    addTest("2026-12-01", "Bus", "PASS", 150, "AB017000009");
}

// Figures as "cell=caption" in the order 2 Wheeler, 3 Wheeler, 4 Wheeler, Bus, Others, TOTAL
// (total, passed, rejected, fee), then the ranges.
QStringList cellsOf(const QList<QStringList>& rows, const QStringList& ranges)
{
    static const QList<QStringList> names = {
        {"Label21", "Label26", "Label31", "Fee_2Wheeler"}, {"Label22", "Label27", "Label32", "Fee_3Wheeler"},
        {"Label23", "Label28", "Label33", "Fee_4Wheeler"}, {"Bus_Total", "Bus_Pass", "Bus_Rej", "Fee_Bus"},
        {"Label24", "Label29", "Label34", "Fee_Other"},    {"Label25", "Label30", "Label35", "Fee_Total"},
    };
    QStringList out;
    for (int r = 0; r < names.size(); ++r)
        for (int c = 0; c < 4; ++c)
            out << names[r][c] + u'=' + rows[r][c];
    const QStringList rangeCells = {"Label40", "Label41", "Label42", "Label43"};
    for (int i = 0; i < 4; ++i)
        out << rangeCells[i] + u'=' + ranges[i];
    return out;
}

const QStringList NovemberCells = cellsOf(
    {{"3", "2", "1", "180.5"}, {"2", "1", "1", "160"}, {"2", "2", "0", "200"}, {"2", "1", "1", "300"}, {"2", "1", "1", "70"},
     // 180.5 is taken to the even 180 as it is added.
     {"11", "7", "4", "910"}},
    {"AB017000002", "AB017000008", "FAB017000001", "FAB017000004"});
const QStringList Nov3To25Cells = cellsOf(
    {{"2", "1", "1", "120.5"}, {"2", "1", "1", "160"}, {"1", "1", "0", "100"}, {"2", "1", "1", "300"}, {"2", "1", "1", "70"},
     {"9", "5", "4", "750"}},
    {"AB017000003", "AB017000007", "FAB017000001", "FAB017000004"});

QString toolbarState()
{
    QStringList parts;
    for (auto [index, name] : {std::pair{TbButton::New, "New"}, {TbButton::Open, "Open"}, {TbButton::Reports, "Reports"},
                               {TbButton::Backup, "Backup"}, {TbButton::Settings, "Settings"},
                               {TbButton::PageSetup, "Setup"}, {TbButton::Print, "Print"}})
        parts << QString::fromLatin1(name) + (MainToolbar::isEnabled(index) ? u'+' : u'-');
    return parts.join(u' ') + u' ' + MainToolbar::caption(TbButton::Exit);
}

// The PDF's text, each line's runs of blanks taken to one.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        lines << line.simplified();
    return lines.join(u'\n');
}

} // namespace

class TstMonthlySummaryReport : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;

    // The reports window on the Monthly page (month of year) or the Summary page (from..to),
    // Reports clicked.
    void runReport(int month, int year)
    {
        fx.click("btnReports");
        frmReports* w = frmReports::loaded();
        QVERIFY(w);
        w->SSTab1->setCurrentIndex(1);
        w->Combo1->setCurrentIndex(month - 1);
        w->Text1->setText(QString::number(year));
        w->cmeReports->click();
    }
    void runReport(const QDate& from, const QDate& to)
    {
        fx.click("btnReports");
        frmReports* w = frmReports::loaded();
        QVERIFY(w);
        w->SSTab1->setCurrentIndex(2);
        w->DTPicker1->setDate(from);
        w->DTPicker2->setDate(to);
        w->cmeReports->click();
    }

    // The fixture month's report of a state: November 2026, or the summary of 3 to 25 November.
    MonthlySummaryReport* fixtureReport(int state, bool monthly)
    {
        app().StateIndex = state;
        addFixtureMonth();
        if (monthly)
            runReport(11, 2026);
        else
            runReport(QDate(2026, 11, 3), QDate(2026, 11, 25));
        return MonthlySummaryReport::loaded();
    }

    static Control& cell(const char* name)
    {
        return MonthlySummaryReport::loaded()->Section1().control(QString::fromLatin1(name));
    }
    static Control& header(const char* name)
    {
        return MonthlySummaryReport::loaded()->Section4().control(QString::fromLatin1(name));
    }

    // The fee column as shown, or hidden with the table's rules ending at its left edge.
    static void verifyFeeColumn(bool shown)
    {
        for (const QString& name : SummaryStatistics::feeColumnControls())
            QVERIFY2(MonthlySummaryReport::loaded()->Section1().control(name).visible == shown, qPrintable(name));
        for (const QString& name : SummaryStatistics::feeColumnRules())
            QCOMPARE(MonthlySummaryReport::loaded()->Section1().control(name).width, shown ? 8385.0 : 7025.0);
    }

private slots:
    void init()
    {
        QVERIFY(fx.start());
        Clock::setFake(QDateTime(Today, QTime(15, 7, 9)));
        App& a = app();
        a.CentreName = QStringLiteral("Green Valley Emission Centre");
        a.CentreAddress1 = QStringLiteral("12 Mount Road");
        a.CentreAddress2 = QStringLiteral("Guindy");
        a.CentreAddress3 = QStringLiteral("Chennai 600032");
        a.CentrePhone = QStringLiteral("044 2250 1234");
        a.CentreLicenceNo = QStringLiteral("TN/PUC/0417");
        a.IdentificationString = QStringLiteral("Tovix 3.2 Ver 00CD-0102 Sl No 258");
    }
    void cleanup()
    {
        Clock::useSystem();
        QVERIFY(fx.finish());
    }

    // The stored layout: five sections, and the controls the program reaches by position where
    // the figures and the header expect them, with their stored captions and visibility.
    void storedLayout_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visible");
        const auto row = [](int s, int p, const char* name, const QString& caption, bool visible = true) {
            QTest::addRow("%d.%d %s", s, p, name) << s << p << QString::fromLatin1(name) << caption << visible;
        };
        row(1, 1, "Label1", "REPORT");
        row(1, 7, "Label7", "Rport  for  the  Month  of :", false);
        row(1, 8, "Label8", "Label8", false);
        row(1, 9, "Label9", "Summary  Report    From:" + QString(39, u' ') + "To:", false);
        row(1, 11, "Label11", "Label11", false);
        row(1, 12, "Label47", "License No :");
        row(1, 18, "Label50", "");
        row(3, 22, "Label21", "");
        row(3, 26, "Label25", "");
        row(3, 27, "Label26", "");
        row(3, 36, "Label35", "");
        // Each range's "to :" stands after its first number, the first number in its own room.
        row(3, 37, "Label38", "PUCC No issued for pass vehicles" + QString(3, u' ') + "From :");
        row(3, 38, "Label39", "PUCC No issued for fail vehicles" + QString(7, u' ') + "From :");
        row(3, 59, "Label52", "to :");
        row(3, 60, "Label53", "to :");
        row(3, 39, "Label40", "-");
        row(3, 42, "Label43", "-");
        row(3, 43, "Label44", "Sorry,   No one vehicle tested in this time interval.", false);
        row(3, 51, "Line18", "");
        row(3, 58, "Fee_Bus", "0");
        row(4, 1, "Label45", "Label45");
        row(4, 3, "Label48", QStringLiteral("^ ").repeated(90));
    }
    void storedLayout()
    {
        QFETCH(int, section);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, visible);
        const Report::ReportModel m = Report::ReportModel::fromDesign(MonthlySummaryReport::Design());
        QCOMPARE(m.sections.size(), 5);
        const QList<std::pair<const char*, SectionKind>> sections = {
            {"Section4", SectionKind::ReportHeader}, {"Section2", SectionKind::PageHeader}, {"Section1", SectionKind::Detail},
            {"Section3", SectionKind::PageFooter},   {"Section5", SectionKind::ReportFooter}};
        const QList<qsizetype> counts = {18, 0, 60, 3, 0};
        for (int s = 0; s < 5; ++s) {
            QCOMPARE(m.sections[s].name, QString::fromLatin1(sections[s].first));
            QCOMPARE(m.sections[s].kind, sections[s].second);
            QCOMPARE(m.sections[s].controls.size(), counts[s]);
        }
        const Control& c = m.control(section, position);
        QCOMPARE(c.name, name);
        QCOMPARE(c.caption, caption);
        QCOMPARE(c.visible, visible);
    }

    // A fixture month through the reports window: title, period line, header and footer, every
    // figure, and the fee column only in Tamil Nadu's summary report.
    void reportOfTheFixtureMonth_data()
    {
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("feeShown");
        QTest::newRow("monthly, Karnataka") << true << 12 << false;
        QTest::newRow("summary, Karnataka") << false << 12 << false;
        QTest::newRow("monthly, Tamil Nadu") << true << 23 << false;
        QTest::newRow("summary, Tamil Nadu") << false << 23 << true;
    }
    void reportOfTheFixtureMonth()
    {
        QFETCH(bool, monthly);
        QFETCH(int, state);
        QFETCH(bool, feeShown);
        MonthlySummaryReport* r = fixtureReport(state, monthly);
        QVERIFY(r);
        QVERIFY(!frmReports::loaded());
        QVERIFY(r->isVisible());
        QCOMPARE(r->windowTitle(), monthly ? QStringLiteral("Monthly Report") : QStringLiteral("Summary Report"));
        QCOMPARE(header("Label1").caption, monthly ? QStringLiteral("MONTHLY REPORT") : QStringLiteral("SUMMARY REPORT"));
        for (const char* name : {"Label7", "Label8"})
            QCOMPARE(header(name).visible, monthly);
        for (const char* name : {"Label9", "Label10", "Label11"})
            QCOMPARE(header(name).visible, !monthly);
        if (monthly) {
            QCOMPARE(header("Label8").caption, QStringLiteral(" November , 2026"));
        } else {
            QCOMPARE(header("Label10").caption, QStringLiteral("November 3, 2026"));
            QCOMPARE(header("Label11").caption, QStringLiteral("November 25, 2026"));
        }

        QCOMPARE(header("Label2").caption, QStringLiteral("Green Valley Emission Centre"));
        QCOMPARE(header("Label3").caption, QStringLiteral("12 Mount Road, Guindy"));
        QCOMPARE(header("Label4").caption, QStringLiteral("Chennai 600032"));
        QCOMPARE(header("Label5").caption, QStringLiteral("Ph: 044 2250 1234"));
        QCOMPARE(header("Label6").caption, QStringLiteral("TN/PUC/0417"));
        QCOMPARE(r->Section3().control(1).caption, QStringLiteral("03:07:09 PM  12:14:2026"));
        QCOMPARE(r->Section3().control(2).caption, app().IdentificationString);

        for (const QString& c : monthly ? NovemberCells : Nov3To25Cells) {
            const QStringList kv = c.split(u'=');
            QCOMPARE(r->Section1().control(kv[0]).caption, kv[1]);
        }
        QVERIFY(!cell("Label44").visible);
        verifyFeeColumn(feeShown);
        r->close();
    }

    // Each report starts from the stored layout: an empty month (no-vehicle line, rules shortened
    // for a hidden fee column, month line), then Tamil Nadu's summary report of a full period,
    // which shows none of that.
    void nothingCarriesOverToTheNextReport()
    {
        app().StateIndex = 23;
        addFixtureMonth();
        runReport(10, 2025);
        QVERIFY(MonthlySummaryReport::loaded());
        QVERIFY(cell("Label44").visible);
        for (const char* name : {"Label21", "Label30", "Label35", "Bus_Total", "Bus_Pass", "Bus_Rej", "Label24", "Label29"})
            QCOMPARE(cell(name).caption, QStringLiteral("0"));
        for (const char* name : {"Fee_2Wheeler", "Fee_Bus", "Fee_Other", "Fee_Total"})
            QCOMPARE(cell(name).caption, QStringLiteral("0"));
        for (const char* name : {"Label40", "Label41", "Label42", "Label43"})
            QCOMPARE(cell(name).caption, QStringLiteral("-"));
        verifyFeeColumn(false);
        MonthlySummaryReport::loaded()->close();

        runReport(QDate(2026, 11, 1), QDate(2026, 11, 30));
        QVERIFY(MonthlySummaryReport::loaded());
        QVERIFY(!cell("Label44").visible);
        QVERIFY(!header("Label7").visible && !header("Label8").visible);
        verifyFeeColumn(true);
        QCOMPARE(cell("Fee_Total").caption, QStringLiteral("910"));
        MonthlySummaryReport::loaded()->close();
    }

    // A period with passed tests only: the fail range stays "-" and no no-vehicle line.
    void passedTestsOnly()
    {
        addFixtureMonth();
        runReport(QDate(2026, 11, 1), QDate(2026, 11, 3));
        QCOMPARE(cell("Label40").caption, QStringLiteral("AB017000002"));
        QCOMPARE(cell("Label41").caption, QStringLiteral("AB017000003"));
        QCOMPARE(cell("Label42").caption, QStringLiteral("-"));
        QCOMPARE(cell("Label43").caption, QStringLiteral("-"));
        QVERIFY(!cell("Label44").visible);
        MonthlySummaryReport::loaded()->close();
    }

    void monthAcrossTheWrap_data()
    {
        QTest::addColumn<bool>("monthly");
        QTest::newRow("monthly") << true;
        QTest::newRow("summary") << false;
    }

    // A day on which the numbering went past 999999, after which Next no was set to 999991 (a
    // gap the round before had left; the counter stands at 999990 again), its tests stored out of
    // their order: the ranges run from the number of the first test issued in the month to that of
    // the last, by date and time of day, not from the lowest number to the highest, nor as the
    // numbers compare from the counter.
    void monthAcrossTheWrap()
    {
        QFETCH(bool, monthly);
        app().StateIndex = 12;
        app().CentreLabelCode = QStringLiteral("KA");
        app().CentreStationCode = QStringLiteral("01");
        fx.env->setSettings({{"PASSPUCC", "999990"}, {"FAILPUCC", "000000"}});
        const auto add = [](const char* time, const char* result, const char* number) {
            insertStoredRow(storedTestRow({{Col::PUCCNo, number},
                                           {Col::TestDate, "2026-11-10"},
                                           {Col::TestTime, time},
                                           {Col::VehicleType, "2W Mfg After 31st Mar 2000"},
                                           {Col::Result, result},
                                           {Col::Fee, 60.0}}));
        };
        add("01:00 PM", "PASS", "KA01000000");
        add("03:00 PM", "PASS", "KA01000001");
        add("09:05 AM", "PASS", "KA01999990");
        add("09:30 AM", "PASS", "KA01999992");
        add("11:00 AM", "PASS", "KA01999997");
        add("12:30 PM", "PASS", "KA01999999");
        add("02:00 PM", "FAIL", "FKA01000000");
        add("10:00 AM", "FAIL", "FKA01999999");
        if (monthly)
            runReport(11, 2026);
        else
            runReport(QDate(2026, 11, 1), QDate(2026, 11, 30));
        QVERIFY(MonthlySummaryReport::loaded());
        QCOMPARE(cell("Label40").caption, QStringLiteral("KA01999990"));
        QCOMPARE(cell("Label41").caption, QStringLiteral("KA01000001"));
        QCOMPARE(cell("Label42").caption, QStringLiteral("FKA01999999"));
        QCOMPARE(cell("Label43").caption, QStringLiteral("FKA01000000"));
        QCOMPARE(cell("Label30").caption, QStringLiteral("6"));
        QCOMPARE(cell("Label35").caption, QStringLiteral("2"));
        MonthlySummaryReport::loaded()->close();
    }

    // The preview's Print writes the report as it is shown (a PDF in the tests).
    void printedReport_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("Tamil Nadu summary")
            << 23 << false
            << QStringList{"SUMMARY REPORT", "Green Valley Emission Centre", "Ph: 044 2250 1234",
                           "License No : TN/PUC/0417", "November 3, 2026", "November 25, 2026",
                           "Type of Vehicle", "Fee (Rs)", "2 Wheeler 2 1 1 120.5", "Bus 2 1 1 300",
                           "TOTAL 9 5 4 750", "From : AB017000003 to : AB017000007",
                           "From : FAB017000001 to : FAB017000004", "03:07:09 PM 12:14:2026",
                           "Tovix 3.2 Ver 00CD-0102 Sl No 258"}
            << QStringList{"Sorry", "Rport", "MONTHLY"};
        QTest::newRow("Karnataka monthly")
            << 12 << true
            << QStringList{"MONTHLY REPORT", "Rport for the Month of : November , 2026", "3 Wheeler 2 1 1",
                           "Others 2 1 1", "TOTAL 11 7 4"}
            << QStringList{"Fee (Rs)", "910", "Sorry", "SUMMARY"};
    }
    void printedReport()
    {
        QFETCH(int, state);
        QFETCH(bool, monthly);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, absent);
        MonthlySummaryReport* r = fixtureReport(state, monthly);
        QVERIFY(r);
        // TOVIX_SCREENSHOT_DIR=folder: the report as the operator sees it, for the documentation.
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
            Report::renderPage(r->Model, 0, 96).save(QStringLiteral("%1/%2.png").arg(dir, QTest::currentDataTag()));

        r->cmdPrint->click();
        const QStringList pdfs = QDir(fx.env->printFolder()).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(pdfs.size(), 1);
        QVERIFY(pdfs[0].startsWith(QStringLiteral("MonthlySummaryReport-")));
        const QString text = pdfText(fx.env->printFolder() + u'/' + pdfs[0]);
        const QStringList textLines = text.split(u'\n');
        for (const QString& line : lines)
            QVERIFY2(std::any_of(textLines.cbegin(), textLines.cend(), [&](const QString& l) { return l.contains(line); }),
                     qPrintable(line + QStringLiteral(" not in\n") + text));
        for (const QString& word : absent)
            QVERIFY2(!text.contains(word), qPrintable(word));
        // The preview stays open after printing.
        QCOMPARE(MonthlySummaryReport::loaded(), r);
        r->close();
    }

    // Every figure prints whole, smaller where its cell must, and on one line: the summary of a
    // year of 200,000 tests at the highest fee the test window takes (three digits), and two
    // tests of Rs 6,000,000 in one month (a fee a restored database can hold).
    void figuresPrintWhole_data()
    {
        QTest::addColumn<bool>("generatedYear");
        QTest::addColumn<QString>("totalRow");
        QTest::newRow("a year of 200,000 tests at Rs 999") << true << "";
        QTest::newRow("two tests of Rs 6,000,000") << false << "TOTAL 2 1 1 12000000";
    }
    void figuresPrintWhole()
    {
        QFETCH(bool, generatedYear);
        QFETCH(QString, totalRow);
        app().StateIndex = 23; // Tamil Nadu: the summary report shows the fees
        if (generatedYear) {
            replaceWithGeneratedTests(200000, QDate(2025, 1, 1), QDate(2025, 12, 31));
            sqlExec(QStringLiteral("update tbl_Details set Fee = 999"));
            runReport(QDate(2025, 1, 1), QDate(2025, 12, 31));
        } else {
            addTest("2026-11-05", "2W Mfg After 31st Mar 2000", "PASS", 6000000, "AB017000001");
            addTest("2026-11-06", "3W Mfg After 31st Mar 2000", "FAIL", 6000000, "FAB017000001");
            runReport(QDate(2026, 11, 1), QDate(2026, 11, 30));
        }
        MonthlySummaryReport* r = MonthlySummaryReport::loaded();
        QVERIFY(r);
        const auto caption = [](const char* name) { return cell(name).caption; };
        if (generatedYear) {
            QCOMPARE(caption("Label25"), QStringLiteral("200000"));
            QCOMPARE(caption("Fee_Total"), QStringLiteral("199800000"));
            totalRow = QStringLiteral("TOTAL %1 %2 %3 %4")
                           .arg(caption("Label25"), caption("Label30"), caption("Label35"), caption("Fee_Total"));
        }
        r->cmdPrint->click();
        const QStringList pdfs = QDir(fx.env->printFolder()).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(pdfs.size(), 1);
        const QString text = pdfText(fx.env->printFolder() + u'/' + pdfs[0]);
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
            QFile::copy(fx.env->printFolder() + u'/' + pdfs[0], QStringLiteral("%1/summary %2.pdf").arg(dir, QTest::currentDataTag()));
        const QStringList lines = text.split(u'\n');
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return (l + u' ').contains(totalRow + u' '); }),
                 qPrintable(totalRow + QStringLiteral(" not in\n") + text));
        QVERIFY(!text.contains(Report::CutMark));
        int figures = 0;
        for (const Control& c : r->Section1().controls) {
            if (c.fit != Report::Fit::Figure || !c.visible)
                continue;
            ++figures;
            const Report::PrintedCaption printed = Report::printedCaption(c);
            QVERIFY2(!printed.cut && printed.text == c.caption, qPrintable(c.name + QStringLiteral(": ") + c.caption));
        }
        QCOMPARE(figures, 28);
        // TOVIX_SCREENSHOT_DIR=folder: the page, to look at.
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
            Report::renderPage(r->Model, 0, 100).save(QStringLiteral("%1/summary %2.png").arg(dir, QTest::currentDataTag()));
        r->close();
    }

    // A print that fails is shown, and the preview stays open to try again.
    void failedPrintIsShown()
    {
        MonthlySummaryReport* r = fixtureReport(12, true);
        QVERIFY(r);
        // A folder that cannot be made: below the database file.
        const QByteArray printTo = qgetenv(Printer::PrintToVariable);
        qputenv(Printer::PrintToVariable, (Database::filePath() + QStringLiteral("/pdf")).toLocal8Bit());
        fx.script->answerOk();
        r->cmdPrint->click();
        qputenv(Printer::PrintToVariable, printTo);
        QCOMPARE(fx.script->shown().size(), 1);
        QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Error No : ")));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(MonthlySummaryReport::loaded(), r);
        QVERIFY(r->isVisible());
        r->cmdPrint->click();
        QCOMPARE(QDir(fx.env->printFolder()).entryList({QStringLiteral("*.pdf")}).size(), 1);
        r->close();
    }

    // A database that cannot give the figures: the error, no report, and the toolbar as before
    // the reports window opened.
    void failingStatisticsShowNoReport()
    {
        addFixtureMonth();
        sqlExec(QStringLiteral("alter table tbl_Details rename to tbl_Gone"));
        fx.script->answerOk();
        runReport(11, 2026);
        QCOMPARE(fx.script->shown().size(), 1);
        QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Error No : ")));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QVERIFY(!MonthlySummaryReport::loaded());
        for (QWidget* w : fx.mw->findChildren<MonthlySummaryReport*>())
            QVERIFY(!w->isVisible());
        QVERIFY(!frmReports::loaded());
        QCOMPARE(app().Flags, WindowOpenFlags{});
        QCOMPARE(toolbarState(), QStringLiteral("New+ Open+ Reports+ Backup+ Settings+ Setup+ Print- Exit"));
        sqlExec(QStringLiteral("alter table tbl_Gone rename to tbl_Details"));
    }

    // The disk refuses the reads of the database (another program has just written to it), each
    // read of Reports refused in turn, on a month of many pages of tests: the failure is told and
    // no report is shown (the toolbar as before), or the report shows the figures of every test of
    // the period, never of part of them.
    void refusedReadsShowAllFiguresOrNoReport_data()
    {
        QTest::addColumn<bool>("monthly");
        QTest::newRow("monthly") << true;
        QTest::newRow("summary") << false;
    }
    void refusedReadsShowAllFiguresOrNoReport()
    {
        QFETCH(bool, monthly);
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        const char* const types[] = {"2W Mfg After 31st Mar 2000", "3W Mfg After 31st Mar 2000", "4W B S | | & Above",
                                     "Bus", "Other", "Tractor"};
        for (int i = 0; i < 600; ++i)
            addTest(qPrintable(QStringLiteral("2026-11-%1").arg(i % 30 + 1, 2, 10, QLatin1Char('0'))), types[i % 6],
                    i % 4 ? "PASS" : "FAIL", 60,
                    qPrintable(QStringLiteral("%1AB017%2").arg(i % 4 ? "" : "F").arg(i + 1, 6, 10, QLatin1Char('0'))));
        QVERIFY(db.commit());
        const auto run = [this, monthly] {
            if (monthly)
                runReport(11, 2026);
            else
                runReport(QDate(2026, 11, 3), QDate(2026, 11, 25));
        };
        const auto cells = [] {
            QStringList out;
            for (const Control& c : MonthlySummaryReport::loaded()->Section1().controls)
                out << c.name + u'=' + c.caption + (c.visible ? QString() : QStringLiteral(" hidden"));
            return out;
        };
        run();
        QVERIFY(MonthlySummaryReport::loaded());
        const QStringList whole = cells();
        MonthlySummaryReport::loaded()->close();
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the report never got through");
            fx.script->clear();
            fx.script->answerOk();
            RefusedReads refused(skip);
            QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
            run();
            const int fired = refused.end();
            if (MonthlySummaryReport* r = MonthlySummaryReport::loaded()) {
                QVERIFY(r->isVisible());
                QCOMPARE(cells(), whole);
                QVERIFY(fx.script->shown().isEmpty());
                r->close();
                if (fired == 0) {
                    QVERIFY2(skip > 0, "no read went to the disk");
                    break;
                }
                continue;
            }
            QCOMPARE(fx.script->shown().size(), 1);
            QCOMPARE(fx.script->last().text, QStringLiteral("Error No : -2147467259\r\n\r\nThe database '%1' could not be "
                                                            "used (disk I/O error).")
                                                 .arg(QDir::toNativeSeparators(Database::sqliteFileName())));
            QVERIFY(!frmReports::loaded());
            QCOMPARE(app().Flags, WindowOpenFlags{});
            QCOMPARE(toolbarState(), QStringLiteral("New+ Open+ Reports+ Backup+ Settings+ Setup+ Print- Exit"));
        }
        fx.script->clear();
    }

    // The toolbar after the report closes, by its close box or by the toolbar's Close, with or
    // without a record window open beside it.
    void toolbarAfterClosing_data()
    {
        QTest::addColumn<QString>("recordWindow");
        QTest::addColumn<bool>("byToolbar");
        QTest::addColumn<QString>("after");
        const QString none = QStringLiteral("New+ Open+ Reports+ Backup+ Settings+ Setup+ Print- Exit");
        QTest::newRow("alone, close box") << "" << false << none;
        QTest::newRow("alone, toolbar Close") << "" << true << none;
        QTest::newRow("test window, close box")
            << "btnNew" << false << "New- Open+ Reports+ Backup+ Settings- Setup+ Print- Close";
        QTest::newRow("saved-test window, toolbar Close")
            << "btnOpen" << true << "New+ Open- Reports+ Backup+ Settings+ Setup+ Print- Close";
    }
    void toolbarAfterClosing()
    {
        QFETCH(QString, recordWindow);
        QFETCH(bool, byToolbar);
        QFETCH(QString, after);
        if (!recordWindow.isEmpty())
            fx.click(recordWindow.toLatin1().constData());
        const WindowOpenFlags before = app().Flags;
        runReport(11, 2026);
        QVERIFY(MonthlySummaryReport::loaded());
        QVERIFY(app().Flags.OpenFlagSummaryReport);
        QCOMPARE(toolbarState(), QStringLiteral("New- Open- Reports- Backup- Settings- Setup- Print- Close"));
        if (byToolbar)
            fx.click("btnExit");
        else
            MonthlySummaryReport::loaded()->close();
        QVERIFY(!MonthlySummaryReport::loaded());
        QCOMPARE(app().Flags, before);
        QCOMPARE(toolbarState(), after);
    }

    // On a centre's years of tests, a month's report goes on screen; timed (the limit is held by
    // make bench).
    void onScreenWithinItsTime()
    {
        const qint64 rows = scaleTestRows();
        replaceWithGeneratedTests(rows);

        fx.click("btnReports");
        frmReports* w = frmReports::loaded();
        QVERIFY(w);
        w->SSTab1->setCurrentIndex(1);
        w->Combo1->setCurrentIndex(2);
        w->Text1->setText(QStringLiteral("2020"));
        QElapsedTimer t;
        t.start();
        w->cmeReports->click();
        const qint64 ms = t.elapsed();
        qInfo("monthly report of March 2020 on screen (%lld tests): %lld ms", rows, ms);
        QVERIFY(MonthlySummaryReport::loaded());
        QVERIFY(MonthlySummaryReport::loaded()->isVisible());
        QVERIFY(cell("Label25").caption.toLongLong() > 0);
        TOVIX_BENCH_LIMIT(ms, 300);
        MonthlySummaryReport::loaded()->close();
    }
};

QTEST_MAIN(TstMonthlySummaryReport)
#include "tst_monthly_summary_report.moc"
