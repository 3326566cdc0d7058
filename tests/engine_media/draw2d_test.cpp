/*
 * Checks the 2D drawing routines by letting them paint into the 640 x 400 viewport picture and
 * reading the pixels back. The picture is shared by all cases of a test and drawing adds to it, so
 * it is cleared to 0 wherever earlier pixels would disturb a check, and the colours drawn are
 * nonzero so that they show. Small cases compare exact points, larger shapes are reduced to their
 * bounding box and pixel count, and lines are also compared with a plain reference version. The
 * routines differ in their edge rules, such as whether the last column or column 0 is painted, and
 * the tables pin these down.
 */
#include "engine/base/draw2d.h"
#include "engine/base/trig.h"
#include "media_fixture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>

namespace {

using Points = std::vector<std::pair<int, int>>;

class Draw2dTest : public ViewportTest {};

// The accepted range is x 1 to 639 and y 1 to 399. Column 0 and row 0 are on the screen but are
// refused all the same.
TEST_F(Draw2dTest, PixelClipLeavesColumnAndRowZero) {
    struct Case {
        int x, y;
        bool drawn;
    } cases[] = {{0, 10, false},   {10, 0, false},   {1, 1, true},   {639, 399, true},
                 {640, 10, false}, {10, 400, false}, {-1, 5, false}, {5, -1, false}};
    for (const auto& c : cases) {
        std::fill(pic.begin(), pic.end(), 0);
        put_pixel(c.x, c.y, 0x37);
        EXPECT_EQ(count_drawn(), c.drawn ? 1u : 0u) << c.x << "," << c.y;
        if (c.drawn) {
            EXPECT_EQ(at(c.x, c.y), 0x37);
        }
    }
}

// A line takes n = max(|dx|, |dy|) steps. From (10, 10) to (13, 11) n is 3, and y = 10 + i / 3
// stays at 10 until the last step.
TEST_F(Draw2dTest, LineRule) {
    struct Case {
        int x1, y1, x2, y2;
        Points points;  // empty: nothing drawn
    } cases[] = {
        {10, 10, 13, 11, {{10, 10}, {11, 10}, {12, 10}, {13, 11}}},
        {5, 5, 5, 5, {}},                // a single point draws nothing
        {-10, 5, 700, 5, {}},            // 710 steps: too long
        {-20, -5, -1, 30, {}},           // both ends left of the screen
        {3, 401, 20, 450, {}},           // both ends below
        {0, 2, 2, 2, {{1, 2}, {2, 2}}},  // column 0 is clipped
    };
    for (const auto& c : cases) {
        std::fill(pic.begin(), pic.end(), 0);
        draw_line(c.x1, c.y1, c.x2, c.y2, 9);
        Points got = drawn();
        Points want = c.points;
        // The expected points are sorted by row and then by column, the order in which drawn()
        // lists them, so the tables can give them in any order.
        std::sort(want.begin(), want.end(),
                  [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
        EXPECT_EQ(got, want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
    // A long line still clipped: the visible part from x = 1.
    std::fill(pic.begin(), pic.end(), 0);
    // This line has 610 steps, below the limit of 640, so it is clipped and not refused. Columns 1
    // to 600 remain.
    draw_line(-10, 5, 600, 5, 9);
    EXPECT_EQ(count_drawn(), 600u);
    EXPECT_EQ(at(1, 5), 9);
    EXPECT_EQ(at(600, 5), 9);
    EXPECT_EQ(at(0, 5), 0);
}

TEST_F(Draw2dTest, LinePointsAreTheTruncatedQuotients) {
    // Point i of a line of n steps is (x1 + dx * i / n, y1 + dy * i / n),
    // the divisions truncating toward zero, each point under the pixel clip.
    std::vector<uint8_t> want(pic.size());
    auto plain = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        std::fill(want.begin(), want.end(), 0);
        // A line is dropped here only if both ends lie beyond the same edge. The test uses > 640
        // and > 400, so ends exactly on 640 or 400 pass and are left to the pixel clip.
        if ((y1 < 0 && y2 < 0) || (x1 < 0 && x2 < 0) || (x1 > 640 && x2 > 640) || (y1 > 400 && y2 > 400)) return;
        // The differences need 64 bits: with an end at INT_MIN or INT_MAX they overflow 32.
        const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
        const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
        if (n == 0 || n >= 640) return;
        for (int64_t i = 0; i <= n; ++i) {
            // The product comes before the division, and the quotient truncates toward zero. With
            // dx = -5 and n = 10, step 1 gives -5 / 10 = 0 and stays on x1, where rounding down
            // would move it to x1 - 1.
            const int64_t x = x1 + dx * i / n, y = y1 + dy * i / n;
            if (x >= 1 && x < 640 && y >= 1 && y < 400) want[size_t(y * 640 + x)] = 9;
        }
    };
    // The fixed seed repeats the same lines on every run with a given standard library.
    std::mt19937 rng(5);
    // Steps of at most 639 keep a plain random line just within the length limit, so most of the
    // refusals for length have to come from the edge values.
    std::uniform_int_distribution<int32_t> wide(-700, 1400), step(-639, 639), pick(0, 5);
    std::uniform_int_distribution<int32_t> across(-1, 640), down(-1, 400);
    const int32_t edges[] = {INT_MIN, -639, -1, 0, 1, 320, 639, 640, 641, 1279, INT_MAX};
    for (int k = 0; k < 3000; ++k) {
        int32_t x1 = wide(rng), y1 = wide(rng);
        int32_t x2 = x1 + step(rng), y2 = y1 + step(rng);
        switch (pick(rng)) {
        case 0: y2 = y1; break;  // level
        case 1: x2 = x1; break;  // upright
        // Only x1 changes, and x2 keeps the value made from the old x1. The line can thus become
        // billions of steps long, which the routine has to refuse.
        case 2: x1 = edges[size_t(k) % std::size(edges)]; break;
        case 3:  // both ends on the screen or just off it
        case 4: x1 = across(rng), y1 = down(rng), x2 = across(rng), y2 = down(rng); break;
        default: break;
        }
        plain(x1, y1, x2, y2);
        std::fill(pic.begin(), pic.end(), 0);
        draw_line(x1, y1, x2, y2, 9);
        // The comparison is wrapped in ASSERT_TRUE so that a failure stops at the first bad line
        // and prints its ends instead of two whole pictures.
        ASSERT_TRUE(pic == want) << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
}

// A step that changes both x and y is drawn 8 shades brighter, so 0x37 becomes 0x3F. The other
// steps keep the colour, and so does the first point, which has no step before it.
TEST_F(Draw2dTest, ShadedLineBrightensDiagonalSteps) {
    struct Case {
        int colour, bright;
    } cases[] = {{0x37, 0x3F}, {0x32, 0x3A}};
    for (const auto& c : cases) {
        std::fill(pic.begin(), pic.end(), 0);
        draw_line_shaded(10, 10, 14, 12, c.colour);  // points x 10..14, y 10,10,11,11,12
        EXPECT_EQ(at(10, 10), c.colour);             // first point: straight
        EXPECT_EQ(at(11, 10), c.colour);             // y unchanged
        EXPECT_EQ(at(12, 11), c.bright);             // both changed
        EXPECT_EQ(at(13, 11), c.colour);
        EXPECT_EQ(at(14, 12), c.bright);
    }
}

// The low nibble is the shade and is held within 0 to 15, while the high nibble, the hue, never
// changes. 0x45 with +20 would reach shade 25 and stops at 0x4F, and 0xF0 with -1 does not borrow
// from the hue.
TEST_F(Draw2dTest, ShadePixelHoldsShadeAndHue) {
    struct Case {
        uint8_t before;
        int amount;
        uint8_t after;
    } cases[] = {{0x45, -20, 0x40}, {0x45, 20, 0x4F}, {0x45, 3, 0x48}, {0xF0, -1, 0xF0}};
    for (const auto& c : cases) {
        pic[10 * 640 + 10] = c.before;
        shade_pixel(10, 10, c.amount);
        EXPECT_EQ(at(10, 10), c.after);
    }
}

// Rows and columns a rectangle routine touched.
struct Box {
    // The limits start inside out, so the first point sets all four. With no points, right stays
    // below left and n stays 0.
    int left = 640, right = -1, top = 400, bottom = -1;
    size_t n = 0;
};
Box box_of(const Points& ps) {
    Box b;
    for (auto [x, y] : ps) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        ++b.n;
    }
    return b;
}

// Unlike single pixels, rectangles do paint column 0 and row 0. Column x2 is left out but row y2
// is painted. Reversed corners still run to the right from x1: 40 to 30 is 10 columns, 40 to 49.
TEST_F(Draw2dTest, FillRectDrawsOnlyWhatIsOnScreen) {
    struct Case {
        int x1, y1, x2, y2;
        int left, right, top, bottom;  // right < left: nothing
    } cases[] = {
        {0, 0, 639, 399, 0, 638, 0, 399},  // column x2 is not filled
        {10, 20, 15, 22, 10, 14, 20, 22},
        {-10, -5, 20, 3, 0, 19, 0, 3},  // partly off the top left
        {630, 395, 700, 450, 630, 638, 395, 399},
        {-100, 10, -50, 20, 0, -1, 0, -1},     // wholly left: nothing
        {700, 10, 800, 20, 0, -1, 0, -1},      // wholly right: nothing (used to wrap)
        {10, -30, 20, -10, 0, -1, 0, -1},      // wholly above
        {10, 500, 20, 600, 0, -1, 0, -1},      // wholly below
        {5, 5, 5, 9, 0, -1, 0, -1},            // zero width
        {40, 1, 30, 2, 40, 49, 1, 2},          // reversed: |x2 - x1| columns from x1 on
        {630, 10, 600, 12, 630, 639, 10, 12},  // reversed at the right edge: cut, not wrapped
    };
    for (const auto& c : cases) {
        std::fill(pic.begin(), pic.end(), 0);
        fill_rect(c.x1, c.y1, c.x2, c.y2, 0x21);
        Box b = box_of(drawn());
        if (c.right < c.left) {
            EXPECT_EQ(b.n, 0u) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
            continue;
        }
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.right, c.right);
        EXPECT_EQ(b.top, c.top);
        EXPECT_EQ(b.bottom, c.bottom);
        // The count must equal the area of the box, which rules out holes that the four limits
        // would not show.
        EXPECT_EQ(b.n, size_t(c.right - c.left + 1) * size_t(c.bottom - c.top + 1)) << "solid";
    }
}

TEST_F(Draw2dTest, BlitRectCopiesTheClippedRectangleOnly) {
    std::vector<uint8_t> saved(640 * 400);
    // The values run from 1 to 251 and never hit 0, so each copied pixel counts as drawn. As 640
    // is not a multiple of 251, neighbouring rows differ as well.
    for (size_t i = 0; i < saved.size(); ++i) saved[i] = uint8_t(1 + i % 251);
    blit_rect(saved.data(), 0, 0, 639, 399);
    EXPECT_EQ(pic, saved) << "the same corners restore the whole Viewport";

    // clang-format off
    struct Case {
        int x1, y1, x2, y2;
        int left, right, top, bottom;
    } cases[] = {
        {10, 10, 12, 11, 10, 12, 10, 11},     // column x2 included
        {630, 398, 660, 420, 630, 639, 398, 399},
        {-5, -5, 2, 0, 0, 2, 0, 0},
        {640, 0, 700, 10, 0, -1, 0, -1},      // wholly right: nothing
        {-30, 0, -1, 10, 0, -1, 0, -1},       // wholly left: nothing
        {10, 20, 30, 10, 0, -1, 0, -1},       // y1 > y2: nothing
    };
    // clang-format on
    for (const auto& c : cases) {
        std::fill(pic.begin(), pic.end(), 0);
        blit_rect(saved.data(), c.x1, c.y1, c.x2, c.y2);
        Box b = box_of(drawn());
        if (c.right < c.left) {
            EXPECT_EQ(b.n, 0u) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
            continue;
        }
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.right, c.right);
        EXPECT_EQ(b.top, c.top);
        EXPECT_EQ(b.bottom, c.bottom);
        // Source and target use the same coordinates, even when the rectangle was cut at the left
        // or top.
        EXPECT_EQ(at(c.left, c.top), saved[size_t(c.top) * 640 + size_t(c.left)]);
    }
}

TEST_F(Draw2dTest, CheckerPatternIsFixedToTheScreen) {
    fill_rect_checker(0, 0, 3, 1, 5);
    EXPECT_EQ(drawn(), (Points{{0, 0}, {2, 0}, {1, 1}, {3, 1}}));
    // Two neighbours join without a seam: every pixel has x + y even.
    std::fill(pic.begin(), pic.end(), 0);
    // The two rectangles cover 30 pixels in 3 rows. The first paints 8 and the second 7, because
    // the pattern follows the screen and not each rectangle's corner.
    fill_rect_checker(10, 10, 14, 12, 5);
    fill_rect_checker(15, 10, 19, 12, 5);
    for (auto [x, y] : drawn()) EXPECT_EQ((x + y) % 2, 0);
    EXPECT_EQ(count_drawn(), 15u);
    // The buffer variant writes the same pattern into its own buffer, clipped.
    std::vector<uint8_t> other(640 * 400, 0);
    fill_rect_checker_buf(other.data(), 636, 398, 700, 450, 7);
    size_t n = 0;
    for (size_t i = 0; i < other.size(); ++i) {
        if (!other[i]) continue;
        ++n;
        EXPECT_EQ((i % 640 + i / 640) % 2, 0u);
    }
    EXPECT_EQ(n, 4u);                        // columns 636..639 of rows 398, 399
    fill_rect_checker(700, 10, 800, 20, 5);  // wholly off: nothing, no wrap
    fill_rect_checker(-50, 30, -10, 40, 5);
    // The picture was not cleared since the two neighbours were drawn, so 15 also shows that the
    // buffer variant left it alone.
    EXPECT_EQ(count_drawn(), 15u);
}

TEST_F(Draw2dTest, ShadeAndHueRectsKeepTheOtherNibble) {
    std::fill(pic.begin(), pic.end(), 0x4E);
    shade_rect(10, 10, 12, 10, 3);
    EXPECT_EQ(at(10, 10), 0x4F);
    EXPECT_EQ(at(12, 10), 0x4F);
    EXPECT_EQ(at(13, 10), 0x4E);
    // Only the high nibble of the colour given is used: 0x4E becomes 0x7E, and the A of 0x7A is
    // ignored.
    hue_rect(20, 20, 20, 21, 0x7A);
    EXPECT_EQ(at(20, 20), 0x7E);
    EXPECT_EQ(at(20, 21), 0x7E);
    // Rectangles reaching off the picture are cut to it.
    shade_rect(630, 390, 700, 500, -20);
    EXPECT_EQ(at(639, 399), 0x40);
}

TEST_F(Draw2dTest, OutlinesAndCopies) {
    draw_rect(10, 10, 20, 15, 3);
    Box b = box_of(drawn());
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.right, 20);
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.bottom, 15);
    // The top and bottom rows have 11 pixels each, and the 4 rows between them add one on each
    // side, 30 in all. Corners are counted once.
    EXPECT_EQ(b.n, size_t(2 * 11 + 2 * 4));
    EXPECT_EQ(at(15, 12), 0) << "outline only";

