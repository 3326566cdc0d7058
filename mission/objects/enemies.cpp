/*
 * Gives the enemy classes their movement, firing and hit tests. In the updates, positive hit
 * points mean alive, negative ones dying and zero gone, so a zero returns at once. LowFlyer and
 * FlakMover move, level out, fire and then step their shots; SteadyFlyer and GroundChaser share
 * one drifting move and count their dying phase up to zero.
 */
#include "mission/objects/enemies.h"

#include <algorithm>
#include <cstdlib>

#include "mission/objects/glue.h"

void Interceptor::interceptor_update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    // Beyond this distance nothing is updated, so a dying one also waits until the player is near.
    if (vec3_max_axis_distance(position, px, py, pz) > 20000) return;
    entity_update(px, py, pz);
}

void LowFlyer::low_flyer_update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    if (hit_points > 0) {
        // Height is left out: the larger of the x and y distances decides.
        const int32_t d2 = std::max(abs_diff(px, position.x), abs_diff(py, position.y));
        if (d2 > 20000) return;
        // Worked out from base_speed each time, so it does not build up: a base of 10 gives 40
        // beyond 15000, 20 beyond 8000 and 10 nearer.
        if (d2 > 15000) speed = base_speed * 4;
        else if (d2 > 8000) speed = base_speed * 2;
        else speed = base_speed;
        mover_update(px, py, pz);
        // Set after the move, so the ground height is that of the new position and replaces the
        // height the move left.
        position.z = ground_here() + 300;
        roll = 0;
        pitch = 0;
        fire_at_player(px, py, pz);
        step_shots();
    }
    if (hit_points < 0) dying_roll_step();
}

void FlakMover::flak_mover_update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    if (hit_points > 0) {
        mover_update(px, py, pz);
        pitch = 0;
        roll = 0;
        fire_at_player(px, py, pz);
        step_shots();
    }
    // Tested anew instead of with else, so hit points that fell below zero during the block above
    // start the dying step in the same update.
    if (hit_points < 0) dying_roll_step();
}

void FlakMover::flak_mover_fire_at_player(int32_t px, int32_t py, int32_t pz) {
    if (local_target.x < 0) return;
    if (vec3_max_axis_distance(position, px, py, pz) > 10000) return;
    EntityShot* shot = free_shot(false);
    if (!shot) return;
    const int32_t r = combat::random();
    // The remainder keeps the sign of -r, so a non-negative r gives -79 to -10 degrees: for r =
    // 75, -75 % 70 is -5 and e is -15.
    const int32_t e = (-r) % 70 - 10;
    // The level share of a speed of 100: at e = -60 it is about 50, with about -86 left for z.
    const int32_t m = trunc_mul(cos_f(e), 100);
    shot->position = position;
    shot->velocity = Vec3{trunc_mul(cos_f(heading), m), trunc_mul(sin_f(heading), m), trunc_mul(sin_f(e), 100)};
    shot->unused = Vec3{0, 0, 0};
    shot->life = 50;
}

bool drift_away_step(Entity& e, int32_t px, int32_t py, int32_t pz, int32_t p) {
    // Active only while the player's own position leaves the box of 10000
    // around the world origin, wherever the object is.
    if (vec3_max_axis_distance(Vec3{0, 0, 0}, px, py, pz) <= 10000) return false;
    drift_away_move(e, px, py, p);
    return true;
}

void drift_away_move(Entity& e, int32_t px, int32_t py, int32_t p) {
    const int32_t h = trunc_mul(cos_f(p), e.speed);
    e.velocity = Vec3{trunc_mul(cos_f(e.heading), h), trunc_mul(sin_f(e.heading), h), 2 * sin_i(p)};
    e.position.x += e.velocity.x;
    e.position.y += e.velocity.y;
    e.position.z += e.velocity.z;
    const int32_t dx = px - e.position.x, dy = py - e.position.y;
    // Arithmetic shifts, rounding toward minus infinity.
    const int32_t s = ((cos_i(e.heading) * dy) >> 8) - ((sin_i(e.heading) * dx) >> 8);
    if (s < 0) {
        e.heading -= 2;
        // Keeps the heading within -180 to 180: -182 becomes 178.
        if (e.heading < -180) e.heading += 360;
    }
    if (s > 0) {
        e.heading += 2;
        if (e.heading > 180) e.heading -= 360;
    }
}

void SteadyFlyer::steady_flyer_update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    if (hit_points < 0) {
        hit_points += 1;
        return;
    }
    drift_away_step(*this, px, py, pz, pitch);
}

void GroundChaser::ground_chaser_update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points == 0) return;
    if (hit_points < 0) {
        hit_points += 1;
        return;
    }
    // The height is set only after a move; while the step returns false the object stays exactly
    // where it is.
    if (drift_away_step(*this, px, py, pz, 0)) position.z = ground_here() + 10;
}

int32_t Structure::structure_hit_test_point(const Vec3& point, int32_t radius, int32_t damage) {
    if (!point_inside(point, radius)) return 0;
    // Structure's update adds 1 to negative hit points per call, so counting from -40 to zero
    // takes 40 updates.
    return apply_damage(damage, -40, true);
}

int32_t Structure::structure_hit_by_gun(int32_t damage) {
    if (!under_gun_sight()) return 0;
    return apply_damage(damage, -40, false);
}
