// Gun heat and gun hits, missile launches, homing, hits and the blast jolt.
#include "tests/mission_b/fixture.h"

#include "engine/base/scan_codes.h"
#include "mission/program/weapons.h"

namespace {

using Weapons = MissionB;

TEST_F(Weapons, GunHeatsWhileHeldUpToItsLimitAndCoolsWhenReleased) {
    keys_[sc::kSpace] = 1;
    for (int i = 0; i < 105; ++i) gun_heat_step(s_);
    EXPECT_EQ(s_.gun_heat, 100);
    EXPECT_EQ(s_.count(kSampleGun), 100);  // silent once at the limit
    EXPECT_EQ(shots_fired, 101);
    keys_[sc::kSpace] = 0;
    gun_heat_step(s_);
    EXPECT_EQ(s_.gun_heat, 99);
    s_.gun_heat = 1;
    gun_heat_step(s_);
    gun_heat_step(s_);
    EXPECT_EQ(s_.gun_heat, 0);  // never below 0
}

TEST_F(Weapons, GunStartsOneTracerPerDrawnFrameAndStillCountsWithAllSlotsBusy) {
    keys_[sc::kSpace] = 1;
    gun_heat_step(s_);
    gun_heat_step(s_);
    EXPECT_EQ(s_.gun_sprites->slots[0], 0);
    EXPECT_EQ(s_.gun_sprites->slots[1], -1);  // same frame: no second tracer
    for (int32_t& v : s_.gun_sprites->slots) v = 2;
    s_.gun_sprites->fired = 0;
    gun_heat_step(s_);
    EXPECT_EQ(s_.gun_heat, 3);
    EXPECT_EQ(shots_fired, 4);
    for (int32_t v : s_.gun_sprites->slots) EXPECT_EQ(v, 2);
}

TEST_F(Weapons, GunHitsTheFirstObjectUnderTheSightOfEachListAtTheLastTracerFrame) {
    auto centre = [](StillEntity* e, int32_t depth) {
        e->screen_position = Vec3{320, 160, depth};
        e->screen_in_pixels = 1;
    };
    StillEntity* a1 = add(false, 0, 0, 0, 3, 1);
    StillEntity* a2 = add(false, 0, 0, 0, 3);
    StillEntity* g1 = add(true, 0, 0, 0, 1, 1);
    StillEntity* far = add(true, 0, 0, 0, 3);
    centre(a1, 5000);
    centre(a2, 5000);
    centre(g1, 5000);
    centre(far, 8000);
    gun_hit_step(s_);  // no tracer at frame 3: nothing
    EXPECT_EQ(a1->hit_points, 3);
    s_.gun_sprites->slots[2] = 3;
    gun_hit_step(s_);
    EXPECT_EQ(a1->hit_points, 2);
    EXPECT_EQ(a2->hit_points, 3);    // the scan of a list stops at its first hit
    EXPECT_EQ(g1->hit_points, -10);  // destroyed: a target counted down once
    EXPECT_EQ(s_.targets_left, 1);
    gun_hit_step(s_);
    EXPECT_EQ(s_.targets_left, 1);
    EXPECT_EQ(far->hit_points, 3);  // depth 8000 is out of the gun's reach
}

TEST_F(Weapons, LaunchTakesTheLockSetsTheMissileAndRecomputesTopSpeed) {
    StillEntity* locked = add(true, 30000, 10000, 0, 3, 1);
    locked->lockable = 1;
    keys_[sc::kAlt] = 1;
    weapon_fire_step(s_);
    EXPECT_EQ(keys_[sc::kAlt], 0);
    const PlayerMissile& m = *s_.missiles[0];
    EXPECT_EQ(m.life, 100);
    EXPECT_EQ(m.target_entity, locked);
    EXPECT_EQ(locked->lockable, 0);
    EXPECT_EQ(m.heading, 0);  // view heading 90 counts from +y
    EXPECT_EQ(s_.launch_offset.x, 0);
    EXPECT_EQ(s_.launch_offset.y, 49);
    EXPECT_EQ(s_.launch_offset.z, -1);
    EXPECT_EQ(m.position.y, 10049);
    EXPECT_EQ(m.damage, 50);
    EXPECT_EQ(m.hit_radius, 200);
    EXPECT_EQ(s_.top_speed, 166);  // load 1690 with this missile still counted
    EXPECT_EQ(s_.ammunition[0], 19);
    EXPECT_EQ(warning_code, kWarnFire);
    EXPECT_EQ(warning_timer, 10);
    EXPECT_EQ(shots_fired, 2);
    EXPECT_EQ(s_.count(kSampleMissile), 1);
}

TEST_F(Weapons, LaunchKeyWithoutAmmunitionOrFreeMissileLaunchesNothing) {
    StillEntity* locked = add(false, 0, 0, 0, 3);
    locked->lockable = 1;
    s_.ammunition[0] = 0;
    keys_[sc::kAlt] = 1;
    weapon_fire_step(s_);
    EXPECT_EQ(keys_[sc::kAlt], 0);  // the press is used up
    EXPECT_EQ(locked->lockable, 1);
    EXPECT_EQ(s_.missiles[0]->life, 0);

    s_.ammunition[0] = 5;
    s_.missiles[0]->life = 40;
    s_.missiles[1]->life = 40;
    keys_[sc::kAlt] = 1;
    weapon_fire_step(s_);
    EXPECT_EQ(locked->lockable, 0);  // the lock is spent all the same
    EXPECT_EQ(s_.ammunition[0], 5);
    EXPECT_TRUE(s_.played.empty());
    EXPECT_EQ(warning_code, 0);
}

TEST_F(Weapons, OverloadedLaunchLeavesNoTopSpeedRatherThanANegativeOne) {
    s_.ammunition[0] = 250;  // load far above capacity
    keys_[sc::kAlt] = 1;
    weapon_fire_step(s_);
    EXPECT_EQ(s_.top_speed, 0);
}

TEST_F(Weapons, NextWeaponKeyCyclesThroughFour) {
    s_.weapon_selection = 3;
    keys_[sc::kZ] = 1;
    weapon_select_step(s_);
    EXPECT_EQ(s_.weapon_selection, 0);
    EXPECT_EQ(keys_[sc::kZ], 0);
}

TEST_F(Weapons, UnguidedMissileFliesStraightLeavesSixPuffsAndIsReadyAfterItsLife) {
    PlayerMissile& m = *s_.missiles[1];
    m.life = 100;
    m.speed = 500;
    m.heading = 0;
    m.position = Vec3{0, 0, 1000};
    for (int i = 0; i < 100; ++i) missile_step(s_, true);
    EXPECT_EQ(m.life, 0);
    EXPECT_EQ(m.position.x, 50000);
    EXPECT_EQ(m.position.y, 0);
    int puffs = 0;
    for (const Effect& e : effects) puffs += e.life > 0;
    EXPECT_EQ(puffs, 6);
}

TEST_F(Weapons, HomingTurnsByTheTurnRateTowardTheTarget) {
    StillEntity* t = add(true, 1000, 1000, 0, 3);
    PlayerMissile& m = *s_.missiles[0];
    m.life = 50;
    m.speed = 0;
    m.turn_rate = 10;
    m.heading = 0;
    m.position = Vec3{0, 0, 0};
    m.target_entity = t;
    missile_step(s_, true);
    EXPECT_EQ(m.local_target.x, 1000);
    EXPECT_EQ(m.local_target.y, 1000);
    EXPECT_EQ(m.heading, -10);
    EXPECT_EQ(m.pitch, 0);
}

struct HitCase {
    const char* name;
    bool cockpit;
    int32_t life;       // missile life before the step
    int32_t distance;   // object's offset from the missile on x
    int32_t expect_hp;  // object's hit points after the step
    int32_t expect_life;
};

class MissileHits : public MissionB, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MissileHits, RadiusDamageAndSpentMissilesFollowTheView) {
    const HitCase& c = GetParam();
    StillEntity* e = add(true, 20000 + c.distance, 0, 0, 400);
    PlayerMissile& m = *s_.missiles[0];
    m.life = c.life;
    m.speed = 0;
    m.weapon_kind = 8;
    m.damage = 250;
    m.hit_radius = 400;
    m.position = Vec3{20000, 0, 0};
    missile_step(s_, c.cockpit);
    EXPECT_EQ(e->hit_points, c.expect_hp);
    EXPECT_EQ(m.life, c.expect_life);
}

