// The sky: sun billboard corners, ground fill by roll and pitch, the star
// field's draws and phases.
#include "engine/base/screen.h"
#include "engine/render/band.h"
#include "engine/render/sky.h"
#include "engine/base/zbuf.h"
#include "platform/pc.h"
#include "tests/renderer/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

namespace {

class SkyDraw : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_test_boot();
        reset_raster_state();
        saved_ = viewport.buffer;
        viewport.buffer = pic.px();
        sky = sky_create(900);  // no image files: stars and ground only
    }
    void TearDown() override {
        sky_free(sky);
        viewport.buffer = saved_;
    }
    void with_sun(uint8_t colour) {
        sky->sun = static_cast<uint8_t*>(std::malloc(65536));
        std::memset(sky->sun, colour, 65536);
    }
    void draw(int32_t heading, int32_t roll, int32_t pitch, int32_t z = 0) {
        pic.fill(0);
        sky_draw(sky, 0, 0, z, heading, roll, pitch);
    }
    Picture pic;
    Sky* sky = nullptr;
    uint8_t* saved_ = nullptr;
};

TEST_F(SkyDraw, SunCornersAndVisibility) {
    with_sun(99);
    // Heading 0: the sun (0, 200, 50) projects to (0, 100); corners
    // (520, -140), (120, -160), (120, 260), (520, 260).
    draw(0, 0, 0);
    EXPECT_EQ(pic.span_of(100, 99), std::make_pair(120, 521));
    EXPECT_EQ(pic.span_of(0, 99), std::make_pair(120, 521));
    EXPECT_EQ(pic.span_of(190, 99), std::make_pair(120, 521));  // below it the ground fill
    // Turned so far right that sx >= 320: not drawn; as far left: drawn, clipped.
    draw(-60, 0, 0);
    EXPECT_EQ(pic.count(99), 0);
    draw(60, 0, 0);
    EXPECT_GT(pic.count(99), 0);
    EXPECT_EQ(pic.span_of(100, 99).first, 0);
    EXPECT_TRUE(pic.guards_intact());
}

TEST_F(SkyDraw, GroundFillFollowsRoll) {
    struct Case {
        int32_t roll;
        int x, y;  // a pixel the fill must cover
    } cases[] = {{0, 320, 399},  {30, 320, 399}, {-45, 2, 200}, {-90, 2, 200},
                 {45, 637, 200}, {90, 637, 200}, {180, 320, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        draw(0, c.roll, 0);
        EXPECT_EQ(pic.at(c.x, c.y), 48);
    }
    draw(0, 0, 45);
    EXPECT_EQ(pic.count(48), 0);
    draw(0, 0, 44);
    EXPECT_GT(pic.count(48), 0);
}

TEST_F(SkyDraw, BandEndsTheSkyWhenBehind) {
    sky->band = static_cast<uint8_t*>(std::malloc(65536));
    std::memset(sky->band, 77, 65536);
    draw(0, 0, 0, 0);
    EXPECT_GT(pic.count(77), 0);
    // Looking straight down the band's corners lie behind: no band, no ground.
    draw(0, 0, 90, 0);
    EXPECT_EQ(pic.count(77), 0);
    EXPECT_EQ(pic.count(48), 0);
}

TEST_F(SkyDraw, StarsStepThroughTheirColours) {
    sky->stars[5] = {0, 200, 0};  // straight ahead: pixel (320, 160)
    sky->phases[5] = 15;
    draw(0, 0, 0);
    EXPECT_EQ(pic.at(320, 160), 31);
    EXPECT_EQ(sky->phases[5], 0);
    draw(0, 0, 0);
    EXPECT_EQ(pic.at(320, 160), 16);
}

TEST(SkyCreate, StarsDrawnFromRandInOrder) {
    renderer_test_boot();
    pc::srand(7);
    Sky* s = sky_create(901);
    pc::srand(7);
    const int32_t z = pc::rand() % 200, y = pc::rand() % 400 - 200, x = pc::rand() % 400 - 200;
    const int32_t phase = pc::rand() % 15;
    EXPECT_EQ(s->stars[5].x, x);
    EXPECT_EQ(s->stars[5].y, y);
    EXPECT_EQ(s->stars[5].z, z);
    EXPECT_EQ(s->phases[5], phase);
    EXPECT_EQ(s->stars[0].y, 200);
    EXPECT_EQ(s->stars[0].z, 50);
    EXPECT_EQ(s->stars[3].x | s->stars[3].y | s->stars[3].z, 0);
    EXPECT_EQ(s->sun, nullptr);
    EXPECT_EQ(s->band, nullptr);
    for (int i = 5; i < 100; ++i) {
        EXPECT_GE(s->stars[i].z, 0);
        EXPECT_LT(s->stars[i].z, 200);
    }
    sky_free(s);
}

}  // namespace

