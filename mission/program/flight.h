// The player's flight: arrow keys and loop flip, roll levelling, throttle and
// cruise drift, the move with its ground limit and ceiling, the range and
// low-altitude warnings, and the cameras of the other views.
#pragma once

#include "mission/program/mission_state.h"

void levelling_step(MissionState& s);
void flight_controls_step(MissionState& s);
// Cockpit move: angles (heading, roll, pitch - 15), climb / 5.
void flight_step(MissionState& s);
// Look views: the aircraft coasts on (angles as they are, climb / 2, never
// below the look floor).
void coasting_step(MissionState& s);
void flight_step_warnings(MissionState& s);
// Look views: arrows turn the look camera.
void look_keys_step(MissionState& s);

// Velocity of (0, speed, 0) turned by the three angles into the world.
Vec3 body_velocity(int32_t speed, int32_t heading, int32_t roll, int32_t pitch);
// Remainder with the sign of the dividend, as the heading arithmetic wants.
inline int32_t rem360(int32_t a) { return a % 360; }
