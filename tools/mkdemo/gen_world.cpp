// The 3D world of missions 2 to 5: model list and models with their
// textures, height maps, object maps with the mission objects, terrain
// texture lists with their textures, mission palettes and sky images.
//
// Everything comes from seeded integer hashes, so the bytes are the same on
// every run.  Colours: a mission palette supplies colours 48..207 (hues 3..12)
// and the game keeps the others from myp.pal, so the model textures use only
// hues 0-2 and 13-15 of myp.pal and look the same in every mission.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/mkdemo/demo.h"
#include "tools/mkdemo/mesh.h"

namespace {

using demo::Bytes;
using demo::Mesh;
using demo::P3;
using demo::picture_file;

// ---------------------------------------------------------------- noise

uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
double hash_unit(int32_t x, int32_t y, uint32_t seed) { return (hash3(x, y, seed) & 0xFFFFFF) / double(0xFFFFFF); }

int wrap(int v, int p) { return ((v % p) + p) % p; }

// Smooth value noise, periodic with the given lattice period.
double value_noise(double x, double y, int period, uint32_t seed) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    auto at = [&](int a, int b) { return hash_unit(wrap(a, period), wrap(b, period), seed); };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double bot = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bot - top) * sy;
}

// Fractal sum over a square of `size` units, periodic in it; result 0..1.
double fbm(double x, double y, int size, int base_cells, int octaves, uint32_t seed, double gain = 0.5) {
    double sum = 0, amp = 1, norm = 0;
    int cells = base_cells;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * value_noise(x * cells / size, y * cells / size, cells, seed + uint32_t(o) * 101);
        norm += amp;
        amp *= gain;
        cells *= 2;
    }
    return sum / norm;
}

// ---------------------------------------------------------------- colours

struct Rgb {
    double r, g, b;  // 0..63
};
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

using Palette = std::array<Rgb, 256>;

// myp.pal as the media generator makes it; the model textures use its hues.
constexpr uint8_t ci(int hue, int shade) { return demo::ramp_colour(hue, shade); }

// A theme gives the colours of one mission.
struct Theme {
    bool night;
    int sky_shade;          // shade of hue 4 that the clear colour names (70 -> 6, 73 -> 9; night 0 = black)
    Rgb zenith, horizon;    // hue 4 ramp ends
    Rgb haze;               // hue 3 shade 0: far ground, ground fill, band bottom
    Rgb light[8], dark[8];  // terrain materials: hues 5..12
};

enum Material { kGrass, kForest, kRock, kSnow, kSand, kWater, kFields, kConcrete, kMaterials };

// Mean colour of the ground seen from afar (mostly grass and forest).
Rgb ground_mean(const Theme& t) {
    Rgb g = mix(t.dark[kGrass], t.light[kGrass], 0.55), f = mix(t.dark[kForest], t.light[kForest], 0.5);
    return mix(g, f, 0.4);
}

Theme theme_colours(int mission) {
    Theme t{};
    // clang-format off
    switch (mission) {
    case 2:  // green valley, day
        t = {false, 6, {8, 16, 40}, {26, 32, 42}, {24, 28, 34}, {}, {}};
        t.light[kGrass] = {28, 40, 16};   t.dark[kGrass] = {8, 15, 5};
        t.light[kForest] = {14, 28, 10};  t.dark[kForest] = {3, 9, 3};
        t.light[kRock] = {40, 37, 33};    t.dark[kRock] = {14, 12, 11};
        t.light[kSnow] = {63, 63, 63};    t.dark[kSnow] = {38, 42, 50};
        t.light[kSand] = {54, 48, 32};    t.dark[kSand] = {30, 24, 12};
        t.light[kWater] = {18, 34, 48};   t.dark[kWater] = {4, 10, 22};
        t.light[kFields] = {48, 46, 16};  t.dark[kFields] = {18, 24, 6};
        t.light[kConcrete] = {46, 46, 44}; t.dark[kConcrete] = {16, 16, 16};
        break;
    case 3:  // canyon by night
        t = {true, 0, {0, 0, 4}, {10, 12, 24}, {7, 8, 14}, {}, {}};
        t.light[kGrass] = {10, 18, 14};   t.dark[kGrass] = {2, 5, 5};
        t.light[kForest] = {6, 13, 11};   t.dark[kForest] = {1, 3, 3};
        t.light[kRock] = {26, 18, 16};    t.dark[kRock] = {6, 4, 5};
        t.light[kSnow] = {40, 42, 52};    t.dark[kSnow] = {16, 18, 28};
        t.light[kSand] = {28, 20, 16};    t.dark[kSand] = {8, 5, 5};
        t.light[kWater] = {8, 14, 28};    t.dark[kWater] = {1, 3, 10};
        t.light[kFields] = {20, 20, 12};  t.dark[kFields] = {5, 6, 4};
        t.light[kConcrete] = {24, 24, 28}; t.dark[kConcrete] = {6, 6, 8};
        break;
    case 4:  // desert at dusk
        t = {false, 9, {16, 14, 32}, {50, 32, 18}, {40, 28, 22}, {}, {}};
        t.light[kGrass] = {40, 38, 16};   t.dark[kGrass] = {14, 12, 4};
        t.light[kForest] = {22, 26, 10};  t.dark[kForest] = {6, 8, 3};
        t.light[kRock] = {52, 30, 18};    t.dark[kRock] = {18, 8, 5};
        t.light[kSnow] = {63, 58, 50};    t.dark[kSnow] = {40, 32, 30};
        t.light[kSand] = {62, 48, 28};    t.dark[kSand] = {34, 22, 10};
        t.light[kWater] = {20, 30, 40};   t.dark[kWater] = {6, 8, 16};
        t.light[kFields] = {54, 42, 20};  t.dark[kFields] = {24, 16, 6};
        t.light[kConcrete] = {50, 46, 42}; t.dark[kConcrete] = {18, 16, 14};
        break;
    default:  // 5: snowy mountains by night
        t = {true, 0, {0, 0, 6}, {14, 18, 32}, {12, 14, 22}, {}, {}};
        t.light[kGrass] = {14, 20, 22};   t.dark[kGrass] = {3, 6, 8};
        t.light[kForest] = {6, 14, 14};   t.dark[kForest] = {1, 3, 4};
        t.light[kRock] = {22, 22, 28};    t.dark[kRock] = {5, 5, 8};
        t.light[kSnow] = {32, 36, 46};    t.dark[kSnow] = {12, 15, 26};
        t.light[kSand] = {28, 28, 32};    t.dark[kSand] = {8, 8, 12};
        t.light[kWater] = {10, 16, 30};   t.dark[kWater] = {1, 3, 10};
        t.light[kFields] = {24, 26, 30};  t.dark[kFields] = {6, 8, 10};
        t.light[kConcrete] = {28, 28, 32}; t.dark[kConcrete] = {7, 7, 9};
        break;
    }
    // clang-format on
    return t;
}

