#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The one set of number and date helpers. Settings, limits, counters and readings are held as
// text and converted where they are used, always by these rules.
namespace Num {

// Leading-number rule: blanks anywhere are skipped, an optional sign, digits, one ".", an
// optional exponent ("E" or "D"); reading stops at the first other character. Nothing read gives
// 0, so "" and "----" read 0, "1 2" reads 12 and "12abc" reads 12.
double val(const QString& text);

// Whole text is a number (surrounding blanks allowed). "" is not numeric.
bool isNumeric(const QString& text);

// Text of the digits 0 to 9 alone, nothing else (no blank, sign, point or group separator);
// "" is no digits. Where a value must be the digits typed, check this, not that it is numeric:
// "1,000" is numeric and reads as 1.
bool isDigits(const QString& text);

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double v);

// val() taken to the nearest whole number (halves to even), clamped into 32 bits.
qint32 toInt32(const QString& text);

// "True"/"False" in any case, or a number (non-zero is true); anything else gives nullopt.
std::optional<bool> toBool(const QString& text);

// Number to text: up to 15 significant digits, no trailing zeros, "." as separator.
QString toText(double v);

// Removes spaces (only spaces) at both ends; tabs and line breaks stay (unlike QString::trimmed).
QString trimBlanks(const QString& text);

// Pads a whole number with leading zeros to the given width ("000001"); a negative number
// keeps its sign in front, within the width ("-00041"). Defined for every 64-bit value.
QString zeroPad(qint64 v, int width);

} // namespace Num

namespace Dates {

// Fixed English formats through QLocale::c(): toText(d, "dd/MMM/yy") gives "05/Mar/16".
QString toText(const QDate& d, const QString& format);
QString toText(const QTime& t, const QString& format);

// The system's short date, "dd/MM/yyyy", everywhere.
QString shortDate(const QDate& d);

// Reads a date text in the given format; two-digit years are 20yy. Invalid gives a null QDate.
QDate fromText(const QString& text, const QString& format);

// Stored form of a date column: ISO "yyyy-MM-dd".
QString toIso(const QDate& d);
QDate fromIso(const QString& text);

} // namespace Dates
