/*
 * Decides what a press of Stop means for a test. decide checks the vehicle type, fuel, limits and
 * readings, and for a bi-fuel test it either keeps the first run or judges both runs together.
 * requiredReadings sets which boxes each analyser model must fill, and the boxes comparedReadings
 * names must also hold numbers. A run passes when its CO and its fuel's hydrocarbon reading are
 * each strictly below their limits. The result is a StopDecision with an optional Message, which
 * show puts on screen.
 */
#include "inspection/verdict.h"

#include "platform/numbers.h"
#include "analyser/measurement_stream.h"

namespace Verdict {
namespace {

const QString AlertTitle = QStringLiteral("Alert message");
constexpr const char* NoLimitsText = "This vehicle type has no emission limits: the test can't be judged.";

// The codes build the bi-fuel tag, e.g. "PET - LPG". Any other text, including untrimmed text,
// gives an empty code.
QString fuelCode(const QString& fuel)
{
    if (fuel == QLatin1String("Petrol"))
        return QStringLiteral("PET");
    if (fuel == QLatin1String("LPG"))
        return QStringLiteral("LPG");
    if (fuel == QLatin1String("CNG"))
        return QStringLiteral("CNG");
    return {};
}

enum class Kind { None, Petrol, Gas };

Kind kindOf(const QString& fuel)
{
    if (fuel == QLatin1String("Petrol"))
        return Kind::Petrol;
    if (fuel == QLatin1String("LPG") || fuel == QLatin1String("CNG"))
        return Kind::Gas;
    return Kind::None;
}

// A run's readings: every box its model sends must be filled, the compared ones with numbers.
bool readingsMissing(const StopInput& in)
{
    const QString fuel = Num::trimBlanks(in.fuel);
    // The trimmed fuel selects the list; with no fuel, only model 201 requires a box (14).
    for (int box : requiredReadings(in.analyserModel, fuel))
        if (Num::trimBlanks(in.text1[box]).isEmpty())
            return true;
    for (int box : comparedReadings(fuel))
        if (!Num::isNumeric(Num::trimBlanks(in.text1[box])))
            return true;
    return false;
}

// Whether a limit a run of this kind is compared with is empty.
bool limitMissing(const StopInput& in, Kind kind)
{
    const auto empty = [](const QString& limit) { return Num::trimBlanks(limit).isEmpty(); };
    // CO is compared for every kind, so its limit is checked even with no fuel.
    if (empty(in.limitCO))
        return true;
    if (kind == Kind::Petrol)
        return empty(in.limitHC);
    if (kind == Kind::Gas)
        return empty(in.limitRHC);
    return false;
}

bool runPasses(const StopInput& in, Kind kind, const QString& co, const QString& hydrocarbon)
{
    // Both must be strictly below. The hydrocarbon limit is HC for petrol and RHC for gas.
    return below(co, in.limitCO) && below(hydrocarbon, kind == Kind::Petrol ? in.limitHC : in.limitRHC);
}

FirstFuelRun keptRun(const StopInput& in)
{
    const auto& t = in.text1;
    const QString fuel = Num::trimBlanks(in.fuel);
    // The hydrocarbon box is 15 for petrol and 16 otherwise. decide calls this only after the fuel
    // is known to be Petrol, LPG or CNG.
    return FirstFuelRun{fuel, t[20], t[14], kindOf(fuel) == Kind::Petrol ? t[15] : t[16], t[17], t[18], t[19]};
}

StopDecision judged(StopDecision d, bool pass)
{
    d.outcome = Outcome::Judged;
    d.pass = pass;
    d.result = pass ? QStringLiteral("PASS") : QStringLiteral("FAIL");
    d.resultColour = pass ? PassColour : FailColour;
    return d;
}

} // namespace

bool below(const QString& value, const QString& limit)
{
    // Example: "1.2" against "3.5" is below; "3.5" against "3.5" is not.
    return Num::val(value) < Num::val(limit);
}

QList<int> requiredReadings(int analyserModel, const QString& fuel)
{
    const bool petrol = fuel == QLatin1String("Petrol");
    const bool gas = fuel == QLatin1String("LPG") || fuel == QLatin1String("CNG");
    switch (analyserModel) {
    case Measurement::Model201:
        return {14};
    case Measurement::Model202:
        if (petrol)
            return {14, 15};
        if (gas)
            return {14, 16};
        return {};
    case Measurement::Model205:
        if (petrol)
            return {14, 15, 17, 18, 19};
        if (gas)
            return {14, 16, 17, 18, 19};
        return {};
    case Measurement::Model201Printout:
        // The printout fills the compared CO box and the hydrocarbon box of the fuel.
        if (petrol)
            return {20, 15};
        if (gas)
            return {20, 16};
        return {};
    default:
        return {};
    }
}

QList<int> comparedReadings(const QString& fuel)
{
    switch (kindOf(fuel)) {
    case Kind::Petrol: return {20, 15};
    case Kind::Gas: return {20, 16};
    case Kind::None: break;
    }
    return {};
}

StopDecision decide(const StopInput& in)
{
    StopDecision d;
    // Carried over, so every outcome except FirstFuelDone and a bi-fuel Judged returns the tag
    // unchanged.
    d.biFuelTag = in.biFuelTag;

    if (in.vehicleType.isEmpty()) {
        d.outcome = Outcome::VehicleTypeMissing;
        d.message = Message{QStringLiteral("Select vehicle type before stopping."), AlertTitle, Dialogs::Icon::Critical};
        return d;
    }

    const Kind kind = kindOf(Num::trimBlanks(in.fuel));
    const auto fuelMissing = [&] {
        d.outcome = Outcome::FuelMissing;
        d.message = Message{QStringLiteral("select fuel from the list."), AlertTitle, Dialogs::Icon::Critical};
        return d;
    };
    const auto noLimits = [&] {
        d.outcome = Outcome::NoLimits;
        d.message = Message{QString::fromLatin1(NoLimitsText), AlertTitle, Dialogs::Icon::Critical};
        return d;
    };
    const auto readingsMissingOutcome = [&] {
        d.outcome = Outcome::ReadingsMissing;
        return d;
    };
    const Message secondFuel{QStringLiteral("Test over for first fuel, Select second fuel."), AlertTitle,
                             Dialogs::Icon::None};

    // A bi-fuel test: its first Stop keeps the first run (a test ticked Bi Fuel without a kept first
    // run is at its first Stop, whatever the flag says); the second judges both runs.
    const bool firstStop = in.biFuelPending || (in.biFuel && !in.firstRun);
    if (firstStop || in.biFuel) {
        if (kind == Kind::None)
            return fuelMissing();
        // The same kind twice, e.g. LPG then CNG, counts as a repeat, since both are gas.
        if (!firstStop && kindOf(in.firstRun->fuel) == kind) {
            d.outcome = Outcome::SecondFuelAgain;
            d.message = secondFuel;
            return d;
        }
        // The second Stop compares one petrol and one gas run, so the CO, HC and RHC limits must
        // all be filled.
        if (firstStop ? limitMissing(in, kind) : limitMissing(in, Kind::Petrol) || limitMissing(in, Kind::Gas))
            return noLimits();
        if (readingsMissing(in))
            return readingsMissingOutcome();
        if (firstStop) {
            d.outcome = Outcome::FirstFuelDone;
            // Example: a first run on LPG gives the tag "LPG - ", and the judged second Stop
            // replaces it with the full pair.
            d.biFuelTag = fuelCode(Num::trimBlanks(in.fuel)) + QStringLiteral(" - ");
            d.firstRun = keptRun(in);
            d.message = secondFuel;
            return d;
        }
        const FirstFuelRun& first = *in.firstRun;
        // The first run is compared with the current limits using its kept CO and hydrocarbon. The
        // second run uses box 20 and box 15 or 16.
        const bool pass = runPasses(in, kindOf(first.fuel), first.coTop, first.hydrocarbon)
                          && runPasses(in, kind, in.text1[20], in.text1[kind == Kind::Petrol ? 15 : 16]);
        // Both runs name the tag, so a Stop pressed again on the judged test gives the same one.
        d.biFuelTag = fuelCode(first.fuel) + QStringLiteral(" - ") + fuelCode(Num::trimBlanks(in.fuel));
        return judged(d, pass);
    }

    // Here limits and readings are checked before the fuel. With no fuel, only the CO limit and
    // model 201's box 14 are looked at before FuelMissing.
    if (limitMissing(in, kind))
        return noLimits();
    if (readingsMissing(in))
        return readingsMissingOutcome();
    // Any other fuel text than the three (none chosen).
    if (kind == Kind::None)
        return fuelMissing();
    return judged(d, runPasses(in, kind, in.text1[20], in.text1[kind == Kind::Petrol ? 15 : 16]));
}
void show(const Message& m)
{
    // Always a single OK button; the text, title and icon come from the decision.
    Dialogs::message(m.text, m.title, m.icon, Dialogs::Buttons::Ok);
}

} // namespace Verdict