Theme theme_for(int mission) {
    Theme t = theme_colours(mission);
    // The far haze is the horizon's colour a little tinted by the ground, so
    // that the distance melts into the sky.
    t.haze = mix(t.horizon, ground_mean(t), 0.15);
    return t;
}

// Fog fraction of a ring distance: none up to ring 5, 0.45 at ring 10 (the
// last textured ring), all at ring 15.
double ring_fog(int d) {
    if (d <= 5) return 0.0;
    if (d <= 10) return (d - 5) / 5.0 * 0.45;
    return std::min(1.0, 0.45 + (d - 10) / 5.0 * 0.55);
}

using demo::kTextFirst;
using demo::kTextLast;
using demo::text_colour;

Palette mission_palette(const Theme& t) {
    Palette p{};
    for (int i = 0; i < 256; ++i) p[size_t(i)] = {0, 0, 0};
    const Rgb mean = ground_mean(t);
    const Rgb haze = t.haze;
    for (int s = 0; s < 16; ++s) {
        // hue 3: shade s is the colour of ring 15 - s (48 = ring 15, 52 = ring 11).
        p[size_t(ci(3, s))] = mix(mean, haze, ring_fog(15 - s));
        p[size_t(ci(4, s))] = mix(t.zenith, t.horizon, s / 15.0);
    }
    // A material's ramp spans the shades of its hue that text leaves free.
    for (int m = 0; m < kMaterials; ++m) {
        std::vector<int> free;
        for (int s = 0; s < 16; ++s)
            if (!text_colour(ci(5 + m, s))) free.push_back(ci(5 + m, s));
        for (size_t k = 0; k < free.size(); ++k)
            p[size_t(free[k])] = mix(t.dark[m], t.light[m], double(k) / double(free.size() - 1));
    }
    for (int i = kTextFirst; i <= kTextLast; ++i) {
        const double v = demo::text_level(i);
        p[size_t(i)] = {v, v, v * 0.96};
    }
    return p;
}

Bytes palette_bytes(const Palette& p) {
    Bytes b;
    for (const Rgb& c : p) {
        demo::put8(b, uint32_t(std::clamp(int(std::lround(c.r)), 0, 63)));
        demo::put8(b, uint32_t(std::clamp(int(std::lround(c.g)), 0, 63)));
        demo::put8(b, uint32_t(std::clamp(int(std::lround(c.b)), 0, 63)));
    }
    return b;
}

// Nearest colour among the given hues (of 3..12) through a 32^3 look-up table.
class Quantiser {
public:
    Quantiser(const Palette& p, std::vector<int> hues) : table_(32 * 32 * 32) {
        for (int r = 0; r < 32; ++r)
            for (int g = 0; g < 32; ++g)
                for (int b = 0; b < 32; ++b) {
                    const double cr = r * 2 + 1, cg = g * 2 + 1, cb = b * 2 + 1;
                    double best = 1e30;
                    int bi = 48;
                    for (int hue : hues)
                        for (int i = hue * 16; i < hue * 16 + 16; ++i) {
                            if (text_colour(i)) continue;
                            const Rgb& c = p[size_t(i)];
                            const double d = (c.r - cr) * (c.r - cr) * 0.8 + (c.g - cg) * (c.g - cg) * 1.2 +
                                             (c.b - cb) * (c.b - cb) * 0.6;
                            if (d < best) best = d, bi = i;
                        }
                    table_[size_t((r * 32 + g) * 32 + b)] = uint8_t(bi);
                }
    }
    // Ordered dither with a 4 x 4 Bayer matrix.
    uint8_t operator()(Rgb c, int x, int y) const {
        static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        const double d = (bayer[y & 3][x & 3] - 7.5) / 16.0 * 2.2;
        auto q = [&](double v) { return std::clamp(int((v + d) / 2), 0, 31); };
        return table_[size_t((q(c.r) * 32 + q(c.g)) * 32 + q(c.b))];
    }

private:
    std::vector<uint8_t> table_;
};

// ---------------------------------------------------------------- terrain textures

