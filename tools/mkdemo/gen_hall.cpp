// Demo data of the hall: the hall picture and palette with its 36 frames
// and their positions, the mission map (picture, palette, done mark, the
// eight wireframe site models), the hall's English font, its sounds in
// vwd.dat and the land files of missions 0 and 1.
#include "tools/mkdemo/demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using demo::Bytes;

constexpr int W = 640, H = 400;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- palettes
struct Palette {
    Bytes b = Bytes(768, 0);
    void set(int i, int r, int g, int bl) {
        b[size_t(3 * i)] = uint8_t(std::clamp(r, 0, 63));
        b[size_t(3 * i + 1)] = uint8_t(std::clamp(g, 0, 63));
        b[size_t(3 * i + 2)] = uint8_t(std::clamp(bl, 0, 63));
    }
    // Colours 16..31: the grey ramp every hall palette shares.
    void hall_greys() {
        for (int k = 0; k < 16; ++k)
            set(16 + k, demo::hall_grey_level(k), demo::hall_grey_level(k), demo::hall_grey_level(k));
    }
    // Hue h's 16 shades from `dark` to `light`.
    void ramp(int hue, const int dark[3], const int light[3]) {
        for (int k = 0; k < 16; ++k)
            set(16 * hue + k, dark[0] + (light[0] - dark[0]) * k / 15, dark[1] + (light[1] - dark[1]) * k / 15,
                dark[2] + (light[2] - dark[2]) * k / 15);
    }
};

// ---------------------------------------------------------------- pictures
struct Picture {
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(W * H), 0);
    void put(int x, int y, int c) {
        if (x >= 0 && x < W && y >= 0 && y < H) px[size_t(y * W + x)] = uint8_t(c);
    }
    void rect(int x0, int y0, int x1, int y1, int c) {  // both ends included
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) put(x, y, c);
    }
    void frame(int x0, int y0, int x1, int y1, int c) {
        for (int x = x0; x <= x1; ++x) put(x, y0, c), put(x, y1, c);
        for (int y = y0; y <= y1; ++y) put(x0, y, c), put(x1, y, c);
    }
    demo::Pattern pattern() const {
        return [this](int col, int row) { return px[size_t(row * W + col)]; };
    }
    void line(int x0, int y0, int x1, int y1, int c) {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i) put(x0 + (x1 - x0) * i / std::max(n, 1), y0 + (y1 - y0) * i / std::max(n, 1), c);
    }
};

// Smooth value noise 0..1 from integer hashes.
double hash01(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
double noise(double x, double y, uint32_t seed) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    const double a = hash01(xi, yi, seed), b = hash01(xi + 1, yi, seed), c = hash01(xi, yi + 1, seed),
                 d = hash01(xi + 1, yi + 1, seed);
    return (a + (b - a) * s(fx)) + ((c + (d - c) * s(fx)) - (a + (b - a) * s(fx))) * s(fy);
}
double fractal(double x, double y, uint32_t seed) {
    double v = 0, amp = 0.5, f = 1;
    for (int o = 0; o < 5; ++o, amp *= 0.5, f *= 2) v += amp * noise(x * f, y * f, seed + uint32_t(o));
    return v;
}

// ---------------------------------------------------------------- hall
// hall.pal: 1 the message box outline, 16..31 the greys (16 the subtitles),
// hue 2 wall, 3 floor, 4 steel, 5 door light, 6 console green, 7 red lamps,
// 8 the label plates, 11 the captions (the bold glyph font's shades 13..15
// drawn with offset -90 land on 179..181).
enum HallColour {
    kWall = 32,
    kFloor = 48,
    kSteel = 64,
    kLight = 80,
    kConsole = 96,
    kLamp = 112,
    kPlate = 128,
    kCaption = 176
};

