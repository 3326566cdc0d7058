/*
 * Runs a mission as a program of its own, from boot and loading through the frame loop to the
 * result file and exit. ktmain_main builds the state and hands it to stage_run, which sets up
 * keyboard, quit hook and trace. stage_frame_loop then draws, waits for due steps, runs them and
 * asks end_of_frame whether to stop. MissionRun carries the clock, the ending and the outcome
 * between them, and mission_shutdown ends the process.
 */
#include "mission/program/mission_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/command_line.h"
#include "engine/base/cdaudio.h"
#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/palette.h"
#include "engine/base/progress.h"
#include "engine/base/rsc.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "engine/render/model.h"
#include "mission/program/combat_bridge.h"
#include "mission/program/end_tests.h"
#include "mission/program/mission_build.h"
#include "mission/program/pause_menu.h"
#include "mission/program/result_screens.h"
#include "engine/base/scan_codes.h"
#include "mission/program/sim_step.h"
#include "mission/program/step_clock.h"
#include "mission/program/views.h"
#include "platform/fatal.h"
#include "platform/pc.h"

MissionTrace::MissionTrace() {
    // A host variable like the other VOSK_ settings; the file it names is a
    // DOS path, so it stays inside the mapped drives.
    if (const char* path = std::getenv("VOSK_MISSION_TRACE")) {
        file_ = pc::fopen(path, "w");
        // Line buffering passes each line on as it ends, so little is lost if the program stops
        // suddenly.
        if (file_) std::setvbuf(file_, nullptr, _IOLBF, 1 << 12);
    }
}

MissionTrace::~MissionTrace() {
    if (file_) std::fclose(file_);
}

void MissionTrace::frame(const MissionState& s, int32_t steps) {
    if (!file_) return;
    // Not s.position, which holds the camera in the missile view.
    const Vec3& p = aircraft_position(s);
    std::fprintf(file_,
                 "frame %d clock %u steps %d pos %d %d %d heading %d pitch %d roll %d speed %d fuel %d view %d\n",
                 frames_++, unsigned(pc::clock_hundredths()), steps, p.x, p.y, p.z, s.heading, s.pitch, s.roll, s.speed,
                 s.fuel, s.view_mode);
}

void MissionTrace::end(int test, int32_t kind, int32_t outcome) {
    if (file_) std::fprintf(file_, "end test %d kind %d outcome %d\n", test, kind, outcome);
}

// '9': the keyboard goes back to the system until a 0 is typed.  Keys that
// were down when it began are let go when it ends, so none stays stuck.
void lend_keyboard() {
    kbd_restore();
    // Keys already waiting are read first; if the last of them is 0, the second loop doesn't wait
    // at all.
    int last = -1;
    while (pc::kbhit()) last = pc::getch();
    while (last != '0') last = pc::getch();
    std::memset(KeyState, 0, sizeof KeyState);
    kbd_install();
}

namespace {

// A mission flies over its height map and object map; without them (or
// cut short) there would be nothing to fly and a false win.
void world_files_or_quit(int32_t mission) {
    // Each file must hold at least the picture header and 256 x 256 bytes. For mission 7 they are
    // d007.ktd and d007.lnd.
    const size_t whole = size_t(kPictureHeader) + 256 * 256;
    for (const char* pattern : {"d%03d.ktd", "d%03d.lnd"}) {
        char name[32];
        std::snprintf(name, sizeof name, pattern, int(mission));
        FILE* f = pc::fopen(name, "rb");
        if (!f) pc::fatal_error("", name, "the mission's world file is missing");
        const bool cut = std::fseek(f, 0, SEEK_END) != 0 || std::ftell(f) < long(whole);
        std::fclose(f);
        if (cut) pc::fatal_error("", name, "the mission's world file is cut short");
    }
}

// Set once the normal shutdown has run, so the quit hook doesn't repeat it.
bool shut_down = false;

}  // namespace

// The swap is made in working_palette itself, so a second call would undo it. At three bytes a
// colour, entry 41 starts at byte 123.
void swap_gun_colours() {
    // Gun level 1 shows its colours 41..47 with red and blue exchanged.
    for (int c = 41; c <= 47; ++c) std::swap(working_palette[c * 3], working_palette[c * 3 + 2]);
    dac_write_range(41, 7, working_palette + 41 * 3);
}

void install_quit_hook() {
    // Covers a quit that comes before mission_shutdown has finished: the system gets its keyboard
    // back and sounds stop.
    pc::on_quit([] {
        if (shut_down) return;
        shut_down = true;
        kbd_restore();
        sfx_stop_all();
    });
}

void stage_frame_loop(MissionState& s, MissionRun& run, MissionTrace& trace) {
    // Loading time must not count as steps owed.
    run.clock.reset(pc::clock_hundredths());
    for (;;) {
        if (cd_present) cd_keep_music(run.cd_track);
        backbuf_clear(uint8_t(run.clear_colour));
        draw_view(s);
        frame_finish(s, run.mission_number);
        const int32_t due = steps_due(run.clock);
        step_loop(s, due - 1);
        // Traced before the end test, so the last frame is in the file too.
        trace.frame(s, due);
        if (end_of_frame(s, run)) break;
    }
}

