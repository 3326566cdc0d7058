// The cockpit overlay (gauges, read-outs, radar, warnings), the HUD and the
// tactical map, drawn into the headless back buffer.
#include "tests/support/images.h"
#include "tests/mission_b/fixture.h"

#include <cstdlib>

#include "engine/base/image.h"
#include "mission/program/cockpit_overlay.h"
#include "mission/program/hud.h"
#include "engine/base/scan_codes.h"
#include "mission/program/tactical_map.h"

namespace {

// Each test puts the mission state s_ into a known shape, calls one drawing or warning step and
// reads single pixels of the back buffer or the warning globals. Loaded images are one pixel each
// with their own colour, so the colour found at a position tells which image was drawn there, and
// 0 means nothing was. Images belong to the test and are freed before the base fixture takes the
// rest down. Warnings live in globals outside s_, where one step raises them and a later one
// counts them down, so the order of calls within a frame shows in the results.
ImageSlot* dot(uint8_t colour) { return testing_support::one_pixel_image(colour); }

class Cockpit : public MissionB {
protected:
    // Image k is one pixel of colour 100 + k.
    void load_images(int count) {
        // With 46 images the colours run from 100 to 145, which fits a byte and never equals the
        // cleared background of 0.
        for (int k = 0; k < count; ++k) s_.images[k] = dot(uint8_t(100 + k));
        s_.image_count = count;
    }
    void TearDown() override {
        // Frees just image_count images, so a test that shortens the list must free the cut-off
        // tail itself.
        image_list_free(s_.images, s_.image_count);
        s_.image_count = 0;
        MissionB::TearDown();
    }
    // Runs the warning step n times, one frame each.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            warning_update(s_);
            // The counter moves after the update, so the first update sees the value the test
            // left.
            s_.frame_counter += 1;
        }
    }
};

TEST_F(Cockpit, AmmunitionDigitsAndMissingImagesAreNotDrawn) {
    load_images(46);
    struct Case {
        int32_t count;
        int d0, d1, d2;
    } cases[] = {{7, 0, 0, 7}, {123, 1, 2, 3}, {1234, 2, 3, 4}};
    // The read-out has three places 13 pixels apart: 7 shows as 007, and 1234 loses its thousands
    // and shows 234.
    for (const Case& c : cases) {
        backbuf_clear(0);
        s_.ammunition[0] = c.count;
        weapon_readout_draw(s_);
        EXPECT_EQ(pixel(434, 378), 100 + c.d0) << c.count;
        EXPECT_EQ(pixel(447, 378), 100 + c.d1) << c.count;
        EXPECT_EQ(pixel(460, 378), 100 + c.d2) << c.count;
    }
    // A file with only the digits 0..4: the digit 7 is missing and not drawn.
    image_list_free(s_.images + 5, 41);
    // Matches the five images left, so TearDown doesn't free the other 41 a second time.
    s_.image_count = 5;
    backbuf_clear(0);
    s_.ammunition[0] = 47;
    weapon_readout_draw(s_);
    EXPECT_EQ(pixel(447, 378), 104);
    EXPECT_EQ(pixel(460, 378), 0);
}

// No images are loaded here, so the pixel read at the end can only come from the radar. 8000 units
// ahead is 10 rows above the radar centre at row 305.
TEST_F(Cockpit, OverlayWithoutImagesStillRunsItsWarningsAndRadar) {
    s_.health = 31;  // 5 segments: DANGER
    s_.heading = 0;
    add(false, s_.position.x, s_.position.y + 8000, 0, 3);  // 8000 ahead
    cockpit_overlay_draw(s_);
    EXPECT_EQ(warning_code, kWarnDanger);
    EXPECT_EQ(pixel(541, 295), 5);
}

// The limit lies between 32 and 31. Segments stack upwards two rows apart from row 365, and below
// the limit the top segment takes image 41 instead of 40.
TEST_F(Cockpit, HealthGaugeRaisesDangerAt31AndHitsRaiseWarringAfterIt) {
    load_images(46);
    s_.health = 32;
    cockpit_overlay_draw(s_);
    EXPECT_EQ(warning_code, 0);
    EXPECT_EQ(pixel(349, 365 - 2 * 6), 100 + 40);  // top segment 6: normal top image
    EXPECT_EQ(pixel(349, 365), 100 + 43);          // segment 0: low segment image
    s_.health = 31;
    // A shake that is still running raises its own warning after the health gauge has raised
    // DANGER, and the later one replaces the earlier.
    s_.shake = 4;
    cockpit_overlay_draw(s_);
    EXPECT_EQ(warning_code, kWarnShake);  // raised after DANGER in the same frame
    EXPECT_EQ(warning_timer, 9);
    EXPECT_EQ(pixel(349, 365 - 2 * 5), 100 + 41);
}

