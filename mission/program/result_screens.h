// The screens after a won or a failed mission.
#pragma once

#include <cstdint>
#include <string>

struct MissionState;
// Marks the mission done (and 90 experience) in "%smission.ktd".
void mission_complete_screen(int32_t mission_number);
// 4 when Y is pressed, 5 for N or after 120 seconds without an answer.
int32_t mission_failed_screen();

// The campaign folder prefix (KTDIR, else "c:\"), set at start-up.
extern std::string campaign_dir;
extern int32_t kill_count;
extern int64_t mission_start_time;
