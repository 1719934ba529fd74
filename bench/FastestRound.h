#pragma once

#include <algorithm>
#include <chrono>

// One round of work, timed; best keeps the fastest round so far. Rounds of two kinds of work
// alternate and the fastest of each counts: on a busy machine the figure least disturbed.
inline double fastestRound(bool (*work)(), double &best)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const double ms
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
    best = std::min(best, ms);
    return ms;
}
