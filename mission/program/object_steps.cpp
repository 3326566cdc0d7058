/*
 * Steps the ground and air object lists for the cockpit view and works out where the nearest
 * mission target lies. An object first updates itself, then its shots are tried against the
 * player, then come fireball, debris and sparks, and last the target search. The search keeps its
 * best find in the state, so nearest_target_reset has to run before both lists and
 * target_bearing_step after them. Effects reuse dead slots of the state's pools, and when none is
 * free they are left out.
 */
#include "mission/program/object_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mission/objects/entity.h"
#include "mission/objects/particles.h"
#include "platform/pc.h"

namespace {

// The run-time library's generator, as the placement uses it.
int32_t rnd() { return pc::rand(); }

// The first `count` free particles from index 0 get the object's position,
// a velocity from `velocity` and a life of 20..24.
template <class VelocityFn>
void spawn_particles(MissionState& s, const Vec3& at, int32_t count, VelocityFn velocity) {
    int32_t left = count;
    for (Particle* p : s.particles) {
        if (left <= 0) break;
        // A life of 0 or less marks a free slot. With fewer than `count` free, the loop simply
        // runs out and fewer particles appear.
        if (!p || p->life > 0) continue;
        const Vec3 v = velocity();
        const int32_t life = rnd() % 5 + 20;
        p->spawn(at, v, life);
        --left;
    }
}

// Three draws in the order z, y, x, each made by f.
template <class F>
Vec3 draw_zyx(F f) {
    // Separate initialisers run from left to right, which fixes the order of the draws; as
    // function arguments their order would be open.
    const int32_t z = f(), y = f(), x = f();
    return Vec3{x, y, z};
}

Explosion* free_explosion(MissionState& s) {
    for (Explosion* e : s.explosions)
        if (e && e->life <= 0) return e;
    return nullptr;
}

// Fireball and debris of a dying object seen in front of the camera.
void debris_step(MissionState& s, const Entity& e, bool ground) {
    if (Explosion* x = free_explosion(s)) {
        Vec3 offset{};
        if (ground) {
            // The test on r below also keeps the remainder from dividing by 0. A radius of 50
            // gives offsets of -50..49.
            const int32_t r = e.model_radius();
            // A model of radius 0 (or none) leaves the fireball on the object.
            if (r > 0) offset = draw_zyx([r] { return rnd() % (2 * r) - r; });
        } else {
            const int32_t z = rnd() % 25, y = rnd() % 50 - 25, xx = rnd() % 50 - 25;
            offset = Vec3{xx, y, z};
        }
        x->position = Vec3{e.position.x + offset.x, e.position.y + offset.y, e.position.z + offset.z};
        x->velocity = Vec3{0, 0, 0};
        x->life = 20;
        x->size_divisor = (ground && e.kind == 7) ? s.params.structure_explosion_size : s.params.explosion_size;
    }
    if (ground)
        spawn_particles(s, e.position, 10, [] {
            // z is 0..19 here, so debris of a ground object does not start downwards; for air
            // objects z can also be negative.
            const int32_t z = rnd() % 20, y = rnd() % 20 - 10, x = rnd() % 20 - 10;
            return Vec3{x, y, z};
        });
    else spawn_particles(s, e.position, 10, [] { return draw_zyx([] { return rnd() % 20 - 10; }); });
}

// The first live shot within reach of the player ends its flight and hits.
void enemy_shot_hit(MissionState& s, Entity& e, int32_t reach) {
    for (int32_t i = 0; i < e.shot_count; ++i) {
        EntityShot& shot = e.shots[i];
        if (shot.life <= 0) continue;
        // The largest of the three axis distances counts, so `reach` is half the side of a cube
        // around the player. The return after a hit limits an object to one hit a step.
        if (vec3_max_axis_distance(shot.position, s.position.x, s.position.y, s.position.z) >= reach) continue;
        shot.life = 0;
        s.health -= s.params.shot_damage;
        s.shake = 15;
        s.play_sample(kSampleHitMe);
        s.danger_sound_count = 0;
        return;
    }
}

void consider_target(MissionState& s, const Entity& e) {
    if (!e.is_target) return;
    // Unsigned subtraction lets a huge difference wrap, where signed overflow would be undefined.
    // The distances below are 64-bit so that the absolute value always fits.
    const Vec3 d{int32_t(uint32_t(e.position.x) - uint32_t(s.position.x)),
                 int32_t(uint32_t(e.position.y) - uint32_t(s.position.y)), 0};
    const int64_t dist = std::max(std::llabs(int64_t(d.x)), std::llabs(int64_t(d.y)));
    if (s.nearest_found) {
        const int64_t best = std::max(std::llabs(int64_t(s.nearest_offset.x)), std::llabs(int64_t(s.nearest_offset.y)));
        // On a tie the target found earlier stays.
        if (dist >= best) return;
    }
    s.nearest_found = 1;
    s.nearest_offset = d;
}

}  // namespace

void nearest_target_reset(MissionState& s) {
    s.nearest_found = 0;
    s.nearest_offset = Vec3{};
}

void object_list_step(MissionState& s, bool ground) {
    Entity* const* list = ground ? s.ground_objects : s.air_objects;
    const int32_t count = std::clamp(ground ? s.ground_count : s.air_count, 0, int32_t(CombatWorld::kListMax));
    const int32_t reach = ground ? s.params.shot_reach_ground : s.params.shot_reach_air;
    for (int32_t i = 0; i < count; ++i) {
        Entity* e = list[i];
        // Objects with 0 hit points are skipped. A negative count is an object still dying: it
        // goes on being updated and throws debris while it is in front of the camera.
        if (!e || e->hit_points == 0) continue;
        e->update(s.position.x, s.position.y, s.position.z);
        enemy_shot_hit(s, *e, reach);
        if (e->screen_position.z > 1 && e->hit_points < 0) debris_step(s, *e, ground);
        if (!ground && e->damage_timer > 0)
            spawn_particles(s, e->position, 10, [] { return draw_zyx([] { return rnd() % 30 - 15; }); });
        consider_target(s, *e);
    }
}

int32_t bearing_of(int32_t dx, int32_t dy) {
    // The offset (0, 100) gives 90 - 90 = 0, (100, 0) gives -90, and (0, -100) gives -180, which
    // the next line turns into 180. (0, 0) gives -90, because atan2 returns 0 for it.
    int32_t b = int32_t(std::atan2(double(dy), double(dx)) * 180.0 / 3.141592 + (-90.0));
    if (b <= -180) b += 360;
    return b;
}

void target_bearing_step(MissionState& s) {
    const Vec3 d = s.nearest_found ? s.nearest_offset : Vec3{};
    s.target_bearing = bearing_of(d.x, d.y);
}
