#pragma once

#include "session/entry_limits.h"

#include "platform/report/report.h"

#include <QStringList>

// What a certificate's labels can print at most, as the page-setup window measures a certificate
// against its paper: each layout puts into every label a build writes the longest text the program
// can put there, in the widest letters the label's font has for it (LongestTexts of each layout).
// A value label that a layout leaves alone fills its whole box (fillsBox), as a value with no
// known end would.
namespace LongestText {

// The widest of the texts, as the label lays it out, goes into it; of several, the check counts
// the label's lines as a value's (PaperCheck::reach).
void widest(Report::Control& label, const QStringList& texts);
// `chars` of the widest character that can be typed (printable ASCII) in the label's font: the
// text, and the label holding it.
QString typedText(const Report::Control& label, int chars);
void typed(Report::Control& label, int chars);
// Typed texts at their limits joined by a separator, after a prefix ("Lic - No. - ", the centre's
// address lines "A, B, C").
void typedParts(Report::Control& label, std::initializer_list<int> chars, const QString& separator,
                const QString& prefix = {});
// A value too long for any box: it fills the box's width and height, cut with the mark.
void fillsBox(Report::Control& label);
// A label nothing ever writes: it prints nothing.
void nothing(Report::Control& label);

// The texts the program writes, each at its longest (`prefix` before it where the label has one):
// a date as certificates print it, "05/Mar/2016"; the short date, "05/03/2016"; the test
// time, "01:05 PM"; a certificate number (an "F", the centre's label and station codes at their
// typing limits, six digits); a certificate serial (the longest whole number the serial prompt
// takes); the fuel the record windows show (a fuel, or a bi-fuel pair "PET - LPG"); the
// identification line (the program's version as it stands, the instrument's version in the
// key's form and its serial in decimal).
void date(Report::Control& label, const QString& prefix = {});
void shortDate(Report::Control& label);
void time(Report::Control& label, const QString& prefix = {});
void certificateNumber(Report::Control& label);
void serial(Report::Control& label);
void fuel(Report::Control& label);
// The month and year of manufacture ("Mar 2005", or the year alone), the year typed at its limit.
void manufacture(Report::Control& label, int yearChars);
// The typing limits of the test window's boxes that print (the year at its wider box's).
using EntryLimits::TestBox, EntryLimits::VehicleNo, EntryLimits::Speedo, EntryLimits::Fee, EntryLimits::Mobile;
inline constexpr int YearChars = EntryLimits::YearWide;
void identification(Report::Control& label);

} // namespace LongestText
