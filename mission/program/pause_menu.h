// The Esc menu: 0 continue, 1 restart mission, 2 end mission, 3 end game.
#pragma once

#include <cstdint>

struct MissionState;
int32_t pause_menu_run(MissionState& s, int32_t mission_number);