int32_t steps_due(StepClock& clock) {
    int32_t due = clock.due(pc::clock_hundredths());
    while (due == 0) {
        // The clock counts hundredths of a second, so a hint of 3 sleeps 30 ms. The clock is asked
        // again after each sleep, and the loop ends only when something is due.
        pc::delay_ms(uint32_t(clock.wait_hint(pc::clock_hundredths())) * 10u);
        due = clock.due(pc::clock_hundredths());
    }
    return due;
}

bool end_of_frame(MissionState& s, MissionRun& run) {
    if (s.take_key(sc::kEsc)) {
        const int32_t r = pause_menu_run(s, run.mission_number);
        // Time spent in the menu would otherwise come due as steps.
        run.clock.reset(pc::clock_hundredths());
        // Results 1 to 3 end the mission and become its outcome; after any other, this frame's end
        // tests still run.
        if (r >= 1 && r <= 3) {
            run.outcome = r;
            run.end_kind = kEndMenu;
            return true;
        }
    }
    if (!s.params.ground_crash_ends) hold_at_ground_limit(s);
    run.ended = end_tests(s);
    if (run.ended != EndTest::kGoOn) {
        run.end_kind = end_kind_of(run.ended);
        return true;
    }
    refill_chord(s);
    if (s.take_key(sc::k9)) {
        lend_keyboard();
        run.clock.reset(pc::clock_hundredths());
    }
    return false;
}

int32_t campaign_open(int argc, char** argv, void (*read_progress)(const std::string& path)) {
    campaign_dir = ktdir_prefix();
    // The lock comes before the campaign files are read.
    campaign_lock_or_quit();
    read_progress(campaign_dir + "mission.ktd");
    kttool_read(campaign_dir + "kttool.ktd");
    cd_present = cd_init() != 0 ? 1 : 0;
    // A missing or non-numeric argument gives mission 0.
    return argc >= 2 ? int32_t(std::strtol(argv[1], nullptr, 10)) : 0;
}

int ktmain_main(int argc, char** argv) {
    pc::boot(argc, argv);
    if (!started_by_the_game(argc, argv)) return 0;
    sound_on = sound_config_present();
    if (sound_on == -1) return 0;
    rsc_open_or_quit("vwd.dat");

    glyph_fonts_load();
    gfx_init();
    vga_set_line_mode(3);
    palette_load_default();
    backbuf_clear(0);
    glyph_text_draw(240, 200, "now loading", 0, 0);
    backbuf_present();

    const int32_t mission_number =
        campaign_open(argc, argv, [](const std::string& path) { progress_load(path.c_str()); });
    world_files_or_quit(mission_number);
    sound_config_apply();
    models_load("3dk.ktd");

    auto state = std::make_unique<MissionState>();
    MissionState& s = *state;
    mission_build(s, mission_number, campaign_dir);
    if (s.targets_left <= 0) {
        // Nothing to destroy: the first frame would end the mission as won.
        char name[32];
        std::snprintf(name, sizeof name, "d%03d.lnd", int(mission_number));
        gfx_shutdown();
        pc::fatal_error("", name, "the mission's world holds no target, so it would be won without a shot");
    }
    // Mission 3 gets CD track 4. The state's ownership goes with the call, so s must not be used
    // afterwards.
    stage_run(std::move(state), mission_number, mission_number + 1, mission_clear_colour(mission_number),
              mission_complete_screen);
}

void stage_run(std::unique_ptr<MissionState> state, int32_t stage_number, int32_t cd_track, int32_t clear_colour,
               void (*won_screen)(int32_t stage_number)) {
    MissionState& s = *state;
    s.keys = KeyState;
    // Reads gun_level, so the equipment must have been taken before stage_run is called.
    if (s.gun_level == 1) swap_gun_colours();
    kbd_install();
    install_quit_hook();

    MissionTrace trace;
    mission_start_time = pc::calendar_time();

    MissionRun run{stage_number, StepClock(s.params.step_length, s.params.max_steps_per_frame)};
    run.cd_track = cd_track;
    run.clear_colour = clear_colour;
    run.won_screen = won_screen;
    stage_frame_loop(s, run, trace);
    mission_shutdown(state, run, trace);
}

void mission_shutdown(std::unique_ptr<MissionState>& state, MissionRun& run, MissionTrace& trace) {
    MissionState& s = *state;
    // Kills are counted while the state still holds its objects, and the end screens run before
    // graphics shut down.
    kill_count = count_kills(s);
    models_free();
    if (run.end_kind == kEndCompleted && run.won_screen) run.won_screen(run.mission_number);
    else if (run.end_kind == kEndFailed) run.outcome = mission_failed_screen();
    // By now a failure has taken its outcome from the failure screen and a menu exit from the
    // menu; a completed mission leaves run.outcome as it was.
    trace.end(int(run.ended), run.end_kind, run.outcome);
    mission_teardown(s, campaign_dir);
    state.reset();
    glyph_fonts_free();
    gfx_shutdown();
    kbd_restore();
    sfx_stop_all();
    // Set before exit_program, so the quit hook finds nothing left to do.
    shut_down = true;
    write_stage_result(campaign_dir + "kt.dat", run.outcome);
    if (cd_present) {
        cd_stop();
        cd_release();
    }
    rsc_close();
    pc::exit_program(0);
}
