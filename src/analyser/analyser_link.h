#pragma once

#include "platform/serial_port.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <optional>

// The analyser's configuration link: the exchanges with an analyser in its configuration mode
// (CONFIG. SYSTEM), shared by every window that reads or writes the analyser's configuration.
//
// In that mode the analyser answers each character c it accepts with "#" c and refuses one with
// "#&". A read request ("*", a capital letter, "$") is sent one character at a time, each
// acknowledged before the next; then the analyser replies "*" value "$". A write frame ("*", a
// small letter, data, "$") is sent the same way and has no reply.
//
// Everything runs on the event loop: characters go out as the previous one is acknowledged,
// arrivals are taken on readyRead, and deadlines are checked by a timer against
// Clock::monotonicMs() (tests move a fake clock). An acknowledgement is recognised anywhere in
// what arrived since its character was sent, however the arrivals were split or joined.
class AnalyserLink : public QObject
{
    Q_OBJECT
public:
    enum class Failure {
        NoAcknowledgement, // a character not acknowledged in time, or a frame not done in time
        Rejected,          // the analyser answered "#&"
        NoReply,           // a request acknowledged but its reply did not come
    };
    Q_ENUM(Failure)

    enum class ProbeResult {
        LinkAndFirmware, // "#*": line and analyser both work
        LineOnly,        // "*": the character came back, the analyser does not answer
        Nothing,         // anything else
    };
    Q_ENUM(ProbeResult)

    struct Timing
    {
        int characterMs = 3000; // a request character must be acknowledged within this
        int frameMs = 3000;     // a whole write frame must be acknowledged within this of its start
        int replyMs = 5000;     // a reply must follow its request's last acknowledgement within this
        int pauseMs = 1000;     // pause between two write frames
        int probeMs = 500;      // how long the link probe listens
    };

    explicit AnalyserLink(QObject* parent = nullptr);
    ~AnalyserLink() override;

    // Closes the port if it is open and opens COM comNumber at the given baud rate (8 data bits,
    // no parity, 1 stop bit). Throws TovixError (8002 no such port, 8005 in use, 70 this user may
    // not open the device, 8015 baud rate refused; see SerialPort::open). The port stays open
    // until the next openPort(), closePort() or the link's end.
    void openPort(int comNumber, qint32 baud);
    void closePort();
    bool isPortOpen() const;
    SerialPort* port() const { return m_port; }

    void setTiming(const Timing& t) { m_timing = t; }
    Timing timing() const { return m_timing; }

    bool isBusy() const { return m_phase != Phase::Idle; }

    // Sends a read request; ends with replyReceived(value) or failed(). requestAcknowledged() tells
    // when its last character has been acknowledged. An empty request is refused: it returns
    // false, sends nothing, emits nothing and leaves a running exchange as it was.
    bool request(const QByteArray& request);
    // Writes the frames in order, pausing between them; ends with writeFinished() or failed().
    // A failed frame ends the write: the later frames are not sent.
    void writeFrames(const QList<QByteArray>& frames);
    // Sends the link probe "*" and listens; ends with probeFinished().
    void probe();
    // Abandons the running exchange without a signal.
    void cancel();

    // What arrived since the current character (or, after a request's last character, since that
    // character) was sent.
    QByteArray receiveBuffer() const { return m_rx; }
    // The reply value in what arrived after a request's last character was sent: the text between
    // the first "*" after that character's acknowledgement and the next "$". None while the reply
    // is not complete (an acknowledgement alone is no reply).
    static std::optional<QByteArray> replyValue(const QByteArray& buffer, char lastCharacter = '$');

signals:
    void requestAcknowledged();
    void replyReceived(const QByteArray& value);
    void frameStarted(int index, int length);
    void characterWritten(int done, int length);
    void frameWritten(int index);
    void writeFinished();
    void failed(AnalyserLink::Failure failure);
    void probeFinished(AnalyserLink::ProbeResult result, const QByteArray& received);

private:
    enum class Phase { Idle, RequestAck, ReplyWait, WriteAck, Pause, Probe };

    void onReadyRead();
    void evaluate();
    void sendCurrent();
    void startFrame();
    void fail(Failure failure);
    void arm(qint64 deadline);
    qint64 now() const;

    SerialPort* m_port;
    QTimer m_timer;
    Timing m_timing;
    Phase m_phase = Phase::Idle;
    QByteArray m_out;            // the request or the frame being sent
    int m_pos = 0;               // character awaiting its acknowledgement
    QList<QByteArray> m_frames;  // frames of a write
    int m_frameIndex = 0;
    qint64 m_deadline = 0;
    QByteArray m_rx;
};
