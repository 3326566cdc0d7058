// The map window shown while CapsLock is held.
#pragma once

#include <cstdint>

struct MissionState;
void tactical_map(MissionState& s, int32_t mission_number);
