#pragma once

#include <QString>
#include <QTest>

// Time limits in the suite. `make test` holds no absolute time limit: a machine busy with other
// work (a build, a second suite) slows every step, and a test that fails by load keeps finished
// work from landing. Every figure is still measured and printed. An absolute limit is checked only
// by `make bench` (TOVIX_BENCH set), which runs the timed tests one at a time and is meant for a
// quiet machine. A speed check that `make test` keeps compares with a floor measured in the same
// run (the same work on a tiny input, or a plain query of the same size), best of several rounds
// of each taken in turn, so that load slows both sides alike.
namespace SpeedLimit {

// Whether absolute time limits are checked (make bench).
inline bool benchmark()
{
    return qEnvironmentVariableIsSet("TOVIX_BENCH");
}

} // namespace SpeedLimit

// A figure in milliseconds and its absolute limit: printed always, held to the limit in
// `make bench` only.
#define TOVIX_BENCH_LIMIT(ms, limitMs)                                                                       \
    do {                                                                                                     \
        const double tovixMs_ = double(ms);                                                                  \
        const double tovixLimitMs_ = double(limitMs);                                                        \
        qInfo("%s: %.2f ms (limit %.0f ms, held in make bench)", #ms, tovixMs_, tovixLimitMs_);              \
        if (SpeedLimit::benchmark())                                                                         \
            QVERIFY2(tovixMs_ < tovixLimitMs_,                                                               \
                     qPrintable(QStringLiteral("%1: %2 ms, limit %3 ms").arg(QLatin1String(#ms)).arg(tovixMs_).arg(tovixLimitMs_))); \
    } while (false)
