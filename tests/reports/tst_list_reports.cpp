// The daily (portrait and landscape) and account reports: what each prints from a fixture
// database (header, rows, totals, page numbers), the landscape CO column, the toolbar after each
// is closed, a multi-page PDF; the list engine reads one page at a time; and the speed and memory
// of a day's and a month's report at a busy centre's density.
#include "main_window_fixture.h"
#include "refused_reads.h"
#include "speed_limit.h"
#include "stored_tests.h"
#include "tests_db_generator.h"

#include "session/app_state.h"
#include "app/main_window.h"
#include "session/state_table.h"
#include "session/toolbar_state.h"
#include "session/window_protocol.h"
#include "inspection/certificate_source.h"
#include "inspection/saved_tests.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/report/list_report.h"
#include "platform/report/paged_output.h"
#include "platform/report/paged_preview.h"
#include "platform/report/renderer.h"
#include "reports/frm_reports.h"
#include "reports/list_reports.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSqlDatabase>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <memory>

using namespace Report;
using SavedTests::Col::CerNo;
using SavedTests::Col::Fee;
using SavedTests::Col::PUCCNo;
using SavedTests::Col::Result;
using SavedTests::Col::TestDate;
using SavedTests::Col::TestTime;

namespace {

const QDate Today(2026, 12, 14);
const QDate Day(2016, 3, 5); // a Saturday
// How long a report's first page may take to go on screen before a test gives up: a wait, not a
// speed check (the time it took is a figure of speedAndMemory).
constexpr int FirstPageWaitMs = 60000;

// A test of the fixture: the stored test's values with its own number, day, time and overrides.
void addTest(int n, const QDate& day, const QMap<int, QVariant>& more = {})
{
    QMap<int, QVariant> o{{PUCCNo, QStringLiteral("AB017%1").arg(n, 6, 10, QChar(u'0'))},
                          {TestDate, day.toString(Qt::ISODate)},
                          {CerNo, double(n)},
                          {TestTime, QStringLiteral("10:%1 AM").arg(n % 60, 2, 10, QChar(u'0'))}};
    o.insert(more);
    insertStoredRow(storedTestRow(o));
}

// The cells of each detail band on a page, left to right (top to bottom within a column).
QStringList rowsOn(ListReport& list, int page)
{
    QStringList rows;
    for (const FilledSection& s : list.page(page)) {
        if (s.kind != SectionKind::Detail)
            continue;
        QList<const Control*> cells;
        for (const Control& c : s.content.controls)
            if (c.visible && !c.dataField.isEmpty())
                cells << &c;
        std::stable_sort(cells.begin(), cells.end(), [](const Control* a, const Control* b) {
            return a->left != b->left ? a->left < b->left : a->top < b->top;
        });
        QStringList texts;
        for (const Control* c : cells)
            texts << c->caption;
        rows << texts.join(u'|');
    }
    return rows;
}

// The caption of a named control as it prints on a page (first section that has it).
QString printed(ListReport& list, int page, SectionKind kind, const QString& name)
{
    for (const FilledSection& s : list.page(page))
        if (s.kind == kind)
            for (const Control& c : s.content.controls)
                if (c.name == name)
                    return c.caption;
    return QStringLiteral("<none>");
}

// Whether text prints whole in a label: wrapped at blanks within the box's width, on no more lines
// than the box's height holds (the renderer shows at least the first line).
bool fitsIn(const Control& c, const QString& text, QString* why)
{
    const QFontMetricsF fm(printFont(c));
    const QRectF used = fm.boundingRect(QRectF(0, 0, c.width, 1e6), Qt::AlignLeft | Qt::TextWordWrap, text);
    const double room = std::max(c.height, fm.height());
    *why = QStringLiteral("%1: \"%2\" needs %3 x %4 twips, the box has %5 x %6")
               .arg(c.name, text)
               .arg(used.width(), 0, 'f', 0)
               .arg(used.height(), 0, 'f', 0)
               .arg(c.width)
               .arg(room, 0, 'f', 0);
    return used.width() <= c.width + 0.5 && used.height() <= room + 0.5;
}

// The lines text takes in a label as the renderer lays it out, in the label's font or in the
// font it prints with: wrapped at blanks within the box's width, a word longer than the width
// broken where the box ends.
int linesIn(const QFont& font, const Control& c, const QString& text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(c.width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}
int linesIn(const Control& c, const QString& text)
{
    return linesIn(printFont(c), c, text);
}

// The character of the widest advance among `from` to `to` in a label's font.
QChar widestOf(const Control& c, char from, char to)
{
    const QFontMetricsF fm(printFont(c));
    QChar widest = QLatin1Char(from);
    for (char ch = from; ch <= to; ++ch)
        if (fm.horizontalAdvance(QChar(QLatin1Char(ch))) > fm.horizontalAdvance(widest))
            widest = QLatin1Char(ch);
    return widest;
}

bool hasSection(ListReport& list, int page, SectionKind kind)
{
    const QList<FilledSection> sections = list.page(page);
    return std::any_of(sections.begin(), sections.end(), [&](const FilledSection& s) { return s.kind == kind; });
}

void findAll(ListReport& list)
{
    while (list.findNextPage()) {
    }
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString pdfPageText(const QString& path, int page)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")})
        .simplified();
}

// A page as an image at 110 dpi.
QImage renderPage(ListReport& list, int page)
{
    QImage image(int(list.pageWidth() * 110 / 1440), int(list.pageHeight() * 110 / 1440), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(110.0 / 1440, 110.0 / 1440);
    list.drawPage(p, page);
    return image;
}

qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Rows numbered 0..n-1 with a key that is their number; counts what is read.
class CountingSource : public RowSource
{
public:
    explicit CountingSource(int n) : m_n(n) {}
    QStringList columns() const override { return {QStringLiteral("N")}; }
    RowBatch read(const RowKey& after, int count) override
    {
        ++reads;
        largest = std::max(largest, count);
        RowBatch b;
        for (int i = after.isEmpty() ? 0 : after[0].toInt() + 1; i < m_n && b.rows.size() < count; ++i) {
            b.rows.append(QVariantList{i});
            b.keys.append(RowKey{i});
        }
        return b;
    }
    int reads = 0;
    int largest = 0;

private:
    int m_n;
};

// Header 1000, page header 500, detail 1000, page footer 500, report footer 1500 on a page of
// 10000: 8 rows on the first page, 9 on the others; the footer fits after up to 6 rows on the
// first page and up to 7 on the others.
constexpr ControlDesign Cell[] = {{"txtN", Kind::Label, 0, 0, 2000, 240, "", {}, Align::Left, 0, false, true, "N"}};
constexpr ControlDesign PageNo[] = {{"Label1", Kind::Label, 0, 0, 2000, 240, "%p"}};
constexpr ControlDesign Sum[] = {{"Function1", Kind::Label, 0, 0, 2000, 240, "", {}, Align::Left, 0, false, true, "N"}};
constexpr SectionDesign SmallSections[] = {
    {"Section4", SectionKind::ReportHeader, 1000, {}}, {"Section2", SectionKind::PageHeader, 500, PageNo},
    {"Section1", SectionKind::Detail, 1000, Cell},     {"Section3", SectionKind::PageFooter, 500, PageNo},
    {"Section5", SectionKind::ReportFooter, 1500, Sum},
};
constexpr ReportDesign Small{"Small", "Small", {"Arial", 8}, 5000, 10000, SmallSections, 5000};

} // namespace

class TestListReports : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;

    // Runs the event loop until the report's first page is on screen.
    static bool drawnWithin(ListReportWindow* r, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!r->Preview->isDrawn(0) && t.elapsed() < ms)
            QCoreApplication::processEvents();
        return r->Preview->isDrawn(0);
    }