// Colour of a material at texel (x, y) of a 64 x 64 tile (periodic), 0..1 pattern.
Rgb material_texel(const Theme& t, int m, int x, int y, uint32_t seed) {
    const double n = fbm(x, y, 64, 4, 4, seed);
    const double fine = hash_unit(x, y, seed ^ 0xABCD);
    Rgb lo = t.dark[m], hi = t.light[m];
    switch (m) {
    case kGrass: return mix(lo, hi, std::clamp(0.25 + 0.6 * n + 0.15 * fine, 0.0, 1.0));
    case kForest: {
        // Tree crowns: bright blobs on dark ground.
        const double crowns = fbm(x, y, 64, 16, 2, seed ^ 0x5151);
        return mix(lo, hi, std::clamp((crowns - 0.35) * 1.6 + 0.1 * fine, 0.0, 1.0));
    }
    case kRock: {
        const double strata = 0.5 + 0.5 * std::sin((y + 10 * n) * 6.2831853 / 16.0);
        return mix(lo, hi, std::clamp(0.2 + 0.45 * n + 0.25 * strata + 0.1 * fine, 0.0, 1.0));
    }
    case kSnow: return mix(lo, hi, std::clamp(0.6 + 0.35 * n + 0.05 * fine, 0.0, 1.0));
    case kSand: {
        const double ripple = 0.5 + 0.5 * std::sin((x + y * 0.5 + 6 * n) * 6.2831853 / 8.0);
        return mix(lo, hi, std::clamp(0.45 + 0.3 * n + 0.15 * ripple + 0.1 * fine, 0.0, 1.0));
    }
    case kWater: {
        const double wave = 0.5 + 0.5 * std::sin((x * 2 + 8 * n) * 6.2831853 / 32.0);
        return mix(lo, hi, std::clamp(0.3 + 0.25 * n + 0.2 * wave, 0.0, 1.0));
    }
    case kFields: {
        // Strips of crops, the strip direction and width by variant.
        const int v = int(seed & 3);
        const int coord = (v & 1) ? x : y;
        const int width = 8 << (v >> 1);
        const bool odd = ((coord / width) & 1) != 0;
        const double furrow = ((coord % 4) == 0) ? 0.15 : 0.0;
        const Rgb a = mix(lo, hi, 0.75), b = mix(t.dark[kGrass], t.light[kGrass], 0.6);
        return mix(odd ? a : b, lo, std::clamp(furrow + 0.2 * n * fine, 0.0, 1.0));
    }
    default: {  // concrete with panel joints
        const bool joint = (x % 16) == 0 || (y % 16) == 0;
        return mix(lo, hi, std::clamp(0.55 + 0.2 * n + 0.05 * fine - (joint ? 0.25 : 0.0), 0.0, 1.0));
    }
    }
}

// The texture of material m for terrain level L (0 near, 1..4 rings 7..10):
// a 4 x 4 grid of 64 x 64 tiles, tile row = light level, tile column = variant.
std::vector<uint8_t> terrain_texture(const Theme& t, const Quantiser& q, int m, int level, uint32_t seed) {
    static const double kLight[4] = {0.58, 0.78, 0.96, 1.12};
    std::vector<uint8_t> out(65536);
    const Rgb mean = ground_mean(t);
    const double fog = level == 0 ? 0.0 : ring_fog(6 + level);
    const int blur = level;  // box radius in texels
    for (int row = 0; row < 4; ++row)
        for (int var = 0; var < 4; ++var) {
            const uint32_t tseed = seed * 31 + uint32_t(m * 4 + var);
            std::vector<Rgb> tile(64 * 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    Rgb c = material_texel(t, m, x, y, (tseed & ~3u) | uint32_t(var));
                    const double k = m == kWater ? 0.9 + 0.05 * row : kLight[row];
                    tile[size_t(y * 64 + x)] = scale(c, k);
                }
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    Rgb c{0, 0, 0};
                    int n = 0;
                    for (int dy = -blur; dy <= blur; ++dy)
                        for (int dx = -blur; dx <= blur; ++dx) {
                            const Rgb& s = tile[size_t(wrap(y + dy, 64) * 64 + wrap(x + dx, 64))];
                            c = {c.r + s.r, c.g + s.g, c.b + s.b};
                            ++n;
                        }
                    c = scale(c, 1.0 / n);
                    // Far away the ground drifts toward its mean colour, then the haze.
                    c = mix(c, mean, std::min(1.0, fog * 0.8));
                    c = mix(c, t.haze, fog * 0.5);
                    const int u = var * 64 + x, v = row * 64 + y;
                    out[size_t(v * 256 + u)] = q(c, u, v);
                }
        }
    return out;
}

// ---------------------------------------------------------------- height and object maps

struct World {
    int mission;
    std::vector<double> elev;     // 0 (low) .. 1 (high), 256 x 256 map points
    std::vector<uint8_t> height;  // bytes: z = -20 h
    std::vector<uint8_t> tiles;   // tile codes of the cells
    std::vector<int> material;    // per cell
    std::vector<bool> fixed;      // cells whose material a site chose
};

double& at(std::vector<double>& v, int r, int c) { return v[size_t(wrap(r, 256) * 256 + wrap(c, 256))]; }

int32_t ground_z(const World& w, int r, int c) {
    return -20 * int32_t(w.height[size_t(wrap(r, 256) * 256 + wrap(c, 256))]);
}

// Fractal noise stretched to use the whole 0..1 range.
double relief_noise(int r, int c, int cells, int octaves, uint32_t seed) {
    return std::clamp((fbm(r, c, 256, cells, octaves, seed, 0.5) - 0.5) * 2.4 + 0.5, 0.0, 1.0);
}

void make_relief(World& w) {
    const uint32_t seed = 1000u + uint32_t(w.mission) * 7919u;
    w.elev.assign(65536, 0);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            double e;
            const double base = relief_noise(r, c, 8, 6, seed);
            switch (w.mission) {
            case 2: {  // rolling hills, a winding river valley
                const double river = std::fabs(fbm(r, c, 256, 4, 3, seed + 7) - 0.5);
                e = 0.12 + 0.88 * std::pow(base, 1.4);
                e = e * std::clamp(river * 7.0, 0.12, 1.0);
                break;
            }
            case 3: {  // canyons cut into a plateau
                const double ridge = 1.0 - std::fabs(relief_noise(r, c, 6, 4, seed + 3) * 2 - 1);
                e = 0.45 + 0.4 * base;
                if (ridge > 0.75) e -= (ridge - 0.75) * 2.6;
                break;
            }
            case 4: {  // dunes and mesas
                const double dune = 0.5 + 0.5 * std::sin((r + c * 0.6 + 40 * base) * 6.2831853 / 9.0);
                e = 0.2 + 0.25 * base + 0.08 * dune;
                const double mesa = relief_noise(r, c, 6, 3, seed + 9);
                if (mesa > 0.72) e = std::max(e, 0.75 + 0.1 * base);
                break;
            }
            default: {  // sharp snowy peaks
                const double ridge = 1.0 - std::fabs(relief_noise(r, c, 8, 5, seed + 5) * 2 - 1);
                e = 0.1 + 0.4 * base + 0.5 * std::pow(ridge, 3.0);
                break;
            }
            }
            w.elev[size_t(r * 256 + c)] = std::clamp(e, 0.0, 1.0);
        }
}

