// The arena: dome tables and drawing, the hit-point pool, the shells.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "boss/arena_dome.h"
#include "boss/boss_state.h"
#include "engine/base/draw2d.h"
#include "engine/base/screen.h"
#include "engine/base/trig.h"
#include "mission/objects/entity.h"
#include "tests/support/headless_machine.h"

namespace {

class Arena : public ::testing::Test {
protected:
    void SetUp() override { boot_headless(); }
};

// Pins the tables to exact integers, rounding included, so a change in the sine tables or in the
// order of the arithmetic shows up here.
TEST_F(Arena, DomeTablesFollowTheSineTables) {
    ArenaDome d;
    arena_dome_build(d, 7);
    EXPECT_EQ(d.stage_number, 7);
    // Ring i stands at 10 i degrees of elevation on a radius of 16000: ring 1 is 16000 sin 10 =
    // 2778. Ring 3 is 7999 and not 8000 because the integer arithmetic rounds down.
    const int32_t heights[10] = {0, 2778, 5472, 7999, 10284, 12256, 13856, 15035, 15756, 16000};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d.heights[i], heights[i]) << "ring " << i;
    // Meridian m stands at 18 m degrees round the centre (16000, 16000), so x is 16000 + 16000 cos
    // 18 m: 32000 at m = 0, 16000 at m = 5, 0 at m = 10.
    const int32_t xs[21] = {32000, 31216, 28944, 25404, 20944, 16000, 11055, 6595,  3055,  783,  0,
                            783,   3055,  6595,  11055, 15999, 20944, 25404, 28944, 31216, 32000};
    // y is 16000 - 16000 sin 18 m. Meridian 20 closes the circle on meridian 0, but rounding
    // leaves its y at 15999 against 16000.
    const int32_t ys[21] = {16000, 11055, 6595,  3055,  783,   0,     783,   3055,  6595,  11055, 15999,
                            20944, 25404, 28944, 31216, 32000, 31216, 28944, 25404, 20944, 15999};
    for (int m = 0; m < 21; ++m) {
        EXPECT_EQ(d.x[arena_point(0, m)], xs[m]) << "meridian " << m;
        EXPECT_EQ(d.y[arena_point(0, m)], ys[m]) << "meridian " << m;
    }
    // Ring 6 stands for a radius of 16000 cos 60.
    EXPECT_EQ(d.x[arena_point(6, 0)], 24000);
    // Meridian 5 is at 90 degrees, so the ring's whole radius of 8000 comes off y: 16000 - 8000.
    EXPECT_EQ(d.y[arena_point(6, 5)], 8000);
    // Ring 9 is at 90 degrees, where the radius is 0: every meridian meets in one point above the
    // centre.
    for (int m = 0; m < 21; ++m) {
        EXPECT_EQ(d.x[arena_point(9, m)], 16000);
        EXPECT_EQ(d.y[arena_point(9, m)], 16000);
    }
}

// A quad's edges take their colours at offsets 0, 2, 3 and 1 from its starting index, modulo 10.
// With the index at 1 those are entries 1, 3, 4 and 2.
TEST_F(Arena, EdgeColoursRunWithTheCounter) {
    EXPECT_EQ(arena_quad_colour(0, 0, 1), 1);
    ArenaDome d;
    arena_dome_build(d, 0);
    const int k = arena_quad_colour(0, 0, 1);
    EXPECT_EQ(d.colours[k], 0);
    EXPECT_EQ(d.colours[(k + 2) % 10], 17);
    EXPECT_EQ(d.colours[(k + 3) % 10], 15);
    EXPECT_EQ(d.colours[(k + 1) % 10], 16);
    // One draw advances the counter by one, and 24999 is its last value before it wraps to 0.
    d.counter = 24999;
    arena_dome_draw(d, 16000, 16000, 5000, 0, 0, 0);
    EXPECT_EQ(d.counter, 0);
}