Bytes hall_palette() {
    Palette p;
    p.set(1, 63, 63, 20);
    for (int k = 2; k < 16; ++k) p.set(k, 4 * k, 4 * k, 4 * k);
    const int wall0[3] = {4, 5, 9}, wall1[3] = {30, 33, 42};
    const int floor0[3] = {6, 5, 4}, floor1[3] = {34, 30, 24};
    const int steel0[3] = {8, 10, 12}, steel1[3] = {48, 52, 56};
    const int light0[3] = {20, 10, 0}, light1[3] = {63, 58, 30};
    const int cons0[3] = {0, 6, 2}, cons1[3] = {30, 63, 30};
    const int lamp0[3] = {12, 0, 0}, lamp1[3] = {63, 30, 20};
    const int plate0[3] = {2, 3, 10}, plate1[3] = {20, 26, 50};
    const int cap0[3] = {63, 36, 0}, cap1[3] = {63, 63, 44};
    p.ramp(2, wall0, wall1);
    p.ramp(3, floor0, floor1);
    p.ramp(4, steel0, steel1);
    p.ramp(5, light0, light1);
    p.ramp(6, cons0, cons1);
    p.ramp(7, lamp0, lamp1);
    p.ramp(8, plate0, plate1);
    // Captions: shade 0 (glyph bottom rows) orange up to shade 5 (top rows) pale yellow.
    for (int k = 0; k < 16; ++k) {
        const int t = std::min(k, 5);
        p.set(kCaption + k, cap0[0] + (cap1[0] - cap0[0]) * t / 5, cap0[1] + (cap1[1] - cap0[1]) * t / 5,
              cap0[2] + (cap1[2] - cap0[2]) * t / 5);
    }
    p.hall_greys();
    p.set(0, 0, 0, 0);
    return p.b;
}

struct Door {
    int x0, y0, x1, y1;                          // door (screen rectangle, both ends included)
    int plate_x0, plate_y0, plate_x1, plate_y1;  // label plate behind caption and subtitle
};
// Rooms 0 DATA, 1 BRIEFING, 2 MISSION PLAY, 3 TECHNICAL (caption positions
// are the hall screen's).
constexpr Door kDoors[4] = {
    {104, 60, 180, 156, 80, 166, 206, 212},
    {382, 80, 462, 176, 350, 183, 494, 229},
    {520, 70, 624, 200, 498, 208, 639, 254},
    {12, 96, 92, 196, 0, 213, 152, 259},
};
constexpr int kConsoleX = 200, kConsoleY = 96, kConsoleW = 48, kConsoleH = 36;
constexpr int kRadarX = 280, kRadarY = 24, kRadarSize = 64;
constexpr int kHorizon = 262;

void draw_door(Picture& p, const Door& d, int light_step) {
    // Steel frame, dark opening with panel lines; light_step 0..5 lights the
    // frame and the opening (-1: unlit, as in the picture).
    const bool lit = light_step >= 0;
    const int frame_c = lit ? kLight + 6 + 2 * light_step : kSteel + 9;
    p.rect(d.x0, d.y0, d.x1, d.y1, frame_c);
    p.frame(d.x0, d.y0, d.x1, d.y1, lit ? kLight + 15 : kSteel + 13);
    const int ix0 = d.x0 + 5, iy0 = d.y0 + 5, ix1 = d.x1 - 5, iy1 = d.y1;
    for (int y = iy0; y <= iy1; ++y) {
        const int shade = lit ? std::clamp(light_step * 2 + (y - iy0) * 4 / std::max(1, iy1 - iy0), 0, 15) : 1;
        p.rect(ix0, y, ix1, y, (lit ? kLight : kSteel) + shade);
    }
    // Panel seams and a centre split.
    const int mid = (ix0 + ix1) / 2;
    for (int y = iy0; y <= iy1; ++y) p.put(mid, y, lit ? kLight + 2 : kSteel + 4);
    for (int y = iy0 + 12; y < iy1; y += 16) p.rect(ix0, y, ix1, y, lit ? kLight + 3 : kSteel + 3);
    // A lamp over the door.
    p.rect(mid - 6, d.y0 - 6, mid + 6, d.y0 - 2, lit ? kLamp + 10 + light_step : kLamp + 4);
}

void draw_console(Picture& p, int x, int y, int step) {
    p.rect(x, y, x + kConsoleW - 1, y + kConsoleH - 1, kSteel + 6);
    p.rect(x + 3, y + 3, x + kConsoleW - 4, y + kConsoleH - 4, kConsole + 1);
    // Data lines scrolling up.
    for (int r = 0; r < 6; ++r) {
        const int row = y + 5 + 4 * r;
        const int len = 8 + int(hash01(r + step, 3, 7) * 30);
        p.rect(x + 5, row, x + 5 + len, row + 1, kConsole + (step < 0 ? 5 : 9 + (r + step) % 6));
    }
}

