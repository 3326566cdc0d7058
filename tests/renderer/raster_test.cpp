// The polygon fillers: row stepping of both families, clipping, the depth
// rule, interlace and the z-buffer clear.
#include "engine/base/raster.h"
#include "engine/base/step_reciprocal.h"
#include "engine/base/zbuf.h"
#include "tests/renderer/support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class Raster : public ::testing::Test {
protected:
    void SetUp() override {
        reset_raster_state();
        pic.fill(0);
    }
    Picture pic;
    std::vector<uint8_t> texture = std::vector<uint8_t>(65536, 7);
};

const int32_t kXs[3] = {100, 50, 150}, kYs[3] = {50, 60, 60}, kZs[3] = {100, 100, 100};
const int32_t kUs[3] = {0, 0, 0}, kVs[3] = {0, 0, 0};

// The same triangle through each filler: rows covered and the span of the
// first and last row (family F fills a row at the next row's positions).
struct FillerCase {
    const char* name;
    std::function<void(uint8_t*, const uint8_t*)> draw;
    std::pair<int, int> row50, row59;
};

TEST_F(Raster, TriangleRowsPerFiller) {
    const FillerCase cases[] = {
        {"poly_flat", [](uint8_t* b, const uint8_t*) { poly_flat(b, kXs, kYs, 3, 7); }, {95, 105}, {50, 150}},
        {"poly_flat_z", [](uint8_t* b, const uint8_t*) { poly_flat_z(b, kXs, kYs, kZs, 3, 7); }, {95, 106}, {50, 151}},
        {"poly_dither_even_row",
         [](uint8_t* b, const uint8_t*) { poly_dither(b, kXs, kYs, 3, 7); },
         {95, 105},
         {51, 149}},
        {"poly_textured_keyed",
         [](uint8_t* b, const uint8_t* t) { poly_textured_keyed(b, t, kXs, kYs, kUs, kVs, 3); },
         {100, 100},
         {55, 145}},
        {"poly_textured",
         [](uint8_t* b, const uint8_t* t) { poly_textured(b, t, kXs, kYs, kUs, kVs, 3); },
         {100, 101},
         {55, 146}},
        {"poly_textured_z",
         [](uint8_t* b, const uint8_t* t) { poly_textured_z(b, t, kXs, kYs, kZs, kUs, kVs, 3); },
         {100, 100},
         {55, 145}},
        {"poly_textured_z_exact",
         [](uint8_t* b, const uint8_t* t) { poly_textured_z_exact(b, t, kXs, kYs, kZs, kUs, kVs, 3); },
         {100, 100},
         {55, 145}},
    };
    for (const FillerCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_raster_state();
        pic.fill(0);
        c.draw(pic.px(), texture.data());
        EXPECT_EQ(pic.span_of(49, 7), std::make_pair(-1, -1));
        EXPECT_EQ(pic.span_of(50, 7), c.row50);
        EXPECT_EQ(pic.span_of(59, 7), c.row59);
        EXPECT_EQ(pic.span_of(60, 7), std::make_pair(-1, -1));
    }
}

TEST_F(Raster, DegenerateAndWindowEdges) {
    const int32_t flat_xs[3] = {10, 200, 300}, flat_ys[3] = {80, 80, 80};
    poly_flat(pic.px(), flat_xs, flat_ys, 3, 9);
    EXPECT_EQ(pic.count(9), 0);

    // Starting on last_drawn_row draws nothing; starting above it reaches it.
    last_drawn_row = 100;
    const int32_t xs[4] = {0, 100, 100, 0}, on[4] = {100, 100, 120, 120}, above[4] = {90, 90, 130, 130};
    poly_flat(pic.px(), xs, on, 4, 9);
    EXPECT_EQ(pic.count(9), 0);
    poly_flat(pic.px(), xs, above, 4, 9);
    EXPECT_NE(pic.at(50, 100), 0);
    EXPECT_EQ(pic.at(50, 101), 0);
    EXPECT_NE(pic.at(50, 90), 0);

    first_drawn_row = 95;
    pic.fill(0);
    poly_flat(pic.px(), xs, above, 4, 9);
    EXPECT_EQ(pic.at(50, 94), 0);
    EXPECT_NE(pic.at(50, 95), 0);
}