    void setCentre()
    {
        App& a = app();
        a.CentreName = QStringLiteral("CITY EMISSION CENTRE");
        a.CentreAddress1 = QStringLiteral("12, PARK STREET");
        a.CentreAddress2 = QStringLiteral("NEAR MAIN ROAD");
        a.CentreAddress3 = QStringLiteral("KOLKATA 700016");
        a.CentrePhone = QStringLiteral("03322334455");
        a.CentreLicenceNo = QStringLiteral("LIC/2016/77");
        a.IdentificationString = QStringLiteral("Tovix 2.3.00 00CD-0102 258");
    }

    frmReports* openReports()
    {
        fx.click("btnReports");
        frmReports* w = frmReports::loaded();
        if (w)
            w->setVisible(true);
        return w;
    }

    // The daily page on a day (or its month), through the reports window.
    ListReportWindow* daily(const QDate& day, bool byMonth = false)
    {
        frmReports* w = openReports();
        w->DTPicker5->setDate(day);
        w->Check1->setChecked(byMonth);
        w->cmeReports->click();
        if (UsesLandscapeDailyReport(app().StateIndex))
            return DailyReport_Landscape::loaded();
        return DailyReport::loaded();
    }

    AccountReport* account(const QDate& from, const QDate& to)
    {
        frmReports* w = openReports();
        w->SSTab1->setCurrentIndex(3);
        w->DTPicker3->setDate(from);
        w->DTPicker4->setDate(to);
        w->cmeReports->click();
        return AccountReport::loaded();
    }

private slots:
    void init()
    {
        QVERIFY(fx.start());
        Clock::setFake(QDateTime(Today, QTime(15, 7, 9)));
        setCentre();
    }
    void cleanup()
    {
        Clock::useSystem();
        QVERIFY(fx.finish());
    }

    // --- What each report prints ---------------------------------------------------------