void draw_radar(Picture& p, int x, int y, int step) {
    const int c = kRadarSize / 2;
    p.rect(x, y, x + kRadarSize - 1, y + kRadarSize - 1, kSteel + 5);
    for (int j = 0; j < kRadarSize; ++j)
        for (int i = 0; i < kRadarSize; ++i) {
            const double dx = i - c + 0.5, dy = j - c + 0.5, r = std::sqrt(dx * dx + dy * dy);
            if (r > c - 3) continue;
            int col = kConsole + 1;
            if (std::fabs(r - (c - 14)) < 0.6 || std::fabs(r - (c - 24)) < 0.6) col = kConsole + 5;
            if (step >= 0) {
                const double a = std::atan2(dy, dx), sweep = step * kPi / 3;
                double behind = std::fmod(sweep - a + 4 * kPi, 2 * kPi);
                if (behind < 0.9) col = kConsole + 15 - int(behind * 12);
            }
            p.put(x + i, y + j, col);
        }
}

Picture hall_picture() {
    Picture p;
    // Back wall: shaded bands with pillars; floor: shaded toward the front
    // with lines running to the vanishing point.
    for (int y = 0; y < kHorizon; ++y)
        for (int x = 0; x < W; ++x) {
            int shade = 3 + y * 7 / kHorizon + int(fractal(x / 40.0, y / 40.0, 11) * 3);
            if (x % 160 < 12) shade -= 2;  // pillars
            if (y % 64 < 3) shade += 3;    // beams
            p.put(x, y, kWall + std::clamp(shade, 0, 15));
        }
    for (int y = kHorizon; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int shade = 2 + (y - kHorizon) * 9 / (H - kHorizon);
            const double t = double(y - kHorizon + 1) / (H - kHorizon);
            const double u = (x - 320) / (t * 80.0);
            if (std::fabs(u - std::round(u)) < 0.04 / t + 0.02) shade += 3;
            p.put(x, y, kFloor + std::clamp(shade, 0, 15));
        }
    p.rect(0, kHorizon - 2, W - 1, kHorizon, kSteel + 10);
    for (const Door& d : kDoors) {
        draw_door(p, d, -1);
        p.rect(d.plate_x0, d.plate_y0, d.plate_x1, d.plate_y1, kPlate + 2);
        p.frame(d.plate_x0, d.plate_y0, d.plate_x1, d.plate_y1, kPlate + 9);
    }
    // Hazard stripes round the hangar gate.
    const Door& g = kDoors[2];
    for (int x = g.x0 - 6; x <= g.x1 + 6; ++x)
        for (int y = g.y0 - 12; y < g.y0 - 8; ++y) p.put(x, y, ((x + y) / 6) % 2 ? kLight + 14 : 31);
    draw_console(p, kConsoleX, kConsoleY, -1);
    draw_radar(p, kRadarX, kRadarY, -1);
    return p;
}

// Frame i as a .ktf record: the part of `pic` in the rectangle, colour 0
// never used (frames are opaque).
void put_frame(Bytes& out, const Picture& pic, int x, int y, int w, int h) {
    demo::put_ktf_image(out, w, h, [&](int col, int row) {
        const uint8_t c = pic.px[size_t((y + row) * W + x + col)];
        return uint8_t(c ? c : 31);
    });
}

void write_hall(demo::Output& out) {
    const Bytes pal = hall_palette();
    const Picture base = hall_picture();
    out.disc_file("hall.pal", pal);
    out.disc_file("hall.dat", demo::picture_file(base.pattern(), pal));

    Bytes ktf;
    std::string xy;
    int n = 0;
    auto add = [&](const Picture& pic, int x, int y, int w, int h) {
        put_frame(ktf, pic, x, y, w, h);
        char line[48];
        std::snprintf(line, sizeof line, "%d:%d,%d,\r\n", n++, x, y);
        xy += line;
    };
    // 0..23: the four doors lighting up step by step.
    for (int r = 0; r < 4; ++r) {
        const Door& d = kDoors[r];
        for (int k = 0; k < 6; ++k) {
            Picture pic = base;
            draw_door(pic, d, k);
            add(pic, d.x0 - 1, d.y0 - 7, d.x1 - d.x0 + 3, d.y1 - d.y0 + 8);
        }
    }
    // 24..29: the data room's console running; 30..35: the radar sweeping.
    for (int k = 0; k < 6; ++k) {
        Picture pic = base;
        draw_console(pic, kConsoleX, kConsoleY, k);
        add(pic, kConsoleX, kConsoleY, kConsoleW, kConsoleH);
    }
    for (int k = 0; k < 6; ++k) {
        Picture pic = base;
        draw_radar(pic, kRadarX, kRadarY, k);
        add(pic, kRadarX, kRadarY, kRadarSize, kRadarSize);
    }
    out.disc_file("hall.ktf", ktf);
    out.disc_file("hall.xy", Bytes(xy.begin(), xy.end()));
}