TEST_F(Raster, ClippingStaysOnThePicture) {
    // Far outside on every side: nothing lands outside 0..639 or the rows.
    const int32_t xs[4] = {-3000, 4000, 4000, -3000}, ys[4] = {-500, -500, 900, 900};
    const int32_t zs[4] = {50, 50, 50, 50}, us[4] = {0, 255, 255, 0}, vs[4] = {0, 0, 255, 255};
    pic.fill(0);
    poly_flat(pic.px(), xs, ys, 4, 3);
    poly_flat_z(pic.px(), xs, ys, zs, 4, 3);
    poly_textured(pic.px(), texture.data(), xs, ys, us, vs, 4);
    poly_textured_keyed(pic.px(), texture.data(), xs, ys, us, vs, 4);
    poly_textured_z(pic.px(), texture.data(), xs, ys, zs, us, vs, 4);
    poly_textured_z_exact(pic.px(), texture.data(), xs, ys, zs, us, vs, 4);
    poly_textured_z_tinted(pic.px(), texture.data(), xs, ys, zs, us, vs, 4, 0x40);
    poly_dither(pic.px(), xs, ys, 4, 3);
    poly_hue(pic.px(), xs, ys, 4, 0x30);
    poly_shade(pic.px(), xs, ys, 4, 1);
    EXPECT_TRUE(pic.guards_intact());
    EXPECT_NE(pic.at(0, 0), 0);
    EXPECT_NE(pic.at(639, 399), 0);
}

TEST_F(Raster, TriangleWinding) {
    EXPECT_EQ(tri_winding(0, 0, 10, 0, 0, 10), 100);
    EXPECT_EQ(tri_winding(0, 0, 0, 10, 10, 0), -100);
    EXPECT_EQ(tri_winding(0, 0, 5, 5, 10, 10), 0);

    tri_flat(pic.px(), 0, 0, 10, 0, 0, 10, 4);
    EXPECT_GT(pic.count(4), 0);
    pic.fill(0);
    tri_flat(pic.px(), 0, 0, 0, 10, 10, 0, 4);
    EXPECT_EQ(pic.count(4), 0);
    tri_flat_z_cw(pic.px(), 0, 0, 50, 0, 10, 50, 10, 0, 50, 4);
    EXPECT_EQ(pic.count(4), 0);
    tri_flat_z(pic.px(), 0, 0, 50, 0, 10, 50, 10, 0, 50, 4);
    EXPECT_GT(pic.count(4), 0);
}

