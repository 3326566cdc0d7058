/*
 * Checks what ends a mission, in which order the end conditions are tried, and how the refill
 * chord and equipment limits change the state. The EndTests cases set fields and held keys on the
 * fixture's state, then call the function under test directly, so no frame loop runs. Position,
 * ground limit, targets, fuel, health and keys all feed end_tests, and one result comes back even
 * when several conditions hold. The Equipment test uses a bare MissionState, with no key table.
 */
#include "mission/program/end_tests.h"

#include "engine/base/scan_codes.h"
#include "mission_fixture.h"

namespace {

using EndTests = MissionFixture;

TEST_F(EndTests, FirstTestThatHoldsWins) {
    struct Case {
        const char* what;
        Vec3 pos;
        int32_t ground_limit, targets, fuel, health;
        bool f10;
        EndTest want;
    };
    // Rows with two conditions at once fix the order: square, crash, targets, fuel, F10, health. A
    // crash needs a height at or below the ground limit, so with a limit of 50, height 50 crashes
    // and 51 flies on.
    const Case cases[] = {
        {"flying on", {5000, 5000, 1000}, 50, 3, 10, 100, false, EndTest::kGoOn},
        {"crash beats the last target", {5000, 5000, 50}, 50, 0, 10, 100, false, EndTest::kCrash},
        {"last target beats no health", {5000, 5000, 1000}, 50, 0, 10, 0, false, EndTest::kTargetsDone},
        {"last target beats no fuel", {5000, 5000, 1000}, 50, 0, 0, 100, false, EndTest::kTargetsDone},
        {"last target beats F10", {5000, 5000, 1000}, 50, 0, 10, 100, true, EndTest::kTargetsDone},
        {"fuel before F10", {5000, 5000, 1000}, 50, 2, 0, 100, true, EndTest::kNoFuel},
        {"F10 before health", {5000, 5000, 1000}, 50, 2, 10, -4, true, EndTest::kF10},
        {"no health", {5000, 5000, 1000}, 50, 2, 10, 0, false, EndTest::kDestroyed},
        {"outside the square beats the crash", {267000, 5000, 0}, 50, 2, 10, 100, false, EndTest::kLeftSquare},
        {"just above the ground limit", {5000, 5000, 51}, 50, 2, 10, 100, false, EndTest::kGoOn},
    };
    for (const Case& c : cases) {
        // Held keys outlast a case. Without this, F10 from the row before "no health" would still
        // be down and win over kDestroyed.
        release_all();
        if (c.f10) hold(sc::kF10);
        s_.position = c.pos;
        s_.ground_limit = c.ground_limit;
        s_.targets_left = c.targets;
        s_.fuel = c.fuel;
        s_.health = c.health;
        EXPECT_EQ(end_tests(s_), c.want) << c.what;
    }
    EXPECT_EQ(end_kind_of(EndTest::kTargetsDone), kEndCompleted);
    EXPECT_EQ(end_kind_of(EndTest::kCrash), kEndFailed);
    EXPECT_EQ(end_kind_of(EndTest::kF10), kEndFailed);
}

TEST_F(EndTests, MapSquareBounds) {
    struct Case {
        int32_t v;
        bool out;
    };
    // The limits lie 11000 beyond a map of 0 to 256000 and already count as outside: -11000 and
    // 267000 are out, one unit further in is not.
    const Case cases[] = {{-10999, false}, {-11000, true}, {266999, false},
                          {267000, true},  {0, false},     {128000, false}};
    s_.targets_left = 1;
    s_.ground_limit = -100000;
    for (const Case& c : cases) {
        s_.position = {c.v, 5000, 1000};
        EXPECT_EQ(end_tests(s_) == EndTest::kLeftSquare, c.out) << "x " << c.v;
        s_.position = {5000, c.v, 1000};
        EXPECT_EQ(end_tests(s_) == EndTest::kLeftSquare, c.out) << "y " << c.v;
    }
}

TEST_F(EndTests, MissileCameraTestsTheAircraftNotTheCamera) {
    s_.targets_left = 1;
    s_.ground_limit = 50;
    // In this view position belongs to the followed missile and saved_view.position to the
    // aircraft.
    s_.view_mode = kViewMissile;
    s_.saved_view.position = {5000, 5000, 1000};
    // The followed missile dives under the ground and out of the square.
    s_.position = {5000, 5000, -3000};
    EXPECT_EQ(end_tests(s_), EndTest::kGoOn);
    s_.position = {400000, 5000, 1000};
    EXPECT_EQ(end_tests(s_), EndTest::kGoOn);
    // The aircraft itself still counts.
    s_.saved_view.position.z = 40;
    // position.x is still 400000 here. Leaving the square beats a crash, so getting kCrash shows
    // that the missile's place was ignored.
    EXPECT_EQ(end_tests(s_), EndTest::kCrash);
    // Other views: the cockpit fields are the aircraft.
    s_.view_mode = kViewRight;
    s_.position = {5000, 5000, -3000};
    s_.saved_view.position.z = 1000;
    // The saved view is at height 1000, so this crash can only come from position.
    EXPECT_EQ(end_tests(s_), EndTest::kCrash);
}

TEST_F(EndTests, RefillChordNeedsAllFiveKeys) {
    s_.health = 10;
    s_.ammunition[2] = 0;
    for (int i = 0; i < 4; ++i) hold(kRefillChord[i]);
    EXPECT_FALSE(refill_chord(s_));
    EXPECT_EQ(s_.health, 10);
    hold(kRefillChord[4]);
    EXPECT_TRUE(refill_chord(s_));
    EXPECT_EQ(s_.health, 100);
    // All four weapons are refilled, including weapon 2, which was emptied above.
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(s_.ammunition[w], 50);
        EXPECT_EQ(s_.missile_weight[w], 1);
    }
    EXPECT_TRUE(down(kRefillChord[0]));  // not consumed
}

TEST(Equipment, LoadTopSpeedAndRangeChecks) {
    MissionState s;
    s.ammunition[0] = 20;
    s.gun_level = 0;
    s.second_level = 0;
    s.fuel = 99;
    EXPECT_EQ(mission_load(s), 1690);
    // Load costs speed: 1690 takes 34 off the 200 reached with no load.
    EXPECT_EQ(top_speed_for_load(1690), 166);
    EXPECT_EQ(top_speed_for_load(0), 200);
    // Levels that would index past their tables fall back to 0.
    s.gun_level = 7;
    s.second_level = -1;
    s.weapon_selection = 4;
    clamp_equipment(s);
    EXPECT_EQ(s.gun_level, 0);
    EXPECT_EQ(s.second_level, 0);
    EXPECT_EQ(s.weapon_selection, 0);
    s.gun_level = 2;
    s.weapon_selection = 3;
    // Weapon 3 is kept while 4 fell back to 0 above, which fixes the upper limit from both sides.
    clamp_equipment(s);
    EXPECT_EQ(s.gun_level, 2);
    EXPECT_EQ(s.weapon_selection, 3);
}

}  // namespace
