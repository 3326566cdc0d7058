/*
 * Runs the mission's step functions a call at a time on the fixture's state `s_` and checks the
 * fields they leave: view mode, pose, pause, fuel, particles and kills. Held keys stay down until
 * a step takes them or the test releases them, so tests with several phases call release_all in
 * between. Some tests call one view's step directly, others go through simulation_step or
 * step_loop, which also cover the choice of view and the pause. The StepClock tests at the end
 * stand apart from the fixture and feed made-up times to a clock that turns them into due steps.
 */
#include "mission/program/sim_step.h"

#include "engine/base/zbuf.h"
#include "mission/objects/entity.h"
#include "mission/objects/mover.h"
#include "mission/objects/particles.h"
#include "mission/program/combat_bridge.h"
#include "engine/base/scan_codes.h"
#include "mission/program/step_clock.h"
#include "mission_fixture.h"

namespace {

// Adds two missiles to the base fixture. `s_` holds pointers into this array, so a test edits
// `missiles_[i]` and the step functions see the change through `s_.missiles`.
class Steps : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        for (int i = 0; i < 2; ++i) {
            missiles_[i] = PlayerMissile();
            s_.missiles[i] = &missiles_[i];
        }
        s_.missile_count = 2;
        s_.targets_left = 1;
    }
    PlayerMissile missiles_[2];
};

TEST_F(Steps, CockpitViewKeysLaterOnesOverride) {
    // A zero in `keys` is an unused place. The rows use life 0 for a missile that is ready, above
    // 0 for one in flight and below 0 for a spent one.
    struct Case {
        const char* what;
        int keys[3];
        int32_t life0, life1;
        int32_t want_mode;
    };
    const Case cases[] = {
        {"F2", {sc::kF2, 0, 0}, 0, 0, kViewRight},
        {"F3", {sc::kF3, 0, 0}, 0, 0, kViewLeft},
        {"F4", {sc::kF4, 0, 0}, 0, 0, kViewBack},
        {"Tab beats F2", {sc::kF2, sc::kTab, 0}, 0, 0, kViewLookAround},
        {"F5 with a flying missile beats F2", {sc::kF2, sc::kF5, 0}, 0, 40, kViewMissile},
        {"F5 with every missile ready undoes F2", {sc::kF2, sc::kF5, 0}, 0, 0, kViewCockpit},
        {"F5 on a spent missile", {sc::kF5, 0, 0}, -3, 0, kViewMissile},
    };
    for (const Case& c : cases) {
        release_all();
        s_.view_mode = kViewCockpit;
        missiles_[0].life = c.life0;
        missiles_[1].life = c.life1;
        for (int k : c.keys)
            if (k) hold(k);
        // The keys of a row are all down before this single call, so the result shows which one
        // wins within one step.
        cockpit_view_mode_keys(s_);
        EXPECT_EQ(s_.view_mode, c.want_mode) << c.what;
        EXPECT_FALSE(down(sc::kF5)) << c.what << ": F5 is read as pressed";
    }
    // The last row had lives -3 and 0, so the camera took missile 0: a life other than 0 is
    // enough, even a spent one. With lives 0 and 7 below, missile 0 is passed over and missile 1
    // is followed.
    EXPECT_EQ(s_.followed_missile, 0);
    missiles_[0].life = 0;
    missiles_[1].life = 7;
    release_all();
    s_.view_mode = kViewCockpit;
    hold(sc::kF5);
    cockpit_view_mode_keys(s_);
    EXPECT_EQ(s_.followed_missile, 1);
}

