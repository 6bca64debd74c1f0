// The report engine: a design copied afresh per build, controls by position and by name, the
// renderer's twip geometry on an image, page layout of headers and footers, and printing to PDF.
#include "failing_write.h"

#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/report/page_source.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "platform/tovix_error.h"

#include <QDir>
#include <QPageLayout>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Report;

namespace {

constexpr ControlDesign Detail[] = {
    {"Title", Kind::Label, 1440, 0, 5760, 400, "CERTIFICATE OF TEST", {"Arial", 14, true}, Align::Centre},
    {"Box", Kind::Rectangle, 1440, 1440, 1440, 1440},
    {"Hidden", Kind::Rectangle, 4320, 1440, 1440, 1440, "", {}, Align::Left, 0, false, false},
    {"Value", Kind::Label, 1440, 3240, 4000, 300, "Label43"},
    {"Red", Kind::Label, 1440, 3600, 4000, 300, "RED TEXT", {}, Align::Left, qRgb(255, 0, 0), true},
    {"Photo", Kind::Image, 7200, 1440, 1440, 1440},
    {"Long", Kind::Label, 1440, 5000, 1440, 240, "WORDS THAT WRAP BEYOND THE BOX OF THIS LABEL"},
};
constexpr SectionDesign Sections[] = {
    {"Section4", SectionKind::ReportHeader, 240, {}},
    {"Section2", SectionKind::PageHeader, 0, {}},
    {"Section1", SectionKind::Detail, 4500, Detail},
    {"Section3", SectionKind::PageFooter, 0, {}},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};
constexpr ReportDesign Design{"dsrSample", "Sample", {"Arial", 8.25}, 11906, 16838, Sections};

// A page of repeated detail bands: header and footer on every page.
constexpr ControlDesign Row[] = {{"Cell", Kind::Label, 0, 0, 2000, 240, "row"}};
constexpr ControlDesign Head[] = {{"Heading", Kind::Label, 0, 0, 2000, 240, "HEADING"}};
constexpr ControlDesign Foot[] = {{"Page", Kind::Label, 0, 0, 2000, 240, "FOOT"}};

int darkPixels(const QImage& image, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

// A report of one control on a blank A4 page, no header.
ReportModel oneControl(const ControlDesign& control)
{
    static ControlDesign controls[1];
    static SectionDesign sections[1];
    controls[0] = control;
    sections[0] = {"Section1", SectionKind::Detail, 16000, controls};
    return ReportModel::fromDesign(ReportDesign{"dsrOne", "One", {"Arial", 8.25}, 11906, 16838, sections});
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs a write that is to fail; its TovixError (number 0: it did not fail).
TovixError failureOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const TovixError& e) {
        return e;
    }
    return TovixError(0, QString());
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void everyBuildStartsFromTheDesign()
    {
        ReportModel first = ReportModel::fromDesign(Design);
        first.control(3, 4).caption = QStringLiteral("changed");
        first.section(QStringLiteral("Section1")).control(QStringLiteral("Box")).left += 500;
        const ReportModel second = ReportModel::fromDesign(Design);
        QCOMPARE(second.control(3, 4).caption, QStringLiteral("Label43"));
        QCOMPARE(second.section(3).control(QStringLiteral("Box")).left, 1440.0);
        // The control's own font, or the report's.
        QCOMPARE(second.control(3, 1).fontFamily, QStringLiteral("Arial"));
        QCOMPARE(second.control(3, 1).fontPoints, 14.0);
        QVERIFY(second.control(3, 1).bold);
        QCOMPARE(second.control(3, 4).fontPoints, 8.25);
        QCOMPARE(second.control(3, 5).foreColor, QColor(255, 0, 0));
        QCOMPARE(second.control(3, 4).foreColor, QColor(Qt::black));
        QVERIFY(!second.control(3, 3).visible);
    }

    void addressingOutsideTheReportFails_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("position");
        QTest::newRow("position 0") << 3 << 0;
        QTest::newRow("past the last") << 3 << 8;
        QTest::newRow("empty section") << 1 << 1;
        QTest::newRow("section 6") << 6 << 1;
    }

