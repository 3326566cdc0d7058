// Sine tables, rotations, projection, vectors and camera matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <random>
#include <vector>

#include "engine/base/trig.h"

namespace {

// The look-ups read tables that exist only between trig_init and trig_free. Tests of pure
// arithmetic use plain TEST because they need no tables.
class Trig : public ::testing::Test {
protected:
    void SetUp() override { trig_init(); }
    void TearDown() override { trig_free(); }
};

// The sine has the opposite sign to the usual one: sin_i(90) is -255. Values are cut toward zero
// after scaling by 256, and pi is slightly short, so 30 degrees falls just under 128 and gives 127
// while 150 lands just above and gives 128. Only an exact 1, as in cos_i(0), reaches 256.
TEST_F(Trig, IntegerLookupsHoldTruncatedValues) {
    struct Case {
        int angle;
        int32_t sin, cos;
    } cases[] = {
        {0, 0, 256},     {90, -255, 0},   {-90, 255, 0},     {270, 255, 0},   {180, 0, -255},
        {360, 0, 255},   {30, -127, 221}, {150, -128, -221}, {60, -221, 128}, {120, -221, -127},
        {45, -181, 181}, {719, 4, 255},   {-360, 0, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sin_i(c.angle), c.sin) << "sin " << c.angle;
        EXPECT_EQ(cos_i(c.angle), c.cos) << "cos " << c.angle;
    }
}

TEST_F(Trig, FloatLookupsUseTheShortPi) {
    // As a float this is exactly -1, yet the integer table holds -255. The integer entries
    // therefore cannot be derived from the float ones without changing results.
    EXPECT_EQ(sin_f(90), -1.0f);
    // The residue is the difference between pi and 3.141592. Comparing exactly means that a more
    // precise constant would fail here.
    EXPECT_EQ(sin_f(180), -6.5358978e-07f);
    EXPECT_NE(sin_f(180), 0.0f);
    EXPECT_EQ(cos_f(0), 1.0f);
    EXPECT_EQ(sin_tables.sin_f[0], float(std::sin(360 * (3.141592 / 180))));
}

TEST_F(Trig, AnglesRepeatEvery720NotEvery360) {
    for (int a = -360; a < 400; ++a) {
        EXPECT_EQ(sin_i(a), sin_i(a + 720)) << a;
        EXPECT_EQ(cos_f(a), cos_f(a + 720)) << a;
    }
    // cos_i(0) is 256 and cos_i(360) is 255, so reducing angles modulo 360 would alter results.
    EXPECT_NE(cos_i(0), cos_i(360));
    // Below the table's domain the look-up wraps instead of leaving the table.
    EXPECT_EQ(sin_i(-361), sin_i(359));
    // -1081 + 2 * 720 = 359.
    EXPECT_EQ(cos_i(-1081), cos_i(359));
    // The expected angle is worked out in 64 bits: the remainder is -128, and adding 720 gives
    // 592.
    EXPECT_EQ(sin_i(INT_MIN), sin_i(int32_t((int64_t(INT_MIN) % 720 + 720) % 720)));
}

// Rounding goes down, unlike division, which goes toward zero: -181 / 256 is 0 but sar8(-181) is
// -1, and -257 gives -2.
TEST(TrigShift, ArithmeticShiftRoundsDown) {
    struct Case {
        int32_t in, out;
    } cases[] = {{-181, -1},
                 {-256, -1},
                 {-257, -2},
                 {-1, -1},
                 {0, 0},
                 {255, 0},
                 {256, 1},
                 {INT_MIN, INT_MIN / 256},
                 {INT_MAX, INT_MAX / 256}};
    for (const auto& c : cases) EXPECT_EQ(sar8(c.in), c.out) << c.in;
}

// The angles are heading in a, roll in b and pitch in c. The projection test reuses the type with
// screen x, screen y and depth in ox, oy and oz.
struct RotateCase {
    int32_t x, y, z, a, b, c;
    int32_t ox, oy, oz;
};

TEST_F(Trig, RotatePointExamples) {
    // A quarter turn loses a little because the table holds 255 and not 256: 1000 * 255 >> 8 =
    // 996. With all angles 0 the factors are exactly 256 and 0, so ordinary points come back
    // unchanged.
    const RotateCase cases[] = {
        {123, -456, 789, 0, 0, 0, 123, -456, 789},
        {256, 0, 0, 90, 0, 0, 0, 255, 0},
        {-1, 0, 0, 45, 0, 0, -1, -1, 0},
        {0, 1000, 0, 0, 0, 90, 0, 0, 996},  // pitch 90 turns +y into +z
        {1000, 0, 0, 0, 90, 0, 0, 0, 996},  // roll turns x into z
        // 32-bit wrap: INT_MAX x 256 wraps to -256.
        {INT_MAX, 0, 0, 0, 0, 0, -1, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t x, y, z;
        rotate_point(&x, &y, &z, c.x, c.y, c.z, c.a, c.b, c.c);
        EXPECT_EQ(x, c.ox) << c.x << "," << c.y << "," << c.z << " by " << c.a << "," << c.b << "," << c.c;
        EXPECT_EQ(y, c.oy);
        EXPECT_EQ(z, c.oz);
    }
}

TEST_F(Trig, RotatePointsGoesTheOtherWay) {
    // A point d ahead of a view with heading 90 lies toward +x in the world.
    int32_t x, y, z;
    rotate_points(&x, &y, &z, 0, 10000, 0, 90, 0, 0);
    EXPECT_EQ(x, 9960);  // 10000 x 255 >> 8
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 0);
    // Heading 0: straight along +y; negative pitch rises.
    rotate_points(&x, &y, &z, 0, 1000, 0, 0, 0, -30);
    EXPECT_EQ(x, 0);
    EXPECT_GT(z, 0);
    // Round trip comes back within the truncation of two turns.
    for (const auto& p :
         {RotateCase{500, 2000, -300, 37, 12, -50, 0, 0, 0}, RotateCase{-7000, 30, 900, 300, -20, 80, 0, 0, 0}}) {
        int32_t vx, vy, vz, wx, wy, wz;
        rotate_point(&vx, &vy, &vz, p.x, p.y, p.z, p.a, p.b, p.c);
        rotate_points(&wx, &wy, &wz, vx, vy, vz, p.a, p.b, p.c);
        // The loss from truncated sines grows with the coordinates, so the tolerance does too: a
        // largest coordinate of 7000 allows 177.
        const int32_t tol = 2 + std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}) / 40;
        EXPECT_NEAR(wx, p.x, tol);
        EXPECT_NEAR(wy, p.y, tol);
        EXPECT_NEAR(wz, p.z, tol);
    }
    rotate_points(&x, &y, &z, 77, -88, 99, 0, 0, 0);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, -88);
    EXPECT_EQ(z, 99);
}

