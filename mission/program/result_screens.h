// The screens after a won or a failed mission: the last frame drained to
// red, a picture over its top, then the statistics (won) or the question
// (failed), and a fade to black.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/image.h"

struct ImageSlot;

// What the won screens of the stages differ in.
struct WonScreen {
    // Re-read "%smission.ktd" and add 90 experience before marking the
    // stage done; else the record in memory is marked and saved as it is.
    bool reload_and_experience = true;
    const char* second_caption = "level up";
    bool second_caption_blinks = true;
    // Steps of the highlight colours down toward their targets after the
    // flash (64 reaches them all).
    int32_t flash_down_steps = 64;
};

// Marks the stage done in "%smission.ktd", then shows the kills, the time
// played and the hit rate for five seconds (Esc ends it).
void stage_complete_screen(int32_t stage_number, const WonScreen& w);
// The mission program's: reloaded record, 90 experience.
void mission_complete_screen(int32_t mission_number);
// 4 when Y is pressed, 5 for N or after 120 seconds without an answer.
int32_t mission_failed_screen();

// The campaign folder prefix (KTDIR, else "c:\"), set at start-up.
extern std::string campaign_dir;
extern int32_t kill_count;
extern int64_t mission_start_time;

// Pieces shared with other stages' result screens.
// Campaign record: mission m (0..15 only) done, experience + 90, saved whole.
void record_mission_won(const std::string& progress_path, int32_t m);
void red_fade();
void closing_fade();
// Lines of the statistics ("%02d h %02d m %02d sec", "%d percent").
std::string mission_time_text(int32_t seconds);
std::string hit_rate_text(int32_t kills, int32_t shots);