TEST_F(Cockpit, HeatGaugeSegmentsAndOverheatLamp) {
    load_images(46);
    // Three units of heat light one segment, rounded down: 62 gives 20 and 63 gives 21, where the
    // lamp comes on. 95 would give 31 but is held at 30.
    struct Case {
        int32_t heat;
        int segments;
        bool lamp;
    } cases[] = {{2, 0, false}, {3, 1, false}, {62, 20, false}, {63, 21, true}, {95, 30, true}};
    s_.frame_counter = 1;
    for (const Case& c : cases) {
        backbuf_clear(0);
        s_.gun_heat = c.heat;
        heat_gauge_draw(s_);
        int drawn = 0;
        // Looks at 31 places, one more than the gauge may fill, so a segment past the cap would be
        // counted.
        for (int i = 0; i < 31; ++i) drawn += pixel(170 + 3 * i, 312) != 0;
        EXPECT_EQ(drawn, c.segments) << c.heat;
        // Compares two truths, so the lamp image must be present when expected and absent
        // otherwise.
        EXPECT_EQ(pixel(192, 325) == 117, c.lamp) << c.heat;
        if (c.segments == 30) {
            EXPECT_EQ(pixel(170 + 3 * 29, 312), 116);
        }
    }
}

// An offset from the player in world units and the screen point it should give. px and py are
// compared only when inside is true.
struct RadarCase {
    int32_t dx, dy;
    bool inside;
    int32_t px, py;
};

class Radar : public MissionB, public ::testing::WithParamInterface<RadarCase> {};

