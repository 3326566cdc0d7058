// The screen change of the data room and the technical room: the hall
// fades into the 16 greys of colours 16..31, the room is revealed in bands
// from the middle rows, and on leaving the grey hall closes in over the
// room from the top and bottom edges and fades back to its own colours.
//
// Every step draws into the back buffer from the work buffer and ends with
// one present, which is all the pacing there is.
#pragma once

#include <cstdint>

// Grey index of each colour of the hall palette, built on entry and read
// again when leaving.
extern uint8_t mono_map[256];

// Grey index of a colour: 31 - (r + g + b) / 12, one of 16..31.
uint8_t mono_index(const uint8_t* rgb);
// Fills mono_map from the target palette (which holds the hall palette).
void mono_map_build();
// One fade step s of 0..32: colours 32..255 of the fade palette set
// s / 32 of the way from the target palette's colour to its grey, then all
// 256 DAC colours from the fade palette.
void mono_fade_step(int32_t s);
// Steps 0..31 with a present each, then the work buffer remapped to greys
// and presented.
void hall_fade_to_mono();
// The work buffer revealed from rows 192..207 outward in 25 band steps,
// then shown whole.
void reveal_from_middle();
// hall.dat in greys closing in from the edges, then hall.dat in its own
// colours with hall.pal faded in from grey (33 steps) and programmed whole.
void hall_restore_from_mono();
