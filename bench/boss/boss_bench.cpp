// boss_bench: a timedemo of full cockpit frames of the demo boss fight (the
// arena dome, the boss and its guards, a guard blinking in two colours, gun
// tracers, particles, fireballs, sinking smoke, HUD, cockpit panel, present),
// in-process on the headless machine with no present pacing, beside the
// memset/memcpy floor of the frame's own buffer traffic.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/support/demo_machine.h"
#include "bench/support/frame_floor.h"
#include "boss/boss_state.h"
#include "boss/boss_world.h"
#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/rsc.h"
#include "engine/base/screen.h"
#include "engine/render/smoke.h"
#include "mission/objects/entity.h"
#include "mission/objects/gun_sprites.h"
#include "mission/objects/particles.h"
#include "mission/program/mission_state.h"
#include "mission/program/views.h"
#include "platform/pc.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::unique_ptr<BossState> state;
double frame_ms = 0, floor_ms = 0;

// The demo arena built as ktboss builds it, on a copy of drive C.
bool build_fight() {
    if (!std::filesystem::exists(std::filesystem::path(VOSK_DEMO_DIR) / "d" / "KT" / "boss.lnd")) return false;
    const fs::path c = bench_support::boot_on_demo_drives("boss");
    if (c.empty()) return false;
    if (rsc_open("vwd.dat") < 0) return false;
    glyph_fonts_load();
    boss_models_load("boss3dk.ktd");
    gfx_init();
    state = std::make_unique<BossState>();
    BossState& s = *state;
    boss_build(s, 0, "C:\\VOSK\\");
    s.keys = KeyState;
    fs::remove_all(c);
    if (!boss_parts_present(s)) return false;
    // Inside the dome, facing the boss across the centre, the guards near.
    s.position = Vec3{11000, 13000, 2500};
    s.heading = 45;
    s.pitch = 0;
    // A destroyed flak tank still blinking, and debris and fireballs over the boss.
    if (s.ground_count > 3 && s.ground_objects[3]) {
        s.ground_objects[3]->hit_points = -5;
        s.ground_objects[3]->awake = 3;
    }
    for (int i = 0; i < 60; ++i) s.particles[i]->spawn(Vec3{18000 + 40 * i, 18500, 400 + 10 * i}, Vec3{}, 10);
    for (int i = 0; i < 4; ++i) {
        s.explosions[i]->position = Vec3{18500 + 300 * i, 19000, 600};
        s.explosions[i]->life = 12;
    }
    s.gun_heat = 70;
    return true;
}

// One frame as the boss loop draws it, with the gun firing and a missile
// smoking; the dome turns its colours each frame.
void boss_frame() {
    BossState& s = *state;
    backbuf_clear(0);
    if (s.gun_sprites) s.gun_sprites->start_tracer();
    effect_spawn(s.position.x + 2500, s.position.y + 2500, s.position.z - 200, 31);
    warning_code = kWarnFire;
    warning_timer = 5;
    draw_view(s);
    frame_finish(s, 0);
    // The blinking tank stays where it is: no update runs between frames.
    if (s.ground_count > 3 && s.ground_objects[3]) s.ground_objects[3]->hit_points = -5;
}

void BM_boss_frame(benchmark::State& st) {
    if (!state && !build_fight()) {
        st.SkipWithError("demo data not built");
        return;
    }
    floor_ms = bench_support::frame_buffer_floor_ms();
    frame_ms = bench_support::time_frames(st, boss_frame, floor_ms);
}

}  // namespace

BENCHMARK(BM_boss_frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (frame_ms > 0)
        std::printf("\nboss frame, demo arena: %.3f ms (%.0f frames/s); buffer floor %.3f ms; ratio %.1f\n", frame_ms,
                    1000.0 / frame_ms, floor_ms, frame_ms / floor_ms);
    return 0;
}