TEST_F(Steps, ViewSwitchKeepsThePlayerInTheSavedView) {
    s_.heading = 180;
    s_.roll = 12;
    s_.pitch = -7;
    s_.position = {1, 2, 3};
    hold(sc::kF2);
    cockpit_view_mode_keys(s_);
    // The right view saves the heading plus 90, here 180 + 90 = 270 with no wrap at 180, and
    // copies roll, pitch and position as they are.
    EXPECT_EQ(s_.saved_view.heading, 270);
    EXPECT_EQ(s_.saved_view.roll, 12);
    EXPECT_EQ(s_.saved_view.pitch, -7);
    EXPECT_EQ(s_.saved_view.position.z, 3);

    release_all();
    s_.view_mode = kViewCockpit;
    hold(sc::kTab);
    cockpit_view_mode_keys(s_);
    // The look-around view starts from the plain heading and levels the roll, so the 12 set above
    // must not show up here.
    EXPECT_EQ(s_.saved_view.heading, 180);
    EXPECT_EQ(s_.saved_view.roll, 0);
}

TEST_F(Steps, SideViewCameraFollowsTheHeadingAndLookKeysOffsetIt) {
    struct Case {
        int32_t mode, heading;
        int key;
        int32_t want;
    };
    // Right adds 90 and left takes 90 away without wrapping: 170 gives 260, -100 gives -190. A
    // look key shifts by 5 more and that result is wrapped: 265 becomes -95, -195 becomes 165. The
    // back view expects the heading negated, so 45 gives -45.
    const Case cases[] = {
        {kViewRight, 170, 0, 260},  {kViewRight, 170, sc::kRight, -95},
        {kViewLeft, -100, 0, -190}, {kViewLeft, -100, sc::kLeft, 165},
        {kViewBack, 90, 0, -90},    {kViewBack, 0, 0, 0},
        {kViewBack, 45, 0, -45},
    };
    for (const Case& c : cases) {
        release_all();
        if (c.key) hold(c.key);
        s_.view_mode = c.mode;
        s_.heading = c.heading;
        // 999 is a marker: the step must set the saved heading afresh from the aircraft's heading,
        // not adjust the old value.
        s_.saved_view.heading = 999;
        side_view_step(s_);
        EXPECT_EQ(s_.saved_view.heading, c.want) << c.mode << " " << c.heading << " " << c.key;
        EXPECT_EQ(s_.view_mode, c.mode);
    }
    // Released, the offset does not build up.
    release_all();
    // Same input as the first row; 265 here would mean an earlier look key had left its 5 degrees
    // behind.
    s_.view_mode = kViewRight;
    s_.heading = 170;
    side_view_step(s_);
    EXPECT_EQ(s_.saved_view.heading, 260);
}

TEST_F(Steps, SideAndLookViewExits) {
    // F1 and F4 in one step of view 3: F4 is tested later and wins.
    s_.view_mode = kViewRight;
    hold(sc::kF1);
    hold(sc::kF4);
    side_view_step(s_);
    EXPECT_EQ(s_.view_mode, kViewBack);
    // F1 is used up although F4 decided the view.
    EXPECT_FALSE(down(sc::kF1));

    // View 3 does not test its own key.
    release_all();
    hold(sc::kF2);
    s_.view_mode = kViewLeft;
    // F2 stays held over both calls: the first changes left to right, the second leaves right as
    // it is.
    side_view_step(s_);
    EXPECT_EQ(s_.view_mode, kViewRight);
    side_view_step(s_);
    EXPECT_EQ(s_.view_mode, kViewRight);

    release_all();
    hold(sc::kF1);
    side_view_step(s_);
    EXPECT_EQ(s_.view_mode, kViewCockpit);

    // The look-around view lasts while Tab is held; its turns add up.
    release_all();
    s_.view_mode = kViewLookAround;
    s_.saved_view.heading = 0;
    hold(sc::kTab);
    hold(sc::kRight);
    // Three steps at 5 degrees make 15. Unlike the side views, this one builds on the saved
    // heading, which is why that was set to 0 first.
    for (int i = 0; i < 3; ++i) simulation_step(s_);
    EXPECT_EQ(s_.view_mode, kViewLookAround);
    EXPECT_EQ(s_.saved_view.heading, 15);
    release(sc::kTab);
    simulation_step(s_);
    EXPECT_EQ(s_.view_mode, kViewCockpit);
}