// Lines drawn from inside the dome; a camera outside the wall facing away
// from it sees none of the quads behind it.
TEST_F(Arena, DomeDrawsLinesAndDropsQuadsBehindTheCamera) {
    ArenaDome d;
    arena_dome_build(d, 0);
    // Counts the pixels that are not 0, so the buffer must be cleared to 0 first. Edges drawn in
    // colour 0, which the table contains, do not count.
    auto lit = [] {
        int n = 0;
        for (int i = 0; i < 640 * 400; ++i) n += viewport.buffer[i] != 0;
        return n;
    };
    backbuf_clear(0);
    arena_dome_draw(d, 12000, 12000, 5000, 45, 0, 0);
    EXPECT_GT(lit(), 2000);
    // Close to the wall, looking out through it: the quads behind the
    // camera are left out whole, so far fewer lines than looking in.
    backbuf_clear(0);
    arena_dome_draw(d, 31000, 16000, 1000, 0, 0, 0);
    const int out = lit();
    backbuf_clear(0);
    // At x = 31000 the wall at 32000 is 1000 away. Heading 0 faces it; 180 looks back across the
    // whole dome.
    arena_dome_draw(d, 31000, 16000, 1000, 180, 0, 0);
    EXPECT_LT(out, lit());
}

// The dome drawn corner by corner, each projected on its own, against the
// drawing from the points projected once: the same picture from cameras
// inside, outside and far off, turned every way.
TEST_F(Arena, DomePictureIsTheCornerByCornerDrawing) {
    ArenaDome d;
    arena_dome_build(d, 0);
    // The reference drawing. It must keep the quad order, edge order and colour offsets of
    // arena_dome_draw, because where lines cross the later one decides the pixel.
    auto plain = [&d](int32_t cx, int32_t cy, int32_t cz, int32_t a, int32_t b, int32_t c, int32_t counter) {
        // The last meridian repeats the first, so there is one column of quads fewer than
        // meridians. The rows stop at ring kRings - 2, leaving the topmost ring without quads.
        for (int m = 0; m < ArenaDome::kMeridians - 1; ++m)
            for (int i = 0; i < ArenaDome::kRings - 2; ++i) {
                const int corners[4][2] = {{i, m}, {i, m + 1}, {i + 1, m + 1}, {i + 1, m}};
                int32_t sx[4], sy[4];
                bool behind = false;
                for (int k = 0; k < 4; ++k) {
                    const int ring = corners[k][0], p = arena_point(ring, corners[k][1]);
                    int32_t px, py, depth;
                    // Subtracting as unsigned wraps on overflow, where signed subtraction would be
                    // undefined.
                    project_point(&px, &py, &depth, int32_t(uint32_t(d.x[p]) - uint32_t(cx)),
                                  int32_t(uint32_t(d.y[p]) - uint32_t(cy)),
                                  int32_t(uint32_t(d.heights[ring]) - uint32_t(cz)), a, b, c);
                    // A single corner with negative depth drops the whole quad; depth 0 still
                    // counts as in front.
                    behind = behind || depth < 0;
                    // (320, 200) is the middle of the 640 x 400 buffer, and screen rows grow
                    // downwards, hence the minus for y.
                    sx[k] = 320 + px;
                    sy[k] = 200 - py;
                }
                if (behind) continue;
                const int32_t k = arena_quad_colour(i, m, counter);
                draw_line(sx[0], sy[0], sx[1], sy[1], d.colours[k]);
                draw_line(sx[1], sy[1], sx[2], sy[2], d.colours[(k + 2) % 10]);
                draw_line(sx[2], sy[2], sx[3], sy[3], d.colours[(k + 3) % 10]);
                draw_line(sx[3], sy[3], sx[0], sy[0], d.colours[(k + 1) % 10]);
            }
    };
    // The fixed seed repeats the same views on each run, so a failing camera can be found again.
    std::mt19937 rng(14);
    std::uniform_int_distribution<int32_t> place(-20000, 52000), height(-3000, 20000), angle(-360, 719);
    std::vector<uint8_t> want(640 * 400);
    for (int view = 0; view < 200; ++view) {
        const int32_t cx = place(rng), cy = place(rng), cz = height(rng);
        // b is 0 in two views out of three, which covers both the level and the turned case; c
        // stays within -90 to 179.
        const int32_t a = angle(rng), b = view % 3 ? 0 : angle(rng), c = angle(rng) / 4;
        backbuf_clear(0);
        // Takes the counter value that the draw below will step to, so it has to run before that
        // draw.
        plain(cx, cy, cz, a, b, c, (d.counter + 1) % 25000);
        // Both drawings use the same buffer, so the first picture is copied out before the next
        // clear.
        std::memcpy(want.data(), viewport.buffer, want.size());
        backbuf_clear(0);
        arena_dome_draw(d, cx, cy, cz, a, b, c);
        ASSERT_EQ(std::memcmp(want.data(), viewport.buffer, want.size()), 0)
            << "camera " << cx << "," << cy << "," << cz << " turned " << a << "," << b << "," << c;
    }
}