TEST_F(Raster, DepthRule) {
    struct Case {
        int32_t depth;
        int16_t stored;
        bool drawn;
    } cases[] = {
        {0, kZbufEmpty, false},    {-5, kZbufEmpty, false}, {1, kZbufEmpty, true},
        {32638, kZbufEmpty, true}, {200, 200, false},       {199, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        pic.fill(0);
        zbuffer.rows[10][20] = c.stored;
        span_flat_z(pic.px(), 20, 1, c.depth, c.depth, 10, 5);
        EXPECT_EQ(pic.at(20, 10) == 5, c.drawn);
        EXPECT_EQ(zbuffer.rows[10][20], c.drawn ? c.depth : c.stored);
        zbuffer.rows[10][20] = c.stored;
        span_textured_z(pic.px(), texture.data(), 20, 1, c.depth, c.depth, 10, 0, 0, 0, 0);
        EXPECT_EQ(pic.at(20, 10) == 7, c.drawn);
    }
}

TEST_F(Raster, ZbufClearWindowAndInterlace) {
    // zbuf_alloc hands out a cleared buffer, and the last drawn row is cleared too.
    for (int r : {0, 200, 398, 399}) EXPECT_EQ(zbuffer.rows[r][5], kZbufEmpty) << r;
    for (int r = 0; r < 400; ++r) zbuffer.rows[r][3] = 1;
    first_drawn_row = 20;
    last_drawn_row = 320;
    zbuf_clear();
    EXPECT_EQ(zbuffer.rows[19][3], 1);
    EXPECT_EQ(zbuffer.rows[20][3], kZbufEmpty);
    EXPECT_EQ(zbuffer.rows[320][3], kZbufEmpty);
    EXPECT_EQ(zbuffer.rows[321][3], 1);

    for (int r = 0; r < 400; ++r) zbuffer.rows[r][3] = 1;
    interlace = 1;
    first_drawn_row = 21;
    zbuf_clear();
    EXPECT_EQ(first_drawn_row, 20);
    EXPECT_EQ(zbuffer.rows[20][3], kZbufEmpty);
    EXPECT_EQ(zbuffer.rows[21][3], 1);
    EXPECT_EQ(zbuffer.rows[22][3], kZbufEmpty);

    // Odd rows are not filled either.
    const int32_t xs[4] = {0, 100, 100, 0}, ys[4] = {30, 30, 40, 40}, zs[4] = {9, 9, 9, 9};
    poly_flat(pic.px(), xs, ys, 4, 6);
    poly_flat_z(pic.px(), xs, ys, zs, 4, 6);
    EXPECT_EQ(pic.at(50, 32), 6);
    EXPECT_EQ(pic.at(50, 33), 0);
}

TEST_F(Raster, RowsClearedOnUseStartEmptyWhenAFillerReachesThem) {
    for (int r = 0; r < 400; ++r) std::fill(zbuffer.rows[r], zbuffer.rows[r] + 640, int16_t(5));
    first_drawn_row = 10;
    last_drawn_row = 300;
    zbuf_clear_on_use();
    EXPECT_EQ(zbuffer.rows[50][0], 5) << "nothing cleared yet";
    // Depth 100 is behind the old 5: drawn only on rows that were waiting.
    const int32_t xs[4] = {0, 20, 20, 0}, ys[4] = {5, 5, 15, 15}, zs[4] = {100, 100, 100, 100};
    poly_flat_z(pic.px(), xs, ys, zs, 4, 3);
    EXPECT_EQ(pic.at(5, 9), 0) << "row 9 was not in the window";
    EXPECT_EQ(pic.at(5, 12), 3);
    EXPECT_EQ(zbuffer.rows[12][30], kZbufEmpty) << "the whole row is cleared";
    EXPECT_EQ(zbuf_row(200)[7], kZbufEmpty);
    EXPECT_EQ(zbuffer.rows[301][0], 5);
    // A full clear leaves nothing waiting.
    zbuf_clear_on_use();
    zbuf_clear();
    zbuffer.rows[40][0] = 9;
    EXPECT_EQ(zbuf_row(40)[0], 9);
    EXPECT_EQ(zbuf_row(400), nullptr);
}

TEST_F(Raster, FullRowsAreTheRowsTheFillerDrawsAcross) {
    struct Case {
        const char* name;
        int32_t x0, x1, y0, y1;
        bool interlaced;
    } cases[] = {
        {"wider than the screen", -50, 700, 20, 60, false},
        {"exactly the screen", 0, 639, 20, 60, false},
        {"one column short", 1, 700, 20, 60, false},
        {"through the window's edges", -10, 650, -30, 500, false},
        {"interlaced", -50, 700, 20, 60, true},
    };
    const std::vector<uint8_t> tex(65536, 4);
    const int32_t us[4] = {0, 0, 0, 0}, vs[4] = {0, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int flat = 0; flat < 2; ++flat) {
            reset_raster_state();
            first_drawn_row = 10;
            last_drawn_row = 390;
            interlace = c.interlaced;
            const int32_t xs[4] = {c.x0, c.x1, c.x1, c.x0}, ys[4] = {c.y0, c.y0, c.y1, c.y1};
            const RasterTarget t = screen_raster_target();
            const RowRun run = flat ? poly_flat_full_rows(t, xs, ys, 4) : poly_textured_full_rows(t, xs, ys, 4);
            pic.fill(0);
            if (flat) poly_flat(pic.px(), xs, ys, 4, 4);
            else poly_textured(pic.px(), tex.data(), xs, ys, us, vs, 4);
            // The first run of rows the filler filled from column 0 to 639.
            RowRun want;
            for (int y = 0; y < 400; ++y) {
                if (pic.span_of(y, 4) == std::make_pair(0, 639)) {
                    if (want.first > want.last) want.first = y;
                    want.last = y;
                } else if (want.first <= want.last) {
                    break;
                }
            }
            if (c.x0 > 0) {
                EXPECT_GT(run.first, run.last) << "none";
            }
            EXPECT_EQ(run.first, want.first) << (flat ? "flat" : "textured");
            EXPECT_EQ(run.last, want.last) << (flat ? "flat" : "textured");
        }
    }
}

