// Smoke puffs: the pool, rising, ageing, and the disc size and place.
#include "engine/base/screen.h"
#include "engine/render/smoke.h"
#include "engine/base/zbuf.h"
#include "tests/renderer/support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Swaps the global viewport buffer for the fixture's own picture and empties the global puff pool,
// so that one test doesn't see the puffs or pixels of another. TearDown must put the old pointer
// back, since `pic` dies with the fixture.
class Smoke : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_test_boot();
        reset_raster_state();
        for (Effect& e : effects) e = Effect{};
        saved_ = viewport.buffer;
        viewport.buffer = pic.px();
        pic.fill(0);
    }
    void TearDown() override {
        for (Effect& e : effects) e = Effect{};
        viewport.buffer = saved_;
    }
    Picture pic;
    uint8_t* saved_ = nullptr;
};

TEST_F(Smoke, PuffAheadIsDrawnRisenAndSized) {
    // Camera at the origin, all angles 0; y is ahead, z up.
    struct Case {
        const char* name;
        int32_t ahead;
        int32_t radius;
    } cases[] = {{"200 ahead", 200, 80}, {"at the camera", 0, 100}, {"far", 5000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the pool emptied, the next spawn lands in record 0, the one read below.
        for (Effect& e : effects) e = Effect{};
        effect_spawn(0, c.ahead, 0, 0x0C);
        effects_draw(0, 0, 0, 0, 0, 0);
        const Effect& e = effects[0];
        // One draw raises the puff by 10 and takes its life from 10 to 9.
        EXPECT_EQ(e.position.z, 10);
        EXPECT_EQ(e.projected.z, c.radius);
        EXPECT_EQ(e.life, 9);
    }
    // The first case again for its place: 20 above the view centre row 200.
    pic.fill(0);
    for (Effect& e : effects) e = Effect{};
    effect_spawn(0, 200, 0, 0x0C);
    effects_draw(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(effects[0].projected.x, 0);
    EXPECT_EQ(effects[0].projected.y, 20);
    // Both limits start outside the rows, so the first lit pixel replaces them.
    int lit = 0, top = 400, bottom = -1;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (pic.at(x, y) == 0x0C) {
                ++lit;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(lit, 0);
    EXPECT_NEAR((top + bottom) / 2.0, 180, 1.0);  // the screen-door disc
    EXPECT_TRUE(pic.guards_intact());
}

TEST_F(Smoke, FullPoolDropsNewPuffs) {
    for (int i = 0; i < kEffectCount; ++i) effect_spawn(i, 100, 0, 1);
    // No record is free here, so this puff must be lost without overwriting an older one;
    // otherwise the loop below would meet 999 or colour 2.
    effect_spawn(999, 999, 999, 2);
    for (int i = 0; i < kEffectCount; ++i) {
        EXPECT_EQ(effects[i].position.x, i) << i;
        EXPECT_EQ(effects[i].colour, 1) << i;
    }
    // A puff lives ten drawn frames, then its record is free again.
    for (int f = 0; f < 10; ++f) effects_draw(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(effects[0].life, 0);
    effect_spawn(999, 999, 999, 2);
    EXPECT_EQ(effects[0].position.x, 999);
    // Only record 0 was taken again.
    EXPECT_EQ(effects[1].life, 0);
}

// Ageing goes with drawing, but rising with the call: after three calls the puff is at 30 and
// still has its full life of 10, so its record stays taken while it is behind the camera.
TEST_F(Smoke, PuffBehindTheCameraKeepsItsLifeWhileRising) {
    effect_spawn(0, -200, 0, 0x0C);
    for (int f = 1; f <= 3; ++f) {
        effects_draw(0, 0, 0, 0, 0, 0);
        EXPECT_EQ(effects[0].life, 10);
        EXPECT_EQ(effects[0].position.z, 10 * f);
    }
    EXPECT_EQ(pic.count(0x0C), 0);
}

}  // namespace
