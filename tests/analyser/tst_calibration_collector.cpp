// The calibration stream collector: the same refreshes for any split of the stream, the cells
// each model shows, damaged and incomplete sets kept off the grid, a bounded memory.
#include "analyser/calibration_collector.h"

#include "analyser_simulator.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Calibration;
using Readings = AnalyserSimulator::CalibrationReadings;

namespace {

constexpr int Model202 = 1;
constexpr int Model205 = 2;

int simModelOf(int analyserModel)
{
    return analyserModel == Model205 ? 205 : analyserModel == Model202 ? 202 : 201;
}

// Three sets whose values differ, after the tail of a field the reception began in.
QByteArray threeSets(int analyserModel)
{
    QByteArray s = "98$";
    for (int n = 0; n < 3; ++n) {
        Readings r;
        r.coObserved = QStringLiteral(" 3.4%1").arg(n);
        r.propaneTag = QStringLiteral("  198%1").arg(n);
        s += AnalyserSimulator::calibrationSet(simModelOf(analyserModel), r);
    }
    return s;
}

QList<Refresh> feedChunks(const QList<QByteArray>& chunks, int model)
{
    Collector c(model);
    QList<Refresh> out;
    for (const QByteArray& chunk : chunks)
        out += c.feed(chunk);
    return out;
}

QList<Refresh> feedWhole(const QByteArray& bytes, int model)
{
    return feedChunks({bytes}, model);
}

// The grid as a sequence of refreshes leaves it, starting from empty cells.
std::array<QString, CellCount> applied(const QList<Refresh>& refreshes)
{
    std::array<QString, CellCount> grid;
    for (const Refresh& r : refreshes)
        for (const CellText& c : r)
            grid[c.cell] = c.text;
    return grid;
}

QStringList asList(const std::array<QString, CellCount>& grid)
{
    return QStringList(grid.begin(), grid.end());
}

QByteArray field(char tag, const char* value)
{
    return QByteArray("*") + tag + '=' + value + '$';
}

} // namespace

