/*
 * Turns the equipment and fuel into a load and a top speed, and supplies default answers for
 * ground height, world drawing and the map edge that a stage can override. Warnings and the lock
 * marker live in program-wide variables rather than in the record. A later warning replaces an
 * earlier one.
 */
#include "mission/program/mission_state.h"

#include "engine/base/progress.h"
#include "engine/render/terrain.h"

int32_t warning_code = 0;
int32_t warning_timer = 0;
int32_t lock_marker_drawn = 0;
int32_t shots_fired = 1;

int32_t mission_load(const MissionState& s) {
    int32_t load = 0;
    for (int w = 0; w < 4; ++w) load += s.ammunition[w] * s.missile_weight[w];
    const int32_t g = (s.gun_level >= 0 && s.gun_level < 3) ? s.gun_level : 0;
    const int32_t l = (s.second_level >= 0 && s.second_level < 3) ? s.second_level : 0;
    return load + s.gun_weight[g] + s.second_level_credit[l] + 10 * s.fuel;
}

// With the starting equipment the load is 20 * 50 + 200 - 500 + 10 * 99 = 1690, so the result is
// 8310 * 200 / 10000 = 166.
int32_t top_speed_for_load(int32_t load) { return int32_t((int64_t(10000) - load) * 200 / 10000); }

void clamp_equipment(MissionState& s) {
    s.gun_level = equipment_choice_or_zero(s.gun_level, 2);
    s.second_level = equipment_choice_or_zero(s.second_level, 2);
    s.weapon_selection = equipment_choice_or_zero(s.weapon_selection, 3);
}

int32_t MissionState::ground_level(int32_t x, int32_t y) const {
    return terrain ? CombatWorld::ground_level(x, y) : params.floor_height;
}

void MissionState::raise_warning(int32_t code, int32_t timer) {
    warning_code = code;
    warning_timer = timer;
}

bool MissionState::take_lock_marker() {
    if (lock_marker_drawn) return false;
    lock_marker_drawn = 1;
    return true;
}

void MissionState::draw_world(int32_t x, int32_t y, int32_t z, int32_t h, int32_t r, int32_t p) {
    if (terrain) terrain_draw(terrain, x, y, z, h, r, p);
}

void MissionState::cockpit_bounds_step() {
    const int32_t c = params.cell_size;
    const Vec3& p = position;
    // The signs are tested first because -1 / 1000 is 0 and would pass as cell 0.
    if (p.x < 0 || p.y < 0 || p.x / c > params.map_cells - 1 || p.y / c > params.map_cells - 1)
        raise_warning(kWarnOutOfRange, 10);
}
