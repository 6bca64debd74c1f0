#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Message boxes, input boxes and file dialogs go through here and nowhere else. In production
// they are Qt's standard dialogs; tests install a handler (tests/support/dialog_script.h) that
// records every box and answers it from a queue. A message box's long unbroken runs (a path of a
// few hundred characters) break within the box, which keeps the width Qt gives a box of words.
namespace Dialogs {

// The program's default title, carried by every box shown without a title of its own.
inline constexpr const char* ProgramTitle = "Tovix";

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct Message
{
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // The button Enter presses; none given: the box's own choice (Yes of Yes and No, OK, Abort, Retry).
    std::optional<Answer> defaultButton{};
};

struct Input
{
    QString prompt;
    QString title;
    QString defaultText;
};

struct FileRequest
{
    bool save = false;
    QString title;
    QString directory;
    QString filter;
    // A save dialog's chosen file that the caller refuses: the dialog returns it at once, without
    // first asking whether to replace it (the caller says why it is refused instead).
    std::function<bool(const QString& path)> refused;
};

// A choice of one entry from a list (the printer choice).
struct Choice
{
    QString prompt;
    QString title;
    QStringList items;
    QString current;
};

class Handler
{
public:
    virtual ~Handler() = default;
    virtual Answer message(const Message& m) = 0;
    // Returns the typed text, or empty text when cancelled: a cancelled input box and an empty
    // answer read the same.
    virtual QString input(const Input& in) = 0;
    // Returns the chosen path, or empty text when cancelled.
    virtual QString file(const FileRequest& f) = 0;
    // Returns the chosen entry, or empty text when cancelled.
    virtual QString choose(const Choice& c) = 0;
    // The program's last box (lastMessage()); by default shown as any message box.
    virtual Answer lastMessage(const Message& m) { return message(m); }
};

// An empty title gives the program's default title; defaultButton is the button Enter presses
// (one of buttons; none given: the box's own choice, Yes of Yes and No).
Answer message(const QString& text, const QString& title = {}, Icon icon = Icon::None,
               Buttons buttons = Buttons::Ok, std::optional<Answer> defaultButton = std::nullopt);
// The error box of a handler that trapped a failure: prefix + number + separator + description,
// error icon, OK. Each handler has its own wording ("Error No : ", "Error Number : ", "Error No:")
// and line breaks; an empty title gives the program's default title.
void error(const QString& prefix, int number, const QString& separator, const QString& description,
           const QString& title = {});
QString input(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
QString openFile(const QString& title, const QString& directory, const QString& filter);
QString saveFile(const QString& title, const QString& directory, const QString& filter,
                 const std::function<bool(const QString& path)>& refused = {});
// One entry of items (current chosen first); empty text when cancelled. The window is at least
// titleFitWidth(title) wide.
QString choose(const QString& prompt, const QString& title, const QStringList& items, const QString& current);

// The least width at which a window's title bar shows the whole title: the title in a bold face of
// the program's font, with room for the window's icon and its buttons.
int titleFitWidth(const QString& title);

// The program's last box (the stop's, DiskStop), shown also once the program has stopped, with
// nothing of the program over it or taking input while it is open: every progress window is put
// away first (hidden, a show it still had pending cancelled); the box stands on its own, modal to
// the whole program and above its windows, so a window-modal one shown over a window cannot
// block it.
Answer lastMessage(const Message& m);

// Replaces the handler (nullptr restores the standard one). Not owned.
void setHandler(Handler* handler);
Handler* handler();
// Qt's boxes and dialogs, whichever handler is installed.
Handler* standardHandler();

} // namespace Dialogs
