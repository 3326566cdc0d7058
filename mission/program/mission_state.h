// The record of one running mission: the player's aircraft (which doubles as
// the cockpit camera), the views, the object pools and lists, the weapons and
// the control settings.
#pragma once

#include <cstdint>

#include "engine/base/keyboard.h"
#include "engine/base/scan_codes.h"
#include "engine/base/trig.h"
#include "mission/objects/world.h"
#include "mission/program/controls.h"

class GunSprites;
class PlayerMissile;
struct Sky;

// One of the four missile kinds a launch takes its values from.
struct WeaponRecord {
    int32_t kind;
    int32_t life;
    int32_t speed;
    int32_t turn_rate;
};

// The values a stage built on this record may choose for itself (the boss
// stage uses other ones).  Everything the step rules need besides the state.
struct MissionParams {
    int32_t cell_size = 1000;          // world units per map cell
    int32_t step_length = 6;           // hundredths of a second per step
    int32_t max_steps_per_frame = 10;  // catch-up bound after a stall
    int32_t counter_wrap = 3600;       // frame and fuel counters run 0..wrap-1
    int32_t fuel_period = 250;         // fuel falls when its counter hits a multiple
    int32_t ceiling = 5000;            // highest altitude
    int32_t look_floor = 1000;         // lowest altitude while a look view flies on
    int32_t look_ceiling = 5000;       // highest altitude while a look view flies on
    int32_t climb_divisor = 5;         // cockpit flight: z += velocity z / this
    int32_t floor_height = 0;          // ground level when there is no terrain
    int32_t ground_clearance = 50;     // ground_limit = ground + this
    int32_t pull_up_height = 500;      // PULL UP below this
    int32_t map_cells = 256;           // OUT OF RANGE outside 0..map_cells-1
    int32_t square_margin = 10;        // the mission fails this many cells outside
    int32_t other_view_hit_radius = 500;
    int32_t other_view_damage = 100;
    int32_t shot_reach_ground = 500;  // enemy shots on the player
    int32_t shot_reach_air = 100;
    int32_t shot_damage = 2;                // health one enemy shot takes
    int32_t explosion_size = 10;            // explosions' distance divisor
    int32_t structure_explosion_size = 20;  // the same for a dying ground kind 7
    int32_t smoke_colour[4] = {31, 21, 36, 10};
    int32_t missile_count = 2;
    int32_t launch_offset_z = -1;    // missile start below the aircraft
    bool hits_count_targets = true;  // a destroyed mission target lowers targets_left
    bool square_ends = true;         // leaving the map square ends the stage
    bool ground_crash_ends = true;   // else the aircraft is held at its ground limit
    bool refill_chord = true;
    // Smoke puffs rise by this a drawing (negative: they sink), and are drawn
    // before the gun flash and the pools instead of after them.
    int32_t effects_rise = 10;
    bool effects_first = false;
    // Tactical map: grid spacing in pixels, the map's width in cells, and
    // whether air objects show only once awake.
    int32_t map_grid_step = 10;
    int32_t map_width_cells = 256;
    bool map_air_needs_awake = true;
    // Pause menu: the key that confirms a choice; whether Esc leaves it.
    int32_t menu_confirm_key = sc::kSpace;
    bool menu_esc_leaves = true;
    // Look views: a dying object shows image hit points + 16 of the image
    // table (else the fireball frame of its dying count).
    bool burst_at_hit_points = false;
};

// Program-wide warning pair: what the cockpit overlay shows and for how many
// frames (1 LOCK, 2 FIRE, 3 WARRING, 4 PULL UP, 5 DANGER, 6 OUT OF RANGE).
extern int32_t warning_code;
extern int32_t warning_timer;
enum WarningCode : int32_t {
    kWarnNone = 0,
    kWarnLock = 1,
    kWarnFire = 2,
    kWarnShake = 3,
    kWarnPullUp = 4,
    kWarnDanger = 5,
    kWarnOutOfRange = 6,
};
// Set by the first object that draws its lock brackets in a step.
extern int32_t lock_marker_drawn;
// Gun steps plus missile launches, for the hit rate; starts at 1.
extern int32_t shots_fired;

