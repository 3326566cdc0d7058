// The bytes a cockpit frame must move at the least, timed with memset and
// memcpy: the 640 x 400 clear, two z-buffer clears and the whole back
// buffer copied to the screen.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/support/timing.h"
#include "engine/base/screen.h"

namespace bench_support {

inline double frame_buffer_floor_ms() {
    static std::vector<uint8_t> view(640 * 400), zbuf(640 * 400 * 2), back(size_t(kBankSize) * 5), vram(back.size());
    return best_ms([] {
        std::memset(view.data(), 70, view.size());
        std::memset(zbuf.data(), 0x7F, zbuf.size());
        benchmark::ClobberMemory();
        std::memset(zbuf.data(), 0x7F, zbuf.size());
        std::memcpy(vram.data(), back.data(), back.size());
        benchmark::ClobberMemory();
    }, 40);
}

}  // namespace bench_support
