// The eight enemy classes.  Each replaces the update; the stationary ones
// also the two hit tests and the fire operation.  Another program derives
// from these and replaces what it needs (its behaviours are public members).
#pragma once

#include "mission/objects/entity.h"

// Air, type 1: the base fighter behaviour.
class Fighter : public Entity {
public:
    using Entity::Entity;
};

// Ground, type 2: turns toward the player and throws steep flak.
class FlakMover : public Entity {
public:
    using Entity::Entity;
    void update(int32_t px, int32_t py, int32_t pz) override { flak_mover_update(px, py, pz); }
    void fire_at_player(int32_t px, int32_t py, int32_t pz) override { flak_mover_fire_at_player(px, py, pz); }
    void flak_mover_update(int32_t px, int32_t py, int32_t pz);
    void flak_mover_fire_at_player(int32_t px, int32_t py, int32_t pz);
};

// Air, type 3: the fighter behaviour, only within 20000.
class Interceptor : public Entity {
public:
    using Entity::Entity;
    void update(int32_t px, int32_t py, int32_t pz) override { interceptor_update(px, py, pz); }
    void interceptor_update(int32_t px, int32_t py, int32_t pz);
};

// Ground, type 4: turns away from the player's side, hugs the ground.
class GroundChaser : public Entity {
public:
    using Entity::Entity;
    void update(int32_t px, int32_t py, int32_t pz) override { ground_chaser_update(px, py, pz); }
    void ground_chaser_update(int32_t px, int32_t py, int32_t pz);
};

// Ground, type 5: flies 300 above the ground within 20000 (horizontally).
class LowFlyer : public Entity {
public:
    using Entity::Entity;
    void update(int32_t px, int32_t py, int32_t pz) override { low_flyer_update(px, py, pz); }
    void low_flyer_update(int32_t px, int32_t py, int32_t pz);
};

// Ground, type 6: can be neither damaged nor destroyed.
class Landmark : public Entity {
public:
    using Entity::Entity;
    void update(int32_t, int32_t, int32_t) override { hit_points = 10; }
    int32_t hit_test_point(const Vec3&, int32_t, int32_t) override { return 0; }
    int32_t hit_by_gun(int32_t) override { return 0; }
    void fire_at_player(int32_t, int32_t, int32_t) override {}
};

// Ground, types 7, 9, 10, 11: still; a long dying phase.
class Structure : public Entity {
public:
    using Entity::Entity;
    void update(int32_t, int32_t, int32_t) override {
        if (hit_points < 0) hit_points += 1;
    }
    int32_t hit_test_point(const Vec3& point, int32_t radius, int32_t damage) override {
        return structure_hit_test_point(point, radius, damage);
    }
    int32_t hit_by_gun(int32_t damage) override { return structure_hit_by_gun(damage); }
    void fire_at_player(int32_t, int32_t, int32_t) override {}
    int32_t structure_hit_test_point(const Vec3& point, int32_t radius, int32_t damage);
    int32_t structure_hit_by_gun(int32_t damage);
};

// Air, type 8: like GroundChaser, at its own pitch.
class SteadyFlyer : public Entity {
public:
    using Entity::Entity;
    void update(int32_t px, int32_t py, int32_t pz) override { steady_flyer_update(px, py, pz); }
    void steady_flyer_update(int32_t px, int32_t py, int32_t pz);
};

// The shared step of SteadyFlyer and GroundChaser: while the player's own
// coordinates leave the box of 10000 around the origin (largest axis)
// drift_away_move, and true; else false.
bool drift_away_step(Entity& e, int32_t px, int32_t py, int32_t pz, int32_t p);
// The move without the gate: one step at pitch p, then 2 degrees away from
// the player's side.
void drift_away_move(Entity& e, int32_t px, int32_t py, int32_t p);