TEST_F(Steps, LookViewsFlyTheAircraftOnWithoutControls) {
    s_.view_mode = kViewRight;
    s_.heading = 0;
    s_.pitch = 0;
    s_.speed = 30;
    s_.position = {10000, 10000, 2000};
    hold(sc::kLShift);  // no throttle in these views
    // At heading 0 and level pitch one step moves the aircraft by its speed along y, 10000 to
    // 10030, and leaves x alone.
    side_view_step(s_);
    EXPECT_EQ(s_.speed, 30);
    EXPECT_EQ(s_.position.y, 10030);
    EXPECT_EQ(s_.position.x, 10000);
}

TEST_F(Steps, MissileCameraFollowsAndBringsThePlayerBack) {
    s_.heading = 33;
    s_.roll = 4;
    s_.pitch = 5;
    s_.position = {7000, 8000, 900};
    // Missile 0 still has life 0, so F5 picks this one.
    missiles_[1].life = 50;
    missiles_[1].position = {1, 2, 3};
    missiles_[1].heading = -10;
    missiles_[1].roll = 6;
    missiles_[1].pitch = 7;
    hold(sc::kF5);
    cockpit_view_mode_keys(s_);
    ASSERT_EQ(s_.view_mode, kViewMissile);

    // While the missile camera runs, the player's own pose fields carry the missile's pose. The
    // real pose was put aside by the F5 switch, so that switch has to come before the first camera
    // step.
    simulation_step(s_);
    EXPECT_EQ(s_.position.x, 1);
    EXPECT_EQ(s_.heading, 80);  // the missile's heading + 90, not wrapped
    EXPECT_EQ(s_.roll, 6);
    EXPECT_EQ(s_.pitch, 7);
    EXPECT_EQ(s_.view_mode, kViewMissile);

    hold(sc::kF1);
    simulation_step(s_);
    EXPECT_EQ(s_.view_mode, kViewCockpit);
    // The values from the top of the test come back, which shows that the camera step did not
    // overwrite the saved pose.
    EXPECT_EQ(s_.heading, 33);
    EXPECT_EQ(s_.roll, 4);
    EXPECT_EQ(s_.pitch, 5);
    EXPECT_EQ(s_.position.x, 7000);
    EXPECT_EQ(s_.position.z, 900);

    // A camera started on a spent missile returns in its first step.
    release_all();
    // Life -4 still lets F5 choose missile 0, but the first camera step finds it spent and
    // restores the player, so x is 7000 again.
    missiles_[0].life = -4;
    missiles_[1].life = 0;
    hold(sc::kF5);
    cockpit_view_mode_keys(s_);
    ASSERT_EQ(s_.view_mode, kViewMissile);
    simulation_step(s_);
    EXPECT_EQ(s_.view_mode, kViewCockpit);
    EXPECT_EQ(s_.position.x, 7000);
}

TEST_F(Steps, PauseStopsEverythingButThePauseKey) {
    s_.position = {10000, 10000, 1000};
    hold(sc::kP);
    simulation_step(s_);
    EXPECT_EQ(s_.paused, 1);
    // The key is taken; left down, it would flip the pause again in the next step.
    EXPECT_FALSE(down(sc::kP));
    EXPECT_EQ(s_.position.x, 10000);
    hold(sc::kF2);
    hold(sc::kUp);
    s_.shake = 5;
    // Three paused slots with F2 and Up held: neither the view nor the pitch may react, and the
    // shake count must stay at 5.
    step_loop(s_, 3);
    EXPECT_EQ(s_.paused, 1);
    EXPECT_EQ(s_.view_mode, kViewCockpit);
    EXPECT_EQ(s_.pitch, 0);
    EXPECT_EQ(s_.shake, 5);
    EXPECT_EQ(s_.position.x, 10000);
    // Drops F2 and Up as well, so the step that ends the pause sees P alone. That same step
    // already flies the aircraft on.
    release_all();
    hold(sc::kP);
    simulation_step(s_);
    EXPECT_EQ(s_.paused, 0);
    EXPECT_NE(s_.position.x, 10000);
}

