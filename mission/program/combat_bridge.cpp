/*
 * Gives the step rules a small set of functions for reading and advancing combat objects. The list
 * loops stop at the count or the array size, whichever is smaller, and skip null slots.
 */
#include "mission/program/combat_bridge.h"

#include "mission/objects/entity.h"
#include "mission/objects/mover.h"
#include "mission/objects/particles.h"

MissilePose missile_pose(const MissionState& s, int index) {
    MissilePose p{};
    // A bad index or an empty slot returns a pose with life 0, the same value first_live_missile
    // passes over.
    if (index < 0 || index >= s.missile_count || index >= MissionState::kMaxMissiles) return p;
    const PlayerMissile* m = s.missiles[index];
    if (!m) return p;
    p.life = m->life;
    p.position = m->position;
    p.heading = m->heading;
    p.roll = m->roll;
    p.pitch = m->pitch;
    p.weapon_kind = m->weapon_kind;
    return p;
}

int first_live_missile(const MissionState& s) {
    for (int i = 0; i < s.missile_count && i < MissionState::kMaxMissiles; ++i)
        if (s.missiles[i] && s.missiles[i]->life != 0) return i;
    return -1;
}

void object_updates_list(MissionState& s, bool ground, const Vec3& p) {
    Entity* const* list = ground ? s.ground_objects : s.air_objects;
    // The count is read once, so an object appended during an update waits for a later call.
    const int32_t count = ground ? s.ground_count : s.air_count;
    // The test is for nonzero, so an object with negative hit points is still updated, while
    // count_kills, which looks for exactly 0, leaves it out.
    for (int32_t i = 0; i < count && i < CombatWorld::kListMax; ++i)
        if (list[i] && list[i]->hit_points != 0) list[i]->update(p.x, p.y, p.z);
}

void object_updates(MissionState& s, const Vec3& p) {
    const Vec3 at = p;  // the updates must not see the camera move under them
    object_updates_list(s, true, at);
    object_updates_list(s, false, at);
}

int32_t entity_hit_points(const Entity* e) { return e ? e->hit_points : 0; }

int32_t count_kills(const MissionState& s) {
    int32_t n = 0;
    for (int32_t i = 0; i < s.air_count && i < CombatWorld::kListMax; ++i)
        if (s.air_objects[i] && s.air_objects[i]->hit_points == 0) ++n;
    for (int32_t i = 0; i < s.ground_count && i < CombatWorld::kListMax; ++i)
        if (s.ground_objects[i] && s.ground_objects[i]->hit_points == 0) ++n;
    return n;
}

void particles_age(MissionState& s) {
    for (Particle* p : s.particles)
        if (p && p->life > 0) {
            // Life drops before the move, so a slot at life 1 moves one last time and is then
            // free.
            p->life -= 1;
            vec3_add(p->position, p->velocity);
        }
    for (Explosion* e : s.explosions)
        if (e && e->life > 0) {
            e->life -= 1;
            vec3_add(e->position, e->velocity);
        }
}
