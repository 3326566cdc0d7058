// stage_bench: one shooting-scene frame without the film decode (picture
// rows copied, three textured targets, an explosion, a
// tracer, the HUD, the crosshair and the page copy), headless, beside the
// page copy alone (the floor every frame pays) and the page composed to RGB.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/demo_machine.h"
#include "bench/support/timing.h"
#include "engine/base/image.h"
#include "film/display.h"
#include "filmstage/screen.h"
#include "filmstage/setup.h"
#include "filmstage/shoot_scene.h"
#include "filmstage/stage_render.h"
#include "platform/bytes.h"
#include "platform/pc.h"
#include "scene/store.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A faceted ball of radius 40: 12 x 8 quads.
Bytes ball_model() {
    std::vector<std::array<float, 3>> v;
    std::vector<std::array<int, 3>> f;
    constexpr int n = 12, m = 8;
    // j runs to m inclusive: 9 rings of 12 points make 108 vertices. Each end ring is 12 points
    // gathered at a pole.
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i < n; ++i) {
            const double lat = -1.5707963 + 3.1415926 * j / m, lon = 6.2831853 * i / n;
            v.push_back({float(40 * std::cos(lat) * std::cos(lon)), float(40 * std::cos(lat) * std::sin(lon)),
                         float(40 * std::sin(lat))});
        }
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            // a and b are neighbours on ring j, c and d the points above them on ring j + 1. The
            // modulo closes the ring: j = 0, i = 11 gives a = 11, b = 0, c = 23, d = 12.
            const int a = j * n + i, b = j * n + (i + 1) % n, c = a + n, d = b + n;
            // Each quad is split along a-d, 192 triangles in all. In the two pole rows one
            // triangle of each pair shrinks to practically no area.
            f.push_back({a, b, d});
            f.push_back({a, d, c});
        }
    Bytes out;
    // Layout: two 16-bit counts, 12 bytes a vertex, 8 bytes a face (three indices and a zero
    // word), then 24 bytes of texture coordinates a face. Here that is 4 + 1296 + 1536 + 4608 =
    // 7444 bytes.
    pc::append_u16le(out, uint32_t(v.size()));
    pc::append_u16le(out, uint32_t(f.size()));
    for (auto& p : v)
        for (float c : p) pc::append_f32le(out, c);
    for (auto& t : f) {
        for (int k : t) pc::append_u16le(out, uint32_t(k));
        pc::append_u16le(out, 0);
    }
    // Three first coordinates, then three second ones: every face shows the same texture triangle
    // (0,0), (250,0), (125,250).
    for (size_t k = 0; k < f.size(); ++k) {
        for (uint32_t u : {0u, 250u, 125u}) pc::append_u32le(out, u);
        for (uint32_t w : {0u, 0u, 250u}) pc::append_u32le(out, w);
    }
    return out;
}

ImageSlot* explosion() {
    auto* s = new ImageSlot();
    s->width = s->height = 48;
    s->size = 4 + 48 * 48;
    s->data = static_cast<uint8_t*>(std::malloc(size_t(s->size)));
    // Width and height as little-endian 16-bit words, ahead of the pixels.
    s->data[0] = 48, s->data[1] = 0, s->data[2] = 48, s->data[3] = 0;
    // Colours 16 to 31. As 48 is a multiple of 16, every row is alike and the image shows vertical
    // stripes.
    for (int i = 0; i < 48 * 48; ++i) s->data[4 + i] = uint8_t(16 + i % 16);
    s->rows = static_cast<int32_t*>(std::malloc(48 * sizeof(int32_t)));
    // Row offsets leave out the four header bytes: row 2 is 96, not 100.
    for (int k = 0; k < 48; ++k) s->rows[k] = 48 * k;
    return s;
}

std::vector<uint8_t> picture(64000);
ImageSlot* boom = nullptr;

void setup() {
    static const bool done = [] {
        const fs::path c = bench_support::boot_on_empty_drive("stage");
        pc::Regs r;
        r.eax = 0x0013;
        pc::int386(0x10, r);
        film::vga_set_scanline_mode();
        stage::stage_gfx_init();
        stage::stage_zbuf_alloc();
        const Bytes model = ball_model();
        std::ofstream(c / "ball.3dk", std::ios::binary)
            .write(reinterpret_cast<const char*>(model.data()), std::streamsize(model.size()));
        Bytes tex(1080 + 65536, 0);
        // Texels use colours 224 to 255 only, while the picture stays in 32..211 and the explosion
        // in 16..31. BM_stage_frame relies on this gap to count the ball's pixels.
        for (size_t i = 0; i < 65536; ++i) tex[1080 + i] = uint8_t(224 + (i >> 4) % 32);
        std::ofstream(c / "ball.ktt", std::ios::binary)
            .write(reinterpret_cast<const char*>(tex.data()), std::streamsize(tex.size()));
        scene::model_load_3dk("ball.3dk", 0);
        scene::texture_load("ball.ktt", 0);
        scene::model_set_draw_distance(20000);
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(32 + (i / 320 + i) % 180);
        boom = explosion();
        fs::remove_all(c);
        return true;
    }();
    (void)done;
}

void frame(int32_t k) {
    uint8_t* buf = stage::backbuf();
    // 3200 bytes are the top 10 rows. The picture then fills rows 10 to 159; these two calls leave
    // rows 160 to 199 as they were.
    std::memset(buf, 0, 3200);
    std::memcpy(buf + 3200, picture.data() + 3200, 48000);
    // Must come before the targets, or depths kept from the last frame could hide them.
    stage::stage_zbuf_clear();
    for (int t = 0; t < 3; ++t) {
        int32_t x = 0, y = 0, d = 0;
        // Targets stand at -150, 0 and 150 across and 400, 500 and 600 away. The angles follow k,
        // so no two successive frames are alike: k = 130 gives 130 and 390 % 360 = 30.
        stage::model_render(buf, &x, &y, &d, -150 + 150 * t, 400 + 100 * t, 40, 0, 0, 0, k % 360, 10, 3 * k % 360, 0);
    }
    stage::explosion_draw(boom, 270, 50, 300);
    stage::crosshair_x = 160;
    stage::crosshair_y = 80;
    stage::gun_fire_draw();
    stage::stage_hud_draw(1000, 0, 0, 80, 100, 180, 0);
    film::stage_backbuf_present();
}

void BM_stage_frame(benchmark::State& state) {
    setup();
    int32_t k = 0;
    for (auto _ : state) {
        frame(k++);
        benchmark::ClobberMemory();
    }
    // Texels of the ball drawn in the last frame: the targets were there.
    int64_t texels = 0;
    // Read from the back buffer after the last present. A count of 0 would mean that the timed
    // frames held no visible target.
    for (int i = 0; i < 64000; ++i) texels += stage::backbuf()[i] >= 224 ? 1 : 0;
    state.counters["model_pixels"] = double(texels);
}

void BM_page_copy_only(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        film::stage_backbuf_present();
        benchmark::ClobberMemory();
    }
}

// The unchained page to RGB, as the window and the captures take it at
// every present (320 x 400 from the four planes).
void BM_page_compose(benchmark::State& state) {
    setup();
    // One untimed frame puts a real picture on the page, even when a filter runs this benchmark
    // alone.
    frame(0);
    int w = 0, h = 0;
    for (auto _ : state) benchmark::DoNotOptimize(pc::screenshot_rgb(&w, &h).data());
}

}  // namespace

BENCHMARK(BM_stage_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_page_copy_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_page_compose)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