namespace {

// Whole skies (stars, sun, band, ground) over a table of views, folded into
// one number taken from the sky as it always drew.  Drawing less of what
// the band and the ground cover must not change a pixel.
TEST_F(SkyDraw, ManyViewsGiveTheSamePicturesAsEver) {
    sky->star_count = 3;  // the stars come from rand(): left out
    sky->sun = static_cast<uint8_t*>(std::malloc(65536));
    sky->band = static_cast<uint8_t*>(std::malloc(65536));
    for (int i = 0; i < 65536; ++i) {
        sky->sun[i] = uint8_t(i * 13 + (i >> 8));
        sky->band[i] = uint8_t((i >> 8) * 3 + (i & 7));
    }
    uint64_t h = 0xCBF29CE484222325ull;
    for (int32_t pitch : {-30, 0, 15, 40, 50})
        for (int32_t roll : {-150, -90, -30, 0, 10, 60, 120, 180})
            for (int32_t heading : {-20, 0, 30})
                for (int32_t z : {0, 1000, 2500}) {
                    draw(heading, roll, pitch, z);
                    for (size_t i = 0; i < 640 * 400; ++i) h = (h ^ pic.px()[i]) * 0x100000001B3ull;
                }
    EXPECT_TRUE(pic.guards_intact());
    EXPECT_EQ(h, 0xcd93b015177aeaaaull) << std::hex << "0x" << h;
}

// The same over steep pitches, rolls on and beside the level and the
// quarter turns, a drawn-row window with and without interlace.
TEST_F(SkyDraw, SteepViewsWindowsAndInterlaceGiveTheSamePicturesAsEver) {
    sky->star_count = 3;
    sky->sun = static_cast<uint8_t*>(std::malloc(65536));
    sky->band = static_cast<uint8_t*>(std::malloc(65536));
    for (int i = 0; i < 65536; ++i) {
        sky->sun[i] = uint8_t(i * 7 + (i >> 9));
        sky->band[i] = uint8_t((i >> 8) * 5 + (i & 15));
    }
    struct Window {
        int32_t first, last, interlace;
    } windows[] = {{0, 399, 0}, {37, 310, 0}, {37, 310, 1}, {0, 399, 1}};
    uint64_t h = 0xCBF29CE484222325ull;
    for (const Window& w : windows) {
        first_drawn_row = w.first;
        last_drawn_row = w.last;
        interlace = w.interlace;
        for (int32_t pitch : {-90, -60, -44, 30, 44, 45, 70, 90})
            for (int32_t roll : {-179, -135, -45, -1, 0, 1, 44, 45, 135, 180})
                for (int32_t heading : {0, 45})
                    for (int32_t z : {0, 3000}) {
                        draw(heading, roll, pitch, z);
                        for (size_t i = 0; i < 640 * 400; ++i) h = (h ^ pic.px()[i]) * 0x100000001B3ull;
                    }
    }
    reset_raster_state();
    EXPECT_TRUE(pic.guards_intact());
    EXPECT_EQ(h, 0xc32f7811c95be08aull) << std::hex << "0x" << h;
}

}  // namespace

