// renderer_bench: time per call of the fillers at typical sizes, of
// terrain_draw + sky_draw of a demo view at 640 x 400, of sky_draw alone and
// of model_draw for 50 models, each beside the memset/memcpy time of the same
// bytes (the floor).
#include "engine/base/screen.h"
#include "engine/base/image.h"
#include "engine/base/sprite.h"
#include "engine/base/trig.h"
#include "engine/render/model.h"
#include "engine/base/raster.h"
#include "engine/render/sky.h"
#include "engine/render/terrain.h"
#include "engine/base/zbuf.h"
#include "platform/pc.h"
#include "tests/renderer/scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/support/timing.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> picture(640 * 400);
std::vector<uint8_t> source(640 * 400 * 3, 0x5A);
std::vector<uint8_t> texture(65536);
// Stands in for the z-buffer in the model floor: two bytes a pixel, enough for a fully covered
// picture.
std::vector<int16_t> zscratch(640 * 400);

struct Figure {
    double ms = 0, floor_ms = 0;
};
// Keyed by the name given to run(), so a repeated call replaces its earlier figure and the summary
// comes out in name order.
std::map<std::string, Figure> figures;

// Runs the benchmark loop and records ms per call beside the floor.
template <typename Fn>
void run(benchmark::State& state, const std::string& name, double floor_ms, Fn&& fn) {
    // One clock reading on each side of the whole loop gives a mean per call. Work done by the
    // caller before run(), such as measuring the floor, is not counted.
    const auto t0 = Clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        fn();
        benchmark::ClobberMemory();
        ++n;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(std::max<int64_t>(n, 1));
    state.counters["ms"] = ms;
    state.counters["floor_ms"] = floor_ms;
    state.counters["ratio"] = ms / floor_ms;
    figures[name] = {ms, floor_ms};
}

void setup_raster() {
    static bool done = [] {
        trig_init();
        zbuf_alloc();
        // A pattern that differs along rows and columns: column 3 of row 2 is i = 515, and 3605 ^
        // 2 = 3607, kept as the byte 23.
        for (int i = 0; i < 65536; ++i) texture[size_t(i)] = uint8_t((i * 7) ^ (i >> 8));
        return true;
    }();
    (void)done;
    // Globals shared with the engine, so they are set on every call and not just the first: all
    // 400 rows, no interlace.
    first_drawn_row = 0;
    last_drawn_row = 399;
    interlace = 0;
}

// The same bytes a filled square of side n writes: pixel rows (copied from a
// source for the textured fills) and, with depth, the z-buffer rows.
double square_floor(int n, bool textured, bool depth) {
    return bench_support::best_ms([&] {
        for (int y = 0; y < n; ++y) {
            if (textured) std::memcpy(picture.data() + y * 640, source.data() + y * 640, size_t(n));
            else std::memset(picture.data() + y * 640, 7, size_t(n));
            // Depths are 16-bit, hence two bytes a pixel.
            if (depth) std::memset(zbuffer.rows[y], 0x10, size_t(n) * 2);
        }
        benchmark::ClobberMemory();
    });
}

