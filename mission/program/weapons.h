// Gun, missiles and weapon selection: sub-steps of the simulation step.
#pragma once

#include "mission/program/mission_state.h"

class Entity;

// Gun key held: heat, sound, a tracer, the shot count; released: cooling.
void gun_heat_step(MissionState& s);
// While a tracer is at its last frame: one gun hit per object list.
void gun_hit_step(MissionState& s);
// Launch key: a missile toward the marked object, the new top speed.
void weapon_fire_step(MissionState& s);
void weapon_select_step(MissionState& s);
// Flight and hits of the player's missiles; cockpit: the missile's own hit
// radius and damage and the blast jolt, else the stage's fixed values (and
// spent missiles still strike).
void missile_step(MissionState& s, bool cockpit);

// The first alive, lockable object (ground list first), its flag cleared.
Entity* take_lock(MissionState& s);
// A missile hit near the aircraft's last position jolts its heading and pitch.
void blast_jolt(MissionState& s, const Entity& e);
