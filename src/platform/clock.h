#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Time of day and today for stamps; a monotonic millisecond count for waits. Tests switch to a
// fake clock they set and move; the monotonic count then moves with it.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static QTime time() { return now().time(); }
    static qint64 monotonicMs();

    static void setFake(const QDateTime& start); // fake mode from this moment
    static void advance(qint64 ms);              // fake mode only
    static void useSystem();
    static bool isFake();
};
