// Sine tables, rotations, projection, vectors and camera matrices.
#include "engine/base/trig.h"

#include <cmath>
#include <cstdlib>

#include "platform/fatal.h"
#include "platform/pc.h"

SinTables sin_tables;

namespace {

template <typename T>
T* alloc_table(const char* what) {
    T* p = static_cast<T*>(std::malloc(sizeof(T) * kSinTableSize));
    if (!p) pc::fatal_out_of_memory(what);
    return p;
}

int32_t abs32(int32_t v) { return v < 0 ? int32_t(0u - uint32_t(v)) : v; }

// a * b + c * d and a * b - c * d, formed exactly, taken as a 32-bit
// integer, then shifted right by 8.
int32_t turn(int32_t a, int32_t b, int32_t c, int32_t d) {
    return sar8(wrap32(int64_t(a) * b + int64_t(c) * d));
}
int32_t turn_sub(int32_t a, int32_t b, int32_t c, int32_t d) {
    return sar8(wrap32(int64_t(a) * b - int64_t(c) * d));
}

}  // namespace

void trig_init() {
    trig_free();
    sin_tables.sin_f = alloc_table<float>("sine tables");
    sin_tables.cos_f = alloc_table<float>("sine tables");
    sin_tables.sin_i = alloc_table<int32_t>("sine tables");
    sin_tables.cos_i = alloc_table<int32_t>("sine tables");
    for (int i = 0; i < kSinTableSize; ++i) {
        const double r = double(360 - i) * kDegToRad;
        const double s = std::sin(r), c = std::cos(r);
        sin_tables.sin_f[i] = float(s);
        sin_tables.cos_f[i] = float(c);
        sin_tables.sin_i[i] = int32_t(std::trunc(256.0 * s));
        sin_tables.cos_i[i] = int32_t(std::trunc(256.0 * c));
    }
}

void trig_free() {
    std::free(sin_tables.sin_f);
    std::free(sin_tables.cos_f);
    std::free(sin_tables.sin_i);
    std::free(sin_tables.cos_i);
    sin_tables = SinTables{};
}

void rotate_point(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z,
                  int32_t a, int32_t b, int32_t c) {
    const int32_t sa = sin_i(a), ca = cos_i(a);
    const int32_t sb = sin_i(b), cb = cos_i(b);
    const int32_t sc = sin_i(c), cc = cos_i(c);
    const int32_t x1 = turn(x, ca, y, sa);
    const int32_t y1 = turn_sub(y, ca, x, sa);
    const int32_t y2 = turn(y1, cc, z, sc);
    const int32_t z1 = turn_sub(z, cc, y1, sc);
    const int32_t x2 = turn(x1, cb, z1, sb);
    const int32_t z2 = turn_sub(z1, cb, x1, sb);
    *ox = x2;
    *oy = y2;
    *oz = z2;
}

void rotate_points(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z,
                   int32_t a, int32_t b, int32_t c) {
    const int32_t sa = sin_i(a), ca = cos_i(a);
    const int32_t sb = sin_i(b), cb = cos_i(b);
    const int32_t sc = sin_i(c), cc = cos_i(c);
    const int32_t x1 = turn_sub(x, cb, z, sb);
    const int32_t z1 = turn(x, sb, z, cb);
    const int32_t y1 = turn_sub(y, cc, z1, sc);
    const int32_t z2 = turn(y, sc, z1, cc);
    const int32_t x2 = turn_sub(x1, ca, y1, sa);
    const int32_t y2 = turn(x1, sa, y1, ca);
    *ox = x2;
    *oy = y2;
    *oz = z2;
}

void project_point(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z,
                   int32_t a, int32_t b, int32_t c) {
    project_point_focal(ox, oy, oz, x, y, z, a, b, c, 400);
}

void project_point_focal(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z,
                         int32_t a, int32_t b, int32_t c, int32_t focal) {
    int32_t rx, ry, rz;
    rotate_point(&rx, &ry, &rz, x, y, z, a, b, c);
    int32_t m = abs32(rx);
    if (abs32(ry) > m) m = abs32(ry);
    if (abs32(rz) > m) m = abs32(rz);
    if (m <= 0) m = 1;  // all zero (or only -2^31, whose magnitude wraps)
    *ox = wrap32(int64_t(focal) * rx) / m;
    *oy = wrap32(int64_t(focal) * rz) / m;
    *oz = ry;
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
    const double r = std::sqrt(dy * dy + dz * dz);
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double c = cos_f(roll), s = sin_f(roll);
    double (&m)[3][3] = matrix.m;
    if (r > 0.00001 && l > 0.00001) {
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
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0 : 0.0;
    }
}

ViewMatrix& camera_matrix(ViewMatrix& matrix, CameraAim aim, int32_t roll) {
    camera_look_at(matrix, aim, roll);
    return matrix;
}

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
        for (int i = 0; i < 3; ++i) q[i] = p[i] - centre[i];
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int i = 0; i < 3; ++i) sum += matrix.m[i][j] * q[i];
            p[j] = sum + centre[j];
        }
    }
}
