/*
 * Reads measurement sets from the analyser's output and maps their values to numbered boxes.
 * Models 205 and 202 send '*' tag ... '$' fields, and model 201 in printout mode sends text with
 * markers. The free functions work on a finished set's text. Receiver collects arriving
 * characters, and append() and dropFront() keep per-tag counts, per-marker counts and the
 * last-field trackers in step, so complete() can answer without rescanning. Once a set is
 * complete, receive() moves its text to m_setBuffer, clears the buffer and classifies the set by
 * comparing its identity with the instrument key, counting consecutive refusals.
 */
#include "analyser/measurement_stream.h"

#include "platform/dialogs.h"

namespace Measurement {
namespace {

// Printout markers, in the order of Receiver::m_markerCount.
const std::array<QString, 5>& markers()
{
    // CO and HC take 7 characters after their marker, and RPM and TEMP take 6. KORVA has no width,
    // so only its presence is counted.
    static const std::array<QString, 5> m{QStringLiteral("CO    :"), QStringLiteral("HC    :"),
                                          QStringLiteral("RPM  :"), QStringLiteral("TEMP  :"),
                                          QStringLiteral("KORVA")};
    return m;
}
enum Marker { MarkCO, MarkHC, MarkRPM, MarkTEMP, MarkKORVA };
constexpr int MarkerWidth[] = {7, 7, 6, 6};

// The tags that every set of the model must contain.
constexpr const char Tags205[] = "MNOPQRSTUVWXY";
constexpr const char Tags202[] = "MNRSTUV";

int valueOffset(char tag)
{
    switch (tag) {
    // For these tags the value starts 4 characters after the '*'; for all others it starts 3
    // after.
    case 'M': case 'W': case 'N': case 'O': case 'P': case 'Q': return 4;
    default: return 3;
    }
}

QString printoutValue(const QString& text, const QString& marker, int width)
{
    // Uses the last occurrence of the marker. The result is shorter than width if the text ends
    // sooner.
    const qsizetype p = text.lastIndexOf(marker);
    if (p < 0)
        return {};
    return text.mid(p + marker.size(), width);
}

bool isTagLetter(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z';
}

} // namespace

std::optional<QString> fieldValue(const QString& setText, char tag)
{
    const QString key = QStringLiteral("*") + QChar::fromLatin1(tag);
    // Uses the last occurrence, so a repeated tag yields its newest value. For "*Rx12$", p = 0, q
    // = 5 and k = 3, giving len 2 and the value "12". A field shorter than its offset gives no
    // value.
    const qsizetype p = setText.lastIndexOf(key);
    if (p < 0)
        return std::nullopt;
    const qsizetype q = setText.indexOf(u'$', p);
    if (q < 0)
        return std::nullopt;
    const qsizetype k = valueOffset(tag);
    const qsizetype len = q - p - k;
    if (len < 0)
        return std::nullopt;
    return setText.mid(p + k, len);
}

std::optional<QString> MeasurementSet::value(char tag) const
{
    return fieldValue(text, tag);
}

QString MeasurementSet::printoutCO() const { return printoutValue(text, markers()[MarkCO], MarkerWidth[MarkCO]); }
QString MeasurementSet::printoutHC() const { return printoutValue(text, markers()[MarkHC], MarkerWidth[MarkHC]); }
QString MeasurementSet::printoutRPM() const { return printoutValue(text, markers()[MarkRPM], MarkerWidth[MarkRPM]); }
QString MeasurementSet::printoutTEMP() const { return printoutValue(text, markers()[MarkTEMP], MarkerWidth[MarkTEMP]); }

QString identityOf(const QString& text)
{
    // Found without regard to case. The identity is the 9 characters that start 3 past "*A".
    // Without "*A", characters 2 to 10 are used instead.
    const qsizetype p = text.lastIndexOf(QLatin1String("*A"), -1, Qt::CaseInsensitive);
    if (p < 0)
        return text.mid(2, 9);
    return text.mid(p + 3, 9);
}

bool identityAccepted(const QString& identity, const QString& instrumentKey)
{
    const QString none = QString::fromLatin1(NoIdentity);
    // Only the NoIdentity text can be refused, and only when the instrument key differs from it,
    // ignoring case.
    if (identity != none)
        return true;
    return instrumentKey.compare(none, Qt::CaseInsensitive) == 0;
}

bool isComplete(const QString& text, int analyserModel)
{
    const char* tags = nullptr;
    char last = 0;
    switch (analyserModel) {
    case Model205: tags = Tags205; last = 'Y'; break;
    case Model202: tags = Tags202; last = 'V'; break;
    // Every marker must be present. The first four also need their full value width after their
    // last occurrence; KORVA falls outside MarkerWidth and needs only presence.
    case Model201Printout:
        for (size_t k = 0; k < markers().size(); ++k) {
            const qsizetype p = text.lastIndexOf(markers()[k]);
            if (p < 0)
                return false;
            if (k < std::size(MarkerWidth) && p + markers()[k].size() + MarkerWidth[k] > text.size())
                return false;
        }
        return true;
    default: return false;
    }
    // Walk the text as it arrived: the first "$" at least 8 beyond each last field decides.
    std::array<bool, 26> seen{};
    qsizetype field = -1;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A tag is a capital letter directly after '*'. An occurrence of the model's last tag
        // moves the position of the open field.
        if (i > 0 && text.at(i - 1) == u'*' && isTagLetter(c)) {
            seen[c.unicode() - 'A'] = true;
            if (c == QLatin1Char(last)) {
                field = i - 1;
                open = true;
            }
        } else if (c == u'$' && open && i >= field + 8) {
            open = false;
            bool all = true;
            for (const char* t = tags; *t; ++t)
                all = all && seen[*t - 'A'];
            if (all)
                return true;
        }
    }
    return false;
}