    void addressingOutsideTheReportFails()
    {
        QFETCH(int, section);
        QFETCH(int, position);
        ReportModel m = ReportModel::fromDesign(Design);
        try {
            m.control(section, position);
            QFAIL("no error");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, 9);
        }
        QVERIFY_THROWS_EXCEPTION(TovixError, m.section(3).control(QStringLiteral("Nothing")));
    }

    // At 144 dpi one inch (1440 twips) is 144 pixels; the detail band starts below the 240-twip
    // report header.
    void drawsAtTwipPositions()
    {
        ReportModel m = ReportModel::fromDesign(Design);
        QImage photo(40, 40, QImage::Format_RGB32);
        photo.fill(Qt::black);
        m.section(3).control(QStringLiteral("Photo")).picture = photo;
        const QImage page = renderPage(m, 0, 144);
        QCOMPARE(page.size(), QSize(1191, 1684));
        const int headerPx = 24;
        // The rectangle's frame, not its inside.
        QVERIFY(darkPixels(page, QRect(144, 144 + headerPx, 2, 144)) > 100);
        QCOMPARE(darkPixels(page, QRect(150, 150 + headerPx, 130, 130)), 0);
        // A hidden control never prints.
        QCOMPARE(darkPixels(page, QRect(430, 142 + headerPx, 150, 150)), 0);
        // The picture fills its square box.
        QVERIFY(darkPixels(page, QRect(722, 146 + headerPx, 140, 140)) > 140 * 140 * 9 / 10);
        // Text where the labels stand, red where the label is red.
        QVERIFY(darkPixels(page, QRect(144, 324 + headerPx, 400, 30)) > 20);
        bool red = false;
        for (int x = 144; x < 400 && !red; ++x)
            for (int y = 360 + headerPx; y < 390 + headerPx && !red; ++y) {
                const QColor c = page.pixelColor(x, y);
                red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY(red);
        // A caption longer than its box: the first line shows, nothing below the box.
        QVERIFY(darkPixels(page, QRect(144, 500 + headerPx, 144, 24)) > 20);
        QCOMPARE(darkPixels(page, QRect(100, 526 + headerPx, 300, 60)), 0);
    }

    void wrappedCaptionPrintsWholeLinesOnly_data()
    {
        QTest::addColumn<double>("boxLines"); // the box's height in lines of its font
        QTest::addColumn<int>("printed");
        QTest::newRow("one and a half lines") << 1.5 << 1;
        QTest::newRow("two lines and a bit") << 2.2 << 2;
        QTest::newRow("exactly three lines") << 3.0 << 3;
        QTest::newRow("lower than one line: the first still whole") << 0.5 << 1;
    }

    // A caption that wraps onto more lines than its box holds prints the lines that fit whole and
    // no part of the next one, on the box or below it.
    void wrappedCaptionPrintsWholeLinesOnly()
    {
        QFETCH(double, boxLines);
        QFETCH(int, printed);
        QFont font(installedFamily(QStringLiteral("Arial")));
        font.setPixelSize(400); // 20 pt
        const QFontMetricsF fm(font);
        const double step = fm.height() + std::max(0.0, fm.leading());
        const double height = fm.height() * boxLines + std::max(0.0, fm.leading()) * (boxLines - 1);
        // One word a line: each word is wider than half the box.
        const ControlDesign label{"Address", Kind::Label, 1440, 1440, 1600, height, "WORD WORD WORD WORD",
                                  {"Arial", 20}};
        const QImage page = renderPage(oneControl(label), 0, 144);
        QList<bool> inked;
        for (int line = 0; line < 4; ++line) {
            const int top = int(std::ceil((1440 + line * step) / 10)), bottom = int((1440 + (line + 1) * step) / 10) - 1;
            inked << (darkPixels(page, QRect(144, top, 160, bottom - top)) > 0);
        }
        QList<bool> expected;
        for (int line = 0; line < 4; ++line)
            expected << (line < printed);
        QCOMPARE(inked, expected);
    }

    void faceTallerThanItsBox_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("raised");
        QTest::newRow("Arial: Liberation Sans, its twin") << "Arial" << false;
        QTest::newRow("Book Antiqua: P052, taller than the design face") << "Book Antiqua" << true;
    }

    // A one-line caption in a box lower than its face rises above the line: a twin of the design
    // face stands where the design set it (as in a box of ample height); P052, which rises higher
    // than Book Antiqua, is raised until its capitals stand in the middle of the box.
    void faceTallerThanItsBox()
    {
        QFETCH(QString, family);
        QFETCH(bool, raised);
        const QByteArray face = family.toLatin1();
        const auto render = [&](double height) {
            const ControlDesign label{"Title", Kind::Label, 1440, 1440, 8000, height, "TITLE", {face.constData(), 20}};
            return renderPage(oneControl(label), 0, 144);
        };
        const QImage low = render(300), ample = render(1000);
        QCOMPARE(low == ample, !raised);
        int top = -1, bottom = -1; // the ink's rows, twips from the box's top
        for (int y = 0; y < low.height(); ++y)
            if (darkPixels(low, QRect(144, y, 800, 1)) > 0) {
                bottom = y * 10 - 1440;
                if (top < 0)
                    top = y * 10 - 1440;
            }
        if (raised)
            QVERIFY2(top >= 0 && bottom <= 300, qPrintable(QStringLiteral("ink from %1 to %2").arg(top).arg(bottom)));
        else
            QVERIFY2(bottom > 300, qPrintable(QStringLiteral("ink to %1").arg(bottom)));
    }

    void photographFillsItsBox_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("wide picture") << QSize(300, 100);
        QTest::newRow("tall picture") << QSize(100, 300);
    }

    // A picture of other proportions than its box covers the whole box with its middle part, at
    // its own proportions: three stripes along its long side leave only the middle one (green) in
    // a square box, with no white margin and none of the outer stripes.
    void photographFillsItsBox()
    {
        QFETCH(QSize, picture);
        QImage photo(picture, QImage::Format_RGB32);
        const bool wide = picture.width() > picture.height();
        const int third = std::max(picture.width(), picture.height()) / 3;
        const QColor stripes[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            const QRect r = wide ? QRect(i * third, 0, third, picture.height()) : QRect(0, i * third, picture.width(), third);
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    photo.setPixelColor(x, y, stripes[i]);
        }
        ReportModel m = oneControl(ControlDesign{"Image1", Kind::Image, 1440, 1440, 1440, 1440});
        m.control(1, 1).picture = photo;
        const QImage page = renderPage(m, 0, 144);
        int notGreen = 0;
        for (int y = 146; y < 286; ++y)
            for (int x = 146; x < 286; ++x) {
                const QColor c = page.pixelColor(x, y);
                if (!(c.green() > 200 && c.red() < 60 && c.blue() < 60))
                    ++notGreen;
            }
        QCOMPARE(notGreen, 0);
    }

    // A report's margins move every section: the bands stack from the top margin and draw from the
    // left margin (600 and 500 twips are 60 and 50 pixels at 144 dpi).
    void marginsMoveEverySection()
    {
        ReportDesign withMargins = Design;
        withMargins.marginLeft = 600;
        withMargins.marginTop = 500;
        const ReportModel m = ReportModel::fromDesign(withMargins);
        const PageLayout layout = layoutPages(m);
        QCOMPARE(layout.placed.first().top, 500.0);
        const QImage page = renderPage(m, 0, 144);
        const int headerPx = 24;
        QVERIFY(darkPixels(page, QRect(144 + 60, 144 + headerPx + 50, 2, 144)) > 100);
        QCOMPARE(darkPixels(page, QRect(143, 144 + headerPx, 3, 40)), 0);
    }

    // The origin moves the whole report, margins included: the bands stack from its top margin
    // below the origin and draw from its left margin right of it (340 + 600 and 340 + 500 twips
    // are 94 and 84 pixels at 144 dpi).
    void originMovesTheReportWithItsMargins()
    {
        ReportDesign withMargins = Design;
        withMargins.marginLeft = 600;
        withMargins.marginTop = 500;
        ReportModel m = ReportModel::fromDesign(withMargins);
        m.origin = QPointF(340, 340);
        QCOMPARE(layoutPages(m).placed.first().top, 840.0);
        const QImage page = renderPage(m, 0, 144);
        const int headerPx = 24;
        QVERIFY(darkPixels(page, QRect(144 + 94, 144 + headerPx + 84, 2, 144)) > 100);
        QCOMPARE(darkPixels(page, QRect(144 + 60, 144 + headerPx + 50, 3, 40)), 0);
    }

    void pageOriginIsThePrintersCornerSixMillimetresInAtLeast_data()
    {
        QTest::addColumn<bool>("toFolder");
        QTest::addColumn<QString>("printer");  // the one asked for; empty: the printer choice's
        QTest::addColumn<QPointF>("corner");   // what "Counter Laser" reports
        QTest::addColumn<QPointF>("expected");
        const double least = Printer::LeastOrigin;
        QTest::newRow("PDF folder: no corner") << true << "" << QPointF(432, 720) << QPointF(least, least);
        QTest::newRow("queue reporting none (PDF queue)") << false << "" << QPointF(0, 0) << QPointF(least, least);
        QTest::newRow("queue reporting 4.2 mm") << false << "" << QPointF(240, 240) << QPointF(least, least);
        QTest::newRow("queue reporting 7.6 x 12.7 mm") << false << "" << QPointF(432, 720) << QPointF(432, 720);
        QTest::newRow("more only downwards") << false << "" << QPointF(240, 720) << QPointF(least, 720);
        QTest::newRow("the printer asked for") << false << "Office Inkjet" << QPointF(432, 720) << QPointF(least, least);
    }

    // Where a certificate's positions count from: the corner of the printable area the printer
    // it goes to reports for its paper, never less than 6 mm in from the left and top edges.
    void pageOriginIsThePrintersCornerSixMillimetresInAtLeast()
    {
        QFETCH(bool, toFolder);
        QFETCH(QString, printer);
        QFETCH(QPointF, corner);
        QFETCH(QPointF, expected);
        QTemporaryDir dir;
        if (toFolder)
            qputenv(Printer::PrintToVariable, dir.path().toLocal8Bit());
        else
            qunsetenv(Printer::PrintToVariable);
        PrinterChoice::useFakePrinters({QStringLiteral("Office Inkjet"), QStringLiteral("Counter Laser")},
                                       QStringLiteral("Counter Laser"));
        QStringList asked;
        Printer::usePrintableArea([&](const QString& name, const QPageLayout& paper) {
            asked << name + u'|' + paper.pageSize().key();
            return Printer::PrintableArea{QSizeF(11900, 16840),
                                          name == u"Counter Laser" ? QMarginsF(corner.x(), corner.y(), 0, 0) : QMarginsF()};
        });
        const QPointF origin = Printer::pageOrigin(ReportModel::fromDesign(Design), printer);
        Printer::useSystemPrintableArea();
        PrinterChoice::useSystemPrinters();
        qunsetenv(Printer::PrintToVariable);
        QCOMPARE(origin, expected);
        QCOMPARE(asked, toFolder ? QStringList() : QStringList((printer.isEmpty() ? QStringLiteral("Counter Laser") : printer) + QStringLiteral("|A4")));
        QCOMPARE(Printer::LeastOrigin, 1440.0 * 6 / 25.4);
    }

    void bandsFlowOntoPagesWithHeaderAndFooter()
    {
        QList<SectionDesign> sections{{"Head", SectionKind::PageHeader, 500, Head}};
        for (int i = 0; i < 70; ++i)
            sections.append({"Row", SectionKind::Detail, 240, Row});
        sections.append({"Foot", SectionKind::PageFooter, 400, Foot});
        const ReportDesign design{"dsrList", "List", {"Arial", 8.25}, 11906, 16838, sections};
        const ReportModel m = ReportModel::fromDesign(design);
        const PageLayout layout = layoutPages(m);
        // (16838 - 500 - 400) / 240 = 66 rows on the first page, 4 on the second.
        QCOMPARE(layout.pageCount, 2);
        int rowsOnFirst = 0;
        QList<int> heads, feet;
        for (const Placed& p : layout.placed) {
            if (p.section == 0)
                heads << p.page;
            else if (p.section == 71) {
                feet << p.page;
                QCOMPARE(p.top, 16838.0 - 400);
            } else if (p.page == 0) {
                ++rowsOnFirst;
                QVERIFY(p.top >= 500 && p.top + 240 <= 16838 - 400);
            }
        }
        QCOMPARE(rowsOnFirst, 66);
        QCOMPARE(heads, QList<int>({0, 1}));
        QCOMPARE(feet, QList<int>({0, 1}));
    }

    void printsToPdfFolder()
    {
        QTemporaryDir dir;
        qputenv(Printer::PrintToVariable, (dir.path() + QStringLiteral("/prints")).toLocal8Bit());
        ReportModel m = ReportModel::fromDesign(Design);
        m.control(3, 4).caption = QStringLiteral("DL1CAB1234");
        const QString first = Printer::print(m);
        const QString second = Printer::print(m);
        qunsetenv(Printer::PrintToVariable);
        QVERIFY(QFileInfo::exists(first));
        QVERIFY(first != second && QFileInfo::exists(second));
        QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("dsrSample-")));
        const QString text = pdfText(first);
        QVERIFY2(text.contains(QStringLiteral("CERTIFICATE OF TEST")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("DL1CAB1234")));
        QVERIFY(text.contains(QStringLiteral("RED TEXT")));
    }

    // A print to the PDF folder that cannot be written whole is a failed print: error 75 in the
    // words of a full disk or of the file, no PDF under the print's name (cut or empty) and no
    // work file left, the earlier print untouched. A PDF written over an earlier one keeps it.
    void printThatCannotBeWrittenFails_data()
    {
        FailingWrite::addRows();
    }
    void printThatCannotBeWrittenFails()
    {
        QFETCH(FailingWrite::Way, way);
        FAILING_WRITE_RERUN(way, 1024);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/prints");
        qputenv(Printer::PrintToVariable, folder.toLocal8Bit());
        ReportModel m = ReportModel::fromDesign(Design);
        m.control(3, 4).caption = QStringLiteral("DL1CAB1234");
        const QString earlier = Printer::print(m);
        const QByteArray earlierBytes = fileBytes(earlier);
        QVERIFY(earlierBytes.startsWith("%PDF") && earlierBytes.size() > 8192);

        FailingWrite::During failing(way);
        const TovixError printed = failureOf([&] { Printer::print(m); });
        const TovixError written = failureOf([&] { Printer::writePdf(m, earlier); });
        failing.end();
        qunsetenv(Printer::PrintToVariable);

        QCOMPARE(printed.number, ErrorNo::PathFileAccess);
        if (FailingWrite::onDisk(way)) {
            QCOMPARE(printed.description, FailingWrite::expectedText(way, earlier, QStringLiteral("printed")));
        } else {
            // The print's own name, which is not there.
            const QString tail = FailingWrite::expectedText(way, QString(), QStringLiteral("printed"));
            QVERIFY2(printed.description.startsWith(folder + QStringLiteral("/dsrSample-"))
                         && printed.description.endsWith(tail.mid(tail.indexOf(u' '))),
                     qPrintable(printed.description));
        }
        QCOMPARE(written.number, ErrorNo::PathFileAccess);
        QCOMPARE(written.description, FailingWrite::expectedText(way, earlier, QStringLiteral("printed")));
        QCOMPARE(entries(folder), QStringList(QFileInfo(earlier).fileName()));
        QCOMPARE(fileBytes(earlier), earlierBytes);
    }

    // No printer at all, and no PDF folder: the operator is told so plainly.
    void noPrinterIsToldPlainly()
    {
        qunsetenv(Printer::PrintToVariable);
        PrinterChoice::useFakePrinters({}, QString());
        const ReportModel m = ReportModel::fromDesign(Design);
        try {
            Printer::print(m);
            QFAIL("printed without a printer");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, 482);
            QCOMPARE(e.description, QString::fromLatin1(Printer::NoPrinterText));
        }
        PrinterChoice::useSystemPrinters();
    }

    void jobTheQueueRefusesIsAFailedPrint_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("queue rejecting jobs") << 0 << "Destination \"Counter Laser\" is not accepting jobs.";
        QTest::newRow("print server gone") << 0 << "No such file or directory";
        QTest::newRow("the queue takes the job: printed") << 17 << "";
    }

    // The print system's answer decides: a refused job fails the print with the printer's name and
    // the reason; a job taken into a queue that is ready is printed (a stopped queue is never sent
    // one: see the printer-choice tests).
    void jobTheQueueRefusesIsAFailedPrint()
    {
        QFETCH(int, job);
        QFETCH(QString, refusal);
        qunsetenv(Printer::PrintToVariable);
        PrinterChoice::useFakePrinters({QStringLiteral("Office Inkjet"), QStringLiteral("Counter Laser")},
                                       QStringLiteral("Counter Laser"));
        QStringList handed;
        Printer::useSpooler([&](const QString& printer, PageSource& pages, const QPageLayout& paper) {
            handed << printer + u'|' + pages.caption() + u'|' + paper.pageSize().key() + u'|'
                          + QString::number(pages.knownPages());
            return Printer::JobAnswer{job, refusal};
        });
        const ReportModel m = ReportModel::fromDesign(Design);
        QString error;
        try {
            QCOMPARE(Printer::print(m), QString());
        } catch (const TovixError& e) {
            error = QString::number(e.number) + u' ' + e.description;
        }
        Printer::useSystemSpooler();
        PrinterChoice::useSystemPrinters();
        QCOMPARE(handed, QStringList(QStringLiteral("Counter Laser|Sample|A4|1")));
        QCOMPARE(error, job ? QString()
                            : QStringLiteral("482 Printer error: the printer \"Counter Laser\" refused the print: ") + refusal);
    }

    // By hand against a real print queue (skipped unless $TOVIX_CHECK_QUEUE names one):
    //   cupsreject Q; TOVIX_CHECK_QUEUE=Q TOVIX_CHECK_EXPECT=refused ./platform_report jobOnARealQueue
    //   cupsaccept Q; cupsdisable Q; ... TOVIX_CHECK_EXPECT=refused ... (stopped: nothing is sent)
    //   cupsenable Q; ... TOVIX_CHECK_EXPECT=accepted ...
    void jobOnARealQueue()
    {
        const QString queue = qEnvironmentVariable("TOVIX_CHECK_QUEUE");
        if (queue.isEmpty())
            QSKIP("no print queue named for the check by hand");
        qunsetenv(Printer::PrintToVariable);
        const bool refused = qEnvironmentVariable("TOVIX_CHECK_EXPECT") == u"refused";
        const ReportModel m = ReportModel::fromDesign(Design);
        try {
            Printer::print(m, queue);
            QVERIFY2(!refused, "the refused job was reported as printed");
        } catch (const TovixError& e) {
            qInfo("%d %s", e.number, qPrintable(e.description));
            QVERIFY2(refused, qPrintable(e.description));
            QCOMPARE(e.number, 482);
            QVERIFY(e.description.contains(queue));
        }
    }

    // By hand against a real print queue (skipped unless $TOVIX_CHECK_QUEUE names one): the paper
    // and the margins of the printable area the print system reports for A4, in twips, e.g. a
    // queue of the generic PCL driver (ImageableArea 18 12 577 830 on 595 x 842):
    // "11900 16840 360 240 360 240"; a cups-pdf queue: "11900 16840 0 0 0 0".
    //   TOVIX_CHECK_QUEUE=Q TOVIX_CHECK_AREA="11900 16840 360 240 360 240" ./platform_report printableAreaOfARealQueue
    void printableAreaOfARealQueue()
    {
        const QString queue = qEnvironmentVariable("TOVIX_CHECK_QUEUE");
        if (queue.isEmpty())
            QSKIP("no print queue named for the check by hand");
        const std::optional<Printer::PrintableArea> area =
            Printer::systemPrintableArea(queue, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        QVERIFY(area);
        const QString got = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                .arg(area->paper.width()).arg(area->paper.height())
                                .arg(area->margins.left()).arg(area->margins.top())
                                .arg(area->margins.right()).arg(area->margins.bottom());
        qInfo("%s", qPrintable(got));
        if (qEnvironmentVariableIsSet("TOVIX_CHECK_AREA"))
            QCOMPARE(got, qEnvironmentVariable("TOVIX_CHECK_AREA"));
    }

    void previewShowsEveryPage()
    {
        const ReportModel m = ReportModel::fromDesign(Design);
        ReportPreviewPane pane(&m);
        pane.refresh();
        QCOMPARE(pane.pageCount(), 1);
        pane.setZoom(0.5);
        QVERIFY(pane.widget()->width() < 600);
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
