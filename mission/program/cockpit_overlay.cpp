/*
 * Draws the cockpit panel from the mission state and runs the life of a warning.
 * cockpit_overlay_draw widens the drawn rows, calls the parts in order and puts the rows back. The
 * health gauge and the shake test can raise warnings, so warning_update runs after them to show,
 * sound and count down what is set. Blinking parts follow the low bit of frame_counter.
 */
#include "mission/program/cockpit_overlay.h"

#include <algorithm>
#include <cstring>

#include "engine/base/draw2d.h"
#include "engine/base/hangul.h"
#include "engine/base/image.h"
#include "engine/base/sprite.h"
#include "engine/base/zbuf.h"
#include "mission/objects/entity.h"
#include "mission/objects/mover.h"
#include "mission/program/mission_state.h"
#include "engine/base/scan_codes.h"

namespace {

bool odd_frame(const MissionState& s) { return (s.frame_counter & 1) != 0; }

int32_t image_height(const MissionState& s, int32_t index) {
    if (index < 0 || index >= s.image_count || index >= CombatWorld::kImages || !s.images[index]) return 0;
    return s.images[index]->height;
}

// Without a control setup the key comes from the default table, where keys follow the ten options:
// index 10 + 4 = 14.
int32_t accelerate_key(const MissionState& s) {
    return s.control_setup ? s.control_setup->accelerate_key()
                           : kControlDefaults[ControlSetup::kOptions + ControlSetup::kAccelerate];
}

void radar_dot(const Vec3& p, const MissionState& s, int32_t colour) {
    int32_t x = 0, y = 0;
    // Subtracting as unsigned makes far-apart coordinates wrap, where a signed subtraction could
    // overflow with undefined results.
    if (radar_point(int32_t(uint32_t(p.x) - uint32_t(s.position.x)), int32_t(uint32_t(p.y) - uint32_t(s.position.y)),
                    s.heading, x, y))
        put_pixel(x, y, colour);
}

}  // namespace

const char* warning_text(int32_t code) {
    static const char* const kTexts[7] = {nullptr, "LOCK", "FIRE", "WARRING", "PULL UP", "DANGER", "OUT OF RANGE"};
    return (code >= 1 && code <= 6) ? kTexts[code] : nullptr;
}

// Centres the text on x 320 at 9 pixels a character: LOCK is 36 wide and starts at 302.
int32_t warning_text_x(const char* text) { return 320 - (9 * int32_t(std::strlen(text))) / 2; }

void panel_image(const MissionState& s, int32_t index, int32_t x, int32_t y, int32_t mode) {
    // Indices come from game values (weapon, digits, segments): one the
    // image file did not have is not drawn.
    if (index < 0 || index >= s.image_count || index >= CombatWorld::kImages || !s.images[index]) return;
    sprite_draw_anchored(s.images[index], x, y, mode, 0, sprite_default_buffer());
}

bool radar_point(int32_t dx, int32_t dy, int32_t heading, int32_t& px, int32_t& py) {
    const int32_t c = cos_i(heading), sn = sin_i(heading);
    // The 64-bit products keep large offsets from overflowing before the shift divides by 256. If
    // c is 256 and sn is 0, dx 8000 gives u 8000 and px 551.
    const int32_t u = int32_t((int64_t(dx) * c + int64_t(dy) * sn) >> 8);
    const int32_t v = int32_t((int64_t(dy) * c - int64_t(dx) * sn) >> 8);
    px = 541 + u / 800;
    py = 305 - v / 800;
    return px >= 486 && px <= 597 && py >= 264 && py <= 346;
}

void cockpit_frame_draw(MissionState& s) {
    panel_image(s, 23, image_height(s, 23), 400, 5);
    // The x here depends on the height of image 25, the piece drawn next, not on that of image 24.
    // An absent image counts as height 0.
    panel_image(s, 24, 650 - image_height(s, 25), 400, 5);
    panel_image(s, 25, 640, 400, 5);
}

void health_gauge_draw(MissionState& s) {
    // Health 100 gives 19 and health 31 gives 5, the highest value treated as low; 32 already
    // gives 6.
    const int32_t seg = s.health * 19 / 100;
    panel_image(s, 39, 339, 320, 3);
    if (seg <= 5) {
        if (odd_frame(s)) {
            panel_image(s, 45, 346, 327, 3);
            panel_image(s, 34, 94, 328, 1);
        }
        // Outside the blink test, so the warning is raised on even frames too while health is low.
        s.raise_warning(kWarnDanger, 10000);
    }
    for (int32_t i = 0; i <= seg; ++i) {
        // The top segment has its own image, 41 in the low zone and 40 above it. With seg 7,
        // segments 0..5 use 43, 6 uses 42 and 7 uses 40.
        const int32_t k = i <= 5 ? (i == seg ? 41 : 43) : (i == seg ? 40 : 42);
        panel_image(s, k, 349, 365 - 2 * i, 3);
    }
}