TEST_F(Raster, SpanClippingMovesTheInterpolants) {
    // Depth 0 -> 300 and u 0 -> 30 over 30 pixels from column -10: column 0
    // holds what pixel 10 would (depth 100, u 10).
    std::vector<uint8_t> ramp(65536);
    for (int i = 0; i < 65536; ++i) ramp[size_t(i)] = uint8_t(i & 0xFF);
    span_textured_z(pic.px(), ramp.data(), -10, 30, 0, 300, 5, 0, 0, 30, 0);
    EXPECT_EQ(pic.at(0, 5), 10);
    EXPECT_EQ(zbuffer.rows[5][0], 100);
    EXPECT_EQ(pic.at(19, 5), 29);
    EXPECT_EQ(zbuffer.rows[5][20], kZbufEmpty);

    // poly_flat_z cuts its row at column 0 but keeps the row's own end depths.
    reset_raster_state();
    const int32_t xs[4] = {-10, 19, 19, -10}, ys[4] = {0, 0, 2, 2}, zs[4] = {10, 60, 60, 10};
    poly_flat_z(pic.px(), xs, ys, zs, 4, 2);
    EXPECT_EQ(zbuffer.rows[0][0], 10);   // the start depth lands on column 0
    EXPECT_EQ(zbuffer.rows[0][20], 57);  // 21 pixels, n = 21: 10 + 20 * 50 / 21
    EXPECT_EQ(zbuffer.rows[0][21], kZbufEmpty);
}

TEST_F(Raster, PixelRules) {
    struct Case {
        const char* name;
        uint8_t before;
        std::function<void(uint8_t*)> span;
        uint8_t after;
    } cases[] = {
        {"shade +3", 0x4E, [](uint8_t* b) { span_shade(b, 0, 1, 0, 3); }, 0x4F},
        {"shade +3 held", 0x4C, [](uint8_t* b) { span_shade(b, 0, 1, 0, 3); }, 0x4F},
        {"shade -20", 0x4E, [](uint8_t* b) { span_shade(b, 0, 1, 0, -20); }, 0x40},
        {"hue", 0x4E, [](uint8_t* b) { span_hue(b, 0, 1, 0, 0x7A); }, 0x7E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pic.px()[0] = c.before;
        c.span(pic.px());
        EXPECT_EQ(pic.px()[0], c.after);
    }

    std::vector<uint8_t> zero(65536, 0);
    pic.px()[0] = 0x33;
    span_textured_keyed(pic.px(), zero.data(), 0, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(pic.px()[0], 0x33);
    span_textured_z(pic.px(), zero.data(), 0, 1, 10, 10, 0, 0, 0, 0, 0);
    EXPECT_EQ(pic.px()[0], 0);

    // Screen door counted from the span's first pixel.
    pic.fill(0);
    span_dither(pic.px() + 11 * 640 + 100, 8, 5, 11);
    for (int x = 99; x <= 105; ++x) EXPECT_EQ(pic.at(x, 11), (x == 101 || x == 103) ? 8 : 0) << x;
}

TEST_F(Raster, TexturesWrapAndTint) {
    std::vector<uint8_t> tex(65536);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) tex[size_t(v * 256 + u)] = uint8_t((v & 0xF0) | (u & 0x0F));
    // u 260 is column 4, v 513 row 1.
    span_textured_z(pic.px(), tex.data(), 0, 1, 10, 10, 0, 260, 513, 260, 513);
    EXPECT_EQ(pic.px()[0], 0x04);
    span_textured_z_tinted(pic.px(), tex.data(), 1, 1, 10, 10, 0, 3, 0, 3, 0, 0x40);
    EXPECT_EQ(pic.px()[1], 0x47);
    span_textured_z_tinted(pic.px(), tex.data(), 2, 1, 10, 10, 0, 3, 0, 3, 0, 0x02);
    EXPECT_EQ(pic.px()[2], 0x05);  // 2 + 3 has no bits above 7: left as it is
}

}  // namespace

