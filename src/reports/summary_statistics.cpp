#include "reports/summary_statistics.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/tovix_error.h"
#include "session/app_state.h"
#include "inspection/numbering.h"
#include "inspection/saved_test_lists.h"

#include <QSqlQuery>

#include <tuple>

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

// The certificate-number ranges, in one pass over the period on the test-date index like the
// counts, as the lowest and highest number of each of six groups. The centre's own numbers of a
// kind (its prefix, then six characters between 000000 and 999999) are split at the serial its
// numbering gave last: group 0 those above it, group 1 those up to it; within each the column's
// order is the order of the serials. Group 2 holds every other number of the kind (another
// centre's, brought by a restore), in the column's text order. Groups 3 to 5 are the same for
// failed tests.
const char* const RangeSql =
    "select grp, min(PUCCNo collate nocase), max(PUCCNo collate nocase) from ("
    " select PUCCNo, case"
    "  when Result = ? then case when length(PUCCNo) = ? and PUCCNo between ? and ? then PUCCNo <= ? else 2 end"
    "  when Result = ? then 3 + case when length(PUCCNo) = ? and PUCCNo between ? and ? then PUCCNo <= ? else 2 end"
    "  end as grp"
    " from tbl_Details where TestDate between ? and ?)"
    " where grp is not null group by grp";

// The lowest and highest number of one group; none when the group is empty.
struct Group
{
    std::optional<QString> low, high;
};

// Where the numbers of a kind begin: the number its numbering makes, without the six-digit serial.
QString ownPrefix(bool passed)
{
    const App& a = app();
    const QString number = passed ? Numbering::passedNumber(a.CentreLabelCode, a.CentreStationCode, QString())
                                  : Numbering::failedNumber(a.CentreLabelCode, a.CentreStationCode, QString());
    return number.chopped(6);
}

// The binds of one kind's groups in RangeSql: the result, the own numbers' length, lowest and
// highest, and the split at the last serial given.
QVariantList rangeBinds(const QString& result, bool passed, qint64 lastGiven)
{
    const QString prefix = ownPrefix(passed);
    return {result, prefix.size() + 6, prefix + QStringLiteral("000000"), prefix + QStringLiteral("999999"),
            prefix + Num::zeroPad(lastGiven, 6)};
}

qint64 serialOf(const QString& number)
{
    return qint64(Num::val(number.right(6)));
}

// The first and the last number of a kind issued in the period. Of the centre's own numbers, the
// one furthest behind the last serial given was issued first and the one nearest behind it last
// (Numbering::behind): the candidates are the lowest and the highest of each side of the split.
// The other numbers stay where the column's text order puts them around the centre's own.
std::pair<QString, QString> issuedRange(const Group& above, const Group& upTo, const Group& others, qint64 lastGiven)
{
    const auto behind = [lastGiven](const QString& n) { return Numbering::behind(serialOf(n), lastGiven); };
    std::optional<QString> first, last;
    for (const std::optional<QString>& n : {above.low, upTo.low})
        if (n && (!first || behind(*n) > behind(*first)))
            first = n;
    for (const std::optional<QString>& n : {above.high, upTo.high})
        if (n && (!last || behind(*n) < behind(*last)))
            last = n;
    if (others.low && (!first || foldNoCase(*others.low) < foldNoCase(*first)))
        first = others.low;
    if (others.high && (!last || foldNoCase(*others.high) > foldNoCase(*last)))
        last = others.high;
    return {first.value_or(QString()), last.value_or(QString())};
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
    QSqlQuery q = sqlExec(QString::fromLatin1(ClassSql),
                          {QStringLiteral("2W"), QStringLiteral("3W"), QStringLiteral("4W"), QStringLiteral("Bus"),
                           QStringLiteral("Other"), Pass, Fail, f, t});
    while (nextRow(q)) {
        const int cls = q.value(0).toInt();
        const qint64 passed = q.value(1).toLongLong();
        const qint64 rejected = q.value(2).toLongLong();
        periodPass += passed;
        periodFail += rejected;
        if (cls < Others) {
            out.rows[cls].passed = passed;
            out.rows[cls].rejected = rejected;
            namedPass += passed;
            namedFail += rejected;
        }
        if (cls <= Others && !q.value(3).isNull())
            out.rows[cls].fee = q.value(3).toDouble();
    }

    out.rows[Others].passed = periodPass - namedPass;
    out.rows[Others].rejected = periodFail - namedFail;
    out.rows[Total].passed = periodPass;
    out.rows[Total].rejected = periodFail;
    double feeTotal = 0;
    for (int r = TwoWheeler; r <= Others; ++r)
        if (out.rows[r].fee)
            feeTotal = Num::roundHalfEven(feeTotal + *out.rows[r].fee);
    out.rows[Total].fee = feeTotal;

    const qint64 passGiven = Numbering::lastGiven(true);
    const qint64 failGiven = Numbering::lastGiven(false);
    QSqlQuery r = sqlExec(QString::fromLatin1(RangeSql),
                          rangeBinds(Pass, true, passGiven) + rangeBinds(Fail, false, failGiven) + QVariantList{f, t});
    std::array<Group, 6> groups;
    while (nextRow(r)) {
        const int g = r.value(0).toInt();
        if (g < 0 || g >= int(groups.size()))
            continue; // a group the statement never gives
        if (!r.value(1).isNull())
            groups[g].low = r.value(1).toString();
        if (!r.value(2).isNull())
            groups[g].high = r.value(2).toString();
    }
    std::tie(out.passFirst, out.passLast) = issuedRange(groups[0], groups[1], groups[2], passGiven);
    std::tie(out.failFirst, out.failLast) = issuedRange(groups[3], groups[4], groups[5], failGiven);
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
    return stateIndex == 23 && title != QLatin1String("MONTHLY REPORT");
}

const QStringList& feeColumnRules()
{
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
    try {
        return SummaryStatistics::compute(reportFromDate, reportToDate);
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), e.description);
        return std::nullopt;
    }
}
