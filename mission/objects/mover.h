// Movers (bodies that steer toward a point), straight-flying shots and the
// player's missiles.
//
// Angles are whole degrees; a mover's heading counts from +x toward -y (the
// sine look-ups give the sine of the negated angle), a negative pitch climbs.
// Speeds are world units per fixed step.
#pragma once

#include <cstdint>

#include "engine/base/trig.h"

class Entity;

// Largest of the three absolute axis differences: every range test of the
// combat objects uses it.  Never negative.
int32_t vec3_max_axis_distance(const Vec3& v, int32_t x, int32_t y, int32_t z);
// Vector of length d (up to truncation) along a heading and pitch.
void polar_to_vec3(Vec3& out, int32_t distance, int32_t heading, int32_t pitch);

class Mover {
public:
    Vec3 position{};
    Vec3 velocity{};
    // The steering point in the body's frame after the last steering step:
    // x ahead, y to the side (negative: the turn goes toward larger heading).
    Vec3 local_target{};
    int32_t heading = 0;
    int32_t roll = 0;
    int32_t pitch = 0;
    int32_t speed = 0;
    int32_t turn_rate = 0;

    Mover() = default;
    Mover(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch, int32_t speed,
          int32_t turn_rate);
    virtual ~Mover() = default;

    // Virtual operations.  A program's own classes replace them.
    virtual void set_state(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch, int32_t speed,
                           int32_t turn_rate);
    virtual void update(int32_t x, int32_t y, int32_t z);

    // The base behaviours, callable by name from any subclass.
    void mover_set(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch, int32_t speed,
                   int32_t turn_rate);
    // One steering step toward a world point: move along heading and pitch
    // at the current speed, then turn_toward the point.
    void mover_update(int32_t x, int32_t y, int32_t z);
    // The turn alone, from the current position: local_target, heading by
    // turn_rate toward the point's side (wrapped into -180..180), pitch by 1
    // toward its height (clamped to -85..85).  Missiles home with it.
    void turn_toward(int32_t x, int32_t y, int32_t z);
    // The move alone: velocity from heading, pitch and speed; position += it.
    void move_step();
};

// A straight-flying shot; live while life > 0.
class Projectile {
public:
    Vec3 position{};
    Vec3 velocity{};
    Vec3 unused{};
    Vec3 aim_point{};
    int32_t life = 0;

    Projectile() = default;
    virtual ~Projectile() = default;
    // position += velocity and life - 1 while life > 0.
    virtual void step();
    // Stores the point; the rest is accepted and ignored.
    virtual void set_target(int32_t x, int32_t y, int32_t z, int32_t = 0, int32_t = 0, int32_t = 0);
    void projectile_step() { Projectile::step(); }
};

// The shots every entity owns as one array.
class EntityShot : public Projectile {
public:
    ~EntityShot() override = default;
};

class PlayerMissile : public Mover {
public:
    // > 0 flying, 0 ready, < 0 spent and counting back up (expire sets -10).
    int32_t life = 0;
    int32_t weapon_kind = 3;  // the weapon record's kind (also its model slot)
    int32_t damage = 100;
    int32_t hit_radius = 0;  // set at launch
    int32_t smoke_count = 0;
    int32_t smoke_kind = 0;
    Entity* target_entity = nullptr;

    // Idle in its rack: all vectors and angles 0, speed 0, turn rate 10.
    PlayerMissile();

    // Velocity at this body's speed; the vertical part is 2 x sin_i(pitch)
    // whatever the speed, and roll plays no part.
    void missile_velocity(Vec3& out, int32_t heading, int32_t roll, int32_t pitch) const;
    void missile_expire() { life = -10; }
    // A missile is seen only through its smoke.
    void missile_draw(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const {}
};

// A float truncated toward zero; values beyond the int32 range (only absurd
// coordinates from a bad object map reach them) are held at its ends.
inline int32_t trunc_to_i32(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Float look-up times an integer, truncated toward zero.
inline int32_t trunc_mul(float table_value, int32_t v) { return trunc_to_i32(table_value * static_cast<float>(v)); }

// |a - b| without overflow, held at INT32_MAX.
inline int32_t abs_diff(int32_t a, int32_t b) {
    const int64_t d = int64_t(a) - int64_t(b);
    const int64_t m = d < 0 ? -d : d;
    return m > INT32_MAX ? INT32_MAX : int32_t(m);
}
