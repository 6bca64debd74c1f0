/*
 * Plays a gas analyser on a pseudo-terminal. Each byte the program under test sends is logged,
 * followed through "*", letter, value, "$" frames, and answered according to the answer mode. A
 * frame with an uppercase letter and nothing before "$" is a read that replyFor answers from
 * stored values; a lowercase frame is a write that storeWrite keeps, so later reads return it.
 * Every acknowledged character gets "#" plus that character, sent whole, split or joined with the
 * previous one. Output goes through a queue ordered by due time, written by flushDue from a
 * single-shot timer, or is put aside while holding is on. A stream timer periodically writes
 * measurement or calibration sets built per model by static builders.
 */
#include "analyser_simulator.h"

namespace {

// 201 and 202 get their own group; any other model takes the default, matching setModel's fallback
// to 205.
QString modelKeyGroup(int model)
{
    switch (model) {
    case 201: return QStringLiteral("00C9");
    case 202: return QStringLiteral("00CA");
    default: return QStringLiteral("00CD");
    }
}

// A heading line as the analyser keeps it: centred in 24 characters.
QString centred(const QString& text)
{
    // Odd padding puts the extra space on the left. For example, "KOLKATA" (7 characters) gives
    // pad 17: 9 spaces before and 8 after. Text of 24 characters or more comes back unchanged.
    const int pad = qMax(0, 24 - int(text.size()));
    return QString(pad - pad / 2, u' ') + text + QString(pad / 2, u' ');
}

// "*", the tag letter, the filler, the value, "$". Tags whose value starts four characters after
// the "*" carry two filler characters, the others one.
QByteArray field(char tag, int filler, const QString& value)
{
    // For example, field('M', 2, "1.23") gives "*M==1.23$".
    QByteArray f("*");
    f += tag;
    f += QByteArray(filler, '=');
    f += value.toLatin1();
    f += '$';
    return f;
}

// A write frame growing past this many characters without a "$" is dropped.
constexpr int MaxFrameLength = 64;

} // namespace

AnalyserSimulator::AnalyserSimulator(QObject* parent) : QObject(parent)
{
    m_headings = {centred(QStringLiteral("TOVIX TEST CENTRE")), centred(QStringLiteral("MAIN ROAD")),
                  centred(QStringLiteral("KOLKATA"))};
    m_elapsed.start();
    // Single-shot because flushDue restarts the timer for whatever item is next due.
    m_outTimer.setSingleShot(true);
    connect(&m_outTimer, &QTimer::timeout, this, &AnalyserSimulator::flushDue);
    connect(&m_pty, &PseudoTerminal::readyRead, this, &AnalyserSimulator::onReadable);
    connect(&m_streamTimer, &QTimer::timeout, this, [this] { sendSet(m_streamKind); });
}

AnalyserSimulator::~AnalyserSimulator()
{
    stop();
}

bool AnalyserSimulator::start()
{
    return m_pty.open();
}

void AnalyserSimulator::stop()
{
    // Queued and held output is discarded so nothing is written once the terminal is closed. The
    // destructor relies on this.
    m_streamTimer.stop();
    m_outTimer.stop();
    m_out.clear();
    m_held.clear();
    m_pty.close();
}

QString AnalyserSimulator::devicePath() const
{
    return m_pty.slavePath();
}

void AnalyserSimulator::setModel(int model)
{
    // Any model other than 201 or 202 becomes 205. Only the key's first four characters are
    // replaced by the model's group; the rest of the key is kept.
    m_model = (model == 201 || model == 202) ? model : 205;
    m_key = modelKeyGroup(m_model) + m_key.mid(4);
}

void AnalyserSimulator::setHeading(int line, const QString& text)
{
    // Lines are numbered 1 to 3, and other numbers are ignored. The text is stored as given, not
    // centred.
    if (line >= 1 && line <= 3)
        m_headings[size_t(line - 1)] = text;
}

QString AnalyserSimulator::heading(int line) const
{
    return (line >= 1 && line <= 3) ? m_headings[size_t(line - 1)] : QString();
}

void AnalyserSimulator::setRejectAtCharacter(int n)
{
    // Zero or a negative value disables rejection. The counter only advances for characters that
    // reach acknowledgement, and the equality test fires once, so exactly one character is
    // rejected: the nth counted after this call.
    m_rejectAt = qMax(0, n);
    m_charsSinceRejectSet = 0;
}

void AnalyserSimulator::setHoldAcknowledgements(bool on)
{
    m_hold = on;
    if (!on)
        releaseHeld();
}

