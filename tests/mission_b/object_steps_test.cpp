// The cockpit entity pass: enemy shots on the player, dying effects and
// sparks, the nearest target and its bearing.
#include "tests/mission_b/fixture.h"

#include <span>

#include "mission/program/object_steps.h"

namespace {

using Objects = MissionB;

// These tests place entities and their shots around the player, run object_list_step on the ground
// or the air list, and read what changed in health, effects and particles. The bearing tests chain
// three calls: nearest_target_reset forgets the old nearest target, the list steps look for a new
// one, and target_bearing_step turns the offset found into an angle. The particle and explosion
// pools are shared by all objects, so their counts add up over steps.
struct ReachCase {
    bool ground;
    int32_t distance;
    bool hits;
};

class ShotReach : public MissionB, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ShotReach, GroundShotsReach500AndAirShots100) {
    const ReachCase& c = GetParam();
    // The object itself stands far from the player, so only its shot can matter.
    StillEntity* e = add(c.ground, 90000, 90000, 0, 3);
    e->shots[0].life = 7;
    e->shots[0].position = Vec3{s_.position.x, s_.position.y - c.distance, s_.position.z};
    // Both start at values a hit must change, to 15 and 0, so a miss is seen to leave them alone.
    s_.shake = 3;
    s_.danger_sound_count = 2;
    object_list_step(s_, c.ground);
    EXPECT_EQ(e->updates, 1);
    EXPECT_EQ(s_.health, c.hits ? 98 : 100);
    EXPECT_EQ(s_.shake, c.hits ? 15 : 3);
    EXPECT_EQ(s_.danger_sound_count, c.hits ? 0 : 2);
    EXPECT_EQ(e->shots[0].life, c.hits ? 0 : 7);
    EXPECT_EQ(s_.count(kSampleHitMe), c.hits ? 1 : 0);
}

// The limits are exclusive: a ground shot at 499 hits and one at 500 does not, and for air shots
// the pair is 99 and 100.
INSTANTIATE_TEST_SUITE_P(Bounds, ShotReach,
                         ::testing::Values(ReachCase{true, 499, true}, ReachCase{true, 500, false},
                                           ReachCase{false, 99, true}, ReachCase{false, 100, false}));

TEST_F(Objects, OnlyTheFirstShotInRangeHitsInAStepAndDeadObjectsAreSkipped) {
    StillEntity* e = add(true, 90000, 90000, 0, 3, 1);
    // Swaps the one-shot array for one of two shots. The new one is also made with new[], and
    // shot_count must follow its length.
    delete[] e->shots;
    e->shots = new EntityShot[2];
    e->shot_count = 2;
    for (EntityShot& shot : std::span(e->shots, 2)) {
        shot.life = 5;
        shot.position = s_.position;
    }
    // With 0 hit points the object is skipped entirely: it is not updated, and its live shot lying
    // on the player does no harm.
    StillEntity* dead = add(true, s_.position.x, s_.position.y, 0, 0, 1);
    dead->shots[0].life = 5;
    dead->shots[0].position = s_.position;
    object_list_step(s_, true);
    EXPECT_EQ(s_.health, 98);
    EXPECT_EQ(e->shots[1].life, 5);
    EXPECT_EQ(dead->updates, 0);
    // The first shot was used up by its hit, so this step reaches the second one and takes another
    // 2 health.
    object_list_step(s_, true);
    EXPECT_EQ(s_.health, 96);
    target_bearing_step(s_);
    EXPECT_EQ(s_.nearest_offset.x, 80000);  // the dead target is never the nearest
}

int live_particles(const MissionState& s) {
    int n = 0;
    for (const Particle* p : s.particles) n += p->life > 0;
    return n;
}

int live_explosions(const MissionState& s) {
    int n = 0;
    for (const Explosion* x : s.explosions) n += x->life > 0;
    return n;
}

