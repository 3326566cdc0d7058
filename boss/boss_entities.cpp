/*
 * Supplies the object table of the boss arena, the blinking two-colour drawing, the aimed shot and
 * the step updates of five classes. The updates read the hit points as a state: above zero the
 * object acts, below zero it is being destroyed, and at zero the update returns at once. The three
 * classes that fire call their mover first, then the shot, then the stepping of shots, so a new
 * shot starts from the place the mover left.
 */
#include "boss/boss_entities.h"

#include "engine/base/trig.h"
#include "engine/render/model.h"

namespace {

ClassTable make_boss_table() {
    ClassTable t;
    auto set = [&t](int kind, Entity* (*create)(const EntityArgs&), ObjectList list, int32_t hp, int32_t shots,
                    int32_t speed_base, int32_t speed_mod, int32_t turn_base, int32_t turn_mod) {
        t.kinds[std::size_t(kind)] =
            ClassEntry{create, list, hp, shots, speed_base, speed_mod, turn_base, turn_mod, HeightRule::record};
    };
    using O = ObjectList;
    set(1, create_entity<BossFighter>, O::air, 50, 3, 10, 20, 2, 4);
    set(2, create_entity<BossFlakMover>, O::ground, 100, 10, 0, 0, 4, 0);
    set(3, create_entity<BossInterceptor>, O::air, 30, 3, 100, 10, 2, 0);
    set(4, create_entity<BossGroundChaser>, O::ground, 50, 1, 0, 0, 2, 0);
    set(5, create_entity<BossLowFlyer>, O::ground, 10, 3, 5, 20, 2, 4);
    set(6, create_entity<BossLandmark>, O::ground, 10000, 1, 0, 0, 0, 0);
    set(7, create_entity<BossStructure>, O::ground, 2000, 1, 0, 0, 0, 0);
    set(8, create_entity<BossSteadyFlyer>, O::air, 100, 1, 0, 0, 2, 0);
    set(9, create_entity<BossStructure>, O::ground, 100, 1, 0, 0, 0, 0);
    set(10, create_entity<BossStructure>, O::ground, 10000, 1, 0, 0, 0, 0);
    set(11, create_entity<BossStructure>, O::ground, 100, 1, 0, 0, 0, 0);
    t.kinds[9].also[0] = 10;
    t.kinds[9].also[1] = 11;
    t.kinds[10].also[0] = 11;
    t.objective_per_record = true;
    return t;
}

// Both limits are exclusive: 8000 still gives 1, 8001 gives 2 and 15001 gives 4.
int32_t distance_factor(int32_t d) { return d > 15000 ? 4 : (d > 8000 ? 2 : 1); }

}  // namespace

const ClassTable& boss_class_table() {
    static const ClassTable table = make_boss_table();
    return table;
}

bool boss_draw_two_colour(Entity& e, const CameraView& cam) {
    int32_t h = 0, w = 0, d = 0;
    model_draw_two_colour(&h, &w, &d, e.position.x - cam.x, e.position.y - cam.y, e.position.z - cam.z, cam.heading,
                          cam.roll, cam.pitch, e.heading, e.roll, e.pitch, e.model_index, 5, 1);
    // marker_size takes the depth from z here, so a depth of 3000 gives a marker of 5 - 3 = 2.
    e.screen_position = Vec3{h, w, d};
    e.screen_in_pixels = 0;
    return true;
}

void boss_fire_at_player(Entity& e, int32_t px, int32_t py, int32_t pz) {
    if (e.local_target.x < 0) return;
    // Taken in 64 bits so that coordinates far apart cannot overflow before the range test; past
    // it each difference fits 32 bits.
    const int64_t dx = int64_t(px) - e.position.x, dy = int64_t(py) - e.position.y, dz = int64_t(pz) - e.position.z;
    if (std::max({dx < 0 ? -dx : dx, dy < 0 ? -dy : dy, dz < 0 ? -dz : dz}) > 20000) return;
    for (int32_t i = 0; i < e.shot_count; ++i) {
        EntityShot& shot = e.shots[i];
        if (shot.life != 0) continue;
        const int32_t side = (i & 1) ? e.heading + 90 : e.heading - 90;
        const int32_t r = trunc_mul(cos_f(e.pitch), 20);
        shot.position = Vec3{e.position.x + trunc_mul(cos_f(side), r), e.position.y + trunc_mul(sin_f(side), r),
                             e.position.z + trunc_mul(sin_f(e.pitch), 20)};
        // An offset of 6000 gives 200 a step: the shot covers it in 30 steps and flies 20000 in
        // its 100. The division drops the fraction, so an offset under 30 adds no speed on that
        // axis.
        shot.velocity = Vec3{int32_t(dx / 30), int32_t(dy / 30), int32_t(dz / 30)};
        shot.unused = Vec3{0, 0, 0};
        shot.life = 100;
        return;
    }
}

void BossFighter::update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    if (hit_points > 0) {
        if (position.z < 200) position.z = 200;
        // Worked out from base_speed each time, so the factor does not build up from step to step.
        speed = base_speed * distance_factor(vec3_max_axis_distance(position, px, py, pz));
        mover_update(px, py, pz);
        fire_at_player(px, py, pz);
        step_shots();
    } else {
        sink_step();
    }
    if (awake > 0) awake -= 1;
    if (awake < 0) awake = 0;
}

void BossFlakMover::update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    if (hit_points > 0) {
        mover_update(px, py, pz);
        fire_at_player(px, py, pz);
        step_shots();
    } else {
        dying_roll_step();
    }
}

void BossInterceptor::update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    // This test stands before the dying branch, so an object being destroyed also halts while the
    // player is too far away, and goes on once the player is back in range.
    if (vec3_max_axis_distance(position, px, py, pz) > 20000) return;
    if (hit_points > 0) {
        mover_update(px, py, pz);
        fire_at_player(px, py, pz);
        step_shots();
    } else {
        dying_roll_step();
    }
}

void BossGroundChaser::update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    if (hit_points < 0) {
        // Counts up to zero: from -3 it takes three updates until the object is gone.
        hit_points += 1;
        return;
    }
    if (drift_away_step(*this, px, py, pz, 0)) position.z = 10;
}

void BossSteadyFlyer::update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    if (hit_points < 0) {
        hit_points += 1;
        return;
    }
    // The result is not used, unlike in BossGroundChaser, so no fixed height is set here.
    drift_away_step(*this, px, py, pz, pitch);
}