void AnalyserSimulator::releaseHeld()
{
    // Held bytes are queued as due now, in their original order, and flushed straight away.
    const QList<QByteArray> held = std::exchange(m_held, {});
    for (const QByteArray& b : held) {
        m_out.append(Pending{m_elapsed.elapsed(), b});
    }
    flushDue();
}

void AnalyserSimulator::clearLog()
{
    m_frames.clear();
    m_received.clear();
    m_charCount = 0;
}

void AnalyserSimulator::onReadable()
{
    // Bytes are handled one at a time, so a frame split across reads is still followed.
    const QByteArray data = m_pty.readAll();
    for (char c : data)
        handleCharacter(c);
}

void AnalyserSimulator::handleCharacter(char c)
{
    // The byte is logged, counted and signalled before any check, so ignored or rejected
    // characters still appear in the log.
    m_received += c;
    ++m_charCount;
    emit characterReceived(c);

    if (m_lineSpeed > 0 && m_pty.lineSpeed() != m_lineSpeed)
        return; // noise at the wrong speed: nothing is understood, nothing answered

    switch (m_answer) {
    case Answer::Silent:
        return;
    case Answer::Echo:
        m_pty.write(QByteArray(1, c));
        return;
    case Answer::Acknowledge:
        break;
    }

    // The rejected character ends the current frame and is answered with "#&" instead of its own
    // acknowledgement. m_lastAck is cleared so Joined delivery does not repeat an earlier
    // acknowledgement.
    if (m_rejectAt > 0 && ++m_charsSinceRejectSet == m_rejectAt) {
        m_frame.clear();
        m_lastAck = 0;
        queueOut(QByteArrayLiteral("#&"), m_ackDelayMs);
        return;
    }

    // Follow the frame this character belongs to.
    QByteArray reply;
    if (m_frame.isEmpty()) {
        if (c == '*')
            m_frame = "*";
    } else if (m_frame.size() == 1) {
        // "*" then "*" again: the first one was a link probe.
        if (c != '*')
            m_frame += c;
    } else {
        const char letter = m_frame.at(1);
        // An uppercase frame is complete only when "$" follows the letter directly. For example,
        // "*B$" gets the version, while "*BX" is dropped; a "*" instead restarts a frame.
        if (letter >= 'A' && letter <= 'Z') {
            if (c == '$') {
                m_frame += c;
                if (m_repliesEnabled)
                    reply = replyFor(letter);
                completeFrame();
            } else {
                m_frame = c == '*' ? QByteArray("*") : QByteArray();
            }
        } else {
            // For example, "*dTEST$" is 7 bytes, and completeFrame stores mid(2, 4) = "TEST" as
            // heading 1.
            m_frame += c;
            if (c == '$')
                completeFrame();
            else if (m_frame.size() > MaxFrameLength)
                m_frame.clear();
        }
    }
    // Every character reaching this point is acknowledged, including ones outside any frame. A
    // reply always goes out after the acknowledgement.
    acknowledge(c, reply);
}

void AnalyserSimulator::acknowledge(char c, const QByteArray& after)
{
    // Whole sends the acknowledgement, then the reply after the extra reply delay. Split sends "#"
    // and the character separately, m_splitGapMs apart. Joined repeats the previous
    // acknowledgement in one write, so after 'A', receiving 'B' writes "#A#B".
    const QByteArray ack = QByteArray("#") + c;
    switch (m_ackDelivery) {
    case AckDelivery::Whole:
        queueOut(ack, m_ackDelayMs);
        if (!after.isEmpty())
            queueOut(after, m_ackDelayMs + m_replyDelayMs);
        break;
    case AckDelivery::Split:
        queueOut(QByteArrayLiteral("#"), m_ackDelayMs);
        queueOut(QByteArray(1, c), m_ackDelayMs + m_splitGapMs);
        if (!after.isEmpty())
            queueOut(after, m_ackDelayMs + m_splitGapMs + m_replyDelayMs);
        break;
    case AckDelivery::Joined: {
        QByteArray joined;
        if (m_lastAck)
            joined += QByteArray("#") + m_lastAck;
        joined += ack;
        joined += after;
        queueOut(joined, m_ackDelayMs);
        break;
    }
    }
    m_lastAck = c;
}

void AnalyserSimulator::completeFrame()
{
    // The frame is taken so tracking restarts empty. A write is stored before frameReceived is
    // emitted, so listeners already see the new value.
    const QByteArray frame = std::exchange(m_frame, {});
    const QString text = QString::fromLatin1(frame);
    m_frames << text;
    const char letter = frame.at(1);
    if (letter >= 'a' && letter <= 'z')
        storeWrite(letter, frame.mid(2, frame.size() - 3));
    emit frameReceived(text);
}

