#include "inspection/saved_test_lists.h"
#include "platform/database.h"

#include "platform/tovix_error.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <algorithm>
#include <exception>
#include <limits>

namespace {

char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

} // namespace

QString foldNoCase(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = QChar(folded(c));
    return out;
}

bool SavedTestListModel::NoCaseKey::operator==(const NoCaseKey& other) const
{
    if (text.size() != other.text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (folded(text[i]) != folded(other.text[i]))
            return false;
    return true;
}

size_t qHash(const SavedTestListModel::NoCaseKey& key, size_t seed)
{
    size_t h = seed ^ size_t(key.text.size());
    for (const QChar c : key.text)
        h = (h ^ folded(c)) * size_t(0x100000001b3ull); // FNV-1a over the folded characters
    return h;
}

namespace {

// Above every character a number can hold: "prefix" + this bounds the index range of the numbers
// that begin with prefix.
QString highestCharacter()
{
    return QString::fromUcs4(U"\U0010FFFF");
}

} // namespace

// Only tests with a certificate number are listed ("PUCCNo <> ''" also leaves out a null); a null
// vehicle number reads as empty text, so the two full lists stay entry for entry alike.
//
// The full list goes on after the last rowid read. The numbers that begin with a prefix form one
// range of the column's index (NOCASE), ordered by number, then rowid; a page goes on after the
// last (number, rowid) read, written so that the index range starts at that number: the page
// reads its own rows, never those shown before it.
SavedTestListModel::SavedTestListModel(Column column, QObject* parent)
    : QAbstractListModel(parent),
      m_column(column),
      m_fullPage(QStringLiteral("select rowid, \"%1\" from tbl_Details where rowid > ? and PUCCNo <> '' "
                                "order by rowid limit ?").arg(columnName())),
      m_prefixPage(QStringLiteral("select rowid, \"%1\" from tbl_Details where \"%1\" >= ? "
                                  "and (\"%1\" > ? or rowid > ?) and \"%1\" < ? and PUCCNo <> '' "
                                  "order by \"%1\", rowid limit ?").arg(columnName())),
      m_firstWithValue(QStringLiteral("select min(rowid) from tbl_Details where \"%1\" = ? and PUCCNo <> ''")
                           .arg(columnName())),
      m_listedTest(QStringLiteral("select rowid from tbl_Details where rowid = ? and PUCCNo <> ''"))
{
    append(readPage());
    m_atEnd = m_entries.size() < PageSize;
}

QString SavedTestListModel::firstEntry() const
{
    return m_column == Column::PuccNo ? QStringLiteral("Select PUCC No.") : QStringLiteral("Select Vehicle No.");
}

QString SavedTestListModel::columnName() const
{
    return m_column == Column::PuccNo ? QStringLiteral("PUCCNo") : QStringLiteral("VehicleNo");
}

QString SavedTestListModel::notReadEntry()
{
    return QStringLiteral("(not read whole: choose to read again)");
}

int SavedTestListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size()) + 1 + (m_cut ? 1 : 0);
}

QVariant SavedTestListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return textAt(index.row());
    if (role == Qt::UserRole) { // the test's rowid, for the stored rows
        const int row = index.row();
        return row == 0 || row > m_entries.size() ? QVariant() : QVariant(m_entries[row - 1].rowId);
    }
    return {};
}

QString SavedTestListModel::textAt(int row) const
{
    if (row == 0)
        return firstEntry();
    if (isNotReadRow(row))
        return notReadEntry();
    if (row < 1 || row > m_entries.size())
        return {};
    return m_entries[row - 1].text;
}

bool SavedTestListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd && !m_cut;
}

void SavedTestListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        readOn();
    } catch (const TovixError& e) {
        emit readFailed(e.number, e.description);
    }
}

void SavedTestListModel::setCut(bool cut)
{
    if (cut == m_cut)
        return;
    const int row = int(m_entries.size()) + 1;
    if (cut) {
        beginInsertRows({}, row, row);
        m_cut = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_cut = false;
        endRemoveRows();
    }
}

