/*
 * Helpers shared by the settings window's pages: field background colours, the vehicle class names
 * with the codes tbl_Models stores, a read loop with a retry offer, caption-to-title conversion
 * and the message for a value the store refused. readWhole calls offerReadAgain after each failed
 * read, and tellNotStored puts a list back without running its handler.
 */
#include "settings/settings_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

#include <algorithm>

namespace SettingsParts {

QColor restingColour()
{
    return QApplication::palette().color(QPalette::Light);
}

void setBackground(QLineEdit* box, const QColor& colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

QStringList ModelClasses()
{
    return {QStringLiteral("2 Wheeler"), QStringLiteral("3 Wheeler"), QStringLiteral("4 Wheeler"), QStringLiteral("Bus"),
            QStringLiteral("Other")};
}

QString classCode(int position)
{
    static const char* const codes[] = {"2W", "3W", "4W", "Bus", "Other"};
    // Codes line up with ModelClasses by position: 2 gives "4W", while 5 or -1 gives an empty
    // string.
    return position >= 0 && position < 5 ? QString::fromLatin1(codes[position]) : QString();
}

bool offerReadAgain(const QString& what, const TovixError& e, const QString& title)
{
    return Dialogs::message(what + QStringLiteral(" could not be read whole:\r\n") + e.description
                                + QStringLiteral("\r\n\r\nNothing of it is shown. Read it again?"),
                            title, Dialogs::Icon::Critical, Dialogs::Buttons::RetryCancel)
        == Dialogs::Answer::Retry;
}

bool readWhole(const QString& what, const QString& title, const std::function<void()>& read,
               const std::function<void()>& failed)
{
    // Each failure runs failed before the offer, so nothing partial stays shown; false only when
    // the operator cancels.
    for (;;) {
        try {
            read();
            return true;
        } catch (const TovixError& e) {
            if (failed)
                failed();
            if (!offerReadAgain(what, e, title))
                return false;
        }
    }
}

QString pageTitle(const char* caption)
{
    QString out;
    const QString text = QString::fromUtf8(caption);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "Make && Model" skips the first '&' and keeps the second; a trailing lone '&' is kept as
        // it stands.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i; // "&&" shows one "&"; "&x" shows x
        out += text[i];
    }
    return out;
}

void tellNotStored(const QString& title, QComboBox* list, int storedIndex)
{
    Dialogs::message(SettingsStore::lastFailure(), title, Dialogs::Icon::Critical);
    if (!list)
        return;
    // Without the blocker the restored index would emit the change signal and run the handler,
    // storing again.
    const QSignalBlocker block(list);
    list->setCurrentIndex(storedIndex);
}

} // namespace SettingsParts
