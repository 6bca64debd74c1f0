#include "reports/file_choice.h"

#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace FileChoice {

QString startFolder()
{
    return QDir::homePath();
}

QString savePath(const QString& title, const QString& proposed, const QString& filter, const QString& extension)
{
    QString path = Dialogs::saveFile(title, proposed, filter);
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return {};
    if (QFileInfo(path).suffix().isEmpty() && !extension.isEmpty()) {
        path += u'.' + extension;
        if (QFileInfo::exists(path)) {
            const Dialogs::Answer a = Dialogs::message(
                QDir::toNativeSeparators(path) + QStringLiteral(" already exists.\nDo you want to replace it?"),
                title, Dialogs::Icon::Exclamation, Dialogs::Buttons::YesNo);
            if (a != Dialogs::Answer::Yes)
                return {};
        }
    }
    return path;
}

QString openPath(const QString& title, const QString& folder, const QString& filter)
{
    const QString path = Dialogs::openFile(title, folder, filter);
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return {};
    return path;
}

} // namespace FileChoice