INSTANTIATE_TEST_SUITE_P(Views, MissileHits,
                         ::testing::Values(HitCase{"cockpit_own_radius", true, 50, 400, 150, -10},
                                           HitCase{"cockpit_outside_radius", true, 50, 401, 400, 49},
                                           HitCase{"other_view_fixed_values", false, 50, 500, 300, -10},
                                           HitCase{"other_view_outside", false, 50, 501, 400, 49},
                                           HitCase{"spent_in_cockpit_counts_back", true, -5, 0, 400, -4},
                                           HitCase{"spent_in_other_view_strikes", false, -5, 0, 300, -10}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Weapons, OneMissileStrikesOneObjectOfEachList) {
    StillEntity* a = add(false, 0, 0, 0, 400);
    StillEntity* a2 = add(false, 0, 0, 0, 400);
    StillEntity* g = add(true, 0, 0, 0, 400);
    PlayerMissile& m = *s_.missiles[0];
    m.life = 10;
    m.speed = 0;
    m.damage = 50;
    m.hit_radius = 200;
    missile_step(s_, true);
    EXPECT_EQ(a->hit_points, 350);
    EXPECT_EQ(a2->hit_points, 400);
    EXPECT_EQ(g->hit_points, 350);
}

struct JoltCase {
    int32_t offset;  // object's distance from the last position on x
    int32_t sx, sy;  // its screen position
    bool in_pixels;  // as the marker leaves it, else relative to the view centre, y up
    int32_t heading, pitch;
};

class BlastJolt : public MissionB, public ::testing::WithParamInterface<JoltCase> {};

// Left of the sight adds 10 to the heading, below it 10 to the pitch (it
// starts at 85, so 95 is taken back); the side is the same whichever form
// the last drawing left the screen position in.
TEST_P(BlastJolt, NearHitsJoltTheAircraftByTheSideOfTheSight) {
    const JoltCase& c = GetParam();
    s_.heading = 0;
    s_.pitch = 85;
    s_.last_position = Vec3{0, 0, 0};
    StillEntity e(c.offset, 0, 0, 3);
    e.screen_position = Vec3{c.sx, c.sy, 100};
    e.screen_in_pixels = c.in_pixels ? 1 : 0;
    blast_jolt(s_, e);
    EXPECT_EQ(s_.blast_offset.x, c.offset);
    EXPECT_EQ(s_.heading, c.heading);
    EXPECT_EQ(s_.pitch, c.pitch);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlastJolt,
    ::testing::Values(JoltCase{2499, -1, -1, false, 10, 85}, JoltCase{2499, 0, 0, false, -10, 75},
                      JoltCase{-2499, 5, 3, false, -10, 75}, JoltCase{2500, -1, -1, false, 0, 85},  // too far: no jolt
                      JoltCase{2499, 319, 161, true, 10, 85}, JoltCase{2499, 320, 160, true, -10, 75},
                      JoltCase{2499, 150, 260, true, 10, 85}, JoltCase{2499, 490, 60, true, -10, 75}));

}  // namespace
