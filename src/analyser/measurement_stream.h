#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The analyser's measurement stream as the test window receives it, without widgets.
//
// The analyser sends tagged fields "*<letter><filler><value>$" (or, in printout mode, the text of
// its printed report) on its own; the program accumulates everything received and, as soon as the
// accumulated text forms a complete set for the configured AnalyserModel, hands the whole text
// over as one MeasurementSet and starts accumulating afresh. Values are cut from the last
// occurrence of each tag and kept as text exactly as sent.
//
// Wiring in frmNew:
//   - MSComm1 readyRead:   for (auto& o : receiver.receive(port.readAll(), app().AnalyserModel,
//                                                           app().InstrumentKey)) { ... }
//       Outcome::Accepted  -> for model 205 first refreshCoCorrector() (the session); then copy
//                             Measurement::boxTexts(o.set, model, app().CoCorrector,
//                             cboFuel->currentText()) into Text1.
//       Outcome::Printout  -> the same copy (boxTexts knows the printout layout).
//       Outcome::Refused   -> nothing.
//       Outcome::CutOff    -> close the port, then Measurement::showSynchronizationError().
//   - cmdStop_Click and cmdReset_Click: receiver.resetSyncErrors().
// Nothing else empties the receiver: text left from an unfinished reception stays in front of
// the next one.
namespace Measurement {

// Model codes of app().AnalyserModel.
inline constexpr int Model201 = 0;
inline constexpr int Model202 = 1;
inline constexpr int Model205 = 2;
inline constexpr int Model201Printout = 4;

// The receive buffer keeps at most the newest 64 KiB of text.
inline constexpr qsizetype ReceiveBufferLimit = 64 * 1024;

// The identity of an analyser that carries no key of its own.
inline constexpr const char* NoIdentity = "0000-0000";

// One complete set: the whole accumulated text at hand-over.
struct MeasurementSet
{
    QString text;      // the set text (SetBuffer)
    bool printout = false;
    QString identity;  // AnalyserIdentity found in the set's own text

    // A tagged field's value ('M', 'W', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'X', 'Y'),
    // or nothing when the tag is absent or no "$" follows it.
    std::optional<QString> value(char tag) const;

    // Printout values: the fixed number of characters after the last occurrence of the marker
    // (fewer when the text ends sooner).
    QString printoutCO() const;
    QString printoutHC() const;
    QString printoutRPM() const;
    QString printoutTEMP() const;
};

// Cutting rule: p = last "*<tag>", q = first "$" at or after p, value = the q - p - k characters
// from p + k (k = 4 for M, W, N, O, P, Q; 3 for the others). Nothing when p or q is missing or
// the length would be negative.
std::optional<QString> fieldValue(const QString& setText, char tag);

// The identity: nine characters from 3 beyond the last "*A" (any case), else characters 3 to 11
// of the text (fewer when it is shorter).
QString identityOf(const QString& text);

// Identity rule: refused only when the identity is exactly "0000-0000" and the configured key,
// compared without regard to case, is not.
bool identityAccepted(const QString& identity, const QString& instrumentKey);

// Completion test of the whole accumulated text (the receiver runs the same test incrementally).
// Tagged sets: every tag of the model has occurred and a "$" stands at least 8 beyond the "*" of
// the last "*Y" (205) or "*V" (202). Only the first such "$" after that field counts: it is the
// "$" of the field itself when the value has five characters or more, or of a field that follows
// when the value is shorter. When a tag is still missing at that "$", the set stays open until
// the next "*Y" / "*V", so a reception that began in the middle of a set falls into step at the
// end of the next whole set instead of closing every later set part-way through it. After a
// short last value the set text also holds the field that closed it (normally the next set's
// first field, whose value is then the newest and is taken with the rest). Printout:
// the five markers occur and the last CO, HC, RPM and TEMP markers are followed by their full
// value width, so a value is never cut short by where a chunk of the stream happened to end.
bool isComplete(const QString& text, int analyserModel);

// Which result box (Text1 index) receives which text for one set, in the order they are written.
// Boxes not listed keep their text. fuel is cboFuel's text, compared exactly.
struct BoxText
{
    int index = 0;
    QString text;
    bool operator==(const BoxText&) const = default;
};
QList<BoxText> boxTexts(const MeasurementSet& set, int analyserModel, bool coCorrector, const QString& fuel);

// "Instrument Synchronization error." with the error icon, titled "Alert message" + 13 blanks.
inline constexpr const char* SynchronizationErrorText = "Instrument Synchronization error.";
inline constexpr const char* SynchronizationErrorTitle = "Alert message             ";
void showSynchronizationError();

// Accumulates the stream, runs the completion test after every character (so any split of the
// input gives the same sets) and applies the identity rule to every tagged set.
class Receiver
{
public:
    struct Outcome
    {
        enum Kind { Accepted, Printout, Refused, CutOff } kind = Accepted;
        MeasurementSet set;
    };

    // Appends what arrived (bytes taken one to one as characters) and returns every set completed
    // by it, in order. While more than six consecutive sets have been refused nothing is appended;
    // the chunk's remainder after the set that cut the stream off is dropped too.
    QList<Outcome> receive(const QByteArray& data, int analyserModel, const QString& instrumentKey);

    // Stop and Reset: SyncErrorCount = 0.
    void resetSyncErrors() { m_syncErrorCount = 0; }

    int syncErrorCount() const { return m_syncErrorCount; }
    bool acceptsInput() const { return m_syncErrorCount <= 6; }
    QString receiveBuffer() const { return m_buf.mid(m_head); }
    QString setBuffer() const { return m_setBuffer; }
    // AnalyserIdentity: taken from the text accumulated since the last hand-over, or from the
    // last set handed over while nothing has arrived since.
    QString analyserIdentity() const;

private:
    void append(QChar c);
    void dropFront();
    void clearBuffer();
    bool complete(int analyserModel) const;
    bool endsWithAt(qsizetype endExclusive, const QString& s) const;

    // The last field of a tagged set ("*Y" for model 205, "*V" for model 202) as far as it
    // has arrived.
    struct LastField
    {
        char letter;
        qsizetype pos = -1;  // position in m_buf of its "*"
        bool open = false;   // no "$" has arrived yet at least 8 beyond it
        bool ends = false;   // the character just added is that "$"
        // c has been added at position i; tag: it is the letter of a "*" + letter pair.
        void step(QChar c, bool tag, qsizetype i);
    };

    QString m_buf;
    qsizetype m_head = 0; // the buffer is m_buf from m_head on
    std::array<int, 26> m_tagCount{};
    LastField m_lastY{'Y'};
    LastField m_lastV{'V'};
    std::array<int, 5> m_markerCount{};
    std::array<qsizetype, 4> m_lastMarker{-1, -1, -1, -1}; // last CO, HC, RPM, TEMP marker
    QString m_setBuffer;
    int m_syncErrorCount = 0;
};

} // namespace Measurement