void SavedTestListModel::readOn()
{
    setCut(false);
    QVector<Entry> page;
    try {
        page = readPage();
    } catch (...) {
        setCut(true);
        throw;
    }
    m_atEnd = page.size() < PageSize;
    if (page.isEmpty())
        return;
    const int first = int(m_entries.size()) + 1;
    beginInsertRows({}, first, first + int(page.size()) - 1);
    append(page);
    endInsertRows();
}

void SavedTestListModel::append(const QVector<Entry>& page)
{
    for (const Entry& e : page) {
        m_entries.push_back(e);
        // Rows count from 1, so 0 is a number not seen yet; an earlier entry stays the one found.
        int& first = m_firstRow[NoCaseKey{e.text}];
        if (first == 0)
            first = int(m_entries.size());
        m_rowOfTest.insert(e.rowId, int(m_entries.size()));
    }
}

// One page after the last entry read.
QVector<SavedTestListModel::Entry> SavedTestListModel::readPage()
{
    PreparedQuery* query = &m_fullPage;
    QVariantList binds;
    if (m_prefix.isEmpty()) {
        qint64 after = m_anchorRowId >= 0 ? m_anchorRowId - 1 : -1;
        if (!m_entries.isEmpty())
            after = m_entries.last().rowId;
        binds = {after, PageSize};
    } else {
        const QString low = foldNoCase(m_prefix);
        QString lastText = low;
        qint64 lastRowId = std::numeric_limits<qint64>::min();
        if (!m_entries.isEmpty()) {
            lastText = m_entries.last().text;
            lastRowId = m_entries.last().rowId;
        }
        query = &m_prefixPage;
        binds = {lastText, lastText, lastRowId, low + highestCharacter(), PageSize};
    }
    return withPrepared(*query, binds, [](QSqlQuery& q) {
        QVector<Entry> page;
        page.reserve(PageSize);
        while (nextRow(q))
            page.push_back({q.value(0).toLongLong(), q.value(1).toString()});
        return page;
    });
}

void SavedTestListModel::resetTo(const QString& prefix, qint64 anchorRowId, OnFailure onFailure)
{
    // Read first, so that a failure can leave the list as it was.
    const QString oldPrefix = m_prefix;
    const qint64 oldAnchor = m_anchorRowId;
    QVector<Entry> oldEntries;
    oldEntries.swap(m_entries);
    m_prefix = prefix;
    m_anchorRowId = anchorRowId;
    QVector<Entry> page;
    std::exception_ptr failure;
    try {
        page = readPage();
    } catch (...) {
        if (onFailure == OnFailure::KeepList) {
            m_prefix = oldPrefix;
            m_anchorRowId = oldAnchor;
            m_entries.swap(oldEntries);
            throw;
        }
        failure = std::current_exception();
    }
    m_entries.swap(oldEntries);
    beginResetModel();
    m_entries.clear();
    m_firstRow.clear();
    m_rowOfTest.clear();
    append(page);
    m_atEnd = !failure && m_entries.size() < PageSize;
    m_cut = bool(failure);
    endResetModel();
    if (failure)
        std::rethrow_exception(failure);
}

void SavedTestListModel::setPrefix(const QString& prefix)
{
    resetTo(prefix, -1, OnFailure::CutList);
}

void SavedTestListModel::reload()
{
    resetTo(QString(), -1, OnFailure::CutList);
}

int SavedTestListModel::findFetched(const QString& value) const
{
    return m_firstRow.value(NoCaseKey{value}, -1);
}

int SavedTestListModel::revealValue(const QString& value)
{
    const int fetched = findFetched(value);
    if (fetched >= 0)
        return fetched;
    const QVariant first = withPrepared(m_firstWithValue, {value}, [](QSqlQuery& q) {
        return nextRow(q) ? q.value(0) : QVariant();
    });
    if (first.isNull())
        return -1;
    resetTo(QString(), first.toLongLong(), OnFailure::KeepList);
    return findFetched(value);
}

