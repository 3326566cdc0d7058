// mission_bench: a timedemo of full cockpit frames of demo mission 2 (sky,
// terrain, both object lists, gun tracers, particles, fireballs, smoke, HUD,
// cockpit overlay with radar and warnings, present), in-process on the
// headless machine with no present pacing, beside the memset/memcpy floor of
// the frame's own buffer traffic (back-buffer clear, two z-buffer clears,
// the banked copy to the screen), the banked copy with the present alone, and
// the picture composed to RGB as the window and the captures take it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/support/demo_machine.h"
#include "bench/support/frame_floor.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/palette.h"
#include "engine/base/rsc.h"
#include "engine/base/screen.h"
#include "engine/render/model.h"
#include "engine/render/smoke.h"
#include "engine/base/zbuf.h"
#include "mission/objects/entity.h"
#include "mission/objects/gun_sprites.h"
#include "mission/objects/particles.h"
#include "mission/program/cockpit_overlay.h"
#include "mission/program/hud.h"
#include "mission/program/mission_build.h"
#include "mission/program/mission_state.h"
#include "mission/program/views.h"
#include "platform/pc.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::unique_ptr<MissionState> state;
double frame_ms = 0, floor_ms = 0, overlay_ms = 0;

// Demo mission 2 built as ktmain builds it, on a copy of drive C.
bool build_mission() {
    const fs::path c = bench_support::boot_on_demo_drives("mission");
    if (c.empty()) return false;
    if (rsc_open("vwd.dat") < 0) return false;
    glyph_fonts_load();
    gfx_init();
    palette_load_default();
    models_load("3dk.ktd");
    state = std::make_unique<MissionState>();
    mission_build(*state, 2, "C:\\VOSK\\");
    state->keys = KeyState;
    fs::remove_all(c);
    MissionState& s = *state;
    // Over the start field, looking toward the enemy base, everything awake.
    s.position = Vec3{20000, 15000, 1000};
    s.heading = 49;
    s.pitch = 15;
    for (int i = 0; i < s.air_count; ++i) s.air_objects[i]->awake = 1;
    // Debris and fireballs over the base; they do not age between frames.
    for (int i = 0; i < 60; ++i) s.particles[i]->spawn(Vec3{27000 + 40 * i, 22000, -1700 + 10 * i}, Vec3{}, 10);
    for (int i = 0; i < 4; ++i) {
        s.explosions[i]->position = Vec3{28000 + 500 * i, 23000, -1800};
        s.explosions[i]->life = 12;
    }
    s.gun_heat = 70;
    s.shake = 0;
    return true;
}

// One frame as the mission loop draws it, with the gun firing and a missile
// smoking, so every part of the cockpit is at work.
void cockpit_frame() {
    MissionState& s = *state;
    backbuf_clear(uint8_t(mission_clear_colour(2)));
    if (s.gun_sprites) s.gun_sprites->start_tracer();
    effect_spawn(s.position.x + 3000, s.position.y + 2500, s.position.z - 200, 31);
    warning_code = kWarnFire;
    warning_timer = 5;
    draw_view(s);
    frame_finish(s, 2);
}

void BM_cockpit_frame(benchmark::State& st) {
    if (!state && !build_mission()) {
        st.SkipWithError("demo data not built");
        return;
    }
    floor_ms = bench_support::frame_buffer_floor_ms();
    frame_ms = bench_support::time_frames(st, cockpit_frame, floor_ms);
}

// The 2D part of the frame alone: HUD, centre dot and cockpit overlay.
void BM_hud_and_overlay(benchmark::State& st) {
    if (!state && !build_mission()) {
        st.SkipWithError("demo data not built");
        return;
    }
    MissionState& s = *state;
    const auto t0 = Clock::now();
    int64_t n = 0;
    for (auto _ : st) {
        warning_code = kWarnFire;
        warning_timer = 5;
        hud_draw(s.position, s.heading, s.roll, s.pitch - 15, s.speed, s.fuel, s.top_speed, s.shake, s.target_bearing);
        cockpit_overlay_draw(s);
        s.frame_counter = (s.frame_counter + 1) % 3600;
        ++n;
    }
    overlay_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(std::max<int64_t>(n, 1));
    st.counters["ms_per_frame"] = overlay_ms;
}

// The back buffer to the screen alone: five banks through the 64 KB window,
// then the headless present.
void BM_backbuf_present(benchmark::State& st) {
    if (!state && !build_mission()) {
        st.SkipWithError("demo data not built");
        return;
    }
    for (auto _ : st) backbuf_present();
}

// The picture through the DAC, as the window back end and the captures take
// it at every present: 640 x 480 to RGB.
void BM_picture_compose(benchmark::State& st) {
    if (!state && !build_mission()) {
        st.SkipWithError("demo data not built");
        return;
    }
    cockpit_frame();
    int w = 0, h = 0;
    for (auto _ : st) benchmark::DoNotOptimize(pc::screenshot_rgb(&w, &h).data());
}

}  // namespace

BENCHMARK(BM_cockpit_frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_hud_and_overlay)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_backbuf_present)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_picture_compose)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (frame_ms > 0) {
        std::printf("\ncockpit frame, demo mission 2: %.3f ms (%.0f frames/s); buffer floor %.3f ms; ratio %.1f\n",
                    frame_ms, 1000.0 / frame_ms, floor_ms, frame_ms / floor_ms);
        std::printf("of which HUD and cockpit overlay: %.3f ms\n", overlay_ms);
        std::printf("goal 0.4 ms a frame: %s\n", frame_ms <= 0.4 ? "met" : "not met");
    }
    std::printf(
        "sound, source to device in the window: at most %.1f ms (step %d, lead %d, device period %d frames "
        "at %d Hz); goal 30 ms\n",
        pc::kAudioDelayMs, pc::kAudioStepFrames, pc::kAudioLeadFrames, pc::kAudioPeriodFrames, pc::kAudioRate);
    return 0;
}
