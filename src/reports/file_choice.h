#pragma once

#include <QString>

#include <functional>

// The file dialogs of the export and the backup window: the save dialog with a proposed name and a
// default extension, and the open dialog. Both go through the Dialogs layer.
namespace FileChoice {

// The folder the export and backup dialogs open in: the user's home folder.
QString startFolder();

// name as a plain file name: every character that cannot stand in a file name (on this system or
// on the one the file may be carried to: / \ : * ? " < > | and control characters) becomes "_",
// and so do leading dots (no hidden file, no "." or ".."), so that the name never leads out of
// the folder it is proposed in.
QString plainFileName(const QString& name);

// Shows the save dialog over proposed (a folder, or a folder and a file name) and gives the
// chosen path, with "." + extension appended when the chosen name has no extension. Empty text
// when the operator cancelled or the dialog gave no absolute path. A path refusal() gives a reason
// for is refused: the reason is shown, titled refusalTitle, with the error icon, and nothing is
// chosen; it comes before any question about replacing the file. The standard dialog asks before
// replacing any other file it returns; when the extension is added here and a file of the
// completed name exists, the same question is asked here, titled as the dialog, with No as its
// default button as the dialog's own has (No: nothing is chosen).
QString savePath(const QString& title, const QString& proposed, const QString& filter, const QString& extension,
                 const std::function<QString(const QString& path)>& refusal, const QString& refusalTitle);

// Shows the open dialog; empty text when cancelled.
QString openPath(const QString& title, const QString& folder, const QString& filter);

// A write that failed for want of space: the error's text says so (SQLite's "database or disk is
// full", the system's "No space left on device"), or the disk holding folder has next to nothing
// left (a full disk also shows as an I/O error at a commit).
bool diskFull(const QString& errorText, const QString& folder);

} // namespace FileChoice
