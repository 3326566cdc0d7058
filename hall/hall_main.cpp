/*
 * Brings the hall up, alternates between the mission map and the hall screen until one of them
 * ends the visit, then shuts down and writes the result for the next program to read. The global
 * hall carries the campaign directory, the chosen mission, the frames and the sounds between these
 * steps. campaign_dir has to be set before anything goes through hall_campaign_file, and the
 * handover is written during shutdown, when the result is final.
 */
#include "hall/hall_main.h"

#include <cstdio>
#include <cstring>

#include "engine/base/command_line.h"
#include "engine/base/cdaudio.h"
#include "engine/base/image.h"
#include "engine/base/progress.h"
#include "engine/base/rsc.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "hall/hall_screen.h"
#include "hall/hall_state.h"
#include "hall/mission_map.h"
#include "platform/fatal.h"
#include "platform/pc.h"
#include "scene/audio.h"
#include "scene/picture.h"

HallState hall;

// A plain join with nothing put between the parts: a campaign_dir that names a directory must
// bring its own separator.
std::string hall_campaign_file(const char* name) { return hall.campaign_dir + name; }

// Returns -1 at once when no key waits. Extended keys carry 0x100 on top of their second code, so
// F10 comes back as 0x144 and stays distinct from the plain D, 0x44.
int hall_read_key() {
    if (!pc::kbhit()) return -1;
    int c = pc::getch();
    if (c == 0) return 0x100 | (pc::getch() & 0xFF);
    return c & 0xFF;
}

void hall_drain_keys() {
    while (pc::kbhit()) pc::getch();
}

namespace {

bool shut_down = false;

void hall_leave() {
    if (cd_present) cd_stop();
    gfx_shutdown();
    sfx_stop_all();
    // Tells the quit handler that the sound has already been stopped.
    shut_down = true;
    sample_free(hall.move_sound);
    sample_free(hall.select_sound);
    hall.move_sound = hall.select_sound = nullptr;
    hall_frames_free();
    scene::workbuf_free();
    glyph_fonts_free();
    hall_handover_write();
    if (cd_present) cd_release();
    rsc_close();
}

}  // namespace

void hall_frames_load(const std::string& file) {
    // Freeing first sets frame_count to 0, so the new list replaces the old one.
    hall_frames_free();
    // Only whole records count; the first one that does not fit ends the list.
    hall.frame_count += image_list_load(file, hall.frames + hall.frame_count, kHallFrameMax - hall.frame_count);
}

void hall_frames_free() {
    image_list_free(hall.frames, kHallFrameMax);
    hall.frame_count = 0;
}

void hall_positions_load(const std::string& file) {
    // Cleared first, so frames that the file does not cover, or all of them when it is missing,
    // sit at 0,0.
    for (int i = 0; i < kHallFrameMax; ++i) hall.frame_x[i] = hall.frame_y[i] = 0;
    FILE* f = pc::fopen(file, "rt");
    if (!f) return;
    for (int i = 0; i < kHallFrameMax; ++i) {
        int number = 0, x = 0, y = 0;
        // Entries go by their order in the file; the leading number is read but not used as an
        // index. A first entry of 7:120,80, places frame 0 at 120,80.
        const int got = std::fscanf(f, "%d:%d,%d,", &number, &x, &y);
        if (got == EOF || got == 0) break;
        if (got >= 2) hall.frame_x[i] = x;
        if (got >= 3) hall.frame_y[i] = y;
    }
    std::fclose(f);
}

void hall_campaign_load() {
    boss_progress_load(hall_campaign_file("Mission.ktd").c_str());
    kttool_read(hall_campaign_file("kttool.ktd"));
    // Runs after both files are in, so it sees the complete loaded state.
    progress_clamp_equipment();
}

void hall_handover_write() {
    char text[16];
    // 16 bytes hold any 32-bit value: at most 11 characters with the sign, and the terminator.
    const int n = std::snprintf(text, sizeof text, "%d", int(hall.hall_result));
    const std::string result = hall_campaign_file("kt.dat");
    // A failed write is only reported; the second file is still written and the shutdown goes on.
    if (!pc::write_file_atomic(result, text, size_t(n))) pc::text_print("Can't write '" + result + "'\n");
    kttool_write(hall_campaign_file("kttool.ktd"));
}

int hall_main(int argc, char** argv) {
    pc::boot(argc, argv);
    // Returns before any resource is opened, so nothing has to be released here.
    if (!started_by_the_game(argc, argv)) return 0;
    rsc_open_or_quit("vwd.dat");

    hall.campaign_dir = ktdir_prefix();
    campaign_lock_or_quit();
    glyph_fonts_load();
    scene::workbuf_alloc();
    hall_frames_load("hall.ktf");
    hall_positions_load("hall.xy");
    hall_campaign_load();

    cd_present = cd_init() != 0 ? 1 : 0;
    scene::cd_available = cd_present;
    cd_music_player = scene::cd_play_track_hall;

    sound_on = 1;
    sound_config_apply();
    gfx_init();
    // Closing the window: give the timer back.
    pc::on_quit([] {
        if (shut_down) return;
        shut_down = true;
        sfx_stop_all();
    });
    hall.move_sound = sample_load("KTBS1.WAV");
    hall.select_sound = sample_load("KTBS2.WAV");

    for (;;) {
        hall.chosen_mission = mission_map_run();
        if (cd_present) cd_stop();
        if (hall.chosen_mission == kFinalMission) hall.briefed = 1;
        // Keys left over from the map must not act on the hall screen.
        hall_drain_keys();
        const int32_t m = hall.chosen_mission;
        // A negative choice ends the visit, and so does a mission already completed. The bound is
        // tested first because the final mission's number need not lie inside the completed table.
        if (m < 0 || (m < kMissionCount && progress.completed[m] != 0)) break;
        if (hall_screen_run() != HallScreenEnd::kBackToMap) break;
    }
    hall_leave();
    pc::exit_program(0);
}