void heat_gauge_draw(MissionState& s) {
    // One step per 3 units of heat, full at 90. The blinking image needs n above 20, so it starts
    // at heat 63.
    const int32_t n = std::min(s.gun_heat / 3, 30);
    for (int32_t i = 0; i < n; ++i) panel_image(s, i < 7 ? 14 : (i < 19 ? 15 : 16), 170 + 3 * i, 312, 3);
    if (n > 20 && odd_frame(s)) panel_image(s, 17, 192, 325, 3);
}

void weapon_readout_draw(MissionState& s) {
    const int32_t w = s.weapon_selection;
    if (w < 0 || w > 3) return;
    const int32_t p = odd_frame(s) ? 1 : 0;
    panel_image(s, 19 + w, 396, 376, 3);
    // Each weapon has a pair of images that alternate by frame: weapon 2 switches between 30 and
    // 31.
    panel_image(s, 26 + 2 * w + p, 433, 354, 1);
    panel_image(s, 10 + w, 399, 316, 3);
    const int32_t v = s.ammunition[w];
    if (v < 0) return;
    // Image indices 0..9 serve as the digits, with leading zeros kept: 47 shows as 047. Only the
    // last three digits fit, so 1234 shows as 234.
    panel_image(s, (v / 100) % 10, 434, 378, 3);
    panel_image(s, (v / 10) % 10, 447, 378, 3);
    panel_image(s, v % 10, 460, 378, 3);
}

void radar_draw(MissionState& s) {
    // Holding the count to the list size keeps the loop inside the array, and a negative count
    // draws nothing.
    const int32_t air = std::clamp(s.air_count, 0, int32_t(CombatWorld::kListMax));
    for (int32_t i = 0; i < air; ++i)
        if (s.air_objects[i] && s.air_objects[i]->hit_points > 0) radar_dot(s.air_objects[i]->position, s, 5);
    const int32_t ground = std::clamp(s.ground_count, 0, int32_t(CombatWorld::kListMax));
    for (int32_t i = 0; i < ground; ++i)
        if (s.ground_objects[i] && s.ground_objects[i]->hit_points > 0) radar_dot(s.ground_objects[i]->position, s, 31);
    const int32_t missiles = std::clamp(s.missile_count, 0, int32_t(MissionState::kMaxMissiles));
    for (int32_t i = 0; i < missiles; ++i)
        if (s.missiles[i] && s.missiles[i]->life > 0) radar_dot(s.missiles[i]->position, s, 14);
}

void warning_update(MissionState& s) {
    if (odd_frame(s))
        if (const char* t = warning_text(warning_code)) hangul_text_draw(warning_text_x(t), 170, t, 5);
    // Tested before the decrement, so a timer of 10 sounds on this call, a higher one when it gets
    // down to 10, and one that starts lower stays silent.
    if (warning_timer == 10) {
        if (warning_code == kWarnDanger && s.danger_sound_count < 3) {
            s.play_sample(kSampleDanger);
            s.danger_sound_count += 1;
        }
        if (warning_code == kWarnPullUp) {
            s.play_sample(kSampleDanger);
            s.pull_up_count += 1;
        }
    }
    // A timer of 1 drops to 0 below, and the code is cleared on the next call, after the word has
    // had its turn to be drawn.
    if (warning_timer == 0) warning_code = kWarnNone;
    warning_timer -= 1;
    if (warning_timer < 0) warning_timer = 0;
}

void cockpit_overlay_draw(MissionState& s) {
    // These row limits are shared with other drawing, so each path out must restore them; an early
    // return added below would leave 0..400 in force.
    const int32_t saved_first = first_drawn_row, saved_last = last_drawn_row;
    first_drawn_row = 0;
    last_drawn_row = 400;
    if (s.key(sc::kF1) && s.key(sc::kLShift)) s.overlay_visible = (s.overlay_visible + 1) % 2;
    if (s.overlay_visible != 0) {
        cockpit_frame_draw(s);
        health_gauge_draw(s);
        if (s.key(accelerate_key(s))) panel_image(s, 18, 180, 357, 3);
        if (s.shake > 0) {
            s.raise_warning(kWarnShake, 10);
            if (odd_frame(s)) panel_image(s, 34, 94, 328, 1);
        }
        heat_gauge_draw(s);
        weapon_readout_draw(s);
        radar_draw(s);
        warning_update(s);
    }
    first_drawn_row = saved_first;
    last_drawn_row = saved_last;
}
