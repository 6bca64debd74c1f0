#include "platform/typing_limit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace {

class TypingLimit : public QObject
{
public:
    TypingLimit(QLineEdit* box, int maxChars) : QObject(box), m_box(box), m_max(maxChars) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box || m_box->isReadOnly())
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                const QString fitting = QApplication::clipboard()->text().left(room());
                if (!fitting.isEmpty())
                    m_box->insert(fitting);
                return true;
            }
            const QString t = key->text();
            const bool printable = !t.isEmpty() && t.at(0).isPrint()
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            return printable && room() < t.size();
        }
        if (event->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(event);
            return room() < im->commitString().size();
        }
        return false;
    }

private:
    QLineEdit* m_box;
    int m_max;

    // Characters that may still be added: what a typed character would replace counts as free.
    int room() const
    {
        const int used = int(m_box->text().size()) - int(m_box->selectedText().size());
        return qMax(0, m_max - used);
    }
};

} // namespace

void limitTyping(QLineEdit* box, int maxChars)
{
    box->installEventFilter(new TypingLimit(box, maxChars));
}
