// Sine tables, rotations, projection, vectors and camera matrices.
#include "engine/base/trig.h"

#include <cmath>
#include <cstdlib>

#include "platform/fatal.h"
#include "platform/pc.h"

#if defined(__x86_64__) && defined(__GNUC__)
// The eight-wide path leans on per-function target attributes and the compiler's CPU test, so it
// is built only for x86-64 with a GNU-compatible compiler. Other builds keep just the
// one-at-a-time loops.
#define TRIG_AVX2 1
#include <immintrin.h>
#endif

// All four pointers are null until trig_init. The look-ups index them without a check, so
// trig_init has to run before turn_of, rotate_points or camera_look_at, and nothing may look up an
// angle after trig_free.
SinTables sin_tables;

namespace {

template <typename T>
T* alloc_table(const char* what) {
    T* p = static_cast<T*>(std::malloc(sizeof(T) * kSinTableSize));
    if (!p) pc::fatal_out_of_memory(what);
    return p;
}

}  // namespace

// Calling this again is allowed: the old tables are released first, and on the first call the
// pointers are null, which free accepts.
void trig_init() {
    trig_free();
    sin_tables.sin_f = alloc_table<float>("sine tables");
    sin_tables.cos_f = alloc_table<float>("sine tables");
    sin_tables.sin_i = alloc_table<int32_t>("sine tables");
    sin_tables.cos_i = alloc_table<int32_t>("sine tables");
    for (int i = 0; i < kSinTableSize; ++i) {
        // Entry 0 is 360 degrees and entry 720 is -360. Angle 30 is looked up at entry 390, which
        // is built here from -30 degrees; this is where the sine look-ups get their reversed sign.
        const double r = double(360 - i) * kDegToRad;
        const double s = std::sin(r), c = std::cos(r);
        sin_tables.sin_f[i] = float(s);
        sin_tables.cos_f[i] = float(c);
        // Truncation toward zero, with pi taken slightly small, keeps some values one below the
        // round figure: the sine entry for angle 90 is -255, not -256, while the cosine entry for
        // angle 0 is exactly 256. Rounding here instead would shift every integer rotation.
        sin_tables.sin_i[i] = int32_t(std::trunc(256.0 * s));
        sin_tables.cos_i[i] = int32_t(std::trunc(256.0 * c));
    }
}

void trig_free() {
    std::free(sin_tables.sin_f);
    std::free(sin_tables.cos_f);
    std::free(sin_tables.sin_i);
    std::free(sin_tables.cos_i);
    // Back to null pointers, so a second trig_free, or the one inside trig_init, frees nothing
    // twice.
    sin_tables = SinTables{};
}

// Turns by a, then c, then b, each step rounding down. With a = 90 and b = c = 0 the point (100,
// 0, 0) gives y = (100 * 255) >> 8 = 99, so the result is (0, 99, 0).
void rotate_point(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                  int32_t c) {
    turn_point(turn_of(a, b, c), x, y, z, ox, oy, oz);
}

namespace trig_detail {

void turn_points_plain(const Turn& t, int32_t n, const int32_t* x, const int32_t* y, const int32_t* z, int32_t* ox,
                       int32_t* oy, int32_t* oz) {
    // The coordinates are passed by value and the outputs stored after the last use, so an output
    // array may be the matching input array.
    for (int32_t i = 0; i < n; ++i) turn_point(t, x[i], y[i], z[i], ox + i, oy + i, oz + i);
}

void turn_project_points_plain(const Turn& t, int32_t focal, int32_t n, const int32_t* x, const int32_t* y,
                               const int32_t* z, int32_t* ox, int32_t* oy, int32_t* oz) {
    for (int32_t i = 0; i < n; ++i) turn_project(t, focal, x[i], y[i], z[i], ox + i, oy + i, oz + i);
}

}  // namespace trig_detail

