#pragma once

#include <QString>

// The file dialogs of the export and the backup window: the save dialog with a proposed name and a
// default extension, and the open dialog. Both go through the Dialogs layer.
namespace FileChoice {

// The folder the export and backup dialogs open in: the user's home folder.
QString startFolder();

// Shows the save dialog over proposed (a folder, or a folder and a file name) and gives the
// chosen path, with "." + extension appended when the chosen name has no extension. Empty text
// when the operator cancelled or the dialog gave no absolute path. The standard dialog asks before
// replacing the file it returns; when the extension is added here and a file of the completed
// name exists, the same question is asked here, titled as the dialog (No: nothing is chosen).
QString savePath(const QString& title, const QString& proposed, const QString& filter, const QString& extension);

// Shows the open dialog; empty text when cancelled.
QString openPath(const QString& title, const QString& folder, const QString& filter);

} // namespace FileChoice
