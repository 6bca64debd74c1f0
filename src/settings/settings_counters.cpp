// The Miscellaneous page's " Modify PUCC No.": the next certificate numbers for passed and
// failed tests. A counter holds the serial last given, so setting the next number N stores N - 1
// as six digits.
#include "settings/frm_settings.h"
#include "settings/settings_parts.h"

#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"

#include <QLineEdit>

using namespace SettingsParts;

namespace {

bool digitsOnly(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The value of a "Next no" box, or 0 when it holds no usable number.
qint64 nextValue(const QLineEdit* box)
{
    const QString text = Num::trimBlanks(box->text());
    return digitsOnly(text) && !text.isEmpty() ? text.toLongLong() : 0;
}

// Sets a counter from its "Next no" box; blank, zero or anything but digits is refused.
void setCounter(const QLineEdit* box, const char* key)
{
    const qint64 next = nextValue(box);
    if (next <= 0) {
        Dialogs::message(QStringLiteral("Not a valid PUCC No."), {}, Dialogs::Icon::Critical);
        return;
    }
    SettingsStore::set(QString::fromLatin1(key), counterForNext(next));
    Dialogs::message(QStringLiteral("Requested changes are done successfully"), {}, Dialogs::Icon::Information);
}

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
    if (digitsOnly(text))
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

void frmSettings::Text16_LostFocus()
{
    if (!Text16->isVisible())
        return;
    if (Num::val(Text17->text()) >= Num::val(Text16->text())) {
        Dialogs::message(QStringLiteral("Please enter next PUC No higher value"), QStringLiteral("Info"),
                         Dialogs::Icon::Information);
        Text16->setFocus();
    }
}

void frmSettings::Text18_LostFocus()
{
    if (!Text18->isVisible())
        return;
    if (Num::val(Text19->text()) >= Num::val(Text18->text())) {
        Dialogs::message(QStringLiteral("Please enter next PUC No high value"), QStringLiteral("Info"),
                         Dialogs::Icon::Information);
        Text18->setFocus();
    }
}

void frmSettings::cmdSetPuccno_Click()
{
    setCounter(Text16, "PASSPUCC");
}

// The fail row refuses what the pass row refuses: a counter must stay six decimal digits.
void frmSettings::cmdFailPucc_Click()
{
    setCounter(Text18, "FAILPUCC");
}
