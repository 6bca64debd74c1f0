/*
 * Answers the time of day and a monotonic millisecond count, from the system or from a fake clock
 * that tests set and move. In fake mode now is the fake start plus the offset, and the monotonic
 * count is the offset alone.
 */
#include "platform/clock.h"

#include <QElapsedTimer>

namespace {
struct ClockState
{
    bool fake = false;
    QDateTime fakeStart;
    qint64 fakeOffsetMs = 0;
};

ClockState& state()
{
    static ClockState s;
    return s;
}

QElapsedTimer& monotonic()
{
    // Started on first use, so the system count is measured from then.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
}

QDateTime Clock::now()
{
    if (state().fake)
        return state().fakeStart.addMSecs(state().fakeOffsetMs);
    return QDateTime::currentDateTime();
}

qint64 Clock::monotonicMs()
{
    if (state().fake)
        return state().fakeOffsetMs;
    return monotonic().elapsed();
}

void Clock::setFake(const QDateTime& start)
{
    state().fake = true;
    state().fakeStart = start;
    state().fakeOffsetMs = 0;
}

void Clock::advance(qint64 ms)
{
    state().fakeOffsetMs += ms;
}

void Clock::useSystem()
{
    // Resetting the whole state turns fake mode off and zeroes the offset.
    state() = ClockState{};
}

bool Clock::isFake()
{
    return state().fake;
}
