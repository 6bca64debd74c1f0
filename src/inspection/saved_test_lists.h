#pragma once

#include "platform/prepared_query.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVector>

class QComboBox;

// The two lists of the saved-test window: the certificate numbers (cboPuccNo) and the vehicle
// numbers (cboVehNo) of every stored test that has a certificate number.
//
// A centre keeps about a million tests, so a list never holds every number: it reads them in
// pages as its drop-down is scrolled (canFetchMore/fetchMore, which QComboBox's popup calls),
// always continuing after the last key read (keyset paging, never OFFSET).
//
// Row 0 is the list's first entry ("Select PUCC No." / "Select Vehicle No."); rows 1.. are the
// stored numbers. Three ways of ordering the stored numbers:
//  - the full list (the window's opening): the tests in the order they were stored (rowid), one
//    entry per test, so entry k of one list comes from the same test as entry k of the other;
//  - narrowed by a prefix (search as you type): the entries that begin with the typed text,
//    without regard to case, in the order of the number (then of storing) - an index range;
//  - anchored (after revealValue or revealTest): the full list's order, starting at a given test.
//
// A read of the list that fails is never taken for its end. The rows read before it stay, and the
// list is cut there: its last row is then notReadEntry(), which says so, and nothing more is read
// until the list is read again: readOn() from that row (the window does it when the operator
// chooses the row), or afresh from its start (reload(), setPrefix(); reopening the window builds
// new models).
class SavedTestListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Column { PuccNo, VehicleNo };

    static constexpr int PageSize = 200;

    // The window's Form_Load builds one model per list; the first page is read at once, so the
    // combo box shows its first entry and the first stored numbers. Throws TovixError when the
    // database cannot be read.
    explicit SavedTestListModel(Column column, QObject* parent = nullptr);

    Column column() const { return m_column; }
    // "Select PUCC No." or "Select Vehicle No."
    QString firstEntry() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // Reads the next page (the combo box's popup asks, as it is scrolled). A read that fails cuts
    // the list (see above) and emits readFailed; nothing is shown here: the popup of a combo box
    // is no place for a message box.
    void fetchMore(const QModelIndex& parent) override;

    // The text of row (row 0: the first entry; the last row of a cut list: notReadEntry()); empty
    // outside the list.
    QString textAt(int row) const;

    // The last row of a list cut by a failed read.
    static QString notReadEntry();
    // Whether the list is cut (its last row is notReadEntry()), and whether row is that row.
    bool isCut() const { return m_cut; }
    bool isNotReadRow(int row) const { return m_cut && row == int(m_entries.size()) + 1; }
    // A cut list goes on from where the failed read stopped: the row saying so goes, the next page
    // is read. Throws TovixError, the list cut again where it was.
    void readOn();

    // The operator typed into the list's edit area (cboVehNo's editTextChanged): the list narrows
    // to the numbers that begin with prefix, without regard to case. An empty prefix gives the
    // full list again. Throws TovixError; the list is then the narrowed list, cut before its
    // first entry (never the entries of the prefix before, shown as if they were this one's).
    void setPrefix(const QString& prefix);
    QString prefix() const { return m_prefix; }

    // Back to the full list from its start (cboPuccNo_Click / cboVehNo_Click on the first entry,
    // which clears the window; also a list that was cut). Throws TovixError; the list is then the
    // full list, cut before its first entry.
    void reload();

    // The row of the first entry that holds value (compared without regard to case, as the
    // database compares the numbers), among the rows read so far; -1 when none of them does.
    // Reads nothing and compares nothing one by one: the rows read are kept by their number too
    // (revealValue's first try; also for a window that wants to know whether a typed number is
    // already listed).
    int findFetched(const QString& value) const;
    // The row of the entry of the test stored at rowId among the rows read; -1 when it is not
    // among them. Reads nothing.
    int fetchedRowOf(qint64 rowId) const { return m_rowOfTest.value(rowId, -1); }

    // List synchronisation: ShowSavedTest has shown a test and sets the other list's text to that
    // test's number. Returns the row of the first entry holding value, reading no more than one
    // page: when the entry is among the rows read, its row; otherwise the list is anchored at the
    // first test with that number (the full list's order from there on, the prefix dropped) and
    // the entry is row 1. Returns -1, the list unchanged, when no test with a certificate number
    // holds value. Throws TovixError.
    int revealValue(const QString& value);

    // The same for a test rather than a number: the row of the entry of the test stored at rowId
    // (the shown test's own entry, where a number is held by several tests, as a vehicle's is),
    // reading no more than one page; when it is not among the rows read, the list is anchored at
    // that test and the entry is row 1. Returns -1, the list unchanged, when no test with a
    // certificate number is stored there. Throws TovixError.
    int revealTest(qint64 rowId);

    // True when the list is the full list from its start, read without a failure so far.
    bool isFullList() const { return m_prefix.isEmpty() && m_anchorRowId < 0 && !m_cut; }

