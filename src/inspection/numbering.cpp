#include "inspection/numbering.h"

#include "inspection/record_store.h"

#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "session/app_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Numbering {

namespace {

constexpr int Karnataka = 12;
constexpr qint64 LastSerial = 999999;
constexpr qint64 SerialCount = LastSerial + 1;

const QString AlertTitle = QStringLiteral("Alert message");

void alert(const QString& text, const QString& title)
{
    Dialogs::message(text, title, Dialogs::Icon::Critical, Dialogs::Buttons::Ok);
}

// Digits only, blanks around aside, and at most 15 of them after the leading zeros: the stored
// number and its printed text hold every such serial exactly.
bool isFormSerial(const QString& typed)
{
    const QString digits = Num::trimBlanks(typed);
    if (!Num::isDigits(digits))
        return false;
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == u'0')
        ++zeros;
    return digits.size() - zeros <= 15;
}

} // namespace

QString nextSerial(const QString& counterText)
{
    double counter = Num::roundHalfEven(Num::val(counterText));
    // From 2^53 on a number no longer holds every whole number, so its last digits are lost: such
    // a counter ("99999999999999999999999999999", "1e400") reads like a non-number.
    if (!(std::fabs(counter) < 9007199254740992.0))
        counter = 0.0;
    double n = counter + 1.0;
    if (n < 0.0)
        n = 0.0;
    const double serial = std::fmod(n, 1000000.0);
    return Num::zeroPad(qint64(serial), 6);
}

QString passedNumber(const QString& labelCode, const QString& stationCode, const QString& passCounter)
{
    return labelCode + stationCode + nextSerial(passCounter);
}

QString failedNumber(const QString& labelCode, const QString& stationCode, const QString& failCounter)
{
    return QStringLiteral("F") + labelCode + stationCode + nextSerial(failCounter);
}

namespace {

// The key of a kind's counter and the prefix of the centre's numbers it gives.
std::pair<QString, QString> counterOf(bool passed)
{
    const QString prefix = app().CentreLabelCode + app().CentreStationCode;
    return passed ? std::pair{QString::fromLatin1(PassCounterKey), prefix}
                  : std::pair{QString::fromLatin1(FailCounterKey), QStringLiteral("F") + prefix};
}

} // namespace

QString passCounter()
{
    const auto [key, prefix] = counterOf(true);
    return RecordStore::counterPastStored(key, prefix);
}

QString failCounter()
{
    const auto [key, prefix] = counterOf(false);
    return RecordStore::counterPastStored(key, prefix);
}

QString counterOrAsStored(bool passed, std::optional<TovixError>* unread)
{
    const auto [key, prefix] = counterOf(passed);
    return RecordStore::counterPastStoredOrAsStored(key, prefix, unread);
}

qint64 stepsFrom(qint64 from, qint64 serial)
{
    return ((serial - from) % SerialCount + SerialCount) % SerialCount;
}

bool comesAfter(qint64 serial, qint64 last)
{
    const qint64 steps = stepsFrom(last, serial);
    return steps > 0 && steps <= AheadSpan;
}

bool nextCanBeSet(bool passed, qint64 next)
{
    const auto [key, prefix] = counterOf(passed);
    if (next < 0 || next > LastSerial || RecordStore::certificateStored(prefix + Num::zeroPad(next, 6)))
        return false;
    if (comesAfter(next, standsAt(RecordStore::counterPastStoredOrAsStored(key, prefix))))
        return true;
    // With none of its kind stored, the centre has given nothing that stands in the way.
    return next > 0 && !RecordStore::anySerialStored(prefix);
}

qint64 standsAt(const QString& counterText)
{
    return stepsFrom(1, qint64(Num::val(nextSerial(counterText))));
}

QString counterForNext(qint64 next)
{
    return Num::zeroPad(stepsFrom(1, next), 6);
}

QString nextPassedNumber()
{
    return passedNumber(app().CentreLabelCode, app().CentreStationCode, passCounter());
}

QString nextFailedNumber()
{
    return failedNumber(app().CentreLabelCode, app().CentreStationCode, failCounter());
}

QString assignFailedNumber()
{
    app().CertificateSerial = 0;
    return nextFailedNumber();
}

SerialPrompt askCertificateSerial(int stateIndex, const QString& passCounter, double& certificateSerial)
{
    SerialPrompt result;
    for (;;) {
        result.varTemp = Dialogs::input(QStringLiteral("Enter certificate number."),
                                        QStringLiteral("Certificate Serial no."));
        if (result.varTemp.isEmpty())
            return result;
        if (!Num::isNumeric(result.varTemp)) {
            alert(QStringLiteral("should enter numeric certificate number."), AlertTitle);
            continue;
        }
        certificateSerial = Num::val(result.varTemp);
        if (certificateSerial == 0.0) {
            alert(QStringLiteral("should enter non-zero certificate number."), AlertTitle);
            continue;
        }
        // The serial of a printed form is written in digits alone, and is kept and printed as
        // typed: a sign, a point, an exponent or a group separator ("1,000" would be taken as 1)
        // is refused, and so is a serial of more digits than the stored number holds.
        if (!isFormSerial(result.varTemp)) {
            alert(QStringLiteral("Invalid certificate number."), AlertTitle);
            continue;
        }
        if (!Num::isNumeric(passCounter))
            throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
        const double expected = Num::val(passCounter) + 1.0;
        if (stateIndex == Karnataka && certificateSerial != expected) {
            alert(QStringLiteral("Please check Certificate no and PUC No."), QStringLiteral("Alert Message"));
            continue;
        }
        result.accepted = true;
        return result;
    }
}

SerialPrompt askCertificateSerial()
{
    return askCertificateSerial(app().StateIndex, passCounter(), app().CertificateSerial);
}

CounterWrite counterAfterSave(const QString& resultText, const QString& certificateNumber)
{
    const bool passed = resultText.toUpper() == QLatin1String("PASS");
    return CounterWrite{QLatin1String(passed ? PassCounterKey : FailCounterKey),
                        Num::trimBlanks(certificateNumber).right(6)};
}

bool saveCounter(const QString& resultText, const QString& certificateNumber)
{
    const CounterWrite w = counterAfterSave(resultText, certificateNumber);
    return SettingsStore::set(w.key, w.value);
}

} // namespace Numbering