// ---------------------------------------------------------------- mission map
// select.pal: 1..10 the typed text and its fading tail (10 brightest), 11 and
// 12 the model's edges, 12 the box and the sweep, 13 a completed site, 14
// the objective's red pulse, 15 the site marks; hue 2 sea, 3 land, 4
// mountains, 122..125 the coast's shimmer.
Bytes select_palette() {
    Palette p;
    for (int k = 1; k <= 10; ++k) p.set(k, 2 * k, 6 * k + 3, 2 * k);
    p.set(11, 0, 36, 14);
    p.set(12, 0, 63, 0);
    p.set(13, 63, 44, 0);
    p.set(14, 63, 0, 0);
    p.set(15, 63, 63, 63);
    const int sea0[3] = {0, 2, 10}, sea1[3] = {6, 16, 36};
    const int land0[3] = {4, 12, 3}, land1[3] = {22, 40, 14};
    const int mount0[3] = {16, 11, 5}, mount1[3] = {48, 42, 34};
    p.ramp(2, sea0, sea1);
    p.ramp(3, land0, land1);
    p.ramp(4, mount0, mount1);
    p.set(122, 20, 44, 63);
    p.set(123, 30, 52, 63);
    p.set(124, 42, 58, 63);
    p.set(125, 54, 63, 63);
    p.hall_greys();
    p.set(0, 0, 0, 0);
    return p.b;
}

constexpr int kSites[8][2] = {{78, 322}, {180, 180}, {512, 320}, {366, 144},
                              {366, 34}, {564, 52},  {258, 98},  {100, 100}};