TEST_F(Steps, CockpitStepFliesAndCountsShakeDown) {
    s_.shake = 15;
    s_.speed = 30;
    s_.top_speed = 200;
    for (int i = 0; i < 15; ++i) cockpit_step(s_);
    EXPECT_EQ(s_.shake, 0);
    // A sixteenth step checks that the count stops at 0 instead of going negative.
    cockpit_step(s_);
    EXPECT_EQ(s_.shake, 0);
    EXPECT_EQ(s_.last_position.x, s_.position.x);
    EXPECT_GT(s_.position.x, 10000 + 16 * 20);
}

TEST_F(Steps, DisplayTogglesLeaveTheControlSetupAlone) {
    interlace = 0;
    first_drawn_row = 0;
    last_drawn_row = 399;
    hold(sc::kF7);
    view_keys(s_);
    EXPECT_EQ(first_drawn_row, 20);
    EXPECT_EQ(last_drawn_row, 320);
    // F7 has to be held again because the first call took it. The second press brings back the
    // full 0 to 399 range, with F6 handled in the same call.
    hold(sc::kF7);
    hold(sc::kF6);
    view_keys(s_);
    EXPECT_EQ(first_drawn_row, 0);
    EXPECT_EQ(last_drawn_row, 399);
    EXPECT_EQ(interlace, 1);
    EXPECT_EQ(controls_.option[1], 0);
    EXPECT_EQ(controls_.option[2], 1);
    view_keys(s_);  // keys were cleared: nothing more
    EXPECT_EQ(interlace, 1);
}

TEST_F(Steps, FuelFollowsStepSlotsFifteenTimesAWrap) {
    s_.fuel = 100;
    int first = -1;
    for (int i = 1; i <= 3600; ++i) {
        fuel_tick(s_);
        if (first < 0 && s_.fuel == 99) first = i;
    }
    // A plain count would give 14 drops by call 3600, at 250, 500 and so on to 3500. The fifteenth
    // comes from the step clock starting over, so fuel ends at 85.
    EXPECT_EQ(first, 250);
    EXPECT_EQ(s_.fuel, 85);
    // Paused slots still burn: the clock runs in every slot.
    s_.paused = 1;
    step_loop(s_, 249);
    EXPECT_EQ(s_.fuel, 84);
    // Another stage's period.
    MissionState b;
    b.params.fuel_period = 100;
    b.fuel = 10;
    // A period of 100 gives three drops in 300 ticks, 10 down to 7.
    for (int i = 0; i < 300; ++i) fuel_tick(b);
    EXPECT_EQ(b.fuel, 7);
}

TEST_F(Steps, ParticlesAgeOnlyWhileAlive) {
    Particle live, last, idle;
    Explosion boom;
    live.particle_spawn({0, 0, 0}, {1, 2, 3}, 20);
    last.particle_spawn({0, 0, 0}, {5, 0, 0}, 1);
    idle.particle_spawn({7, 7, 7}, {1, 1, 1}, 0);
    boom.particle_spawn({0, 0, 100}, {0, 0, -10}, 2);
    s_.particles[0] = &live;
    s_.particles[1] = &last;
    s_.particles[255] = &idle;
    s_.explosions[31] = &boom;
    // Three steps take `live` from 20 to 17 and its z to 3 * 3 = 9. `boom` has life for two moves,
    // so its z stops at 100 - 20 = 80.
    for (int i = 0; i < 3; ++i) particle_age_step(s_);
    EXPECT_EQ(live.life, 17);
    EXPECT_EQ(live.position.z, 9);
    EXPECT_EQ(last.life, 0);  // its last step still moved it
    EXPECT_EQ(last.position.x, 5);
    EXPECT_EQ(idle.position.x, 7);  // free slots stay put
    EXPECT_EQ(boom.life, 0);
    EXPECT_EQ(boom.position.z, 80);
    // The particles are locals while `s_` outlives the test body, so the pointers are cleared
    // before they would dangle.
    for (auto& p : s_.particles) p = nullptr;
    for (auto& e : s_.explosions) e = nullptr;
}

