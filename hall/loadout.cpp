/*
 * Holds the rules of the technical room, working on a LoadoutRecord between loadout_init and
 * loadout_commit. loadout_key changes choices and counts, loadout_update_load derives load and
 * armour from the confirmed values, and marker_step and blink_step advance the display. Sounds and
 * refusals are handed back in TechKeyResult, so the caller plays them. loadout_key does not
 * recompute the load itself, so loadout_update_load has to run after a change.
 */
#include "hall/loadout.h"

#include "engine/base/scan_codes.h"
#include "scene/draw.h"

namespace rooms {

namespace {
constexpr int kSpace = 32, kEsc = 27;

// Level choice one lower or higher; up to 2 completed missions it stops at
// the completed count, from 3 on it wraps through 0..2.
int32_t level_down(int32_t v, int32_t completed) {
    --v;
    // Going down wraps at once, unlike going up: with 1 mission completed, 0 goes to 1, and with 2
    // or more it goes to 2.
    if (v < 0) v = completed < 2 ? completed : 2;
    return v;
}
int32_t level_up(int32_t v, int32_t completed) {
    ++v;
    if (completed <= 2) {
        if (v > completed) v = completed;
    } else if (v > 2) {
        v = 0;
    }
    return v;
}
}  // namespace

void loadout_init(LoadoutRecord& r, const ProgressRecord& p, int32_t completed) {
    r = LoadoutRecord{};
    // Must be set before the ammunition loop, because kind_available compares each kind with it.
    r.completed_count = completed;
    r.armour = p.armour;
    r.fuel = p.fuel;
    r.gun_level = equipment_choice_or_zero(p.gun_level, 2);
    r.weapon_selection = equipment_choice_or_zero(p.weapon_selection, 3);
    r.second_level = equipment_choice_or_zero(p.second_level, 2);
    for (int k = 0; k < 4; ++k) r.ammunition[k] = kind_available(r, k) ? p.ammunition[k] : 0;
    r.marker_x = (r.anchor_x[12] + r.anchor_x[16]) / 2;
    r.marker_y = (r.anchor_y[12] + r.anchor_y[16]) / 2;
}

void loadout_commit(LoadoutRecord& r, ProgressRecord& p) {
    r.frames = nullptr;
    p.armour = r.armour;
    p.fuel = r.fuel;
    p.gun_level = r.gun_level;
    p.weapon_selection = r.weapon_selection;
    p.second_level = r.second_level;
    for (int k = 0; k < 4; ++k) p.ammunition[k] = r.ammunition[k];
}

void loadout_update_load(LoadoutRecord& r) {
    // Example with the default weights: 10 of kind 0 (500), gun level 0 (200), second level 0
    // (-500) and fuel 100 (1000) give load 1200 and armour 200 * 8800 / 10000 = 176. Armour is not
    // clamped: a load above capacity can make it negative, and a negative load can lift it over
    // armour_max.
    int64_t load = 0;
    for (int k = 0; k < 4; ++k) load += int64_t(r.ammunition[k]) * r.ammunition_weight[k];
    load += r.gun_level_weight[equipment_choice_or_zero(r.gun_level, 2)];
    load += r.second_level_weight[equipment_choice_or_zero(r.second_level, 2)];
    load += 10 * int64_t(r.fuel);
    r.load = int32_t(load);
    r.armour = int32_t(int64_t(r.armour_max) * (int64_t(r.capacity) - r.load) / r.capacity);
}

TechKeyResult loadout_key(LoadoutRecord& r, int code, int scan) {
    TechKeyResult out;
    const int last = code == 0 ? scan : code;
    if (code == 0) {
        if (r.editing == 0) {
            switch (scan) {
            case sc::kLeft: r.cursor -= 1, out.sound = TechSound::cursor; break;
            case sc::kRight: r.cursor += 1, out.sound = TechSound::cursor; break;
            case sc::kUp: r.cursor -= 2, out.sound = TechSound::cursor; break;
            case sc::kDown: r.cursor += 2, out.sound = TechSound::cursor; break;
            default: break;
            }
            r.move_timer = 10;
            // The fields form two columns, so Up and Down move by 2. Leaving the range goes to the
            // opposite end, not to the same column: Up from 1 gives -1, then 5.
            if (r.cursor < 0) r.cursor = 5;
            if (r.cursor > 5) r.cursor = 0;
        } else if (scan == sc::kLeft || scan == sc::kRight) {
            const bool up = scan == sc::kRight;
            if (r.cursor == 0) {
                r.second_level_choice = up ? level_up(r.second_level_choice, r.completed_count)
                                           : level_down(r.second_level_choice, r.completed_count);
            } else if (r.cursor == 1) {
                r.gun_level_choice = up ? level_up(r.gun_level_choice, r.completed_count)
                                        : level_down(r.gun_level_choice, r.completed_count);
            } else {
                const int k = r.cursor - 2;
                if (kind_available(r, k)) {
                    int32_t& n = r.ammunition[k];
                    n += up ? 1 : -1;
                    if (n < 0) n = 0;
                    if (n > 99) n = 99;
                } else {
                    out.refused = true;
                }
            }
            out.sound = TechSound::change;
        }
    }
    if (last == kEsc) {
        out.sound = TechSound::leave;
    } else if (last == kSpace) {
        // The first Space opens the field and the second confirms it. Levels are edited in their
        // choice fields and count only once confirmed, while ammunition counts change immediately.
        if (r.editing) {
            if (r.cursor == 0) r.second_level = r.second_level_choice;
            if (r.cursor == 1) r.gun_level = r.gun_level_choice;
            r.editing = 0;
            out.sound = TechSound::confirm;
        } else {
            r.editing = 1;
        }
    }
    if (r.cursor >= 2) r.weapon_selection = r.cursor - 2;
    // With 1 mission completed, cursor 5 asks for kind 3 but the selection becomes 1. On the two
    // level fields the selection keeps its value.
    if (r.weapon_selection > r.completed_count) r.weapon_selection = r.completed_count;
    return out;
}

int32_t marker_target_x(const LoadoutRecord& r) { return r.anchor_x[r.cursor == 0 ? 13 : r.cursor == 1 ? 14 : 15]; }
int32_t marker_target_y(const LoadoutRecord& r) { return r.anchor_y[r.cursor == 0 ? 13 : r.cursor == 1 ? 14 : 15]; }

bool marker_step(LoadoutRecord& r) {
    const int32_t tx = marker_target_x(r), ty = marker_target_y(r);
    if (r.marker_x == tx && r.marker_y == ty) return false;
    const int32_t dx = 2 * (tx - r.marker_x) / 3, dy = 2 * (ty - r.marker_y) / 3;
    // A distance of 1 gives 2 / 3 = 0, so the marker is set on the target; otherwise it would stay
    // one pixel short for good. From 139 to 224 the first step is 56, giving 195.
    r.marker_x = dx ? r.marker_x + dx : tx;
    r.marker_y = dy ? r.marker_y + dy : ty;
    if (r.move_timer > 0) --r.move_timer;
    return true;
}

void blink_step(LoadoutRecord& r) { scene::pulse_step(r.blink_level, r.blink_step, scene::kGlowPulse); }

int32_t armour_marker_x(const LoadoutRecord& r) {
    if (r.armour <= 0) return r.anchor_x[6];
    return r.anchor_x[6] + int32_t(int64_t(r.armour) * 245 / r.armour_max);
}

}  // namespace rooms
