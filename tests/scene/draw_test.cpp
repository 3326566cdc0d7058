// Line limits, the ellipse, the colour-14 pulse and the palette variants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "platform/pc.h"
#include "scene/draw.h"
#include "scene/target.h"
#include "support.h"

using namespace scene;
using namespace scene_test;

namespace {

class SceneDraw : public ::testing::Test {
protected:
    void SetUp() override {
        screen_setup();
        set_pixel_target(PixelTarget{});
    }
    void TearDown() override { set_pixel_target(PixelTarget{}); }
};

}  // namespace

TEST_F(SceneDraw, LineLimits) {
    // clang-format off
    struct Case {
        int32_t x0, y0, x1, y1;
        int points;  // pixels drawn on the 640 x 400 view
    } cases[] = {
        {10, 10, 13, 11, 4},
        {10, 10, 710, 10, 630},    // 700 steps: drawn, cut at column 639
        {10, 10, 711, 10, 0},      // 701 steps: nothing
        {5, 5, 5, 5, 0},           // a single point
        {-5, -5, 5, 300, 123},     // one end above and left: drawn, points with x <= 0 or y <= 0 dropped
        {-5, 10, -1, 300, 0},      // both ends left of column 0
        {10, -3, 20, -1, 0},       // both above row 0
        {641, 10, 700, 20, 0},     // both right of the view
        {100, 401, 120, 450, 0},   // both below it
        {639, 399, 650, 405, 1},
    };
    // clang-format on
    for (auto& c : cases) {
        screen_setup();
        draw_line_hall(c.x0, c.y0, c.x1, c.y1, 9);
        EXPECT_EQ(count_colour(9), c.points) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    // Rectangles: both corners of every edge; a 650-wide one still has its
    // top and bottom (the base line routine stops at 640 steps).
    screen_setup();
    draw_rect_hall(10, 20, 13, 22, 4);
    EXPECT_EQ(count_colour(4), 10);
    EXPECT_EQ(pixel(13, 22), 4);
    screen_setup();
    draw_rect_hall(-5, 100, 645, 120, 4);
    EXPECT_EQ(count_colour(4), 2 * 639);
    // On a wider target all 701 points of the 700-step line land.
    std::vector<uint8_t> wide(800 * 100, 0);
    set_pixel_target(PixelTarget{wide.data(), 800, 800, 100});
    draw_line_hall(10, 10, 710, 10, 9);
    int n = 0;
    for (uint8_t p : wide) n += p == 9;
    EXPECT_EQ(n, 701);
}

TEST_F(SceneDraw, LinePointsAreTheTruncatedQuotients) {
    // Point i of n steps is (x0 + dx * i / n, y0 + dy * i / n), divisions
    // truncating toward zero, each under the target's clip; on a target with
    // rows wider than its width, and on a wide one where 700 steps fit.
    struct Target {
        int32_t pitch, width, height;
    } targets[] = {{336, 320, 200}, {800, 800, 100}, {640, 640, 400}};
    std::mt19937 rng(9);
    for (const Target& tg : targets) {
        std::vector<uint8_t> got(size_t(tg.pitch) * size_t(tg.height)), want(got.size());
        set_pixel_target(PixelTarget{got.data(), tg.pitch, tg.width, tg.height});
        std::uniform_int_distribution<int32_t> across(-1, tg.width), down(-1, tg.height);
        std::uniform_int_distribution<int32_t> wide(-800, 1600), step(-720, 720);
        for (int k = 0; k < 2000; ++k) {
            int32_t x0 = across(rng), y0 = down(rng), x1 = across(rng), y1 = down(rng);
            if (k % 3 == 0) {
                x0 = wide(rng), y0 = wide(rng);
                x1 = x0 + step(rng), y1 = k % 2 ? y0 : y0 + step(rng);
            }
            std::fill(want.begin(), want.end(), 0);
            const bool beyond = (y0 < 0 && y1 < 0) || (x0 < 0 && x1 < 0) || (x0 > tg.width && x1 > tg.width) ||
                                (y0 > tg.height && y1 > tg.height);
            const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
            const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
            if (!beyond && n > 0 && n <= kHallLineSteps)
                for (int64_t i = 0; i <= n; ++i) {
                    const int64_t x = x0 + dx * i / n, y = y0 + dy * i / n;
                    if (x > 0 && x < tg.width && y > 0 && y < tg.height) want[size_t(y * tg.pitch + x)] = 9;
                }
            std::fill(got.begin(), got.end(), 0);
            draw_line_hall(x0, y0, x1, y1, 9);
            ASSERT_TRUE(got == want) << tg.width << "x" << tg.height << ": " << x0 << "," << y0 << " - " << x1 << ","
                                     << y1;
        }
    }
}

TEST_F(SceneDraw, Ellipse) {
    draw_ellipse(320, 200, 0, 0, 0x37);
    EXPECT_TRUE(drawn_box().empty());
    draw_ellipse(320, 200, 100, 50, 0x37);
    Box b = drawn_box();
    EXPECT_EQ(b.left, 220);
    EXPECT_EQ(b.right, 420);
    EXPECT_EQ(b.top, 150);
    EXPECT_EQ(b.bottom, 250);
    for (auto [x, y] : {std::pair{420, 200}, {220, 200}, {320, 150}, {320, 250}}) EXPECT_NE(pixel(x, y), 0) << x;
    EXPECT_EQ(pixel(320, 200), 0);
    EXPECT_GT(count_colour(0x3F), 0);  // diagonal steps in the brighter shade
}

TEST_F(SceneDraw, ColourPulse) {
    std::vector<pc::PortAccess> writes;
    pc::set_port_recorder([&](const pc::PortAccess& a) {
        if (a.write) writes.push_back(a);
    });
    dac_pulse_level = 0;
    dac_pulse_step = 4;
    struct Case {
        int calls, level;
    } cases[] = {{1, 4}, {15, 60}, {16, 63}, {17, 59}, {31, 3}, {32, 0}, {33, 4}};
    int done = 0;
    for (auto& c : cases) {
        for (; done < c.calls; ++done) dac_pulse_14();
        EXPECT_EQ(dac_pulse_level, c.level) << c.calls;
    }
    pc::set_port_recorder({});
    ASSERT_GE(writes.size(), 4u);
    const pc::PortAccess* last = &writes[writes.size() - 4];
    EXPECT_EQ(last[0].port, 0x3C8);
    EXPECT_EQ(last[0].value, 14);
    EXPECT_EQ(last[1].port, 0x3C9);
    EXPECT_EQ(last[1].value, 4);
    EXPECT_EQ(last[2].value, 0);
    EXPECT_EQ(last[3].value, 0);
}

TEST_F(SceneDraw, FadeInTakesThirtyTwoSteps) {
    std::memset(working_palette, 63, kPaletteSize);
    std::memset(fade_palette, 0, kPaletteSize);
    working_palette[5] = 10;
    for (int i = 0; i < 31; ++i) palette_fade_step2();
    EXPECT_EQ(fade_palette[0], 62);
    EXPECT_EQ(fade_palette[5], 10);  // never passes its target
    palette_fade_step2();
    EXPECT_EQ(fade_palette[0], 63);
    EXPECT_EQ(fade_palette[767], 63);
    EXPECT_EQ(pc::dac()[767], 63);
}

TEST_F(SceneDraw, PaletteLoads) {
    Bytes pal(768);
    for (int i = 0; i < 768; ++i) pal[size_t(i)] = uint8_t(i % 64);
    const std::string name = disc_write("t.pal", pal);
    std::memset(working_palette, 7, kPaletteSize);
    EXPECT_EQ(palette_load_hall("D:\\missing.pal"), 0);
    palette_file_load("D:\\missing.pal");
    EXPECT_EQ(working_palette[0], 7);  // a missing file changes nothing
    palette_file_load(name.c_str());
    EXPECT_EQ(working_palette[0], 0);  // colour 0 set black
    EXPECT_EQ(working_palette[2], 0);
    EXPECT_EQ(working_palette[3], 3);
    EXPECT_EQ(working_palette[767], 767 % 64);
    std::memset(working_palette, 7, kPaletteSize);
    EXPECT_EQ(palette_load_hall(name.c_str()), 1);
    EXPECT_EQ(working_palette[1], 1);  // the file's colour 0 kept
    EXPECT_EQ(pc::dac()[1], 1);
}
