// Line limits, the ellipse, the colour-14 pulse and the palette variants.
#include <gtest/gtest.h>

#include <cstring>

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