#if defined(TRIG_AVX2)
namespace {

// The turn's values in all eight lanes.
struct WideTurn {
    __m256i sa, ca, sb, cb, sc, cc;
};

// Lane by lane the same as mix_add and mix_sub: the products keep their low 32 bits, the sum
// wraps, and the shift is arithmetic. Both paths therefore agree to the bit even on overflow.
__attribute__((target("avx2"))) inline __m256i wide_mix(__m256i p, __m256i q, __m256i r, __m256i s, bool sub) {
    const __m256i pq = _mm256_mullo_epi32(p, q), rs = _mm256_mullo_epi32(r, s);
    return _mm256_srai_epi32(sub ? _mm256_sub_epi32(pq, rs) : _mm256_add_epi32(pq, rs), 8);
}

// Follows turn_point step by step, intermediate rounding included. A change to one must be made in
// the other, or results would depend on the processor and on a point's place in the batch.
__attribute__((target("avx2"))) inline void wide_turn(const WideTurn& t, __m256i x, __m256i y, __m256i z, __m256i& ox,
                                                      __m256i& oy, __m256i& oz) {
    const __m256i x1 = wide_mix(x, t.ca, y, t.sa, false);
    const __m256i y1 = wide_mix(y, t.ca, x, t.sa, true);
    oy = wide_mix(y1, t.cc, z, t.sc, false);
    const __m256i z1 = wide_mix(z, t.cc, y1, t.sc, true);
    ox = wide_mix(x1, t.cb, z1, t.sb, false);
    oz = wide_mix(z1, t.cb, x1, t.sb, true);
}

__attribute__((target("avx2"))) inline WideTurn widen(const Turn& t) {
    return {_mm256_set1_epi32(t.sa), _mm256_set1_epi32(t.ca), _mm256_set1_epi32(t.sb),
            _mm256_set1_epi32(t.cb), _mm256_set1_epi32(t.sc), _mm256_set1_epi32(t.cc)};
}

// Unaligned access, because callers promise no alignment and the arrays may start anywhere.
__attribute__((target("avx2"))) inline __m256i load8(const int32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void store8(int32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// n / m lane by lane through doubles, as div_exact does.
__attribute__((target("avx2"))) inline __m256i wide_div(__m256i n, __m256i m) {
    // Four doubles fill a register, so the low and high halves are divided separately. The
    // conversion truncates toward zero like the cast in div_exact, and since m is at least 1 the
    // quotient fits in 32 bits.
    const __m128i lo = _mm256_cvttpd_epi32(
        _mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(n)), _mm256_cvtepi32_pd(_mm256_castsi256_si128(m))));
    const __m128i hi = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(n, 1)),
                                                         _mm256_cvtepi32_pd(_mm256_extracti128_si256(m, 1))));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

__attribute__((target("avx2"))) void turn_points_avx2(const Turn& turn, int32_t n, const int32_t* x, const int32_t* y,
                                                      const int32_t* z, int32_t* ox, int32_t* oy, int32_t* oz) {
    const WideTurn t = widen(turn);
    int32_t i = 0;
    // All eight points are loaded before any is stored, which is what lets the outputs be the
    // inputs. Arrays that overlap at an offset would not work.
    for (; i + 8 <= n; i += 8) {
        __m256i rx, ry, rz;
        wide_turn(t, load8(x + i), load8(y + i), load8(z + i), rx, ry, rz);
        store8(ox + i, rx);
        store8(oy + i, ry);
        store8(oz + i, rz);
    }
    // Upper halves cleared before the plain code runs (it would pay for them).
    _mm256_zeroupper();
    // The 0 to 7 points left over: with n = 19 the loop handles 16 and this call the last 3. Below
    // 8 points it does all the work.
    trig_detail::turn_points_plain(turn, n - i, x + i, y + i, z + i, ox + i, oy + i, oz + i);
}