TEST_P(Radar, WindowEdgesAtHeadingZero) {
    const RadarCase& c = GetParam();
    int32_t px = 0, py = 0;
    EXPECT_EQ(radar_point(c.dx, c.dy, 0, px, py), c.inside);
    if (c.inside) {
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
}

// One radar pixel covers 800 units, truncated toward zero: 33599 / 800 is 41, so row 305 - 41 =
// 264, and -1 stays on the centre. The first offsets left out are 42 pixels up or down, 57 to the
// right and 56 to the left, so the window is one pixel wider on the right.
INSTANTIATE_TEST_SUITE_P(Edges, Radar,
                         ::testing::Values(RadarCase{0, 0, true, 541, 305}, RadarCase{0, 33599, true, 541, 264},
                                           RadarCase{0, 33600, false, 0, 0}, RadarCase{0, -33599, true, 541, 346},
                                           RadarCase{0, -33600, false, 0, 0}, RadarCase{45599, 0, true, 597, 305},
                                           RadarCase{45600, 0, false, 0, 0}, RadarCase{-44799, 0, true, 486, 305},
                                           RadarCase{-44800, 0, false, 0, 0}, RadarCase{-1, 0, true, 541, 305}));

// Every object sits in its own place, so each pixel answers for one of them. Flying objects show
// in colour 5, ground objects in 31 and missiles in 14.
TEST_F(Cockpit, RadarShowsLiveObjectsAndFlyingMissilesOnly) {
    s_.heading = 0;
    add(false, s_.position.x + 8000, s_.position.y, 0, 3);
    add(false, s_.position.x + 16000, s_.position.y, 0, -4);  // dying: no dot
    add(true, s_.position.x, s_.position.y + 8000, 0, 3);
    s_.missiles[0]->life = 5;
    s_.missiles[0]->position = Vec3{s_.position.x - 8000, s_.position.y, 0};
    // A negative life marks a missile that is no longer flying, and it gets no dot.
    s_.missiles[1]->life = -5;
    s_.missiles[1]->position = Vec3{s_.position.x, s_.position.y - 8000, 0};
    radar_draw(s_);
    EXPECT_EQ(pixel(551, 305), 5);
    EXPECT_EQ(pixel(561, 305), 0);
    EXPECT_EQ(pixel(541, 295), 31);
    EXPECT_EQ(pixel(531, 305), 14);
    EXPECT_EQ(pixel(541, 315), 0);
}

// Ten updates bring the timer from 10 to 0 with the code still set. Only the eleventh, which finds
// the timer at 0, clears the code.
TEST_F(Cockpit, WarningRunsElevenFramesThenClears) {
    s_.raise_warning(kWarnFire, 10);
    frames(10);
    EXPECT_EQ(warning_code, kWarnFire);
    EXPECT_EQ(warning_timer, 0);
    frames(1);
    EXPECT_EQ(warning_code, 0);
    EXPECT_EQ(warning_timer, 0);
    warning_code = 7;  // no such warning: nothing sounds, it still runs out
    warning_timer = 10;
    frames(11);
    EXPECT_EQ(warning_code, 0);
    // The record covers the whole test, so this also shows that the fire warning is silent.
    EXPECT_TRUE(s_.played.empty());
}

// The sample plays in the update that finds the timer at 10, so raising the warning again before
// each frame plays it each time.
TEST_F(Cockpit, AlarmsSoundWhenTheTimerReadsTen) {
    s_.raise_warning(kWarnPullUp, 10);
    frames(1);
    s_.raise_warning(kWarnPullUp, 10);
    frames(1);
    EXPECT_EQ(s_.count(kSampleDanger), 2);
    EXPECT_EQ(s_.pull_up_count, 2);
    // Starts one below the limit: the first DANGER plays and brings the count to 3, the second
    // stays silent. PULL UP uses the same sample, so the total is 2 + 1.
    s_.danger_sound_count = 2;
    for (int i = 0; i < 2; ++i) {
        s_.raise_warning(kWarnDanger, 10);
        frames(1);
    }
    EXPECT_EQ(s_.count(kSampleDanger), 3);  // at most 3 between two hits
    EXPECT_EQ(s_.danger_sound_count, 3);
}

// The start is 320 less half the text width, with the half rounded down. Seven characters are 63
// pixels, half of that is 31, and the text starts at 289.
TEST_F(Cockpit, WarningTextsAreCentredOnNinePixelsACharacter) {
    EXPECT_EQ(warning_text_x(warning_text(6)), 266);
    EXPECT_EQ(warning_text_x(warning_text(1)), 302);
    EXPECT_EQ(warning_text_x(warning_text(5)), 293);
    EXPECT_EQ(warning_text_x(warning_text(4)), 289);
    // Codes 1 to 6 have texts; the codes on either side give null.
    EXPECT_EQ(warning_text(0), nullptr);
    EXPECT_EQ(warning_text(7), nullptr);
}

TEST_F(Cockpit, OverlayToggleFlipsEachFrameAndHiddenWarningsWait) {
    // Both keys stay down through the two draws, and the overlay flips in each of them, off and
    // then on again.
    keys_[sc::kF1] = 1;
    keys_[sc::kLShift] = 1;
    s_.raise_warning(kWarnFire, 10);
    cockpit_overlay_draw(s_);
    EXPECT_EQ(s_.overlay_visible, 0);
    EXPECT_EQ(warning_timer, 10);  // not counted while hidden
    EXPECT_EQ(first_drawn_row, 0);
    EXPECT_EQ(last_drawn_row, 399);  // the view's rows are put back
    cockpit_overlay_draw(s_);
    EXPECT_EQ(s_.overlay_visible, 1);
    EXPECT_EQ(warning_timer, 9);
}

// The pointer travels 180 rows, from 240 at rest up to 60 at top speed. A top speed of zero or
// less leaves it at 240.
TEST_F(Cockpit, HudSpeedPointerNeverDividesByANonPositiveTopSpeed) {
    EXPECT_EQ(hud_speed_row(0, 166), 240);
    EXPECT_EQ(hud_speed_row(166, 166), 60);
    EXPECT_EQ(hud_speed_row(50, 0), 240);
    EXPECT_EQ(hud_speed_row(50, -20), 240);
}

TEST_F(Cockpit, HudColoursChangePlacesWhileShaking) {
    hud_draw(Vec3{0, 0, 1000}, 0, 0, 0, 30, 99, 200, 0, 0);
    EXPECT_EQ(pixel(150, 70), 17);  // bracket in the main colour
    EXPECT_EQ(pixel(552, 160), 5);  // pitch pointer in the accent colour
    // Differs from the first call only in the last argument but one, which makes the two colours
    // trade places.
    hud_draw(Vec3{0, 0, 1000}, 0, 0, 0, 30, 99, 200, 1, 0);
    EXPECT_EQ(pixel(150, 70), 5);
    EXPECT_EQ(pixel(552, 160), 17);
    EXPECT_EQ(hud_last_altitude, 1000);
}

TEST_F(Cockpit, MapMarksCornersOfTheAreaAndBlinksTargets) {
    // The area is 256000 units wide and maps to 300 pixels, so its last unit, 255999, lands on
    // pixel 299.
    EXPECT_EQ(map_offset(0, 1000), 0);
    EXPECT_EQ(map_offset(255999, 1000), 299);
    map_blink_phase = 0;
    add(true, 0, 0, 0, 3, 1);
    add(true, 128000, 50000, 0, 3);
    StillEntity* asleep = add(false, 200000, 200000, 0, 3);
    asleep->awake = 0;
    // The target's mark takes the next of eight colours at each call, and the phase is back at 0
    // after the eighth.
    for (int call = 0; call < 8; ++call) {
        tactical_map(s_, 2);
        EXPECT_EQ(pixel(318, 8), kMapBlinkColours[call]) << call;
    }
    EXPECT_EQ(map_blink_phase, 0);
    // The map starts at (320, 10) and a mark begins two pixels up and left of its object: 128000
    // gives 150, so 320 + 150 = 470, and 50000 gives 58.
    EXPECT_EQ(pixel(470 - 2, 10 + 58 - 2), 15);  // not a target
    EXPECT_EQ(pixel(554, 244 - 2), 0);           // asleep: no mark
}

}  // namespace
