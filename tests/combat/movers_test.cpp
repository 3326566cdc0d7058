// Steering, shots and the player's missiles.
#include <gtest/gtest.h>

#include <climits>

#include "fixture.h"
#include "mission/objects/mover.h"

namespace {

struct TurnCase {
    const char* name;
    int32_t heading, pitch;
    Vec3 target;
    int32_t want_heading, want_pitch;
};

TEST(Mover, SteeringTurnsWrapsAndClampsPitch) {
    need_tables();
    const TurnCase cases[] = {
        {"straight ahead keeps heading", 0, 0, {1000, 0, 0}, 0, 0},
        {"target toward +y lowers heading", 0, 0, {0, 1000, 0}, -10, 0},
        {"180 turning up wraps to -170", 180, 0, {-1000, 1000, 0}, -170, 0},
        {"-180 turning down wraps to 170", -180, 0, {-1000, -1000, 0}, 170, 0},
        {"pitch stops at 85", 0, 85, {1000, 0, -1000}, 0, 85},
        {"pitch stops at -85", 0, -85, {1000, 0, 1000}, 0, -85},
        {"pitch moves 1 whatever the height", 0, 0, {1000, 0, 90000}, 0, -1},
        {"level target leaves pitch", 0, 7, {1000, 0, 0}, 0, 7},
    };
    for (const TurnCase& c : cases) {
        Mover m(0, 0, 0, c.heading, 0, c.pitch, 0, 10);
        m.update(c.target.x, c.target.y, c.target.z);
        EXPECT_EQ(m.heading, c.want_heading) << c.name;
        EXPECT_EQ(m.pitch, c.want_pitch) << c.name;
        EXPECT_EQ(m.local_target.z, 0) << c.name;
    }
}

TEST(Mover, MovesBeforeItMeasuresTheTarget) {
    need_tables();
    // Speed 100 at pitch 30 climbs 49 (the float sine of -30 is a little
    // above -0.5) and moves 86 along x; the local target is taken from the
    // new position.
    Mover m(0, 0, 0, 0, 0, 30, 100, 2);
    m.update(1086, 0, -49);
    EXPECT_EQ(m.velocity.x, 86);
    EXPECT_EQ(m.velocity.y, 0);
    EXPECT_EQ(m.velocity.z, -49);
    EXPECT_EQ(m.position.x, 86);
    EXPECT_EQ(m.position.z, -49);
    EXPECT_EQ(m.local_target.x, 1000);
    EXPECT_EQ(m.local_target.y, 0);
    EXPECT_EQ(m.pitch, 30);  // target at the same height after the move
}

TEST(Mover, FarTargetsHoldTheLocalTargetAtTheIntegerEnds) {
    need_tables();
    // An object map can put a point about 2^31 away on both axes: the float
    // sums then pass the int32 range and are held at its ends, sign kept.
    const struct {
        int32_t heading;
        Vec3 target;
        int32_t want_x;
    } cases[] = {
        {-45, {INT32_MAX, INT32_MAX, 0}, INT32_MAX},  // straight ahead
        {135, {INT32_MAX, INT32_MAX, 0}, INT32_MIN},  // straight behind
        {45, {INT32_MAX, -INT32_MAX, 0}, INT32_MAX},
    };
    for (const auto& c : cases) {
        Mover m(0, 0, 0, c.heading, 0, 0, 0, 2);
        m.update(c.target.x, c.target.y, c.target.z);
        EXPECT_EQ(m.local_target.x, c.want_x) << c.heading;
        EXPECT_LT(abs_diff(m.local_target.y, 0), 1 << 16) << c.heading;  // float rounding only
    }
}

TEST(Mover, SetStateLeavesVelocity) {
    need_tables();
    Mover m(0, 0, 0, 0, 0, 0, 100, 2);
    m.update(5000, 0, 0);
    m.set_state(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(m.position.x, 1);
    EXPECT_EQ(m.turn_rate, 8);
    EXPECT_EQ(m.velocity.x, 100);
}

TEST(MaxAxisDistance, LargestAbsoluteDifference) {
    const struct {
        Vec3 v;
        int32_t x, y, z, want;
    } cases[] = {
        {{5, 6, 7}, 5, 6, 7, 0},
        {{0, 0, 0}, -3, 2, 1, 3},
        {{0, 0, 0}, 1, -40, 2, 40},
        {{100, 100, 100}, 100, 100, -900, 1000},
        {{INT32_MIN, 0, 0}, INT32_MAX, 0, 0, INT32_MAX},  // never negative
    };
    for (const auto& c : cases) EXPECT_EQ(vec3_max_axis_distance(c.v, c.x, c.y, c.z), c.want);
}

TEST(PlayerMissile, VelocityFromHeadingAndPitch) {
    need_tables();
    // clang-format off
    const struct {
        int32_t speed, heading, pitch;
        Vec3 want;
    } cases[] = {
        {500, 0, 0, {500, 0, 0}},
        {500, 90, 0, {0, -500, 0}},
        {500, 45, -20, {331, -331, 174}},
        {500, 0, 30, {433, 0, -254}},     // the climb does not follow the speed
        {300, -135, 85, {-18, 18, -510}},
        {0, 0, 30, {0, 0, -254}},
    };
    // clang-format on
    for (const auto& c : cases) {
        PlayerMissile m;
        m.speed = c.speed;
        Vec3 v;
        m.missile_velocity(v, c.heading, 77, c.pitch);
        EXPECT_EQ(v.x, c.want.x) << c.heading << " " << c.pitch;
        EXPECT_EQ(v.y, c.want.y) << c.heading << " " << c.pitch;
        EXPECT_EQ(v.z, c.want.z) << c.heading << " " << c.pitch;
    }
}

TEST(PlayerMissile, BuiltIdleAndExpires) {
    PlayerMissile m;
    EXPECT_EQ(m.life, 0);
    EXPECT_EQ(m.weapon_kind, 3);
    EXPECT_EQ(m.turn_rate, 10);
    EXPECT_EQ(m.damage, 100);
    EXPECT_EQ(m.target_entity, nullptr);
    m.life = 40;
    m.missile_expire();
    EXPECT_EQ(m.life, -10);
}

TEST(Projectile, StepsOnlyWhileLive) {
    Projectile p;
    p.velocity = Vec3{3, -4, 5};
    p.step();  // life 0: nothing
    EXPECT_EQ(p.position.x, 0);
    p.life = -2;
    p.step();
    EXPECT_EQ(p.position.y, 0);
    EXPECT_EQ(p.life, -2);
    p.life = 2;
    p.step();
    p.step();
    p.step();
    EXPECT_EQ(p.position.x, 6);
    EXPECT_EQ(p.position.y, -8);
    EXPECT_EQ(p.position.z, 10);
    EXPECT_EQ(p.life, 0);
}

}  // namespace
