/*
 * Converts hexadecimal text to decimal text, and tests single characters for hexadecimal digits.
 */
#include "platform/hex_dec.h"

#include "platform/tovix_error.h"

#include <limits>

QString hex_dec(const QString& text, HexDigits digits)
{
    const int n = int(text.size());
    qint64 sum = 0;
    int digit = 0;
    qint64 weight = 1;
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(n - 1 - i);
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (digits == HexDigits::AnyCase && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        if (digit != 0) {
            // weight stops growing once it passes the 32-bit limit, so it cannot overflow qint64.
            // Zeros at that weight still pass, so "000000001" gives "1", but any nonzero digit
            // there throws.
            if (weight > std::numeric_limits<qint32>::max())
                throw TovixError(ErrorNo::Overflow, QStringLiteral("Overflow"));
            sum += qint64(digit) * weight;
            if (sum > std::numeric_limits<qint32>::max())
                throw TovixError(ErrorNo::Overflow, QStringLiteral("Overflow"));
        }
        if (weight <= std::numeric_limits<qint32>::max())
            weight *= 16;
    }
    return QString::number(sum);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
