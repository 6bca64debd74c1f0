#pragma once

#include <QString>

enum class HexDigits {
    AnyCase,   // 0-9, A-F, a-f
    UpperOnly, // 0-9, A-F (the about box's reading)
};

// Hexadecimal text to the decimal text of its value: no leading zeros, no sign, "0" for an empty
// text. A character that is not a recognised digit counts as the nearest recognised digit to its
// right, or 0 when there is none ("G1" gives 17, "1G" gives 16). Throws TovixError (overflow)
// when the value does not fit 32 bits; callers pass at most four digits.
QString hex_dec(const QString& text, HexDigits digits = HexDigits::AnyCase);

// True for "0" to "9", "A" to "F" and "a" to "f": the digits the key and version boxes accept.
bool isHexDigit(QChar c);
