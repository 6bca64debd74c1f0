/*
 * Wraps each event's delivery in a catch-all: notify() turns any exception into a log line and, on
 * the GUI thread, a critical box, then reports the event as not handled.
 */
#include "app/tovix_application.h"

#include "platform/dialogs.h"
#include "platform/tovix_error.h"

#include <QThread>

#include <exception>

namespace {

// What received the event, for the log.
QByteArray receiverName(const QObject* receiver)
{
    if (!receiver)
        return QByteArrayLiteral("(none)");
    QByteArray name = receiver->metaObject()->className();
    if (!receiver->objectName().isEmpty())
        name += " \"" + receiver->objectName().toUtf8() + '"';
    return name;
}

// Tells a failure that got past its handler. Telling never throws on: a box that cannot be shown
// (or one of another thread than the windows') leaves the log's line alone.
void tell(const QString& text, const QObject* receiver)
{
    // Logged first, so the failure is recorded even when the box cannot be shown.
    qCritical("Tovix: a failure got past its handler (event for %s): %s", receiverName(receiver).constData(),
              qPrintable(text));
    // Boxes are shown only from the GUI thread; a failure on any other thread gets the log line
    // alone.
    if (QThread::currentThread() != qApp->thread())
        return;
    try {
        Dialogs::message(text, {}, Dialogs::Icon::Critical);
    } catch (...) {
        qCritical("Tovix: the failure could not be shown in a box.");
    }
}

} // namespace

TovixApplication::TovixApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TovixApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const TovixError& e) {
        // A TovixError gives its number and description; a std::exception gives its what() decoded
        // as local 8-bit; anything else gives the bare text.
        tell(escapedText(e.number, e.description), receiver);
    } catch (const std::exception& e) {
        tell(unexpectedText(QString::fromLocal8Bit(e.what())), receiver);
    } catch (...) {
        tell(unexpectedText({}), receiver);
    }
    // Reached only after a failure: the event counts as not handled.
    return false;
}

QString TovixApplication::escapedText(int number, const QString& description)
{
    return QStringLiteral("Error No : %1\r\n\r\n%2\r\n\r\nWhat Tovix was doing has stopped there; Tovix goes on. Check that "
                          "what you were doing is as you expect before you go on.")
        .arg(number)
        .arg(description);
}

QString TovixApplication::unexpectedText(const QString& what)
{
    // Example: what = "disk full" gives "An unexpected failure (disk full) stopped what Tovix was
    // doing; ..."; an empty what leaves out the parentheses.
    return (what.isEmpty() ? QStringLiteral("An unexpected failure")
                           : QStringLiteral("An unexpected failure (%1)").arg(what))
        + QStringLiteral(" stopped what Tovix was doing; Tovix goes on. Check that what you were doing is as you expect "
                         "before you go on.");
}