class TestCalibrationCollector : public QObject
{
    Q_OBJECT

private slots:
    void sameRefreshesForAnySplit_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<QStringList>("grid");
        const QString n = QString::fromLatin1(NotSupplied);
        // Model 205 completes its tag group at "*L" and its observed group at "*Q": two per set.
        QTest::newRow("205") << Model205 << 6
                             << QStringList{"  1982", n, "  1000", "   998", " 3.50", " 3.42", "14.00", "14.02", n, " 0.02",
                                            n, "  2995"};
        QTest::newRow("202") << Model202 << 3
                             << QStringList{"  1982", n, "  1000", "   998", " 3.50", " 3.42", n, n, n, n, "  3000", n};
        QTest::newRow("201: not read") << 0 << 0 << QStringList(CellCount, QString());
        QTest::newRow("201 printout mode: not read") << 4 << 0 << QStringList(CellCount, QString());
    }
    void sameRefreshesForAnySplit()
    {
        QFETCH(int, model);
        QFETCH(int, refreshes);
        QFETCH(QStringList, grid);
        const QByteArray bytes = threeSets(model);

        const QList<Refresh> whole = feedWhole(bytes, model);
        QCOMPARE(whole.size(), refreshes);
        QCOMPARE(asList(applied(whole)), grid);

        QList<QByteArray> single;
        for (char c : bytes)
            single << QByteArray(1, c);
        QCOMPARE(feedChunks(single, model), whole);

        QRandomGenerator rng(20);
        for (int round = 0; round < 50; ++round) {
            QList<QByteArray> chunks;
            for (qsizetype i = 0; i < bytes.size();) {
                const qsizetype len = rng.bounded(1, 24);
                chunks << bytes.mid(i, len);
                i += len;
            }
            QVERIFY2(feedChunks(chunks, model) == whole, qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }

    // What one refresh writes: the latest value of each tag, "- -" where the model supplies none.
    void refreshWritesTheModelsCells()
    {
        Collector c(Model205);
        const QList<Refresh> r = c.feed(field('N', "  90") + field('M', "1.1") + field('O', "12") + field('P', "0.1")
                                        + field('N', "  99") + field('Q', "40"));
        QCOMPARE(r.size(), 1);
        const Refresh expected{{PropaneObserved, "- -"}, {HexaneObserved, "  99"}, {COObserved, "1.1"},
                               {CO2Observed, "12"},      {O2Tag, "- -"},           {O2Observed, "0.1"},
                               {NOxTag, "- -"},          {NOxObserved, "40"}};
        QCOMPARE(r.first(), expected); // the tag cells have no value yet and are left alone
    }

    void groupsDecideWhenTheGridIsRefreshed_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<QStringList>("filled"); // cells holding a value after the refreshes
        const QByteArray observed = field('N', "9") + field('M', "3") + field('O', "1") + field('P', "2") + field('Q', "4");
        const QByteArray tagsNoL = field('I', "19") + field('H', "10") + field('J', "35") + field('K', "14");
        QTest::newRow("205 without *L: the observed group alone, tag cells filled with it")
            << Model205 << tagsNoL + observed << 1
            << QStringList{"19", "- -", "10", "9", "35", "3", "14", "1", "- -", "2", "- -", "4"};
        QTest::newRow("205 tags only: the tag group alone")
            << Model205 << tagsNoL + field('L', "30") << 1
            << QStringList{"19", "- -", "10", "", "35", "", "14", "", "- -", "", "- -", ""};
        QTest::newRow("205 observed group short of *Q: nothing")
            << Model205 << field('N', "9") + field('M', "3") + field('O', "1") + field('P', "2") << 0
            << QStringList(CellCount, QString());
        QTest::newRow("202 without *L: NOx tag cell not written")
            << Model202 << field('N', "9") + field('M', "3") + field('H', "10") + field('I', "19") + field('J', "35") << 1
            << QStringList{"19", "- -", "10", "9", "35", "3", "- -", "- -", "- -", "- -", "", "- -"};
        QTest::newRow("202 short of *J: nothing")
            << Model202 << field('N', "9") + field('M', "3") + field('H', "10") + field('I', "19") << 0
            << QStringList(CellCount, QString());
        QTest::newRow("202 ignores 205's tags")
            << Model202
            << field('K', "14") + field('O', "1") + field('P', "2") + field('Q', "4") + field('N', "9") + field('M', "3")
                   + field('H', "10") + field('I', "19") + field('J', "35")
            << 1 << QStringList{"19", "- -", "10", "9", "35", "3", "- -", "- -", "- -", "- -", "", "- -"};
        QTest::newRow("lower-case tags are not tags")
            << Model202 << field('n', "9") + field('M', "3") + field('H', "10") + field('I', "19") + field('J', "35") << 0
            << QStringList(CellCount, QString());
    }
    void groupsDecideWhenTheGridIsRefreshed()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, stream);
        QFETCH(int, refreshes);
        QFETCH(QStringList, filled);
        const QList<Refresh> r = feedWhole(stream, model);
        QCOMPARE(r.size(), refreshes);
        QCOMPARE(asList(applied(r)), filled);
    }

    // A damaged field gives no value and spoils the set it belongs to: the grid is refreshed only
    // once a whole set has arrived intact after it.
    void damagedFieldsNeverReachTheGrid_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("hexaneObserved"); // the value taken when the field is intact
        QTest::newRow("its $ lost: the next field begins inside it") << QByteArray("*N= 977*M= 3.1$") << "";
        QTest::newRow("empty value") << QByteArray("*N=$") << "";
        QTest::newRow("ended in its filler") << QByteArray("*N$") << "";
        QTest::newRow("ended at its tag") << QByteArray("*$") << "";
        QTest::newRow("value too long") << QByteArray("*N=") + QByteArray(Collector::MaxValueLength + 1, '7') + "$"
                                        << "";
        QTest::newRow("longest value is intact") << QByteArray("*N=") + QByteArray(Collector::MaxValueLength, '7') + "$"
                                                 << QString(Collector::MaxValueLength, u'7');
    }
    void damagedFieldsNeverReachTheGrid()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(QString, hexaneObserved);
        const bool intact = !hexaneObserved.isEmpty();
        Collector c(Model202);
        // The set's other fields before the damaged one, the rest after it.
        QList<Refresh> r = c.feed(field('M', "3.0") + field('H', "10") + damaged + field('I', "19") + field('J', "35"));
        QCOMPARE(c.damagedFields(), intact ? 0 : 1);
        QCOMPARE(r.size(), intact ? 1 : 0);
        QCOMPARE(c.latest('N').has_value(), intact);
        if (intact)
            return;
        // The fields that came before the damage have to come again; those after it count.
        r = c.feed(field('N', "998") + field('M', "3.2"));
        QCOMPARE(r.size(), 0);
        r = c.feed(field('H', "11"));
        QCOMPARE(r.size(), 1);
        const auto grid = applied(r);
        QCOMPARE(grid[HexaneObserved], QStringLiteral("998"));
        QCOMPARE(grid[COObserved], QStringLiteral("3.2"));
        QCOMPARE(grid[HexaneTag], QStringLiteral("11"));
        QCOMPARE(grid[COTag], QStringLiteral("35"));
    }

    // However long the line talks without ending a field, the collector holds one field at most;
    // fields after the noise are read again.
    void memoryStaysBounded()
    {
        Collector c(Model205);
        QByteArray noise("*N=");
        noise += QByteArray(1 << 20, '5');
        for (int i = 0; i < 4; ++i) {
            c.feed(noise.mid(i * (1 << 18), 1 << 18));
            QVERIFY(c.held() <= Collector::MaxValueLength + 3);
        }
        QVERIFY(c.damagedFields() >= 1);
        QCOMPARE(c.feed(AnalyserSimulator::calibrationSet(205, Readings{})).size(), 2);
        QCOMPARE(c.latest('Q'), std::optional<QString>(QStringLiteral("  2995")));
    }

    void resetForgetsTheRunBefore()
    {
        Collector c(Model202);
        c.feed(AnalyserSimulator::calibrationSet(202, Readings{}) + "*N= 4");
        c.reset(Model202);
        QCOMPARE(c.latest('N'), std::nullopt);
        QCOMPARE(c.held(), 0);
        // A field begun before the reset is not finished by what follows it.
        QCOMPARE(c.feed("4$" + field('M', "3") + field('H', "1") + field('I', "2") + field('J', "3")).size(), 0);
    }

    void cellNamesAndRequiredCells()
    {
        QCOMPARE(cellName(PropaneTag), QStringLiteral("Propane tag value"));
        QCOMPARE(cellName(NOxObserved), QStringLiteral("NOx observed value"));
        QCOMPARE(requiredCells(Model205).size(), 10);
        QVERIFY(!requiredCells(Model205).contains(O2Tag) && !requiredCells(Model205).contains(PropaneObserved));
        QCOMPARE(requiredCells(Model202), (QList<int>{PropaneTag, HexaneTag, HexaneObserved, COTag, COObserved}));
        QVERIFY(requiredCells(0).isEmpty());
        QVERIFY(requiredCells(7).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCalibrationCollector)
#include "tst_calibration_collector.moc"
