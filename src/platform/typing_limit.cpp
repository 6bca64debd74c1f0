#include "platform/typing_limit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QObject>

namespace {

// Every way in ends in QLineEdit's own insert; the box's key, mouse, drop and menu events are
// taken here first so that what is inserted is what fits. Ways that bring nothing too long or
// refused go on to the box unchanged.
class TypingLimit : public QObject
{
public:
    TypingLimit(QLineEdit* box, int maxChars, const QString& refused)
        : QObject(box), m_box(box), m_max(maxChars), m_refused(refused)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box || m_box->isReadOnly() || m_forwarding)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: return keyPress(static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod: {
            const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
            return fitting(commit, true) != commit;
        }
        case QEvent::ContextMenu: return contextMenu(static_cast<QContextMenuEvent*>(event));
        case QEvent::MouseButtonRelease: return middleButtonPaste(static_cast<QMouseEvent*>(event));
        case QEvent::Drop: return drop(static_cast<QDropEvent*>(event));
        default: return false;
        }
    }

private:
    QLineEdit* m_box;
    int m_max;
    QString m_refused;
    bool m_forwarding = false;

    // Characters that may still be added; with selectionFree, what the insert replaces counts
    // as free (typing and pasting replace the selection, a middle-button paste and a drop don't).
    int room(bool selectionFree) const
    {
        const int used = int(m_box->text().size()) - (selectionFree ? int(m_box->selectedText().size()) : 0);
        return qMax(0, m_max - used);
    }

    QString fitting(const QString& text, bool selectionFree) const
    {
        QString kept = text;
        for (const QChar c : m_refused)
            kept.remove(c);
        return kept.left(room(selectionFree));
    }

    void paste(QClipboard::Mode mode)
    {
        const QString text = fitting(QGuiApplication::clipboard()->text(mode), true);
        if (!text.isEmpty())
            m_box->insert(text);
    }

    bool keyPress(QKeyEvent* key)
    {
        if (key->matches(QKeySequence::Paste)) {
            paste(QClipboard::Clipboard);
            return true;
        }
        const QString t = key->text();
        const bool printable = !t.isEmpty() && t.at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        return printable && fitting(t, true) != t;
    }

    // The box's own menu, its Paste taking what fits.
    bool contextMenu(QContextMenuEvent* event)
    {
        if (m_box->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        QMenu* menu = m_box->createStandardContextMenu();
        // The Paste entry is the one tied to the box's paste (by name or by pointer, as the
        // library's version made the tie).
        for (QAction* action : menu->actions())
            if (QObject::disconnect(action, SIGNAL(triggered()), m_box, SLOT(paste()))
                || QObject::disconnect(action, &QAction::triggered, m_box, &QLineEdit::paste))
                connect(action, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
        return true;
    }

    // The middle button pastes the selection where the press put the cursor.
    bool middleButtonPaste(QMouseEvent* event)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        const QString text = clipboard->text(QClipboard::Selection);
        m_box->deselect();
        const QString fits = fitting(text, false);
        if (fits == text)
            return false;
        if (!fits.isEmpty())
            m_box->insert(fits);
        event->accept();
        return true;
    }

    // A drop brings what fits, through the box's own drop (cursor and selection as usual).
    bool drop(QDropEvent* event)
    {
        const QString text = event->mimeData()->text();
        const bool moveWithin = event->source() == m_box && event->dropAction() == Qt::MoveAction;
        if (text.isNull() || moveWithin)
            return false;
        const QString fits = fitting(text, false);
        if (fits == text)
            return false;
        if (fits.isEmpty()) {
            event->ignore();
            return true;
        }
        QMimeData cut;
        cut.setText(fits);
        QDropEvent again(event->position(), event->possibleActions(), &cut, event->buttons(), event->modifiers());
        m_forwarding = true;
        QCoreApplication::sendEvent(m_box, &again);
        m_forwarding = false;
        event->setDropAction(again.dropAction());
        event->setAccepted(again.isAccepted());
        return true;
    }
};

} // namespace

void limitTyping(QLineEdit* box, int maxChars, const QString& refused)
{
    box->installEventFilter(new TypingLimit(box, maxChars, refused));
}
