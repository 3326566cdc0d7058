// film_bench: decode + present of a full-motion 320 x 200 film (every pixel
// changes every frame) on the unchained page, in-process and headless, in
// frames per second and beside a plain 64,000-byte copy (the floor).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/demo_machine.h"
#include "bench/support/timing.h"
#include "film/display.h"
#include "film/fli.h"
#include "engine/base/screen.h"
#include "platform/pc.h"
#include "tools/fli/fli_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 48;

// Both stay 0 until their benchmark has run, so with a filter that drops one of them main prints
// no ratio and never divides by zero.
double decode_ms = 0, copy_ms = 0;

// A moving plasma under a slowly rotating palette: LC/BRUN frames of
// several ten thousand bytes, colour packets every frame.
std::vector<uint8_t> full_motion_film() {
    fli_writer::FilmWriter w;
    std::vector<uint8_t> pic(fli_writer::kPictureBytes);
    for (int k = 0; k < kFrames; ++k) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // Three sines sum to between -3 and 3, so (v + 3) * 42 lies in 0..252 and the mask
                // never wraps; v = 0 gives colour 126.
                const double v =
                    std::sin(x / 17.0 + k * 0.3) + std::sin(y / 11.0 - k * 0.2) + std::sin((x + y) / 23.0 + k * 0.1);
                pic[size_t(320 * y + x)] = uint8_t(int((v + 3.0) * 42.0) & 0xFF);
            }
        fli_writer::Palette pal{};
        for (int c = 0; c < 256; ++c) {
            // The ramp moves one entry a frame. The shifts bring 0..255 down to the 0..63 of the
            // VGA DAC: h = 100 gives 25, 38 and 11, the last from 300 & 0xFF = 44.
            const int h = (c + k) & 0xFF;
            pal[size_t(3 * c)] = uint8_t(h >> 2);
            pal[size_t(3 * c + 1)] = uint8_t((255 - h) >> 2);
            pal[size_t(3 * c + 2)] = uint8_t((h * 3 & 0xFF) >> 2);
        }
        w.add(pic.data(), pal);
    }
    return w.finish();
}

void setup() {
    // The library may call a benchmark function several times while it settles the iteration
    // count; the static initialiser runs the boot and the film encoding once.
    static const bool done = [] {
        namespace fs = std::filesystem;
        const fs::path c = bench_support::boot_on_empty_drive("film");
        gfx_init();
        const auto film = full_motion_film();
        // The temporary stream closes at the end of this statement, so the whole film is on disk
        // before fli_open.
        std::ofstream(c / "motion.fli", std::ios::binary)
            .write(reinterpret_cast<const char*>(film.data()), std::streamsize(film.size()));
        pc::Regs r;
        r.eax = 0x0013;
        pc::int386(0x10, r);
        film::vga_set_scanline_mode();
        film::fli_alloc();
        if (film::fli_open("motion.fli", 0) != 0) std::abort();
        // The film is open by now, and the drive directory is removed so that no run leaves it
        // behind.
        fs::remove_all(c);
        return true;
    }();
    (void)done;
}

void BM_film_decode_present(benchmark::State& state) {
    setup();
    // Started after setup(), so encoding and boot are not in the figure. A later, longer call
    // overwrites decode_ms, and main prints the last one.
    const auto t0 = Clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        film::fli_step();
        film::fli_show();
        benchmark::ClobberMemory();
        ++n;
    }
    decode_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(std::max<int64_t>(n, 1));
    state.counters["fps"] = 1000.0 / decode_ms;
    state.counters["film_bytes_per_frame"] = double(film::fli.end) / (kFrames + 1);
}

void BM_copy_64000(benchmark::State& state) {
    static std::vector<uint8_t> a(64000, 0x5A), b(64000);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    // The loop above feeds only the library's report; the floor that main prints is measured here.
    copy_ms = bench_support::best_ms([&] {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    });
}

}  // namespace

BENCHMARK(BM_film_decode_present)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_copy_64000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (decode_ms > 0 && copy_ms > 0)
        std::printf("\nfilm decode+present %.4f ms/frame (%.0f fps); 64,000-byte copy %.4f ms; ratio %.1f\n", decode_ms,
                    1000.0 / decode_ms, copy_ms, decode_ms / copy_ms);
    return 0;
}