// A second camera: the look views' angles, and the player's own pose while
// the missile camera runs.
struct SavedView {
    int32_t heading = 0, roll = 0, pitch = 0;
    Vec3 position{};
};

enum ViewMode : int32_t {
    kViewCockpit = 0,
    kViewMissile = 1,
    kViewLookAround = 2,
    kViewRight = 3,
    kViewLeft = 4,
    kViewBack = 5,
};

// The combat world holds the player's pose, the terrain, the object lists and
// pools, the cockpit images and the effect samples.
struct MissionState : CombatWorld {
    static constexpr int kMaxMissiles = 8;
    static constexpr int kImageMax = 127;

    MissionParams params;

    int32_t gun_heat = 0;
    int32_t gun_heat_limit = 100;
    int32_t saved_pitch = 0;
    int32_t arrow_key = 0;
    Vec3 velocity{};
    int32_t ground_limit = 0;
    Vec3 launch_offset{};
    SavedView saved_view;
    int32_t view_mode = kViewCockpit;
    int32_t followed_missile = 0;
    int32_t missile_count = 2;
    WeaponRecord weapons[4] = {{3, 100, 500, 10}, {7, 100, 500, 20}, {8, 100, 500, 2}, {9, 100, 500, 20}};
    int32_t top_speed = 200;
    int32_t speed = 30;
    int32_t turn_step = 1;
    int32_t health = 100;
    Sky* sky = nullptr;
    GunSprites* gun_sprites = nullptr;
    PlayerMissile* missiles[kMaxMissiles] = {};
    int32_t frame_counter = 0;
    int32_t overlay_visible = 1;
    int32_t previous_arrow_key = 0;
    Vec3 last_position{10000, 10000, 1000};
    Vec3 blast_offset{};
    int32_t shake = 0;
    int32_t fuel = 99;
    int32_t paused = 0;
    int32_t terrain_visible = 1;
    int32_t levelling = 1;
    int32_t gun_level = 0;
    int32_t weapon_selection = 0;
    int32_t second_level = 0;
    int32_t ammunition[4] = {20, 0, 0, 0};
    int32_t danger_sound_count = 0;
    int32_t pull_up_count = 0;
    int32_t target_bearing = 0;
    int32_t missile_weight[4] = {50, 60, 80, 75};
    int32_t second_level_credit[3] = {-500, -1000, -2000};
    int32_t gun_weight[3] = {200, 500, 1000};
    ControlSetup* control_setup = nullptr;

    // Step slots run since the start, modulo counter_wrap: the fuel clock.
    // Fuel follows time (one slot per step length), not drawn frames.
    int32_t fuel_clock = 0;

    // The key table the steps read (the keyboard handler's KeyState).
    uint8_t* keys = nullptr;

    // ---- weapons, hits and the cockpit read-outs (object_steps, overlay)
    // Nearest mission target of the current cockpit step: found flag and its
    // offset from the player (height ignored); lives for one step.
    int32_t nearest_found = 0;
    Vec3 nearest_offset{};

    // Ground under a point: the terrain's, or the stage's floor without one.
    int32_t ground_level(int32_t x, int32_t y) const override;

    // ---- what a stage built on this record changes in the shared step and
    // frame code
    // The world under the objects for a camera (the terrain by default).
    virtual void draw_world(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch);
    // After the cockpit move: the map-square warning by default.
    virtual void cockpit_bounds_step();
    // After both object lists have been stepped in the cockpit.
    virtual void after_object_steps() {}

    void raise_warning(int32_t code, int32_t timer) override;
    bool take_lock_marker() override;
    bool key(int code) const { return code >= 0 && code < kKeyStateSize && keys && keys[code] != 0; }
    // A key read as pressed acts once: its entry is cleared.
    bool take_key(int code) { return kbd_take(keys, code); }
};

// Load of the equipment and the top speed it leaves (integer arithmetic).
int32_t mission_load(const MissionState& s);
int32_t top_speed_for_load(int32_t load);

// Levels and selection taken from campaign files index small tables: values
// outside them fall back to 0.
void clamp_equipment(MissionState& s);
