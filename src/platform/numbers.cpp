/*
 * Converts between text and numbers or dates by fixed rules. val filters the text into a C-locale
 * number string before parsing, and toInt32 and toBool build on val, roundHalfEven and isNumeric.
 * Dates are read and written through QLocale::c(), so no system language or format takes part.
 */
#include "platform/numbers.h"

#include <QLocale>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace Num {

double val(const QString& text)
{
    // Keep only what the rule reads: blanks (space, tab, line feed, carriage return) are skipped
    // wherever they stand.
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        s.append(c);
    }

    // The sign, ASCII digits, one point and a complete exponent are copied into a plain byte
    // string; a 'D' exponent is written as 'e', so "1.5D2" reads 150.
    QByteArray out;
    int i = 0;
    const int n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        out.append(char(s[i++].unicode()));
    bool digits = false;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        out.append(char(s[i++].unicode()));
        digits = true;
    }
    if (i < n && s[i] == u'.') {
        out.append('.');
        ++i;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            out.append(char(s[i++].unicode()));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // An exponent is kept only with digits after it: "2E" reads 2, "2E3" reads 2000.
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        int j = i + 1;
        QByteArray exp = "e";
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            exp.append(char(s[j++].unicode()));
        bool expDigits = false;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            exp.append(char(s[j++].unicode()));
            expDigits = true;
        }
        if (expDigits)
            out.append(exp);
    }
    bool ok = false;
    const double v = out.toDouble(&ok);
    // A parse failure or an overflow such as "1e999" reads 0.
    if (!ok || !std::isfinite(v))
        return 0.0;
    return v;
}

bool isNumeric(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Digits, sign, point and exponent only: the parser below would also take "inf" and "nan".
    for (QChar c : t)
        if (c.isLetter() && c != u'e' && c != u'E')
            return false;
    bool ok = false;
    QLocale::c().toDouble(t, &ok);
    return ok;
}

bool isDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

double roundHalfEven(double v)
{
    // The caller's rounding mode is put back, so only this call rounds to nearest.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(saved);
    return r;
}

qint32 toInt32(const QString& text)
{
    const double r = roundHalfEven(val(text));
    // Clamped before the cast, as casting an out-of-range double to an integer is undefined:
    // "3e10" gives 2147483647.
    if (r > double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r < double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

std::optional<bool> toBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // "0.0" gives false, "2" true, "yes" nullopt.
    if (isNumeric(t))
        return val(t) != 0.0;
    return std::nullopt;
}

QString toText(double v)
{
    // -0.0 equals 0.0, so it also gives "0", never "-0"; 15 digits turn 0.1 + 0.2 into "0.3".
    if (v == 0.0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

QString trimBlanks(const QString& text)
{
    int b = 0;
    int e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b);
}

QString zeroPad(qint64 v, int width)
{
    // The magnitude in unsigned arithmetic: -v overflows for the most negative value.
    if (v < 0)
        return QStringLiteral("-") + QString::number(0ULL - quint64(v)).rightJustified(width - 1, u'0');
    // A number wider than the width is not cut: 1234567 at width 3 stays "1234567".
    return QString::number(v).rightJustified(width, u'0');
}

} // namespace Num

namespace Dates {

QString toText(const QDate& d, const QString& format)
{
    return QLocale::c().toString(d, format);
}

QString toText(const QTime& t, const QString& format)
{
    return QLocale::c().toString(t, format);
}

QString shortDate(const QDate& d)
{
    return toText(d, QStringLiteral("dd/MM/yyyy"));
}

QDate fromText(const QString& text, const QString& format)
{
    QDate d = QLocale::c().toDate(text.trimmed(), format);
    // The year parsed from a two-digit field is moved into 2000 to 2099: "05/03/16" in "dd/MM/yy"
    // gives 5 March 2016.
    if (d.isValid() && !format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy")))
        d = QDate(2000 + d.year() % 100, d.month(), d.day());
    return d;
}

QString toIso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

QDate fromIso(const QString& text)
{
    // Only the first ten characters are read, so a stored date-time gives its date.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

} // namespace Dates