namespace {

// The per-pixel rule of the depth-tested spans, one pixel at a time: value c
// starts at c0 x 65536 and steps by ((c1 - c0) x 65536) / n, all 16-bit
// inputs, 32-bit wrap.
struct SpanRef {
    int32_t x, n, z0, z1, u0, v0, u1, v1;
    static int32_t step(int32_t a, int32_t b, int32_t n) {
        return int32_t(uint32_t(int32_t(int16_t(b)) - int32_t(int16_t(a))) << 16) / n;
    }
    void run(uint8_t* buf, int16_t* zrow, const uint8_t* tex, int row, int colour) const {
        const int32_t dz = step(z0, z1, n), du = step(u0, u1, n), dv = step(v0, v1, n);
        uint32_t z = uint32_t(int32_t(int16_t(z0))) << 16, u = uint32_t(int32_t(int16_t(u0))) << 16,
                 v = uint32_t(int32_t(int16_t(v0))) << 16;
        for (int32_t i = 0; i < n; ++i, z += uint32_t(dz), u += uint32_t(du), v += uint32_t(dv)) {
            const int32_t col = x + i, zi = int32_t(z) >> 16;
            if (col < 0 || col >= 640 || !(zi > 0 && zi < zrow[col])) continue;
            buf[row * 640 + col] = tex ? tex[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)] : uint8_t(colour);
            zrow[col] = int16_t(zi);
        }
    }
};

}  // namespace

// Every span length, with stored depths that let some pixels through and
// hold others back, gives exactly the pixels and depths of the rule above.
TEST_F(Raster, DepthSpansFollowThePixelRuleAtEveryLength) {
    for (int i = 0; i < 65536; ++i) texture[size_t(i)] = uint8_t(i * 37 + (i >> 8) * 11);
    const SpanRef shapes[] = {
        {100, 0, 10, 900, 0, 0, 255, 40},     // rising depth across the stored steps
        {3, 0, 900, 10, 250, 7, -30, 300},    // falling depth, coordinates wrapping
        {-5, 0, -20, 600, 17, 200, 17, 200},  // starts behind the camera and clipped left
        {620, 0, 300, 301, 0, 255, 512, 0},   // runs off the right edge
        {200, 0, 32639, 32639, 5, 5, 6, 6},   // as deep as a cleared pixel: never drawn
    };
    std::vector<int16_t> want_z(640), have_z(640);
    Picture want;
    for (const SpanRef& shape : shapes)
        for (int32_t n = 1; n <= 40; ++n)
            for (int textured = 0; textured < 2; ++textured) {
                SpanRef s = shape;
                s.n = n;
                SCOPED_TRACE(::testing::Message() << "x " << s.x << " n " << n << (textured ? " textured" : " flat"));
                const int row = 7;
                int16_t* zrow = zbuffer.rows[row];
                for (int c = 0; c < 640; ++c) zrow[c] = int16_t((c * 53) % 700);
                std::copy(zrow, zrow + 640, want_z.begin());
                pic.fill(1);
                want.fill(1);
                s.run(want.px(), want_z.data(), textured ? texture.data() : nullptr, row, 9);
                if (textured)
                    span_textured_z(pic.px(), texture.data(), s.x, n, s.z0, s.z1, row, s.u0, s.v0, s.u1, s.v1);
                else span_flat_z(pic.px(), s.x, n, s.z0, s.z1, row, 9);
                std::copy(zrow, zrow + 640, have_z.begin());
                EXPECT_EQ(have_z, want_z);
                EXPECT_TRUE(std::equal(pic.px(), pic.px() + 640 * 400, want.px()));
                EXPECT_TRUE(pic.guards_intact());
            }
}

