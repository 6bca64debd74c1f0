// The Miscellaneous page's " Modify PUCC No.": the next certificate numbers for passed and
// failed tests. A counter holds the serial last given, so setting the next number N stores N - 1
// as six digits.
#include "settings/frm_settings.h"
#include "settings/settings_parts.h"

#include "inspection/numbering.h"
#include "inspection/record_store.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "session/app_state.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <functional>
#include <utility>

using namespace SettingsParts;

namespace {

// The value of a "Next no" box, or 0 when it holds no usable number.
qint64 nextValue(const QLineEdit* box)
{
    const QString text = Num::trimBlanks(box->text());
    return Num::isDigits(text) ? text.toLongLong() : 0;
}

enum class Row { Pass, Fail };

// The number the page offers on a row: the one the test window gives next.
QString offeredNext(Row row)
{
    return Numbering::nextSerial(Numbering::counterOrAsStored(row == Row::Pass));
}

// At the wrap the number the page offers is 000000 (the counter at 999999): that one is valid.
bool offeredZero(const QLineEdit* next, Row row)
{
    const QString text = Num::trimBlanks(next->text());
    return Num::isDigits(text) && text.toLongLong() == 0 && offeredNext(row).toLongLong() == 0;
}

// A failure met in reading the stored tests, in the page's words: its description, the critical
// icon, "Info".
void tellUnread(const TovixError& e)
{
    Dialogs::message(e.description, QStringLiteral("Info"), Dialogs::Icon::Critical);
}

// The check of a row's next number: the number stands, or it was refused (blank or 0, unless 0 is
// the number the page offers at the wrap; one a stored test holds; one that does not come after
// the last number given: the test window would not then give it; the row's message, and the
// focus back in the "Next no" box), or the stored tests could not be read, which is told (the
// number is neither taken nor refused: Set checks it again).
enum class NextCheck { Stands, Refused, NotMade };

NextCheck checkNext(QLineEdit* next, Row row, const QString& message)
{
    const qint64 typed = nextValue(next);
    try {
        if ((typed > 0 || offeredZero(next, row)) && Numbering::nextCanBeSet(row == Row::Pass, typed))
            return NextCheck::Stands;
    } catch (const TovixError& e) {
        tellUnread(e);
        return NextCheck::NotMade;
    }
    Dialogs::message(message, QStringLiteral("Info"), Dialogs::Icon::Information);
    next->setFocus();
    return NextCheck::Refused;
}

// Sets a counter from its "Next no" box. Blank, zero or anything but digits is refused, and so
// is a number the test window would not then give (checkNext): a Set told done is the number the
// next opening gives. A refusal stores nothing, and so does a Set whose reads of the stored tests
// fail (told). A counter that cannot be written is told, and the box shows the next number the
// stored counter gives again.
void setCounter(QLineEdit* next, Row row, const QString& notAbove, const char* key)
{
    // A save or a withdrawal cut short is completed first, as the test window's next opening
    // would: a withdrawal waiting to give its number back would otherwise undo this Set then.
    // One that gives its number back to this row's counter here makes that number the one the
    // page offers: a box still holding the number offered before takes it, so that this Set does
    // not pass over the number it has just given back.
    const QString offeredBefore = offeredNext(row);
    bool givenBack = false;
    try {
        RecordStore::RecoveryResult r = RecordStore::recover(app().CentreLabelCode, app().CentreStationCode);
        r.counterFailure.clear(); // a counter that cannot be written is told by this Set's own write
        givenBack = r.countersGivenBack > 0;
        RecordStore::tellRecovery(r);
    } catch (const TovixError& e) {
        tellUnread(e);
        return;
    }
    if (const QString typed = Num::trimBlanks(next->text());
        givenBack && Num::isDigits(typed) && typed.toLongLong() == offeredBefore.toLongLong()) {
        if (const QString offered = offeredNext(row); offered != offeredBefore)
            next->setText(offered);
    }
    const qint64 value = nextValue(next);
    if (value <= 0 && !offeredZero(next, row)) {
        Dialogs::message(QStringLiteral("Not a valid PUCC No."), {}, Dialogs::Icon::Critical);
        return;
    }
    if (checkNext(next, row, notAbove) != NextCheck::Stands)
        return;
    if (!SettingsStore::set(QString::fromLatin1(key), Numbering::counterForNext(value))) {
        tellNotStored({});
        // The number the test window gives next: past the tests stored after the counter. When
        // those cannot be read, the stored counter's own (Save checks the number again).
        next->setText(offeredNext(row));
        return;
    }
    Dialogs::message(QStringLiteral("Requested changes are done successfully"), {}, Dialogs::Icon::Information);
}

const QString PassNotAbove = QStringLiteral("Please enter next PUC No higher value");
const QString FailNotAbove = QStringLiteral("Please enter next PUC No high value");

} // namespace