// Flattens a square of map points around (r0, c0) to its mean, blending out.
void flatten(World& w, int r0, int c0, int radius) {
    double sum = 0;
    int n = 0;
    for (int r = -radius; r <= radius; ++r)
        for (int c = -radius; c <= radius; ++c, ++n) sum += at(w.elev, r0 + r, c0 + c);
    const double level = sum / n;
    for (int r = -radius - 3; r <= radius + 3; ++r)
        for (int c = -radius - 3; c <= radius + 3; ++c) {
            const int d = std::max(std::abs(r), std::abs(c));
            const double k = d <= radius ? 1.0 : 1.0 - (d - radius) / 4.0;
            double& e = at(w.elev, r0 + r, c0 + c);
            e += (level - e) * k;
        }
}

void heights_from_elevation(World& w) {
    w.height.assign(65536, 0);
    for (size_t i = 0; i < 65536; ++i) {
        // z from -4000 (e = 0) up to -200 (e = 1).
        const double z = -4000 + w.elev[i] * 3800;
        w.height[i] = uint8_t(std::clamp(int(std::lround(-z / 20)), 0, 255));
    }
}

void paint(World& w, int r0, int c0, int r1, int c1, int m) {
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t i = size_t(wrap(r, 256) * 256 + wrap(c, 256));
            w.material[i] = m;
            w.fixed[i] = true;
        }
}

void choose_materials(World& w) {
    const uint32_t seed = 5000u + uint32_t(w.mission) * 131u;
    const double water = w.mission == 4 ? 0.12 : (w.mission == 3 ? 0.1 : 0.16);
    const double snow = w.mission == 5 ? 0.55 : (w.mission == 4 ? 2.0 : 0.82);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            const size_t i = size_t(r * 256 + c);
            if (w.fixed[i]) continue;
            // The cell's mean elevation and its steepest rise.
            const double e00 = at(w.elev, r, c), e10 = at(w.elev, r + 1, c), e01 = at(w.elev, r, c + 1),
                         e11 = at(w.elev, r + 1, c + 1);
            const double e = (e00 + e10 + e01 + e11) / 4;
            const double slope =
                std::max({std::fabs(e10 - e00), std::fabs(e01 - e00), std::fabs(e11 - e00)}) * 3800 / 1000;
            const double n = fbm(r, c, 256, 16, 3, seed);
            int m;
            if (e < water) m = kWater;
            else if (e < water + 0.03) m = kSand;
            else if (e > snow) m = kSnow;
            else if (slope > 0.9 || e > snow - 0.1) m = kRock;
            else if (w.mission == 4) m = n > 0.62 ? kGrass : (slope > 0.5 ? kRock : kSand);
            else if (w.mission == 5) m = n > 0.55 ? kForest : kSnow;
            else if (n > 0.56) m = kForest;
            else if (n < 0.40 && slope < 0.35 && w.mission == 2) m = kFields;
            else m = kGrass;
            w.material[i] = m;
        }
}

void tile_codes(World& w) {
    // Light from the upper left of the sun's side; light level by the cell's normal.
    const double lx = 0.35, ly = 0.55, lz = 0.76;
    w.tiles.assign(65536, 0);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            const double dzdx =
                (ground_z(w, r + 1, c) - ground_z(w, r, c) + ground_z(w, r + 1, c + 1) - ground_z(w, r, c + 1)) /
                2000.0;
            const double dzdy =
                (ground_z(w, r, c + 1) - ground_z(w, r, c) + ground_z(w, r + 1, c + 1) - ground_z(w, r + 1, c)) /
                2000.0;
            const double len = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1);
            const double lambert = (-dzdx * lx - dzdy * ly + lz) / len;
            int level = int(std::floor((lambert - 0.45) / 0.12));
            level = std::clamp(level, 0, 3);
            const size_t i = size_t(r * 256 + c);
            const int variant = int(hash3(r, c, 77u + uint32_t(w.mission)) & 3);
            w.tiles[i] = uint8_t((w.material[i] << 4) | (level << 2) | variant);
        }
}

// ---------------------------------------------------------------- placement

struct Placement {
    int32_t code, model, x, y, z, heading, roll, pitch;
};

// Model slots of 3dk.ktd.
enum Slot {
    kFighter = 0,
    kInterceptor = 1,
    kFlakTank = 2,
    kMissileA = 3,
    kHelicopter = 4,
    kTruck = 5,
    kRadar = 6,
    kMissileB = 7,
    kMissileC = 8,
    kMissileD = 9,
    kHangar = 10,
    kTower = 11,
    kFactory = 12,
    kFuelTanks = 13,
    kBomber = 14,
    kMast = 15,
    kHouse = 16,
    kTree = 17,
    kSlotsUsed = 18
};

struct Site {
    int r, c;    // map point of the site's centre
    int radius;  // flattened half size in cells
};

// Ground object at cell (r, c) plus offsets, standing on the flattened ground.
Placement ground(const World& w, int code, int slot, int r, int c, int ox, int oy, int heading) {
    const int32_t x = r * 1000 + ox, y = c * 1000 + oy;
    return {code, slot, x, y, ground_z(w, r, c) + 20, heading, 0, 0};
}

