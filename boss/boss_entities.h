// The boss stage's object classes: the mission's classes with the arena's
// behaviours.  Every class draws itself the boss way (a destroyed object
// blinks in two flat colours while its blink count lasts; the box and the
// lock marker size follow the depth); the firing classes share the boss hit
// tests (which start the blink) and its aimed shot.  The blink count lives
// in the word the mission program uses as its wake latch.
#pragma once

#include <algorithm>
#include <cstdint>

#include "mission/objects/enemies.h"
#include "mission/objects/placement.h"

// Kinds 1..11 of the arena: lists, hit points, shots, speeds, the records
// of kinds 9 and 10 placing two and three parts, an objective for every
// record above 100, heights as recorded.
const ClassTable& boss_class_table();

// The aimed shot of every firing boss class: nothing while the player is
// behind or more than 20000 away (largest axis); else the first free shot
// leaves from the side (heading -90 for even records, +90 for odd ones) at
// 1/30 of the way to the player a step, for 100 steps.
void boss_fire_at_player(Entity& e, int32_t px, int32_t py, int32_t pz);

template <class Base>
class BossDrawn : public Base {
public:
    using Base::Base;
    int32_t blink_count() const { return this->awake; }

protected:
    bool draw_body(const CameraView& cam) override;
    int32_t marker_size(const CameraView&) const override {
        return std::clamp(5 - this->screen_position.z / 1000, 1, 5);
    }
};

// Draws a model in two colours (5 lit, 1 in shadow) into the entity's screen
// position: the blinking form.
bool boss_draw_two_colour(Entity& e, const CameraView& cam);

template <class Base>
bool BossDrawn<Base>::draw_body(const CameraView& cam) {
    if (this->awake <= 0) return this->draw_model(cam);
    // Every other drawing shows nothing and keeps the last screen position.
    if (this->frame_counter % 2 == 0) return false;
    return boss_draw_two_colour(*this, cam);
}

template <class Base>
class BossCommon : public BossDrawn<Base> {
public:
    using BossDrawn<Base>::BossDrawn;
    int32_t hit_by_gun(int32_t damage) override {
        const int32_t before = this->hit_points;
        const int32_t r = this->entity_hit_by_gun(damage);
        if (before > 0 && this->hit_points < 0) this->awake = 3;
        return r;
    }
    int32_t hit_test_point(const Vec3& point, int32_t radius, int32_t damage) override {
        const int32_t before = this->hit_points;
        const int32_t r = this->entity_hit_test_point(point, radius, damage);
        if (before > 0 && this->hit_points < 0) this->awake = 3;
        return r;
    }
    void fire_at_player(int32_t px, int32_t py, int32_t pz) override { boss_fire_at_player(*this, px, py, pz); }
};

// Kind 1: always awake, floor 200, speed x4 / x2 / x1 by distance; falls 5
// a step while dying; counts the blink down.
class BossFighter : public BossCommon<Fighter> {
public:
    using BossCommon<Fighter>::BossCommon;
    void update(int32_t px, int32_t py, int32_t pz) override;
};

// Kind 2: steers and fires at its own speed, climbing and diving.
class BossFlakMover : public BossCommon<FlakMover> {
public:
    using BossCommon<FlakMover>::BossCommon;
    void update(int32_t px, int32_t py, int32_t pz) override;
};

// Kind 3: acts within 20000 only (dying too), at its own speed.
class BossInterceptor : public BossCommon<Interceptor> {
public:
    using BossCommon<Interceptor>::BossCommon;
    void update(int32_t px, int32_t py, int32_t pz) override;
};

// Kind 4: idle while the player's own coordinates all lie within 10000 of
// the origin; else drifts away from the player's side at height 10.
class BossGroundChaser : public BossCommon<GroundChaser> {
public:
    using BossCommon<GroundChaser>::BossCommon;
    void update(int32_t px, int32_t py, int32_t pz) override;
};

// Kind 5: the mission's low flyer (300 over the floor).
class BossLowFlyer : public BossCommon<LowFlyer> {
public:
    using BossCommon<LowFlyer>::BossCommon;
};

// Kind 8: the drift of kind 4 at its own pitch, gated the same way.
class BossSteadyFlyer : public BossCommon<SteadyFlyer> {
public:
    using BossCommon<SteadyFlyer>::BossCommon;
    void update(int32_t px, int32_t py, int32_t pz) override;
};

// Kinds 6 and 7, 9..11: the mission's, drawn the boss way (they never blink).
class BossLandmark : public BossDrawn<Landmark> {
public:
    using BossDrawn<Landmark>::BossDrawn;
};
class BossStructure : public BossDrawn<Structure> {
public:
    using BossDrawn<Structure>::BossDrawn;
};
