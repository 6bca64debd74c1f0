#include "platform/disk_stop.h"

#include "platform/dialogs.h"
#include "platform/tovix_error.h"

#include <QDir>

#include <atomic>
#include <cstdlib>

namespace DiskStop {
namespace {

Writing*& innermost()
{
    thread_local Writing* w = nullptr;
    return w;
}

std::atomic_bool g_stopped{false};

QString& stopText()
{
    static QString t;
    return t;
}

std::function<void()>& endHook()
{
    static std::function<void()> h;
    return h;
}

void end()
{
    if (endHook()) {
        endHook()();
        return;
    }
    // Nothing more of the program runs: no closing rule, no destructor, no checkpoint. The
    // settings file and every photograph are written whole or not at all, so nothing is left
    // half done; the database is read back from the disk at the next start.
    std::_Exit(3);
}

} // namespace

Writing::Writing(QString d, QString o, QString a)
    : during(std::move(d)), outcome(std::move(o)), after(std::move(a)), m_outer(innermost())
{
    innermost() = this;
}

Writing::~Writing()
{
    innermost() = m_outer;
}

QString text(const SqliteFiles::Failure& f)
{
    const Writing* w = innermost();
    const QString during = w ? w->during : QStringLiteral("a change was being stored");
    const QString outcome = w ? w->outcome : QStringLiteral("The change may be stored or not.");
    const QString after = w ? w->after : QString();
    return QStringLiteral("The disk failed while %1: the file '%2' %3. %4\nTovix ends now: it cannot be sure what the disk "
                          "holds. Check the disk, then start Tovix again; the start settles it.%5")
        .arg(during, QDir::toNativeSeparators(f.file), f.how(), outcome, after.isEmpty() ? QString() : u' ' + after);
}

void stop(const SqliteFiles::Failure& f)
{
    const bool first = !g_stopped.exchange(true);
    if (!first)
        return; // told once; the program is ending
    stopText() = text(f);
    qCritical("Tovix: stopped: %s", qPrintable(stopText()));
    // Past Dialogs' own silence once stopped: this box is the last the program shows, and nothing
    // another handler would show while it is open gets through. No progress window is left to
    // come over it, nor any window to block it: its OK, Enter, Esc and close box all end the
    // program.
    Dialogs::lastMessage({stopText(), QStringLiteral("Tovix"), Dialogs::Icon::Critical, Dialogs::Buttons::Ok, {}});
    end();
}

bool stopped()
{
    return g_stopped.load();
}

QString refusal()
{
    return stopText().isEmpty() ? QStringLiteral("Tovix has stopped after a failure of the disk; start it again.")
                                : stopText();
}

void refuseWhenStopped()
{
    if (stopped())
        throw TovixError(ErrorNo::DatabaseFailure, refusal());
}

void setEnd(std::function<void()> e)
{
    endHook() = std::move(e);
}

void clearForTests()
{
    g_stopped = false;
    stopText().clear();
}

} // namespace DiskStop
