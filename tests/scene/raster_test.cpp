// Hall look-ups, z-buffer clear, flat fillers and textured spans.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "engine/base/screen.h"
#include "engine/base/trig.h"
#include "engine/base/zbuf.h"
#include "scene/raster.h"
#include "scene/trig.h"
#include "support.h"

using namespace scene;
using namespace scene_test;

namespace {

class SceneRaster : public ::testing::Test {
protected:
    void SetUp() override { screen_setup(); }
    uint8_t* buf() { return viewport.buffer; }
    // Columns of row y that hold colour c, as [first, last]; {-1, -1} if none.
    std::pair<int, int> row_span(int y, int c) {
        int a = -1, b = -1;
        for (int x = 0; x < 640; ++x)
            if (pixel(x, y) == c) {
                if (a < 0) a = x;
                b = x;
            }
        return {a, b};
    }
    static uint8_t texture[256 * 256];
};
uint8_t SceneRaster::texture[256 * 256];

}  // namespace

TEST_F(SceneRaster, LookUps) {
    // clang-format off
    struct Case {
        int32_t (*fn)(int32_t);
        int32_t angle, value;
    } cases[] = {
        {cos_i_hall, 0, 256},   {sin_i_hall, 90, -255}, {sin_i_hall, -90, 255},   {cos_i_hall, 360, 255},
        {cos_i_hall, 90, 0},    {cos_i_hall, -360, 255}, {sin_i_hall, 30, -127},  {cos_i_hall, 180, -255},
        // Beyond -360..360 the angle is folded, never read outside the table.
        {sin_i_hall, 450, -255}, {sin_i_hall, -450, 255}, {cos_i_hall, 720, 256}, {cos_i_hall, -1080, 256},
    };
    // clang-format on
    for (auto& c : cases) EXPECT_EQ(c.fn(c.angle), c.value) << c.angle;
    EXPECT_EQ(sin_f_hall(0), 0.0f);
    EXPECT_GT(sin_f_hall(360), 0.0f);  // entry 720, the value at -360 degrees
    EXPECT_LT(sin_f_hall(360), 0.000002f);
    EXPECT_FLOAT_EQ(sin_f_hall(90), -1.0f);
    EXPECT_FLOAT_EQ(cos_f_hall(60), cos_f(60));
    for (int32_t a : {INT_MIN, INT_MAX, -361, 361}) {
        EXPECT_EQ(sin_i_hall(a), sin_i_hall(a % 360)) << a;
        EXPECT_EQ(cos_f_hall(a), cos_f_hall(a % 360)) << a;
    }
}

TEST_F(SceneRaster, RotationAndProjectionUseTheFoldedAngles) {
    int32_t x, y, z;
    rotate_point_hall(&x, &y, &z, 256, 0, 0, 90, 0, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 255);
    EXPECT_EQ(z, 0);
    int32_t x2, y2, z2;
    rotate_point_hall(&x2, &y2, &z2, 256, 0, 0, 90 + 720, 0, -720);
    EXPECT_EQ(std::tie(x, y, z), std::tie(x2, y2, z2));
    project_point_hall(&x, &y, &z, 50, 100, 25, 0, 0, 0);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(z, 100);
}

TEST_F(SceneRaster, CameraMatrixByValue) {
    ViewMatrix m{};
    camera_look_at_value(m, CameraAim{{1, 2, 3}, {1, 2, 3}}, 0);  // eye on target: identity
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0 : 0.0);
    CameraAim aim{{0, 0, 0}, {0, 10, 0}};
    camera_look_at_value(m, aim, 0);
    ViewMatrix base{};
    camera_look_at(base, aim, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(m.m[i][j], base.m[i][j]);
    EXPECT_DOUBLE_EQ(m.m[2][1], 1.0);
    EXPECT_EQ(aim.target[1], 10);  // the caller's record is a copy
}

TEST_F(SceneRaster, ZbufClearTakesEveryRowThroughTheLast) {
    for (int y = 0; y < 400; ++y) std::fill(zbuffer.rows[y], zbuffer.rows[y] + 640, int16_t(5));
    first_drawn_row = 21;
    last_drawn_row = 399;
    interlace = 1;
    zbuf_clear_hall();
    EXPECT_EQ(zbuffer.rows[20][0], 5);
    for (int y : {21, 22, 23, 398, 399}) EXPECT_EQ(zbuffer.rows[y][639], kZbufEmpty) << y;
    EXPECT_EQ(first_drawn_row, 21);  // unlike the base clear, the setting is left alone
}

