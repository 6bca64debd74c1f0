/*
 * Builds the main window's toolbar from a table of keyed buttons. The constructor fills the 13
 * slots in index order with actions, two leading gaps and separators, and keeps each slot's
 * pressed state and tag in its own arrays. Every accessor checks the index first, so an index
 * outside 1..13 reads as nullptr, empty or false, and a write to it is ignored. A click puts the
 * button back to its stored pressed state before ButtonClick is emitted, so only setPressed
 * changes how a button shows. MainToolbar::get reaches the toolbar through the main window.
 */
#include "app/toolbar.h"

#include "session/app_state.h"
#include "app/main_window.h"

#include <QAction>
#include <QIcon>
#include <QWidget>

namespace {

// One button as the constructor makes it: slot index, objectName key, caption, tool tip, image
// name under :/data/images, and whether it starts enabled.
struct ButtonDesign
{
    int index;
    const char* key;
    const char* caption;
    const char* toolTip;
    const char* image;
    bool enabled;
};

// Must stay sorted by index, because the constructor walks it with one pointer and matches an
// entry only when its index equals the slot being filled; an entry out of order, and every entry
// after it, would never be matched. Slots 7 and 12 are not listed and become separators.
constexpr ButtonDesign Keyed[] = {
    {3, "btnNew", "New", "New test", "new", true},
    {4, "btnOpen", "Open", "Open existing test details", "open", true},
    {5, "btnReports", "Reports", "View reports", "reports", true},
    {6, "btnBackup", "Backup", "data backup", "backup", true},
    {8, "btnSettings", "Settings", "system settings", "settings", true},
    {9, "btnPageSetup", "Page setup", "page setup", "pagesetup", true},
    {10, "btnPrint", "Print", "Print", "print", false},
    {11, "btnHelp", "Help", "Help", "help", true},
    {13, "btnExit", "Exit", "Exit", "exit", true},
};

// Slots run from 1 to ButtonCount; element 0 of each array is never used, which is why the arrays
// hold ButtonCount + 1.
bool valid(int index)
{
    return index >= 1 && index <= Toolbar::ButtonCount;
}

} // namespace

Toolbar::Toolbar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));

    // Example: at i = 7, next points at btnSettings (index 8), nothing matches, and slot 7 gets a
    // separator; at i = 8 the entry matches and next moves on.
    const ButtonDesign* next = std::begin(Keyed);
    for (int i = 1; i <= ButtonCount; ++i) {
        if (next != std::end(Keyed) && next->index == i) {
            auto* a = new QAction(QIcon(QStringLiteral(":/data/images/%1.png").arg(QLatin1String(next->image))),
                                  QString::fromLatin1(next->caption), this);
            a->setObjectName(QString::fromLatin1(next->key));
            a->setToolTip(QString::fromLatin1(next->toolTip));
            // Checkable, so that setPressed can show the pressed state through setChecked.
            a->setCheckable(true);
            a->setEnabled(next->enabled);
            addAction(a);
            // i is captured by value, so each action reports its own slot.
            connect(a, &QAction::triggered, this, [this, i] {
                // A click shows the button down for a moment only; its value is the program's.
                m_buttons[i]->setChecked(m_pressed[i]);
                emit ButtonClick(i);
            });
            m_buttons[i] = a;
            ++next;
        } else if (i == 1 || i == 2) {
            // Placeholders: a narrow and a wider gap at the left edge.
            auto* gap = new QWidget(this);
            gap->setFixedWidth(i == 1 ? 4 : 12);
            // addWidget returns the QAction that wraps the gap, so every slot, gaps included,
            // holds a non-null action.
            m_buttons[i] = addWidget(gap);
        } else {
            m_buttons[i] = addSeparator();
        }
    }
}

QAction* Toolbar::button(int index) const
{
    return valid(index) ? m_buttons[index] : nullptr;
}

QString Toolbar::key(int index) const
{
    QAction* a = button(index);
    return a ? a->objectName() : QString();
}

int Toolbar::indexOfKey(const QString& key) const
{
    // Gaps and separators have an empty objectName, so without this check an empty key would match
    // slot 1.
    if (key.isEmpty())
        return 0;
    for (int i = 1; i <= ButtonCount; ++i)
        if (m_buttons[i]->objectName() == key)
            return i;
    return 0;
}

bool Toolbar::isButtonEnabled(int index) const
{
    QAction* a = button(index);
    return a && a->isEnabled();
}

void Toolbar::setButtonEnabled(int index, bool enabled)
{
    if (QAction* a = button(index))
        a->setEnabled(enabled);
}

bool Toolbar::isPressed(int index) const
{
    return valid(index) && m_pressed[index];
}

void Toolbar::setPressed(int index, bool pressed)
{
    if (!valid(index))
        return;
    m_pressed[index] = pressed;
    // Gaps and separators are not checkable: for them the state lives only in m_pressed, and
    // isPressed still reports it.
    if (m_buttons[index]->isCheckable())
        m_buttons[index]->setChecked(pressed);
}

QString Toolbar::caption(int index) const
{
    QAction* a = button(index);
    return a ? a->text() : QString();
}

void Toolbar::setCaption(int index, const QString& caption)
{
    if (QAction* a = button(index))
        a->setText(caption);
}

QString Toolbar::tag(int index) const
{
    return valid(index) ? m_tags[index] : QString();
}

void Toolbar::setTag(int index, const QString& tag)
{
    if (valid(index))
        m_tags[index] = tag;
}

namespace MainToolbar {

Toolbar* get()
{
    // Null when there is no main window or it is not a frmMainMdi.
    auto* w = qobject_cast<frmMainMdi*>(app().MainWindow.data());
    return w ? w->Toolbar1 : nullptr;
}

} // namespace MainToolbar
