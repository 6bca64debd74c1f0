#pragma once

#include "pseudo_terminal.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>

// A simulated exhaust-gas analyser on a pseudo-terminal.
//
// Configuration mode: every character received is answered by "#" and the character. A read
// request "*<A..G>$" is answered, after its three acknowledgements, by "*", the value and "$"; a
// write frame "*<a..f>", data, "$" is acknowledged character by character and stored. A lone "*"
// (the link probe) is acknowledged like any character.
//
// Stream: at a given interval the analyser sends, unasked, one measurement set in its model's
// layout (tagged fields with the identity field for models 202 and 205, the printed report for
// model 201), or one calibration set.
//
// Knobs for tests: no answer at all, a line that only echoes, a delay per acknowledgement,
// acknowledgements held until released, a rejection at a given character, acknowledgements split
// over two writes or joined with other bytes, no reply to read requests, and a log of the frames
// received.
class AnalyserSimulator : public QObject
{
    Q_OBJECT
public:
    // How the analyser answers what it receives.
    enum class Answer {
        Acknowledge, // configuration mode
        Silent,      // not in configuration mode: nothing comes back
        Echo,        // the line loops back, the analyser itself does not answer
    };

    // How an acknowledgement is written to the line.
    enum class AckDelivery {
        Whole,  // "#c" in one write
        Split,  // "#", then c in a later write
        Joined, // in one write with other bytes: the previous acknowledgement before it, and for
                // a request's last character the reply after it
    };

    enum class StreamKind { Measurement, Calibration };

    // One measurement set; values are sent exactly as given (the program keeps them as text).
    struct Readings
    {
        QString co = QStringLiteral(" 0.05");         // *M  %
        QString coCorrected = QStringLiteral(" 0.06"); // *W  %
        QString hc = QStringLiteral("  120");          // *N  ppm
        QString co2 = QStringLiteral("14.20");         // *O  %
        QString o2 = QStringLiteral(" 0.50");          // *P  %
        QString nox = QStringLiteral("   35");         // *Q  ppm
        QString rpm = QStringLiteral("  800");         // *R
        QString pressure = QStringLiteral("101.3");    // *S  kPa
        QString pef = QStringLiteral("0.520");         // *T
        QString oilTemp = QStringLiteral("   65");     // *U  degrees C
        QString sensorTemp = QStringLiteral("   40");  // *V  degrees C
        QString lambda = QStringLiteral("1.000");      // *X
        QString afr = QStringLiteral("14.70");         // *Y

        // The same readings at their natural width, as an analyser that does not pad its
        // fields sends them: no blanks, and no trailing zeros of a fraction beyond its first
        // digit ("   40" -> "40", "14.70" -> "14.7", "1.000" -> "1.0"; "041" stays "041").
        Readings atNaturalWidth() const;

        // The same readings at the field's width, as an analyser sends them: each value shorter
        // than FieldWidth right-aligned with blanks in front ("4.80" -> " 4.80", "2300" ->
        // " 2300"); longer values unchanged.
        static constexpr int FieldWidth = 5;
        Readings atFieldWidth() const;
    };

    // One calibration set: tag values of the gas canister and the values observed.
    struct CalibrationReadings
    {
        QString propaneTag = QStringLiteral("  1980"); // *I
        QString hexaneTag = QStringLiteral("  1000");  // *H
        QString coTag = QStringLiteral(" 3.50");       // *J
        QString co2Tag = QStringLiteral("14.00");      // *K
        QString noxTag = QStringLiteral("  3000");     // *L
        QString hexaneObserved = QStringLiteral("   998"); // *N
        QString coObserved = QStringLiteral(" 3.49");      // *M
        QString co2Observed = QStringLiteral("14.02");     // *O
        QString o2Observed = QStringLiteral(" 0.02");      // *P
        QString noxObserved = QStringLiteral("  2995");    // *Q
    };

    explicit AnalyserSimulator(QObject* parent = nullptr);
    ~AnalyserSimulator() override;

    // Opens the pseudo-terminal; the program opens devicePath().
    bool start();
    void stop();
    QString devicePath() const;

    // Model 201, 202 or 205. Setting the model also sets the key's first group (00C9, 00CA, 00CD)
    // unless a key is set afterwards.
    void setModel(int model);
    int model() const { return m_model; }

    // The stored configuration, as the read requests return it and the write frames set it.
    void setKey(const QString& key) { m_key = key; }
    QString key() const { return m_key; }
    void setVersion(const QString& version) { m_version = version; }
    QString version() const { return m_version; }
    void setDueDate(const QString& text) { m_dueDate = text; }
    QString dueDate() const { return m_dueDate; }
    void setHeading(int line, const QString& text); // line 1..3
    QString heading(int line) const;
    void setSensorNumber(const QString& text) { m_sensorNumber = text; }
    QString sensorNumber() const { return m_sensorNumber; }
    // The memory holds no configuration: the version reply carries the character 255. A version
    // write clears it.
    void setUnconfigured(bool on) { m_unconfigured = on; }
    bool unconfigured() const { return m_unconfigured; }
    // No due date stored: the due-date reply carries "_". A due-date write clears it.
    void setNoDueDate(bool on) { m_noDueDate = on; }
    bool noDueDate() const { return m_noDueDate; }

