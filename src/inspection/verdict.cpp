#include "inspection/verdict.h"

#include "platform/numbers.h"
#include "analyser/measurement_stream.h"

namespace Verdict {
namespace {

const QString AlertTitle = QStringLiteral("Alert message");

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

} // namespace

bool below(const QString& value, const QString& limit)
{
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
    default:
        return {};
    }
}

StopDecision decide(const StopInput& in)
{
    StopDecision d;
    d.biFuelTag = in.biFuelTag;

    if (in.vehicleType.isEmpty()) {
        d.outcome = Outcome::VehicleTypeMissing;
        d.message = Message{QStringLiteral("Select vehicle type before stopping."), AlertTitle, Dialogs::Icon::Critical};
        return d;
    }

    if (in.biFuelPending) {
        d.outcome = Outcome::FirstFuelDone;
        const QString code = fuelCode(in.fuel);
        d.biFuelTag = code.isEmpty() ? QString() : code + QStringLiteral(" - ");
        d.message = Message{QStringLiteral("Test over for first fuel, Select second fuel."), AlertTitle, Dialogs::Icon::None};
        return d;
    }

    for (int box : requiredReadings(in.analyserModel, in.fuel)) {
        if (Num::trimBlanks(in.text1[box]).isEmpty()) {
            d.outcome = Outcome::ReadingsMissing;
            return d;
        }
    }

    const QString& co = in.text1[20];
    const QString& hc = in.text1[15];
    const QString& rhc = in.text1[16];
    if (in.biFuel) {
        d.pass = below(co, in.limitCO) && below(hc, in.limitHC) && below(rhc, in.limitRHC);
        d.biFuelTag = in.biFuelTag + fuelCode(in.fuel);
    } else {
        const QString fuel = Num::trimBlanks(in.fuel);
        if (fuel == QLatin1String("Petrol")) {
            d.pass = below(co, in.limitCO) && below(hc, in.limitHC);
        } else if (fuel == QLatin1String("LPG") || fuel == QLatin1String("CNG")) {
            d.pass = below(co, in.limitCO) && below(rhc, in.limitRHC);
        } else {
            d.outcome = Outcome::FuelMissing;
            d.message = Message{QStringLiteral("select fuel from the list."), AlertTitle, Dialogs::Icon::Critical};
            return d;
        }
    }
    d.outcome = Outcome::Judged;
    d.result = d.pass ? QStringLiteral("PASS") : QStringLiteral("FAIL");
    d.resultColour = d.pass ? PassColour : FailColour;
    return d;
}

void show(const Message& m)
{
    Dialogs::message(m.text, m.title, m.icon, Dialogs::Buttons::Ok);
}

} // namespace Verdict
