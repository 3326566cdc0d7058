/*
 * Moves bodies and shots one step at a time, using trig look-ups with results truncated to
 * integers. A mover's step moves first and turns afterwards, so a change of heading or pitch shows
 * in the next move, and the turn leaves local_target for later readers. Projectiles keep their
 * velocity and count down life as they fly.
 */
#include "mission/objects/mover.h"

#include <algorithm>
#include <cstdlib>

int32_t vec3_max_axis_distance(const Vec3& v, int32_t x, int32_t y, int32_t z) {
    // Widened to 64 bits, since two int32 coordinates can differ by more than an int32 holds; the
    // result is then capped at INT32_MAX.
    const int64_t dx = std::llabs(int64_t(x) - v.x);
    const int64_t dy = std::llabs(int64_t(y) - v.y);
    const int64_t dz = std::llabs(int64_t(z) - v.z);
    return int32_t(std::min<int64_t>(std::max({dx, dy, dz}), INT32_MAX));
}

void polar_to_vec3(Vec3& out, int32_t distance, int32_t heading, int32_t pitch) {
    // Pitch first shortens the distance to its horizontal part, which the heading then splits into
    // x and y.
    const int32_t h = trunc_mul(cos_f(pitch), distance);
    out.x = trunc_mul(cos_f(heading), h);
    out.y = trunc_mul(sin_f(heading), h);
    out.z = trunc_mul(sin_f(pitch), distance);
}

Mover::Mover(int32_t x, int32_t y, int32_t z, int32_t heading_, int32_t roll_, int32_t pitch_, int32_t speed_,
             int32_t turn_rate_)
    : position{x, y, z}, heading(heading_), roll(roll_), pitch(pitch_), speed(speed_), turn_rate(turn_rate_) {}

void Mover::set_state(int32_t x, int32_t y, int32_t z, int32_t h, int32_t r, int32_t p, int32_t s, int32_t t) {
    mover_set(x, y, z, h, r, p, s, t);
}

void Mover::update(int32_t x, int32_t y, int32_t z) { mover_update(x, y, z); }

void Mover::mover_set(int32_t x, int32_t y, int32_t z, int32_t h, int32_t r, int32_t p, int32_t s, int32_t t) {
    position = Vec3{x, y, z};
    heading = h;
    roll = r;
    pitch = p;
    speed = s;
    turn_rate = t;
}

void Mover::move_step() {
    const int32_t h = trunc_mul(cos_f(pitch), speed);
    velocity.x = trunc_mul(cos_f(heading), h);
    velocity.y = trunc_mul(sin_f(heading), h);
    velocity.z = trunc_mul(sin_f(pitch), speed);
    // Added as unsigned so that an extreme position wraps; signed overflow would be undefined
    // behaviour.
    position.x = int32_t(uint32_t(position.x) + uint32_t(velocity.x));
    position.y = int32_t(uint32_t(position.y) + uint32_t(velocity.y));
    position.z = int32_t(uint32_t(position.z) + uint32_t(velocity.z));
}

void Mover::turn_toward(int32_t x, int32_t y, int32_t z) {
    const float dx = float(int32_t(uint32_t(x) - uint32_t(position.x)));
    const float dy = float(int32_t(uint32_t(y) - uint32_t(position.y)));
    const float c = cos_f(heading), s = sin_f(heading);
    local_target.x = trunc_to_i32(c * dx + s * dy);
    local_target.y = trunc_to_i32(c * dy - s * dx);
    // At heading 0 a target at dy = -100 gives y = -100, so heading grows by the full turn_rate;
    // 178 + 10 wraps to -172. A y of exactly 0, straight ahead or straight behind, leaves the
    // heading alone.
    if (local_target.y < 0) heading += turn_rate;
    if (heading > 180) heading -= 360;
    if (local_target.y > 0) heading -= turn_rate;
    if (heading < -180) heading += 360;
    if (z > position.z) pitch -= 1;
    else if (z < position.z) pitch += 1;
    pitch = std::clamp(pitch, -85, 85);
}

void Mover::mover_update(int32_t x, int32_t y, int32_t z) {
    move_step();
    turn_toward(x, y, z);
}

void Projectile::step() {
    if (life > 0) {
        position.x += velocity.x;
        position.y += velocity.y;
        position.z += velocity.z;
        life -= 1;
    }
}

void Projectile::set_target(int32_t x, int32_t y, int32_t z, int32_t, int32_t, int32_t) { aim_point = Vec3{x, y, z}; }

PlayerMissile::PlayerMissile() : Mover(0, 0, 0, 0, 0, 0, 0, 2) { turn_rate = 10; }

void PlayerMissile::missile_velocity(Vec3& out, int32_t h, int32_t, int32_t p) const {
    const int32_t hs = trunc_mul(cos_f(p), speed);
    out.x = trunc_mul(cos_f(h), hs);
    out.y = trunc_mul(sin_f(h), hs);
    out.z = 2 * sin_i(p);
}
