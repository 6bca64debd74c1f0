/*
 * Parses the calibration stream that arrives unasked, keeps the latest intact value for each tag
 * letter, and turns completed tag groups into grid refreshes. feed() passes each byte to take(), a
 * four-state machine (Idle, Tag, Filler, Value). A closing "$" hands the field to finishField(),
 * which stores the value and sets the tag's bit in each group's progress mask. When a mask fills,
 * refresh() maps the model's cell table to cell texts. damaged() is the shared error path: it
 * counts the field, forgets that tag's value and clears both masks, so a set that spans a damaged
 * field never completes.
 */
#include "analyser/calibration_collector.h"

namespace Calibration {
namespace {

constexpr int Model202 = 1;
constexpr int Model205 = 2;

// Where each cell's text comes from for a model: a tag letter, or 0 for "- -".
constexpr std::array<char, CellCount> Cells205{'I', 0, 'H', 'N', 'J', 'M', 'K', 'O', 0, 'P', 0, 'Q'};
constexpr std::array<char, CellCount> Cells202{'I', 0, 'H', 'N', 'J', 'M', 0, 0, 0, 0, 'L', 0};

// The groups of a model; an empty text ends the list.
struct Groups
{
    // A tag's position in its group string is its bit in m_progress for that group.
    const char* group[2];
};
Groups groupsOf(int model)
{
    switch (model) {
    case Model205: return {{"NMOPQ", "IHJKL"}};
    // The second group is empty. indexOf never finds a tag in it, so its bit is never set and it
    // never completes.
    case Model202: return {{"NMHIJ", ""}};
    default: return {{"", ""}};
    }
}

// Null for an unknown model. Both readsStream and refresh use null to mean there is no stream.
const std::array<char, CellCount>* cellsOf(int model)
{
    switch (model) {
    case Model205: return &Cells205;
    case Model202: return &Cells202;
    default: return nullptr;
    }
}

} // namespace

QString cellName(int cell)
{
    static const char* const gases[] = {"Propane", "Hexane", "CO", "CO2", "O2", "NOx"};
    if (cell < 0 || cell >= CellCount)
        return {};
    // cell / 2 picks the gas and odd cells are observed values. For example, cell 7 gives "CO2
    // observed value".
    return QString::fromLatin1(gases[cell / 2]) + (cell % 2 ? QStringLiteral(" observed value") : QStringLiteral(" tag value"));
}

bool readsStream(int analyserModel)
{
    return cellsOf(analyserModel) != nullptr;
}

QList<int> requiredCells(int analyserModel)
{
    switch (analyserModel) {
    case Model205:
        return {PropaneTag, HexaneTag, HexaneObserved, COTag, COObserved, CO2Tag, CO2Observed, O2Observed, NOxTag,
                NOxObserved};
    case Model202: return {PropaneTag, HexaneTag, HexaneObserved, COTag, COObserved};
    default: return {};
    }
}

void Collector::reset(int analyserModel)
{
    m_model = analyserModel;
    m_state = State::Idle;
    m_tag = 0;
    m_value.clear();
    m_latest.fill(std::nullopt);
    m_progress.fill(0);
    m_damaged = 0;
}

int Collector::slot(char tag)
{
    // Any byte outside 'A' to 'Z', including a '$' stored as the tag, gives -1. latest,
    // finishField and damaged then leave m_latest alone.
    return tag >= 'A' && tag <= 'Z' ? tag - 'A' : -1;
}

std::optional<QString> Collector::latest(char tag) const
{
    const int s = slot(tag);
    return s < 0 ? std::nullopt : m_latest[s];
}

QList<Refresh> Collector::feed(const QByteArray& data)
{
    QList<Refresh> out;
    if (!readsStream(m_model))
        return out;
    for (const char c : data)
        take(c, out);
    return out;
}

void Collector::take(char c, QList<Refresh>& out)
{
    // Checked before the switch, so '*' starts a new field from any state, even in the middle of a
    // value.
    if (c == '*') {
        // A new field; one still open was cut short.
        if (m_state != State::Idle)
            damaged();
        m_state = State::Tag;
        m_tag = 0;
        m_value.clear();
        return;
    }
    switch (m_state) {
    case State::Idle:
        return;
    case State::Tag:
        m_tag = c;
        // Here m_tag is '$', so damaged() counts the field but has no tag value to forget.
        m_state = c == '$' ? (damaged(), State::Idle) : State::Filler;
        return;
    case State::Filler:
        m_state = c == '$' ? (damaged(), State::Idle) : State::Value;
        return;
    case State::Value:
        if (c == '$') {
            finishField(out);
            return;
        }
        // The 33rd value character damages the field. The rest of it, up to and including its '$',
        // is then skipped in Idle.
        if (m_value.size() >= MaxValueLength) {
            damaged();
            m_state = State::Idle;
            m_value.clear();
            return;
        }
        m_value.append(QChar::fromLatin1(c));
        return;
    }
}

void Collector::finishField(QList<Refresh>& out)
{
    m_state = State::Idle;
    // "*I?$" ends with an empty value and counts as damaged.
    if (m_value.isEmpty()) {
        damaged();
        return;
    }
    const int s = slot(m_tag);
    if (s >= 0)
        m_latest[s] = m_value;
    m_value.clear();
    // A field with a non-letter tag, such as "*1x5$", is stored nowhere and advances no group, but
    // it is not counted as damaged.
    if (s < 0)
        return;

    bool completed = false;
    const Groups g = groupsOf(m_model);
    for (int i = 0; i < 2; ++i) {
        const QByteArray tags(g.group[i]);
        const qsizetype bit = tags.indexOf(m_tag);
        if (bit < 0)
            continue;
        m_progress[i] |= 1u << bit;
        // For "NMOPQ" the full mask is (1 << 5) - 1 = 31. Once N, M, O, P and Q have each arrived
        // in any order, the mask is reset and one refresh is produced. A repeated tag only sets
        // its bit again.
        if (m_progress[i] == (1u << tags.size()) - 1) {
            m_progress[i] = 0;
            completed = true;
        }
    }
    if (completed)
        out.append(refresh());
}

void Collector::damaged()
{
    ++m_damaged;
    if (const int s = slot(m_tag); s >= 0)
        m_latest[s].reset();
    // Both groups restart, so every group must be collected again from intact fields.
    m_progress.fill(0);
    m_value.clear();
}

Refresh Collector::refresh() const
{
    Refresh r;
    const auto* cells = cellsOf(m_model);
    if (!cells)
        return r;
    for (int cell = 0; cell < CellCount; ++cell) {
        const char tag = (*cells)[cell];
        // Cells with a tag but no value yet are left out, so the grid keeps their text.
        if (tag == 0)
            r.append({cell, QString::fromLatin1(NotSupplied)});
        else if (const auto v = latest(tag))
            r.append({cell, *v});
    }
    return r;
}

} // namespace Calibration