void BM_filler(benchmark::State& state, int kind) {
    setup_raster();
    const int n = int(state.range(0));
    const int32_t xs[4] = {0, n, n, 0}, ys[4] = {0, 0, n, n};
    const int32_t us[4] = {0, 255, 255, 0}, vs[4] = {0, 0, 255, 255};
    // Indexed by kind, so the order must match the switch below and the numbers in the
    // BENCHMARK_CAPTURE lines at the end.
    static const char* names[] = {"poly_flat", "poly_flat_z", "poly_textured", "poly_textured_z", "poly_dither"};
    // Kind 4, the dither, is neither textured nor deep, so its floor is a plain memset of the full
    // square.
    const bool textured = kind == 2 || kind == 3, depth = kind == 1 || kind == 3;
    const double floor = square_floor(n, textured, depth);
    int32_t near = 32000;
    run(state, std::string(names[kind]) + "/" + std::to_string(n), floor, [&] {
        // Each call a little nearer, so the depth test keeps passing.
        if (--near < 2) {
            // Depths run from 31999 down to 2, then start again at 32000. Without the clear, the
            // near depths left by the last round would reject the far squares, and the filler
            // would be timed drawing nothing.
            near = 32000;
            zbuf_clear();
        }
        // All four corners share one depth, so the square faces the viewer.
        int32_t zs[4] = {near, near, near, near};
        switch (kind) {
        case 0: poly_flat(picture.data(), xs, ys, 4, 7); break;
        case 1: poly_flat_z(picture.data(), xs, ys, zs, 4, 7); break;
        case 2: poly_textured(picture.data(), texture.data(), xs, ys, us, vs, 4); break;
        case 3: poly_textured_z(picture.data(), texture.data(), xs, ys, zs, us, vs, 4); break;
        default: poly_dither(picture.data(), xs, ys, 4, 7); break;
        }
    });
}

// The terrain's 32 x 32 map points projected at the cockpit view: one
// project_point call a point (0) or in rows of 32 through the prepared turn
// (1), beside copying the 12 KB of results.
void BM_projection(benchmark::State& state) {
    setup_raster();
    constexpr int kSide = 32, kN = kSide * kSide;
    // Static storage also lets the floor's lambda below use these arrays without a capture.
    static int32_t x[kN], y[kN], z[kN], ox[kN], oy[kN], oz[kN];
    for (int i = 0; i < kN; ++i) {
        // A grid 1000 apart, shifted off the round values: x runs from -15317 to 15683, y from
        // -15641 to 15359. Stepping by 37 modulo 200 scatters the heights: i = 6 gives 222 % 200 =
        // 22, so z = -1440.
        x[i] = 1000 * (i / kSide - 15) - 317;
        y[i] = 1000 * (i % kSide - 15) - 641;
        z[i] = -20 * ((i * 37) % 200) - 1000;
    }
    const double floor = bench_support::best_ms([] {
        std::memcpy(ox, x, sizeof x);
        std::memcpy(oy, y, sizeof y);
        std::memcpy(oz, z, sizeof z);
        benchmark::ClobberMemory();
    });
    const bool batch = state.range(0) == 1;
    run(state, batch ? "projection 32x32, rows of 32" : "projection 32x32, a point a call", floor, [&] {
        if (batch) {
            // Prepared once for all 1024 points but inside the timed call, so its cost counts. The
            // angles must equal those passed to project_point below, or the two variants would not
            // do the same work.
            const Turn view = turn_of(49, 0, 15);
            for (int r = 0; r < kSide; ++r)
                turn_project_points(view, kViewFocal, kSide, x + r * kSide, y + r * kSide, z + r * kSide,
                                    ox + r * kSide, oy + r * kSide, oz + r * kSide);
        } else {
            for (int i = 0; i < kN; ++i) project_point(ox + i, oy + i, oz + i, x[i], y[i], z[i], 49, 0, 15);
        }
    });
}

// The cockpit's largest panel image (148 x 220, drawn turned at the
// bottom-right corner) without colour 0 (0) and with every seventh pixel
// colour 0 (1), beside copying its bytes.
void BM_sprite(benchmark::State& state) {
    setup_raster();
    constexpr int kW = 148, kH = 220;
    // Four header bytes, left at zero here, then 32,560 pixels; the size is given through the
    // slot's own fields.
    static std::vector<uint8_t> data(4 + kW * kH);
    static ImageSlot img;
    img.width = kW;
    img.height = kH;
    img.size = int32_t(data.size());
    img.data = data.data();
    // Refilled on every call because the buffer is static: zeros punched by the variant with gaps
    // would otherwise stay in the one without.
    for (size_t i = 4; i < data.size(); ++i) data[i] = uint8_t(1 + i % 200);
    if (state.range(0))
        for (size_t i = 4; i < data.size(); i += 7) data[i] = 0;
    // The floor copies all the pixels in both variants, so their ratios can be compared directly.
    const double floor = bench_support::best_ms([] {
        std::memcpy(picture.data(), source.data(), size_t(kW) * kH);
        benchmark::ClobberMemory();
    });
    run(state, state.range(0) ? "sprite 148x220 turned, gaps" : "sprite 148x220 turned", floor,
        [&] { sprite_draw_anchored(&img, 640, 400, 5, 0, picture.data()); });
}

