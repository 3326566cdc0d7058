#include "mission/program/flight.h"

#include "engine/base/scan_codes.h"
#include "mission_fixture.h"

namespace {

using Flight = MissionFixture;

TEST_F(Flight, CockpitMoveUsesPitchMinus15AndAFifthOfTheClimb) {
    struct Case {
        int32_t heading, pitch, speed;
        Vec3 vel;
        Vec3 move;
    };
    const Case cases[] = {
        {90, 0, 30, {27, 0, 7}, {27, 0, 1}},
        {0, 0, 30, {0, 28, 7}, {0, 28, 1}},
        {0, 15, 30, {0, 30, 0}, {0, 30, 0}},
        {0, 60, 30, {0, 21, -22}, {0, 21, -4}},  // the shift rounds down, z / 5 toward zero
    };
    for (const Case& c : cases) {
        s_.heading = c.heading;
        s_.pitch = c.pitch;
        s_.speed = c.speed;
        s_.position = {10000, 10000, 1000};
        flight_step(s_);
        EXPECT_EQ(s_.velocity.x, c.vel.x) << c.heading << " " << c.pitch;
        EXPECT_EQ(s_.velocity.y, c.vel.y) << c.heading << " " << c.pitch;
        EXPECT_EQ(s_.velocity.z, c.vel.z) << c.heading << " " << c.pitch;
        EXPECT_EQ(s_.position.x, 10000 + c.move.x);
        EXPECT_EQ(s_.position.y, 10000 + c.move.y);
        EXPECT_EQ(s_.position.z, 1000 + c.move.z);
        EXPECT_EQ(s_.ground_limit, 50);  // flat ground at 0
    }
}

TEST_F(Flight, CeilingAndLookViewFloor) {
    s_.heading = 0;
    s_.pitch = -30;
    s_.speed = 200;
    s_.position.z = 4999;
    flight_step(s_);
    EXPECT_EQ(s_.position.z, 5000);

    // A look view coasts at the angles as they are, never below 1000.
    s_.pitch = 15;  // level in the cockpit, sinking here
    s_.position.z = 1001;
    coasting_step(s_);
    EXPECT_EQ(s_.position.z, 1000);
    EXPECT_LT(s_.velocity.z, 0);
    // In the cockpit the same aircraft can sink below 1000.
    s_.pitch = 60;
    flight_step(s_);
    EXPECT_LT(s_.position.z, 1000);
}

TEST_F(Flight, ArrowKeysTurnBankAndWrap) {
    struct Case {
        const char* what;
        int keys[2];
        int32_t heading, roll, pitch, turn;
        int32_t want_heading, want_roll, want_pitch, want_arrow;
    };
    const Case cases[] = {
        {"right past 180 wraps", {sc::kRight, 0}, 179, 0, 0, 2, -179, 2, 0, sc::kRight},
        {"bank holds at 20", {sc::kRight, 0}, 0, 20, 0, 2, 2, 20, 0, sc::kRight},
        {"bank limit on the left", {sc::kLeft, 0}, 0, -19, 0, 2, -2, -20, 0, sc::kLeft},
        {"inverted roll runs on and wraps", {sc::kRight, 0}, 0, 180, 0, 2, 2, -178, 0, sc::kRight},
        {"left wins over right", {sc::kLeft, sc::kRight}, 0, 0, 0, 2, -2, -2, 0, sc::kLeft},
        {"left wins over up", {sc::kUp, sc::kLeft}, 0, 0, 0, 2, -2, -2, 0, sc::kLeft},
        {"up lowers the nose", {sc::kUp, 0}, 0, 0, 10, 2, 0, 0, 12, sc::kUp},
        {"down inverted", {sc::kDown, 0}, 0, 180, 10, 2, 0, 180, 12, sc::kDown},
        {"loop flip", {sc::kUp, 0}, 90, 0, 89, 2, -90, -180, 89, sc::kUp},
        {"loop flip from negative heading", {sc::kDown, 0}, -30, 5, -89, 2, 150, -175, -89, sc::kDown},
    };
    for (const Case& c : cases) {
        release_all();
        for (int k : c.keys)
            if (k) hold(k);
        s_.heading = c.heading;
        s_.roll = c.roll;
        s_.pitch = c.pitch;
        s_.turn_step = c.turn;
        s_.top_speed = 200;
        s_.speed = 50;  // cruise: keeps turn_step 2
        flight_controls_step(s_);
        EXPECT_EQ(s_.heading, c.want_heading) << c.what;
        EXPECT_EQ(s_.roll, c.want_roll) << c.what;
        EXPECT_EQ(s_.pitch, c.want_pitch) << c.what;
        EXPECT_EQ(s_.arrow_key, c.want_arrow) << c.what;
    }
}

TEST_F(Flight, LoopCarriesOnWhileUpIsHeld) {
    // After the flip the same key raises the nose the other way.
    s_.heading = 90;
    s_.pitch = 89;
    s_.turn_step = 2;
    s_.top_speed = 200;
    s_.speed = 50;
    hold(sc::kUp);
    flight_controls_step(s_);
    EXPECT_EQ(s_.roll, -180);
    flight_controls_step(s_);
    EXPECT_EQ(s_.pitch, 87);
}

// The order of the cockpit step for the flight: levelling, copy, controls.
void fly_step(MissionState& s) {
    levelling_step(s);
    s.previous_arrow_key = s.arrow_key;
    flight_controls_step(s);
}

TEST_F(Flight, BankAndLevelling) {
    s_.top_speed = 200;
    s_.speed = 50;
    s_.turn_step = 2;
    s_.levelling = 0;
    s_.heading = 0;
    hold(sc::kRight);
    for (int i = 1; i <= 10; ++i) {
        fly_step(s_);
        ASSERT_EQ(s_.roll, 2 * i);
    }
    for (int i = 0; i < 5; ++i) fly_step(s_);
    EXPECT_EQ(s_.roll, 20);
    EXPECT_EQ(s_.heading, 30);
    release(sc::kRight);
    int steps = 0;
    while (s_.roll != 0 && steps < 100) {
        fly_step(s_);
        ++steps;
    }
    EXPECT_EQ(steps, 21);  // the release step arms it, then 20 steps of one degree
    // Two steps without an arrow keep it armed, so the roll stays level.
    for (int i = 0; i < 5; ++i) fly_step(s_);
    EXPECT_EQ(s_.roll, 0);
}

TEST_F(Flight, ThrottleBrakeAndCruiseDrift) {
    // clang-format off
    struct Case { int key; int32_t speed, top, want_speed, want_turn; };
    const Case cases[] = {
        {sc::kLShift, 30, 200, 34, 2},
        {sc::kLShift, 198, 200, 200, 2},
        {sc::kCtrl, 12, 200, 10, 1},
        {sc::kCtrl, 10, 200, 10, 1},
        {0, 30, 166, 31, 2},   // drifts toward 166 / 4 = 41
        {0, 41, 166, 41, 2},
        {0, 50, 166, 49, 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        release_all();
        if (c.key) hold(c.key);
        s_.speed = c.speed;
        s_.top_speed = c.top;
        s_.turn_step = 0;
        flight_controls_step(s_);
        EXPECT_EQ(s_.speed, c.want_speed) << c.key << " " << c.speed;
        EXPECT_EQ(s_.turn_step, c.want_turn) << c.key << " " << c.speed;
    }
    // The keys come from the control settings.
    controls_.key[ControlSetup::kAccelerate] = sc::kZ;
    release_all();
    hold(sc::kZ);
    s_.speed = 30;
    s_.top_speed = 200;
    flight_controls_step(s_);
    EXPECT_EQ(s_.speed, 34);
}

TEST_F(Flight, OutOfRangeAndPullUp) {
    // clang-format off
    struct Case { int32_t x, y, z; int32_t want_code; };
    const Case cases[] = {
        {-1, 5000, 1000, kWarnOutOfRange},
        {255999, 5000, 1000, kWarnNone},
        {256000, 5000, 1000, kWarnOutOfRange},
        {5000, -1, 1000, kWarnOutOfRange},
        {5000, 256000, 1000, kWarnOutOfRange},
        {0, 0, 500, kWarnNone},
        {5000, 5000, 499, kWarnPullUp},
        {-1, 5000, 499, kWarnPullUp},  // both: PULL UP is the one left
    };
    // clang-format on
    for (const Case& c : cases) {
        warning_code = 0;
        warning_timer = 0;
        s_.position = {c.x, c.y, c.z};
        flight_step_warnings(s_);
        EXPECT_EQ(warning_code, c.want_code) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(warning_timer, c.want_code ? 10 : 0);
    }
    // PULL UP is not raised again while it is the warning shown.
    warning_code = kWarnPullUp;
    warning_timer = 3;
    s_.position = {5000, 5000, 100};
    flight_step_warnings(s_);
    EXPECT_EQ(warning_timer, 3);
    // Back at 500, the count of PULL UP sounds starts again.
    s_.pull_up_count = 2;
    s_.position.z = 500;
    flight_step_warnings(s_);
    EXPECT_EQ(s_.pull_up_count, 0);
}

TEST_F(Flight, LookKeysTurnTheSavedView) {
    s_.saved_view.heading = -178;
    s_.saved_view.pitch = 88;
    hold(sc::kLeft);
    hold(sc::kUp);
    look_keys_step(s_);
    EXPECT_EQ(s_.saved_view.heading, 177);
    EXPECT_EQ(s_.saved_view.pitch, 90);
    release_all();
    s_.saved_view.heading = 178;
    s_.saved_view.pitch = -88;
    hold(sc::kRight);
    hold(sc::kDown);
    look_keys_step(s_);
    EXPECT_EQ(s_.saved_view.heading, -177);
    EXPECT_EQ(s_.saved_view.pitch, -90);
    // The flight's own angles are untouched.
    EXPECT_EQ(s_.heading, 90);
    EXPECT_EQ(s_.pitch, 0);
}

}  // namespace
