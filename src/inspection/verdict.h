#pragma once

#include "inspection/certificate_source.h"
#include "platform/dialogs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// Stop's decision as plain logic: cmdStop_Click fills a StopInput from frmNew's controls, calls
// Verdict::decide, shows the message (if any) with Verdict::show, and applies the outcome:
//
//   VehicleTypeMissing  nothing else changes (port open, buttons as they were).
//   NoLimits            the same: a limit the test is compared with is empty (a vehicle type
//                       without limits); no verdict can be given.
//   FirstFuelDone       blnFuelSelflg = false, BiFuelTag = decision.biFuelTag, the first run kept
//                       (decision.firstRun); after the message enable cboFuel and cmdStart,
//                       disable cmdStop, focus cboFuel.
//   SecondFuelAgain     the second run of a bi-fuel test is of the first run's kind (petrol twice,
//                       or gas twice): after the message the same buttons as FirstFuelDone; the
//                       first run stays kept.
//   ReadingsMissing     disable cmdStop, enable cmdStart, disable cmdSave; no message; the port
//                       stays open.
//   FuelMissing         nothing else changes (port stays open, no verdict).
//   Judged              Text1(28) = decision.result on decision.resultColour; for a bi-fuel
//                       test BiFuelTag and cboFuel's Tag = decision.biFuelTag; then the window
//                       closes the port, numbers the certificate and stops the clock.
//
// Only numbers are judged: the readings a run is compared on (its CO, and HC for petrol or
// RHC/NMHC for LPG and CNG) must be there and be numbers, on every analyser model and at each Stop
// of a bi-fuel test; otherwise the run's readings are missing. A bi-fuel test passes only when both
// runs pass, each compared with the limits of its own fuel (CO limit for both, HC limit for the
// petrol run, RHC/NMHC limit for the gas run).
//
// The receiver's SyncErrorCount is set to 0 by the window before deciding (step 1 of Stop).
namespace Verdict {

struct StopInput
{
    int analyserModel = 0;    // app().AnalyserModel
    QString vehicleType;      // cboVehTyp's text
    QString fuel;             // cboFuel's text: "Petrol", "LPG", "CNG" or empty
    bool biFuelPending = false; // blnFuelSelflg
    bool biFuel = false;      // chkBiFuel ticked
    QString biFuelTag;        // BiFuelTag so far
    std::array<QString, 33> text1{}; // Text1(0) .. Text1(32); 14 to 20 are read
    QString limitCO, limitHC, limitRHC; // txtRegCO(0), txtRegHC(0), txtRegRHC(0)
    std::optional<FirstFuelRun> firstRun; // a bi-fuel test's first run, once its Stop kept it
};

struct Message
{
    QString text;
    QString title;
    Dialogs::Icon icon = Dialogs::Icon::None;
    bool operator==(const Message&) const = default;
};

enum class Outcome { VehicleTypeMissing, NoLimits, FirstFuelDone, SecondFuelAgain, ReadingsMissing, FuelMissing, Judged };

struct StopDecision
{
    Outcome outcome = Outcome::Judged;
    std::optional<Message> message;
    QString biFuelTag;      // the new BiFuelTag (unchanged unless first fuel done or bi-fuel judged)
    std::optional<FirstFuelRun> firstRun; // FirstFuelDone: the run to keep
    bool pass = false;      // Judged only
    QString result;         // "PASS" or "FAIL" (Judged only)
    QColor resultColour;    // background of Text1(28) (Judged only)
};

// Backgrounds of the result box.
inline const QColor PassColour{0, 192, 0};
inline const QColor FailColour{255, 0, 0};

StopDecision decide(const StopInput& in);

// value < limit, both read by the leading-number rule (a value equal to its limit fails).
bool below(const QString& value, const QString& limit);

// The boxes (Text1 indexes) that must hold a reading before a verdict, by model and fuel. The
// compared ones (Text1(20), and Text1(15) or Text1(16)) must hold numbers besides.
QList<int> requiredReadings(int analyserModel, const QString& fuel);
// The compared boxes of a run of this fuel: Text1(20) and Text1(15) for "Petrol", Text1(20) and
// Text1(16) for "LPG" and "CNG"; none without a fuel.
QList<int> comparedReadings(const QString& fuel);

// Shows a message through Dialogs (OK button).
void show(const Message& m);

} // namespace Verdict
