/*
 * Wraps the Dialogs layer's save and open dialogs so that callers get either an absolute path or
 * empty text, and adds what the dialogs leave out: an extension appended to a bare name, the
 * caller's refusal test run on the final path, and the replace question for a name the dialog
 * never saw. plainFileName cleans a proposed name before it reaches a dialog. diskFull judges a
 * failed write from its error text and from the free space of a folder.
 */
#include "reports/file_choice.h"

#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace FileChoice {

QString startFolder()
{
    return QDir::homePath();
}

QString plainFileName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    // Example: "..a/b" becomes "..a_b" in the first loop, then "__a_b" here. This loop stops at
    // the first character that is not a dot, so an inner dot is kept.
    for (qsizetype i = 0; i < out.size() && out.at(i) == u'.'; ++i)
        out[i] = u'_';
    return out;
}

QString savePath(const QString& title, const QString& proposed, const QString& filter, const QString& extension,
                 const std::function<QString(const QString& path)>& refusal, const QString& refusalTitle)
{
    // Inside the dialog the refusal is used only as a yes/no test. Its reason text is produced
    // again below, on the completed path.
    QString path = Dialogs::saveFile(title, proposed, filter,
                                     [&refusal](const QString& p) { return !refusal(p).isEmpty(); });
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return {};
    // Only a name with no suffix at all is completed: "report" becomes "report." + extension,
    // while "report.txt" is kept as typed.
    const bool completed = QFileInfo(path).suffix().isEmpty() && !extension.isEmpty();
    if (completed)
        path += u'.' + extension;
    const QString why = refusal(path);
    if (!why.isEmpty()) {
        Dialogs::message(why, refusalTitle, Dialogs::Icon::Critical);
        return {};
    }
    // A completed name was never shown to the dialog, so the dialog's replace question cannot have
    // covered it. That is why the question is asked here, and only in that case.
    if (completed) {
        if (QFileInfo::exists(path)) {
            const Dialogs::Answer a = Dialogs::message(
                QDir::toNativeSeparators(path) + QStringLiteral(" already exists.\nDo you want to replace it?"),
                title, Dialogs::Icon::Exclamation, Dialogs::Buttons::YesNo, Dialogs::Answer::No);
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

bool diskFull(const QString& errorText, const QString& folder)
{
    if (errorText.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive)
        || errorText.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive))
        return true;
    // Less than this is "full" to a program that writes whole database pages.
    constexpr qint64 NextToNothing = 256 * 1024;
    const QStorageInfo disk(folder);
    // Example: 100 KiB free on a valid, ready volume counts as full. A negative bytesAvailable
    // counts as not full.
    return disk.isValid() && disk.isReady() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < NextToNothing;
}

} // namespace FileChoice