TEST_F(Trig, ProjectPointExamples) {
    // Both screen values are divided by the largest magnitude among the turned coordinates, not by
    // the depth. For {300, 100, 0} that is 300, so x becomes 400 * 300 / 300 = 400. In the fifth
    // case 400 * -50 / 300 is cut toward zero to -66. In the last, INT_MIN * 256 wraps to 0, so
    // all three coordinates vanish and the divisor becomes 1.
    const RotateCase cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {50, 100, 25, 0, 0, 0, 200, 100, 100},
        {300, 100, 0, 0, 0, 0, 400, 0, 100},
        {0, -100, 0, 0, 0, 0, 0, 0, -100},  // behind: negative depth
        {-300, 100, -50, 0, 0, 0, -400, -66, 100},
        {INT_MIN, 0, 0, 0, 0, 0, 0, 0, 0},  // no division by zero
    };
    for (const auto& c : cases) {
        int32_t x, y, d;
        project_point(&x, &y, &d, c.x, c.y, c.z, c.a, c.b, c.c);
        EXPECT_EQ(x, c.ox) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(y, c.oy) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(d, c.oz) << c.x << "," << c.y << "," << c.z;
    }
}

// The plain forms the prepared turn and the double division must match:
// 64-bit products wrapped to 32 bits, integer division.
namespace plain {
// The sum is wrapped to 32 bits before the shift, and the order matters: INT_MAX * 256 wraps to
// -256 and shifts to -1, whereas shifting first would return INT_MAX.
int32_t mix(int32_t p, int32_t q, int32_t r, int32_t s, bool sub) {
    const int64_t v = sub ? int64_t(p) * q - int64_t(r) * s : int64_t(p) * q + int64_t(r) * s;
    return wrap32(v) >> 8;
}
// Heading is applied first, then pitch, then roll, and each step works on the already shifted
// result of the one before. Merging them into a single matrix would round differently and break
// the exact match.
void rotate(int32_t out[3], int32_t x, int32_t y, int32_t z, int32_t a, int32_t b, int32_t c) {
    const int32_t sa = sin_i(a), ca = cos_i(a), sb = sin_i(b), cb = cos_i(b), sc = sin_i(c), cc = cos_i(c);
    const int32_t x1 = mix(x, ca, y, sa, false), y1 = mix(y, ca, x, sa, true);
    const int32_t y2 = mix(y1, cc, z, sc, false), z1 = mix(z, cc, y1, sc, true);
    out[0] = mix(x1, cb, z1, sb, false);
    out[1] = y2;
    out[2] = mix(z1, cb, x1, sb, true);
}
void project(int32_t out[3], int32_t x, int32_t y, int32_t z, int32_t a, int32_t b, int32_t c, int32_t focal) {
    int32_t r[3];
    rotate(r, x, y, z, a, b, c);
    int64_t m = 0;
    // INT_MIN is left out of the maximum because its magnitude does not fit in 32 bits. The
    // divisor thus stays between 1 and INT_MAX, which also rules out dividing by zero or by -1.
    for (int32_t v : r)
        if (v != INT_MIN) m = std::max<int64_t>(m, std::abs(int64_t(v)));
    if (m == 0) m = 1;
    // The product with the focal length wraps to 32 bits before the division, which shows with
    // large focal lengths such as INT_MAX.
    out[0] = wrap32(int64_t(focal) * r[0]) / int32_t(m);
    out[1] = wrap32(int64_t(focal) * r[2]) / int32_t(m);
    out[2] = r[1];
}
}  // namespace plain

