// Entity: a mission object (ground or air target).  The base class carries
// the fighter behaviour: terrain floor, wake latch, distance-dependent speed,
// steering toward the player and firing from alternate sides; the two hit
// tests; and the drawing of the object with its shots and lock-on marker.
//
// Eight virtual operations: set_state, update, the destructor, draw,
// hit_test_point, hit_by_gun, fire_at_player (and the Mover's own).  The
// base behaviours are also plain members (entity_update, entity_draw, ...)
// and the drawing and damage are split into protected helpers, so another
// program's classes can replace one operation and keep the rest.
#pragma once

#include <cstdint>

#include "mission/objects/mover.h"
#include "mission/objects/world.h"

constexpr int32_t target_label_range() { return 10000; }
constexpr int32_t target_marker_range() { return 30000; }

// A camera: position and view angles in project_point order.
struct CameraView {
    int32_t x, y, z;
    int32_t heading, roll, pitch;
};

class Entity : public Mover {
public:
    int32_t model_index = -1;   // model table slot; -1 none
    int32_t frame_counter = 0;  // drawings, 0..9999
    int32_t marker_timer = 0;   // 0 none, 50 down to 1 (locked)
    // Centre as the last drawing projected it: x, y relative to the view
    // centre (y up) unless screen_in_pixels, then screen pixels; z depth.
    Vec3 screen_position{};
    int32_t screen_in_pixels = 0;
    int32_t hit_points = 0;    // > 0 alive, < 0 dying, 0 dead
    int32_t damage_timer = 0;  // 10 after a point hit it survived
    int32_t shot_count = 0;
    EntityShot* shots = nullptr;  // owned array of shot_count
    int32_t lockable = 0;
    int32_t kind = 0;       // type code mod 100
    int32_t is_target = 0;  // type code / 100
    CombatWorld* world = nullptr;
    int32_t base_speed = 0;
    int32_t awake = 0;  // wake latch (another program may use the word as it likes)

    Entity(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch, int32_t speed,
           int32_t hit_points, int32_t shot_count, int32_t turn_rate);
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // ---- virtual operations
    void set_state(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch, int32_t speed,
                   int32_t turn_rate) override;
    void update(int32_t px, int32_t py, int32_t pz) override { entity_update(px, py, pz); }
    // Returns 1 when the object was dying at this drawing.
    virtual int32_t draw(int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch,
                         int32_t marker_range, int32_t label_range) {
        return entity_draw(cx, cy, cz, heading, roll, pitch, marker_range, label_range);
    }
    // 0 no hit, 1 hit, 2 hit that destroyed a mission target.
    virtual int32_t hit_test_point(const Vec3& point, int32_t radius, int32_t damage) {
        return entity_hit_test_point(point, radius, damage);
    }
    virtual int32_t hit_by_gun(int32_t damage) { return entity_hit_by_gun(damage); }
    virtual void fire_at_player(int32_t px, int32_t py, int32_t pz) { entity_fire_at_player(px, py, pz); }

    // ---- the base behaviours
    void entity_set_state(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch, int32_t speed,
                          int32_t turn_rate);
    void entity_update(int32_t px, int32_t py, int32_t pz);
    int32_t entity_draw(int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch,
                        int32_t marker_range, int32_t label_range);
    int32_t entity_hit_test_point(const Vec3& point, int32_t radius, int32_t damage);
    int32_t entity_hit_by_gun(int32_t damage);
    void entity_fire_at_player(int32_t px, int32_t py, int32_t pz);

    // Ground level under the object (the world's; 0 without a world).
    int32_t ground_here() const;
    // Where the last drawing put the centre on the screen, in pixels.
    int32_t screen_x() const;
    int32_t screen_y() const;
    // Model radius of model_index (0 without a model).
    int32_t model_radius() const;

protected:
    // projectile_step on every shot.
    void step_shots();
    // Dying motion of the fighter: sink 5 and roll 1 a step.
    void sink_step();
    // roll += 5 (wrapped) and hit_points + 1: the dying step of several classes.
    void dying_roll_step();
    // Takes damage; survivor: hit sample (and damage_timer 10 when asked),
    // 1; destroyed: explosion sample, hit_points = dying_value, 2 for a
    // mission target else 1.
    int32_t apply_damage(int32_t damage, int32_t dying_value, bool set_damage_timer);
    // Gun window: alive, within 19 pixels of the sight (320, 160) on the
    // screen, 0 < depth < 8000.
    bool under_gun_sight() const;
    // Point test: alive, has a model, every axis within max(radius, model radius).
    bool point_inside(const Vec3& point, int32_t radius) const;

    // Drawing helpers, in entity_draw's order.
    void draw_shots(const CameraView& cam);
    // model_draw into screen_position; false when the model was not projected.
    bool draw_model(const CameraView& cam);
    // What entity_draw draws for the object itself (draw_model; another
    // stage may draw it otherwise), and the size 1..5 of its box and marker
    // (from the horizontal distance to the camera).
    virtual bool draw_body(const CameraView& cam) { return draw_model(cam); }
    virtual int32_t marker_size(const CameraView& cam) const;
    void to_pixels();
    // Distance box or lock marker with size o (1..5) at the pixel centre.
    void draw_marker(int32_t o, int32_t marker_range, int32_t label_range);
    void draw_brackets(int32_t x, int32_t y, int32_t o) const;
    // The first shot whose life is 0 (or 0 and below), null when none.
    EntityShot* free_shot(bool life_zero_only);
};
