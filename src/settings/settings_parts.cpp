#include "settings/settings_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"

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
    return position >= 0 && position < 5 ? QString::fromLatin1(codes[position]) : QString();
}

void tellNotStored(const QString& title, QComboBox* list, int storedIndex)
{
    Dialogs::message(SettingsStore::lastFailure(), title, Dialogs::Icon::Critical);
    if (!list)
        return;
    const QSignalBlocker block(list);
    list->setCurrentIndex(storedIndex);
}

} // namespace SettingsParts
