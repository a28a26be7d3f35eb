#pragma once
// Best time of a few runs, for the benchmarks.
#include <QElapsedTimer>

template <typename F> qint64 BestOfNs(int runs, F &&f)
{
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 ns = t.nsecsElapsed();
        if (best < 0 || ns < best)
            best = ns;
    }
    return best;
}
