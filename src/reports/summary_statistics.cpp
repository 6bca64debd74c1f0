/*
 * compute reads a period's figures with two queries, both bound with ISO date texts: the class
 * counts and fees in one grouped pass, and the four certificate-number ranges in one union.
 * captions turns those Figures into texts keyed by the report's control names. showsFeeColumn and
 * the two name lists tell the report whether to hide the fee column and what to hide.
 * FillSummaryStatistics wraps compute, so a database error becomes a shown message and an empty
 * result.
 */
#include "reports/summary_statistics.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/tovix_error.h"
#include "inspection/record_store.h"

#include <QSqlQuery>

namespace SummaryStatistics {

namespace {

// The class of each test of the period (0..5: the first five rows of the report, then "in none"),
// its PASS and FAIL counts and its fee, in one pass over the test-date index.
const char* const ClassSql =
    "select case"
    "  when substr(VehicleType, 1, 2) = ? collate nocase then 0"
    "  when substr(VehicleType, 1, 2) = ? collate nocase then 1"
    "  when substr(VehicleType, 1, 2) = ? collate nocase then 2"
    "  when VehicleType = ? then 3"
    "  when VehicleType = ? then 4"
    "  else 5 end as cls,"
    " coalesce(sum(PUCCNo is not null and Result = ?), 0),"
    " coalesce(sum(PUCCNo is not null and Result = ?), 0),"
    " sum(Fee)"
    " from tbl_Details where TestDate between ? and ? group by cls";

// The certificate-number ranges: of each verdict, the number of the first and of the last test
// issued in the period (RecordStore::issueOrderSql: by date, time of day, then storing order),
// whatever the numbers themselves. Each is read on the test-date index: the period's first (last)
// day with such a test, then that day's tests alone. "+Result" keeps the verdict's index out of
// it (it would read every test of the verdict ever stored).
QString rangeSql()
{
    // one(part, last) builds a subquery tagged with part (0 pass first, 1 pass last, 2 fail first,
    // 3 fail last). The tag, not the row order, tells compute which field a row fills. A subquery
    // with no matching test gives no row, so its field stays empty.
    const auto one = [](int part, bool last) {
        const QString dir = last ? QStringLiteral("desc") : QStringLiteral("asc");
        return QStringLiteral("select * from (select %1, PUCCNo from tbl_Details where TestDate ="
                              " (select TestDate from tbl_Details where TestDate between ? and ? and +Result = ?"
                              " and PUCCNo <> '' order by TestDate %2 limit 1)"
                              " and +Result = ? and PUCCNo <> '' order by %3 limit 1)")
            .arg(QString::number(part), dir, RecordStore::issueOrderSql(dir));
    };
    // Each of the four parts takes four bound values in this order: from, to, the verdict that
    // picks the day, then the verdict again for that day's tests. compute's sixteen values follow
    // this order.
    return one(0, false) + QStringLiteral(" union all ") + one(1, true) + QStringLiteral(" union all ") + one(2, false)
           + QStringLiteral(" union all ") + one(3, true);
}

const QString Pass = QStringLiteral("PASS");
const QString Fail = QStringLiteral("FAIL");

QString feeText(const std::optional<double>& fee)
{
    return fee ? Num::toText(*fee) : QStringLiteral("0");
}

QString rangeText(const QString& v)
{
    return v.isEmpty() ? QStringLiteral("-") : v;
}

} // namespace

Figures compute(const QDate& from, const QDate& to)
{
    const QString f = Dates::toIso(from);
    const QString t = Dates::toIso(to);
    Figures out;

    qint64 periodPass = 0, periodFail = 0;
    qint64 namedPass = 0, namedFail = 0;
    // The bind order follows ClassSql's placeholders: the five class keys, the two verdicts, then
    // the two ISO period ends.
    QSqlQuery q = sqlExec(QString::fromLatin1(ClassSql),
                          {QStringLiteral("2W"), QStringLiteral("3W"), QStringLiteral("4W"), QStringLiteral("Bus"),
                           QStringLiteral("Other"), Pass, Fail, f, t});
    while (nextRow(q)) {
        const int cls = q.value(0).toInt();
        const qint64 passed = q.value(1).toLongLong();
        const qint64 rejected = q.value(2).toLongLong();
        periodPass += passed;
        periodFail += rejected;
        // Only the 2W, 3W, 4W and Bus rows take their counts from the query. Group 4 (type
        // "Other") and group 5 (any other type) both reach Others through the subtraction below.
        if (cls < Others) {
            out.rows[cls].passed = passed;
            out.rows[cls].rejected = rejected;
            namedPass += passed;
            namedFail += rejected;
        }
        // Group 5 has no row of its own, so its fee goes into no row. A null sum means no tests in
        // that group and leaves the fee empty.
        if (cls <= Others && !q.value(3).isNull())
            out.rows[cls].fee = q.value(3).toDouble();
    }

    // Worked: 10 passed in the period, 7 of them in the four named classes, which leaves 3 for
    // Others.
    out.rows[Others].passed = periodPass - namedPass;
    out.rows[Others].rejected = periodFail - namedFail;
    out.rows[Total].passed = periodPass;
    out.rows[Total].rejected = periodFail;
    double feeTotal = 0;
    for (int r = TwoWheeler; r <= Others; ++r)
        if (out.rows[r].fee)
            feeTotal = Num::roundHalfEven(feeTotal + *out.rows[r].fee);
    // Total always gets a fee value, 0 when no class has one, unlike the class rows.
    out.rows[Total].fee = feeTotal;

    QSqlQuery r = sqlExec(rangeSql(), {f, t, Pass, Pass, f, t, Pass, Pass, f, t, Fail, Fail, f, t, Fail, Fail});
    while (nextRow(r)) {
        const QString number = r.value(1).toString();
        switch (r.value(0).toInt()) {
        case 0: out.passFirst = number; break;
        case 1: out.passLast = number; break;
        case 2: out.failFirst = number; break;
        case 3: out.failLast = number; break;
        default: break;
        }
    }
    return out;
}

QMap<QString, QString> captions(const Figures& figures)
{
    // Total, Passed, Rejected and Fee cell of each row, in the order of Row.
    struct Cells
    {
        const char* total;
        const char* passed;
        const char* rejected;
        const char* fee;
    };
    // There is one row of control names per Row value, in Row order, so figures.rows[r] lands in
    // row r's cells.
    static const std::array<Cells, RowCount> cells{{
        {"Label21", "Label26", "Label31", "Fee_2Wheeler"},
        {"Label22", "Label27", "Label32", "Fee_3Wheeler"},
        {"Label23", "Label28", "Label33", "Fee_4Wheeler"},
        {"Bus_Total", "Bus_Pass", "Bus_Rej", "Fee_Bus"},
        {"Label24", "Label29", "Label34", "Fee_Other"},
        {"Label25", "Label30", "Label35", "Fee_Total"},
    }};
    QMap<QString, QString> out;
    for (int r = 0; r < RowCount; ++r) {
        const ClassFigures& c = figures.rows[r];
        out.insert(QString::fromLatin1(cells[r].total), QString::number(c.total()));
        out.insert(QString::fromLatin1(cells[r].passed), QString::number(c.passed));
        out.insert(QString::fromLatin1(cells[r].rejected), QString::number(c.rejected));
        out.insert(QString::fromLatin1(cells[r].fee), feeText(c.fee));
    }
    out.insert(QStringLiteral("Label40"), rangeText(figures.passFirst));
    out.insert(QStringLiteral("Label41"), rangeText(figures.passLast));
    out.insert(QStringLiteral("Label42"), rangeText(figures.failFirst));
    out.insert(QStringLiteral("Label43"), rangeText(figures.failLast));
    return out;
}

bool showsFeeColumn(int stateIndex, const QString& title)
{
    // Both conditions must hold. State 23 alone is not enough, because the monthly title hides the
    // column there too. The comparison is exact, so a title differing only in case does not count
    // as monthly.
    return stateIndex == 23 && title != QLatin1String("MONTHLY REPORT");
}

const QStringList& feeColumnRules()
{
    // These rules are shortened to NarrowRuleWidth when the fee column is hidden.
    static const QStringList rules{QStringLiteral("Line1"), QStringLiteral("Line2"), QStringLiteral("Line3"),
                                   QStringLiteral("Line4"), QStringLiteral("Line5"), QStringLiteral("Line6"),
                                   QStringLiteral("Line7"), QStringLiteral("Line17")};
    return rules;
}

const QStringList& feeColumnControls()
{
    static const QStringList controls{QStringLiteral("Line18"),       QStringLiteral("Fee_Cap"),
                                      QStringLiteral("Fee_2Wheeler"), QStringLiteral("Fee_3Wheeler"),
                                      QStringLiteral("Fee_4Wheeler"), QStringLiteral("Fee_Bus"),
                                      QStringLiteral("Fee_Other"),    QStringLiteral("Fee_Total")};
    return controls;
}

} // namespace SummaryStatistics

std::optional<SummaryStatistics::Figures> FillSummaryStatistics(const QDate& reportFromDate,
                                                                const QDate& reportToDate)
{
    // Only TovixError is caught here; any other exception passes on to the caller.
    try {
        return SummaryStatistics::compute(reportFromDate, reportToDate);
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), e.description);
        return std::nullopt;
    }
}
