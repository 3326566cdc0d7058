/*
 * Runs a mission object from waking to wreck: updates steer it and fire, drawings project it and
 * count its timers. hit_points carries the life state between the two: destruction makes it
 * negative, entity_update then sinks the object, and entity_draw counts it up to 0, after which
 * only shots are drawn. The drawing also leaves screen_position behind for the gun test, so aim is
 * judged against the last projected picture. Steering must come before firing, because the fire
 * test reads local_target.
 */
#include "mission/objects/entity.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mission/objects/glue.h"

Entity::Entity(int32_t x, int32_t y, int32_t z, int32_t heading_, int32_t roll_, int32_t pitch_, int32_t speed_,
               int32_t hit_points_, int32_t shot_count_, int32_t turn_rate_)
    : Mover(x, y, z, heading_, roll_, pitch_, speed_, turn_rate_),
      hit_points(hit_points_),
      shot_count(std::max(shot_count_, 0)),
      base_speed(speed_) {
    // Uses the clamped member, not the argument: a negative count cast to size_t would ask for a
    // huge array.
    shots = new EntityShot[size_t(shot_count)];
}

Entity::~Entity() { delete[] shots; }

void Entity::set_state(int32_t x, int32_t y, int32_t z, int32_t h, int32_t r, int32_t p, int32_t s, int32_t t) {
    entity_set_state(x, y, z, h, r, p, s, t);
}

void Entity::entity_set_state(int32_t x, int32_t y, int32_t z, int32_t h, int32_t r, int32_t p, int32_t s, int32_t t) {
    mover_set(x, y, z, h, r, p, s, t);
    // entity_update recomputes speed from base_speed at each awake step, so setting speed alone
    // would not last.
    base_speed = s;
}

int32_t Entity::ground_here() const { return world ? world->ground_level(position.x, position.y) : 0; }

int32_t Entity::screen_x() const {
    return screen_in_pixels ? screen_position.x : combat::view_centre_x() + screen_position.x;
}

int32_t Entity::screen_y() const { return screen_in_pixels ? screen_position.y : 160 - screen_position.y; }

int32_t Entity::model_radius() const { return combat::model_radius(model_index); }

void Entity::step_shots() {
    for (int32_t i = 0; i < shot_count; ++i) shots[i].step();
}

void Entity::sink_step() {
    velocity = Vec3{0, 0, -5};
    position.z -= 5;
    roll += 1;
    if (roll > 180) roll -= 360;
}

void Entity::dying_roll_step() {
    roll += 5;
    if (roll > 180) roll -= 360;
    // This comes on top of the +1 in entity_draw, so an object that goes through both each round
    // climbs from -10 to 0 in five rounds.
    hit_points += 1;
}

void Entity::entity_update(int32_t px, int32_t py, int32_t pz) {
    if (hit_points > 0) {
        const int32_t floor = ground_here() + 200;
        if (position.z < floor) position.z = floor;
        const int32_t d = vec3_max_axis_distance(position, px, py, pz);
        if (d < 30000) awake = 1;
        if (!awake) return;
        // With base_speed 40 this gives 80 beyond 15000, 200 from 8001 to 15000 and 120 closer in.
        // Working from base_speed keeps the factors from compounding step after step.
        if (d > 15000) speed = base_speed * 2;
        else if (d > 8000) speed = base_speed * 5;
        else speed = base_speed * 3;
        mover_update(px, py, pz);
        fire_at_player(px, py, pz);
        step_shots();
    }
    if (hit_points < 0) sink_step();
}

EntityShot* Entity::free_shot(bool life_zero_only) {
    for (int32_t i = 0; i < shot_count; ++i) {
        if (life_zero_only ? shots[i].life == 0 : shots[i].life <= 0) return &shots[i];
    }
    return nullptr;
}

void Entity::entity_fire_at_player(int32_t px, int32_t py, int32_t pz) {
    // local_target.x comes from the steering just done: negative means the player is behind, and
    // no shot is fired.
    if (local_target.x < 0) return;
    if (vec3_max_axis_distance(position, px, py, pz) > 10000) return;
    EntityShot* shot = free_shot(true);
    if (!shot) return;
    const int32_t index = int32_t(shot - shots);
    // The array index picks the side: shot 0 starts at heading - 90, shot 1 at heading + 90.
    const int32_t side = (index & 1) ? heading + 90 : heading - 90;
    const int32_t k = trunc_mul(cos_f(pitch), 20);
    const Vec3 offset{trunc_mul(cos_f(side), k), trunc_mul(sin_f(side), k), trunc_mul(sin_f(pitch), 20)};
    const int32_t m = trunc_mul(cos_f(pitch), 250);
    const Vec3 f{trunc_mul(cos_f(heading), m), trunc_mul(sin_f(heading), m), trunc_mul(sin_f(pitch), 250)};
    // Starts one full velocity step ahead of the side point. At 250 a step for 30 steps, the shot
    // covers about 7500 more before its life runs out.
    shot->position = Vec3{position.x + offset.x + f.x, position.y + offset.y + f.y, position.z + offset.z + f.z};
    shot->velocity = f;
    shot->unused = Vec3{0, 0, 0};
    shot->life = 30;
}

