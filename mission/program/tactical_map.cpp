/*
 * Draws a square map over the right part of the finished scene, so it has to run after the view
 * and before the present. Every mark goes through map_offset, which scales a world coordinate to
 * the 300 pixels of the map's side. The frame and grid come first, then ground objects, air
 * objects and the player's dart, so later marks lie on top. One blink colour is picked per call
 * and shared by the targets and the dart.
 */
#include "mission/program/tactical_map.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/draw2d.h"
#include "engine/base/hangul.h"
#include "engine/render/terrain.h"
#include "mission/objects/entity.h"
#include "mission/program/mission_state.h"

int32_t map_blink_phase = 0;
const int32_t kMapBlinkColours[8] = {7, 8, 9, 10, 10, 9, 8, 7};

// Multiplies before dividing, in 64 bits, to keep precision without overflow. With 1000 units a
// cell and 256 cells, world 128000 gives 38400000 / 1000 / 256 = 150, the middle of the map.
int32_t map_offset(int32_t world, int32_t cell_size, int32_t width_cells) {
    if (cell_size <= 0) cell_size = 1000;
    if (width_cells <= 0) width_cells = 256;
    return int32_t(int64_t(world) * 300 / cell_size / width_cells);
}

void tactical_map(MissionState& s, int32_t) {
    const int32_t cell = s.terrain && s.terrain->cell_size > 0 ? s.terrain->cell_size : s.params.cell_size;
    const int32_t blink = kMapBlinkColours[map_blink_phase & 7];
    const int32_t width = s.params.map_width_cells;
    auto mx = [cell, width](int32_t x) { return 320 + map_offset(x, cell, width); };
    auto my = [cell, width](int32_t y) { return 10 + map_offset(y, cell, width); };

    fill_rect(320, 10, 620, 310, 0);
    draw_rect(318, 8, 622, 312, 15);
    draw_rect(320, 10, 620, 310, 16);
    // A step of zero would never end the grid loop, hence the fallback to 10.
    const int32_t step = s.params.map_grid_step > 0 ? s.params.map_grid_step : 10;
    for (int32_t k = 0; k < 300; k += step) {
        draw_line(320 + k, 10, 320 + k, 310, 16);
        draw_line(320, 10 + k, 620, 10 + k, 16);
    }

    const int32_t ground = std::clamp(s.ground_count, 0, int32_t(CombatWorld::kListMax));
    for (int32_t i = 0; i < ground; ++i) {
        const Entity* e = s.ground_objects[i];
        // Dying objects, with negative hit points, drop off the map along with dead ones.
        if (!e || e->hit_points <= 0) continue;
        const int32_t px = mx(e->position.x), py = my(e->position.y);
        draw_rect(px - 2, py - 2, px + 2, py + 2, e->is_target ? blink : 15);
    }
    const int32_t air = std::clamp(s.air_count, 0, int32_t(CombatWorld::kListMax));
    for (int32_t i = 0; i < air; ++i) {
        const Entity* e = s.air_objects[i];
        if (!e || (s.params.map_air_needs_awake && !e->awake) || e->hit_points <= 0) continue;
        const int32_t px = mx(e->position.x), py = my(e->position.y);
        draw_triangle(px, py - 2, px - 2, py + 2, px + 2, py + 2, e->is_target ? blink : 15);
    }

    // The player's dart: tip 10 ahead along the heading, back corners 5
    // behind and 5 to either side, notched to the position.
    const float px = float(mx(s.position.x)), py = float(my(s.position.y));
    // At heading 0 the tip is at (px, py - 10) and the back corners are at (px - 5, py + 5) and
    // (px + 5, py + 5).
    const int32_t h = s.heading;
    const float ax = 5.0f * cos_f(h), ay = 5.0f * sin_f(h);
    const float dx = 10.0f * cos_f(h - 90), dy = 10.0f * sin_f(h - 90);
    const int32_t tx = int32_t(px + dx), ty = int32_t(py + dy);
    const int32_t lx = int32_t(px - ax - dx / 2), ly = int32_t(py - ay - dy / 2);
    const int32_t rx = int32_t(px + ax - dx / 2), ry = int32_t(py + ay - dy / 2);
    const int32_t ix = int32_t(px), iy = int32_t(py);
    draw_line(lx, ly, tx, ty, blink);
    draw_line(rx, ry, tx, ty, blink);
    draw_line(lx, ly, ix, iy, blink);
    draw_line(rx, ry, ix, iy, blink);

    map_blink_phase = (map_blink_phase + 1) % 8;

    char buf[32];
    std::snprintf(buf, sizeof buf, "target %d", int(s.targets_left));
    hangul_text_draw(330, 20, buf, 15);
}
