// The screens after a won or a failed mission: the last frame drained to
// red, a picture over its top, then the statistics (won) or the question
// (failed), and a fade to black.
#pragma once

#include <cstdint>
#include <string>

struct ImageSlot;

// Marks the mission done (and 90 experience) in "%smission.ktd", then shows
// the kills, the time played and the hit rate for five seconds (Esc ends it).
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
// A bare picture file (16-bit width, height, pixels); an empty slot when the
// file is missing or empty.  Free with image_slot_free.
ImageSlot* bare_picture_load(const char* dos_path);
void red_fade();
void closing_fade();
// Lines of the statistics ("%02d h %02d m %02d sec", "%d percent").
std::string mission_time_text(int32_t seconds);
std::string hit_rate_text(int32_t kills, int32_t shots);
