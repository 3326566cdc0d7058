// The virtual screen: the buffer's corners, rectangles, lines, sprites,
// scaling, palette rules and the order of DAC writes and retraces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "film/vscreen.h"
#include "platform/pc.h"
#include "tests/support/headless_machine.h"

namespace {

using film::vscreen;
using Points = std::set<std::pair<int, int>>;

// Fixture for a buffer that is a global shared by every test: each one starts on a booted machine
// with a zeroed screen and gives the buffer back at the end, so no pixel carries over.
class VScreen : public ::testing::Test {
protected:
    void SetUp() override {
        boot_headless();
        film::vscreen_alloc();
        // Makes 0 the background, which the checks for an undrawn pixel count on.
        std::memset(vscreen, 0, film::kVsBytes);
    }
    void TearDown() override { film::vscreen_free(); }
    // The picture-area pixels of colour c (the margins included).
    static Points pixels_of(uint8_t c) {
        Points p;
        // Walks the whole buffer, so a stray pixel in a margin fails a comparison too. The
        // remainder gives the column and the quotient the row, both less the margin: index 0
        // becomes (-120, -120).
        for (int i = 0; i < film::kVsBytes; ++i)
            if (vscreen[i] == c) p.insert({i % film::kVsWidth - film::kVsMargin, i / film::kVsWidth - film::kVsMargin});
        return p;
    }
};

TEST_F(VScreen, CornersOfTheBufferAndTheSecondAlloc) {
    // The 320 x 200 picture has 120 pixels around it, 560 x 440 in all, so the last column is 320
    // + 120 - 1 = 439 and the last row 319.
    film::vscreen_put_pixel(-120, -120, 9);
    film::vscreen_put_pixel(439, 319, 8);
    EXPECT_EQ(vscreen[0], 9);
    EXPECT_EQ(vscreen[film::kVsBytes - 1], 8);
    film::vscreen_put_pixel(0, 0, 7);
    EXPECT_EQ(vscreen[film::kVsOrigin], 7);
    EXPECT_EQ(film::vscreen_get_pixel(439, 319), 8);
    // An equal pointer shows no reallocation, and the 9 still in byte 0 shows that the contents
    // were not cleared either.
    uint8_t* before = vscreen;
    film::vscreen_alloc();
    EXPECT_EQ(vscreen, before) << "a second alloc keeps the buffer";
    EXPECT_EQ(vscreen[0], 9);
}

TEST_F(VScreen, RectanglesAndLines) {
    // The draw member is a plain function pointer, so its lambdas can capture nothing. They must
    // draw in colour 1, the one colour the loop collects.
    struct Case {
        const char* name;
        void (*draw)();
        Points want;
    };
    // On a tie a line stays with the pixel nearer its start: from (0, 0), the point (1, 0.5) goes
    // to row 0, while from (2, 4), the point (1.5, 3) stays in column 2. Swapping the end points
    // can therefore change the pixels.
    const std::vector<Case> cases = {
        {"fill of one row draws nothing", [] { film::vscreen_fill_rect(0, 5, 9, 5, 1); }, {}},
        {"fill of two rows",
         [] { film::vscreen_fill_rect(0, 5, 2, 6, 1); },
         {{0, 5}, {1, 5}, {2, 5}, {0, 6}, {1, 6}, {2, 6}}},
        {"shallow line", [] { film::vscreen_line(0, 0, 4, 2, 1); }, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"steep line drawn backwards",
         [] { film::vscreen_line(2, 4, 0, 0, 1); },
         {{2, 4}, {2, 3}, {1, 2}, {1, 1}, {0, 0}}},
        {"a point", [] { film::vscreen_line(5, 5, 5, 5, 1); }, {{5, 5}}},
        {"lines of n <= 0 draw nothing",
         [] {
             film::vscreen_hline(3, 3, 0, 1);
             film::vscreen_vline(3, 3, -2, 1);
         },
         {}},
        {"hline and vline",
         [] {
             // One starts in the left margin and the other runs over the lower edge into row 200:
             // neither is clipped to the picture.
             film::vscreen_hline(-2, 0, 3, 1);
             film::vscreen_vline(10, 198, 3, 1);
         },
         {{-2, 0}, {-1, 0}, {0, 0}, {10, 198}, {10, 199}, {10, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(vscreen, 0, film::kVsBytes);
        c.draw();
        EXPECT_EQ(pixels_of(1), c.want);
    }
}

TEST_F(VScreen, SpritesBlocksAndGlyphs) {
    // A 4 x 2 sprite: row 0 skips 1 then draws 3; row 1 draws 2 then skips 2.
    const uint8_t rle[] = {1, 0, 3, 20, 21, 22, 0, 2, 30, 31, 2};
    film::vscreen_sprite_rle(10, 10, 4, 2, rle);
    EXPECT_EQ(film::vscreen_get_pixel(10, 10), 0);
    EXPECT_EQ(film::vscreen_get_pixel(11, 10), 20);
    EXPECT_EQ(film::vscreen_get_pixel(13, 10), 22);
    EXPECT_EQ(film::vscreen_get_pixel(10, 11), 30);
    EXPECT_EQ(film::vscreen_get_pixel(12, 11), 0);
    // The same sprite is drawn 10 columns further on each time; being 4 wide, the copies never
    // overlap.
    film::vscreen_sprite_rle_shift(20, 10, 4, 2, rle);
    EXPECT_EQ(film::vscreen_get_pixel(21, 10), 16);
    film::vscreen_sprite_rle_solid(30, 10, 4, 2, rle, 5);
    EXPECT_EQ(film::vscreen_get_pixel(31, 10), 5);
    EXPECT_EQ(film::vscreen_get_pixel(31, 11), 5);
    EXPECT_EQ(film::vscreen_get_pixel(32, 11), 0);

    const uint8_t block[] = {0, 1, 2, 3, 0, 5};
    // A background of 9 tells a pixel left alone from one overwritten with 0.
    film::vscreen_clear(9);
    film::vscreen_put_masked(0, 0, 3, 2, block);
    EXPECT_EQ(film::vscreen_get_pixel(0, 0), 9) << "0 leaves the pixel";
    EXPECT_EQ(film::vscreen_get_pixel(1, 0), 1);
    // Any value but 0 becomes 15: the 5 at the block's end does, the 0 before it leaves the 9.
    film::vscreen_put_silhouette(0, 2, 3, 2, block);
    EXPECT_EQ(film::vscreen_get_pixel(2, 3), 15);
    EXPECT_EQ(film::vscreen_get_pixel(1, 3), 9);
    // The block only selects pixels; the mask alone changes them, so 9 becomes 6 whatever the
    // block's value.
    film::vscreen_xor_masked(0, 4, 3, 2, block, 0x0F);
    EXPECT_EQ(film::vscreen_get_pixel(1, 4), 9 ^ 0x0F);
    EXPECT_EQ(film::vscreen_get_pixel(0, 4), 9);
    uint8_t back[6];
    // Unlike the masked draws this copies the zeros too, or 9s would come back in their place.
    film::vscreen_put_block(50, 50, 3, 2, block);
    film::vscreen_get_block(50, 50, 3, 2, back);
    EXPECT_TRUE(std::equal(back, back + 6, block));

    std::array<uint8_t, 16> bits{};
    // One byte a row with the highest bit leftmost: 0x81 sets columns 0 and 7, and 0x40 below sets
    // column 1.
    bits[0] = 0x81;
    bits[3] = 0x40;
    film::vscreen_glyph8_shaded(100, 100, bits.data(), 40);
    EXPECT_EQ(film::vscreen_get_pixel(100, 100), 40);
    EXPECT_EQ(film::vscreen_get_pixel(107, 100), 40);
    EXPECT_EQ(film::vscreen_get_pixel(101, 103), 43) << "row r in colour + r";
    EXPECT_EQ(film::vscreen_get_pixel(101, 100), 9);
}

TEST_F(VScreen, ScalingAndRotation) {
    // 3 x 3 image of values 1..9.
    const uint8_t img[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    film::vscreen_clear(0);
    film::vscreen_scale(10, 10, 3, 3, 100, img);
    EXPECT_EQ(film::vscreen_get_pixel(10, 10), 5) << "at 100 percent the first row and column are not drawn";
    EXPECT_EQ(film::vscreen_get_pixel(11, 11), 9);
    EXPECT_EQ(film::vscreen_get_pixel(12, 12), 0);

    film::vscreen_clear(0);
    film::vscreen_scale(10, 10, 3, 3, 200, img);
    // The first row and column once, the others twice: 5 x 5.
    const int want[5][5] = {{1, 2, 2, 3, 3}, {4, 5, 5, 6, 6}, {4, 5, 5, 6, 6}, {7, 8, 8, 9, 9}, {7, 8, 8, 9, 9}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(film::vscreen_get_pixel(10 + x, 10 + y), want[y][x]) << x << "," << y;
    EXPECT_EQ(film::vscreen_get_pixel(15, 10), 0);

    film::vscreen_clear(0);
    film::vscreen_rotate_zoom(20, 20, 3, 3, 0, 1024, img);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(film::vscreen_get_pixel(20 + i % 3, 20 + i / 3), img[i]) << "angle 0 in place";
    // Both transforms clip to the picture.
    film::vscreen_clear(0);
    // Unclipped, this would put a 1 at (-1, -1) and the next call a 9 at (320, 200). The 5 at (0,
    // 0) shows that clipping skips source pixels and does not shift the image.
    film::vscreen_scale(-1, -1, 3, 3, 200, img);
    film::vscreen_rotate_zoom(318, 198, 3, 3, 0, 1024, img);
    EXPECT_EQ(film::vscreen_get_pixel(-1, -1), 0);
    EXPECT_EQ(film::vscreen_get_pixel(320, 200), 0);
    EXPECT_EQ(film::vscreen_get_pixel(0, 0), 5);

    // The table is in units of 1/1024 and truncates: the cosine of 1 degree is 1023.8 and gives
    // 1023, the sine 17.9 and gives 17.
    const film::AngleEntry* t = film::angle_table();
    EXPECT_EQ(t[1].cos, 1023);
    EXPECT_EQ(t[1].sin, 17);
    EXPECT_EQ(t[90].cos, 0);
    EXPECT_EQ(t[90].sin, 1024);
}

TEST_F(VScreen, PaletteRules) {
    uint8_t src[768], out[768];
    // The values repeat every 64 colours, which gives the matching test at the end its duplicates.
    for (int i = 0; i < 768; ++i) src[i] = uint8_t(i % 64);
    auto colour = [](uint8_t* p, int c, uint8_t r, uint8_t g, uint8_t b) {
        p[3 * c] = r;
        p[3 * c + 1] = g;
        p[3 * c + 2] = b;
    };
    colour(src, 1, 63, 1, 0);
    colour(src, 2, 10, 0, 0);
    colour(src, 3, 63, 63, 63);

    // 99 lies above the largest component, 63, so it marks bytes that were not written.
    std::memset(out, 99, sizeof out);
    // Division truncates: 63 at 50 percent is 31, and 1 becomes 0.
    film::pal_scale_black(1, 1, 50, src, out);
    EXPECT_EQ(out[3], 31);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[0], 99) << "colours outside first..last untouched";
    EXPECT_EQ(out[6], 99);
    film::pal_scale_white(0, 255, 0, src, out);
    EXPECT_TRUE(std::all_of(out, out + 768, [](uint8_t v) { return v == 63; }));
    film::pal_scale_primary(1, 1, 0, src, out, 2);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[5], 63) << "level 0 is pure blue";

    std::memset(out, 99, sizeof out);
    // Here the last colour is excluded, whereas pal_scale_black with 1 and 1 did change colour 1.
    film::pal_grey(2, 4, 100, src, out);
    EXPECT_EQ(out[6], 3);
    EXPECT_EQ(out[8], 3);
    EXPECT_EQ(out[9], 63);
    EXPECT_EQ(out[12], 99) << "grey stops before colour last";

    uint8_t inv[768];
    film::pal_invert_blend(0, 255, 100, src, inv);
    EXPECT_EQ(inv[3], 0);
    EXPECT_EQ(inv[5], 63);

    uint8_t rot[768];
    std::memcpy(rot, src, 768);
    film::pal_rotate(rot, 3, 1, 0);
    EXPECT_EQ(rot[3], 10) << "direction 0: B, C, A";
    EXPECT_EQ(rot[6], 63);
    EXPECT_EQ(rot[9], 63);
    EXPECT_EQ(rot[10], 1);
    // The rotation works in place, so it needs a fresh copy; otherwise direction 1 would just undo
    // direction 0.
    std::memcpy(rot, src, 768);
    film::pal_rotate(rot, 3, 1, 1);
    EXPECT_EQ(rot[3], 63) << "direction 1: C, A, B";
    EXPECT_EQ(rot[4], 63);
    EXPECT_EQ(rot[6], 63);
    EXPECT_EQ(rot[7], 1);
    EXPECT_EQ(rot[9], 10);

    // Against itself each colour maps to the lowest colour of the same values.
    uint8_t table[256];
    film::pal_match(src, src, table);
    for (int k = 0; k < 256; ++k) {
        // The search ends at k at the latest. Colour 64 finds colour 0, but 67 finds itself, as
        // colour 3 was overwritten above.
        int first = 0;
        while (std::memcmp(src + 3 * first, src + 3 * k, 3) != 0) ++first;
        ASSERT_EQ(table[k], first) << k;
    }
}

// The vsync writes against the retrace: the all-palette write lands after the
// retrace it waited for has ended, the range write as one begins.
TEST_F(VScreen, VsyncWritesFollowTheRetrace) {
    uint8_t pal[768];
    for (int i = 0; i < 768; ++i) pal[i] = uint8_t(i % 63);
    film::dac_write_all_vsync(pal);
    // Bit 3 of the status port is set during vertical retrace; it is read straight after the
    // write, before time moves on.
    EXPECT_FALSE(pc::inp(0x3DA) & 0x08);
    EXPECT_EQ(std::memcmp(pc::dac(), pal, 768), 0);
    const uint8_t three[3] = {1, 2, 3};
    film::dac_write_range_vsync(5, 1, three);
    EXPECT_TRUE(pc::inp(0x3DA) & 0x08);
    uint8_t back[3];
    film::dac_read_range(5, 1, back);
    EXPECT_TRUE(std::equal(back, back + 3, three));
}

}  // namespace
