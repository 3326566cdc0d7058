// Object updates and hits on the player in the cockpit view, and the target
// bearing for the HUD.
#pragma once

#include "mission/program/mission_state.h"

// Start of a cockpit step: no nearest target yet.
void nearest_target_reset(MissionState& s);
// One list (ground or air): updates, enemy shots on the player, debris and
// sparks, the nearest-target search.
void object_list_step(MissionState& s, bool ground);
void target_bearing_step(MissionState& s);
