#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

// Stands in for every message box, input box and file dialog while a test runs: each box shown
// is recorded and answered from a queue. A box with nothing queued for it fails the test (it is
// answered with the box's first button, or empty text, so the code under test can go on).
class DialogScript : public Dialogs::Handler
{
public:
    enum class Kind { Message, Input, File, Choice };

    struct Shown
    {
        Kind kind = Kind::Message;
        QString text; // message text, input prompt or file-dialog title
        QString title;
        Dialogs::Icon icon = Dialogs::Icon::None;
        Dialogs::Buttons buttons = Dialogs::Buttons::Ok;
        QString defaultText;
        QStringList items{}; // a choice's entries
        std::optional<Dialogs::Answer> defaultButton{}; // a message box's button for Enter, when it names one
    };

    DialogScript();
    ~DialogScript() override;

    // Queue answers, in the order the boxes will be shown.
    DialogScript& answer(Dialogs::Answer a);
    DialogScript& answerOk() { return answer(Dialogs::Answer::Ok); }
    DialogScript& answerInput(const QString& text);
    DialogScript& answerFile(const QString& path);
    // A file dialog's answer for a step that may end before its dialog: a message box shown first
    // passes it over.
    DialogScript& answerFileIfAsked(const QString& path);
    // The entry a choice box returns (empty text: cancelled).
    DialogScript& answerChoice(const QString& entry) { return answerInput(entry); }
    // Runs when the next box is shown (after recording it), e.g. to act on the program while a
    // modal box would be up; returns the answer.
    DialogScript& answerWith(std::function<Dialogs::Answer(const Shown&)> f);
    // Enter on the next message box: its default button, else its first (the box's own choice).
    DialogScript& answerEnter();

    const QList<Shown>& shown() const { return m_shown; }
    const Shown& last() const { return m_shown.constLast(); }
    int pending() const { return int(m_queue.size()); }
    int unexpected() const { return m_unexpected; }
    void clear();

    Dialogs::Answer message(const Dialogs::Message& m) override;
    QString input(const Dialogs::Input& in) override;
    QString file(const Dialogs::FileRequest& f) override;
    QString choose(const Dialogs::Choice& c) override;

private:
    struct FileIfAsked
    {
        QString path;
    };
    using Entry = std::variant<Dialogs::Answer, QString, std::function<Dialogs::Answer(const Shown&)>, FileIfAsked>;
    QQueue<Entry> m_queue;
    QList<Shown> m_shown;
    int m_unexpected = 0;
    void fail(const QString& what);
};