    std::vector<uint8_t> saved(640 * 400, 0x55);
    copy_rect_outline(saved.data(), 30, 30, 40, 40);
    EXPECT_EQ(at(30, 30), 0x55);
    EXPECT_EQ(at(35, 35), 0);
    copy_line(saved.data(), 50, 50, 53, 50);
    EXPECT_EQ(at(53, 50), 0x55);
    std::fill(pic.begin(), pic.end(), 0);
    draw_triangle(100, 100, 110, 100, 100, 110, 6);
    EXPECT_EQ(at(105, 100), 6);
    // (105, 105) is the middle of the slanted side from (110, 100) to (100, 110). The other two
    // points lie on the straight sides.
    EXPECT_EQ(at(105, 105), 6);
    EXPECT_EQ(at(100, 105), 6);
}

TEST_F(Draw2dTest, CircleAndDiscStayAroundTheirCentre) {
    // The trigonometry set up here is released at the end of the test. The checks between are all
    // EXPECTs, so a failing one does not skip that release.
    trig_init();
    draw_circle(320, 200, 50, 0x37);
    Box b = box_of(drawn());
    EXPECT_NEAR(b.left, 270, 1);
    EXPECT_NEAR(b.right, 370, 1);
    EXPECT_NEAR(b.top, 150, 1);
    EXPECT_NEAR(b.bottom, 250, 1);
    EXPECT_EQ(at(320, 200), 0);

    std::fill(pic.begin(), pic.end(), 0);
    fill_disc_dither(100, 100, 20, 0x55);
    Box d = box_of(drawn());
    EXPECT_GE(d.left, 80);
    EXPECT_LE(d.right, 120);
    // A full disc of radius 20 has about 1257 pixels, so half of them is about 628, well between
    // the two bounds.
    EXPECT_GT(d.n, 400u);
    EXPECT_LT(d.n, 800u) << "every other pixel";
    for (int y = 90; y < 110; ++y)
        for (int x = 90; x < 109; ++x) EXPECT_FALSE(at(x, y) && at(x + 1, y)) << "screen door";
    trig_free();
}

}  // namespace
