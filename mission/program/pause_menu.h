// The Esc menu: greys the frozen frame and offers four choices; returns 0
// continue, 1 restart mission, 2 end mission, 3 end game (Esc and F10: 0).
#pragma once

#include <cstdint>

struct MissionState;

int32_t pause_menu_run(MissionState& s, int32_t mission_number);

// The DAC of the grey fade at step s (0 colour .. 31 grey) of colours
// 0..254 of the working palette.
void grey_fade_step(int32_t step);
