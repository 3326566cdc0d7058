// The Esc menu: greys the frozen frame and offers four choices; returns 0
// continue, 1 restart mission, 2 end mission, 3 end game (Esc and F10: 0).
#pragma once

#include <cstdint>

struct MissionState;
struct ModSample;

int32_t pause_menu_run(MissionState& s, int32_t mission_number);

// The DAC of the grey fade at step s (0 colour .. 31 grey) of colours
// 0..254 of the working palette.
void grey_fade_step(int32_t step);
// Frees a sample after stopping every voice still playing it, so no voice
// ever reads a released sample.  Null is fine.
void sample_free_safely(ModSample* sample);
