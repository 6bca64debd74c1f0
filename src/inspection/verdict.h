#pragma once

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
//   FirstFuelDone       blnFuelSelflg = false, BiFuelTag = decision.biFuelTag; after the
//                       message enable cboFuel and cmdStart, disable cmdStop, focus cboFuel.
//   ReadingsMissing     disable cmdStop, enable cmdStart, disable cmdSave; no message; the port
//                       stays open.
//   FuelMissing         nothing else changes (port stays open, no verdict).
//   Judged              Text1(28) = decision.result on decision.resultColour; for a bi-fuel
//                       test BiFuelTag and cboFuel's Tag = decision.biFuelTag; then the window
//                       closes the port, numbers the certificate and stops the clock.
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
};

struct Message
{
    QString text;
    QString title;
    Dialogs::Icon icon = Dialogs::Icon::None;
    bool operator==(const Message&) const = default;
};

enum class Outcome { VehicleTypeMissing, FirstFuelDone, ReadingsMissing, FuelMissing, Judged };

struct StopDecision
{
    Outcome outcome = Outcome::Judged;
    std::optional<Message> message;
    QString biFuelTag;      // the new BiFuelTag (unchanged unless first fuel done or bi-fuel judged)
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

// The boxes (Text1 indexes) that must hold a reading before a verdict, by model and fuel.
QList<int> requiredReadings(int analyserModel, const QString& fuel);

// Shows a message through Dialogs (OK button).
void show(const Message& m);

} // namespace Verdict