QByteArray AnalyserSimulator::replyFor(char letter) const
{
    // Other letters get no reply, only the acknowledgement. The reply carries the value between
    // "*" and "$" with no letter.
    QByteArray value;
    switch (letter) {
    case 'A': value = m_key.toLatin1(); break;
    case 'B': value = m_unconfigured ? QByteArray(9, char(0xFF)) : m_version.toLatin1(); break;
    case 'C': value = m_noDueDate ? QByteArray("_") : m_dueDate.toLatin1(); break;
    case 'D': value = m_headings[0].toLatin1(); break;
    case 'E': value = m_headings[1].toLatin1(); break;
    case 'F': value = m_headings[2].toLatin1(); break;
    case 'G': value = m_sensorNumber.toLatin1(); break;
    default: return {};
    }
    return QByteArray("*") + value + '$';
}

void AnalyserSimulator::storeWrite(char letter, const QByteArray& data)
{
    // Writes to 'b' and 'c' also clear the unconfigured and no-due-date flags, so later reads of B
    // and C return the written text. Other lowercase letters are logged but not stored.
    const QString text = QString::fromLatin1(data);
    switch (letter) {
    case 'a': m_key = text; break;
    case 'b':
        m_version = text;
        m_unconfigured = false;
        break;
    case 'c':
        m_dueDate = text;
        m_noDueDate = false;
        break;
    case 'd': m_headings[0] = text; break;
    case 'e': m_headings[1] = text; break;
    case 'f': m_headings[2] = text; break;
    default: break;
    }
}

void AnalyserSimulator::queueOut(const QByteArray& bytes, int delayMs)
{
    if (m_hold) {
        m_held.append(bytes);
        return;
    }
    // An item is never due before the last one queued. For example, a reply due at 150 ms followed
    // by an acknowledgement due at 110 ms sends both at 150 ms, in queue order.
    qint64 due = m_elapsed.elapsed() + delayMs;
    // Keep the order in which things were queued.
    if (!m_out.isEmpty())
        due = qMax(due, m_out.constLast().due);
    m_out.append(Pending{due, bytes});
    flushDue();
}

void AnalyserSimulator::flushDue()
{
    // Writes every item at the front that is due. If anything remains, the timer is set for the
    // front item, at least 1 ms ahead.
    const qint64 now = m_elapsed.elapsed();
    while (!m_out.isEmpty() && m_out.constFirst().due <= now)
        m_pty.write(m_out.takeFirst().bytes);
    if (!m_out.isEmpty())
        m_outTimer.start(int(qMax<qint64>(1, m_out.constFirst().due - now)));
}

void AnalyserSimulator::sendRaw(const QByteArray& bytes)
{
    // Bypasses the queue, the delays and holding.
    m_pty.write(bytes);
}

void AnalyserSimulator::startStream(int intervalMs, StreamKind kind)
{
    m_streamKind = kind;
    // The interval is at least 1 ms. Calling again replaces both the kind and the interval.
    m_streamTimer.start(qMax(1, intervalMs));
}

void AnalyserSimulator::stopStream()
{
    m_streamTimer.stop();
}

void AnalyserSimulator::sendSet(StreamKind kind)
{
    m_pty.write(kind == StreamKind::Calibration ? calibrationSet() : measurementSet());
    emit setSent(++m_setsSent);
}

QByteArray AnalyserSimulator::measurementSet() const
{
    // Natural-width readings are used when that option is on. m_identity replaces the key in the A
    // field when it is non-empty.
    return measurementSet(m_model, m_naturalWidth ? m_readings.atNaturalWidth() : m_readings,
                          m_identity.isEmpty() ? m_key : m_identity, m_headings);
}

AnalyserSimulator::Readings AnalyserSimulator::Readings::atNaturalWidth() const
{
    // Spaces are removed, and trailing zeros after the point are trimmed down to one decimal
    // digit. For example, " 12.500" becomes "12.5", " 3.000" becomes "3.0", and "900" is
    // unchanged.
    auto natural = [](QString v) {
        v.remove(u' ');
        const qsizetype point = v.indexOf(u'.');
        if (point >= 0)
            while (v.size() > point + 2 && v.endsWith(u'0'))
                v.chop(1);
        return v;
    };
    Readings r;
    // This list of thirteen readings is repeated in atFieldWidth, so a new reading has to go into
    // both lists.
    for (auto [to, from] : {std::pair{&r.co, &co}, {&r.coCorrected, &coCorrected}, {&r.hc, &hc}, {&r.co2, &co2},
                            {&r.o2, &o2}, {&r.nox, &nox}, {&r.rpm, &rpm}, {&r.pressure, &pressure}, {&r.pef, &pef},
                            {&r.oilTemp, &oilTemp}, {&r.sensorTemp, &sensorTemp}, {&r.lambda, &lambda}, {&r.afr, &afr}})
        *to = natural(*from);
    return r;
}

