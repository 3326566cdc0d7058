// Sine tables, integer rotations, projection, Vec3 and camera matrices.
//
// Each table has 721 entries; entry i belongs to (360 - i) degrees, so the
// look-up of angle a reads entry (a + 360) mod 720 and the sine look-ups
// give the sine of -a, the cosine look-ups the cosine of a.  The integer
// tables hold 256 x the value truncated toward zero.
#pragma once

#include <cstdint>

constexpr int kSinTableSize = 721;
// Degrees to radians with pi taken as 3.141592.
constexpr double kDegToRad = 3.141592 / 180.0;

struct SinTables {
    float* sin_f = nullptr;
    float* cos_f = nullptr;
    int32_t* sin_i = nullptr;
    int32_t* cos_i = nullptr;
};
extern SinTables sin_tables;

void trig_init();
void trig_free();

// Entry of a whole-degree angle: (a + 360) mod 720 for every a from -360 up;
// angles further below wrap the same way instead of leaving the table.
inline int32_t trig_entry(int32_t a) {
    int32_t r = int32_t(uint32_t(a) + 360u) % 720;
    return r < 0 ? r + 720 : r;
}
inline float sin_f(int32_t a) { return sin_tables.sin_f[trig_entry(a)]; }
inline float cos_f(int32_t a) { return sin_tables.cos_f[trig_entry(a)]; }
inline int32_t sin_i(int32_t a) { return sin_tables.sin_i[trig_entry(a)]; }
inline int32_t cos_i(int32_t a) { return sin_tables.cos_i[trig_entry(a)]; }

// Arithmetic shift right by 8 (rounds toward minus infinity: -181 >> 8 = -1).
inline int32_t sar8(int32_t v) { return v >= 0 ? v >> 8 : ~(~v >> 8); }
// 32-bit wrap-around of a wider value.
inline int32_t wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The six table values of one set of angles, looked up once for every point
// a view or a model turns.
struct Turn {
    int32_t sa, ca, sb, cb, sc, cc;
};
inline Turn turn_of(int32_t a, int32_t b, int32_t c) {
    return {sin_i(a), cos_i(a), sin_i(b), cos_i(b), sin_i(c), cos_i(c)};
}

namespace trig_detail {
// p * q + r * s and p * q - r * s taken as 32-bit integers (the low 32 bits
// of the exact value), then shifted right by 8.
inline int32_t mix_add(int32_t p, int32_t q, int32_t r, int32_t s) {
    return sar8(int32_t(uint32_t(p) * uint32_t(q) + uint32_t(r) * uint32_t(s)));
}
inline int32_t mix_sub(int32_t p, int32_t q, int32_t r, int32_t s) {
    return sar8(int32_t(uint32_t(p) * uint32_t(q) - uint32_t(r) * uint32_t(s)));
}
inline int32_t abs32(int32_t v) { return v < 0 ? int32_t(0u - uint32_t(v)) : v; }
}  // namespace trig_detail

// rotate_point with the angles' values looked up beforehand.
inline void turn_point(const Turn& t, int32_t x, int32_t y, int32_t z, int32_t* ox, int32_t* oy, int32_t* oz) {
    using namespace trig_detail;
    const int32_t x1 = mix_add(x, t.ca, y, t.sa);
    const int32_t y1 = mix_sub(y, t.ca, x, t.sa);
    const int32_t y2 = mix_add(y1, t.cc, z, t.sc);
    const int32_t z1 = mix_sub(z, t.cc, y1, t.sc);
    *ox = mix_add(x1, t.cb, z1, t.sb);
    *oy = y2;
    *oz = mix_sub(z1, t.cb, x1, t.sb);
}

// n / m truncated toward zero for m >= 1, through one double division.
// Exact: n and m are exact in a double and |n / m| <= 2^31 / m.  When n / m
// is an integer the quotient is exact.  Otherwise it lies at least 1 / m
// from every integer, while the rounding moves it by at most
// |n / m| * 2^-53 <= 2^-22 / m; every integer of this size is a double and
// rounding is monotonic, so the rounded quotient stays strictly between the
// same two integers and truncates to the same value.
inline int32_t div_exact(int32_t n, int32_t m) { return int32_t(double(n) / double(m)); }

