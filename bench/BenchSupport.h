#pragma once
// What the benchmarks share: a timer and a register of patients made from a
// fixed seed, so that runs compare like with like.

#include "platform/firebird/Firebird.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace vitaro::bench {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0);

// Runs f six times: the first run's time, and the best of the five after it.
template <class F>
std::pair<double, double> firstAndBestOfFive(F&& f)
{
    double best = 1e18, first = 0;
    for (int i = 0; i < 6; ++i) {
        const auto t = Clock::now();
        f();
        const double ms = msSince(t);
        if (i == 0) first = ms;
        else best = std::min(best, ms);
    }
    return {first, best};
}

// Runs one statement in a transaction of its own and commits it.
void exec(firebird::Attachment& att, const QString& sql);

// Inserts `rows` patients with every column filled; code(i) gives the code of
// the i-th (1-based). With withApostrophes every thousandth is named
// "PEDRO O'BRIEN <i>".
void fillPatients(firebird::Attachment& att, int rows, const std::function<QString(int)>& code, bool withApostrophes = false);

// The same rows fetched straight through the Firebird API, every value
// touched: what a window's figure is compared with.
struct RawFetch {
    double ms;     // the best of seven, after one run that warms the page cache
    int rows;
    qint64 bytes;  // text bytes as stored, the declared length of the others
};
RawFetch rawFetch(firebird::Attachment& att, const QString& sql);
// One such fetch (its ms is that run's).
RawFetch fetchOnce(firebird::Attachment& att, const QString& sql);

}  // namespace vitaro::bench