namespace {

// The sky's filler against poly_textured, polygon by polygon: level ones
// (every row on one texture row, stretched) with texel numbers inside the
// row, leaving it, wrapping, steps above one texel a pixel and short rows;
// nearly level ones (rows passing a few texture rows, near the texture's
// first and last too); and polygons whose rows are not level.  Windows: the whole screen, rows
// with interlace, a narrower target.
TEST(BandFill, SamePixelsAsPolyTextured) {
    std::mt19937 rng(20);
    auto in = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    std::vector<uint8_t> tex(65536);
    for (uint8_t& t : tex) t = uint8_t(in(0, 255));
    struct Shape {
        int32_t count, xs[4], ys[4], us[4], vs[4];
    };
    // Top and bottom level, each side from v at the top to v at the bottom.
    auto level = [&](int32_t width, int32_t u_lo, int32_t u_hi, bool mirrored) {
        const int32_t top = in(-60, 420), bottom = top + in(1, 300), cx = in(-200, 840);
        const int32_t va = in(-300, 300), vb = in(-300, 300);
        Shape s{4,
                {cx - in(0, width), cx + in(0, width), cx + in(0, width), cx - in(0, width)},
                {top, top, bottom, bottom},
                {in(u_lo, u_hi), in(u_lo, u_hi), in(u_lo, u_hi), in(u_lo, u_hi)},
                {va, va, vb, vb}};
        if (mirrored) {
            std::swap(s.xs[0], s.xs[1]);
            std::swap(s.xs[2], s.xs[3]);
        }
        return s;
    };
    struct Kind {
        const char* name;
        std::function<Shape()> make;
    } kinds[] = {
        {"level band", [&] { return level(1200, 0, 255, false); }},
        {"level band mirrored", [&] { return level(1200, 0, 255, true); }},
        {"level, texels off the row", [&] { return level(900, -70000, 70000, in(0, 1)); }},
        {"level, near the row's ends", [&] { return level(700, -3, 258, in(0, 1)); }},
        {"level, short rows and long steps", [&] { return level(20, 0, 255, in(0, 1)); }},
        {"nearly level",
         [&] {
             Shape s = level(1200, 0, 255, in(0, 1));
             s.ys[1] += in(-4, 4);
             s.ys[2] += in(-4, 4);
             s.vs[1] += in(-12, 12);
             s.vs[2] += in(-12, 12);
             return s;
         }},
        {"nearly level, v near the texture's ends",
         [&] {
             Shape s = level(900, 0, 255, in(0, 1));
             const int32_t va = in(0, 1) ? in(-3, 3) : in(252, 258), vb = va + in(-30, 30);
             s.vs[0] = va;
             s.vs[1] = va + in(-6, 6);
             s.vs[2] = vb + in(-6, 6);
             s.vs[3] = vb;
             return s;
         }},
        {"level triangle",
         [&] {
             const int32_t top = in(-60, 420), bottom = top + in(1, 300), v = in(0, 255);
             return Shape{3,
                          {in(-300, 900), in(-300, 900), in(-300, 900), 0},
                          {top, top, bottom, 0},
                          {in(0, 255), in(0, 255), in(0, 255), 0},
                          {v, v, in(0, 255), 0}};
         }},
        {"not level",
         [&] {
             const int32_t cx = in(-100, 740), cy = in(-100, 500), size = in(0, 3) ? in(1, 400) : in(1000, 200000);
             Shape s{in(3, 4), {}, {}, {}, {}};
             for (int i = 0; i < s.count; ++i) {
                 s.xs[i] = cx + in(-size, size);
                 s.ys[i] = cy + in(-size, size);
                 s.us[i] = in(-300, 300);
                 s.vs[i] = in(-300, 300);
             }
             return s;
         }},
    };
    const RasterTarget windows[] = {{640, 640, 0, 399, 399, false, nullptr, 0},
                                    {640, 640, 37, 310, 310, true, nullptr, 0},
                                    {640, 320, 37, 310, 310, false, nullptr, 0}};
    Picture want, got;
    for (const RasterTarget& t : windows) {
        for (const Kind& k : kinds) {
            want.fill(0x21);
            got.fill(0x21);
            for (int i = 0; i < 300; ++i) {
                SCOPED_TRACE(testing::Message()
                             << k.name << ", rows " << t.first_row << ".." << t.last_row
                             << (t.interlace ? " interlaced" : "") << ", width " << t.width << ", polygon " << i);
                const Shape s = k.make();
                poly_textured(t, want.px(), tex.data(), s.xs, s.ys, s.us, s.vs, s.count);
                poly_textured_rows(t, got.px(), tex.data(), s.xs, s.ys, s.us, s.vs, s.count);
                ASSERT_TRUE(got.guards_intact());
                ASSERT_EQ(std::memcmp(want.px(), got.px(), 640 * 400), 0);
            }
        }
    }
}

// Columns left out row by row (none, all, a run inside, runs past either
// side, reversed): those stay as they were, every other pixel is
// poly_textured's.  poly_textured_columns names the columns it draws.
TEST(BandFill, LeavesOutTheColumnsDrawnOverAfterwards) {
    std::mt19937 rng(21);
    auto in = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    std::vector<uint8_t> tex(65536);
    for (uint8_t& t : tex) t = uint8_t(in(1, 255));
    const RasterTarget windows[] = {{640, 640, 0, 399, 399, false, nullptr, 0},
                                    {640, 640, 37, 310, 310, true, nullptr, 0},
                                    {640, 320, 37, 310, 310, false, nullptr, 0}};
    std::vector<ColumnRun> under(kCoverRows);
    Picture want, got;
    for (const RasterTarget& t : windows) {
        SCOPED_TRACE(testing::Message() << "rows " << t.first_row << ".." << t.last_row
                                        << (t.interlace ? " interlaced" : "") << ", width " << t.width);
        for (ColumnRun& c : under) {
            const int32_t a = in(-50, 700), b = in(-50, 700);
            switch (in(0, 4)) {
            case 0: c = {0, 0}; break;
            case 1: c = {in(-20, 0), in(t.width, 700)}; break;
            case 2: c = {std::min(a, b), std::max(a, b)}; break;
            case 3: c = {std::max(a, b), std::min(a, b)}; break;
            default: c = {a, a + in(1, 40)}; break;
            }
        }
        want.fill(0);
        got.fill(0);
        for (int i = 0; i < 400; ++i) {
            const int32_t top = in(-60, 420), bottom = top + in(1, 300), cx = in(-200, 840), w = in(1, 900);
            const bool level = i % 2 == 0;
            const int32_t va = in(0, 255), vb = in(0, 255);
            const int32_t xs[4] = {cx - in(0, w), cx + in(0, w), cx + in(0, w), cx - in(0, w)};
            const int32_t ys[4] = {top, level ? top : top + in(-30, 30), bottom, bottom + in(-30, 30)};
            const int32_t us[4] = {in(0, 255), in(0, 255), in(0, 255), in(0, 255)};
            const int32_t vs[4] = {va, level ? va : in(0, 255), level ? vb : in(0, 255), vb};
            poly_textured(t, want.px(), tex.data(), xs, ys, us, vs, 4);
            poly_textured_rows(t, got.px(), tex.data(), xs, ys, us, vs, 4, under.data());

            // Its columns: drawn on every row named, nothing else.
            std::vector<ColumnRun> columns(kCoverRows);
            Picture alone;
            alone.fill(0);
            poly_textured_columns(t, xs, ys, 4, columns.data());
            poly_textured(t, alone.px(), tex.data(), xs, ys, us, vs, 4);
            for (int32_t row = 0; row < kCoverRows; ++row)
                for (int32_t x = 0; x < 640; ++x) {
                    const bool named = x >= columns[size_t(row)].first && x < columns[size_t(row)].last;
                    if ((alone.at(x, row) != 0) != named)
                        return ADD_FAILURE() << "polygon " << i << ": column " << x << " of row " << row
                                             << (named ? " named, not drawn" : " drawn, not named");
                }
        }
        ASSERT_TRUE(got.guards_intact());
        for (int32_t row = 0; row < 400; ++row)
            for (int32_t x = 0; x < 640; ++x) {
                const ColumnRun c = under[size_t(row)];
                const uint8_t expected = x >= c.first && x < c.last ? 0 : want.at(x, row);
                if (got.at(x, row) != expected)
                    return ADD_FAILURE() << "column " << x << " of row " << row << ": " << int(got.at(x, row))
                                         << ", not " << int(expected);
            }
    }
}

}  // namespace
