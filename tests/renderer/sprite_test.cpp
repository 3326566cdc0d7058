// Scaled and anchored sprites: boxes, transposition, clipping, offsets.
#include "engine/base/image.h"
#include "engine/base/sprite.h"
#include "engine/base/zbuf.h"
#include "platform/bytes.h"
#include "tests/renderer/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// An image of w x h with every pixel `colour` (0 stays transparent).
struct TestImage {
    // Holds the slot's bytes: width and height as 16-bit values, then the pixels row by row from
    // byte 4. `slot.data` points in here, so the image must not be copied, nor the vector resized,
    // while the slot is in use.
    std::vector<uint8_t> data;
    ImageSlot slot;
    TestImage(int w, int h, uint8_t colour) : data(size_t(4 + w * h), colour) {
        slot.width = w;
        slot.height = h;
        slot.size = 4 + w * h;
        pc::put_u16le(data.data(), uint32_t(w));
        pc::put_u16le(data.data() + 2, uint32_t(h));
        slot.data = data.data();
    }
    uint8_t& px(int row, int col) { return data[size_t(4 + row * slot.width + col)]; }
};

struct Box {
    int x0, y0, x1, y1;  // inclusive; x0 = -1 when empty
    bool operator==(const Box&) const = default;
};

// Scans from the top, so the first hit fixes y0 and the last one y1, while x needs a minimum and a
// maximum. Value 0 counts as background, so the picture must be filled with 0 before the drawing.
Box box_of(Picture& p) {
    Box b{-1, -1, -1, -1};
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (p.at(x, y)) {
                if (b.x0 < 0 || x < b.x0) b.x0 = x;
                if (b.y0 < 0) b.y0 = y;
                b.x1 = std::max(b.x1, x);
                b.y1 = y;
            }
    return b;
}

class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        reset_raster_state();
        pic.fill(0);
    }
    Picture pic;
};

// The image is drawn transposed, its width of 32 running down the screen, and its size falls with
// distance: 32 rows at 100, 16 at 200. Distance 3 is taken as 10, giving 160 columns and 320 rows,
// so x runs from 20 to 179 and y from -60 to 259 before the cut.
TEST_F(Sprites, ScaledBoxes) {
    TestImage img(32, 16, 5);
    struct Case {
        int32_t distance;
        Box box;
    } cases[] = {
        {100, {100 - 8, 100 - 16, 100 + 7, 100 + 15}},  // 16 columns, 32 rows
        {200, {100 - 4, 100 - 8, 100 + 3, 100 + 7}},
        {3, {20, 0, 179, 259}},  // below 10 counts as 10; cut at row 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        pic.fill(0);
        sprite_draw_scaled(&img.slot, 100, 100, c.distance, pic.px());
        EXPECT_EQ(box_of(pic), c.box);
    }
    EXPECT_TRUE(pic.guards_intact());
}

TEST_F(Sprites, ScaledClipsAtTheDrawnRows) {
    TestImage img(32, 16, 5);
    for (int k = 0; k < 16; ++k)
        for (int j = 0; j < 32; ++j) img.px(k, j) = uint8_t(100 + j);  // image column j: screen row top + j
    // The first row is drawn but the last one isn't, so rows 100 to 109 remain.
    first_drawn_row = 100;
    last_drawn_row = 110;
    sprite_draw_scaled(&img.slot, 100, 100, 100, pic.px());
    // Rows 84..99 are cut; row 100 shows the image column reached there (16
    // steps of 65535 / 65536: column 15); row 110 is not drawn.
    EXPECT_EQ(pic.at(95, 100), 115);
    // Row 109 is 25 steps below row 84; 25 steps of just under 1 end in column 24, hence 124.
    EXPECT_EQ(pic.at(95, 109), 124);
    EXPECT_EQ(pic.at(95, 110), 0);
    EXPECT_EQ(pic.at(95, 99), 0);
}