struct Demo {
    DemoWorld world;
    bool ok = false;
    Demo() {
        ::setenv("VOSK_BACKEND", "headless", 1);
        ::setenv("VOSK_DRIVE_D", (std::string(VOSK_DEMO_DIR) + "/d").c_str(), 1);
        ::setenv("VOSK_START", "D:\\KT\\", 1);
        // A writable array, since argv needs char* and a string literal is const.
        char arg0[] = "renderer_bench";
        char* argv[] = {arg0, nullptr};
        // The environment is set before this call so that the boot can see it, and setup_raster()
        // follows so that the tables and the z-buffer exist before the world is loaded.
        pc::boot(1, argv);
        setup_raster();
        ok = demo_world_load(2, world);
        if (!ok) std::fprintf(stderr, "renderer_bench: demo world missing under %s\n", VOSK_DEMO_DIR);
    }
};
Demo& demo() {
    // Built on first use, so the filler, projection and sprite benchmarks run without the demo
    // data. A failed load is not tried again: every later caller finds ok false and skips.
    static Demo d;
    return d;
}

// The mission's start view: 1000 up, heading 90.
const DemoCamera kView = {10000, 10000, 1000, 90, 0, 0};

void BM_terrain_sky(benchmark::State& state) {
    Demo& d = demo();
    if (!d.ok) return state.SkipWithError("no demo world");
    // sky_draw and terrain_draw take no target argument; the viewport sends their pixels to
    // picture.
    viewport.buffer = picture.data();
    // Floor: the picture bytes copied once and the z-buffer written once.
    const double floor = bench_support::best_ms([] {
        std::memcpy(picture.data(), source.data(), 640 * 400);
        // 1280 bytes are one row of 640 depths.
        for (int r = 0; r < 400; ++r) std::memset(zbuffer.rows[r], 0x10, 1280);
        benchmark::ClobberMemory();
    });
    // The sky goes first and the terrain is drawn over it. The z-buffer clear between them is part
    // of the timed work, which is why the floor writes the z-buffer too.
    run(state, "terrain_draw+sky_draw 640x400", floor, [&] {
        sky_draw(d.world.sky, kView.x, kView.y, kView.z, kView.heading, kView.roll, kView.pitch);
        zbuf_clear();
        terrain_draw(d.world.terrain, kView.x, kView.y, kView.z, kView.heading, kView.roll, kView.pitch);
    });
}

// The sky alone at the cockpit benchmark's view (level, nose 15 up), banked
// (the band's rows no longer level) and level facing the sun.
void BM_sky(benchmark::State& state) {
    Demo& d = demo();
    if (!d.ok) return state.SkipWithError("no demo world");
    viewport.buffer = picture.data();
    struct View {
        const char* name;
        DemoCamera camera;
    };
    static const View views[] = {{"sky_draw level 640x400", {20000, 15000, 1000, 49, 0, 15}},
                                 {"sky_draw banked 640x400", {20000, 15000, 1000, 49, 30, 15}},
                                 {"sky_draw sun ahead 640x400", {20000, 15000, 1000, 0, 0, 0}}};
    // The argument is an index into views, so the DenseRange at the registration must grow with
    // the table.
    const View& v = views[state.range(0)];
    const double floor = bench_support::best_ms([] {
        std::memcpy(picture.data(), source.data(), 640 * 400);
        benchmark::ClobberMemory();
    });
    run(state, v.name, floor, [&] {
        sky_draw(d.world.sky, v.camera.x, v.camera.y, v.camera.z, v.camera.heading, v.camera.roll, v.camera.pitch);
    });
}