struct PoolCase {
    int32_t hp[3];
    int32_t want[3];
    int32_t objectives;
};

// The three values are summed, then dealt out as up to 2000 to the first, up to 2000 to the second
// and the rest to the third: 100 + 10000 + 100 = 10200 becomes 2000, 2000, 6200. If one of them is
// negative, nothing moves.
TEST_F(Arena, PoolDealsTheSumOut) {
    const PoolCase cases[] = {
        {{10000, 10000, 10000}, {2000, 2000, 26000}, 1},
        {{100, 10000, 100}, {2000, 2000, 6200}, 1},
        {{1999, 2000, 1}, {2000, 2000, 0}, 1},
        {{2000, 2000, 0}, {2000, 2000, 0}, 1},
        {{1000, 1000, 0}, {2000, 0, 0}, 1},
        {{0, 1500, 0}, {1500, 0, 0}, 1},  // a part that is gone comes back first
        {{1, 0, 0}, {1, 0, 0}, 1},
        {{0, 0, 0}, {0, 0, 0}, 0},            // empty: won
        {{-3, 500, 500}, {-3, 500, 500}, 1},  // a part is dying: the pool waits
        {{500, 0, -1}, {500, 0, -1}, 1},
    };
    for (const PoolCase& c : cases) {
        int32_t hp[3] = {c.hp[0], c.hp[1], c.hp[2]};
        int32_t objectives = 1;
        boss_pool_deal(hp[0], hp[1], hp[2], objectives);
        EXPECT_EQ(hp[0], c.want[0]) << c.hp[0] << " " << c.hp[1] << " " << c.hp[2];
        EXPECT_EQ(hp[1], c.want[1]);
        EXPECT_EQ(hp[2], c.want[2]);
        EXPECT_EQ(objectives, c.objectives);
    }
}

struct StillPart : Entity {
    StillPart(int32_t hp) : Entity(0, 0, 0, 0, 0, 0, 0, hp, 1, 0) {}
    void update(int32_t, int32_t, int32_t) override {}
};

// Replaces sound output with a count of the kSampleHitMe samples, which the shell test reads as
// the number of wall hits.
struct QuietBoss : BossState {
    int hits = 0;
    void play_sample(int32_t cell) override { hits += cell == kSampleHitMe; }
};

TEST_F(Arena, PoolNeedsThreeParts) {
    QuietBoss s;
    s.ground_objects[0] = new StillPart(0);
    s.ground_objects[1] = new StillPart(0);
    // Two parts with 0 points would sum to an empty pool, a win, if the count were not checked
    // first.
    s.ground_count = 2;
    s.targets_left = 1;
    boss_hit_pool(s);
    EXPECT_EQ(s.targets_left, 1);  // not read past the list
    s.ground_objects[2] = new StillPart(0);
    s.ground_count = 3;
    boss_hit_pool(s);
    EXPECT_EQ(s.targets_left, 0);
    destroy_combat_objects(s);
}

