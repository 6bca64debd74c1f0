#pragma once

#include <QObject>
#include <functional>

// The exchanges with the analyser that are in flight, program-wide, and what waits for them.
//
// A frame must reach the analyser whole: the analyser completes a frame cut short with whatever
// it receives next (a later read's "*A" ends up in the key it stores). The exchanges are
// asynchronous state machines (analyser/analyser_link.h) that leave the window responsive, so the
// windows that run them (the settings window, the installation wizard's instrument page) mark
// each one here from its set-up to its last event:
//
//   begin(owner) ... end(owner)  one window's exchange: a read chain, a write with the pauses
//                                between its frames and its read-back, the link probe;
//   running(owner)               that window's exchange is in flight (any window's, for nullptr);
//   busy(owner)                  it is running, or the handler that ended it has not yet gone
//                                back to the event loop the exchange was started from (its
//                                closing message boxes are still open, its read-back not yet
//                                started): the exchange is not over;
//   whenIdle(context, action)    runs action once nothing is busy any more, from the event loop
//                                (never inside the call), unless context is gone by then; one
//                                action per context is held, a later one takes its place.
//
// Whatever would close the line under a frame asks busy() first and, when it is, is held with
// whenIdle() (closing the window that holds the line, ending the program) or ignored (a page
// switch, Esc). Only the thread of the user interface calls these.
namespace AnalyserExchange {

void begin(QObject* owner);
void end(QObject* owner);
bool running(const QObject* owner = nullptr);
bool busy(const QObject* owner = nullptr);
void whenIdle(QObject* context, std::function<void()> action);

} // namespace AnalyserExchange
