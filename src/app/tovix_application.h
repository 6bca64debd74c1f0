#pragma once

#include <QApplication>

// The program's application object: every event the program's windows handle is delivered through
// its notify(). Each handler catches the failures it can meet and tells them in its own window's
// words; notify() is the last net under them all. A failure that got past its handler (a
// TovixError, any other exception) ends the delivery of that one event: it is told in a critical
// box (Dialogs) and written to the log, and the program goes on with the next event. Without the
// net such a failure would reach Qt's event loop and end the program at once, with whatever was
// under way cut off and the operator told nothing.
//
// The net is at the delivery of each event, not around the event loop: once a failure is out of
// the loop, Qt has left the loop and the program has ended.
class TovixApplication : public QApplication
{
public:
    TovixApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The words of the box for a failure that got past its handler.
    static QString escapedText(int number, const QString& description);
    static QString unexpectedText(const QString& what);
};