TEST(TrigDivision, DoubleDivisionTruncatesLikeIntegerDivision) {
    const int32_t extremes[] = {INT_MIN, INT_MIN + 1, -65536, -401, -400, -399,  -2,      -1,          0,      1,
                                2,       3,           399,    400,  401,  65535, 1 << 30, INT_MAX - 1, INT_MAX};
    // Only positive divisors are tried, which is what the projection supplies.
    std::vector<int32_t> divisors = {1, 2, 3, 7, 255, 256, 400, 65521, 46341, 1 << 30, INT_MAX - 1, INT_MAX};
    for (int32_t n : extremes)
        for (int32_t m : divisors) ASSERT_EQ(div_exact(n, m), n / m) << n << " / " << m;
    // Quotients one step either side of a whole number, where rounding the
    // double quotient could reach the integer.
    std::mt19937 rng(20);
    std::uniform_int_distribution<int32_t> any(INT_MIN, INT_MAX);
    for (int i = 0; i < 200000; ++i) {
        // Odd rounds draw a divisor of up to 31 bits and even rounds one of up to 16 bits; the
        // maximum with 1 replaces a zero.
        const int32_t m = std::max<int32_t>(1, any(rng) & (i % 2 ? 0x7FFFFFFF : 0xFFFF));
        const int64_t k = int64_t(any(rng)) / m;
        for (int64_t n : {k * m - 1, k * m, k * m + 1, int64_t(any(rng))}) {
            // A neighbour of k * m can leave the 32-bit range: with m = 1 and k = INT_MIN, k * m -
            // 1 is one too low.
            if (n < INT_MIN || n > INT_MAX) continue;
            ASSERT_EQ(div_exact(int32_t(n), m), int32_t(n) / m) << n << " / " << m;
        }
    }
}

