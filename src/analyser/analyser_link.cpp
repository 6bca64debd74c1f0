#include "analyser/analyser_link.h"

#include "platform/clock.h"

namespace {

// Longest stretch of received text kept while an exchange waits; a configuration reply is a few
// dozen characters.
constexpr qsizetype MaxReceived = 4096;
// Deadlines are looked at at least this often, so a test's fake clock is noticed soon after it moves.
constexpr qint64 CheckIntervalMs = 50;

QByteArray ack(char c)
{
    return QByteArray("#") + c;
}

const QByteArray Reject = QByteArrayLiteral("#&");

} // namespace

AnalyserLink::AnalyserLink(QObject* parent) : QObject(parent), m_port(new SerialPort(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AnalyserLink::evaluate);
    connect(m_port, &SerialPort::readyRead, this, &AnalyserLink::onReadyRead);
}

AnalyserLink::~AnalyserLink() = default;

void AnalyserLink::openPort(int comNumber, qint32 baud)
{
    cancel();
    m_port->close();
    m_port->open(comNumber, baud);
}

void AnalyserLink::closePort()
{
    cancel();
    m_port->close();
}

bool AnalyserLink::isPortOpen() const
{
    return m_port->isOpen();
}

qint64 AnalyserLink::now() const
{
    return Clock::monotonicMs();
}

bool AnalyserLink::request(const QByteArray& request)
{
    // Nothing to acknowledge and no last character to find the reply after.
    if (request.isEmpty())
        return false;
    cancel();
    m_out = request;
    m_pos = 0;
    m_phase = Phase::RequestAck;
    m_port->discardInput();
    sendCurrent();
    return true;
}

void AnalyserLink::writeFrames(const QList<QByteArray>& frames)
{
    cancel();
    m_frames = frames;
    m_frameIndex = 0;
    if (m_frames.isEmpty()) {
        emit writeFinished();
        return;
    }
    startFrame();
}

void AnalyserLink::probe()
{
    cancel();
    m_port->discardInput();
    m_rx.clear();
    m_phase = Phase::Probe;
    if (m_port->isOpen())
        m_port->write(QByteArrayLiteral("*"));
    m_deadline = now() + m_timing.probeMs;
    arm(m_deadline);
}

void AnalyserLink::cancel()
{
    m_timer.stop();
    m_phase = Phase::Idle;
    m_out.clear();
    m_frames.clear();
    m_pos = 0;
}

void AnalyserLink::startFrame()
{
    m_out = m_frames.at(m_frameIndex);
    m_pos = 0;
    m_phase = Phase::WriteAck;
    m_port->discardInput();
    // One deadline for the whole frame, from its first character.
    m_deadline = now() + m_timing.frameMs;
    emit frameStarted(m_frameIndex, int(m_out.size()));
    if (m_out.isEmpty()) {
        evaluate();
        return;
    }
    sendCurrent();
}

void AnalyserLink::sendCurrent()
{
    m_rx.clear();
    if (m_phase == Phase::RequestAck)
        m_deadline = now() + m_timing.characterMs;
    // A write to a port that has gone away is not an error of its own: no acknowledgement will
    // come and the deadline ends the exchange.
    if (m_port->isOpen())
        m_port->write(m_out.mid(m_pos, 1));
    arm(m_deadline);
}

void AnalyserLink::arm(qint64 deadline)
{
    m_timer.start(int(qBound<qint64>(1, deadline - now(), CheckIntervalMs)));
}

void AnalyserLink::onReadyRead()
{
    const QByteArray data = m_port->readAll();
    if (m_phase == Phase::Idle)
        return;
    m_rx += data;
    if (m_rx.size() > MaxReceived)
        m_rx = m_rx.right(MaxReceived);
    evaluate();
}

void AnalyserLink::evaluate()
{
    const qint64 t = now();
    switch (m_phase) {
    case Phase::Idle:
        return;

    case Phase::RequestAck: {
        // What is read at or after the deadline comes too late.
        if (t >= m_deadline)
            return fail(Failure::NoAcknowledgement);
        if (m_rx.contains(Reject))
            return fail(Failure::Rejected);
        if (!m_rx.contains(ack(m_out.at(m_pos))))
            return arm(m_deadline);
        if (++m_pos < m_out.size())
            return sendCurrent();
        // The whole request is acknowledged; m_rx keeps the last acknowledgement and whatever of
        // the reply came with it.
        m_phase = Phase::ReplyWait;
        m_deadline = t + m_timing.replyMs;
        emit requestAcknowledged();
        if (m_phase != Phase::ReplyWait)
            return; // a handler started something else
        return evaluate();
    }

    case Phase::ReplyWait: {
        if (t >= m_deadline)
            return fail(Failure::NoReply);
        if (const auto value = replyValue(m_rx, m_out.isEmpty() ? '$' : m_out.back())) {
            m_phase = Phase::Idle;
            m_timer.stop();
            emit replyReceived(*value);
            return;
        }
        return arm(m_deadline);
    }

    case Phase::WriteAck: {
        if (m_rx.contains(Reject))
            return fail(Failure::Rejected);
        if (t >= m_deadline)
            return fail(Failure::NoAcknowledgement);
        if (m_pos < m_out.size()) {
            if (!m_rx.contains(ack(m_out.at(m_pos))))
                return arm(m_deadline);
            ++m_pos;
            emit characterWritten(m_pos, int(m_out.size()));
            if (m_phase != Phase::WriteAck)
                return;
            if (m_pos < m_out.size())
                return sendCurrent();
        }
        const int done = m_frameIndex;
        emit frameWritten(done);
        if (m_phase != Phase::WriteAck)
            return;
        if (++m_frameIndex >= m_frames.size()) {
            m_phase = Phase::Idle;
            m_timer.stop();
            m_frames.clear();
            emit writeFinished();
            return;
        }
        m_phase = Phase::Pause;
        m_deadline = t + m_timing.pauseMs;
        return arm(m_deadline);
    }

    case Phase::Pause:
        if (t < m_deadline)
            return arm(m_deadline);
        return startFrame();

    case Phase::Probe: {
        if (t < m_deadline)
            return arm(m_deadline);
        const QByteArray got = m_rx;
        m_phase = Phase::Idle;
        const ProbeResult r = got == QByteArrayLiteral("#*") ? ProbeResult::LinkAndFirmware
                              : got == QByteArrayLiteral("*") ? ProbeResult::LineOnly
                                                               : ProbeResult::Nothing;
        emit probeFinished(r, got);
        return;
    }
    }
}

void AnalyserLink::fail(Failure failure)
{
    m_timer.stop();
    m_phase = Phase::Idle;
    m_frames.clear();
    emit failed(failure);
}

std::optional<QByteArray> AnalyserLink::replyValue(const QByteArray& buffer, char lastCharacter)
{
    const qsizetype a = buffer.indexOf(ack(lastCharacter));
    if (a < 0)
        return std::nullopt;
    const qsizetype star = buffer.indexOf('*', a + 2);
    if (star < 0)
        return std::nullopt;
    const qsizetype end = buffer.indexOf('$', star + 1);
    if (end < 0)
        return std::nullopt;
    return buffer.mid(star + 1, end - star - 1);
}