int32_t Entity::apply_damage(int32_t damage, int32_t dying_value, bool set_damage_timer) {
    hit_points -= damage;
    if (hit_points > 0) {
        if (world) world->play_sample(kSampleHit);
        if (set_damage_timer) damage_timer = 10;
        return 1;
    }
    if (world) world->play_sample(kSampleExplode);
    // Overkill is discarded: 20 points hit for 50 become -30 and then dying_value, so the dying
    // phase does not depend on the size of the blow. Exactly 0 left also counts as destroyed.
    hit_points = dying_value;
    return is_target ? 2 : 1;
}

bool Entity::under_gun_sight() const {
    if (hit_points <= 0) return false;
    // The real screen position, whether or not the last drawing turned the
    // projected centre into pixels.
    if (abs_diff(screen_x(), 320) >= 20) return false;
    if (abs_diff(screen_y(), 160) >= 20) return false;
    return screen_position.z > 0 && screen_position.z < 8000;
}

bool Entity::point_inside(const Vec3& point, int32_t radius) const {
    if (hit_points <= 0 || model_index == -1) return false;
    const int32_t r = std::max(radius, model_radius());
    return vec3_max_axis_distance(position, point.x, point.y, point.z) <= r;
}

int32_t Entity::entity_hit_by_gun(int32_t damage) {
    if (!under_gun_sight()) return 0;
    return apply_damage(damage, -10, false);
}

int32_t Entity::entity_hit_test_point(const Vec3& point, int32_t radius, int32_t damage) {
    if (!point_inside(point, radius)) return 0;
    return apply_damage(damage, -10, true);
}

void Entity::draw_shots(const CameraView& cam) {
    static const int32_t kSizes[3] = {20, 20 / 2, 20 / 3};
    static const int32_t kColours[3] = {39, 38, 37};
    const int32_t cx = combat::view_centre_x();
    for (int32_t i = 0; i < shot_count; ++i) {
        EntityShot& s = shots[i];
        s.aim_point = Vec3{cam.x, cam.y, cam.z};
        // Only the first part of the flight is drawn: lives 30 down to 21.
        if (s.life <= 20) continue;
        const Vec3 v = s.velocity;
        const Vec3 u{v.x / 5, v.y / 5, v.z / 5};
        const Vec3 h{v.x / 2, v.y / 2, v.z / 2};
        // For a velocity of 250 along x, u is 50 and h is 125, so a lies 225 ahead of the shot and
        // b 350; the tips a - u and b + u make the streak run from 175 to 400.
        const Vec3 a{s.position.x + h.x + 2 * u.x, s.position.y + h.y + 2 * u.y, s.position.z + h.z + 2 * u.z};
        const Vec3 b{a.x + h.x, a.y + h.y, a.z + h.z};
        for (int band = 0; band < 3; ++band) {
            const int32_t e = kSizes[band];
            const Vec3 pts[6] = {
                {a.x, a.y, a.z + e}, {a.x - u.x, a.y - u.y, a.z - u.z}, {a.x, a.y, a.z - e},
                {b.x, b.y, b.z - e}, {b.x + u.x, b.y + u.y, b.z + u.z}, {b.x, b.y, b.z + e},
            };
            int32_t xs[6], ys[6], depth = 0;
            for (int k = 0; k < 6; ++k) {
                const combat::Projected p = combat::project(pts[k].x - cam.x, pts[k].y - cam.y, pts[k].z - cam.z,
                                                            cam.heading, cam.roll, cam.pitch);
                xs[k] = cx + p.x;
                ys[k] = 160 - p.y;
                depth = p.depth;
            }
            if (depth > 0) combat::fill_polygon(xs, ys, 6, kColours[band]);
        }
    }
}

bool Entity::draw_model(const CameraView& cam) {
    combat::Projected p{};
    if (!combat::draw_model(p, position.x - cam.x, position.y - cam.y, position.z - cam.z, cam.heading, cam.roll,
                            cam.pitch, heading, roll, pitch, model_index))
        return false;
    screen_position = Vec3{p.x, p.y, p.depth};
    screen_in_pixels = 0;
    return true;
}