std::vector<Placement> mission_objects(World& w) {
    std::vector<Placement> p;
    const int m = w.mission;
    // Sites: the enemy base (targets), a village and a landmark hill.
    const Site base = {22 + 3 * m, 18 + 2 * m, 3};
    const Site village = {14, 24 + m, 2};
    const Site outpost = {30 + m, 9, 2};
    for (const Site& s : {base, village, outpost}) flatten(w, s.r, s.c, s.radius);
    heights_from_elevation(w);
    w.material.assign(65536, kGrass);
    w.fixed.assign(65536, false);
    const int around = m == 4 ? kSand : (m == 5 ? kSnow : kGrass);
    paint(w, base.r - 3, base.c - 3, base.r + 3, base.c + 3, around);
    paint(w, base.r - 2, base.c, base.r + 2, base.c, kConcrete);      // runway
    paint(w, base.r, base.c + 1, base.r + 1, base.c + 1, kConcrete);  // apron
    paint(w, village.r - 2, village.c - 2, village.r + 2, village.c + 2, m == 2 ? kFields : around);
    paint(w, outpost.r - 1, outpost.c - 1, outpost.r + 1, outpost.c + 1, kConcrete);
    choose_materials(w);
    tile_codes(w);

    const int R = base.r, C = base.c;
    // Mission 4 strikes the forward outpost: its radar and the convoy of two
    // trucks on the desert road to it, all along the course from the start.
    // There the base and the aircraft stay, but not as targets.
    const int t = m == 4 ? 0 : 100;
    if (m == 4) {
        p.push_back(ground(w, 104, kTruck, 24, 10, 500, 0, 90));
        p.push_back(ground(w, 104, kTruck, 28, 10, 500, 200, 80));
    }
    // Targets (code 100 + kind): flak tanks, hangars, fuel tanks, a radar, trucks.
    p.push_back(ground(w, t + 2, kFlakTank, R - 2, C + 2, 300, 500, 40));
    p.push_back(ground(w, t + 2, kFlakTank, R + 2, C - 2, 600, 200, -120));
    p.push_back(ground(w, t + 11, kHangar, R, C + 1, 500, 600, 0));
    p.push_back(ground(w, t + 11, kHangar, R + 1, C + 1, 700, 600, 0));
    p.push_back(ground(w, t + 9, kFuelTanks, R - 1, C + 2, 500, 700, 0));
    p.push_back(ground(w, 109, kRadar, outpost.r, outpost.c, 500, 500, 30));
    p.push_back(ground(w, t + 4, kTruck, R - 3, C + 1, 200, 400, 90));
    // Kinds 10 and 11 keep the record's height: it is the ground's here.
    // Scenery: the control tower (landmark), village houses, trees, a mast.
    p.push_back(ground(w, 6, kTower, R - 1, C - 2, 500, 500, 0));
    p.push_back(ground(w, 7, kFactory, outpost.r + 1, outpost.c - 1, 300, 500, 20));
    for (int i = 0; i < 6; ++i)
        p.push_back(ground(w, 7, kHouse, village.r - 1 + (i % 3), village.c - 1 + i / 3, 300 + 150 * (i & 1), 400,
                           int(hash3(i, m, 9) % 180)));
    for (int i = 0; i < 10; ++i) {
        const int r = village.r + 3 + int(hash3(i, m, 21) % 4), c = village.c - 3 + int(hash3(i, m, 22) % 6);
        p.push_back(ground(w, 6, kTree, r, c, int(hash3(i, m, 23) % 800) + 100, int(hash3(i, m, 24) % 800) + 100, 0));
    }
    p.push_back(ground(w, 10, kMast, village.r + 1, village.c + 1, 500, 500, 0));
    // Vehicles near the start, a helicopter patrol.
    p.push_back(ground(w, 4, kTruck, 18, 12, 500, 300, 10));
    p.push_back(ground(w, t + 5, kHelicopter, R - 6, C - 4, 500, 500, 180));
    // Air: fighters as targets, interceptors and a bomber.
    p.push_back({t + 1, kFighter, (R + 8) * 1000, (C - 6) * 1000, 1500, 200, 0, 0});
    p.push_back({t + 1, kFighter, (R + 9) * 1000, (C - 4) * 1000, 1800, 200, 0, 0});
    p.push_back({3, kInterceptor, (R + 14) * 1000, (C + 10) * 1000, 2500, 120, 0, 0});
    p.push_back({8, kBomber, (R + 4) * 1000, (C + 12) * 1000, 2200, 90, 0, 0});
    if (m >= 4) p.push_back({t + 3, kInterceptor, (R + 16) * 1000, (C - 12) * 1000, 2000, 160, 0, 0});
    return p;
}

Bytes object_file(const World& w, const std::vector<Placement>& recs) {
    Bytes b = picture_file(w.tiles);
    for (const Placement& p : recs)
        for (int32_t v : {p.code, p.model, p.x, p.y, p.z, p.heading, p.roll, p.pitch}) pc::append_u32le(b, uint32_t(v));
    return b;
}

// ---------------------------------------------------------------- sky images

std::vector<uint8_t> sun_image(const Theme& t, int mission) {
    std::vector<uint8_t> img(65536);
    const uint8_t bg = t.night ? 0 : ci(4, t.sky_shade);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            const double dx = u - 128, dy = v - 128, d = std::sqrt(dx * dx + dy * dy);
            uint8_t c = bg;
            if (t.night) {
                // A pale moon with darker seas.
                if (d < 16) {
                    const double sea = fbm(u, v, 256, 24, 2, 31u + uint32_t(mission));
                    c = ci(0, sea > 0.55 ? 10 : 13);
                } else if (d < 18 && ((u + v) & 1)) {
                    c = ci(0, 5);
                }
            } else {
                // The sun: a white disc in a glow of the lighter sky shades.
                if (d < 12) c = ci(0, 15);
                else if (d < 30) {
                    const int glow = t.sky_shade + int((15 - t.sky_shade) * std::pow(1 - (d - 12) / 18.0, 1.5) + 0.5);
                    const int bayer = ((u & 1) << 1 | (v & 1));
                    c = ci(4, std::clamp(glow - (bayer == 3 ? 1 : 0), 0, 15));
                }
            }
            img[size_t(v * 256 + u)] = c;
        }
    return img;
}