// The focal length of project_point.
constexpr int32_t kViewFocal = 400;

// project_point_focal with the angles' values looked up beforehand.
inline void turn_project(const Turn& t, int32_t focal, int32_t x, int32_t y, int32_t z, int32_t* ox, int32_t* oy,
                         int32_t* oz) {
    using namespace trig_detail;
    int32_t rx, ry, rz;
    turn_point(t, x, y, z, &rx, &ry, &rz);
    // The largest magnitude, 1 when all are zero (or only -2^31, whose
    // magnitude wraps to a negative value).
    int32_t m = abs32(rx);
    if (abs32(ry) > m) m = abs32(ry);
    if (abs32(rz) > m) m = abs32(rz);
    if (m <= 0) m = 1;
    *ox = div_exact(int32_t(uint32_t(focal) * uint32_t(rx)), m);
    *oy = div_exact(int32_t(uint32_t(focal) * uint32_t(rz)), m);
    *oz = ry;
}

// n points turned or projected at once, as turn_point and turn_project do
// each: (x[i], y[i], z[i]) to (ox[i], oy[i], oz[i]).  The outputs may be
// the inputs.
void turn_points(const Turn& t, int32_t n, const int32_t* x, const int32_t* y, const int32_t* z, int32_t* ox,
                 int32_t* oy, int32_t* oz);
void turn_project_points(const Turn& t, int32_t focal, int32_t n, const int32_t* x, const int32_t* y, const int32_t* z,
                         int32_t* ox, int32_t* oy, int32_t* oz);

// n points of a model, in place: turned by the body, moved by (dx, dy, dz)
// (32-bit wrap-around), projected by the view with the focal length.
void place_points(const Turn& body, const Turn& view, int32_t focal, int32_t dx, int32_t dy, int32_t dz, int32_t n,
                  int32_t* x, int32_t* y, int32_t* z);

namespace trig_detail {
// The batch forms one point at a time, and whether the eight-wide forms run
// on this processor (the batch calls choose by it).
void turn_points_plain(const Turn& t, int32_t n, const int32_t* x, const int32_t* y, const int32_t* z, int32_t* ox,
                       int32_t* oy, int32_t* oz);
void turn_project_points_plain(const Turn& t, int32_t focal, int32_t n, const int32_t* x, const int32_t* y,
                               const int32_t* z, int32_t* ox, int32_t* oy, int32_t* oz);
bool wide_turns();
}  // namespace trig_detail

// World to view frame: a heading (x-y plane), b roll (x-z), c pitch (y-z).
void rotate_point(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                  int32_t c);
// View or body frame to world: the inverse turns in the opposite order.
void rotate_points(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                   int32_t c);
// Screen offsets (x right, y up, focal length 400) and depth of a point
// relative to the camera.  Callers draw only depths of 1 or more.
void project_point(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                   int32_t c);
// The same with another focal length (a point off to the side is held at
// the edge of the +-focal square).
void project_point_focal(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                         int32_t c, int32_t focal);

struct Vec3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

inline int32_t vec3_zero_x() { return 0; }
inline int32_t vec3_zero_y() { return 0; }
inline int32_t vec3_zero_z() { return 0; }
Vec3& vec3_init_xyz(Vec3& v, int32_t x = vec3_zero_x(), int32_t y = vec3_zero_y(), int32_t z = vec3_zero_z());
Vec3& vec3_set(Vec3& v, int32_t x = vec3_zero_x(), int32_t y = vec3_zero_y(), int32_t z = vec3_zero_z());
Vec3& vec3_assign(Vec3& v, const Vec3& other);
Vec3& vec3_add(Vec3& v, const Vec3& other);
Vec3& vec3_sub(Vec3& v, const Vec3& other);

// Camera routines in double precision.
struct CameraAim {
    double eye[3];
    double target[3];
};
struct ViewMatrix {
    double m[3][3];  // row by row; row 3 is the unit eye-to-target direction
};
void camera_look_at(ViewMatrix& matrix, const CameraAim& aim, int32_t roll);
ViewMatrix& camera_matrix(ViewMatrix& matrix, CameraAim aim, int32_t roll);
void camera_normalize_target(CameraAim& aim);
void camera_transform_points(const ViewMatrix& matrix, const double centre[3], CameraAim& aim);
