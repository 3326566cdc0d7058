// Scaled and anchored sprites: boxes, transposition, clipping, offsets.
#include "engine/base/image.h"
#include "engine/render/sprite.h"
#include "engine/render/zbuf.h"
#include "tests/renderer/support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An image of w x h with every pixel `colour` (0 stays transparent).
struct TestImage {
    std::vector<uint8_t> data;
    ImageSlot slot;
    TestImage(int w, int h, uint8_t colour) : data(size_t(4 + w * h), colour) {
        slot.width = w;
        slot.height = h;
        slot.size = 4 + w * h;
        data[0] = uint8_t(w);
        data[1] = uint8_t(w >> 8);
        data[2] = uint8_t(h);
        data[3] = uint8_t(h >> 8);
        slot.data = data.data();
    }
    uint8_t& px(int row, int col) { return data[size_t(4 + row * slot.width + col)]; }
};

struct Box {
    int x0, y0, x1, y1;  // inclusive; x0 = -1 when empty
    bool operator==(const Box&) const = default;
};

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
    first_drawn_row = 100;
    last_drawn_row = 110;
    sprite_draw_scaled(&img.slot, 100, 100, 100, pic.px());
    // Rows 84..99 are cut; row 100 shows the image column reached there (16
    // steps of 65535 / 65536: column 15); row 110 is not drawn.
    EXPECT_EQ(pic.at(95, 100), 115);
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
    sprite_draw_anchored(&img.slot, -1, 20, 3, 0, pic.px());
    EXPECT_EQ(pic.at(0, 23), 7);
    EXPECT_EQ(pic.count(250), 0);
}

}  // namespace