TEST_F(Sprites, AnchoredModes) {
    struct Case {
        const char* name;
        int w, h, x, y, mode, last;
        Box box;
    } cases[] = {
        {"mode 0 centred upright", 8, 8, 100, 100, 0, 399, {96, 96, 103, 103}},
        {"mode 1 centred transposed", 20, 10, 100, 100, 1, 399, {95, 90, 104, 109}},
        {"mode 3 corner", 20, 10, 0, 0, 3, 399, {0, 0, 9, 19}},
        {"mode 4 bottom-left", 20, 10, 50, 100, 4, 399, {50, 80, 59, 99}},
        {"mode 5 at the corner", 20, 10, 640, 400, 5, 400, {630, 380, 638, 398}},
        {"mode 3 past the right edge", 20, 10, 635, 390, 3, 400, {635, 390, 639, 399}},
        {"mode 2", 8, 8, 100, 100, 2, 399, {-1, -1, -1, -1}},
        {"mode 6", 8, 8, 100, 100, 6, 399, {-1, -1, -1, -1}},
        {"mode 7", 8, 8, 100, 100, 7, 399, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pic.fill(0);
        last_drawn_row = c.last;
        TestImage img(c.w, c.h, 5);
        sprite_draw_anchored(&img.slot, c.x, c.y, c.mode, 0, pic.px());
        EXPECT_EQ(box_of(pic), c.box);
    }
    EXPECT_TRUE(pic.guards_intact());
}

// The block-wise drawing must give exactly the pixel rule: for each screen
// pixel inside the anchored box (clipped at the picture edges and the drawn
// rows), the image pixel it maps to, drawn with the offset unless it is 0.
void anchored_by_the_rule(const TestImage& img, int x, int y, int mode, int offset, uint8_t* out) {
    const int w = img.slot.width, h = img.slot.height, L = last_drawn_row, F = first_drawn_row;
    // `right` and `bottom` below are exclusive. For a 20 x 10 image in mode 5 at 640,400 with L =
    // 400, the box covers columns 630 to 639 and rows 380 to 399; the limits 639 and 399 then cut
    // the last column and row, leaving 638 and 398 as the last ones drawn.
    int left, top, cols, rows, rclamp, bclamp;
    bool transposed = true;
    // clang-format off
    switch (mode) {
    // Halves round down: a width of 23 at x = 100 starts at column 89 and ends at 111.
    case 0: left = x - w / 2; top = y - h / 2; cols = w; rows = h; rclamp = 639; bclamp = L; transposed = false; break;
    case 1: left = x - h / 2; top = y - w / 2; cols = h; rows = w; rclamp = 640; bclamp = L; break;
    case 3: left = x; top = y; cols = h; rows = w; rclamp = 640; bclamp = L; break;
    case 4: left = x; top = y - w; cols = h; rows = w; rclamp = 639; bclamp = L - 1; break;
    case 5: left = x - h; top = y - w; cols = h; rows = w; rclamp = 639; bclamp = L - 1; break;
    default: return;
    }
    // clang-format on
    const int right = std::min(left + cols, rclamp), bottom = std::min({top + rows, bclamp, 400});
    for (int sy = std::max({top, F, 0}); sy < bottom; ++sy)
        for (int sx = std::max(left, 0); sx < right; ++sx) {
            // When transposed, the screen column selects the stored row, and the screen row
            // selects the byte within it.
            const int k = transposed ? sx - left : sy - top, j = transposed ? sy - top : sx - left;
            const uint8_t p = img.data[size_t(4 + k * w + j)];
            // The test is on the stored value, not on the sum: 56 with offset 200 wraps to 0 and
            // is still written.
            if (p) out[sy * 640 + sx] = uint8_t(p + offset);
        }
}

TEST_F(Sprites, AnchoredBlocksFollowThePixelRule) {
    // With these lists the loops make 8 * 5 * 7 * 4 * 3 = 3360 comparisons, with boxes that lie
    // inside the picture, cross its edges or miss it altogether.
    const int sizes[][2] = {{1, 1}, {7, 9}, {8, 8}, {9, 17}, {16, 3}, {23, 31}, {40, 12}, {96, 48}};
    const int places[][2] = {{100, 100}, {0, 0}, {-5, -7}, {634, 395}, {640, 400}, {3, 398}, {637, 2}};
    const int windows[][2] = {{0, 399}, {0, 400}, {21, 320}, {101, 104}};
    // One pixel in `gaps` transparent: many, a few, or none.
    const int gaps[] = {3, 97, 0};
    // A fixed seed gives the same images on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (auto& sz : sizes)
        for (int mode : {0, 1, 3, 4, 5})
            for (auto& at : places)
                for (auto& win : windows)
                    for (int gap : gaps) {
                        TestImage img(sz[0], sz[1], 0);
                        for (int r = 0; r < sz[1]; ++r)
                            for (int c = 0; c < sz[0]; ++c) {
                                seed = seed * 1103515245u + 12345u;
                                // The check for 0 comes first, since a remainder by 0 is
                                // undefined.
                                const bool clear = gap != 0 && (seed >> 16) % uint32_t(gap) == 0;
                                // Opaque pixels get 1 to 255, so only `clear` makes a transparent
                                // one.
                                img.px(r, c) = clear ? 0 : uint8_t(1 + (seed >> 20) % 255);
                            }
                        first_drawn_row = win[0];
                        last_drawn_row = win[1];
                        Picture want;
                        // Against a background other than 0, a transparent pixel wrongly written
                        // as 0 shows up.
                        want.fill(9);
                        anchored_by_the_rule(img, at[0], at[1], mode, 200, want.px());
                        pic.fill(9);
                        sprite_draw_anchored(&img.slot, at[0], at[1], mode, 200, pic.px());
                        // `mem` includes the guard rows, so a write just outside the picture fails
                        // here too.
                        ASSERT_TRUE(pic.mem == want.mem)
                            << sz[0] << "x" << sz[1] << " mode " << mode << " at " << at[0] << "," << at[1] << " rows "
                            << win[0] << ".." << win[1] << " gaps " << gap;
                    }
}

TEST_F(Sprites, AnchoredPixelsAndOffset) {
    TestImage img(4, 2, 0);
    img.px(0, 1) = 250;  // stored row 0 -> screen column x, its byte 1 -> row y + 1
    img.px(1, 3) = 7;
    sprite_draw_anchored(&img.slot, 10, 20, 3, 10, pic.px());
    EXPECT_EQ(pic.at(10, 21), 4);  // (250 + 10) mod 256
    EXPECT_EQ(pic.at(11, 23), 17);
    EXPECT_EQ(pic.at(10, 20), 0);  // transparent
    // Left columns are skipped, their pixels passed over.
    pic.fill(0);
    // Stored row 0, which holds the 250, falls on column -1; row 1 lands on column 0, so its 7
    // appears there.
    sprite_draw_anchored(&img.slot, -1, 20, 3, 0, pic.px());
    EXPECT_EQ(pic.at(0, 23), 7);
    EXPECT_EQ(pic.count(250), 0);
}

}  // namespace