// The band: row v 250 at world height 2000, row 2 at -1000 (v grows upward
// on screen); from the sky colour above to the haze at the bottom.
std::vector<uint8_t> band_image(const Theme& t) {
    // Plain rows of shades: the band is stretched across the whole screen, so
    // a dither pattern in it would show as blocks.
    std::vector<uint8_t> img(65536);
    const uint8_t bg = t.night ? 0 : ci(4, t.sky_shade);
    const int top = t.night ? 1 : t.sky_shade;
    for (int v = 0; v < 256; ++v) {
        const double height = -1000 + (v - 2) * 3000.0 / 248;
        uint8_t c;
        if (height <= 100) {
            c = ci(3, 0);  // haze, as the ground fill below
        } else {
            const double k = std::clamp((height - 100) / 1800, 0.0, 1.0);
            c = ci(4, int(std::lround(15 - (15 - top) * std::pow(k, 0.8))));
            if (t.night && k > 0.85) c = 0;
        }
        if (v >= 248) c = bg;
        for (int u = 0; u < 256; ++u) img[size_t(v * 256 + u)] = c;
    }
    return img;
}

// ---------------------------------------------------------------- models

// Model textures: 4 x 4 regions of 64 x 64; region row = material of the
// model, region column = light level.  Colours from myp.pal.
struct ModelLook {
    std::array<std::array<int, 2>, 4> ramps;  // {hue, base shade} of materials 0..3
    bool windows = false;                     // material 3 gets window rows
};

// Aircraft along +x, z up, centred.
Mesh jet(double len, double span, bool swept_forward) {
    Mesh m;
    const double h = len / 2;
    m.tube_x(-h, h * 0.5, 0, 0, len * 0.07, len * 0.06, 6, 0);
    m.tube_x(h * 0.5, h, 0, 0, len * 0.06, 0, 6, 0, false);
    // Canopy.
    m.tube_x(h * 0.15, h * 0.55, 0, len * 0.05, len * 0.035, len * 0.01, 4, 1);
    // Wings (both faces), swept back or forward.
    const double root0 = swept_forward ? -h * 0.1 : h * 0.25, root1 = swept_forward ? -h * 0.5 : -h * 0.35;
    const double tip = swept_forward ? h * 0.1 : -h * 0.5;
    for (int s : {-1, 1}) {
        m.both({root0, 0, 0}, {root1, 0, 0}, {tip, s * span / 2, 0}, 3);
        m.both({-h * 0.7, 0, len * 0.03}, {-h, 0, len * 0.03}, {-h, s * span * 0.2, len * 0.03}, 3);
    }
    // Fin with a red flash.
    m.both({-h * 0.55, 0, len * 0.05}, {-h, 0, len * 0.05}, {-h * 0.95, 0, len * 0.22}, 2);
    return m;
}

Mesh bomber() {
    Mesh m;
    m.tube_x(-90, 60, 0, 0, 12, 12, 8, 0);
    m.tube_x(60, 95, 0, 0, 12, 0, 8, 0, false);
    m.tube_x(40, 70, 0, 9, 7, 3, 4, 1);
    for (int s : {-1, 1}) {
        m.both({30, 0, 0}, {-20, 0, 0}, {-35, s * 110.0, 0}, 3);
        m.tube_x(-10, 25, s * 40.0, -8, 6, 5, 6, 0);
        m.tube_x(-10, 25, s * 75.0, -6, 5, 4, 6, 0);
        m.both({-70, 0, 5}, {-95, 0, 5}, {-95, s * 35.0, 5}, 3);
    }
    m.both({-60, 0, 10}, {-95, 0, 10}, {-92, 0, 45}, 2);
    return m;
}

Mesh tank() {
    Mesh m;
    m.box(-35, 35, -18, 18, -20, -6, 0);
    m.box(-30, 30, -16, 16, -6, 4, 1);
    m.box(-14, 10, -11, 11, 4, 14, 0, 1);
    m.box(10, 48, -2.5, 2.5, 7, 11, 2);
    m.box(-8, 4, -7, 7, 14, 17, 3);  // hatch and the flak mounts
    return m;
}

Mesh truck() {
    Mesh m;
    m.box(-30, 30, -10, 10, -20, -12, 3);  // chassis and wheels
    m.box(12, 30, -10, 10, -12, 6, 0, 1);  // cab
    m.box(-30, 10, -11, 11, -12, 10, 2);   // cargo
    m.box(24, 30.5, -8, 8, -4, 3, 1);      // windscreen
    return m;
}

Mesh helicopter() {
    Mesh m;
    m.tube_x(-10, 30, 0, 0, 14, 10, 6, 0);
    m.tube_x(30, 42, 0, 0, 10, 0, 6, 1, false);
    m.tube_x(-70, -10, 0, 4, 4, 3, 4, 0);
    m.both({-62, 0, 6}, {-72, 0, 6}, {-72, 0, 26}, 2);
    m.box(-2, 2, -2, 2, 12, 20, 3);
    for (int s : {-1, 1}) {
        m.both({-3, 0, 20}, {3, 0, 20}, {0, s * 70.0, 20}, 3);
        m.both({0, -3, 20}, {0, 3, 20}, {s * 70.0, 0, 20}, 3);
        m.box(-18, 22, s * 12.0 - 1.5, s * 12.0 + 1.5, -20, -16, 3);
    }
    return m;
}

Mesh radar() {
    Mesh m;
    m.box(-25, 25, -25, 25, -20, 0, 0);
    m.box(-4, 4, -4, 4, 0, 45, 3);
    // A tilted dish, both faces.
    const P3 a{-30, -6, 40}, b{30, -6, 40}, c{30, 10, 85}, d{-30, 10, 85};
    m.quad(a, b, c, d, 2);
    m.quad(d, c, b, a, 1);
    return m;
}