Picture map_picture() {
    Picture p;
    std::vector<double> h(size_t(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double v = fractal(x / 150.0, y / 150.0, 5) - 0.12;
            // Land round every site, so each stands on the coast or inland.
            for (const auto& s : kSites) {
                const double dx = x - s[0], dy = y - s[1];
                v += 0.25 * std::exp(-(dx * dx + dy * dy) / (2 * 40.0 * 40.0));
            }
            h[size_t(y * W + x)] = v;
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double v = h[size_t(y * W + x)];
            int c;
            if (v < 0.36) c = 32 + std::clamp(int(v * 30), 0, 11);
            else if (v < 0.39) c = 122 + (x + y) % 4;  // the coast, its colours cycling
            else if (v < 0.62) c = 48 + std::clamp(int((v - 0.39) * 50), 0, 11);
            else c = 64 + std::clamp(int((v - 0.62) * 40), 0, 13);
            if (x % 64 == 0 || y % 64 == 0) c = (c & 0xF0) == 0x70 ? c : (c & 0xF0) | std::min(15, (c & 15) + 3);
            p.put(x, y, c);
        }
    // Site marks: a small ring.
    for (const auto& s : kSites)
        for (int a = 0; a < 24; ++a)
            p.put(s[0] + int(std::lround(4 * std::cos(a * kPi / 12))),
                  s[1] + int(std::lround(4 * std::sin(a * kPi / 12))), 15);
    return p;
}

// select.ktf: one bare image (16-bit width, height, pixels): a cross in the
// completed colour with a white rim, drawn at a done site.
Bytes done_mark() {
    const int n = 13;
    Bytes b;
    pc::append_u16le(b, n);
    pc::append_u16le(b, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int d1 = std::abs(r - c), d2 = std::abs(r + c - (n - 1));
            int v = 0;
            if (d1 <= 1 || d2 <= 1) v = 13;
            else if (d1 == 2 || d2 == 2) v = 15;
            demo::put8(b, uint32_t(v));
        }
    return b;
}

// ---------------------------------------------------------------- site models
// Wireframe models for the map's window: triangles only, z up.
struct Wire {
    std::vector<std::array<float, 3>> v;
    std::vector<std::array<int, 3>> f;

    int at(float x, float y, float z) {
        v.push_back({x, y, z});
        return int(v.size() - 1);
    }
    void quad(int a, int b, int c, int d) {
        f.push_back({a, b, c});
        f.push_back({a, c, d});
    }
    void cuboid(float x0, float x1, float y0, float y1, float z0, float z1) {
        int p[8];
        for (int i = 0; i < 8; ++i) p[i] = at(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
        quad(p[0], p[1], p[3], p[2]);
        quad(p[4], p[6], p[7], p[5]);
        quad(p[0], p[4], p[5], p[1]);
        quad(p[2], p[3], p[7], p[6]);
        quad(p[0], p[2], p[6], p[4]);
        quad(p[1], p[5], p[7], p[3]);
    }
    // Upright n-sided prism (r1 = 0: a cone) around (x, y).
    void column(float x, float y, float z0, float z1, float r0, float r1, int n) {
        std::vector<int> lo, hi;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * kPi * i / n;
            lo.push_back(at(x + r0 * float(std::cos(a)), y + r0 * float(std::sin(a)), z0));
            hi.push_back(at(x + r1 * float(std::cos(a)), y + r1 * float(std::sin(a)), z1));
        }
        const int top = at(x, y, z1);
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            quad(lo[size_t(i)], lo[size_t(j)], hi[size_t(j)], hi[size_t(i)]);
            f.push_back({top, hi[size_t(i)], hi[size_t(j)]});
        }
    }
    // Half sphere of radius r on z = z0, `rings` bands of `n` segments.
    void dome(float r, float z0, int rings, int n) {
        std::vector<std::vector<int>> ring;
        for (int k = 0; k < rings; ++k) {
            const double e = kPi / 2 * k / rings;
            std::vector<int> row;
            for (int i = 0; i < n; ++i) {
                const double a = 2 * kPi * i / n;
                row.push_back(at(r * float(std::cos(e) * std::cos(a)), r * float(std::cos(e) * std::sin(a)),
                                 z0 + r * float(std::sin(e))));
            }
            ring.push_back(row);
        }
        const int top = at(0, 0, z0 + r);
        for (int k = 0; k < rings; ++k)
            for (int i = 0; i < n; ++i) {
                const int j = (i + 1) % n;
                if (k + 1 < rings)
                    quad(ring[size_t(k)][size_t(i)], ring[size_t(k)][size_t(j)], ring[size_t(k + 1)][size_t(j)],
                         ring[size_t(k + 1)][size_t(i)]);
                else f.push_back({ring[size_t(k)][size_t(i)], ring[size_t(k)][size_t(j)], top});
            }
    }
    // Scaled about the origin (at most to fit: its height into [lo, hi], its
    // reach from the z axis within `reach`) and moved in z so that its
    // height lies in the middle of [lo, hi].
    void fit_height(float lo, float hi, float reach) {
        float z0 = v.front()[2], z1 = z0, r = 1;
        for (const auto& p : v) {
            z0 = std::min(z0, p[2]), z1 = std::max(z1, p[2]);
            r = std::max(r, std::hypot(p[0], p[1]));
        }
        const float k = std::min({1.0f, (hi - lo) / (z1 - z0), reach / r});
        const float shift = (lo + hi) / 2 - k * (z0 + z1) / 2;
        for (auto& p : v) p = {k * p[0], k * p[1], k * p[2] + shift};
    }
    Bytes file() const {
        Bytes b;
        pc::append_u16le(b, uint32_t(v.size()));
        pc::append_u16le(b, uint32_t(f.size()));
        for (const auto& p : v)
            for (float c : p) pc::append_f32le(b, c);
        for (const auto& t : f) {
            for (int i : t) pc::append_u16le(b, uint32_t(i));
            pc::append_u16le(b, 0);
        }
        b.resize(b.size() + 24 * f.size(), 0);  // no texture coordinates
        return b;
    }
};

// The map's window types its text from the top, 10 rows a line: the red
// objective ends 105 rows below the window's top for the two passes and 125
// for the targets (their shields line comes first).  The window draws a
// site's model about a point 99 rows down at depth 300 (139 rows down and
// depth 500 for the chemical works, 139 and 300 for the raider), z up on
// the screen: each model is fitted into the rows between the text and the
// window's lower edge at 157, small enough across that turning it toward
// the eye does not swell it out of them.  {lowest z, highest z, reach}.
constexpr float kBelowPass[3] = {-110, -42, 90};       // anchor 99, depth 300
constexpr float kBelowTarget[3] = {-140, -102, 50};    // anchor 99, depth 300
constexpr float kBelowTextDome[3] = {-55, 35, 150};    // anchor 139, depth 500
constexpr float kBelowTextRaider[3] = {-90, 54, 180};  // anchor 139, depth 300, halved by the map

