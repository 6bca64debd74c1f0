/*
 * Turns what the reports window's controls hold into a checked Request. request refuses an invalid
 * or future period with the alert text. Otherwise it fills the inclusive from and to dates and the
 * texts that the chosen page's report shows. Every text is formatted with the C locale, so month
 * and day names are English whatever the system locale is.
 */
#include "reports/report_period.h"

#include <QLocale>

#include <algorithm>
#include <QStringList>

namespace ReportPeriod {

namespace {

QString text(const QDate& d, const char* format)
{
    return QLocale::c().toString(d, QString::fromLatin1(format));
}

QDate lastOfMonth(const QDate& first)
{
    // One month on, then one day back: from the first of February this gives the last of February,
    // the 28th or 29th as the year has it.
    return first.addMonths(1).addDays(-1);
}

// Summary and account pages: the interval first, then each end against today.
QString rangeRefusal(const QDate& from, const QDate& to, const QDate& today)
{
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Invalid date.");
    if (to < from)
        return QStringLiteral("invalid date intervals.");
    if (from > today)
        return QStringLiteral("invalid FROM date.");
    if (to > today)
        return QStringLiteral("invalid TO date.");
    return {};
}

} // namespace

Request request(const Entries& e, const QDate& today)
{
    Request r;
    switch (e.page) {
    case Page::Daily:
        if (!e.daily.isValid()) {
            r.refusal = QStringLiteral("Invalid date.");
            return r;
        }
        if (e.daily > today) {
            r.refusal = QStringLiteral("invalid date.");
            return r;
        }
        // Check1 widens the picked day to its whole month, so the daily report gets a month-long
        // period and the monthly title.
        if (e.dailyByMonth) {
            r.from = QDate(e.daily.year(), e.daily.month(), 1);
            r.to = lastOfMonth(r.from);
            r.title = QStringLiteral("MONTHLY REPORT");
            r.periodText = text(r.from, "MMMM  yyyy");
        } else {
            r.from = r.to = e.daily;
            r.periodText = text(r.from, " dddd , MMMM d , yyyy");
        }
        r.dataFrom = text(r.from, "dd/MMM/yy");
        r.dataTo = text(r.to, "dd/MMM/yy");
        return r;
    case Page::Monthly: {
        // A month out of range is pulled into 1..12 rather than refused (0 becomes January, 13
        // becomes December). Only a date QDate cannot form, or a month whose first day is after
        // today, is refused.
        const QDate first(e.year, std::clamp(e.month, 1, 12), 1);
        if (!first.isValid() || first > today) {
            r.refusal = QStringLiteral("invalid date.");
            return r;
        }
        r.from = first;
        r.to = lastOfMonth(first);
        r.title = QStringLiteral("MONTHLY REPORT");
        r.periodText = text(first, " MMMM , yyyy");
        return r;
    }
    case Page::Summary:
    case Page::Account:
        r.refusal = rangeRefusal(e.from, e.to, today);
        // The first failing check's text is returned, and the dates stay null.
        if (!r.accepted())
            return r;
        r.from = e.from;
        r.to = e.to;
        if (e.page == Page::Summary) {
            r.title = QStringLiteral("SUMMARY REPORT");
            r.periodText = text(r.from, "MMMM d, yyyy");
            r.toText = text(r.to, "MMMM d, yyyy");
        } else {
            r.periodText = text(r.from, "dd/MMM/yyyy");
            r.toText = text(r.to, "dd/MMM/yyyy");
            r.dataFrom = r.periodText;
            r.dataTo = r.toText;
        }
        return r;
    }
    return r;
}

int yearDown(int year)
{
    // 2001 gives 2000, and 2000 stays 2000.
    return year > 2000 ? year - 1 : year;
}

int yearUp(int year, const QDate& today)
{
    return year < today.year() ? year + 1 : year;
}

QStringList monthNames()
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << QLocale::c().standaloneMonthName(m, QLocale::LongFormat);
    return out;
}

} // namespace ReportPeriod
