// Gun, missiles and weapon selection: sub-steps of the simulation step.
#pragma once

#include "mission/program/mission_state.h"

void gun_heat_step(MissionState& s);
void gun_hit_step(MissionState& s);
void weapon_fire_step(MissionState& s);
void weapon_select_step(MissionState& s);
// Flight and hits of the player's missiles; cockpit: the missile's own hit
// radius and damage and the blast jolt, else the stage's fixed values.
void missile_step(MissionState& s, bool cockpit);