// Debris needs an object with negative hit points whose last screen depth was above 1: depth 2
// throws it and depth 1 does not.
TEST_F(Objects, DyingObjectInFrontThrowsAFireballAndTenParticlesEachStep) {
    StillEntity* e = add(true, 20000, 20000, 0, -5);
    e->kind = 7;
    e->screen_position.z = 2;
    object_list_step(s_, true);
    EXPECT_EQ(live_explosions(s_), 1);
    EXPECT_EQ(live_particles(s_), 10);
    EXPECT_EQ(s_.explosions[0]->life, 20);
    EXPECT_EQ(s_.explosions[0]->size_divisor, 20);  // a destroyed structure: larger fireball
    // Its model has no radius: the fireball sits on the object.
    EXPECT_EQ(s_.explosions[0]->position.x, 20000);
    for (const Particle* p : s_.particles)
        if (p->life > 0) {
            EXPECT_GE(p->velocity.z, 0);  // ground debris rises
            EXPECT_GE(p->life, 20);
            EXPECT_LE(p->life, 24);
        }
    e->screen_position.z = 1;  // behind the eye at its last drawing
    object_list_step(s_, true);
    // Unchanged counts show that the second step added nothing, and also that this step doesn't
    // age the pools.
    EXPECT_EQ(live_explosions(s_), 1);
    EXPECT_EQ(live_particles(s_), 10);
}

TEST_F(Objects, FullPoolsStillTakeDebrisAsFarAsTheyGo) {
    for (Explosion* x : s_.explosions) x->life = 5;
    // Leaves 6 of the 256 particles free, fewer than the 10 that one dying object asks for.
    for (int i = 0; i < 250; ++i) s_.particles[i]->life = 5;
    StillEntity* e = add(false, 20000, 20000, 0, -5);
    e->screen_position.z = 100;
    object_list_step(s_, false);
    EXPECT_EQ(live_particles(s_), 256);  // six free, six taken
    // With every explosion in use, none is overwritten for the new fireball.
    EXPECT_EQ(s_.explosions[0]->life, 5);
}

TEST_F(Objects, DamagedFlyingObjectsSparkWhileTheirDamageTimerRuns) {
    StillEntity* air = add(false, 20000, 20000, 0, 3);
    air->damage_timer = 4;
    StillEntity* ground = add(true, 20000, 20000, 0, 3);
    ground->damage_timer = 4;
    object_list_step(s_, true);
    EXPECT_EQ(live_particles(s_), 0);  // no sparks from the ground list
    object_list_step(s_, false);
    EXPECT_EQ(live_particles(s_), 10);
    // Debris and sparks are separate throws of 10 each, so the count goes from 10 to 30.
    air->hit_points = -3;  // dying and still hit: debris and sparks
    air->screen_position.z = 50;
    object_list_step(s_, false);
    EXPECT_EQ(live_particles(s_), 30);
}

// dx and dy are offsets from the player, and bearing is in degrees. A target to the right is
// negative and one to the left positive.
struct BearingCase {
    int32_t dx, dy, bearing;
};

class Bearing : public MissionB, public ::testing::WithParamInterface<BearingCase> {};

TEST_P(Bearing, NearestTargetsDirectionCountsOppositeToHeading) {
    const BearingCase& c = GetParam();
    // The last argument makes the object a target; without it the search would pass it over.
    add(true, s_.position.x + c.dx, s_.position.y + c.dy, 0, 3, 1);
    nearest_target_reset(s_);
    object_list_step(s_, true);
    target_bearing_step(s_);
    EXPECT_EQ(s_.target_bearing, c.bearing);
}

INSTANTIATE_TEST_SUITE_P(Directions, Bearing,
                         ::testing::Values(BearingCase{0, 5000, 0}, BearingCase{5000, 0, -90},
                                           BearingCase{-5000, 0, 90}, BearingCase{0, -5000, 180},
                                           // pi taken as 3.141592 leaves -44.99997, truncated
                                           BearingCase{3000, 3000, -44}));

// An empty search gives -90, the same value as a target due right, so the bearing alone doesn't
// tell the two apart.
TEST_F(Objects, NoTargetGivesMinus90AndTheNearestIgnoresHeight) {
    nearest_target_reset(s_);
    target_bearing_step(s_);
    EXPECT_EQ(s_.target_bearing, -90);
    add(true, s_.position.x + 4000, s_.position.y, s_.position.z, 3, 1);
    // Nearest on the ground plane at 3000 although it is 20000 higher. If height counted, it would
    // lose and the bearing would not be 0.
    add(false, s_.position.x, s_.position.y + 3000, s_.position.z + 20000, 3, 1);
    // Had the later of two equal distances won, the bearing would be 90.
    add(false, s_.position.x - 3000, s_.position.y, 0, 3, 1);  // a tie: the earlier stays
    nearest_target_reset(s_);
    object_list_step(s_, true);
    object_list_step(s_, false);
    target_bearing_step(s_);
    EXPECT_EQ(s_.target_bearing, 0);
}

}  // namespace