    void dailyReportListsTheDay()
    {
        addTest(2, Day.addDays(-1));
        addTest(7, Day, {{TestTime, QStringLiteral("09:05 AM")}});
        addTest(0, Day, {{PUCCNo, QStringLiteral("FAB017000003")}, {Result, QStringLiteral("FAIL")},
                         {TestTime, QStringLiteral("11:40 AM")}});
        addTest(3, Day.addDays(1));
        app().CentreAddress2.clear();

        ListReportWindow* r = daily(Day);
        QVERIFY(r);
        QCOMPARE(r->objectName(), QStringLiteral("DailyReport"));
        QCOMPARE(r->windowTitle(), QStringLiteral("Daily Report"));
        ListReport& l = r->List;
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label1"), QStringLiteral("DAILY REPORT"));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label2"), QStringLiteral("CITY EMISSION CENTRE"));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label3"), QStringLiteral("12, PARK STREET, "));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label4"), QStringLiteral("KOLKATA 700016"));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label5"), QStringLiteral("Ph :03322334455"));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label6"), QStringLiteral("LIC/2016/77"));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label8"), QStringLiteral(" Saturday , March 5 , 2016"));
        QCOMPARE(printed(l, 0, SectionKind::PageHeader, "Label22"), QStringLiteral("CO"));
        QCOMPARE(printed(l, 0, SectionKind::PageFooter, "Label13"), QStringLiteral("1"));
        QCOMPARE(printed(l, 0, SectionKind::PageFooter, "Label11"), QStringLiteral("03:07:09 PM  12:14:2026"));
        QCOMPARE(printed(l, 0, SectionKind::PageFooter, "Label12"), QStringLiteral("Tovix 2.3.00 00CD-0102 258"));
        // The day's tests in the order they were saved; a failed test lists 0 as its serial.
        QCOMPARE(rowsOn(l, 0),
                 QStringList({"7|AB017000007|05/03/2016|09:05 AM|WB02AB1234|2011|2W Mfg After 31st Mar 2000|HONDA|"
                              "Petrol|0.45|1200|--|12.50|1.20|PASS",
                              "0|FAB017000003|05/03/2016|11:40 AM|WB02AB1234|2011|2W Mfg After 31st Mar 2000|HONDA|"
                              "Petrol|0.45|1200|--|12.50|1.20|FAIL"}));
        QVERIFY(l.complete());
        QCOMPARE(l.knownPages(), 1);
        r->close();
    }

    // A month on the daily page: its title and period; after it closed, a day's report is titled
    // "DAILY REPORT" again. A day without tests: the headers and no rows.
    void monthThenDayTitles()
    {
        addTest(1, QDate(2016, 2, 1));
        addTest(2, QDate(2016, 2, 29));
        addTest(3, QDate(2016, 3, 1));
        ListReportWindow* r = daily(QDate(2016, 2, 10), true);
        QVERIFY(r);
        QCOMPARE(printed(r->List, 0, SectionKind::ReportHeader, "Label1"), QStringLiteral("MONTHLY REPORT"));
        QCOMPARE(printed(r->List, 0, SectionKind::ReportHeader, "Label8"), QStringLiteral("February  2016"));
        QCOMPARE(rowsOn(r->List, 0).size(), 2);
        r->close();

        r = daily(QDate(2016, 2, 10));
        QVERIFY(r);
        QCOMPARE(printed(r->List, 0, SectionKind::ReportHeader, "Label1"), QStringLiteral("DAILY REPORT"));
        QCOMPARE(rowsOn(r->List, 0), QStringList());
        QVERIFY(hasSection(r->List, 0, SectionKind::PageHeader));
        QCOMPARE(r->List.knownPages(), 1);
        QCOMPARE(r->lblPages->text(), QStringLiteral("Pages: 1    No tests in this period."));
        r->close();
    }

    // Each test's CO in either daily report is the one its verdict compared, by the flag stored
    // with the test, whatever CHECK says now: the corrected CO marked "*", the measured one (also
    // of a test restored without a flag) as stored; the heading says which the page lists.
    void coColumnIsTheOneJudged_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("flags"); // per test: T judged on the corrected CO, F on the measured, N no flag
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("heading");
        for (const auto& [layout, state] : {std::pair{"portrait", 12}, std::pair{"landscape", 19}}) {
            QTest::addRow("%s, measured CO, corrector now on", layout)
                << state << "1" << "FN" << QStringList{"0.60", "0.60"} << "CO";
            QTest::addRow("%s, corrected CO, corrector now off", layout)
                << state << "0" << "TT" << QStringList{"0.45*", "0.45*"} << "CO*";
            QTest::addRow("%s, both on the page", layout)
                << state << "1" << "FTN" << QStringList{"0.60", "0.45*", "0.60"}
                << (state == 12 ? "CO/CO*" : "CO/ CO*"); // the landscape heading has two lines
        }
    }
    void coColumnIsTheOneJudged()
    {
        QFETCH(int, state);
        QFETCH(QString, check);
        QFETCH(QString, flags);
        QFETCH(QStringList, cells);
        QFETCH(QString, heading);
        fx.env->setSettings({{"CHECK", qPrintable(check)}});
        app().StateIndex = state;
        for (int n = 0; n < flags.size(); ++n) {
            const QChar f = flags[n];
            addTest(n + 1, Day,
                    {{SavedTests::Col::CO, QStringLiteral("0.60")},
                     {SavedTests::Col::COCorrect, QStringLiteral("0.45")},
                     {SavedTests::Col::COCorrectFlag, f == u'T' ? QVariant("True") : f == u'F' ? QVariant("False") : QVariant()}});
        }
        ListReportWindow* r = daily(Day);
        QVERIFY(r);
        if (UsesLandscapeDailyReport(state))
            QCOMPARE(app().CoCorrector, check == u"1"); // read as ever, but no longer for the column
        ListReport& l = r->List;
        QCOMPARE(printed(l, 0, SectionKind::PageHeader, "Label22"), heading);
        // Sl No., PUCC No., date, time, vehicle, mfg, type, make, fuel, then the CO column.
        QStringList shown;
        for (const QString& row : rowsOn(l, 0))
            shown << row.split(u'|').value(9);
        QCOMPARE(shown, cells);
        // The heading and the values print whole, in the column's place.
        for (const FilledSection& s : l.page(0))
            for (const Control& c : s.content.controls)
                if (c.visible && (c.name == u"Label22" || c.name == u"txtCO")) {
                    QVERIFY2(!printedCaption(c).cut, qPrintable(c.name + u' ' + c.caption));
                    QCOMPARE(c.left, l.Model.section(QStringLiteral("Section1")).control(QStringLiteral("txtCO")).left);
                }
        r->close();
    }

    void biFuelCoShowsBothRuns_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("firstRunKept");
        QTest::addColumn<QString>("cell");
        const QVariant corrected("True"), measured("False"), none;
        for (const auto& [layout, state] : {std::pair{"portrait", 12}, std::pair{"landscape", 19}}) {
            QTest::addRow("%s, petrol then LPG, measured", layout) << state << "PET - LPG" << measured << true << "0.81 / 0.21";
            QTest::addRow("%s, CNG then petrol, measured", layout) << state << "CNG - PET" << measured << true << "0.81 / 0.21";
            QTest::addRow("%s, LPG then petrol, corrected", layout) << state << "LPG - PET" << corrected << true << "0.72* / 0.19*";
            QTest::addRow("%s, petrol then CNG, no flag", layout) << state << "PET - CNG" << none << true << "0.81 / 0.21";
            QTest::addRow("%s, stored before the first run was kept", layout) << state << "PET - LPG" << measured << false << " 0.21";
            QTest::addRow("%s, stored before, corrected", layout) << state << "PET - LPG" << corrected << false << " 0.19*";
            QTest::addRow("%s, single fuel", layout) << state << "LPG" << measured << false << " 0.21";
        }
    }

    // A bi-fuel test stored with its first run shows the CO of both runs in the order they ran,
    // each as the test's own flag has it (the corrected ones marked), whole in the CO column's
    // place on two lines of its cell, so a test failed on its first run shows the CO it failed on.
    // HC and NM/RHC are as stored; a single-fuel test and one stored before the first run was kept
    // show their one CO as before.
    void biFuelCoShowsBothRuns()
    {
        QFETCH(int, state);
        QFETCH(QString, fuel);
        QFETCH(QVariant, flag);
        QFETCH(bool, firstRunKept);
        QFETCH(QString, cell);
        fx.env->setSettings({{"CHECK", "0"}});
        app().StateIndex = state;
        const QVariant notKept;
        addTest(1, Day,
                {{SavedTests::Col::Fuel, fuel},
                 {SavedTests::Col::Result, QStringLiteral("FAIL")},
                 {SavedTests::Col::CO, QStringLiteral(" 0.21")},
                 {SavedTests::Col::COCorrect, QStringLiteral(" 0.19")},
                 {SavedTests::Col::HC, QStringLiteral("  120")},
                 {SavedTests::Col::NMRHC, QStringLiteral("   60")},
                 {SavedTests::Col::COCorrectFlag, flag},
                 {Details::FirstFuelCO, firstRunKept ? QVariant(" 0.81") : notKept},
                 {Details::FirstFuelCOCorrect, firstRunKept ? QVariant(" 0.72") : notKept}});
        ListReportWindow* r = daily(Day);
        QVERIFY(r);
        ListReport& l = r->List;
        const QStringList cells = rowsOn(l, 0).value(0).split(u'|');
        QCOMPARE(cells.value(9), cell);
        QCOMPARE(cells.mid(10, 2), QStringList({"  120", "   60"}));
        QCOMPARE(cells.value(state == 12 ? 14 : 16), QStringLiteral("FAIL"));
        // Whole, in the column's place and width, within its band.
        const Section& design = l.Model.section(QStringLiteral("Section1"));
        const Control& column = design.control(QStringLiteral("txtCO"));
        for (const FilledSection& s : l.page(0))
            if (s.kind == SectionKind::Detail) {
                const Control& c = s.content.control(QStringLiteral("txtCO"));
                const PrintedCaption p = printedCaption(c);
                QVERIFY2(!p.cut && p.text == c.caption, qPrintable(p.text));
                QCOMPARE(c.left, column.left);
                QCOMPARE(c.width, column.width);
                QVERIFY(c.top + c.height <= design.height);
                QCOMPARE(p.lines, firstRunKept ? 2 : 1);
            }
        r->close();
    }

    // A period whose tests were judged first on the corrected CO, then on the measured one: each
    // page heads the column by the tests it lists. The landscape report's CO column stands in one
    // place, its title heads every page and it prints on A4 turned sideways.
    void coHeadingByPage_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("portrait") << 12;
        QTest::newRow("landscape") << 19;
    }
    void coHeadingByPage()
    {
        QFETCH(int, state);
        const bool landscape = UsesLandscapeDailyReport(state);
        fx.env->setSettings({{"CHECK", "0"}});
        app().StateIndex = state;
        for (int n = 1; n <= 60; ++n)
            addTest(n, Day,
                    {{SavedTests::Col::COCorrect, QStringLiteral("0.40")},
                     {SavedTests::Col::COCorrectFlag, n <= 30 ? QStringLiteral("True") : QStringLiteral("False")}});

        ListReportWindow* r = daily(Day);
        QVERIFY(r);
        ListReport& l = r->List;
        findAll(l);
        QCOMPARE(l.knownPages(), 3);
        QCOMPARE(printed(l, 0, SectionKind::PageHeader, "Label22"), QStringLiteral("CO*"));
        QCOMPARE(printed(l, 1, SectionKind::PageHeader, "Label22"), landscape ? QStringLiteral("CO/ CO*") : QStringLiteral("CO/CO*"));
        QCOMPARE(printed(l, 2, SectionKind::PageHeader, "Label22"), QStringLiteral("CO"));
        QCOMPARE(rowsOn(l, 0).value(0).split(u'|').value(9), QStringLiteral("0.40*"));
        QCOMPARE(rowsOn(l, 2).value(0).split(u'|').value(9), QStringLiteral("0.45"));
        const QString pdf = r->print();
        QCOMPARE(pdfPages(pdf), 3);
        if (landscape) {
            const Section& detail = l.Model.section(QStringLiteral("Section1"));
            QCOMPARE(detail.control(QStringLiteral("txtCO")).left, detail.control(QStringLiteral("TxtCO_Corr")).left);
            const QStringList first = rowsOn(l, 0).value(0).split(u'|');
            QCOMPARE(first.size(), 17);
            QCOMPARE(first.mid(13), QStringList({"1.20", "900", "70", "PASS"}));
            for (int p = 0; p < l.knownPages(); ++p) {
                QCOMPARE(printed(l, p, SectionKind::PageHeader, "Label32"), QStringLiteral("DAILY REPORT"));
                QCOMPARE(printed(l, p, SectionKind::PageFooter, "Label13"), QString::number(p + 1));
                QCOMPARE(hasSection(l, p, SectionKind::ReportHeader), p == 0);
            }
            QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("842 x 595")));
        }
        r->close();
    }

    void accountReportTotalsTheFees()
    {
        addTest(1, QDate(2016, 2, 29), {{Fee, 60.0}});
        addTest(2, QDate(2016, 3, 1), {{Fee, 60.0}});
        addTest(3, QDate(2016, 3, 2), {{Fee, 0.0}, {CerNo, 0.0}, {PUCCNo, QStringLiteral("FAB017000001")},
                                       {Result, QStringLiteral("FAIL")}});
        addTest(4, QDate(2016, 3, 31), {{Fee, 75.5}});
        addTest(5, QDate(2016, 4, 1), {{Fee, 60.0}});

        AccountReport* r = account(QDate(2016, 3, 1), QDate(2016, 3, 31));
        QVERIFY(r);
        QCOMPARE(r->windowTitle(), QStringLiteral("Account Report"));
        ListReport& l = r->List;
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label1"), QStringLiteral("ACCOUNTS REPORT"));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label3"), QStringLiteral("12, PARK STREET, NEAR MAIN ROAD"));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label5"), QStringLiteral("Ph: 03322334455"));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label8"), QStringLiteral("01/Mar/2016"));
        QCOMPARE(printed(l, 0, SectionKind::ReportHeader, "Label9"), QStringLiteral("31/Mar/2016"));
        // The days stand after "From:" and "To:" of the caption, in that order.
        const Section& header = l.Model.section(QStringLiteral("Section4"));
        QVERIFY(header.control(QStringLiteral("Label8")).left < header.control(QStringLiteral("Label9")).left);
        QCOMPARE(printed(l, 0, SectionKind::PageFooter, "Label18"), QStringLiteral("1"));
        QCOMPARE(printed(l, 0, SectionKind::PageFooter, "Label26"), QStringLiteral("Tovix 2.3.00 00CD-0102 258"));
        QCOMPARE(rowsOn(l, 0), QStringList({"AB017000002|2|01/03/2016|WB02AB1234|2W Mfg After 31st Mar 2000|PASS|60",
                                            "FAB017000001|0|02/03/2016|WB02AB1234|2W Mfg After 31st Mar 2000|FAIL|0",
                                            "AB017000004|4|31/03/2016|WB02AB1234|2W Mfg After 31st Mar 2000|PASS|75.5"}));
        QCOMPARE(printed(l, 0, SectionKind::ReportFooter, "Label20"), QStringLiteral("Total :"));
        QCOMPARE(printed(l, 0, SectionKind::ReportFooter, "Function1"), QStringLiteral("135.5"));
        // Print: one PDF of one page in the print folder, no box.
        r->cmdPrint->click();
        const QStringList pdfs = QDir(fx.env->printFolder()).entryList({QStringLiteral("AccountReport-*.pdf")});
        QCOMPARE(pdfs.size(), 1);
        QCOMPARE(pdfPages(fx.env->printFolder() + u'/' + pdfs.first()), 1);
        r->close();

        // A period without tests: no rows, a total of 0.
        r = account(QDate(2017, 1, 1), QDate(2017, 1, 31));
        QVERIFY(r);
        QCOMPARE(rowsOn(r->List, 0), QStringList());
        QCOMPARE(printed(r->List, 0, SectionKind::ReportFooter, "Function1"), QStringLiteral("0"));
        r->close();
    }

    // Pages of the account report: 56 rows on the first page and 63 on the others; the report
    // footer follows the last row, or has a page of its own when that page is full.
    void accountPages_data()
    {
        QTest::addColumn<int>("tests");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("one full page") << 56 << QList<int>{56, 0};
        QTest::newRow("three pages") << 150 << QList<int>{56, 63, 31};
        QTest::newRow("second page full") << 119 << QList<int>{56, 63, 0};
    }
    void accountPages()
    {
        QFETCH(int, tests);
        QFETCH(QList<int>, rowsPerPage);
        double sum = 0;
        QSqlDatabase::database().transaction();
        for (int n = 1; n <= tests; ++n) {
            addTest(n, Day, {{Fee, double(n % 7) * 10 + 0.25}});
            sum += double(n % 7) * 10 + 0.25;
        }
        QSqlDatabase::database().commit();
        AccountReport* r = account(Day, Day);
        QVERIFY(r);
        ListReport& l = r->List;
        findAll(l);
        QCOMPARE(l.knownPages(), int(rowsPerPage.size()));
        QCOMPARE(l.rowCount(), qint64(tests));
        int first = 1;
        for (int p = 0; p < l.knownPages(); ++p) {
            const QStringList rows = rowsOn(l, p);
            QCOMPARE(int(rows.size()), rowsPerPage[p]);
            if (!rows.isEmpty())
                QCOMPARE(rows.first().section(u'|', 1, 1), QString::number(first));
            first += int(rows.size());
            QCOMPARE(printed(l, p, SectionKind::PageFooter, "Label18"), QString::number(p + 1));
            QVERIFY(hasSection(l, p, SectionKind::PageHeader));
            QCOMPARE(hasSection(l, p, SectionKind::ReportFooter), p == l.knownPages() - 1);
        }
        QCOMPARE(printed(l, l.knownPages() - 1, SectionKind::ReportFooter, "Function1"), Num::toText(sum));

        // Printed: the same pages, the total on the last one.
        const QString pdf = r->print();
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(pdfPages(pdf), int(rowsPerPage.size()));
        const QString last = pdfPageText(pdf, int(rowsPerPage.size()));
        QVERIFY2(last.contains(QStringLiteral("Total : ") + Num::toText(sum)), qPrintable(last));
        QVERIFY(!pdfPageText(pdf, 1).contains(QStringLiteral("Total :")) || rowsPerPage.size() == 1);
        QVERIFY(pdfPageText(pdf, 1).contains(QStringLiteral("ACCOUNTS REPORT")));
        r->close();
    }

    // --- The toolbar after each report ---------------------------------------------------

    void toolbarAfterClosing_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("accountReport");
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("daily, closed by the operator") << 12 << false << false;
        QTest::newRow("daily, closed by Close") << 12 << false << true;
        QTest::newRow("landscape, closed by the operator") << 24 << false << false;
        QTest::newRow("landscape, closed by Close") << 24 << false << true;
        QTest::newRow("account, closed by the operator") << 12 << true << false;
        QTest::newRow("account, closed by Close") << 12 << true << true;
    }
    void toolbarAfterClosing()
    {
        QFETCH(int, state);
        QFETCH(bool, accountReport);
        QFETCH(bool, byCloseButton);
        app().StateIndex = state;
        ListReportWindow* r = accountReport ? static_cast<ListReportWindow*>(account(Day, Day)) : daily(Day);
        QVERIFY(r);
        const QString name = r->objectName();
        QPointer<ListReportWindow> alive(r);
        QVERIFY(!MainToolbar::isEnabled(TbButton::Reports));
        QVERIFY(!MainToolbar::isEnabled(TbButton::New));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));
        if (byCloseButton)
            fx.click("btnExit");
        else
            r->close();
        QVERIFY(!app().Flags.OpenFlagDailyReport);
        QVERIFY(!app().Flags.OpenFlagAccountReport);
        for (int b : {TbButton::New, TbButton::Open, TbButton::Reports, TbButton::Backup, TbButton::Settings,
                      TbButton::PageSetup})
            QVERIFY2(MainToolbar::isEnabled(b), qPrintable(QString::number(b)));
        QVERIFY(!MainToolbar::isEnabled(TbButton::Print));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Exit"));
        QVERIFY(TestEnv::visibleWindows(name).isEmpty());
        QTRY_VERIFY(alive.isNull());
    }

    // Tests that cannot be read: the error box, then the report closes and gives the toolbar back.
    void unreadableTestsCloseTheReport()
    {
        Database::close();
        fx.script->answerOk();
        QVERIFY(!daily(Day));
        QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Run time error : ")));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QVERIFY(!app().Flags.OpenFlagDailyReport);
        QVERIFY(MainToolbar::isEnabled(TbButton::Reports));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Exit"));
        QVERIFY(TestEnv::visibleWindows(QStringLiteral("DailyReport")).isEmpty());
    }

    // The disk refuses the reads of the database (another program has just written to it), each
    // read of a report refused in turn: its first page, a later page while the preview looks for
    // it, a page drawn again. A report is never shown or printed short without a word: either the
    // failure is told and the report closes (the toolbar given back), or it is told and the
    // report says it is incomplete (never a final page count), Print prints nothing while the
    // disk refuses, and Read again, once the disk reads, lists every test, as Print then prints.
    void refusedReadsNeverShowAShortReport_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("tests");
        QTest::addColumn<bool>("byMonth");
        QTest::newRow("the month's daily list, 25 tests") << "daily" << 25 << true;
        QTest::newRow("a day's daily list, 80 tests") << "daily" << 80 << false;
        QTest::newRow("a day's landscape list, 80 tests") << "landscape" << 80 << false;
        QTest::newRow("accounts of a day, 160 tests") << "account" << 160 << false;
    }
    void refusedReadsNeverShowAShortReport()
    {
        QFETCH(QString, report);
        QFETCH(int, tests);
        QFETCH(bool, byMonth);
        if (report == u"landscape")
            app().StateIndex = 19;
        QSqlDatabase::database().transaction();
        for (int n = 1; n <= tests; ++n)
            addTest(n, byMonth ? QDate(Day.year(), Day.month(), n % 28 + 1) : Day);
        QSqlDatabase::database().commit();
        const auto open = [&]() -> ListReportWindow* {
            if (report == u"account")
                return account(Day, Day);
            return daily(Day, byMonth);
        };
        const auto pdfs = [this] {
            return QDir(fx.env->printFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        };
        const auto readWhole = [&](ListReportWindow* r, int pages) {
            QTRY_VERIFY_WITH_TIMEOUT(r->List.complete() && !r->Preview->hasFailed(), 60000);
            QCOMPARE(r->List.rowCount(), qint64(tests));
            QCOMPARE(r->List.knownPages(), pages);
            QCOMPARE(r->lblPages->text(), QStringLiteral("Pages: %1").arg(pages));
            QVERIFY(!r->cmdReadAgain->isVisible());
        };

        // The whole report, as the disk gives it when it reads.
        int pages = 0;
        {
            ListReportWindow* r = open();
            QVERIFY(r);
            QTRY_VERIFY_WITH_TIMEOUT(r->List.complete(), 60000);
            pages = r->List.knownPages();
            readWhole(r, pages);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(pages >= (tests > 25 ? 3 : 1));
            r->close();
        }
        int closed = 0, incomplete = 0;
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the report never got through");
            fx.script->clear();
            fx.script->answerOk().answerOk();
            RefusedReads refused(skip);
            QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
            QPointer<ListReportWindow> r = open();
            // Until the preview has looked for every page and drawn what is in view, or failed.
            QTRY_VERIFY_WITH_TIMEOUT(!r || r->Preview->hasFailed() || (r->List.complete() && r->Preview->isDrawn(0)), 60000);
            if (r && r->Preview->hasFailed()) {
                // Print while the disk still refuses: the failure told, nothing printed.
                QTRY_COMPARE(fx.script->shown().size(), 1);
                r->cmdPrint->click();
                QCOMPARE(fx.script->shown().size(), 2);
                QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Run time error : ")));
                QVERIFY(pdfs().isEmpty());
            }
            if (refused.end() == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QVERIFY(r);
                readWhole(r, pages);
                if (QTest::currentTestFailed())
                    return;
                QVERIFY(fx.script->shown().isEmpty());
                r->close();
                break;
            }
            if (!r) {
                // The first page could not be read: told, and the report closed.
                ++closed;
                QCOMPARE(fx.script->shown().size(), 1);
                QVERIFY(fx.script->last().text.startsWith(QStringLiteral("Run time error : ")));
                QVERIFY(fx.script->last().text.contains(QStringLiteral("could not be used")));
                QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
                QVERIFY(!app().Flags.OpenFlagDailyReport && !app().Flags.OpenFlagAccountReport);
                QVERIFY(MainToolbar::isEnabled(TbButton::Reports));
                continue;
            }
            if (!r->Preview->hasFailed()) {
                // The refused reads were not the report's (nothing told): it is whole.
                QVERIFY(fx.script->shown().isEmpty());
                readWhole(r, pages);
                if (QTest::currentTestFailed())
                    return;
                r->close();
                continue;
            }
            ++incomplete;
            QVERIFY(fx.script->shown().first().text.startsWith(QStringLiteral("Run time error : ")));
            QVERIFY(fx.script->shown().first().text.endsWith(QString::fromLatin1(ListReportWindow::IncompleteText)));
            QCOMPARE(r->lblPages->text(),
                     QStringLiteral("Pages: %1 read; the rest could not be read.").arg(r->List.knownPages()));
            QVERIFY(r->cmdReadAgain->isVisible());
            QTest::qWait(50);
            QCOMPARE(fx.script->shown().size(), 2);
            // The disk reads again: Read again lists every test, and Print prints every page.
            r->cmdReadAgain->click();
            readWhole(r, pages);
            if (QTest::currentTestFailed())
                return;
            const QString pdf = r->print();
            QCOMPARE(pdfPages(pdf), pages);
            QVERIFY(QFile::remove(pdf));
            r->close();
        }
        QVERIFY2(closed > 0, "no first page was refused");
        if (tests > 25)
            QVERIFY2(incomplete > 0, "no later page was refused");
        QCOMPARE(fx.script->unexpected(), 0);
        fx.script->clear();
    }

    // --- Columns -------------------------------------------------------------------------

    // The widest value each column prints (the longest of its kind, in the widest characters it
    // may hold) stands whole in its box, in the font the report prints with, on every report that
    // has the column. A reading holds five characters ("19999" ppm of HC from a failing two-stroke
    // vehicle), "#" standing for the widest digit of the box's font; each reading column of each
    // daily report has its own row.
    void columnsHoldTheirWidestValues_data()
    {
        QTest::addColumn<QString>("report"); // empty: every report that has the column
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("widest");
        QTest::newRow("six-digit serial") << "" << "CerNo" << "888888";
        QTest::newRow("failed test of a three-letter label code") << "" << "PUCCNo" << "FWWW017888888";
        QTest::newRow("test date") << "" << "TestDate" << "28/12/2026";
        QTest::newRow("test time") << "" << "TestTime" << "12:59 PM";
        QTest::newRow("registration") << "" << "VehicleNo" << "MH12AB1234";
        QTest::newRow("registration of wide letters") << "" << "VehicleNo" << "WW00WW0000";
        QTest::newRow("year of manufacture") << "" << "DateOfMfg" << "2026";
        QTest::newRow("longest vehicle type") << "" << "VehicleType" << "3W Mfg On/Before 31st Mar 2000";
        QTest::newRow("vehicle type, longest first word") << "" << "VehicleType" << "4W less than B S | |";
        QTest::newRow("fuel") << "" << "Fuel" << "Petrol";
        QTest::newRow("result") << "" << "Result" << "PASS";
        QTest::newRow("fee") << "" << "Fee" << "999";
        const struct {
            const char* report;
            const char* orientation;
            QList<const char*> readings;
        } readingColumns[] = {
            {"DailyReport", "portrait", {"CO", "HC", "NM/RHC", "CO2", "O2"}},
            {"DailyReport_Landscape", "landscape", {"CO", "COCorrect", "HC", "NM/RHC", "CO2", "O2", "RPM", "OilTemp"}},
        };
        for (const auto& r : readingColumns)
            for (const char* field : r.readings)
                QTest::addRow("%s %s, five digits", r.orientation, field) << r.report << field << "#####";
    }
    void columnsHoldTheirWidestValues()
    {
        QFETCH(QString, report);
        QFETCH(QString, field);
        QFETCH(QString, widest);
        const std::unique_ptr<ListReportWindow> reports[] = {std::make_unique<DailyReport>(),
                                                             std::make_unique<DailyReport_Landscape>(),
                                                             std::make_unique<AccountReport>()};
        int boxes = 0;
        for (const auto& r : reports) {
            if (!report.isEmpty() && r->Model.name != report)
                continue;
            for (const Control& c : r->Model.section(QStringLiteral("Section1")).controls) {
                if (c.dataField != field)
                    continue;
                ++boxes;
                const QString text = QString(widest).replace(u'#', widestOf(c, '0', '9'));
                QString why;
                QVERIFY2(fitsIn(c, text, &why), qPrintable(r->Model.name + u' ' + why));
                QVERIFY2(linesIn(c, text) <= std::max(1, int(c.height / QFontMetricsF(printFont(c)).height())),
                         qPrintable(r->Model.name + u' ' + c.name + QStringLiteral(": \"") + text + u'"'));
            }
        }
        QVERIFY(boxes > 0);
    }

    // A ten-character registration (two letters, two digits, two letters, four digits) made of the
    // widest letter and the widest digit of the report's font prints on one line in both daily
    // reports: laid out as the renderer lays it out, and in the printed page. So do registrations
    // of wide letters in the other ten-character forms (Bharat series, Delhi's).
    void registrationsPrintOnOneLine_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("portrait (Karnataka)") << 12;
        QTest::newRow("landscape (West Bengal)") << 19;
    }
    void registrationsPrintOnOneLine()
    {
        QFETCH(int, state);
        app().StateIndex = state;
        const ReportModel design = ReportModel::fromDesign(UsesLandscapeDailyReport(state) ? DailyReport_Landscape::Design()
                                                                                          : DailyReport::Design());
        const Control& box = design.section(QStringLiteral("Section1")).control(QStringLiteral("txtVehicleNo"));
        const QChar l = widestOf(box, 'A', 'Z');
        const QChar d = widestOf(box, '0', '9');
        const QString widest = QString(l) + l + d + d + l + l + d + d + d + d;
        qInfo("%s: widest registration %s, %.0f twips in a box of %.0f", qPrintable(design.name), qPrintable(widest),
              QFontMetricsF(printFont(box)).horizontalAdvance(widest), box.width);

        const QStringList registrations{widest, QStringLiteral("WB02WA0000"), QStringLiteral("MM88MW8888"),
                                        QString(d) + d + QStringLiteral("BH") + d + d + d + d + l + l,
                                        QStringLiteral("DL1C") + l + l + d + d + d + d};
        for (int i = 0; i < registrations.size(); ++i)
            addTest(i + 1, Day, {{SavedTests::Col::VehicleNo, registrations[i]}});
        ListReportWindow* r = daily(Day);
        QVERIFY(r);
        QCOMPARE(r->Model.name, design.name);
        const QString page = pdfPageText(r->print(), 1);
        const Control printedBox = r->Model.section(QStringLiteral("Section1")).control(QStringLiteral("txtVehicleNo"));
        r->close();
        for (const QString& reg : registrations) {
            QVERIFY2(page.contains(u' ' + reg + u' '), qPrintable(reg + QStringLiteral(" not whole in: ") + page));
            QVERIFY2(linesIn(printedBox, reg) == 1, qPrintable(reg));
        }
    }

    // Five-digit readings in every reading column print whole on the page, in both daily reports
    // and in either CO column of the landscape one: a failing two-stroke vehicle reads HC above
    // 9,999 ppm. Each column holds its own value, so a cut one is missed by name.
    void fiveDigitReadingsPrintWhole_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("flag"); // COCorrectFlag of the test
        QTest::newRow("portrait (Karnataka)") << 12 << "False";
        QTest::newRow("portrait, corrected CO") << 12 << "True";
        QTest::newRow("landscape (West Bengal)") << 19 << "False";
        QTest::newRow("landscape, corrected CO") << 19 << "True";
    }
    void fiveDigitReadingsPrintWhole()
    {
        QFETCH(int, state);
        QFETCH(QString, flag);
        app().StateIndex = state;
        // tbl_Details ordinals of the readings.
        const QMap<QString, int> ordinal{{"COCorrect", 23}, {"HC", 24}, {"NM/RHC", 25}, {"CO2", 26},
                                         {"O2", 27},        {"CO", 29}, {"RPM", 30},    {"OilTemp", 31}};
        const QMap<QString, QString> reading{{"COCorrect", "17777"}, {"HC", "19999"}, {"NM/RHC", "29999"},
                                             {"CO2", "38888"},       {"O2", "48888"}, {"CO", "18888"},
                                             {"RPM", "59999"},       {"OilTemp", "68888"}};
        QMap<int, QVariant> values{{SavedTests::Col::Make, QStringLiteral("MAHINDRA & MAHINDRA TWO WHEELERS LIMITED")},
                                   {SavedTests::Col::COCorrectFlag, flag}};
        for (auto it = reading.begin(); it != reading.end(); ++it)
            values.insert(ordinal.value(it.key()), it.value());
        addTest(1, Day, values);
        ListReportWindow* r = daily(Day);
        QVERIFY(r);
        QCOMPARE(r->Model.name, UsesLandscapeDailyReport(state) ? QStringLiteral("DailyReport_Landscape")
                                                                : QStringLiteral("DailyReport"));
        const QString page = pdfPageText(r->print(), 1);
        int columns = 0;
        for (const Control& c : r->Model.section(QStringLiteral("Section1")).controls) {
            if (!c.visible || !reading.contains(c.dataField))
                continue;
            ++columns;
            // The CO column holds the CO the test was judged on, a corrected one marked.
            const QString value = c.name == u"txtCO" && flag == u"True" ? reading.value(QStringLiteral("COCorrect")) + u'*'
                                                                        : reading.value(c.dataField);
            QVERIFY2(page.contains(u' ' + value + u' '), qPrintable(c.name + u' ' + value + QStringLiteral(" not whole in: ") + page));
            Control filled = c;
            filled.caption = value;
            const PrintedCaption asPrinted = printedCaption(filled);
            QVERIFY(!asPrinted.cut);
            QCOMPARE(linesIn(asPrinted.font, c, value), 1);
        }
        QCOMPARE(columns, UsesLandscapeDailyReport(state) ? 7 : 5);
        r->close();
    }

    // The longest value of each kind prints whole in every list report, smaller where its box
    // must: a registration of seventeen characters (what the test window takes), the highest
    // serial, the highest fee the test window takes and a fee total of a year's tests at that fee,
    // and the longest certificate numbers the centre's codes give (a three-letter label code, a
    // ten-character station code: a failed test's has twenty characters), in letters and digits
    // and in the widest letters, each on its one line.
    void longestValuesPrintWhole_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("accounts");
        QTest::newRow("daily, portrait (Karnataka)") << 12 << false;
        QTest::newRow("daily, landscape (West Bengal)") << 19 << false;
        QTest::newRow("account") << 12 << true;
    }
    void longestValuesPrintWhole()
    {
        QFETCH(int, state);
        QFETCH(bool, accounts);
        app().StateIndex = state;
        const QString registration = QStringLiteral("KA 01 AB 1234 TMP");
        addTest(999999, Day, {{SavedTests::Col::VehicleNo, registration}, {Fee, 999.0}});
        // With the first, a year of 200,000 tests at Rs 999.
        addTest(1, Day, {{Fee, 200000 * 999.0 - 999}, {SavedTests::Col::VehicleNo, QStringLiteral("WB 02 WA 0000 WWW")}});
        const QStringList numbers{QStringLiteral("FKAR1234567890999999"), QStringLiteral("KAR1234567890999999"),
                                  QStringLiteral("FWWWWWWWWWWWWW999999"), QStringLiteral("WWWWWWWWWWWWW999999")};
        for (int i = 0; i < numbers.size(); ++i)
            addTest(2 + i, Day, {{PUCCNo, numbers[i]}, {Fee, 0.0}});
        ListReportWindow* r = accounts ? account(Day, Day) : daily(Day);
        QVERIFY(r);
        QVERIFY(drawnWithin(r, FirstPageWaitMs));
        findAll(r->List);
        int values = 0;
        for (const FilledSection& s : r->List.page(0))
            for (const Control& c : s.content.controls) {
                if (!c.visible || c.dataField.isEmpty())
                    continue;
                ++values;
                const PrintedCaption printed = printedCaption(c);
                QVERIFY2(!printed.cut && printed.text == c.caption, qPrintable(c.name + QStringLiteral(": ") + c.caption));
                if (c.fit == Fit::Figure)
                    QCOMPARE(linesIn(printed.font, c, c.caption), 1);
            }
        QVERIFY(values > 0);
        // TOVIX_SCREENSHOT_DIR=folder: the page, to look at.
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
            renderPage(r->List, 0).save(QStringLiteral("%1/%2.png").arg(dir, QTest::currentDataTag()));
        const QString page = pdfPageText(r->print(), 1);
        r->close();
        QVERIFY2(page.contains(QStringLiteral(" 999999 ")), qPrintable(page));
        for (const QString& number : numbers)
            QVERIFY2(page.contains(u' ' + number + u' '), qPrintable(number + QStringLiteral(" not whole in: ") + page));
        if (accounts) {
            QVERIFY2(page.contains(QStringLiteral(" 199799001 ")), qPrintable(page));
            QVERIFY2(page.contains(u' ' + registration + u' '), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("Total : 199800000")), qPrintable(page));
        }
        QVERIFY(!page.contains(CutMark));
    }

    // A real make within the test window's 30 characters prints whole in both daily reports:
    // where its words wrapped whole take more lines than the column holds even at the least
    // size, its lines are filled to the column's width.
    void realMakesPrintWhole_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("portrait (Karnataka)") << 12;
        QTest::newRow("landscape (West Bengal)") << 19;
    }
    void realMakesPrintWhole()
    {
        QFETCH(int, state);
        app().StateIndex = state;
        const QStringList makes{QStringLiteral("MAHINDRA TWO WHEELERS LIMITED"), QStringLiteral("ROYAL ENFIELD MOTORS LIMITED"),
                                QStringLiteral("HARLEY-DAVIDSON MOTOR COMPANY"), QStringLiteral("KINETIC ENGINEERING LTD (PUNE)")};
        for (int i = 0; i < makes.size(); ++i)
            addTest(i + 1, Day, {{SavedTests::Col::Make, makes[i]}});
        ListReportWindow* r = daily(Day);
        QVERIFY(r);
        QVERIFY(drawnWithin(r, FirstPageWaitMs));
        QStringList printedMakes;
        for (const FilledSection& s : r->List.page(0))
            if (s.kind == SectionKind::Detail) {
                const Control& cell = s.content.control(QStringLiteral("txtMake"));
                const PrintedCaption printed = printedCaption(cell);
                QVERIFY2(!printed.cut && printed.text == cell.caption && printed.font.pixelSize() >= leastPixelSize(cell),
                         qPrintable(cell.caption + QStringLiteral(" printed ") + printed.text));
                printedMakes << cell.caption;
            }
        printedMakes.sort();
        QStringList sorted = makes;
        sorted.sort();
        QCOMPARE(printedMakes, sorted);
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
            renderPage(r->List, 0).save(QStringLiteral("%1/makes %2.png").arg(dir, QTest::currentDataTag()));
        const QString page = pdfPageText(r->print(), 1);
        r->close();
        QVERIFY2(!page.contains(CutMark), qPrintable(page));
    }

    // A value longer than its box holds even at its least size ends in the mark on the page,
    // never cut silently: a make longer than the daily report's two lines.
    void aValueTooLongEndsInTheMark_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("portrait (Karnataka)") << 12;
        QTest::newRow("landscape (West Bengal)") << 19;
    }
    void aValueTooLongEndsInTheMark()
    {
        QFETCH(int, state);
        app().StateIndex = state;
        const QString make = QStringLiteral("BAJAJ AUTO LIMITED TWO AND THREE WHEELER DIVISION AKURDI PUNE MAHARASHTRA");
        addTest(1, Day, {{SavedTests::Col::Make, make}});
        ListReportWindow* r = daily(Day);
        QVERIFY(r);
        QVERIFY(drawnWithin(r, FirstPageWaitMs));
        const Control* cell = nullptr;
        const QList<FilledSection> sections = r->List.page(0);
        for (const FilledSection& s : sections)
            if (s.kind == SectionKind::Detail)
                cell = &s.content.control(QStringLiteral("txtMake"));
        QVERIFY(cell);
        const PrintedCaption printed = printedCaption(*cell);
        QVERIFY(printed.cut);
        QVERIFY(printed.text.endsWith(CutMark));
        QVERIFY(make.startsWith(printed.text.chopped(1)));
        if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
            renderPage(r->List, 0).save(QStringLiteral("%1/make %2.png").arg(dir, QTest::currentDataTag()));
        const QString page = pdfPageText(r->print(), 1);
        r->close();
        QVERIFY2(page.contains(CutMark), qPrintable(page));
    }

    // No two boxes of a detail band share room unless they stand in the same place (the two CO
    // boxes of the landscape report, of which one shows), and every column heading stands whole
    // in its box.
    void columnsKeepApart()
    {
        const std::unique_ptr<ListReportWindow> reports[] = {std::make_unique<DailyReport>(),
                                                             std::make_unique<DailyReport_Landscape>(),
                                                             std::make_unique<AccountReport>()};
        for (const auto& r : reports) {
            const QList<Control>& detail = r->Model.section(QStringLiteral("Section1")).controls;
            for (qsizetype i = 0; i < detail.size(); ++i)
                for (qsizetype j = i + 1; j < detail.size(); ++j) {
                    const Control& a = detail[i];
                    const Control& b = detail[j];
                    if (a.left == b.left && a.top == b.top)
                        continue;
                    const QRectF ra(a.left, a.top, a.width, a.height), rb(b.left, b.top, b.width, b.height);
                    QVERIFY2(!ra.intersects(rb), qPrintable(r->Model.name + u' ' + a.name + u' ' + b.name));
                }
            for (const Control& c : r->Model.section(QStringLiteral("Section2")).controls) {
                if (c.kind != Kind::Label || c.caption.startsWith(u'~') || c.caption.startsWith(u'^'))
                    continue;
                QString why;
                QVERIFY2(fitsIn(c, c.caption, &why), qPrintable(r->Model.name + u' ' + why));
            }
        }
    }

    // --- The list engine -----------------------------------------------------------------

    // Pages are found one at a time, each reading no more than its rows and one more; a page
    // drawn again reads only its own rows; the sums cover the rows listed.
    void enginePagesByKey_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("none") << 0 << QList<int>{0};
        QTest::newRow("footer fits") << 4 << QList<int>{4};
        QTest::newRow("footer after a full first page") << 8 << QList<int>{8, 0};
        QTest::newRow("footer does not fit on the first page") << 7 << QList<int>{7, 0};
        QTest::newRow("footer on the last rows' page") << 8 + 9 + 3 << QList<int>{8, 9, 3};
        QTest::newRow("footer does not fit on a later page") << 8 + 8 << QList<int>{8, 8, 0};
    }
    void enginePagesByKey()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, rowsPerPage);
        ListReport l(Small);
        auto* source = new CountingSource(rows);
        l.setSource(std::unique_ptr<RowSource>(source));
        QVERIFY(l.findNextPage());
        QCOMPARE(source->reads, 1);
        findAll(l);
        QCOMPARE(l.knownPages(), int(rowsPerPage.size()));
        QVERIFY(source->largest <= 10);
        int next = 0;
        for (int p = 0; p < l.knownPages(); ++p) {
            const QStringList got = rowsOn(l, p);
            QStringList want;
            for (int i = 0; i < rowsPerPage[p]; ++i)
                want << QString::number(next++);
            QCOMPARE(got, want);
            QCOMPARE(printed(l, p, SectionKind::PageHeader, "Label1"), QString::number(p + 1));
        }
        const double sum = double(rows) * (rows - 1) / 2;
        QCOMPARE(l.total(QStringLiteral("N")), sum);
        QCOMPARE(printed(l, l.knownPages() - 1, SectionKind::ReportFooter, "Function1"), Num::toText(sum));
        // Page 0 again: read once (unless it is the page read last), then kept.
        const int before = source->reads;
        rowsOn(l, 0);
        QCOMPARE(source->reads, before + (l.knownPages() > 1 && rowsPerPage[0] > 0 ? 1 : 0));
        rowsOn(l, 0);
        QCOMPARE(source->reads, before + (l.knownPages() > 1 && rowsPerPage[0] > 0 ? 1 : 0));
    }

    // The preview shows the first page before the rest is read, and finds the rest while idle; also
    // when its first paint comes late (a busy machine; a preview not yet shown when its wait for
    // the first paint is over): the search begins at the end of that wait or at the paint,
    // whichever comes first.
    void previewFindsPagesWhenIdle_data()
    {
        QTest::addColumn<bool>("lateFirstPaint");
        QTest::newRow("first paint at once") << false;
        QTest::newRow("first paint after the wait") << true;
    }
    void previewFindsPagesWhenIdle()
    {
        QFETCH(bool, lateFirstPaint);
        ListReport l(Small);
        l.setSource(std::make_unique<CountingSource>(5000));
        PagedPreviewPane pane(&l);
        pane.resize(600, 800);
        pane.start();
        QCOMPARE(l.knownPages(), 1);
        if (lateFirstPaint)
            QTest::qWait(400); // not shown: no paint before the wait is over
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QTRY_VERIFY(pane.isDrawn(0));
        QTRY_VERIFY_WITH_TIMEOUT(l.complete(), 20000);
        QCOMPARE(pane.pageCount(), 1 + 554 + 1); // 8, 554 x 9, then 6 rows with the footer
        QVERIFY(!pane.isDrawn(pane.pageCount() - 1));
    }

    // The first page goes on screen before any later page is looked for: the wait for it does
    // not grow with the period's tests (here 12 pages of them); the rest is found afterwards.
    void firstPageOnScreenBeforeTheRest()
    {
        QSqlDatabase::database().transaction();
        for (int n = 1; n <= 320; ++n)
            addTest(n, Day);
        QSqlDatabase::database().commit();
        // The pages known when the preview's pages are first painted.
        struct FirstPaint : QObject
        {
            int known = -1;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (known < 0 && event->type() == QEvent::Paint && watched->isWidgetType()) {
                    const QWidget* w = static_cast<QWidget*>(watched);
                    if (w->parentWidget() && qobject_cast<PagedPreviewPane*>(w->parentWidget()->parentWidget()))
                        if (ListReportWindow* r = DailyReport::loaded())
                            known = r->List.knownPages();
                }
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        ListReportWindow* r = daily(Day);
        QVERIFY(r);
        QVERIFY(drawnWithin(r, FirstPageWaitMs));
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.known, 1);
        QTRY_VERIFY(r->List.complete());
        QCOMPARE(r->List.rowCount(), 320);
        r->close();
    }

    // Pictures of the reports window and of a day's report for the documentation, written into
    // the folder $TOVIX_SHOTS when it is set.
    void pictures()
    {
        const QString folder = qEnvironmentVariable("TOVIX_SHOTS");
        if (folder.isEmpty())
            QSKIP("TOVIX_SHOTS not set");
        replaceWithGeneratedTests(2000, QDate(2020, 2, 1), QDate(2020, 2, 7));
        fx.mw->resize(1100, 900);
        frmReports* w = openReports();
        w->DTPicker5->setDate(QDate(2020, 2, 5));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->grab().save(folder + QStringLiteral("/reports-window.png")));
        w->cmeReports->click();
        ListReportWindow* r = DailyReport::loaded();
        QVERIFY(r);
        QVERIFY(drawnWithin(r, FirstPageWaitMs));
        QTest::qWait(200);
        QVERIFY(fx.mw->grab().save(folder + QStringLiteral("/daily-report.png")));
        QVERIFY(renderPage(r->List, 0).save(folder + QStringLiteral("/daily-report-page.png")));
        r->close();
        AccountReport* a = account(QDate(2020, 2, 1), QDate(2020, 2, 7));
        QVERIFY(a);
        findAll(a->List);
        QVERIFY(renderPage(a->List, 0).save(folder + QStringLiteral("/account-report-page.png")));
        QVERIFY(renderPage(a->List, a->List.knownPages() - 1).save(folder + QStringLiteral("/account-report-last.png")));
        a->close();
        app().StateIndex = 19;
        r = daily(QDate(2020, 2, 5));
        QVERIFY(r);
        QVERIFY(renderPage(r->List, 1).save(folder + QStringLiteral("/landscape-report-page.png")));
        r->close();
    }

    // --- Speed and memory at a busy centre ---------------------------------------------

    // A centre's density (about 275 tests a day): a day's report on screen, a month's account
    // report's first page and its whole PDF, timed (their limits are held by make bench); the
    // program stays small.
    // TOVIX_SCALE_ROWS spreads that many tests over ten years instead (1000000 for the figures),
    // and TOVIX_SCALE_DB names a ready database of ten years to copy and use (the generator's
    // own memory then stays out of the figure).
    void speedAndMemory()
    {
        Database::close();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(Database::filePath() + QLatin1String(suffix));
        const QString ready = qEnvironmentVariable("TOVIX_SCALE_DB");
        const bool decade = !ready.isEmpty() || qEnvironmentVariableIsSet("TOVIX_SCALE_ROWS");
        if (!ready.isEmpty()) {
            QVERIFY(QFile::copy(ready, Database::filePath()));
        } else {
            TestsDbOptions opts;
            opts.rows = decade ? scaleTestRows() : 20000;
            opts.firstDate = decade ? QDate(2015, 1, 1) : QDate(2020, 1, 1);
            opts.lastDate = decade ? QDate(2024, 12, 31) : QDate(2020, 3, 12);
            generateTestsDatabase(Database::filePath(), opts);
        }
        const bool generatedLarge = ready.isEmpty() && decade;
        Database::open();
        const QDate day = decade ? QDate(2020, 3, 5) : QDate(2020, 2, 5);
        const QDate month = decade ? QDate(2020, 3, 1) : QDate(2020, 2, 1);
        const qint64 rssBefore = residentKiB();

        QElapsedTimer t;
        t.start();
        ListReportWindow* r = daily(day);
        QVERIFY(r);
        QVERIFY(drawnWithin(r, FirstPageWaitMs));
        const double dayMs = t.nsecsElapsed() / 1e6;
        findAll(r->List);
        qInfo("day's report (%lld tests, %d pages) on screen: %.1f ms", r->List.rowCount(), r->List.knownPages(), dayMs);
        QVERIFY(r->List.rowCount() > 100);
        r->close();

        t.restart();
        AccountReport* a = account(month, month.addMonths(1).addDays(-1));
        QVERIFY(a);
        QVERIFY(drawnWithin(a, FirstPageWaitMs));
        const double firstMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const QString pdf = a->print();
        const double pdfMs = t.nsecsElapsed() / 1e6;
        const int pages = a->List.knownPages();
        qInfo("month's account report (%lld tests): first page on screen %.1f ms, PDF of %d pages %.1f ms",
              a->List.rowCount(), firstMs, pages, pdfMs);
        QVERIFY(a->List.rowCount() > 5000);
        QCOMPARE(pdfPages(pdf), pages);
        const qint64 rss = residentKiB();
        qInfo("resident memory: %.1f MiB (%.1f MiB before the reports)", rss / 1024.0, rssBefore / 1024.0);
        a->close();

        // Every test of the database: each page is read from where the one before ended, so
        // finding them all costs in proportion to the rows, and their rows are not kept.
        t.restart();
        a = account(decade ? QDate(2015, 1, 1) : QDate(2020, 1, 1), decade ? QDate(2024, 12, 31) : QDate(2020, 3, 12));
        QVERIFY(a);
        findAll(a->List);
        const double allMs = t.nsecsElapsed() / 1e6;
        const qint64 allRows = a->List.rowCount();
        qInfo("account report of every test (%lld tests, %d pages) found in %.1f ms; resident memory %.1f MiB",
              allRows, a->List.knownPages(), allMs, residentKiB() / 1024.0);
        a->close();
        TOVIX_BENCH_LIMIT(allMs, 40.0 * allRows / 1000); // 40 ms per 1000 rows

        TOVIX_BENCH_LIMIT(dayMs, 1000);
        TOVIX_BENCH_LIMIT(firstMs, 1000);
        TOVIX_BENCH_LIMIT(pdfMs, 12000);
        QVERIFY2(rss - rssBefore < 60 * 1024, qPrintable(QString::number(rss - rssBefore)));
        if (!generatedLarge) // the generator's own memory would count too
            QVERIFY2(rss < 150 * 1024, qPrintable(QString::number(rss)));
    }
};

QTEST_MAIN(TestListReports)
#include "tst_list_reports.moc"
