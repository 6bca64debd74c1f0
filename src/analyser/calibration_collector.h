#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The analyser's calibration stream, without widgets.
//
// During a calibration run the analyser sends, unasked, fields "*", a tag letter, one filler
// character (never examined), the value text and "$", in no fixed order. The collector reads
// them one character at a time, so any split of the stream into chunks gives the same result,
// and it holds at most one unfinished field (MaxValueLength characters of value): its memory does
// not grow however long a run lasts.
//
// A field is taken only when it arrives whole: a field cut short by the next "*", ended before
// its value began, with an empty value or with a value longer than MaxValueLength is damaged. A
// damaged field gives no value (the last value of its tag is forgotten) and throws away the set
// being collected, so values only reach the grid from sets received intact. Text before the
// first "*" (a reception that began in the middle of a field) is skipped.
//
// Sets, by model (app().AnalyserModel):
//   - 205 (2): two groups counted apart, the observed values "N", "M", "O", "P", "Q" and the
//     canister's tag values "I", "H", "J", "K", "L";
//   - 202 (1): one group, "N", "M", "H", "I", "J"; "L" (the NOx tag) is shown when it came but is
//     not needed;
//   - any other model: no stream is read.
// Each time every tag of a group has arrived intact since that group was last completed, the
// grid is refreshed: every cell of the model whose tag has a value takes the latest one, the
// cells the model does not supply read "- -", and a cell whose tag has not come keeps its text.
namespace Calibration {

// The twelve value cells of the calibration grid, row by row: grid row 1 + cell / 2, column
// 1 + cell % 2 (1 the tag value, 2 the observed value). Also the order of the stored columns.
enum Cell {
    PropaneTag, PropaneObserved,
    HexaneTag, HexaneObserved,
    COTag, COObserved,
    CO2Tag, CO2Observed,
    O2Tag, O2Observed,
    NOxTag, NOxObserved,
    CellCount
};

inline int gridRow(int cell) { return 1 + cell / 2; }
inline int gridColumn(int cell) { return 1 + cell % 2; }

// The text of a cell whose value the analyser model does not supply.
inline constexpr const char* NotSupplied = "- -";

// How a cell is named to the operator ("Propane tag value", "CO2 observed value").
QString cellName(int cell);

// Whether the model's calibration stream is read at all (202 and 205).
bool readsStream(int analyserModel);

// The cells a record of this model cannot be stored without (empty for a model whose stream is
// not read): 205 all but the O2 tag and propane observed cells; 202 the propane, hexane and CO
// tag and the hexane and CO observed cells.
QList<int> requiredCells(int analyserModel);

struct CellText
{
    int cell = 0;
    QString text;
    bool operator==(const CellText&) const = default;
};
// One refresh of the grid: the cells written, in cell order.
using Refresh = QList<CellText>;

class Collector
{
public:
    static constexpr qsizetype MaxValueLength = 32;

    explicit Collector(int analyserModel = -1) { reset(analyserModel); }

    // Forgets everything received: a new run.
    void reset(int analyserModel);
    int analyserModel() const { return m_model; }

    // Takes what arrived (bytes one to one as characters) and returns the refreshes it completed,
    // in order. Nothing for a model whose stream is not read.
    QList<Refresh> feed(const QByteArray& data);

    // The latest value of a tag received intact in this run.
    std::optional<QString> latest(char tag) const;
    // Fields found damaged in this run.
    int damagedFields() const { return m_damaged; }
    // Characters held for the field being received.
    qsizetype held() const { return m_value.size() + (m_state == State::Idle ? 0 : 3); }

private:
    enum class State { Idle, Tag, Filler, Value };

    void take(char c, QList<Refresh>& out);
    void finishField(QList<Refresh>& out);
    void damaged();
    Refresh refresh() const;
    static int slot(char tag);

    int m_model = -1;
    State m_state = State::Idle;
    char m_tag = 0;
    QString m_value;
    std::array<std::optional<QString>, 26> m_latest{};
    std::array<unsigned, 2> m_progress{}; // tags of each group received since it last completed
    int m_damaged = 0;
};

} // namespace Calibration