    // Knobs.
    // The analyser's own line speed: characters sent at another speed reach it as noise, which
    // it does not answer. 0 (the default) hears every speed.
    void setLineSpeed(int baud) { m_lineSpeed = baud; }
    // The speed the program has set on its side of the line.
    int programLineSpeed() const { return m_pty.lineSpeed(); }
    void setAnswer(Answer a) { m_answer = a; }
    Answer answer() const { return m_answer; }
    void setAckDelayMs(int ms) { m_ackDelayMs = qMax(0, ms); }
    void setAckDelivery(AckDelivery d) { m_ackDelivery = d; }
    // Gap between the two halves of a split acknowledgement.
    void setSplitGapMs(int ms) { m_splitGapMs = qMax(0, ms); }
    // Delay between a request's last acknowledgement and its reply.
    void setReplyDelayMs(int ms) { m_replyDelayMs = qMax(0, ms); }
    // Acknowledge read requests but never send their reply.
    void setRepliesEnabled(bool on) { m_repliesEnabled = on; }
    // Answer the n-th character received from now on (1-based) with "#&" instead of its
    // acknowledgement and drop the frame it belongs to; 0 switches it off.
    void setRejectAtCharacter(int n);
    // Hold every outgoing acknowledgement (and reply) until releaseHeld().
    void setHoldAcknowledgements(bool on);
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }

    // Log.
    QStringList frames() const { return m_frames; }             // complete frames, oldest first
    QByteArray received() const { return m_received; }          // every byte received
    int charactersReceived() const { return m_charCount; }
    void clearLog();

    // Stream.
    void setReadings(const Readings& r) { m_readings = r; }
    Readings readings() const { return m_readings; }
    void setCalibrationReadings(const CalibrationReadings& r) { m_calibration = r; }
    // The identity sent in the "*A" field; empty means the stored key.
    void setIdentity(const QString& identity) { m_identity = identity; }
    // Send the readings at their natural width (Readings::atNaturalWidth) instead of as given.
    // With short values the last field of a set ("*Y" of model 205, "*V" of model 202) ends less
    // than 8 characters after its "*".
    void setNaturalWidth(bool on) { m_naturalWidth = on; }
    bool naturalWidth() const { return m_naturalWidth; }
    void startStream(int intervalMs, StreamKind kind = StreamKind::Measurement);
    void stopStream();
    bool streaming() const { return m_streamTimer.isActive(); }
    // Sends one set now.
    void sendSet(StreamKind kind = StreamKind::Measurement);
    int setsSent() const { return m_setsSent; }

    // The text of one set for the configured model (at natural width when that is set).
    QByteArray measurementSet() const;
    QByteArray calibrationSet() const;
    static QByteArray measurementSet(int model, const Readings& r, const QString& identity,
                                     const std::array<QString, 3>& headings);
    static QByteArray calibrationSet(int model, const CalibrationReadings& r);

    // Writes raw bytes to the line (tests that need a malformed exchange).
    void sendRaw(const QByteArray& bytes);

signals:
    void characterReceived(char c);
    void frameReceived(const QString& frame);
    void setSent(int count);

private:
    void onReadable();
    void handleCharacter(char c);
    void acknowledge(char c, const QByteArray& after);
    void completeFrame();
    QByteArray replyFor(char letter) const;
    void storeWrite(char letter, const QByteArray& data);
    void queueOut(const QByteArray& bytes, int delayMs);
    void flushDue();

    PseudoTerminal m_pty;
    int m_model = 205;
    QString m_key = QStringLiteral("00CD-0102");
    QString m_version = QStringLiteral("0203-000B");
    QString m_dueDate = QStringLiteral("30-Jun-27");
    std::array<QString, 3> m_headings;
    QString m_sensorNumber = QStringLiteral("SN-4711");
    bool m_unconfigured = false;
    bool m_noDueDate = false;

    int m_lineSpeed = 0;
    Answer m_answer = Answer::Acknowledge;
    AckDelivery m_ackDelivery = AckDelivery::Whole;
    int m_ackDelayMs = 0;
    int m_splitGapMs = 30;
    int m_replyDelayMs = 20;
    bool m_repliesEnabled = true;
    int m_rejectAt = 0;
    int m_charsSinceRejectSet = 0;
    bool m_hold = false;
    QList<QByteArray> m_held;

    QByteArray m_frame;  // frame being received
    char m_lastAck = 0;  // the last character acknowledged
    QStringList m_frames;
    QByteArray m_received;
    int m_charCount = 0;

    struct Pending
    {
        qint64 due;
        QByteArray bytes;
    };
    QList<Pending> m_out;
    QElapsedTimer m_elapsed;
    QTimer m_outTimer;

    Readings m_readings;
    CalibrationReadings m_calibration;
    QString m_identity;
    bool m_naturalWidth = false;
    QTimer m_streamTimer;
    StreamKind m_streamKind = StreamKind::Measurement;
    int m_setsSent = 0;
};
