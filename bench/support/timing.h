// Timing for the floor measurements beside the benchmarks.
#pragma once

#include <algorithm>
#include <chrono>

namespace bench_support {

// Milliseconds per call of fn: the best of five batches of at least batch_ms.
template <typename Fn>
double best_ms(Fn&& fn, int batch_ms = 20) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int rep = 0; rep < 5; ++rep) {
        int n = 0;
        const auto t0 = Clock::now();
        auto t1 = t0;
        do {
            fn();
            ++n;
            t1 = Clock::now();
        } while (t1 - t0 < std::chrono::milliseconds(batch_ms));
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count() / n);
    }
    return best;
}

}  // namespace bench_support
