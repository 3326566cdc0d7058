// Model meshes and picture files for the demo generators: a triangle mesh
// with texture coordinates, the .3dk bytes of a mesh, and the 256 x 256
// picture files (models' textures, maps).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/mkdemo/demo.h"

namespace demo {

using P3 = std::array<double, 3>;

// Model textures: 4 x 4 regions of 64 x 64; region row = material of the
// model, region column = light level.  Each face maps into the region of
// its material and the light level its facing gets.
struct Mesh {
    struct Face {
        int a, b, c;
        int uv[6];
    };
    std::vector<P3> v;
    std::vector<Face> f;

    int vertex(P3 p) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == p) return int(i);
        v.push_back(p);
        return int(v.size() - 1);
    }
    static int light_level(P3 a, P3 b, P3 c) {
        const P3 e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        P3 n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len < 1e-9) return 1;
        const double l = (n[0] * 0.3 + n[1] * -0.45 + n[2] * 0.84) / len;
        return std::clamp(int(std::floor((l + 0.6) / 0.45)), 0, 3);
    }
    // Counter-clockwise seen from outside.
    void tri(P3 a, P3 b, P3 c, int mat) {
        const int u0 = 64 * light_level(a, b, c), v0 = 64 * mat;
        f.push_back({vertex(a), vertex(b), vertex(c), {u0 + 4, u0 + 59, u0 + 31, v0 + 4, v0 + 4, v0 + 59}});
    }
    void quad(P3 a, P3 b, P3 c, P3 d, int mat) {
        const int u0 = 64 * light_level(a, b, c), v0 = 64 * mat;
        const int lo = 2, hi = 61;
        f.push_back({vertex(a), vertex(b), vertex(c), {u0 + lo, u0 + hi, u0 + hi, v0 + hi, v0 + hi, v0 + lo}});
        f.push_back({vertex(a), vertex(c), vertex(d), {u0 + lo, u0 + hi, u0 + lo, v0 + hi, v0 + lo, v0 + lo}});
    }
    void both(P3 a, P3 b, P3 c, int mat) {
        tri(a, b, c, mat);
        tri(a, c, b, mat);
    }
    void box(double x0, double x1, double y0, double y1, double z0, double z1, int mat, int top_mat = -1) {
        if (top_mat < 0) top_mat = mat;
        quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, mat);      // -y
        quad({x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, mat);      // +y
        quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, mat);      // +x
        quad({x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, mat);      // -x
        quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, top_mat);  // top
        quad({x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}, mat);      // bottom
    }
    // A prism along x with an n-sided section of radius r around (y, z).
    void tube_x(double x0, double x1, double y, double z, double r0, double r1, int n, int mat, bool caps = true) {
        for (int i = 0; i < n; ++i) {
            const double a0 = 6.2831853 * i / n, a1 = 6.2831853 * (i + 1) / n;
            auto p = [&](double x, double r, double a) { return P3{x, y + r * std::cos(a), z + r * std::sin(a)}; };
            if (r0 > 0 && r1 > 0) quad(p(x0, r0, a0), p(x1, r1, a0), p(x1, r1, a1), p(x0, r0, a1), mat);
            else if (r1 <= 0) tri(p(x0, r0, a0), p(x1, 0, 0), p(x0, r0, a1), mat);
            else tri(p(x0, 0, 0), p(x1, r1, a0), p(x1, r1, a1), mat);
            if (caps && r0 > 0) tri(p(x0, 0, 0), p(x0, r0, a0), p(x0, r0, a1), mat);
            if (caps && r1 > 0) tri(p(x1, 0, 0), p(x1, r1, a1), p(x1, r1, a0), mat);
        }
    }
    // Upright prism (or cone when r1 is 0) around (x, y) from z0 to z1.
    void tube_z(double x, double y, double z0, double z1, double r0, double r1, int n, int mat) {
        for (int i = 0; i < n; ++i) {
            const double a0 = 6.2831853 * i / n, a1 = 6.2831853 * (i + 1) / n;
            auto p = [&](double z, double r, double a) { return P3{x + r * std::cos(a), y + r * std::sin(a), z}; };
            if (r1 > 0) {
                quad(p(z0, r0, a0), p(z0, r0, a1), p(z1, r1, a1), p(z1, r1, a0), mat);
                tri(p(z1, 0, 0), p(z1, r1, a0), p(z1, r1, a1), mat);
            } else {
                tri(p(z0, r0, a0), p(z0, r0, a1), p(z1, 0, 0), mat);
            }
        }
    }
};

// A 256 x 256 picture file (textures, height and object maps): the 1080
// header bytes, then the pixels.
inline Bytes picture_file(const std::vector<uint8_t>& pixels) {
    Bytes b(1080 + pixels.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    std::copy(pixels.begin(), pixels.end(), b.begin() + 1080);
    return b;
}

// A .3dk file: counts, the vertices (through `stored`), the faces (corners
// b and c exchanged when `flip`), the texture coordinates to match.
inline Bytes model_bytes(const Mesh& m, const std::function<P3(const P3&)>& stored, bool flip) {
    Bytes b;
    pc::append_u16le(b, uint32_t(m.v.size()));
    pc::append_u16le(b, uint32_t(m.f.size()));
    for (const P3& p : m.v)
        for (double c : stored(p)) pc::append_f32le(b, float(c));
    for (const Mesh::Face& f : m.f) {
        pc::append_u16le(b, uint32_t(f.a));
        pc::append_u16le(b, uint32_t(flip ? f.c : f.b));
        pc::append_u16le(b, uint32_t(flip ? f.b : f.c));
        pc::append_u16le(b, 0);
    }
    for (const Mesh::Face& f : m.f) {
        const int u[3] = {f.uv[0], f.uv[1], f.uv[2]}, v[3] = {f.uv[3], f.uv[4], f.uv[5]};
        const int o[3] = {0, flip ? 2 : 1, flip ? 1 : 2};
        for (int k : o) pc::append_u32le(b, uint32_t(u[k]));
        for (int k : o) pc::append_u32le(b, uint32_t(v[k]));
    }
    return b;
}

}  // namespace demo