TEST_F(SceneRaster, FlatPolygonRows) {
    struct Case {
        int32_t xs[3], ys[3];
        int first_row, last_row;  // rows holding pixels
        int row, left, right;     // one row's columns
    } cases[] = {
        {{10, 20, 15}, {10, 10, 20}, 10, 19, 10, 10, 19},     // bottom row 20 not filled
        {{100, 50, 150}, {50, 60, 60}, 50, 59, 50, 95, 105},  // one pixel more than the gap
        {{100, 50, 150}, {50, 60, 60}, 50, 59, 59, 50, 150},
        {{-30, 40, -30}, {100, 110, 120}, 104, 114, 109, 0, 40},  // cut at column 0: rows wholly left vanish
        {{600, 700, 650}, {5, 5, 25}, 5, 19, 5, 602, 639},        // cut at column 639; rows 20.. lie beyond it
    };
    for (auto& c : cases) {
        for (bool depth : {true, false}) {
            screen_setup();
            const int32_t zs[3] = {100, 100, 100};
            if (depth) poly_flat_z_hall(buf(), c.xs, c.ys, zs, 3, 7);
            else poly_flat_hall(buf(), c.xs, c.ys, 3, 7);
            Box b = drawn_box();
            EXPECT_EQ(b.top, c.first_row) << c.xs[0] << " depth " << depth;
            EXPECT_EQ(b.bottom, c.last_row) << c.xs[0] << " depth " << depth;
            EXPECT_EQ(row_span(c.row, 7), std::make_pair(c.left, c.right)) << c.xs[0] << " depth " << depth;
        }
    }
}

TEST_F(SceneRaster, FlatPolygonWindowAndDepth) {
    const int32_t xs[4] = {10, 50, 50, 10}, ys[4] = {0, 0, 100, 100};
    const int32_t near[4] = {10, 10, 10, 10}, zero[4] = {0, 0, 0, 0};
    first_drawn_row = 30;
    poly_flat_z_hall(buf(), xs, ys, near, 4, 3);
    EXPECT_EQ(drawn_box().top, 30);
    EXPECT_EQ(drawn_box().bottom, 99);
    EXPECT_EQ(zbuffer.rows[50][20], 10);
    poly_flat_z_hall(buf(), xs, ys, near, 4, 4);  // equal depth: not drawn
    EXPECT_EQ(count_colour(4), 0);
    screen_setup();
    poly_flat_z_hall(buf(), xs, ys, zero, 4, 3);  // depth 0: never drawn
    EXPECT_EQ(count_colour(3), 0);
    // A polygon starting on the last drawn row, or all on one row, draws nothing.
    const int32_t low[3] = {399, 399, 420}, flat[3] = {50, 50, 50}, xs3[3] = {0, 20, 10};
    poly_flat_hall(buf(), xs3, low, 3, 9);
    poly_flat_hall(buf(), xs3, flat, 3, 9);
    EXPECT_EQ(count_colour(9), 0);
}

TEST_F(SceneRaster, TexturedSpanClipsAndTestsDepth) {
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) texture[v * 256 + u] = uint8_t(u);
    struct Case {
        int32_t x, count, z0, z1, u0, u1;
        int first, last;  // columns drawn
        int first_texel;
    } cases[] = {
        {-5, 10, 50, 50, 0, 10, 0, 4, 5},     // interpolants as if from x = -5
        {0, 700, 50, 50, 0, 0, 0, 639, 0},    // cut to 640 pixels
        {100, 10, -5, 5, 0, 0, 106, 109, 0},  // depth 0 and below never drawn
        {630, 20, 50, 50, 300, 300, 630, 639, 300 % 256},
        {10, 0, 50, 50, 0, 0, -1, -1, -1},
    };
    for (auto& c : cases) {
        for (bool shaded : {false, true}) {
            screen_setup();
            std::memset(buf() + 40 * 640, 0xEE, 640);
            if (shaded) span_textured_shade_z_hall(buf(), texture, c.x, c.count, c.z0, c.z1, 40, c.u0, 0, c.u1, 0, 0);
            else span_textured_z_hall(buf(), texture, c.x, c.count, c.z0, c.z1, 40, c.u0, 0, c.u1, 0);
            int a = -1, b = -1;
            for (int x = 0; x < 640; ++x)
                if (pixel(x, 40) != 0xEE) {
                    if (a < 0) a = x;
                    b = x;
                }
            EXPECT_EQ(a, c.first) << c.x << " shaded " << shaded;
            EXPECT_EQ(b, c.last) << c.x << " shaded " << shaded;
            if (a >= 0) {
                EXPECT_EQ(pixel(a, 40), c.first_texel);
            }
        }
    }
}

