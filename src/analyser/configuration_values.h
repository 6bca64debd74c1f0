#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// Values exchanged with the analyser in its configuration mode, without widgets: the printout
// heading frames, the version's option bits, and the shapes of key, version and due-date replies.
namespace ConfigValues {

// A printout heading is centred in a field of this many characters.
constexpr int HeadingWidth = 24;

enum class HeadingFault {
    None,
    TooLong,           // more than HeadingWidth characters as typed
    ReservedCharacter, // "*" opens a frame, "$" ends it, "&" would be taken for a refusal
    NotPrintable,      // outside printable ASCII (blank to "~"): the analyser prints nothing else
};
HeadingFault headingFault(const QString& text);

// The heading write frame: "*", the letter ("d", "e" or "f" for lines 1 to 3), the text as typed
// in a field of exactly 24 characters, and "$". With L the length of the text without blanks
// around it and pad = 24 - L, the blanks before the text are pad / 2 + 1 for an odd pad and
// (24 - the length as typed) / 2 rounded half to even for an even one (at most what the field has
// room for); the blanks after it fill the field. For a text without blanks around it the odd
// blank goes to the left: 13 characters get 6 blanks before and 5 after. Only for texts without
// a fault.
QByteArray headingFrame(char letter, const QString& text);

// The option bits in the last two hexadecimal digits of a version ("0203-000B").
struct VersionOptions
{
    bool printer = false; // 1
    bool pc = false;      // 2
    bool nox = false;     // 4
    bool otp = false;     // 8
};
VersionOptions versionOptions(const QString& version);

// Nine characters: four letters or digits, "-", four letters or digits (what the key and version
// boxes can show).
bool isKeyShaped(const QString& value);

// The due date as the analyser sends it back: "dd-mmm-yy" as written (month name in any case),
// or with a numeric month, "-", "/" or "." between the parts, a two- or four-digit year (two
// digits are 20yy). An invalid date when the text is none of these.
QDate dueDate(const QString& text);

} // namespace ConfigValues