signals:
    // A page the popup asked for (fetchMore) could not be read: the list is cut.
    void readFailed(int number, const QString& description);

private:
    struct Entry
    {
        qint64 rowId;
        QString text;
    };

    // On a failed read: KeepOnFailure leaves the list as it was; CutOnFailure makes it the list
    // asked for, cut before its first entry.
    enum class OnFailure { KeepList, CutList };
    void resetTo(const QString& prefix, qint64 anchorRowId, OnFailure onFailure);
    void setCut(bool cut);
    QVector<Entry> readPage();
    void append(const QVector<Entry>& page);
    QString columnName() const;

    Column m_column;
    QString m_prefix;
    qint64 m_anchorRowId = -1; // first rowid of an anchored list, -1 for none
    QVector<Entry> m_entries;
    // A number as the database compares it (NOCASE), hashed and compared without a folded copy.
    struct NoCaseKey
    {
        QString text;
        bool operator==(const NoCaseKey& other) const;
    };
    friend size_t qHash(const NoCaseKey& key, size_t seed);
    QHash<NoCaseKey, int> m_firstRow; // number -> row of its first entry
    QHash<qint64, int> m_rowOfTest;   // rowid -> row of the test's entry
    bool m_atEnd = false;
    bool m_cut = false; // a read failed after the last entry: the row saying so ends the list

    // The list's statements, prepared at the first page and run again for every page after.
    PreparedQuery m_fullPage;
    PreparedQuery m_prefixPage;
    PreparedQuery m_firstWithValue;
    PreparedQuery m_listedTest;
};

// The two combo boxes of the saved-test window over these models. QComboBox answers a reset or a
// removal of its current row by selecting another entry and rewriting its edit text; these keep
// what the operator sees and raise no signal of the combo box (the window calls its handlers
// itself where it means to).
namespace SavedTestLists {

// Sets up a combo box that will show a list of the column: as wide as the longest number the
// program stores there (a certificate number: "F", a label code of three and a station code of
// up to ten characters, six digits; a vehicle number: 17 characters), never measured entry by
// entry (a combo box left to size itself by its contents reads and measures every entry its
// model holds when it is first shown).
void prepareBox(QComboBox* combo, SavedTestListModel::Column column);

// cboVehNo's editTextChanged (typing into the edit area): narrows the list to the typed text,
// keeping the typed text and the cursor; the selected entry becomes the list's first entry, so
// the typing itself shows nothing until an entry is chosen. An editable combo box over a
// SavedTestListModel should have no completer of its own (setCompleter(nullptr)): the list is the
// completion. Throws TovixError; the list is then cut (SavedTestListModel::setPrefix), the typed
// text kept.
void narrowToTyped(QComboBox* combo);
// The same for a text typed (and the cursor in it) before the box's list was replaced.
void narrowToTyped(QComboBox* combo, const QString& typed, int cursor);

// An editable combo box takes the entry whose text equals the typed text as chosen when its
// edit area is left or Enter is pressed there (it selects the entry and emits activated). For a
// list where only a choice from the list acts, that is switched off: typing selects nothing.
void chooseOnlyFromList(QComboBox* combo);

// ShowSavedTest setting the other list's text to the shown test's number: selects that entry
// (SavedTestListModel::revealValue), without signals. When no entry holds the number, an
// editable combo box shows it as its text and false is returned; a list without typing keeps its
// choice. Throws TovixError.
bool selectValue(QComboBox* combo, const QString& value);

// The same for the shown test itself (SavedTestListModel::revealTest): selects the entry that
// stands for the test stored at rowId, whose number in this list is value.
bool selectTest(QComboBox* combo, qint64 rowId, const QString& value);

// Choosing a list's first entry (clearing the window): back to the full list from its start,
// first entry selected, without signals. Throws TovixError (the list then cut before its first
// entry, the first entry selected).
void showFullList(QComboBox* combo);

// The operator chose the last row of a cut list: the list reads on from there
// (SavedTestListModel::readOn), and the entry of the test at shownRowId is selected again (the
// first entry when no test is shown or its entry is not among the rows read; an editable box
// then shows its narrowing text again), without signals. Throws TovixError (the list cut again).
void readOn(QComboBox* combo, qint64 shownRowId);

} // namespace SavedTestLists

// Folds text the way the database's NOCASE comparison does (A-Z to a-z, nothing else).
QString foldNoCase(const QString& text);
