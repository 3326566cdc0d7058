// The bytes a cockpit frame must move at the least, timed with memset and
// memcpy: the 640 x 400 clear, two z-buffer clears and the whole back
// buffer copied to the screen.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/support/timing.h"
#include "engine/base/screen.h"

namespace bench_support {

inline double frame_buffer_floor_ms() {
    static std::vector<uint8_t> view(640 * 400), zbuf(640 * 400 * 2), back(size_t(kBankSize) * 5), vram(back.size());
    return best_ms(
        [] {
            std::memset(view.data(), 70, view.size());
            std::memset(zbuf.data(), 0x7F, zbuf.size());
            benchmark::ClobberMemory();
            std::memset(zbuf.data(), 0x7F, zbuf.size());
            std::memcpy(vram.data(), back.data(), back.size());
            benchmark::ClobberMemory();
        },
        40);
}

// Times `frame` over the benchmark's iterations; the counters beside the
// floor.  The milliseconds a frame.
template <typename Frame>
double time_frames(benchmark::State& st, Frame frame, double floor_ms) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    int64_t n = 0;
    for (auto _ : st) {
        frame();
        ++n;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(std::max<int64_t>(n, 1));
    st.counters["ms_per_frame"] = ms;
    st.counters["fps"] = 1000.0 / ms;
    st.counters["floor_ms"] = floor_ms;
    st.counters["ratio"] = ms / floor_ms;
    return ms;
}

}  // namespace bench_support