struct ShellCase {
    Vec3 at;
    int32_t warning;  // expected warning code (0 none)
    bool wall;
};

// Distances run from (16000, 16000, 0) with R = 1000. The cases pin the limits as inclusive: wall
// up to 2000 and from 16000, warning up to 3000 and from 15000.
TEST_F(Arena, ShellsWarnAndBounce) {
    // clang-format off
    const ShellCase cases[] = {
        {{16000, 16000 + 10000, 0}, 0, false},
        {{16000 + 15000, 16000, 0}, kWarnShake, false},  // 15 R: warning
        {{16000 + 14999, 16000, 0}, 0, false},
        {{16000 + 16000, 16000, 0}, kWarnShake, true},   // 16 R: the wall
        {{16000, 16000, 2000}, kWarnShake, true},        // 2 R: the inner wall
        {{16000, 16000, 2001}, kWarnShake, false},       // 3 R: warning only
        {{16000, 16000, 3000}, kWarnShake, false},
        {{16000, 16000, 3001}, 0, false},
        {{16000 + 3000, 16000 + 4000, 0}, 0, false},     // 5000 exactly
    };
    // clang-format on
    for (const ShellCase& c : cases) {
        QuietBoss s;
        // The warning variables are globals, so a warning from the previous case would otherwise
        // show up in this one.
        warning_code = 0;
        warning_timer = 0;
        s.position = c.at;
        // 10000 from the centre, clear of both walls. A wall hit must bring y back to this 26000,
        // though each wall case starts at y = 16000.
        s.last_position = Vec3{16000, 26000, 0};
        s.health = 100;
        s.speed = 50;
        arena_bounds_check(s);
        EXPECT_EQ(warning_code, c.warning) << c.at.x << " " << c.at.y << " " << c.at.z;
        if (c.warning) {
            EXPECT_EQ(warning_timer, 10);
        }
        EXPECT_EQ(s.health, c.wall ? 90 : 100);
        EXPECT_EQ(s.hits, c.wall ? 1 : 0);
        if (c.wall) {
            EXPECT_EQ(s.position.y, 26000);
            EXPECT_EQ(s.speed, -10);
            EXPECT_EQ(s.shake, 15);
        }
    }
}

TEST_F(Arena, CeilingFloorAndMapEdge) {
    QuietBoss s;
    s.position = Vec3{16000, 16000 + 9000, 20500};
    // The last position has the same height, so putting the ship back there could not give 20000;
    // only the ceiling limit can.
    s.last_position = s.position;
    arena_bounds_check(s);
    EXPECT_EQ(s.position.z, 20000);
    EXPECT_EQ(s.ground_limit, 50);
    // Off the arena map: negative x or y, or x beyond 255 R.
    const Vec3 off[] = {{-1, 100, 100}, {100, -1, 100}, {256000, 100, 100}};
    for (const Vec3& p : off) {
        warning_code = 0;
        s.position = p;
        s.last_position = p;
        arena_bounds_check(s);
        EXPECT_EQ(warning_code, kWarnOutOfRange) << p.x << " " << p.y;
    }
    // Far away the distance is held, never overflows.
    EXPECT_EQ(arena_distance(Vec3{INT32_MAX, INT32_MIN, INT32_MAX}, 1000), INT32_MAX);
    // The centre itself is 0, and offsets of 3 and 4 give exactly 5: short distances are not cut
    // to whole multiples of R.
    EXPECT_EQ(arena_distance(Vec3{16000, 16000, 0}, 1000), 0);
    EXPECT_EQ(arena_distance(Vec3{16003, 16004, 0}, 1000), 5);
}

}  // namespace