__attribute__((target("avx2"))) void turn_project_points_avx2(const Turn& turn, int32_t focal, int32_t n,
                                                              const int32_t* x, const int32_t* y, const int32_t* z,
                                                              int32_t* ox, int32_t* oy, int32_t* oz) {
    const WideTurn t = widen(turn);
    const __m256i f = _mm256_set1_epi32(focal), one = _mm256_set1_epi32(1);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i rx, ry, rz;
        wide_turn(t, load8(x + i), load8(y + i), load8(z + i), rx, ry, rz);
        // The largest magnitude, at least 1: -2^31 keeps its sign under
        // the absolute value and counts as nothing, as in turn_project.
        const __m256i m = _mm256_max_epi32(_mm256_max_epi32(_mm256_abs_epi32(rx), _mm256_abs_epi32(ry)),
                                           _mm256_max_epi32(_mm256_abs_epi32(rz), one));
        // The axes change places here: the turned z becomes screen y, and the turned y goes out as
        // the depth, undivided.
        store8(ox + i, wide_div(_mm256_mullo_epi32(f, rx), m));
        store8(oy + i, wide_div(_mm256_mullo_epi32(f, rz), m));
        store8(oz + i, ry);
    }
    _mm256_zeroupper();
    trig_detail::turn_project_points_plain(turn, focal, n - i, x + i, y + i, z + i, ox + i, oy + i, oz + i);
}

}  // namespace
#endif

bool trig_detail::wide_turns() {
#if defined(TRIG_AVX2)
    // The processor is asked once, on the first call, and the answer kept. The explicit init
    // allows a call from a static constructor, before the run-time library has set up its CPU
    // data.
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return wide;
#else
    return false;
#endif
}

void turn_points(const Turn& t, int32_t n, const int32_t* x, const int32_t* y, const int32_t* z, int32_t* ox,
                 int32_t* oy, int32_t* oz) {
#if defined(TRIG_AVX2)
    if (trig_detail::wide_turns()) return turn_points_avx2(t, n, x, y, z, ox, oy, oz);
#endif
    trig_detail::turn_points_plain(t, n, x, y, z, ox, oy, oz);
}

void turn_project_points(const Turn& t, int32_t focal, int32_t n, const int32_t* x, const int32_t* y, const int32_t* z,
                         int32_t* ox, int32_t* oy, int32_t* oz) {
#if defined(TRIG_AVX2)
    if (trig_detail::wide_turns()) return turn_project_points_avx2(t, focal, n, x, y, z, ox, oy, oz);
#endif
    trig_detail::turn_project_points_plain(t, focal, n, x, y, z, ox, oy, oz);
}

// The view turns about the origin, so (dx, dy, dz) has to be the model's position relative to the
// camera, in the unturned frame. The arrays are overwritten at each stage and end up holding
// screen x, screen y and depth.
void place_points(const Turn& body, const Turn& view, int32_t focal, int32_t dx, int32_t dy, int32_t dz, int32_t n,
                  int32_t* x, int32_t* y, int32_t* z) {
    turn_points(body, n, x, y, z, x, y, z);
    for (int32_t i = 0; i < n; ++i) {
        // Added as unsigned, since signed overflow would be undefined.
        x[i] = int32_t(uint32_t(x[i]) + uint32_t(dx));
        y[i] = int32_t(uint32_t(y[i]) + uint32_t(dy));
        z[i] = int32_t(uint32_t(z[i]) + uint32_t(dz));
    }
    turn_project_points(view, focal, n, x, y, z, x, y, z);
}

void rotate_points(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                   int32_t c) {
    using namespace trig_detail;
    const int32_t sa = sin_i(a), ca = cos_i(a);
    const int32_t sb = sin_i(b), cb = cos_i(b);
    const int32_t sc = sin_i(c), cc = cos_i(c);
    // Undoes rotate_point by turning b, then c, then a with the signs swapped. Each step rounds
    // down again, so a round trip is only close: (100, 0, 0) at a = 90 becomes (0, 99, 0) and
    // returns as (98, 0, 0).
    const int32_t x1 = mix_sub(x, cb, z, sb);
    const int32_t z1 = mix_add(x, sb, z, cb);
    const int32_t y1 = mix_sub(y, cc, z1, sc);
    const int32_t z2 = mix_add(y, sc, z1, cc);
    const int32_t x2 = mix_sub(x1, ca, y1, sa);
    const int32_t y2 = mix_add(x1, sa, y1, ca);
    *ox = x2;
    *oy = y2;
    *oz = z2;
}

void project_point(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                   int32_t c) {
    project_point_focal(ox, oy, oz, x, y, z, a, b, c, kViewFocal);
}