namespace {

// A "Next no" box takes digits only: a text holding anything else goes back to the last one
// accepted (the reset changes the text again, which runs the box's handler once more). True when
// the text stands as it is.
bool keepDigits(QLineEdit* box, QString& accepted)
{
    const QString text = box->text();
    if (text.isEmpty()) {
        accepted.clear();
        return true;
    }
    if (Num::isDigits(text))
        accepted = text;
    if (text != accepted) {
        box->setText(accepted);
        box->setCursorPosition(int(accepted.size()));
        return false;
    }
    box->setCursorPosition(int(text.size()));
    return true;
}

} // namespace

void frmSettings::Text16_Change()
{
    if (keepDigits(Text16, m_text16Accepted))
        Text21->setText(Text16->text());
}

void frmSettings::Text18_Change()
{
    keepDigits(Text18, m_text18Accepted);
}

void frmSettings::Text17_Change()
{
    Text20->setText(Text17->text());
}

// Leaving a "Next no" box checks it: queued, once the focus has moved, or at once when a click,
// a key or a shortcut reaches another control of the window before that (the guard below). So the
// check's message comes first and alone, never inside what that control would have opened (a
// message box, the printer list), and a refused check drops the input that left the box: the
// focus is back in the box and nothing else happens. Only the row's own Set stands in for the
// check (it checks the number itself). A box that holds the focus again by the time of its check
// is not checked.
namespace {

// Hands every press, double click, key and shortcut meant for a control of window to reached
// first; one it answers true for is dropped.
class LeftNextBoxGuard : public QObject
{
public:
    LeftNextBoxGuard(QWidget* window, std::function<bool(QWidget*)> reached)
        : QObject(window), m_window(window), m_reached(std::move(reached))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Shortcut:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_window)
            return false;
        return m_reached(widget);
    }

private:
    QWidget* m_window;
    std::function<bool(QWidget*)> m_reached;
};

} // namespace

void frmSettings::nextBoxLeft(QLineEdit* box)
{
    // The focus moved by a check under way (its message, the focus given back) leaves nothing.
    if (m_checkingLeftBox)
        return;
    m_leftNextBox = box;
    if (!m_leftBoxGuard)
        m_leftBoxGuard = new LeftNextBoxGuard(this, [this](QWidget* reached) { return checkLeftNextBox(reached); });
    qApp->installEventFilter(m_leftBoxGuard);
    QMetaObject::invokeMethod(this, [this] { checkLeftNextBox(); }, Qt::QueuedConnection);
}

// Makes the pending check of a left box, unless reachedBy (the control input is about to reach)
// is the row's own Set. True when the box was refused: that input is dropped.
bool frmSettings::checkLeftNextBox(QWidget* reachedBy)
{
    QLineEdit* box = m_leftNextBox;
    if (!box)
        return false;
    if (reachedBy && reachedBy == (box == Text16 ? cmdSetPuccno : cmdFailPucc))
        return false;
    m_leftNextBox = nullptr;
    qApp->removeEventFilter(m_leftBoxGuard);
    if (!box->isVisible() || box->hasFocus())
        return false;
    const QScopedValueRollback checking(m_checkingLeftBox, true);
    return box == Text16 ? Text16_LostFocus() : Text18_LostFocus();
}

// A box whose check could not be made (the stored tests could not be read) drops the input that
// left it too, so that what is told comes first and alone; the focus stays where it went, and the
// same input then goes through.
bool frmSettings::Text16_LostFocus()
{
    return checkNext(Text16, Row::Pass, PassNotAbove) != NextCheck::Stands;
}

bool frmSettings::Text18_LostFocus()
{
    return checkNext(Text18, Row::Fail, FailNotAbove) != NextCheck::Stands;
}

void frmSettings::cmdSetPuccno_Click()
{
    if (m_leftNextBox == Text16)
        m_leftNextBox = nullptr; // Set checks the number itself
    setCounter(Text16, Row::Pass, PassNotAbove, "PASSPUCC");
}

// The fail row refuses what the pass row refuses: a counter must stay six decimal digits.
void frmSettings::cmdFailPucc_Click()
{
    if (m_leftNextBox == Text18)
        m_leftNextBox = nullptr;
    setCounter(Text18, Row::Fail, FailNotAbove, "FAILPUCC");
}