QList<BoxText> boxTexts(const MeasurementSet& set, int analyserModel, bool coCorrector, const QString& fuel)
{
    QList<BoxText> out;
    // A tag missing from the set adds no entry, so that box is not written.
    auto put = [&](char tag, int box) {
        if (const auto v = set.value(tag))
            out.append({box, *v});
    };
    auto hydrocarbons = [&] {
        // Other fuels write no hydrocarbon box.
        if (fuel == QLatin1String("Petrol"))
            put('N', 15);
        else if (fuel == QLatin1String("LPG") || fuel == QLatin1String("CNG"))
            put('N', 16);
    };

    if (set.printout) {
        // A printout set fills boxes only for the printout model. Box 14 gets "----", and HC goes
        // to 15 for petrol and to 16 for any other fuel.
        if (analyserModel != Model201Printout)
            return out;
        out.append({14, QStringLiteral("----")});
        out.append({20, set.printoutCO()});
        out.append({fuel == QLatin1String("Petrol") ? 15 : 16, set.printoutHC()});
        out.append({21, set.printoutRPM()});
        out.append({22, set.printoutTEMP()});
        return out;
    }

    switch (analyserModel) {
    case Model205:
        // The CO corrector swaps the boxes of M and W.
        put('M', coCorrector ? 14 : 20);
        put('W', coCorrector ? 20 : 14);
        hydrocarbons();
        put('P', 18);
        put('O', 17);
        put('Q', 19);
        put('R', 21);
        put('U', 22);
        put('V', 23);
        put('S', 24);
        put('X', 25);
        put('Y', 26);
        put('T', 27);
        break;
    case Model202:
        put('M', 20);
        out.append({14, QStringLiteral("----")});
        hydrocarbons();
        put('S', 24);
        put('T', 27);
        put('R', 21);
        put('U', 22);
        put('V', 23);
        break;
    case Model201:
        put('M', 14);
        break;
    default:
        break;
    }
    return out;
}

void showSynchronizationError()
{
    Dialogs::message(QString::fromLatin1(SynchronizationErrorText), QString::fromLatin1(SynchronizationErrorTitle),
                     Dialogs::Icon::Critical, Dialogs::Buttons::Ok);
}

// ---------------------------------------------------------------------------------------------

QString Receiver::analyserIdentity() const
{
    // While characters are waiting past m_head, the identity comes from the live buffer; otherwise
    // it comes from the last completed set.
    if (m_buf.size() > m_head)
        return identityOf(receiveBuffer());
    return identityOf(m_setBuffer);
}

bool Receiver::endsWithAt(qsizetype endExclusive, const QString& s) const
{
    const qsizetype start = endExclusive - s.size();
    // Only the live part can match, so characters already dropped never form a marker.
    if (start < m_head)
        return false;
    return QStringView(m_buf).mid(start, s.size()) == s;
}

void Receiver::LastField::step(QChar c, bool tag, qsizetype i)
{
    // ends is true only for the character that closes the field. complete() runs right after each
    // append, so a set completes exactly on that '$'.
    ends = false;
    if (tag && c == QLatin1Char(letter)) {
        pos = i - 1;
        open = true;
    } else if (c == u'$' && open && i >= pos + 8) {
        open = false;
        ends = true;
    }
}