TEST_F(Steps, KillsAreObjectsDoneDying) {
    // The eighth argument is the hit points. Exactly 0 counts as a kill; -3 is still dying and 5
    // is alive, so the two lists give one kill each.
    Entity dead(0, 0, 0, 0, 0, 0, 0, 0, 0, 0), dying(0, 0, 0, 0, 0, 0, 0, -3, 0, 0),
        alive(0, 0, 0, 0, 0, 0, 0, 5, 0, 0), dead2(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    s_.air_objects[0] = &dead;
    s_.air_objects[1] = &dying;
    s_.air_count = 2;
    s_.ground_objects[0] = &alive;
    s_.ground_objects[1] = &dead2;
    s_.ground_count = 2;
    EXPECT_EQ(count_kills(s_), 2);
    s_.ground_count = 1;  // only the first count entries belong to the list
    EXPECT_EQ(count_kills(s_), 1);
    for (auto& e : s_.air_objects) e = nullptr;
    for (auto& e : s_.ground_objects) e = nullptr;
    // The counts go down with the pointers, so a loop up to the count meets no null entry.
    s_.air_count = s_.ground_count = 0;
}

TEST(StepClock, OneStepPerStepLengthOnAverage) {
    // Frames of irregular length: the steps add up to the time passed.
    StepClock c(6, 10);
    c.reset(1000);
    const uint32_t frames[] = {1, 2, 5, 7, 13, 0, 3, 6, 11, 59, 1, 1, 1, 4};
    uint32_t now = 1000;
    int32_t total = 0;
    for (uint32_t d : frames) {
        now += d;
        total += c.due(now);
    }
    // The frames add up to 114, so 19 steps are due. The longest, 59, yields 9 steps, which stays
    // under the limit of 10, so none are lost.
    EXPECT_EQ(total, int32_t((now - 1000) / 6));
}

TEST(StepClock, DueEdgesStallsAndClockSteps) {
    struct Case {
        const char* what;
        uint32_t start;
        uint32_t at;
        int32_t want;
    };
    // The time passed is an unsigned difference, so 0xFFFFFFFE to 4 counts as 6 and gives one
    // step. Going from 100 back to 50 must give 0, not a huge forward jump.
    const Case cases[] = {
        {"under one step", 100, 105, 0},
        {"one step", 100, 106, 1},
        {"eleven hundredths", 100, 111, 1},
        {"sixty", 100, 160, 10},
        {"long stall is bounded", 100, 100 + 100000, 10},
        {"clock steps back", 100, 50, 0},
        {"clock wraps forward", 0xFFFFFFFEu, 4, 1},
    };
    for (const Case& k : cases) {
        StepClock c(6, 10);
        c.reset(k.start);
        EXPECT_EQ(c.due(k.at), k.want) << k.what;
    }
    // After a stall or a step back, counting starts again from there.
    StepClock c(6, 10);
    c.reset(0);
    EXPECT_EQ(c.due(100000), 10);
    // The steps beyond the limit are dropped, not owed: counting restarts at 100000, so 100005 is
    // still too early and 100006 gives one.
    EXPECT_EQ(c.due(100005), 0);
    EXPECT_EQ(c.due(100006), 1);
    EXPECT_EQ(c.due(50), 0);
    EXPECT_EQ(c.wait_hint(50), 6);
    EXPECT_EQ(c.due(56), 1);
    // The remainder carries over.
    c.reset(0);
    // 8 holds one step and leaves 2 over, so 4 more units are enough and 12 gives the next step.
    EXPECT_EQ(c.due(8), 1);
    EXPECT_EQ(c.wait_hint(8), 4);
    EXPECT_EQ(c.due(12), 1);
}

}  // namespace
