// The technical room's loadout record: the equipment being refitted, the
// rules of its keys, the load and armour rule, and the record's display
// state (the moving marker, the blinking and rotating colours).
//
// The record is filled from the campaign's ProgressRecord when the room
// opens and written back whole when it closes; in between only the record
// changes.
#pragma once

#include <cstdint>

#include "engine/base/progress.h"

struct ImageSlot;

namespace rooms {

constexpr int kAnchors = 17;
constexpr int kTechFrames = 32;

struct LoadoutRecord {
    int32_t cursor = 0;  // field 0 second level, 1 gun level, 2..5 ammunition kinds 0..3
    int32_t gun_level_choice = 0;
    int32_t second_level_choice = 0;
    int32_t weapon_selection = 0;
    int32_t gun_level = 0;
    int32_t second_level = 0;
    int32_t ammunition[4] = {};
    int32_t completed_count = 0;
    int32_t ammunition_weight[4] = {50, 60, 80, 75};
    int32_t second_level_weight[3] = {-500, -1000, -2000};
    int32_t gun_level_weight[3] = {200, 500, 1000};
    int32_t blink_level = 32;
    int32_t blink_step = -1;
    ImageSlot** frames = nullptr;
    int32_t armour = 0;
    int32_t load = 10;
    int32_t fuel = 0;
    int32_t armour_max = 200;
    int32_t capacity = 10000;
    int32_t anchor_x[kAnchors] = {388, 510, 399, 509, 399, 509, 15, 157, 157, 6, 130, 254, 10, 144, 173, 180, 282};
    int32_t anchor_y[kAnchors] = {66, 66, 200, 200, 289, 289, 253, 275, 292, 315, 315, 315, 29, 224, 86, 149, 249};
    int32_t editing = 0;
    int32_t frame_count = 0;
    int32_t move_timer = 10;
    int32_t marker_x = 146;
    int32_t marker_y = 139;
};

// Fills the record from the campaign state.  completed is the number of
// completed missions (the caller also refreshes the experience with it).
// Levels outside 0..2 and a weapon selection outside 0..3 become 0; the
// counts of kinds not yet available become 0.
void loadout_init(LoadoutRecord& r, const ProgressRecord& p, int32_t completed);
// Armour, fuel, both levels, weapon selection and the four counts back into
// the campaign state.
void loadout_commit(LoadoutRecord& r, ProgressRecord& p);

// load and armour from the confirmed levels, the counts and the fuel.
void loadout_update_load(LoadoutRecord& r);

enum class TechSound { none, cursor, confirm, change, leave };
struct TechKeyResult {
    TechSound sound = TechSound::none;
    bool refused = false;  // Left/Right on a kind not yet available
};
// One key: code, and for code 0 the extended key's scan code.  Also makes
// the weapon selection follow the cursor.
TechKeyResult loadout_key(LoadoutRecord& r, int code, int scan);

// Kind k (0..3) may be edited and is shown.
inline bool kind_available(const LoadoutRecord& r, int k) { return k <= r.completed_count; }

// Display state, once a frame.
int32_t marker_target_x(const LoadoutRecord& r);
int32_t marker_target_y(const LoadoutRecord& r);
// Moves the marker two thirds of the way to its target; false when it
// already stood there.
bool marker_step(LoadoutRecord& r);
// blink_level 3, 2, 1, 2, 3, 4, 3, ... from the entry values.
void blink_step(LoadoutRecord& r);
// x of the armour marker.
int32_t armour_marker_x(const LoadoutRecord& r);

}  // namespace rooms