int32_t Entity::marker_size(const CameraView& cam) const {
    const int32_t d = std::max(abs_diff(position.x, cam.x), abs_diff(position.y, cam.y));
    // Whole thousands shrink the size: 2500 away gives 5 - 2 = 3, and 4000 or more gives 1.
    return std::clamp(5 - d / 1000, 1, 5);
}

void Entity::to_pixels() {
    if (screen_in_pixels) return;
    screen_position.x = combat::view_centre_x() + screen_position.x;
    screen_position.y = 160 - screen_position.y;
    screen_in_pixels = 1;
}

void Entity::draw_brackets(int32_t x, int32_t y, int32_t o) const {
    // Distance of the four triangle tips from the centre; the falling timer pulls them in. For o =
    // 2 it goes from 46 at timer 40 to 7 at timer 1.
    const int32_t s = marker_timer + 3 * o;
    auto tri = [](int32_t ax, int32_t ay, int32_t b1x, int32_t b1y, int32_t b2x, int32_t b2y) {
        combat::line(ax, ay, b1x, b1y, 5);
        combat::line(ax, ay, b2x, b2y, 5);
        combat::line(b1x, b1y, b2x, b2y, 5);
    };
    tri(x, y + s, x - 2 * o, y + s + 3 * o, x + 2 * o, y + s + 3 * o);
    tri(x, y - s, x - 2 * o, y - s - 3 * o, x + 2 * o, y - s - 3 * o);
    tri(x + s, y, x + s + 3 * o, y - 2 * o, x + s + 3 * o, y + 2 * o);
    tri(x - s, y, x - s - 3 * o, y - 2 * o, x - s - 3 * o, y + 2 * o);
}

void Entity::draw_marker(int32_t o, int32_t, int32_t label_range) {
    const int32_t x = screen_position.x, y = screen_position.y;
    const int32_t depth = screen_position.z;
    if (depth > label_range) {
        combat::pixel(x, y, 17);
        combat::rect(x - 5 * o, y - 3 * o, x + 5 * o, y + 3 * o, 17);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", int(depth / 1000));
        combat::text(x - 2 * int32_t(std::strlen(buf)), y + 4, buf, 17);
        marker_timer = 0;
        lockable = 0;
        return;
    }
    if (is_target) combat::text(x - 2 * 6, y + 4, "target", 17);
    if (marker_timer == 0) {
        marker_timer = 50;
        lockable = 1;
    } else if (marker_timer == 1) {
        lockable = 1;
    }
    const int32_t v = marker_timer;
    // Goes 50, 40, 30, 20, 10 and then 1, not 0, because 0 would restart the countdown at the next
    // drawing. The lock is therefore complete at the fifth drawing in a row.
    marker_timer = std::max(v - 10, 1);
    if (!world || !world->take_lock_marker()) return;
    // True only in the drawing that brings the timer to 1, so a held lock does not repeat the
    // sound and warning.
    if (v != 1 && marker_timer == 1) {
        world->play_sample(kSampleLock);
        world->raise_warning(1, 10);
    }
    if (marker_timer == 1 && frame_counter % 2 == 0) return;
    draw_brackets(x, y, o);
}

int32_t Entity::entity_draw(int32_t cx, int32_t cy, int32_t cz, int32_t a, int32_t b, int32_t c, int32_t marker_range,
                            int32_t label_range) {
    const CameraView cam{cx, cy, cz, a, b, c};
    frame_counter = (frame_counter + 1) % 10000;
    draw_shots(cam);
    if (hit_points == 0) return 0;
    const bool projected = draw_body(cam);
    int32_t result = 0;
    if (hit_points > 0) {
        const Vec3 sp = screen_position;
        // Tested while screen_position still holds offsets from the view centre; after to_pixels
        // the same limits would be compared with pixels. Leaving this window drops the lock.
        if (projected && sp.z > 1 && sp.z < marker_range && abs_diff(sp.x, 0) < 170 && abs_diff(sp.y, 0) < 100) {
            to_pixels();
            draw_marker(marker_size(cam), marker_range, label_range);
        } else {
            marker_timer = 0;
            lockable = 0;
        }
    } else {
        if (projected) to_pixels();
        // By itself this takes ten drawings from -10 to 0, and the tenth still returns 1.
        hit_points += 1;
        result = 1;
    }
    if (damage_timer > 0) damage_timer -= 1;
    return result;
}
