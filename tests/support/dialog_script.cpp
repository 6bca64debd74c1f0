/*
 * Answers every dialog during a test from a queue of scripted entries. Each box is recorded in the
 * shown list first. It then takes the next queued entry, whose variant type must match the kind of
 * box. A missing or mismatched entry counts as unexpected and fails the test. The box then gets a
 * fallback answer, so the code under test can continue.
 */
#include "dialog_script.h"

#include <QTest>

DialogScript::DialogScript()
{
    // From here on, every box the program shows goes to this object.
    Dialogs::setHandler(this);
}

DialogScript::~DialogScript()
{
    // Unhooks only if it is still the handler, so a script installed later stays in place.
    if (Dialogs::handler() == this)
        Dialogs::setHandler(nullptr);
}

DialogScript& DialogScript::answer(Dialogs::Answer a)
{
    m_queue.enqueue(a);
    return *this;
}

DialogScript& DialogScript::answerInput(const QString& text)
{
    m_queue.enqueue(text);
    return *this;
}

DialogScript& DialogScript::answerFile(const QString& path)
{
    m_queue.enqueue(path);
    return *this;
}

DialogScript& DialogScript::answerFileIfAsked(const QString& path)
{
    m_queue.enqueue(FileIfAsked{path});
    return *this;
}

namespace {

// The first button of a box: the one a box that names no default gives Enter.
Dialogs::Answer firstButton(Dialogs::Buttons buttons)
{
    switch (buttons) {
    case Dialogs::Buttons::AbortRetryIgnore: return Dialogs::Answer::Abort;
    case Dialogs::Buttons::YesNo:
    case Dialogs::Buttons::YesNoCancel: return Dialogs::Answer::Yes;
    case Dialogs::Buttons::RetryCancel: return Dialogs::Answer::Retry;
    default: return Dialogs::Answer::Ok;
    }
}

} // namespace

DialogScript& DialogScript::answerEnter()
{
    // Decided when the box appears, because the default button is known only from the shown
    // message.
    return answerWith([](const Shown& s) { return s.defaultButton.value_or(firstButton(s.buttons)); });
}

DialogScript& DialogScript::answerWith(std::function<Dialogs::Answer(const Shown&)> f)
{
    m_queue.enqueue(std::move(f));
    return *this;
}

void DialogScript::clear()
{
    m_queue.clear();
    m_shown.clear();
    m_unexpected = 0;
}

void DialogScript::fail(const QString& what)
{
    ++m_unexpected;
    // Fails the running test but returns, so the caller still gives the code under test an answer.
    QTest::qFail(qPrintable(QStringLiteral("unexpected dialog: ") + what), __FILE__, __LINE__);
}

Dialogs::Answer DialogScript::message(const Dialogs::Message& m)
{
    Shown shown{Kind::Message, m.text, m.title, m.icon, m.buttons, {}};
    shown.defaultButton = m.defaultButton;
    m_shown.append(shown);
    const Dialogs::Answer first = firstButton(m.buttons);
    // A message box coming first means the step ended before its file dialog, so queued
    // file-if-asked answers are dropped.
    while (!m_queue.isEmpty() && std::holds_alternative<FileIfAsked>(m_queue.head()))
        m_queue.dequeue();
    if (m_queue.isEmpty()) {
        fail(QStringLiteral("message \"%1\" titled \"%2\"").arg(m.text, m.title));
        // With nothing queued, the fallback is the first button; for Yes/No it is Yes.
        return first;
    }
    Entry e = m_queue.dequeue();
    if (auto* a = std::get_if<Dialogs::Answer>(&e))
        return *a;
    // The callback sees the record just appended, so it can inspect the box that is up.
    if (auto* f = std::get_if<std::function<Dialogs::Answer(const Shown&)>>(&e))
        return (*f)(m_shown.constLast());
    fail(QStringLiteral("message \"%1\" where a text answer was queued").arg(m.text));
    return first;
}

QString DialogScript::input(const Dialogs::Input& in)
{
    m_shown.append(Shown{Kind::Input, in.prompt, in.title, Dialogs::Icon::None, Dialogs::Buttons::OkCancel, in.defaultText});
    if (m_queue.isEmpty()) {
        fail(QStringLiteral("input \"%1\"").arg(in.prompt));
        return {};
    }
    Entry e = m_queue.dequeue();
    if (auto* s = std::get_if<QString>(&e))
        return *s;
    if (auto* f = std::get_if<std::function<Dialogs::Answer(const Shown&)>>(&e)) {
        (*f)(m_shown.constLast());
        return {};
    }
    fail(QStringLiteral("input \"%1\" where a button answer was queued").arg(in.prompt));
    return {};
}

QString DialogScript::file(const Dialogs::FileRequest& f)
{
    // A file request has no prompt, so its title fills both text fields and its directory stands
    // in as the default text.
    m_shown.append(Shown{Kind::File, f.title, f.title, Dialogs::Icon::None, Dialogs::Buttons::OkCancel, f.directory});
    if (m_queue.isEmpty()) {
        fail(QStringLiteral("file dialog \"%1\"").arg(f.title));
        return {};
    }
    Entry e = m_queue.dequeue();
    if (auto* s = std::get_if<QString>(&e))
        return *s;
    // Here the file-if-asked answer is used like a plain path.
    if (auto* s = std::get_if<FileIfAsked>(&e))
        return s->path;
    fail(QStringLiteral("file dialog \"%1\" where a button answer was queued").arg(f.title));
    return {};
}

QString DialogScript::choose(const Dialogs::Choice& c)
{
    Shown shown{Kind::Choice, c.prompt, c.title, Dialogs::Icon::None, Dialogs::Buttons::OkCancel, c.current};
    shown.items = c.items;
    m_shown.append(shown);
    if (m_queue.isEmpty()) {
        fail(QStringLiteral("choice \"%1\"").arg(c.prompt));
        return {};
    }
    Entry e = m_queue.dequeue();
    // Choices take a QString entry, which answerChoice queues through answerInput.
    if (auto* s = std::get_if<QString>(&e))
        return *s;
    fail(QStringLiteral("choice \"%1\" where a button answer was queued").arg(c.prompt));
    return {};
}
