// The fixed simulation step: the pause key, the body of each view mode, the
// ageing of particles and explosions, the display toggles and the view keys.
#pragma once

#include "mission/program/mission_state.h"

// Runs n + 1 step slots (n from the step clock).  Each slot advances the
// fuel clock, then runs one step.
void step_loop(MissionState& s, int32_t n);
// One slot's step: P toggles the pause; unpaused, the body of view_mode.
void simulation_step(MissionState& s);
// The fuel clock: one tick per step slot, paused or not; fuel falls on every
// multiple of the fuel period (and at the wrap).
void fuel_tick(MissionState& s);

void cockpit_step(MissionState& s);
void missile_view_step(MissionState& s);
void outside_view_step(MissionState& s);
void side_view_step(MissionState& s);

void particle_age_step(MissionState& s);
void shake_step(MissionState& s);
void view_keys(MissionState& s);               // F6 interlace, F7 view rows
void cockpit_view_mode_keys(MissionState& s);  // F2..F5, Tab
void camera_follow_step(MissionState& s);

// Keep the player: the saved view takes the cockpit pose.
void copy_aircraft(MissionState& s);
// Bring the player back from the saved view.
void restore_aircraft(MissionState& s);
// The look camera of side view 3, 4 or 5 from the player's heading.
int32_t side_view_heading(int32_t mode, int32_t heading);