void BM_models(benchmark::State& state) {
    Demo& d = demo();
    if (!d.ok) return state.SkipWithError("no demo world");
    viewport.buffer = picture.data();
    // 50 models in a block ahead of the camera.
    struct Placed {
        int32_t dx, dy, dz, heading, slot;
    };
    std::vector<Placed> placed;
    // Ten columns 120 apart and five rows 250 apart, over three heights and 18 model slots. i = 23
    // stands at dx = -240, dy = 1200, dz = 0 with heading 851 % 360 = 131 and slot 5.
    for (int i = 0; i < 50; ++i)
        placed.push_back({(i % 10 - 5) * 120, 700 + (i / 10) * 250, -80 + (i % 3) * 40, i * 37 % 360, i % 18});
    auto draw_all = [&] {
        // Cleared on every call, or the second pass would be tested against the depths of the
        // first.
        zbuf_clear();
        for (const Placed& p : placed) {
            int32_t h, w, dd;
            model_draw(&h, &w, &dd, p.dx, p.dy, p.dz, 0, 0, 0, p.heading, 0, 0, p.slot);
        }
    };
    // Floor: copying the pixels the models cover, and their depths.
    std::fill(picture.begin(), picture.end(), 0);
    // An untimed pass over a blank picture counts the covered pixels; those drawn in colour 0 are
    // missed. It has to come before the floor, which overwrites picture with source bytes.
    draw_all();
    size_t covered = 0;
    for (uint8_t p : picture) covered += p != 0;
    const double floor = bench_support::best_ms([&] {
        std::memcpy(picture.data(), source.data(), covered);
        std::memset(zscratch.data(), 0x10, covered * 2);
        benchmark::ClobberMemory();
    });
    state.counters["pixels"] = double(covered);
    run(state, "model_draw x50", floor, draw_all);
}

void print_summary() {
    std::printf("\n%-34s %12s %12s %8s\n", "renderer", "ms/call", "floor ms", "ratio");
    for (const auto& [name, f] : figures)
        std::printf("%-34s %12.4f %12.4f %8.1f\n", name.c_str(), f.ms, f.floor_ms, f.ms / f.floor_ms);
    // Found by the exact name passed to run(); if a filter left the benchmark out, the goal line
    // is simply not printed.
    if (auto m = figures.find("model_draw x50"); m != figures.end())
        std::printf("model_draw x50 goal 0.35 ms: %s (%.4f ms)\n", m->second.ms <= 0.35 ? "met" : "not met",
                    m->second.ms);
    auto it = figures.find("terrain_draw+sky_draw 640x400");
    if (it != figures.end())
        std::printf("terrain + sky goal 0.3 ms: %s (%.4f ms)\n", it->second.ms <= 0.3 ? "met" : "not met",
                    it->second.ms);
}

}  // namespace

// The label only names the benchmark; the number is the kind that picks the filler and its floor.
BENCHMARK_CAPTURE(BM_filler, flat, 0)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK_CAPTURE(BM_filler, flat_z, 1)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK_CAPTURE(BM_filler, textured, 2)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK_CAPTURE(BM_filler, textured_z, 3)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK_CAPTURE(BM_filler, dither, 4)->Arg(16)->Arg(64);
BENCHMARK(BM_terrain_sky);
BENCHMARK(BM_sky)->DenseRange(0, 2);
BENCHMARK(BM_models);
BENCHMARK(BM_projection)->Arg(0)->Arg(1);
BENCHMARK(BM_sprite)->Arg(0)->Arg(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary();
    return 0;
}
