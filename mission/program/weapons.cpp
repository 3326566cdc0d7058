#include "mission/program/weapons.h"

// Filled in with the gun and missile rules; until then the player does not
// fire and no missile flies.
void gun_heat_step(MissionState&) {}
void gun_hit_step(MissionState&) {}
void weapon_fire_step(MissionState&) {}
void weapon_select_step(MissionState&) {}
void missile_step(MissionState&, bool) {}