void write_site_models(demo::Output& out) {
    Wire yard;  // airfield: runway, two hangars, a tower
    yard.cuboid(-150, 150, -25, 25, -40, -34);
    yard.cuboid(-110, -50, 45, 100, -40, 0);
    yard.cuboid(-30, 30, 45, 100, -40, 0);
    yard.column(90, 70, -40, 40, 10, 8, 6);
    yard.cuboid(75, 105, 55, 85, 40, 55);
    yard.fit_height(kBelowPass[0], kBelowPass[1], kBelowPass[2]);
    out.disc_file("yard.3dk", yard.file());

    Wire canyon;  // two ridges with the pass between them
    for (int s : {-1, 1}) {
        const int a = canyon.at(-150, s * 30.f, -40), b = canyon.at(150, s * 30.f, -40);
        const int c = canyon.at(150, s * 120.f, -40), d = canyon.at(-150, s * 120.f, -40);
        const int e = canyon.at(-150, s * 70.f, 70), g = canyon.at(150, s * 70.f, 50);
        canyon.quad(a, b, g, e);
        canyon.quad(e, g, c, d);
        canyon.f.push_back({a, e, d});
        canyon.f.push_back({b, c, g});
    }
    canyon.fit_height(kBelowPass[0], kBelowPass[1], kBelowPass[2]);
    out.disc_file("canyon.3dk", canyon.file());

    Wire lab;  // fuel depot: three tanks and a pump house
    for (int i = 0; i < 3; ++i) lab.column(-100.f + 70 * i, -40, -40, 30, 28, 28, 8);
    lab.cuboid(40, 130, 10, 80, -40, 10);
    lab.cuboid(-130, 130, -90, -80, -40, -30);
    lab.fit_height(kBelowTarget[0], kBelowTarget[1], kBelowTarget[2]);
    out.disc_file("lab.3dk", lab.file());

    Wire dome;  // the chemical works under its dome
    dome.dome(240, -40, 4, 12);
    dome.column(0, 0, -40, -20, 260, 260, 12);
    dome.fit_height(kBelowTextDome[0], kBelowTextDome[1], kBelowTextDome[2]);
    out.disc_file("dome.3dl", dome.file());

    Wire raider;  // tank, twice its map size (the map halves it)
    raider.cuboid(-200, 200, -120, 120, -80, 0);
    raider.cuboid(-90, 90, -80, 80, 0, 60);
    raider.cuboid(90, 300, -15, 15, 20, 40);
    raider.column(0, 0, 60, 90, 20, 0, 6);
    raider.fit_height(kBelowTextRaider[0], kBelowTextRaider[1], kBelowTextRaider[2]);
    out.disc_file("raider2.3dk", raider.file());

    Wire fort;  // fighter base: walls, corner towers, keep
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) fort.column(sx * 120.f, sy * 120.f, -40, 50, 22, 18, 6);
    fort.cuboid(-120, 120, -125, -115, -40, 20);
    fort.cuboid(-120, 120, 115, 125, -40, 20);
    fort.cuboid(-125, -115, -120, 120, -40, 20);
    fort.cuboid(115, 125, -120, 120, -40, 20);
    fort.cuboid(-40, 40, -40, 40, -40, 70);
    fort.fit_height(kBelowTarget[0], kBelowTarget[1], kBelowTarget[2]);
    out.disc_file("fotres.3dk", fort.file());

    Wire cave;  // a hill with a mouth
    cave.column(0, 0, -40, 60, 140, 30, 8);
    out.disc_file("cave.3dk", cave.file());

    Wire mc;  // the main computer: a tower of racks
    mc.cuboid(-60, 60, -40, 40, -40, 120);
    mc.cuboid(-80, 80, -60, 60, -40, -20);
    out.disc_file("mc.3dk", mc.file());
}

void write_map(demo::Output& out) {
    const Bytes pal = select_palette();
    out.disc_file("select.pal", pal);
    const Picture map = map_picture();
    out.disc_file("mainmap.dat", demo::picture_file(map.pattern(), pal));
    out.disc_file("select.ktf", done_mark());
    write_site_models(out);
}

