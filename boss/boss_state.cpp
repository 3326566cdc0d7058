/*
 * Fits the mission's frame loop to the boss arena with a set of fixed parameters and three hooks:
 * one draws the dome, one holds the player inside it and one shares out the boss's hit points. The
 * pool treats the first three ground objects as one target and reports its end by setting
 * targets_left to 0.
 */
#include "boss/boss_state.h"

#include <algorithm>
#include <cmath>

#include "engine/base/scan_codes.h"
#include "mission/objects/entity.h"

MissionParams boss_params() {
    MissionParams p;
    // The bounds check takes its wall radius from this value, while the dome is built from its own
    // unit, also 1000 by default. Change both together, or the wall no longer lies on the drawn
    // lines.
    p.cell_size = 1000;  // the arena's unit R
    p.ceiling = 20000;
    p.climb_divisor = 2;
    p.floor_height = 0;
    p.ground_clearance = 50;  // floor height 50
    p.shot_reach_ground = 100;
    p.shot_reach_air = 100;
    p.shot_damage = 1;
    p.explosion_size = 30;
    p.structure_explosion_size = 20;
    for (int32_t& c : p.smoke_colour) c = 31;
    p.launch_offset_z = -50;
    p.hits_count_targets = false;
    p.square_ends = false;
    p.ground_crash_ends = false;
    p.refill_chord = false;
    p.effects_rise = -10;
    p.effects_first = true;
    p.map_grid_step = 20;
    p.map_width_cells = 32;  // the arena's floor is 32 R wide
    p.map_air_needs_awake = false;
    p.menu_confirm_key = sc::kEnter;
    p.menu_esc_leaves = false;
    p.fuel_period = 1000;
    p.burst_at_hit_points = true;
    return p;
}

void BossState::draw_world(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch) {
    arena_dome_draw(dome, x, y, z, heading, roll, pitch);
}

void BossState::cockpit_bounds_step() { arena_bounds_check(*this); }

void BossState::after_object_steps() { boss_hit_pool(*this); }

// Damage to one part drains the last part first: 1500, 2000 and 2000 add up to 5500 and are dealt
// again as 2000, 2000 and 1500.
void boss_pool_deal(int32_t& hp0, int32_t& hp1, int32_t& hp2, int32_t& objectives) {
    if (hp0 < 0 || hp1 < 0 || hp2 < 0) return;  // a part is being destroyed
    const int64_t t = int64_t(hp0) + hp1 + hp2;
    if (t == 0) {
        objectives = 0;
    } else if (t < 2000) {
        hp0 = int32_t(t);
        hp1 = hp2 = 0;
    } else if (t < 4000) {
        hp0 = 2000;
        hp1 = int32_t(t - 2000);
        hp2 = 0;
    } else {
        hp0 = hp1 = 2000;
        hp2 = int32_t(std::min<int64_t>(t - 4000, INT32_MAX));
    }
}

void boss_hit_pool(MissionState& s) {
    if (s.ground_count < 3) return;
    Entity* const* p = s.ground_objects;
    if (!p[0] || !p[1] || !p[2]) return;
    boss_pool_deal(p[0]->hit_points, p[1]->hit_points, p[2]->hit_points, s.targets_left);
}

int32_t arena_distance(const Vec3& p, int32_t unit) {
    const int64_t c = 16 * int64_t(unit);
    const int64_t dx = p.x - c, dy = p.y - c, dz = p.z;
    const unsigned __int128 sum =
        (unsigned __int128)(dx * dx) + (unsigned __int128)(dy * dy) + (unsigned __int128)(dz * dz);
    // Below this bound the sum is under 2^62, so the 64-bit steps that follow cannot overflow.
    if (sum >= (unsigned __int128)INT32_MAX * INT32_MAX) return INT32_MAX;
    const uint64_t q = uint64_t(sum);
    // A double holds 53 bits, so the root of a large sum can be slightly off; the two loops bring
    // it to the exact whole part.
    uint64_t r = uint64_t(std::sqrt(double(q)));
    while (r * r > q) --r;
    while ((r + 1) * (r + 1) <= q) ++r;
    return int32_t(r);
}

namespace {

void wall_hit(MissionState& s) {
    s.health -= 10;
    s.shake = 15;
    s.play_sample(kSampleHitMe);
    s.danger_sound_count = 0;
    // Undoes the move that touched the wall, and the negative speed then backs the player away.
    s.position = s.last_position;
    s.speed = -10;
}

}  // namespace

void arena_bounds_check(MissionState& s) {
    const int32_t r = s.params.cell_size > 0 ? s.params.cell_size : 1000;
    // Measured once, before wall_hit puts the player back. With r = 1000, 15000 warns and 16000
    // also hits; towards the centre, 3000 warns and 2000 also hits.
    const int64_t d = arena_distance(s.position, r);
    if (d >= 15 * int64_t(r)) s.raise_warning(kWarnShake, 10);
    if (d >= 16 * int64_t(r)) wall_hit(s);
    if (d <= 2 * int64_t(r)) wall_hit(s);
    if (d <= 3 * int64_t(r)) s.raise_warning(kWarnShake, 10);
    s.ground_limit = s.params.floor_height + s.params.ground_clearance;
    if (s.position.z > s.params.ceiling) s.position.z = s.params.ceiling;
    // Off the arena map: the upper bound is tested on x only.
    if (s.position.x < 0 || s.position.y < 0 || s.position.x / r > 255) s.raise_warning(kWarnOutOfRange, 10);
}
