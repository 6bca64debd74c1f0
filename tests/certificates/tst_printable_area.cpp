// Certificates on print queues: every layout at each limit its page-setup window accepts keeps
// its ink within what the queue prints.
#include "certificate_paper.h"
#include "off_paper.h"

#include "certificates/common/alignment.h"
#include "certificates/common/certificate_reports.h"
#include "platform/report/page_source.h"
#include "platform/report/renderer.h"

#include <QPainter>
#include <QTest>

using namespace CertificateWorld;
using namespace CertificatePaper;

class TestPrintableArea : public QObject
{
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    void init() { QVERIFY(startWithCentre(fx)); }
    void cleanup() { QVERIFY(fx.finish()); }

    // Every layout printed at each limit Save accepts for Move All (as far left, up, right and
    // down as it saves), with captions and on stationery, holding in every label the most it can
    // print (the longest values in the widest letters, a value that could fill its box filling
    // it: the check's own measure, which holds any real certificate's ink), through a queue whose
    // paper is its own A4 (595 x 842 pt: 11900 twips wide, 6 less than the report's page): a PDF
    // queue, which prints the whole page, and one printing from 10 mm in on every side. The page
    // handed to the queue, drawn at 300 dpi, has all its ink within what that queue prints: the
    // page, or the printable area, which only the certificate at the Default values may
    // overreach (a frame's outer pen on its edge, a design wider than the area). One twip past
    // each limit is refused as one twip beyond the page's edge or that area.
    void everyLimitPrintsWithinWhatTheQueuePrints_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<double>("margin"); // the queue's unprintable band, twips
        for (int i = 0; i < int(std::size(Layouts)); ++i)
            for (double margin : {0.0, TenMm})
                QTest::addRow("%s, %s", Layouts[i].name, margin > 0 ? "printing from 10 mm" : "PDF queue") << i << margin;
    }
    void everyLimitPrintsWithinWhatTheQueuePrints()
    {
        QFETCH(int, layout);
        QFETCH(double, margin);
        const Layout& l = Layouts[layout];
        app().StateIndex = l.state;
        setLongestCentre(true);
        app().IdentificationString = QStringLiteral("KORVA Tovix 2.3.01/DDDD-DDDD/65535");
        const PageSetupLayout& setup = pageSetupOf(l);
        const QString table = QString::fromLatin1(setup.table);
        int left = -1, top = -1; // the Move All columns
        for (const PageSetupGroup& g : setup.groups)
            for (const PageSetupLine& line : g.lines)
                if (line.moveAll)
                    left = setup.boxes[size_t(line.first)].column, top = setup.boxes[size_t(line.second)].column;
        QVERIFY(left >= 0 && top >= 0);
        const AlignmentRow shipped = AlignmentRow::read(table);
        for (const PageSetupBox& b : setup.boxes)
            QCOMPARE(shipped.value(b.column), shipped.value(b.defaultColumn));

        const TenMillimetrePrinter queue(margin);
        const QRectF page(0, 0, 11900, 16838); // the queue's width, the report's height
        const QRectF printable = QRectF(0, 0, 11900, 16840).marginsRemoved(QMarginsF(margin, margin, margin, margin)) & page;

        // The first page as handed to the queue, 300 dpi, with room around it for ink past its
        // edges: where its ink lies, twips from the paper's corner.
        constexpr double Dpi = 300, Pad = 300;
        const auto printedInk = [&](bool withLabel, const QString& at) {
            QRectF ink;
            Printer::useSpooler([&](const QString&, Report::PageSource& pages, const QPageLayout&) {
                QImage image(int(std::ceil((pages.pageWidth() + 2 * Pad) * Dpi / 1440)),
                             int(std::ceil((pages.pageHeight() + 2 * Pad) * Dpi / 1440)), QImage::Format_Grayscale8);
                image.fill(Qt::white);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.scale(Dpi / 1440, Dpi / 1440);
                p.translate(Pad, Pad);
                pages.drawPage(p, 0);
                p.end();
                int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
                for (int y = 0; y < image.height(); ++y) {
                    const uchar* row = image.constScanLine(y);
                    for (int x = 0; x < image.width(); ++x)
                        if (row[x] < 250) {
                            x0 = std::min(x0, x), x1 = std::max(x1, x);
                            y0 = std::min(y0, y), y1 = y;
                        }
                }
                if (x1 >= 0)
                    ink = QRectF(QPointF(x0, y0) * 1440 / Dpi, QPointF(x1 + 1, y1 + 1) * 1440 / Dpi).translated(-Pad, -Pad);
                if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
                    image.save(QStringLiteral("%1/%2, %3, %4.png")
                                   .arg(dir, QString::fromLatin1(QTest::currentDataTag()),
                                        withLabel ? QStringLiteral("with captions") : QStringLiteral("on stationery"), at));
                return Printer::JobAnswer{1, {}};
            });
            Printer::print(PageSetupCheck::asMeasured(setup, AlignmentRow::read(table), withLabel));
            Printer::useSystemSpooler();
            return ink;
        };
        // A pixel of ink may stand up to a pixel beyond the edge it keeps to.
        constexpr double Pixel = 1440 / Dpi;
        const auto outside = [&](const QRectF& ink, const QRectF& allowed) {
            QStringList sides;
            if (ink.left() < allowed.left() - Pixel)
                sides << QStringLiteral("left %1 < %2").arg(ink.left()).arg(allowed.left());
            if (ink.top() < allowed.top() - Pixel)
                sides << QStringLiteral("top %1 < %2").arg(ink.top()).arg(allowed.top());
            if (ink.right() > allowed.right() + Pixel)
                sides << QStringLiteral("right %1 > %2").arg(ink.right()).arg(allowed.right());
            if (ink.bottom() > allowed.bottom() + Pixel)
                sides << QStringLiteral("bottom %1 > %2").arg(ink.bottom()).arg(allowed.bottom());
            return sides.join(QStringLiteral(", "));
        };

        QRectF allowed[2] = {page, page}; // without, with captions
        for (const bool withLabel : {false, true}) {
            if (margin == 0)
                break;
            const QRectF atDefaults = printedInk(withLabel, QStringLiteral("Default"));
            QVERIFY(!atDefaults.isEmpty());
            QVERIFY2(outside(atDefaults, page).isEmpty(), qPrintable(outside(atDefaults, page)));
            allowed[withLabel] = (printable | atDefaults) & page;
        }

        // Save measures both print types whichever is chosen. Everything moves with Move All, so
        // the distance a refusal gives is the step back to the limit (of that item: another may
        // then be the one out).
        const auto refusal = [&](int column, double v) { return PageSetupCheck::offPaperText(setup, true, {column}, {v}); };
        QStringList wrong;
        for (const auto& [column, step] : {std::pair{left, -1}, {top, -1}, {left, 1}, {top, 1}}) {
            const QString name = QStringLiteral("Move All %1").arg(column == left ? (step < 0 ? "left" : "right") : (step < 0 ? "up" : "down"));
            double limit = shipped.value(column) + step * 20000;
            QString at = refusal(column, limit);
            for (int tries = 0; tries < 10 && !at.isEmpty(); ++tries) {
                const std::optional<OffPaper::Refusal> r = OffPaper::read(at);
                if (!r)
                    break;
                limit -= step * r->twips;
                at = refusal(column, limit);
            }
            QVERIFY2(at.isEmpty(), qPrintable(name + u' ' + at));
            const QString why = refusal(column, limit + step);
            const std::optional<OffPaper::Refusal> past = OffPaper::read(why);
            if (!past || past->twips != 1 || past->printer != (margin > 0 ? QStringLiteral("Counter Laser") : QString()))
                wrong << QStringLiteral("%1 to %2: %3").arg(name).arg(limit + step).arg(why);
            PageSetupStore::save(table, {column}, {limit});
            for (const bool withLabel : {false, true}) {
                const QRectF ink = printedInk(withLabel, QStringLiteral("%1 %2").arg(name).arg(limit));
                if (ink.isEmpty() || !outside(ink, allowed[withLabel]).isEmpty())
                    wrong << QStringLiteral("%1 to %2, %3, prints (%4, %5)-(%6, %7): %8")
                                 .arg(name).arg(limit).arg(withLabel ? "with captions" : "on stationery")
                                 .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())
                                 .arg(outside(ink, allowed[withLabel]));
            }
            PageSetupStore::save(table, {column}, {shipped.value(column)});
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

};

QTEST_MAIN(TestPrintableArea)
#include "tst_printable_area.moc"