Mesh hangar() {
    Mesh m;
    const double x0 = -90, x1 = 90, y0 = -55, y1 = 55, z0 = -20, z1 = 30;
    m.box(x0, x1, y0, y1, z0, z1, 3);
    // Curved roof: a prism of 6 facets along x.
    for (int i = 0; i < 6; ++i) {
        const double a0 = 3.14159265 * i / 6, a1 = 3.14159265 * (i + 1) / 6;
        auto p = [&](double x, double a) { return P3{x, 55 * std::cos(a), z1 + 35 * std::sin(a)}; };
        m.quad(p(x1, a0), p(x1, a1), p(x0, a1), p(x0, a0), 1);
        m.tri(P3{x1, 0, z1}, p(x1, a0), p(x1, a1), 0);
        m.tri(P3{x0, 0, z1}, p(x0, a1), p(x0, a0), 0);
    }
    m.box(x1 - 0.5, x1 + 1, -40, 40, z0, z1 + 15, 2);  // doors
    return m;
}

Mesh tower() {
    Mesh m;
    m.box(-15, 15, -15, 15, -20, 130, 3);
    m.box(-26, 26, -26, 26, 130, 160, 1, 0);
    m.box(-20, 20, -20, 20, 160, 166, 0);
    m.box(-1.5, 1.5, -1.5, 1.5, 166, 200, 2);
    return m;
}

Mesh factory() {
    Mesh m;
    m.box(-120, 120, -70, 70, -20, 60, 3, 0);
    m.box(-120, 0, -70, 70, 60, 90, 3, 1);
    m.tube_z(70, 30, 60, 190, 14, 10, 6, 2);
    m.tube_z(70, -30, 60, 170, 12, 9, 6, 2);
    return m;
}

Mesh fuel_tanks() {
    Mesh m;
    m.tube_z(-40, 0, -20, 40, 30, 30, 8, 0);
    m.tube_z(40, 0, -20, 40, 30, 30, 8, 0);
    m.tube_z(0, 55, -20, 20, 22, 22, 8, 2);
    m.box(-40, 40, -3, 3, 30, 36, 3);
    return m;
}

Mesh mast() {
    Mesh m;
    m.tube_z(0, 0, -20, 380, 22, 2, 4, 3);
    m.box(-30, 30, -30, 30, -20, -5, 0);
    m.tube_z(0, 0, 380, 400, 4, 0, 4, 2);
    return m;
}

Mesh house() {
    Mesh m;
    m.box(-30, 30, -22, 22, -20, 18, 3, 0);
    // Pitched roof along x.
    m.quad({-34, -26, 18}, {34, -26, 18}, {34, 0, 42}, {-34, 0, 42}, 1);
    m.quad({34, 26, 18}, {-34, 26, 18}, {-34, 0, 42}, {34, 0, 42}, 1);
    m.tri({34, -26, 18}, {34, 26, 18}, {34, 0, 42}, 0);
    m.tri({-34, 26, 18}, {-34, -26, 18}, {-34, 0, 42}, 0);
    return m;
}

Mesh tree() {
    Mesh m;
    m.tube_z(0, 0, -20, 10, 5, 4, 4, 1);
    m.tube_z(0, 0, 10, 120, 40, 0, 7, 0);
    m.tube_z(0, 0, 50, 150, 30, 0, 7, 2);
    return m;
}

// Missile along +y (what the missile camera sees from behind).
Mesh missile(double len, double r) {
    Mesh m;
    Mesh x;  // built along x, then turned to y
    x.tube_x(-len / 2, len * 0.3, 0, 0, r, r, 6, 0);
    x.tube_x(len * 0.3, len / 2, 0, 0, r, 0, 6, 1, false);
    for (int s : {-1, 1}) {
        x.both({-len * 0.3, 0, 0}, {-len / 2, 0, 0}, {-len / 2, s * r * 3.5, 0}, 2);
        x.both({-len * 0.3, 0, 0}, {-len / 2, 0, 0}, {-len / 2, 0, s * r * 3.5}, 2);
    }
    // (x, y, z) -> (-y, x, z): a turn, so the winding stays.
    for (P3& p : x.v) p = {-p[1], p[0], p[2]};
    return x;
}

std::vector<uint8_t> model_texture(const ModelLook& look, uint32_t seed) {
    std::vector<uint8_t> img(65536);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            const int mat = v / 64, level = u / 64, x = u % 64, y = v % 64;
            const auto [hue, base] = look.ramps[size_t(mat)];
            const double n = hash_unit(u, v, seed);
            int shade = base + (level - 1) * 2 + (n > 0.8 ? 1 : 0) - (n < 0.1 ? 1 : 0);
            if ((x % 16) == 0 || (y % 21) == 0) shade -= 1;  // panel lines
            if (look.windows && mat == 3 && (x % 12) > 6 && (y % 16) > 6 && (y % 16) < 13)
                shade = 2 + (n > 0.7 ? 6 : 0);
            img[size_t(v * 256 + u)] = ci(hue, std::clamp(shade, 0, 15));
        }
    return img;
}

Bytes model_file(const Mesh& m, int slot) {
    // Undo the axis changes and scales that the mission program applies to slots 3, 4, 7, 8, 9.
    auto stored = [slot](const P3& g) -> P3 {
        switch (slot) {
        case 3: return {g[0] / 2, g[1] / 2, g[2] / 2};
        case 4: return {g[1], g[0], g[2]};
        case 7: return {5 * g[1], 5 * g[2], 5 * g[0]};
        case 8:
        case 9: return {5 * g[0], 5 * g[2], -5 * g[1]};
        default: return g;
        }
    };
    return demo::model_bytes(m, stored, slot == 4);  // one mirror: the winding turns round
}

struct ModelDef {
    const char* model;
    const char* texture;
    Mesh mesh;
    ModelLook look;
    double grow = 1;  // ground models grow about their base (z = -20)
};