TEST_F(Trig, PreparedTurnMatchesThePlainRotationAndProjection) {
    // A fixed seed makes every run use the same points and angles, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> any(INT_MIN, INT_MAX), near(-40000, 40000), angle(-720, 1080);
    const int32_t extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX};
    struct Point {
        int32_t x, y, z;
    };
    // The six extremes in every combination give 216 points. The loop below adds 3000 from the
    // full range, where products wrap, and 3000 of ordinary size.
    std::vector<Point> points;
    for (int32_t x : extremes)
        for (int32_t y : extremes)
            for (int32_t z : extremes) points.push_back({x, y, z});
    for (int i = 0; i < 3000; ++i) {
        points.push_back({any(rng), any(rng), any(rng)});
        points.push_back({near(rng), near(rng), near(rng)});
    }
    const int32_t focals[] = {400, 200, 1, INT_MAX};
    for (int view = 0; view < 60; ++view) {
        const int32_t a = angle(rng), b = angle(rng), c = angle(rng);
        // One prepared turn serves all points of the view, while rotate_point and
        // project_point_focal take the angles on each call. Both ways must agree with the plain
        // form to the last bit.
        const Turn t = turn_of(a, b, c);
        for (const Point& p : points) {
            int32_t want[3], got[3];
            plain::rotate(want, p.x, p.y, p.z, a, b, c);
            turn_point(t, p.x, p.y, p.z, &got[0], &got[1], &got[2]);
            ASSERT_EQ(std::vector<int32_t>(got, got + 3), std::vector<int32_t>(want, want + 3))
                << "turn " << p.x << "," << p.y << "," << p.z << " by " << a << "," << b << "," << c;
            rotate_point(&got[0], &got[1], &got[2], p.x, p.y, p.z, a, b, c);
            ASSERT_EQ(std::vector<int32_t>(got, got + 3), std::vector<int32_t>(want, want + 3));
            // Cycles through the four focal lengths, so each is used with 15 of the 60 views.
            const int32_t focal = focals[view % 4];
            plain::project(want, p.x, p.y, p.z, a, b, c, focal);
            turn_project(t, focal, p.x, p.y, p.z, &got[0], &got[1], &got[2]);
            ASSERT_EQ(std::vector<int32_t>(got, got + 3), std::vector<int32_t>(want, want + 3))
                << "project " << p.x << "," << p.y << "," << p.z << " by " << a << "," << b << "," << c << " focal "
                << focal;
            project_point_focal(&got[0], &got[1], &got[2], p.x, p.y, p.z, a, b, c, focal);
            ASSERT_EQ(std::vector<int32_t>(got, got + 3), std::vector<int32_t>(want, want + 3));
        }
    }
}

TEST_F(Trig, BatchTurnsMatchTheOnePointForms) {
    // Random and extreme points in runs of every length up to 40 (the wide
    // forms take eight at a time and leave the rest), outputs over inputs.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int32_t> any(INT_MIN, INT_MAX), near(-40000, 40000), angle(-720, 1080);
    const int32_t extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX};
    // k picks the kind of number: extreme, full range or ordinary size. The callers pass different
    // k for x and y, so a single point mixes kinds.
    auto value = [&](int k) {
        switch (k % 3) {
        case 0: return extremes[size_t(rng()) % std::size(extremes)];
        case 1: return any(rng);
        default: return near(rng);
        }
    };
    for (int view = 0; view < 40; ++view) {
        const Turn t = turn_of(angle(rng), angle(rng), angle(rng));
        const int32_t focal = view % 2 ? 400 : 123;
        // Length 0 checks that an empty run is accepted. A length such as 23 makes two groups of
        // eight and leaves seven single points.
        for (int32_t n = 0; n <= 40; ++n) {
            std::vector<int32_t> x(static_cast<size_t>(n)), y(static_cast<size_t>(n)), z(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) {
                x[size_t(i)] = value(i + view);
                y[size_t(i)] = value(i + view + 1);
                z[size_t(i)] = value(i + 2 * view);
            }
            // Each vector holds three runs of n values: x from 0, y from n and z from 2n. One
            // comparison then covers all three outputs.
            std::vector<int32_t> want(3 * static_cast<size_t>(n)), got(3 * static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                turn_point(t, x[size_t(i)], y[size_t(i)], z[size_t(i)], &want[size_t(i)], &want[size_t(n + i)],
                           &want[size_t(2 * n + i)]);
            turn_points(t, n, x.data(), y.data(), z.data(), got.data(), got.data() + n, got.data() + 2 * n);
            ASSERT_EQ(got, want) << "turn, " << n << " points, view " << view;
            // Cleared so that a plain form that wrote nothing could not pass on the results of the
            // call before.
            std::fill(got.begin(), got.end(), 0);
            trig_detail::turn_points_plain(t, n, x.data(), y.data(), z.data(), got.data(), got.data() + n,
                                           got.data() + 2 * n);
            ASSERT_EQ(got, want) << "plain turn, " << n << " points, view " << view;
            for (int32_t i = 0; i < n; ++i)
                turn_project(t, focal, x[size_t(i)], y[size_t(i)], z[size_t(i)], &want[size_t(i)], &want[size_t(n + i)],
                             &want[size_t(2 * n + i)]);
            // The batch call below writes over its inputs, so it works on copies; the plain loop
            // after it needs x, y and z unchanged.
            std::vector<int32_t> px = x, py = y, pz = z;
            turn_project_points(t, focal, n, px.data(), py.data(), pz.data(), px.data(), py.data(), pz.data());
            got.assign(px.begin(), px.end());
            got.insert(got.end(), py.begin(), py.end());
            got.insert(got.end(), pz.begin(), pz.end());
            ASSERT_EQ(got, want) << "project, " << n << " points, view " << view;
            // The one-point loop the batch falls back to.
            trig_detail::turn_project_points_plain(t, focal, n, x.data(), y.data(), z.data(), px.data(), py.data(),
                                                   pz.data());
            got.assign(px.begin(), px.end());
            got.insert(got.end(), py.begin(), py.end());
            got.insert(got.end(), pz.begin(), pz.end());
            ASSERT_EQ(got, want) << "plain project, " << n << " points, view " << view;
        }
    }
}

