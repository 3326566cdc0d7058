// Object updates and hits on the player in the cockpit view, and the target
// bearing for the HUD.
#pragma once

#include "mission/program/mission_state.h"

// Start of a cockpit step: no nearest target yet.
void nearest_target_reset(MissionState& s);
// One list (ground or air): updates, enemy shots on the player, debris and
// sparks, the nearest-target search.
void object_list_step(MissionState& s, bool ground);
// target_bearing from the nearest target of this step (-90 without one).
void target_bearing_step(MissionState& s);
// Bearing of an offset: 0 toward +y, -90 toward +x, 180 toward -y.
int32_t bearing_of(int32_t dx, int32_t dy);
