#include "certificates/common/longest_text.h"

#include "session/app_state.h"
#include "session/entry_limits.h"
#include "platform/report/renderer.h"

#include <QFontMetricsF>

namespace LongestText {

namespace {

// The widest of the characters in the label's font.
QChar widestOf(const Report::Control& label, QStringView chars)
{
    const QFontMetricsF metrics(Report::printFont(label));
    QChar out = chars.front();
    for (const QChar c : chars)
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(out))
            out = c;
    return out;
}

QString typable()
{
    QString out;
    for (char c = '!'; c <= '~'; ++c)
        out += QLatin1Char(c);
    return out;
}

QString repeated(QChar c, int n)
{
    return QString(qMax(0, n), c);
}

const QStringList& months()
{
    static const QStringList names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names;
}

} // namespace

void widest(Report::Control& label, const QStringList& texts)
{
    QString best;
    double width = -1;
    for (const QString& t : texts) {
        Report::Control c = label;
        c.caption = t;
        const double w = Report::captionInk(c).width();
        if (w > width)
            best = t, width = w;
    }
    label.caption = best;
    // Whichever of them prints, the check counts its lines as far up and down as the font
    // reaches: one alternative may have the tallest letter and another the widest.
    if (texts.size() > 1)
        label.fit = Report::Fit::Shrink;
}

QString typedText(const Report::Control& label, int chars)
{
    return repeated(widestOf(label, typable()), chars);
}

void typed(Report::Control& label, int chars)
{
    label.caption = typedText(label, chars);
}

void typedParts(Report::Control& label, std::initializer_list<int> chars, const QString& separator,
                const QString& prefix)
{
    QStringList parts;
    for (int n : chars)
        parts << typedText(label, n);
    label.caption = prefix + parts.join(separator);
}

void fillsBox(Report::Control& label)
{
    // More of the widest character than the box holds at its least size, on every line it has.
    const double least = std::max(1, Report::leastPixelSize(label)) / 3.0;
    const double lines = 1 + std::max(0.0, label.height) / least;
    typed(label, int(std::min(20000.0, 2 + lines * (1 + std::max(0.0, label.width) / least))));
}

void nothing(Report::Control& label)
{
    label.visible = false;
}

void date(Report::Control& label, const QString& prefix)
{
    const QString digits = repeated(widestOf(label, u"0123456789"), 8);
    QStringList texts;
    for (const QString& m : months())
        texts << prefix + digits.left(2) + u'/' + m + u'/' + digits.left(4);
    widest(label, texts);
}

void shortDate(Report::Control& label)
{
    const QChar d = widestOf(label, u"0123456789");
    label.caption = repeated(d, 2) + u'/' + repeated(d, 2) + u'/' + repeated(d, 4);
}

void time(Report::Control& label, const QString& prefix)
{
    const QString dd = repeated(widestOf(label, u"0123456789"), 2);
    widest(label, {prefix + dd + u':' + dd + QStringLiteral(" AM"), prefix + dd + u':' + dd + QStringLiteral(" PM")});
}

void certificateNumber(Report::Control& label)
{
    const QChar any = widestOf(label, typable());
    label.caption = QStringLiteral("F") + repeated(any, EntryLimits::CentreField[5] + EntryLimits::CentreField[6])
                    + repeated(widestOf(label, u"0123456789"), 6);
}

void serial(Report::Control& label)
{
    // A whole number other than 0, written with up to 15 digits (a larger one is written with an
    // exponent, which is shorter), a minus sign before it.
    label.caption = u'-' + repeated(widestOf(label, u"0123456789"), 15);
}

void fuel(Report::Control& label)
{
    QStringList texts = {QStringLiteral("Petrol"), QStringLiteral("LPG"), QStringLiteral("CNG")};
    for (const char* first : {"PET", "LPG", "CNG"})
        for (const char* second : {"PET", "LPG", "CNG"})
            if (qstrcmp(first, second) != 0)
                texts << QStringLiteral("%1 - %2").arg(QLatin1String(first), QLatin1String(second));
    widest(label, texts);
}

void manufacture(Report::Control& label, int yearChars)
{
    const QString year = typedText(label, yearChars);
    QStringList texts = {year};
    for (const QString& m : months())
        texts << m + u' ' + year;
    widest(label, texts);
}

void identification(Report::Control& label)
{
    // "KORVA Tovix " and the program's version, as start-up wrote them; then the instrument's
    // version (four hexadecimal digits, "-", four more) and its serial (four hexadecimal digits
    // in decimal: up to 65535).
    const QString& now = app().IdentificationString;
    const qsizetype slash = now.indexOf(u'/');
    const QString program = slash < 0 ? now : now.left(slash);
    const QString hex = repeated(widestOf(label, u"0123456789ABCDEF"), 4);
    label.caption = program + u'/' + hex + u'-' + hex + u'/' + repeated(widestOf(label, u"0123456789"), 5);
}

} // namespace LongestText