AnalyserSimulator::Readings AnalyserSimulator::Readings::atFieldWidth() const
{
    Readings r;
    for (auto [to, from] : {std::pair{&r.co, &co}, {&r.coCorrected, &coCorrected}, {&r.hc, &hc}, {&r.co2, &co2},
                            {&r.o2, &o2}, {&r.nox, &nox}, {&r.rpm, &rpm}, {&r.pressure, &pressure}, {&r.pef, &pef},
                            {&r.oilTemp, &oilTemp}, {&r.sensorTemp, &sensorTemp}, {&r.lambda, &lambda}, {&r.afr, &afr}})
        *to = from->rightJustified(FieldWidth, u' ');
    return r;
}

QByteArray AnalyserSimulator::calibrationSet() const
{
    return calibrationSet(m_model, m_calibration);
}

QByteArray AnalyserSimulator::measurementSet(int model, const Readings& r, const QString& identity,
                                             const std::array<QString, 3>& headings)
{
    // Model 201 gives printed lines ending in CRLF with trimmed headings. Here the values are
    // truncated to fixed widths, so RPM "123456789" prints as "123456".
    if (model == 201) {
        // The printed test report of a model 201 (the printout mode).
        auto line = [](const QString& s) { return s.toLatin1() + "\r\n"; };
        QByteArray p;
        for (const QString& h : headings)
            p += line(h.trimmed());
        p += line(QStringLiteral("KORVA"));
        p += line(QStringLiteral("------------------------"));
        p += line(QStringLiteral("CO    :") + r.co.rightJustified(7, u' ', true) + QStringLiteral(" %"));
        p += line(QStringLiteral("HC    :") + r.hc.rightJustified(7, u' ', true) + QStringLiteral(" ppm"));
        p += line(QStringLiteral("RPM  :") + r.rpm.rightJustified(6, u' ', true));
        p += line(QStringLiteral("TEMP  :") + r.oilTemp.rightJustified(6, u' ', true) + QStringLiteral(" C"));
        p += line(QStringLiteral("------------------------"));
        return p;
    }

    // The identity is cut to nine characters. Every model except 201 sends M, N and R to V; 205
    // adds W, O, P, Q, X and Y.
    QByteArray s = QByteArray("*A=") + identity.left(9).toLatin1() + '$';
    s += field('M', 2, r.co);
    if (model == 205)
        s += field('W', 2, r.coCorrected);
    s += field('N', 2, r.hc);
    if (model == 205) {
        s += field('O', 2, r.co2);
        s += field('P', 2, r.o2);
        s += field('Q', 2, r.nox);
    }
    s += field('R', 1, r.rpm);
    s += field('S', 1, r.pressure);
    s += field('T', 1, r.pef);
    s += field('U', 1, r.oilTemp);
    s += field('V', 1, r.sensorTemp);
    if (model == 205) {
        s += field('X', 1, r.lambda);
        s += field('Y', 1, r.afr);
    }
    return s;
}

QByteArray AnalyserSimulator::calibrationSet(int model, const CalibrationReadings& r)
{
    QByteArray s;
    // Model 205 sends ten tags and 202 sends six in a different order. Any other model, 201
    // included, gives an empty set, so a calibration stream writes nothing.
    if (model == 205) {
        s += field('I', 1, r.propaneTag);
        s += field('H', 1, r.hexaneTag);
        s += field('J', 1, r.coTag);
        s += field('K', 1, r.co2Tag);
        s += field('L', 1, r.noxTag);
        s += field('N', 1, r.hexaneObserved);
        s += field('M', 1, r.coObserved);
        s += field('O', 1, r.co2Observed);
        s += field('P', 1, r.o2Observed);
        s += field('Q', 1, r.noxObserved);
    } else if (model == 202) {
        s += field('N', 1, r.hexaneObserved);
        s += field('M', 1, r.coObserved);
        s += field('H', 1, r.hexaneTag);
        s += field('I', 1, r.propaneTag);
        s += field('J', 1, r.coTag);
        s += field('L', 1, r.noxTag);
    }
    return s;
}
