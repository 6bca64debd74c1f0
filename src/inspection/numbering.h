#pragma once

#include "platform/tovix_error.h"

#include <QString>

#include <optional>

// Certificate numbers of the test window. A number is the centre's label code, its station code
// and a six-digit serial ("AB017000042"); a failed test has "F" in front of the whole number
// ("FAB017000007"). The serial is always the last six characters. Two settings hold the serial of
// the last number used: PASSPUCC for passed tests, FAILPUCC for failed ones; Save writes them with
// leading zeros, and every reader takes them as numbers (an older Karnataka rollback wrote "41").
// Nothing here reserves a number: it is a proposal until Save stores the test. The numbers shown
// are never stored ones: while a counter is behind the tests stored after it (it could not be
// written), they go on from the last of those (RecordStore::counterPastStored).
namespace Numbering {

inline constexpr const char* PassCounterKey = "PASSPUCC";
inline constexpr const char* FailCounterKey = "FAILPUCC";

// The serial after a counter's text: its leading number plus one, six digits with leading zeros,
// cut to the last six so that 999999 is followed by 000000. "" and non-numbers count as 0, so an
// empty counter gives "000001"; "41" gives "000042"; a negative counter gives "000000"; a counter
// from 2^53 on, whose last digits a number cannot hold, reads as a non-number.
QString nextSerial(const QString& counterText);

// The passed-test number: label code + station code + nextSerial(counter).
QString passedNumber(const QString& labelCode, const QString& stationCode, const QString& passCounter);
// The failed-test number: "F" + label code + station code + nextSerial(counter).
QString failedNumber(const QString& labelCode, const QString& stationCode, const QString& failCounter);

// Form_Load (step 10) and Reset: the text for Text1(0), from app()'s centre codes and the
// setting PASSPUCC past the stored tests. Only shown, nothing is stored.
QString nextPassedNumber();

// The failed-test number the next failing Stop gives, from app()'s centre codes and the setting
// FAILPUCC past the stored tests. Only shown, nothing is stored.
QString nextFailedNumber();

// The counters' texts those numbers are taken from (RecordStore::counterPastStored).
QString passCounter();
QString failCounter();
// The same, or the counter as stored when the stored tests cannot be read (why in *unread, when
// given): for a number only shown, which Save checks again.
QString counterOrAsStored(bool passed, std::optional<TovixError>* unread = nullptr);

// Counting order: serial-number arithmetic, the standard rule for numbers that wrap. Serials are
// given upward and 000000 follows 999999; seen from the last serial given, the next 499,999
// serials come after it, and every other serial (the last itself, the 500,000 behind it and the
// one half-way round) is at or behind it. Every comparison of serials in the program (Set, a
// restore's raise, the print prompt's renumbering, the withdrawal) goes by this one rule.
//   comesAfter(2, 999999), comesAfter(499999, 0), !comesAfter(500000, 0), !comesAfter(7, 7)
bool comesAfter(qint64 serial, qint64 last);
// How far after the last given a serial can come: the serials that come after it are the next
// AheadSpan ones.
inline constexpr qint64 AheadSpan = 499999;
// How many numbers the numbering goes up from `from` to reach `serial`: (serial - from) modulo
// 1,000,000. The walks of the numbering through runs of stored serials count with it.
//   stepsFrom(999999, 2) == 3, stepsFrom(2, 2) == 0, stepsFrom(3, 2) == 999999
qint64 stepsFrom(qint64 from, qint64 serial);

// Whether the settings window's Miscellaneous page may set `next` as the next serial of a kind:
// never a serial a stored test of the centre's own codes holds ("F" in front for failed tests);
// any serial that comes after the last one given (where the counter stands, read past the stored
// tests), the number the page offers (the one the test window gives now) among them; and, with
// none of the centre's tests of that kind stored, any serial from 1 to 999999.
bool nextCanBeSet(bool passed, qint64 next);
// The serial a counter's text stands at: the one before the next it gives (a counter "-7", whose
// next serial is 000000, stands at 999999).
qint64 standsAt(const QString& counterText);

// The counter's text that makes `next` the next serial: next - 1 as six digits, 000000 coming
// after 999999.
QString counterForNext(qint64 next);

// Stop, when the verdict is not exactly "PASS": sets app().CertificateSerial to 0 and returns the
// text that replaces Text1(0) (nextFailedNumber()).
QString assignFailedNumber();

// The serial prompt of Stop for a passed test.
struct SerialPrompt
{
    bool accepted = false; // false: the operator entered nothing or cancelled; Stop ends there
    QString varTemp;       // the text typed last (the window's public varTemp)
};

// Stop, when the verdict is "PASS": asks "Enter certificate number." ("Certificate Serial no.")
// through Dialogs::input until an entry is accepted or nothing is entered. Refused entries get a
// message (error icon, OK) and the prompt again:
//   not a number        "should enter numeric certificate number."   "Alert message"
//   zero                "should enter non-zero certificate number."  "Alert message"
//   anything but digits (blanks around aside: "42.5", "42.0", "-5", "1e3", "1,000"), or more
//   than 15 digits after the leading zeros
//                       "Invalid certificate number."                "Alert message"
//   Karnataka (state 12) and not PASSPUCC + 1
//                       "Please check Certificate no and PUC No."    "Alert Message"
// certificateSerial (pass app().CertificateSerial) receives every numeric value typed, also one
// then refused. passCounter is the setting PASSPUCC; it is read strictly once an entry has passed
// the first checks: empty or not a number throws TovixError (type mismatch), which ends Stop with
// its failure message.
SerialPrompt askCertificateSerial(int stateIndex, const QString& passCounter, double& certificateSerial);

// askCertificateSerial with app().StateIndex, passCounter() (the number shown is the one after it)
// and app().CertificateSerial.
SerialPrompt askCertificateSerial();

// The counter Save writes after the test row is stored.
struct CounterWrite
{
    QString key;   // PASSPUCC when the result reads "PASS" in any case, else FAILPUCC
    QString value; // the last six characters of the certificate number, surrounding blanks removed
};
CounterWrite counterAfterSave(const QString& resultText, const QString& certificateNumber);

// cmdSave_Click (step 8): writes counterAfterSave(Text1(28), Text1(0)) into the settings store.
// False when it could not be written (the counter as it was; SettingsStore::lastFailure()).
[[nodiscard]] bool saveCounter(const QString& resultText, const QString& certificateNumber);

} // namespace Numbering