void Receiver::append(QChar c)
{
    const qsizetype i = m_buf.size();
    // The i > m_head test requires the '*' to still be in the live part, matching the test in
    // dropFront().
    const bool tag = i > m_head && m_buf.at(i - 1) == u'*' && isTagLetter(c);
    if (tag)
        ++m_tagCount[c.unicode() - 'A'];
    // Runs before the append, so i is the index the character is about to take.
    m_lastY.step(c, tag, i);
    m_lastV.step(c, tag, i);
    m_buf.append(c);
    for (size_t k = 0; k < markers().size(); ++k) {
        if (endsWithAt(m_buf.size(), markers()[k])) {
            ++m_markerCount[k];
            if (k < m_lastMarker.size())
                m_lastMarker[k] = m_buf.size() - markers()[k].size();
        }
    }
    // The live part never exceeds ReceiveBufferLimit; each extra character drops the oldest one.
    if (m_buf.size() - m_head > ReceiveBufferLimit)
        dropFront();
}

// Drops the oldest character, keeping the counts in step with what stays.
void Receiver::dropFront()
{
    const QChar c = m_buf.at(m_head);
    // A dropped '*' leaves its tag letter unmarked, so that tag's count falls. A tracker that
    // started at this '*' is reset to its letter alone.
    if (c == u'*' && m_head + 1 < m_buf.size() && isTagLetter(m_buf.at(m_head + 1))) {
        --m_tagCount[m_buf.at(m_head + 1).unicode() - 'A'];
        for (LastField* f : {&m_lastY, &m_lastV})
            if (m_head == f->pos)
                *f = LastField{f->letter};
    }
    for (size_t k = 0; k < markers().size(); ++k) {
        const QString& m = markers()[k];
        // A marker that starts at the dropped character no longer counts.
        if (m_head + m.size() <= m_buf.size() && QStringView(m_buf).mid(m_head, m.size()) == m) {
            --m_markerCount[k];
            if (k < m_lastMarker.size() && m_lastMarker[k] == m_head)
                m_lastMarker[k] = -1;
        }
    }
    ++m_head;
    // Dropped characters are removed physically only once m_head reaches the limit, so the text is
    // compacted in batches. Stored positions are then shifted down by m_head.
    if (m_head >= ReceiveBufferLimit) {
        m_buf.remove(0, m_head);
        for (LastField* f : {&m_lastY, &m_lastV})
            if (f->pos >= 0)
                f->pos -= m_head;
        for (qsizetype& p : m_lastMarker)
            if (p >= 0)
                p -= m_head;
        m_head = 0;
    }
}

void Receiver::clearBuffer()
{
    m_buf.clear();
    m_head = 0;
    m_tagCount.fill(0);
    m_lastY = LastField{'Y'};
    m_lastV = LastField{'V'};
    m_markerCount.fill(0);
    // m_setBuffer is not touched, so analyserIdentity() can still read the last set.
    m_lastMarker.fill(-1);
}

bool Receiver::complete(int analyserModel) const
{
    auto allTags = [&](const char* tags) {
        for (const char* t = tags; *t; ++t)
            if (m_tagCount[*t - 'A'] == 0)
                return false;
        return true;
    };
    switch (analyserModel) {
    case Model205: return m_lastY.ends && allTags(Tags205);
    case Model202: return m_lastV.ends && allTags(Tags202);
    case Model201Printout:
        for (int n : m_markerCount)
            if (n == 0)
                return false;
        for (size_t k = 0; k < m_lastMarker.size(); ++k)
            if (m_lastMarker[k] + markers()[k].size() + MarkerWidth[k] > m_buf.size())
                return false;
        return true;
    default: return false;
    }
}

QList<Receiver::Outcome> Receiver::receive(const QByteArray& data, int analyserModel, const QString& instrumentKey)
{
    QList<Outcome> out;
    for (const char byte : data) {
        // Once input is no longer accepted, the rest of this chunk is not taken.
        if (!acceptsInput())
            break;
        append(QChar::fromLatin1(byte));
        if (!complete(analyserModel))
            continue;

        m_setBuffer = receiveBuffer();
        clearBuffer();
        Outcome o;
        o.set.text = m_setBuffer;
        o.set.identity = identityOf(m_setBuffer);
        // Printout sets skip the identity check and clear the refusal count.
        if (analyserModel == Model201Printout) {
            o.set.printout = true;
            o.kind = Outcome::Printout;
            m_syncErrorCount = 0;
        } else if (identityAccepted(o.set.identity, instrumentKey)) {
            o.kind = Outcome::Accepted;
            m_syncErrorCount = 0;
        } else if (m_syncErrorCount < 6) {
            o.kind = Outcome::Refused;
            ++m_syncErrorCount;
        } else {
            o.kind = Outcome::CutOff;
            ++m_syncErrorCount;
        }
        out.append(std::move(o));
    }
    return out;
}

} // namespace Measurement
