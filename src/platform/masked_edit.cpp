/*
 * Keeps a QLineEdit's text in the mask's form. Keys, input-method commits, paste and cut go
 * through typeText and clearRange, which overwrite or empty positions in place and write the text
 * while m_normalising is set. Any other change fires textChanged, and normalise lays the text back
 * into the mask with laidOut. isSlot reads the mask alone: only 'A' marks a position.
 */
#include "platform/masked_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace {
bool fillable(QChar c)
{
    // Only ASCII letters and digits fill a position; accented letters and other scripts' digits
    // are dropped.
    return c.isLetterOrNumber() && c.unicode() < 128;
}
}

MaskedEdit::MaskedEdit(const QString& mask, QChar prompt, QWidget* parent)
    : QLineEdit(parent), m_mask(mask), m_prompt(prompt)
{
    setDragEnabled(false);
    setAcceptDrops(false);
    QLineEdit::setText(emptyText());
    setCursorPosition(0);
    // Whatever reaches the text by other ways (context menu, undo) is laid into the mask again.
    connect(this, &QLineEdit::textChanged, this, [this] { normalise(); });
}

QString MaskedEdit::emptyText() const
{
    QString out = m_mask;
    for (int i = 0; i < out.size(); ++i)
        if (isSlot(i))
            out[i] = m_prompt;
    return out;
}

bool MaskedEdit::isSlot(int pos) const
{
    return pos >= 0 && pos < m_mask.size() && m_mask.at(pos) == u'A';
}

QString MaskedEdit::laidOut(const QString& text) const
{
    // A text that already has the mask's form keeps its positions (unfilled ones included).
    if (text.size() == m_mask.size()) {
        bool fits = true;
        for (int i = 0; i < text.size() && fits; ++i)
            fits = isSlot(i) ? (fillable(text.at(i)) || text.at(i) == m_prompt) : text.at(i) == m_mask.at(i);
        if (fits)
            return text;
    }
    // Otherwise fillable characters go into the slots in order, a prompt character leaves one slot
    // unfilled, and anything else is dropped, as are characters past the last slot: with mask
    // "AAAA-AAAA" and prompt '_', "ab-cd" gives "abcd-____" and "1_2" gives "1_2_-____".
    QString out = emptyText();
    int pos = 0;
    for (QChar c : text) {
        while (pos < out.size() && !isSlot(pos))
            ++pos;
        if (pos >= out.size())
            break;
        if (fillable(c))
            out[pos++] = c;
        else if (c == m_prompt)
            ++pos;
    }
    return out;
}

void MaskedEdit::setMaskedText(const QString& text)
{
    const QString t = laidOut(text);
    QLineEdit::setText(t);
    // Typing goes on at the first unfilled position.
    const int firstFree = int(t.indexOf(m_prompt));
    setCursorPosition(firstFree < 0 ? int(t.size()) : firstFree);
}

bool MaskedEdit::isComplete() const
{
    return !text().contains(m_prompt);
}

void MaskedEdit::normalise()
{
    // setText below fires textChanged again; the flag stops that call from laying the text out a
    // second time.
    if (m_normalising)
        return;
    const QString t = text();
    const QString fixed = laidOut(t);
    if (fixed == t)
        return;
    m_normalising = true;
    const int cursor = qMin(cursorPosition(), fixed.size());
    QLineEdit::setText(fixed);
    setCursorPosition(cursor);
    m_normalising = false;
}

// Empties the slots in [from, to) and leaves literals, so the text keeps the mask's length; the
// cursor goes to from even when nothing changed.
void MaskedEdit::clearRange(int from, int to)
{
    QString t = text();
    for (int i = qMax(0, from); i < qMin(to, int(t.size())); ++i)
        if (isSlot(i))
            t[i] = m_prompt;
    if (t != text()) {
        m_normalising = true;
        QLineEdit::setText(t);
        m_normalising = false;
    }
    setCursorPosition(from);
}

// Overwrites rather than inserts: a selection is emptied first and typing starts at its start,
// unfillable characters are skipped, literals are stepped over and characters past the last slot
// are lost. With mask "AAAA-AAAA", text "12__-____", cursor 2 and "3456" typed, the text becomes
// "1234-56__" and the cursor ends at 7.
void MaskedEdit::typeText(const QString& typed)
{
    int pos = cursorPosition();
    if (hasSelectedText()) {
        const int start = selectionStart();
        clearRange(start, start + int(selectedText().size()));
        pos = start;
    }
    QString t = text();
    bool changed = false;
    for (QChar c : typed) {
        if (!fillable(c))
            continue;
        while (pos < t.size() && !isSlot(pos))
            ++pos;
        if (pos >= t.size())
            break;
        t[pos++] = c;
        changed = true;
    }
    while (pos < t.size() && !isSlot(pos))
        ++pos;
    if (changed) {
        m_normalising = true;
        QLineEdit::setText(t);
        m_normalising = false;
    }
    setCursorPosition(pos);
}

void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        typeText(QApplication::clipboard()->text());
        return;
    }
    // Cut copies the selection but only empties its positions, so literals stay and the length is
    // kept.
    if (event->matches(QKeySequence::Cut)) {
        if (hasSelectedText()) {
            QApplication::clipboard()->setText(selectedText());
            const int start = selectionStart();
            clearRange(start, start + int(selectedText().size()));
        }
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (hasSelectedText()) {
            const int start = selectionStart();
            clearRange(start, start + int(selectedText().size()));
        } else {
            // Backspace steps back over literals to the nearest slot before the cursor: on
            // "1234-5___" with the cursor at 5 it empties the '4' and leaves the cursor at 3.
            int pos = cursorPosition() - 1;
            while (pos >= 0 && !isSlot(pos))
                --pos;
            if (pos >= 0)
                clearRange(pos, pos + 1);
        }
        return;
    case Qt::Key_Delete:
        if (hasSelectedText()) {
            const int start = selectionStart();
            clearRange(start, start + int(selectedText().size()));
        } else {
            const int pos = cursorPosition();
            clearRange(pos, pos + 1);
        }
        return;
    default:
        break;
    }
    const QString t = event->text();
    // Printable text without Ctrl or Alt is typed; everything else, arrows and shortcuts included,
    // goes to QLineEdit.
    if (!t.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.at(0).isPrint()) {
        typeText(t);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskedEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Only the committed string is typed; preedit text is never shown, and the event is accepted
    // either way.
    if (!event->commitString().isEmpty() && !isReadOnly())
        typeText(event->commitString());
    event->accept();
}