TEST_F(SceneRaster, ShadeKeepsTheHueAndHoldsTheLevel) {
    // clang-format off
    struct Case {
        uint8_t texel;
        int32_t shade;
        uint8_t out;
    } cases[] = {{0x25, 3, 0x28}, {0x2E, 3, 0x2F}, {0x20, 0, 0x20}, {0x4C, 40, 0x4F},
                 {0x21, -5, 0x20},  // below the darkest level: the darkest, not the brightest
                 {0x7F, -15, 0x70}};
    // clang-format on
    for (auto& c : cases) EXPECT_EQ(shade_texel_hall(c.texel, c.shade), c.out) << int(c.texel) << " " << c.shade;
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) texture[v * 256 + u] = 0x25;
    interlace = 1;
    span_textured_shade_z_hall(buf(), texture, 0, 10, 50, 50, 41, 0, 0, 0, 0, 3);  // odd row: skipped
    span_textured_shade_z_hall(buf(), texture, 0, 10, 50, 50, 42, 0, 0, 0, 0, 3);
    EXPECT_EQ(pixel(5, 41), 0);
    EXPECT_EQ(pixel(5, 42), 0x28);
}

TEST_F(SceneRaster, ShadedTexturedPolygon) {
    // Texel (u, v): hue v / 16, level u / 16.
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) texture[v * 256 + u] = uint8_t((v / 16) << 4 | u / 16);
    // Rows 50..59 (not 60); u 0..160 across, v 0..160 down, so row 50 + k
    // reads hue k and the row's last pixel (u 159) level 9.
    const int32_t xs[4] = {100, 260, 260, 100}, ys[4] = {50, 50, 60, 60}, zs[4] = {100, 100, 100, 100};
    const int32_t us[4] = {0, 160, 160, 0}, vs[4] = {0, 0, 160, 160};
    constexpr int kUntouched = 0xEE;
    struct Probe {
        int x, y, colour;
    };
    struct Case {
        const char* what;
        int32_t shade;
        int32_t interlace;
        std::vector<Probe> probes;
    } cases[] = {
        {"plain",
         0,
         0,
         {{100, 50, 0x00},
          {260, 50, 0x09},
          {100, 59, 0x90},
          {260, 59, 0x99},
          {99, 55, kUntouched},
          {261, 55, kUntouched},
          {150, 60, kUntouched},
          {150, 49, kUntouched}}},
        {"brighter", 3, 0, {{260, 55, 0x5C}, {100, 55, 0x53}}},
        {"held at the brightest", 10, 0, {{260, 55, 0x5F}}},
        {"held at the darkest", -3, 0, {{100, 55, 0x50}, {260, 55, 0x56}}},
        {"interlaced", 0, 1, {{150, 51, kUntouched}, {100, 52, 0x20}}},
        {"nearer depth kept", 0, 0, {{150, 57, kUntouched}, {151, 57, 0x70 | (51 * 65128 >> 16) / 16}}},
    };
    for (auto& c : cases) {
        screen_setup();
        for (int y = 40; y < 70; ++y) std::memset(buf() + y * 640, kUntouched, 640);
        zbuffer.rows[57][150] = 80;
        interlace = c.interlace;
        poly_textured_shade_z(buf(), texture, xs, ys, zs, us, vs, 4, c.shade);
        for (const Probe& p : c.probes)
            EXPECT_EQ(pixel(p.x, p.y), p.colour) << c.what << " at (" << p.x << ", " << p.y << ")";
    }
    interlace = 0;

    // Rows above row 0 and columns beyond the edges are cut, the rest drawn.
    screen_setup();
    // Row 0 lies halfway down the edges: columns -50..650 before the cut.
    const int32_t bx[3] = {-400, 1000, 300}, by[3] = {-5, -5, 5}, bz[3] = {100, 100, 100}, zero[3] = {0, 0, 0};
    poly_textured_shade_z(buf(), texture, bx, by, bz, zero, zero, 3, 1);
    const Box box = drawn_box();
    EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom), std::make_tuple(0, 0, 639, 4));
    EXPECT_EQ(pixel(0, 0), 0x01);
    EXPECT_EQ(pixel(639, 0), 0x01);
}
