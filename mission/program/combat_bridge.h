// What the step rules need of the combat objects, in one narrow place.
#pragma once

#include "mission/program/mission_state.h"

struct MissilePose {
    int32_t life;
    Vec3 position;
    int32_t heading, roll, pitch;
    int32_t weapon_kind;
};
MissilePose missile_pose(const MissionState& s, int index);
// Index of the first missile whose life is not 0, or -1.
int first_live_missile(const MissionState& s);
// Every object not dead, ground list then air list, updated toward p.
void object_updates(MissionState& s, const Vec3& p);
// The same for one list.
void object_updates_list(MissionState& s, bool ground, const Vec3& p);
int32_t entity_hit_points(const Entity* e);
// Objects of both lists whose hit points are exactly 0.
int32_t count_kills(const MissionState& s);
// Live particles and explosions lose one life and move by their velocity.
void particles_age(MissionState& s);