TEST(Vec3Ops, SetAddSubWrapAt32Bits) {
    Vec3 v;
    EXPECT_EQ(v.x, 0);
    vec3_init_xyz(v, 1, 2, 3);
    // vec3_add changes its first argument as well as returning the sum, so v has to be set anew
    // afterwards.
    EXPECT_EQ(vec3_add(v, Vec3{10, 20, 30}).z, 33);
    vec3_set(v);
    EXPECT_EQ(v.x | v.y | v.z, 0);
    vec3_set(v, INT_MAX, INT_MIN, 5);
    vec3_add(v, Vec3{1, 0, 0});
    vec3_sub(v, Vec3{0, 1, 0});
    // INT_MAX + 1 wraps to INT_MIN, and INT_MIN - 1 in y wraps to INT_MAX.
    EXPECT_EQ(v.x, INT_MIN);
    EXPECT_EQ(v.y, INT_MAX);
    Vec3 w;
    EXPECT_EQ(&vec3_assign(w, v), &w);
    EXPECT_EQ(w.z, 5);
}

TEST_F(Trig, CameraMatrixIdentityWhenAimIsDegenerate) {
    // In the first aim eye and target coincide, so there is no direction. In the second the view
    // runs straight along the x axis. Both give the exact identity, and the 30 has no effect.
    for (const CameraAim aim : {CameraAim{{1, 2, 3}, {1, 2, 3}}, CameraAim{{0, 0, 0}, {5, 0, 0}}}) {
        ViewMatrix m;
        camera_look_at(m, aim, 30);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0 : 0.0);
    }
}

TEST_F(Trig, CameraMatrixLooksDownTheTarget) {
    ViewMatrix m;
    const CameraAim aim{{1, 1, 1}, {1, 3, 1}};
    EXPECT_EQ(&camera_matrix(m, aim, 0), &m);
    // The last row is the unit vector from eye to target: (0, 2, 0) shortened to (0, 1, 0).
    const double want[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], want[i][j], 1e-12) << i << j;

    CameraAim a{{1, 1, 1}, {4, 5, 1}};
    // Moves the target to distance 1 from the eye in the same direction: the offset (3, 4, 0) has
    // length 5 and becomes (0.6, 0.8, 0), which is added to the eye.
    camera_normalize_target(a);
    EXPECT_NEAR(a.target[0], 1.6, 1e-12);
    EXPECT_NEAR(a.target[1], 1.8, 1e-12);

    // Transform by the transpose about the eye: the target (0,1,0 away)
    // goes to where row 2 of the matrix sends it.
    CameraAim t{{1, 1, 1}, {1, 2, 1}};
    const double centre[3] = {1, 1, 1};
    // The eye equals the centre, so its offset is zero and it stays put. The target's offset (0,
    // 1, 0) picks out m.m[1], which is (0, 0, -1), and adding the centre gives (1, 1, 0).
    camera_transform_points(m, centre, t);
    EXPECT_NEAR(t.eye[0], 1, 1e-12);
    EXPECT_NEAR(t.target[0], 1, 1e-12);
    EXPECT_NEAR(t.target[1], 1, 1e-12);
    EXPECT_NEAR(t.target[2], 0, 1e-12);
}

}  // namespace
