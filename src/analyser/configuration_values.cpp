/*
 * Pure helpers for configuration-mode values: checking and framing printout headings, reading
 * option bits from a version string, checking the key shape and parsing due dates. Each function
 * stands alone and none keeps state.
 */
#include "analyser/configuration_values.h"

#include "platform/hex_dec.h"
#include "platform/numbers.h"

#include <QLocale>
#include <QRegularExpression>

namespace ConfigValues {

HeadingFault headingFault(const QString& text)
{
    // Length is checked first, so an overlong text reports TooLong even if it also has other
    // faults.
    if (text.size() > HeadingWidth)
        return HeadingFault::TooLong;
    // All characters are checked for printability before any are checked for reserved characters,
    // so a text with both faults reports NotPrintable.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return HeadingFault::NotPrintable;
    for (const QChar c : text)
        if (c == u'*' || c == u'$' || c == u'&')
            return HeadingFault::ReservedCharacter;
    return HeadingFault::None;
}

QByteArray headingFrame(char letter, const QString& text)
{
    const int length = int(text.size());
    const int pad = HeadingWidth - int(Num::trimBlanks(text).size());
    // For example, "ABC" typed without blanks has length 3 and pad 21. Since 21 is odd, 11 blanks
    // go before the text and 24 - 3 - 11 = 10 go after it.
    int before = pad % 2 != 0 ? pad / 2 + 1 : int(Num::roundHalfEven((HeadingWidth - length) / 2.0));
    // This keeps the left padding within the room left, so the right padding never goes negative.
    before = qBound(0, before, HeadingWidth - length);
    const int after = qMax(0, HeadingWidth - length - before);
    QByteArray frame("*");
    frame += letter;
    frame += QByteArray(before, ' ');
    frame += text.toLatin1();
    frame += QByteArray(after, ' ');
    frame += '$';
    return frame;
}

VersionOptions versionOptions(const QString& version)
{
    // Only the last two characters of the trimmed, uppercased version reach hex_dec. Bits 1, 2, 4
    // and 8 of the result are the four options, and any higher bits are ignored.
    const int bits = hex_dec(Num::trimBlanks(version).right(2).toUpper()).toInt();
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

bool isKeyShaped(const QString& value)
{
    if (value.size() != 9 || value.at(4) != u'-')
        return false;
    for (int i = 0; i < 9; ++i) {
        const char c = value.at(i).toLatin1(); // 0 for a character beyond Latin-1
        const bool letterOrDigit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (i != 4 && !letterOrDigit)
            return false;
    }
    return true;
}

QDate dueDate(const QString& text)
{
    // Each separator is matched on its own, so mixed forms such as "5/Mar.2024" are accepted.
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\d{1,2})[-/.](\d{1,2}|[A-Za-z]{3})[-/.](\d{4}|\d{2})\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const QString monthText = m.captured(2);
    int month = 0;
    if (monthText.at(0).isDigit()) {
        month = monthText.toInt();
    } else {
        const QLocale c = QLocale::c();
        // Compared with the C locale's short month names, ignoring case. With no match, month
        // stays 0 and QDate makes an invalid date.
        for (int i = 1; i <= 12 && month == 0; ++i)
            if (c.monthName(i, QLocale::ShortFormat).compare(monthText, Qt::CaseInsensitive) == 0)
                month = i;
    }
    int year = m.captured(3).toInt();
    // Two-digit years map to 2000 to 2099.
    if (m.captured(3).size() == 2)
        year += 2000;
    // A day outside the month, for example "31-02-24", also gives an invalid QDate.
    return QDate(year, month, m.captured(1).toInt());
}

} // namespace ConfigValues