namespace {

// Pictures and depths of many pseudo-random polygons through each filler,
// folded into one number per filler.  The fillers are tuned often; these
// numbers were taken from the plain row-by-row fillers and must not move.
struct Lcg {
    uint32_t s;
    int32_t in(int32_t lo, int32_t hi) {
        s = s * 1664525u + 1013904223u;
        return lo + int32_t((s >> 8) % uint32_t(hi - lo + 1));
    }
};

uint64_t fold(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
    return h;
}

// The picture and every row of depths folded into h.
uint64_t fold_screen(uint64_t h, Picture& pic) {
    h = fold(h, pic.px(), 640 * 400);
    for (int row = 0; row < 400; ++row) h = fold(h, zbuf_row(row), 640 * sizeof(int16_t));
    return h;
}

// A fresh z-buffer and the drawn-row window first..last.
void set_window(int32_t first, int32_t last, bool interlaced) {
    reset_raster_state();
    first_drawn_row = first;
    last_drawn_row = last;
    interlace = interlaced;
}

TEST_F(Raster, ManyPolygonsGiveTheSamePicturesAsEver) {
    std::vector<uint8_t> tex(65536);
    for (int i = 0; i < 65536; ++i) tex[size_t(i)] = uint8_t((i * 29) ^ (i >> 7) ^ (i & 1 ? 0 : 0x55));
    struct Case {
        const char* name;
        uint64_t want;
        std::function<void(uint8_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                           int, int32_t)>
            draw;
    } cases[] = {
        {"poly_flat", 0x9d9fad049828f3e6ull,
         [](uint8_t* b, auto xs, auto ys, auto, auto, auto, int n, int32_t c) { poly_flat(b, xs, ys, n, c); }},
        {"poly_flat_z", 0xf0bdb3ee0839c5c6ull,
         [](uint8_t* b, auto xs, auto ys, auto zs, auto, auto, int n, int32_t c) { poly_flat_z(b, xs, ys, zs, n, c); }},
        {"poly_dither", 0xad3b7e4522314c67ull,
         [](uint8_t* b, auto xs, auto ys, auto, auto, auto, int n, int32_t c) { poly_dither(b, xs, ys, n, c); }},
        {"poly_hue", 0xe87e4e89d521d855ull,
         [](uint8_t* b, auto xs, auto ys, auto, auto, auto, int n, int32_t c) { poly_hue(b, xs, ys, n, c << 4); }},
        {"poly_shade", 0x01d39644aabc13fcull,
         [](uint8_t* b, auto xs, auto ys, auto, auto, auto, int n, int32_t c) { poly_shade(b, xs, ys, n, c % 7 - 3); }},
        {"poly_textured", 0x5cbd30b070217c1full,
         [&](uint8_t* b, auto xs, auto ys, auto, auto us, auto vs, int n, int32_t) {
             poly_textured(b, tex.data(), xs, ys, us, vs, n);
         }},
        {"poly_textured_keyed", 0xe978584d814e07efull,
         [&](uint8_t* b, auto xs, auto ys, auto, auto us, auto vs, int n, int32_t) {
             poly_textured_keyed(b, tex.data(), xs, ys, us, vs, n);
         }},
        {"poly_textured_z", 0xbe57201fb83241daull,
         [&](uint8_t* b, auto xs, auto ys, auto zs, auto us, auto vs, int n, int32_t) {
             poly_textured_z(b, tex.data(), xs, ys, zs, us, vs, n);
         }},
        {"poly_textured_z_exact", 0xf18577b3bd5aff68ull,
         [&](uint8_t* b, auto xs, auto ys, auto zs, auto us, auto vs, int n, int32_t) {
             poly_textured_z_exact(b, tex.data(), xs, ys, zs, us, vs, n);
         }},
        {"poly_textured_z_tinted", 0x35d6d738eba2b98eull,
         [&](uint8_t* b, auto xs, auto ys, auto zs, auto us, auto vs, int n, int32_t c) {
             poly_textured_z_tinted(b, tex.data(), xs, ys, zs, us, vs, n, c & 0xF8);
         }},
        {"tri_textured_z", 0x131b76720ff3404aull,
         [&](uint8_t* b, auto xs, auto ys, auto zs, auto us, auto vs, int, int32_t) {
             tri_textured_z(b, tex.data(), xs[0], ys[0], zs[0], xs[1], ys[1], zs[1], xs[2], ys[2], zs[2], us[0], vs[0],
                            us[1], vs[1], us[2], vs[2]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t h = 0xCBF29CE484222325ull;
        // Windows: the whole screen, a band with interlace, a band.
        for (int pass = 0; pass < 3; ++pass) {
            set_window(pass == 0 ? 0 : 37, pass == 0 ? 399 : 310, pass == 1);
            pic.fill(0x21);
            Lcg r{uint32_t(pass * 7919 + 1)};
            for (int k = 0; k < 1000; ++k) {
                int32_t xs[4], ys[4], zs[4], us[4], vs[4];
                // Mostly small and on the screen, some large, a few absurd.
                const int kind = r.in(0, 9);
                const int32_t cx = r.in(-100, 740), cy = r.in(-100, 500);
                const int32_t size = kind < 7 ? r.in(1, 40) : kind < 9 ? r.in(40, 700) : r.in(1000, 200000);
                const int32_t tex_span = kind == 9 ? 100000 : 300;
                const int n = r.in(3, 4);
                for (int i = 0; i < n; ++i) {
                    xs[i] = cx + r.in(-size, size);
                    ys[i] = cy + r.in(-size, size);
                    zs[i] = r.in(-50, 32700);
                    us[i] = r.in(-tex_span, tex_span);
                    vs[i] = r.in(-tex_span, tex_span);
                }
                c.draw(pic.px(), xs, ys, zs, us, vs, n, k & 0xFF);
            }
            ASSERT_TRUE(pic.guards_intact());
            h = fold_screen(h, pic);
        }
        EXPECT_EQ(h, c.want) << std::hex << "0x" << h;
    }
}

// Large polygons around the sizes where the fillers change their arithmetic
// (corners near +-16384), on a whole screen, a band with interlace and a
// screen whose rows wait for their clear; numbers from the plain fillers.
TEST_F(Raster, WidePolygonsGiveTheSamePicturesAsEver) {
    std::vector<uint8_t> tex(65536);
    for (int i = 0; i < 65536; ++i) tex[size_t(i)] = uint8_t((i * 41) ^ (i >> 6) ^ (i & 2 ? 0x3C : 0));
    struct Case {
        const char* name;
        uint64_t want;
        bool triangle;
    } cases[] = {
        {"poly_textured_z", 0x1b54df6925d4d55eull, false},
        {"tri_textured_z", 0x5f159b27066e8538ull, true},
    };
    const int32_t edges[] = {-16385, -16384, -16383, -1, 0, 1, 16382, 16383, 16384};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t h = 0xCBF29CE484222325ull;
        for (int pass = 0; pass < 3; ++pass) {
            set_window(pass == 1 ? 21 : 0, pass == 1 ? 333 : 399, pass == 1);
            if (pass == 2) {
                for (int row = 0; row < 400; ++row)
                    for (int col = 0; col < 640; ++col) zbuffer.rows[row][col] = int16_t((row * 31 + col * 7) % 900);
                zbuf_clear_on_use();
            }
            pic.fill(0x33);
            Lcg r{uint32_t(pass * 104729 + 17)};
            for (int k = 0; k < 600; ++k) {
                int32_t xs[4], ys[4], zs[4], us[4], vs[4];
                // Corners at the sizes' edges, far apart, on and around the
                // screen, with depths anywhere, and small shapes whose depths
                // run across the whole range (the walkers step past them).
                const int kind = r.in(0, 5);
                const int n = c.triangle ? 3 : r.in(3, 4);
                for (int i = 0; i < n; ++i) {
                    auto pick = [&](int32_t lo, int32_t hi) {
                        return kind == 0 && r.in(0, 2) == 0 ? edges[r.in(0, 8)] + r.in(-2, 2) : r.in(lo, hi);
                    };
                    const int32_t reach = kind == 1 ? 16384 : kind == 2 ? 3000 : 800;
                    xs[i] = 320 + pick(-reach, reach);
                    ys[i] = 200 + pick(-reach, reach);
                    zs[i] = kind == 3 ? r.in(-32768, 32767) : kind >= 4 ? r.in(-16384, 16383) : pick(-50, 16400);
                    us[i] = pick(-16400, 16400);
                    vs[i] = pick(-16400, 16400);
                    if (kind == 5) {
                        // One edge from the top to the bottom of the sizes.
                        const int32_t tall[4] = {-16384, 16383, 16384, -16385};
                        xs[i] = r.in(-50, 690);
                        ys[i] = i < 2 ? tall[r.in(0, 3)] : r.in(-20, 420);
                    }
                }
                if (c.triangle)
                    tri_textured_z(pic.px(), tex.data(), xs[0], ys[0], zs[0], xs[1], ys[1], zs[1], xs[2], ys[2], zs[2],
                                   us[0], vs[0], us[1], vs[1], us[2], vs[2]);
                else poly_textured_z(pic.px(), tex.data(), xs, ys, zs, us, vs, n);
            }
            ASSERT_TRUE(pic.guards_intact());
            h = fold_screen(h, pic);
        }
        EXPECT_EQ(h, c.want) << std::hex << "0x" << h;
    }
}

// A triangle behind a wall of nearer depths shows exactly through a hole in
// the wall: wherever the hole is (its first and last rows, the ends of its
// rows), and where the wall stands at its nearest depth or one behind it.
TEST_F(Raster, TriangleBehindAWallShowsThroughEveryHole) {
    std::vector<uint8_t> tex(65536);
    for (int i = 0; i < 65536; ++i) tex[size_t(i)] = uint8_t(1 + (i * 13 + (i >> 8)) % 250);
    struct Shape {
        int32_t xs[3], ys[3], zs[3], us[3], vs[3];
    } shapes[] = {
        {{100, 80, 121}, {40, 58, 55}, {500, 540, 520}, {0, 0, 60}, {0, 60, 30}},       // corners at three depths
        {{300, 330, 300}, {90, 90, 110}, {700, 700, 700}, {5, 60, 5}, {5, 5, 60}},      // flat top, one depth
        {{10, 2, 30}, {300, 331, 331}, {900, 880, 930}, {10, 200, 90}, {0, 40, 255}},   // flat bottom
        {{200, 206, 203}, {150, 160, 172}, {600, 610, 605}, {0, 30, 60}, {60, 0, 30}},  // narrower than a step
    };
    for (const Shape& sh : shapes) {
        // Where the triangle draws and with what, on an open z-buffer.
        set_window(0, 399, false);
        pic.fill(0);
        poly_textured_z(pic.px(), tex.data(), sh.xs, sh.ys, sh.zs, sh.us, sh.vs, 3);
        Picture open = pic;
        std::vector<int16_t> open_z(640 * 400);
        for (int y = 0; y < 400; ++y) std::copy(zbuffer.rows[y], zbuffer.rows[y] + 640, open_z.begin() + y * 640);
        // The holes: the first and last pixel of every row drawn.
        std::vector<std::pair<int, int>> holes;
        int nearest = 32767;
        for (int y = 0; y < 400; ++y) {
            const auto [first, last] = [&] {
                int f = -1, l = -1;
                for (int x = 0; x < 640; ++x)
                    if (open_z[size_t(y * 640 + x)] != kZbufEmpty) {
                        if (f < 0) f = x;
                        l = x;
                        nearest = std::min<int>(nearest, open_z[size_t(y * 640 + x)]);
                    }
                return std::make_pair(f, l);
            }();
            if (first >= 0) holes.insert(holes.end(), {{first, y}, {last, y}});
        }
        ASSERT_FALSE(holes.empty());
        const int32_t zmin = std::min({sh.zs[0], sh.zs[1], sh.zs[2]});
        EXPECT_GE(nearest, zmin);
        auto wall = [&](int16_t depth) {
            set_window(0, 399, false);
            pic.fill(0);
            for (int y = 0; y < 400; ++y) std::fill(zbuffer.rows[y], zbuffer.rows[y] + 640, depth);
        };
        for (const auto& [hx, hy] : holes) {
            SCOPED_TRACE(::testing::Message() << "hole " << hx << "," << hy);
            wall(int16_t(zmin - 300));
            zbuffer.rows[hy][hx] = kZbufEmpty;
            poly_textured_z(pic.px(), tex.data(), sh.xs, sh.ys, sh.zs, sh.us, sh.vs, 3);
            EXPECT_EQ(pic.at(hx, hy), open.at(hx, hy));
            EXPECT_EQ(zbuffer.rows[hy][hx], open_z[size_t(hy * 640 + hx)]);
            EXPECT_EQ(pic.count(0), 640 * 400 - 1);
        }
        // A wall at the nearest corner's depth hides all; one behind it
        // shows the pixels at that depth.
        for (int behind = 0; behind < 2; ++behind) {
            wall(int16_t(zmin + behind));
            poly_textured_z(pic.px(), tex.data(), sh.xs, sh.ys, sh.zs, sh.us, sh.vs, 3);
            int shown = 0, want = 0;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 640; ++x) {
                    const bool at_zmin = open_z[size_t(y * 640 + x)] < zmin + behind;
                    want += at_zmin;
                    shown += pic.at(x, y) != 0;
                    if (at_zmin) {
                        EXPECT_EQ(pic.at(x, y), open.at(x, y));
                    }
                }
            EXPECT_EQ(shown, want);
            if (behind == 1) {
                EXPECT_GT(want, 0);
            }
        }
    }
}

// The span steps by reciprocal against plain division, for every length and
// every difference of 16-bit values the fillers step between.
TEST(StepReciprocal, EveryLengthAndDifferenceGivesTheQuotient) {
    int wrong = 0;
    for (int32_t n = 1; n < 1024; ++n)
        for (int32_t d = -32767; d <= 32767; ++d)
            if (step_by_reciprocal(d, n) != (d * 65536) / n && ++wrong <= 5) {
                ADD_FAILURE() << "d " << d << " n " << n << ": " << step_by_reciprocal(d, n) << " for "
                              << (d * 65536) / n;
            }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