int SavedTestListModel::revealTest(qint64 rowId)
{
    const int fetched = m_rowOfTest.value(rowId, -1);
    if (fetched >= 0)
        return fetched;
    const bool listed = withPrepared(m_listedTest, {rowId}, [](QSqlQuery& q) { return nextRow(q); });
    if (!listed)
        return -1;
    resetTo(QString(), rowId, OnFailure::KeepList);
    return m_rowOfTest.value(rowId, -1);
}

namespace SavedTestLists {

namespace {

SavedTestListModel* listModel(QComboBox* combo)
{
    auto* m = qobject_cast<SavedTestListModel*>(combo->model());
    Q_ASSERT(m);
    return m;
}

} // namespace

void prepareBox(QComboBox* combo, SavedTestListModel::Column column)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(column == SavedTestListModel::Column::PuccNo ? 20 : 17);
}

void narrowToTyped(QComboBox* combo, const QString& typed, int cursor)
{
    SavedTestListModel* m = listModel(combo);
    const QSignalBlocker block(combo);
    // Whether the list is read or cut, the box shows its first entry with the typed text.
    struct KeepTyped
    {
        QComboBox* combo;
        const QString& typed;
        int cursor;
        ~KeepTyped()
        {
            combo->setCurrentIndex(0);
            if (combo->lineEdit()) {
                combo->setEditText(typed);
                combo->lineEdit()->setCursorPosition(cursor);
            }
        }
    } keep{combo, typed, cursor};
    m->setPrefix(typed);
}

void narrowToTyped(QComboBox* combo)
{
    narrowToTyped(combo, combo->currentText(), combo->lineEdit() ? combo->lineEdit()->cursorPosition() : 0);
}

void chooseOnlyFromList(QComboBox* combo)
{
    if (QLineEdit* edit = combo->lineEdit()) {
        QObject::disconnect(edit, &QLineEdit::editingFinished, combo, nullptr);
        QObject::disconnect(edit, &QLineEdit::returnPressed, combo, nullptr);
    }
}

namespace {

// Selects row (the entry found for value; the caller blocks the box's signals); with no entry, an
// editable combo box shows value as its text.
bool selectRow(QComboBox* combo, int row, const QString& value)
{
    if (row >= 0) {
        combo->setCurrentIndex(row);
        return true;
    }
    if (combo->isEditable())
        combo->setEditText(value);
    return false;
}

} // namespace

bool selectValue(QComboBox* combo, const QString& value)
{
    SavedTestListModel* m = listModel(combo);
    const QSignalBlocker block(combo);
    return selectRow(combo, m->revealValue(value), value);
}

bool selectTest(QComboBox* combo, qint64 rowId, const QString& value)
{
    SavedTestListModel* m = listModel(combo);
    const QSignalBlocker block(combo);
    return selectRow(combo, m->revealTest(rowId), value);
}

void showFullList(QComboBox* combo)
{
    SavedTestListModel* m = listModel(combo);
    const QSignalBlocker block(combo);
    try {
        if (!m->isFullList())
            m->reload();
    } catch (...) {
        combo->setCurrentIndex(0);
        throw;
    }
    combo->setCurrentIndex(0);
}

void readOn(QComboBox* combo, qint64 shownRowId)
{
    SavedTestListModel* m = listModel(combo);
    const QSignalBlocker block(combo);
    const auto reselect = [&] {
        const int row = shownRowId >= 0 ? m->fetchedRowOf(shownRowId) : -1;
        combo->setCurrentIndex(std::max(row, 0));
        if (row < 0 && combo->lineEdit() && !m->prefix().isEmpty())
            combo->setEditText(m->prefix());
    };
    reselect(); // off the row that goes
    try {
        m->readOn();
    } catch (...) {
        reselect();
        throw;
    }
    reselect();
}

} // namespace SavedTestLists