// ---------------------------------------------------------------- ENG.FON
// The hall's English font: 180 glyphs of 8 x 16 (the hall's text advances 8
// pixels a character and 10 a line).  Unifont's ASCII rows 3..15 are drawn
// into 9 rows (4..12), rows merged where they meet, so lines keep a gap.
Bytes english_font() {
    Bytes out;
    constexpr int kFrom = 3, kTo = 16, kRows = 9, kTop = 4;
    for (uint32_t c = 0; c < 180; ++c) {
        std::array<uint8_t, 16> g{};
        if (c >= 32 && c < 127) {
            const auto& u = demo::ascii_glyph(char(c));
            for (int d = 0; d < kRows; ++d) {
                const int a = kFrom + d * (kTo - kFrom) / kRows, b = kFrom + (d + 1) * (kTo - kFrom) / kRows;
                uint8_t v = 0;
                for (int r = a; r < std::max(b, a + 1); ++r) v = uint8_t(v | u[size_t(r)]);
                g[size_t(kTop + d)] = v;
            }
        }
        for (uint8_t row : g) demo::put8(out, row);
    }
    return out;
}

// ---------------------------------------------------------------- sounds
constexpr uint32_t kRate = 11025;

// A tone of `secs` from f0 to f1 Hz with a decaying envelope; square when asked.
std::vector<double> tone(double secs, double f0, double f1, double decay, bool square = false) {
    std::vector<double> s;
    double phase = 0;
    const size_t n = size_t(secs * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        phase += 2 * kPi * (f0 + (f1 - f0) * t / secs) / kRate;
        const double w = square ? (std::sin(phase) > 0 ? 1 : -1) * 0.6 : std::sin(phase);
        s.push_back(0.6 * w * std::exp(-t * decay) * std::min(1.0, (secs - t) * 200));
    }
    return s;
}

std::vector<double> join(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void write_sounds(demo::Output& out) {
    auto add = [&](const char* name, const std::vector<double>& s) { out.archive_member(name, demo::wav8(s, kRate)); };
    add("KTBS1.WAV", tone(0.06, 1400, 1200, 30, true));                            // hall cursor tick
    add("KTBS2.WAV", join(tone(0.08, 700, 700, 10), tone(0.14, 1050, 1050, 12)));  // room chosen
    add("K_BMOVE.WAV", tone(0.05, 2000, 1600, 40, true));                          // map cursor
    add("K_BSEL.WAV", join(tone(0.1, 500, 900, 6), tone(0.25, 900, 900, 8)));      // site chosen
    add("K_POINT.WAV", tone(0.2, 1760, 1760, 18));                                 // target settled
    add("KTDR1.WAV", tone(0.05, 900, 900, 30, true));                              // data room
    add("KTDR2.WAV", join(tone(0.07, 600, 600, 10), tone(0.1, 800, 800, 10)));
    add("KTDR3.WAV", tone(0.15, 400, 1200, 8));
    add("KTTR1.WAV", tone(0.05, 1200, 1000, 30, true));  // technical room
    add("KTTR2.WAV", join(tone(0.06, 500, 500, 10), tone(0.12, 750, 750, 10)));
}

// ---------------------------------------------------------------- land files
// d000.lnd and d001.lnd: the two film stages' land files, for the
// briefing: 1080-byte header, a 256 x 256 map, placement records (targets
// have codes above 100).
Bytes land_file(uint32_t seed, int count) {
    Bytes b(1080, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) demo::put8(b, uint32_t(fractal(x / 32.0, y / 32.0, seed) * 255));
    for (int i = 0; i < count; ++i) {
        const bool target = i % 3 == 1;
        pc::append_u32le(b, uint32_t(target ? 101 + i % 4 : 1 + i % 8));
        pc::append_u32le(b, uint32_t(i % 18));
        pc::append_u32le(b, uint32_t(20000 + int(hash01(i, 1, seed) * 216000)));
        pc::append_u32le(b, uint32_t(20000 + int(hash01(i, 2, seed) * 216000)));
        pc::append_u32le(b, uint32_t(-1500));
        for (int k = 0; k < 3; ++k) pc::append_u32le(b, 0);
    }
    return b;
}

void generate(demo::Output& out) {
    write_hall(out);
    write_map(out);
    out.disc_file("ENG.FON", english_font());
    write_sounds(out);
    out.disc_file("d000.lnd", land_file(21, 14));
    out.disc_file("d001.lnd", land_file(22, 17));
}

}  // namespace

DEMO_GENERATOR("hall", generate);
