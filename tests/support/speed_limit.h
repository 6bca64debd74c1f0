#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTest>

#include <algorithm>
#include <ctime>

// Time limits in the suite. `make test` holds no absolute time limit: a machine busy with other
// work (a build, a second suite) slows every step, and a test that fails by load keeps finished
// work from landing. Every figure is still measured and printed. An absolute limit is checked only
// by `make bench` (TOVIX_BENCH set), which runs the timed tests one at a time and is meant for a
// quiet machine. A speed check that `make test` keeps compares with a floor measured in the same
// run (the same work on a tiny input, or a plain query of the same size), best of several rounds
// of each taken in turn, and it compares processor times (Cost::cpuMs): with two busy loops on
// every core the clock's times of two steps do not grow alike (one waits for the disk, or is
// preempted more often), their processor times do. Its margin is one that such a load has been
// measured not to cross; the tighter ratio of the clock's times goes to make bench through
// TOVIX_BENCH_LIMIT(step, ratio * floor).
namespace SpeedLimit {

// Whether absolute time limits are checked (make bench).
inline bool benchmark()
{
    return qEnvironmentVariableIsSet("TOVIX_BENCH");
}

// What one run of a step cost, in milliseconds: the processor time of the calling thread (the
// figure `make test` compares) and the time on the clock, waits included (make bench's).
struct Cost
{
    double cpuMs = 1e300;
    double wallMs = 1e300;
    // The lesser of each figure: the best of several runs.
    void keepBest(const Cost& other)
    {
        cpuMs = std::min(cpuMs, other.cpuMs);
        wallMs = std::min(wallMs, other.wallMs);
    }
};

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs f once and returns what it cost.
template <typename F>
Cost measure(F&& f)
{
    QElapsedTimer wall;
    const double cpu = threadCpuMs();
    wall.start();
    f();
    return Cost{threadCpuMs() - cpu, double(wall.nsecsElapsed()) / 1e6};
}

} // namespace SpeedLimit

// A figure in milliseconds and its absolute limit: printed always, held to the limit in
// `make bench` only.
#define TOVIX_BENCH_LIMIT(ms, limitMs)                                                                       \
    do {                                                                                                     \
        const double tovixMs_ = double(ms);                                                                  \
        const double tovixLimitMs_ = double(limitMs);                                                        \
        qInfo("%s: %.2f ms (limit %.2f ms, held in make bench)", #ms, tovixMs_, tovixLimitMs_);              \
        if (SpeedLimit::benchmark())                                                                         \
            QVERIFY2(tovixMs_ < tovixLimitMs_,                                                               \
                     qPrintable(QStringLiteral("%1: %2 ms, limit %3 ms").arg(QLatin1String(#ms)).arg(tovixMs_).arg(tovixLimitMs_))); \
    } while (false)
