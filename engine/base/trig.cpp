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
    turn_point(turn_of(a, b, c), x, y, z, ox, oy, oz);
}

void rotate_points(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z,
                   int32_t a, int32_t b, int32_t c) {
    using namespace trig_detail;
    const int32_t sa = sin_i(a), ca = cos_i(a);
    const int32_t sb = sin_i(b), cb = cos_i(b);
    const int32_t sc = sin_i(c), cc = cos_i(c);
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

void project_point(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z,
                   int32_t a, int32_t b, int32_t c) {
    project_point_focal(ox, oy, oz, x, y, z, a, b, c, kViewFocal);
}

void project_point_focal(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z,
                         int32_t a, int32_t b, int32_t c, int32_t focal) {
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
