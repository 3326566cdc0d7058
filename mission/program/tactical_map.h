// The map window shown while CapsLock is held: the whole mission area at
// (320, 10), 300 x 300, with a mark for every live object, the player's
// arrow and the number of targets left.  Targets and the arrow blink.
#pragma once

#include <cstdint>

struct MissionState;

// Blink phase 0..7, one step a call (it stands still while the map is off).
extern int32_t map_blink_phase;
extern const int32_t kMapBlinkColours[8];

void tactical_map(MissionState& s, int32_t mission_number);
// Map point of a world position for a cell size (truncating divisions).
int32_t map_offset(int32_t world, int32_t cell_size, int32_t width_cells = 256);