// The divisor is the largest of the three magnitudes, not always the depth. With focal 400, a
// turned point (50, 200, -30) gives x = 20000 / 200 = 100, y = -60 and depth 200; at (500, 200, 0)
// the divisor is 500 and x stops at 400. The product with focal wraps at 32 bits, so at focal 400
// turned x and z should stay within 5368709.
void project_point_focal(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                         int32_t c, int32_t focal) {
    turn_project(turn_of(a, b, c), focal, x, y, z, ox, oy, oz);
}

Vec3& vec3_init_xyz(Vec3& v, int32_t x, int32_t y, int32_t z) {
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

Vec3& vec3_set(Vec3& v, int32_t x, int32_t y, int32_t z) { return vec3_init_xyz(v, x, y, z); }

Vec3& vec3_assign(Vec3& v, const Vec3& other) {
    v.x = other.x;
    v.y = other.y;
    v.z = other.z;
    return v;
}

Vec3& vec3_add(Vec3& v, const Vec3& other) {
    // Summed in 64 bits and then wrapped, so 2147483647 + 1 gives -2147483648 without undefined
    // overflow.
    v.x = wrap32(int64_t(v.x) + other.x);
    v.y = wrap32(int64_t(v.y) + other.y);
    v.z = wrap32(int64_t(v.z) + other.z);
    return v;
}

Vec3& vec3_sub(Vec3& v, const Vec3& other) {
    v.x = wrap32(int64_t(v.x) - other.x);
    v.y = wrap32(int64_t(v.y) - other.y);
    v.z = wrap32(int64_t(v.z) - other.z);
    return v;
}

void camera_look_at(ViewMatrix& matrix, const CameraAim& aim, int32_t roll) {
    const double dx = aim.target[0] - aim.eye[0];
    const double dy = aim.target[1] - aim.eye[1];
    const double dz = aim.target[2] - aim.eye[2];
    // Length of the aim within the y-z plane. The first two rows divide by it, which is why an aim
    // along the x axis needs the fallback below.
    const double r = std::sqrt(dy * dy + dz * dz);
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double c = cos_f(roll), s = sin_f(roll);
    double(&m)[3][3] = matrix.m;
    if (r > 0.00001 && l > 0.00001) {
        // Three perpendicular unit rows; roll mixes only the first two. For an aim along +z with
        // roll 0, r equals l and the matrix is the identity.
        m[0][0] = c * r / l;
        m[0][1] = -c * dx * dy / (r * l) - s * dz / r;
        m[0][2] = -c * dx * dz / (r * l) + s * dy / r;
        m[1][0] = s * r / l;
        m[1][1] = -s * dx * dy / (r * l) + c * dz / r;
        m[1][2] = -s * dx * dz / (r * l) - c * dy / r;
        m[2][0] = dx / l;
        m[2][1] = dy / l;
        m[2][2] = dz / l;
    } else {
        // With the target on the eye, or straight along x, the formulas would divide by zero. The
        // identity is used instead and roll has no effect.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0 : 0.0;
    }
}

ViewMatrix& camera_matrix(ViewMatrix& matrix, CameraAim aim, int32_t roll) {
    camera_look_at(matrix, aim, roll);
    return matrix;
}

// Moves the target to distance 1 from the eye in the same direction: eye (1, 0, 0) and target (1,
// 3, 4) give target (1, 0.6, 0.8). When the two nearly coincide the offset is left unscaled,
// avoiding a division by zero.
void camera_normalize_target(CameraAim& aim) {
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = aim.target[i] - aim.eye[i];
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len > 0.00001)
        for (double& v : d) v /= len;
    for (int i = 0; i < 3; ++i) aim.target[i] = aim.eye[i] + d[i];
}

void camera_transform_points(const ViewMatrix& matrix, const double centre[3], CameraAim& aim) {
    for (double* p : {aim.eye, aim.target}) {
        double q[3];
        // Copied out first, because each new coordinate needs all three old ones while p is being
        // overwritten.
        for (int i = 0; i < 3; ++i) q[i] = p[i] - centre[i];
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            // Sums down the columns, so the transpose is applied. For a matrix from camera_look_at
            // that is the inverse, taking view axes back to world axes: an offset (0, 0, k) from
            // centre becomes k times the third row.
            for (int i = 0; i < 3; ++i) sum += matrix.m[i][j] * q[i];
            p[j] = sum + centre[j];
        }
    }
}