Mesh grown(Mesh m, double k) {
    for (P3& p : m.v) p = {p[0] * k, p[1] * k, (p[2] + 20) * k - 20};
    return m;
}

void write_models(demo::Output& out) {
    // Colour ramps {hue, shade at light level 1} from myp.pal: 0 grey, 1 red,
    // 2 orange, 13 pink, 14 brown, 15 sand.
    const ModelLook grey_jet{{{{0, 8}, {0, 2}, {1, 8}, {0, 6}}}};
    const ModelLook camo_jet{{{{14, 7}, {0, 2}, {1, 8}, {15, 6}}}};
    const ModelLook army{{{{14, 6}, {14, 4}, {0, 5}, {15, 5}}}};
    const ModelLook missile_a{{{{0, 10}, {1, 8}, {0, 5}, {0, 7}}}};
    const ModelLook missile_b{{{{15, 9}, {2, 8}, {0, 5}, {0, 7}}}};
    const ModelLook building{{{{0, 7}, {14, 5}, {1, 7}, {15, 7}}}, true};
    const ModelLook roofs{{{{15, 8}, {1, 5}, {0, 4}, {15, 7}}}, true};
    const ModelLook trees{{{{14, 3}, {14, 5}, {14, 4}, {14, 5}}}};
    std::vector<ModelDef> defs = {
        {"fighter.3dk", "fighter.ktt", jet(120, 90, false), grey_jet},
        {"intercep.3dk", "intercep.ktt", jet(110, 80, true), camo_jet},
        {"flaktank.3dk", "flaktank.ktt", tank(), army, 1.6},
        {"missa.3dk", "missa.ktt", missile(60, 5), missile_a},
        {"heli.3dk", "heli.ktt", helicopter(), army},
        {"truck.3dk", "truck.ktt", truck(), army, 1.6},
        {"radar.3dk", "radar.ktt", radar(), building, 2},
        {"missb.3dk", "missb.ktt", missile(70, 6), missile_b},
        {"missc.3dk", "missc.ktt", missile(80, 6), missile_a},
        {"missd.3dk", "missd.ktt", missile(90, 7), missile_b},
        {"hangar.3dk", "hangar.ktt", hangar(), building, 2},
        {"tower.3dk", "tower.ktt", tower(), building, 1.6},
        {"factory.3dk", "factory.ktt", factory(), building, 2},
        {"fueltank.3dk", "fueltank.ktt", fuel_tanks(), building, 2},
        {"bomber.3dk", "bomber.ktt", bomber(), grey_jet},
        {"mast.3dk", "mast.ktt", mast(), building, 1.5},
        {"house.3dk", "house.ktt", house(), roofs, 2},
        {"tree.3dk", "tree.ktt", tree(), trees, 1.8},
    };
    std::string list;
    for (size_t i = 0; i < defs.size(); ++i) {
        out.disc_file(defs[i].model, model_file(grown(defs[i].mesh, defs[i].grow), int(i)));
        out.disc_file(defs[i].texture, picture_file(model_texture(defs[i].look, 900u + uint32_t(i))));
        list += std::string(defs[i].model) + " " + defs[i].texture + "\r\n";
    }
    list += "~ ~\r\n";
    out.disc_file("3dk.ktd", Bytes(list.begin(), list.end()));
}

// ---------------------------------------------------------------- missions

void write_mission(demo::Output& out, int mission) {
    const Theme theme = theme_for(mission);
    const Palette pal = mission_palette(theme);
    // A material keeps to its own hue and the haze hue, so distance fades it
    // without speckles of other hues.
    std::vector<Quantiser> quant;
    for (int m = 0; m < kMaterials; ++m) quant.emplace_back(pal, std::vector<int>{5 + m, 3});
    char name[32];
    std::snprintf(name, sizeof name, "mp%03d.pal", mission);
    const std::string pal_name = name;
    out.disc_file(pal_name, palette_bytes(pal));

    // Texture list: the palette, then 50 slots (texture t at level L in slot t + 10 L).
    std::string list = pal_name + "\r\n";
    for (int level = 0; level < 5; ++level) {
        for (int t = 0; t < 10; ++t) {
            if (t >= kMaterials) {
                list += "~ ";
                continue;
            }
            std::snprintf(name, sizeof name, "tt%d%d%d.ktd", mission, level, t);
            out.disc_file(name,
                          picture_file(terrain_texture(theme, quant[size_t(t)], t, level, 40u + uint32_t(mission))));
            if (mission == 2 && level == 0 && t < 3) {
                // The textures a mission without a texture list falls back on.
                char g[16];
                std::snprintf(g, sizeof g, "g1%d.ktd", t);
                out.disc_file(g, picture_file(terrain_texture(theme, quant[size_t(t)], t, 0, 42u)));
            }
            list += std::string(name) + " ";
        }
        list += "\r\n";
    }
    std::snprintf(name, sizeof name, "tm%03d.ktd", mission);
    out.disc_file(name, Bytes(list.begin(), list.end()));

    World w;
    w.mission = mission;
    make_relief(w);
    const std::vector<Placement> objects = mission_objects(w);
    std::snprintf(name, sizeof name, "d%03d.ktd", mission);
    out.disc_file(name, picture_file(w.height));
    std::snprintf(name, sizeof name, "d%03d.lnd", mission);
    out.disc_file(name, object_file(w, objects));

    std::snprintf(name, sizeof name, "sky%03d.ktt", mission);
    out.disc_file(name, picture_file(sun_image(theme, mission)));
    std::snprintf(name, sizeof name, "skb%03d.ktt", mission);
    out.disc_file(name, picture_file(band_image(theme)));
}

void generate(demo::Output& out) {
    write_models(out);
    for (int mission = 2; mission <= 5; ++mission) write_mission(out, mission);
}

}  // namespace

DEMO_GENERATOR("world", generate);
