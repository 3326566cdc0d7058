// The two shooting stages: their films (a1, a11, a2..a5.ktv) with target
// paths (.kte), the cut-scenes ani1..ani4 (film and cue script), the stage
// images (screen01.ktf, fliexp.ktf, the panel ktli.ktf), the target models
// of 3dl.ktd and the two background loops.
//
// Films own colours 32..211; everything drawn over them (models, images)
// keeps to 0..31 and 212..255, which come from myp.pal.  Every target
// crosses the middle of the view and hovers where the crosshair starts, so
// a player who keeps the gun there and fires wins; one who does nothing
// misses them all.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/fli/fli_writer.h"
#include "tools/mkdemo/demo.h"
#include "tools/mkdemo/mesh.h"

namespace {

using demo::Bytes;
using demo::Mesh;
using demo::P3;
using fli_writer::Palette;

constexpr int W = 320, H = 200;
constexpr double kPi = 3.14159265358979323846;

constexpr uint8_t ci(int hue, int shade) { return demo::ramp_colour(hue, shade); }

uint32_t mix(uint32_t x) { return demo::hash32(x); }

// ---------------------------------------------------------------- films

// Film colours: 32..95 sky, 96..159 ground, 160..175 hills, 176..191
// clouds, 192..207 ground posts.
constexpr int kSky = 32, kGround = 96, kHills = 160, kCloud = 176, kPost = 192;

struct Look {
    int sky_top[3], sky_low[3], ground_far[3], ground_near[3], hills[3];
};

void ramp(Palette& p, int first, int n, const int a[3], const int b[3]) {
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) p[size_t(3 * (first + i) + c)] = uint8_t(a[c] + (b[c] - a[c]) * i / (n - 1));
}

Palette film_palette(const Look& l) {
    Palette p{};
    ramp(p, kSky, 64, l.sky_top, l.sky_low);
    ramp(p, kGround, 64, l.ground_far, l.ground_near);
    const int dark[3] = {l.hills[0] / 3, l.hills[1] / 3, l.hills[2] / 3};
    ramp(p, kHills, 16, dark, l.hills);
    const int grey[3] = {40, 40, 44}, white[3] = {63, 63, 63};
    ramp(p, kCloud, 16, grey, white);
    const int post_dark[3] = {12, 10, 8}, post_light[3] = {44, 38, 30};
    ramp(p, kPost, 16, post_dark, post_light);
    return p;
}

// The view from the gun: sky, a hill line, ground rushing toward the
// viewer (posts sliding out to the sides), clouds drifting.
std::vector<uint8_t> film_picture(int frame, uint32_t seed) {
    std::vector<uint8_t> pic(size_t(W * H), 0);
    constexpr int horizon = 100;
    const double phase = (mix(seed) % 628) / 100.0;
    for (int y = 10; y < 160; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t c;
            const int ridge = horizon - 10 - int(7 * std::sin(x / 29.0 + phase) + 4 * std::sin(x / 11.0 + 2 * phase));
            if (y < ridge) c = uint8_t(kSky + std::min(63, (y - 10) * 64 / (ridge - 9)));
            else if (y < horizon) c = uint8_t(kHills + std::clamp((horizon - y) * 15 / 18, 0, 15));
            else c = uint8_t(kGround + std::min(63, (y - horizon) * 64 / (160 - horizon)));
            pic[size_t(W * y + x)] = c;
        }
    // Clouds: soft ellipses moving left.
    for (int k = 0; k < 4; ++k) {
        const uint32_t h = mix(seed * 31 + uint32_t(k));
        const int cx = int((h % 400 + 400 - (frame * (1 + k % 2)) % 400) % 400) - 40, cy = 22 + int(h >> 9) % 40;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -24; dx <= 24; ++dx) {
                const double e = dx * dx / 576.0 + dy * dy / 36.0;
                const int x = cx + dx, y = cy + dy;
                if (e < 1 && x >= 0 && x < W && y >= 10 && y < horizon - 12)
                    pic[size_t(W * y + x)] = uint8_t(kCloud + std::clamp(int(15 * (1 - e)), 0, 15));
            }
    }
    // Posts along two lines of the ground, coming nearer frame by frame.
    for (int k = 0; k < 12; ++k) {
        const double z = 1.0 - std::fmod(k / 12.0 + frame / 60.0, 1.0);  // 1 far .. 0 near
        const double depth = 0.15 + 2.0 * z;
        const int y = horizon + int(40 / depth);
        if (y >= 160) continue;
        const int size = std::max(1, int(6 / depth));
        for (int side : {-1, 1}) {
            const int x = 160 + side * int(90 / depth);
            for (int dy = -size * 2; dy <= 0; ++dy)
                for (int dx = 0; dx < size; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px >= 0 && px < W && py >= horizon && py < 160)
                        pic[size_t(W * py + px)] = uint8_t(kPost + std::clamp(15 - int(z * 12), 0, 15));
                }
        }
    }
    return pic;
}

Bytes make_film(const Look& look, int frames, uint32_t seed) {
    const Palette pal = film_palette(look);
    fli_writer::FilmWriter w;
    for (int k = 0; k < frames; ++k) {
        const std::vector<uint8_t> pic = film_picture(k, seed);
        w.add(pic.data(), pal);
    }
    return w.finish();
}

// A cut-scene: the squadron's gun sight over the same landscape, a caption.
Bytes make_cut_film(const Look& look, const std::string& caption, int frames, uint32_t seed) {
    const Palette pal = film_palette(look);
    fli_writer::FilmWriter w;
    for (int k = 0; k < frames; ++k) {
        std::vector<uint8_t> pic = film_picture(k, seed);
        const int x0 = (W - int(caption.size()) * 16) / 2, y0 = 120;
        for (size_t i = 0; i < caption.size(); ++i) {
            const auto& g = demo::ascii_glyph(caption[i]);
            for (int r = 0; r < 16; ++r)
                for (int b = 0; b < 8; ++b)
                    if (g[size_t(r)] & (0x80 >> b))
                        for (int s = 0; s < 4; ++s) {
                            const int x = x0 + int(i) * 16 + 2 * b + s % 2, y = y0 + 2 * r + s / 2;
                            pic[size_t(W * (y + 1) + x + 1)] = uint8_t(kPost);
                            pic[size_t(W * y + x)] = uint8_t(kCloud + 15);
                        }
        }
        w.add(pic.data(), pal);
    }
    return w.finish();
}

// ---------------------------------------------------------------- paths

void put_key(Bytes& b, double x, double y, double z, int rx, int ry, int rz) {
    for (int32_t v : {int32_t(x), int32_t(y), int32_t(z), rx, ry, rz, 0}) pc::append_u32le(b, uint32_t(v));
}

double ease(double t) { return t * t * (3 - 2 * t); }

struct Flight {
    int start;     // scene frame of key 0
    int frames;    // keys
    int hover;     // frames spent at the sight
    int kind;      // model slot
    P3 from, to;   // entry and exit (viewer frame: x right, y ahead, z up)
    double depth;  // depth at the sight
};

// Heading that points the model's nose (+x) along (dx, dy) of the viewer
// frame, as the renderer turns model points.
double heading_of(double dx, double dy) { return std::atan2(-dy, dx) * 180 / kPi; }

// a toward b by t along the shorter arc.
double turn_toward(double a, double b, double t) {
    double d = std::fmod(b - a + 540.0, 360.0) - 180.0;
    return a + d * t;
}

// In from `from`, a hover where the crosshair starts (screen 160, 80),
// out to `to`.  The nose points along the flight and turns to face the
// viewer while hovering; the wings bank into the turns.
void put_flight(Bytes& b, const Flight& f) {
    pc::append_u32le(b, uint32_t(f.start));
    pc::append_u32le(b, uint32_t(f.frames));
    pc::append_u32le(b, uint32_t(f.kind));
    const P3 sight{0, f.depth, f.depth / 10};
    const int travel = (f.frames - f.hover) / 2;
    const double h_in = heading_of(sight[0] - f.from[0], sight[1] - f.from[1]);
    const double h_out = heading_of(f.to[0] - sight[0], f.to[1] - sight[1]);
    const double facing = heading_of(0, -1);
    constexpr int kTurn = 6;  // frames a turn takes
    for (int i = 0; i < f.frames; ++i) {
        P3 p;
        double heading;
        int bank;
        if (i < travel) {
            const double t = ease(double(i) / travel);
            for (int c = 0; c < 3; ++c) p[size_t(c)] = f.from[size_t(c)] + (sight[size_t(c)] - f.from[size_t(c)]) * t;
            heading = turn_toward(h_in, facing, std::clamp(double(i - (travel - kTurn)) / kTurn, 0.0, 1.0));
            bank = int(25 * std::clamp(double(i - (travel - kTurn)) / kTurn, 0.0, 1.0)) * (f.from[0] < 0 ? 1 : -1);
        } else if (i < travel + f.hover) {
            const double a = 2 * kPi * (i - travel) / 24.0;
            p = {sight[0] + 3 * std::cos(a), sight[1], sight[2] + 2 * std::sin(a)};
            heading = facing + 6 * std::sin(a);
            bank = int(8 * std::sin(a));
        } else {
            const int k = i - travel - f.hover;
            const double t = ease(double(k) / std::max(1, f.frames - travel - f.hover));
            for (int c = 0; c < 3; ++c) p[size_t(c)] = sight[size_t(c)] + (f.to[size_t(c)] - sight[size_t(c)]) * t;
            heading = turn_toward(facing, h_out, std::clamp(double(k) / kTurn, 0.0, 1.0));
            bank = int(25 * (1 - std::clamp(double(k) / kTurn, 0.0, 1.0))) * (f.to[0] < 0 ? -1 : 1);
        }
        put_key(b, p[0], p[1], p[2], int(std::lround(heading)), bank, 0);
    }
}

// n targets one after another from `first`, `gap` frames apart, from
// alternate sides; kinds cycle through `kinds`.
Bytes make_paths(int first, int gap, int n, const std::vector<int>& kinds, uint32_t seed, int armoured_first = -1) {
    Bytes b;
    pc::append_u32le(b, uint32_t(n + (armoured_first >= 0 ? 1 : 0)));
    int start = first;
    if (armoured_first >= 0) {
        // The armoured one hovers long enough for ten hits of a hot gun.
        put_flight(b, {start, 110, 70, armoured_first, {-900, 1400, 600}, {900, 1600, 700}, 500});
        start += 100;
    }
    for (int k = 0; k < n; ++k) {
        const uint32_t h = mix(seed + uint32_t(k) * 977);
        const double side = (k % 2) ? 1 : -1;
        const double depth = 380 + double(h % 300);
        const P3 from{side * (700 + double(h % 500)), 1800 + double((h >> 8) % 800), 300 + double((h >> 16) % 400)};
        const P3 to{-side * (800 + double((h >> 4) % 400)), 1500, -100 + double((h >> 12) % 500)};
        put_flight(b, {start, 56, 22, kinds[size_t(k) % kinds.size()], from, to, depth});
        start += gap;
    }
    return b;
}

// ---------------------------------------------------------------- models

// Texture regions (row = material, column = light): 0 sand, 1 brown,
// 2 red, 3 grey, all colours of myp.pal outside the films' 32..211.
std::vector<uint8_t> target_texture(int variant) {
    static const int ramps[4][2] = {{15, 6}, {14, 7}, {1, 8}, {0, 8}};
    std::vector<uint8_t> img(65536);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            const int mat = v / 64, level = u / 64, x = u % 64, y = v % 64;
            const int hue = ramps[mat][0];
            int shade = ramps[mat][1] + (level - 1) * 2;
            if (variant == 1 && ((x / 8 + y / 8) % 2)) shade -= 2;             // stripes
            if (variant == 2 && ((x % 12) == 0 || (y % 12) == 0)) shade -= 3;  // armour plates
            img[size_t(v * 256 + u)] = ci(hue, std::clamp(shade, 0, 15));
        }
    return img;
}

// A small drone: body along +x, short wings, a fin.
Mesh drone() {
    Mesh m;
    m.tube_x(-40, 30, 0, 0, 9, 7, 6, 0);
    m.tube_x(30, 50, 0, 0, 7, 0, 6, 2);
    m.box(-10, 10, -45, 45, -2, 2, 1);
    m.both({-40, 0, 8}, {-25, 0, 8}, {-40, 0, 26}, 2);
    return m;
}

// A fighter: longer body, swept wings, twin fins.
Mesh fighter() {
    Mesh m;
    m.tube_x(-50, 40, 0, 0, 10, 8, 8, 3);
    m.tube_x(40, 70, 0, 0, 8, 0, 8, 2);
    m.both({20, 0, 0}, {-30, 55, -2}, {-40, 55, -2}, 1);
    m.both({20, 0, 0}, {-40, -55, -2}, {-30, -55, -2}, 1);
    m.both({-50, 8, 8}, {-35, 8, 8}, {-50, 12, 30}, 2);
    m.both({-50, -8, 8}, {-35, -8, 8}, {-50, -12, 30}, 2);
    return m;
}

// The armoured gunship: a heavy box hull with pods.
Mesh gunship() {
    Mesh m;
    m.box(-60, 60, -25, 25, -20, 20, 3, 1);
    m.box(-20, 20, -70, 70, -8, 8, 1);
    m.tube_x(-20, 40, -70, 0, 10, 10, 6, 2);
    m.tube_x(-20, 40, 70, 0, 10, 10, 6, 2);
    m.tube_x(60, 90, 0, 0, 12, 0, 6, 0);
    return m;
}

Bytes model_file(const Mesh& m) {
    return demo::model_bytes(
        m, [](const P3& p) { return p; }, false);
}

// ---------------------------------------------------------------- images

// A list record of an image that covers cols x rows of the screen.
void put_image(Bytes& out, int cols, int rows, const demo::Pattern& f) { demo::put_ktf_image(out, cols, rows, f); }

Bytes screen_images() {
    Bytes out;
    for (int i = 0; i < 26; ++i) {
        switch (i) {
        case 10:  // heat warning: a red plate with "HOT"
            put_image(out, 30, 11, [](int c, int r) -> uint8_t {
                if (c == 0 || r == 0 || c == 29 || r == 10) return ci(1, 12);
                const std::string t = "HOT";
                const int k = (c - 3) / 8;
                if (k >= 0 && k < 3 && c >= 3) {
                    const auto& g = demo::ascii_glyph(t[size_t(k)]);
                    const int gr = (r - 1) * 16 / 9;
                    if (g[size_t(std::clamp(gr, 0, 15))] & (0x80 >> ((c - 3) % 8))) return ci(0, 15);
                }
                return ci(1, 5);
            });
            break;
        case 11:  // lamp: a bright disc
            put_image(out, 9, 9, [](int c, int r) -> uint8_t {
                const int d = (c - 4) * (c - 4) + (r - 4) * (r - 4);
                return d <= 16 ? ci(1, std::clamp(14 - d / 2, 6, 15)) : 0;
            });
            break;
        case 24:  // crosshair: a ring with four ticks, open in the middle
            put_image(out, 25, 25, [](int c, int r) -> uint8_t {
                const int dx = c - 12, dy = r - 12, d = dx * dx + dy * dy;
                if (d >= 90 && d <= 121) return ci(0, 15);
                if ((dx == 0 && std::abs(dy) >= 4 && std::abs(dy) <= 8) ||
                    (dy == 0 && std::abs(dx) >= 4 && std::abs(dx) <= 8))
                    return ci(1, 12);
                return 0;
            });
            break;
        case 25:  // target marker: four corners
            put_image(out, 15, 15, [](int c, int r) -> uint8_t {
                const bool edge_c = c < 4 || c > 10, edge_r = r < 4 || r > 10;
                const bool on = (c == 0 || c == 14 || r == 0 || r == 14) && edge_c && edge_r;
                return on ? ci(15, 14) : 0;
            });
            break;
        default:  // unused by the stages: one transparent pixel
            put_image(out, 1, 1, [](int, int) -> uint8_t { return 0; });
        }
    }
    return out;
}

// Ten explosion frames of 64 x 64: a fireball growing well past the
// crosshair, then smoke breaking up.
Bytes explosion_frames() {
    Bytes out;
    for (int k = 0; k < 10; ++k) {
        const double radius = 14 + k * 1.8;
        put_image(out, 64, 64, [=](int c, int r) -> uint8_t {
            const double dx = c - 31.5, dy = r - 31.5, d = std::sqrt(dx * dx + dy * dy);
            const uint32_t n = mix(uint32_t(c * 64 + r) + uint32_t(k) * 7919);
            const double edge = radius * (0.8 + 0.2 * double(n % 100) / 100);
            if (d > edge) return 0;
            if (k >= 6 && (n % 10) < uint32_t(k - 4)) return 0;  // breaking up
            const double t = d / edge;
            if (k < 4 && t < 0.3) return ci(0, 15);                 // white core
            if (t < 0.6 - k * 0.04) return ci(15, 13);              // yellow-white sand
            if (t < 0.85) return ci(1, std::clamp(13 - k, 5, 13));  // red
            return ci(0, std::clamp(9 - k / 2, 4, 9));              // smoke
        });
    }
    return out;
}

// The cockpit panel: 320 x 40 at the foot of the screen, stored as one
// bare image (16-bit width and height, no size) turned as the stages draw
// it: image row = screen column.
Bytes panel() {
    constexpr int cols = 320, rows = 40;
    auto pixel = [](int c, int r) -> uint8_t {
        if (r < 2) return ci(0, 10);
        const int edge = std::min(std::min(c, cols - 1 - c), rows - 1 - r);
        if (edge < 2) return ci(0, 3);
        // The lamp socket around (101, 181): screen row 181 is panel row 22.
        const int dx = c - 101, dy = r - 22;
        if (dx * dx + dy * dy <= 36) return ci(0, 1);
        // Gauge window under the heat bar.
        if (c >= 82 && c <= 134 && r >= 4 && r <= 10) return ci(0, c % 10 == 0 ? 7 : 2);
        // Rivets and plates.
        if ((c % 40) == 20 && (r % 12) == 6) return ci(0, 12);
        if ((c % 80) == 0) return ci(0, 4);
        return ci(0, 6 + ((c / 80 + r / 20) % 2));
    };
    Bytes out;
    pc::append_u16le(out, rows);
    pc::append_u16le(out, cols);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) demo::put8(out, pixel(c, r));
    return out;
}

// ---------------------------------------------------------------- sounds

std::vector<double> loop_tune(double base, int seed) {
    constexpr uint32_t rate = 11025;
    const double seconds = 4.0;
    std::vector<double> s(size_t(seconds * rate));
    static const int steps[8] = {0, 3, 7, 10, 7, 3, 5, 2};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        const int beat = int(t * 4);  // four beats a second, 16 in the loop
        const double note = base * std::pow(2.0, steps[(beat + seed) % 8] / 12.0);
        const double u = t - beat / 4.0;
        const double pulse = std::exp(-u * 10) * std::sin(2 * kPi * note * t);
        const double drone = 0.3 * std::sin(2 * kPi * base / 2 * t) + 0.1 * std::sin(2 * kPi * base * 1.5 * t);
        s[i] = 0.4 * pulse + 0.25 * drone;
    }
    return s;
}

// ---------------------------------------------------------------- the set

const Look kMorning{{10, 22, 50}, {44, 50, 58}, {18, 30, 12}, {34, 44, 20}, {20, 30, 40}};
const Look kHaze{{30, 30, 40}, {56, 50, 44}, {30, 26, 16}, {48, 40, 24}, {34, 30, 36}};
const Look kEvening{{14, 8, 28}, {58, 32, 18}, {24, 16, 8}, {42, 28, 14}, {30, 14, 22}};
const Look kNight{{2, 2, 10}, {14, 18, 34}, {6, 10, 8}, {14, 20, 18}, {10, 12, 22}};

void generate(demo::Output& out) {
    // ktli0: a1 (the armoured gunship and 7 more), a11 (7); 15 targets,
    // limit 5.  ktli1: a2..a5 with 5 each; 20 targets, limit 11.
    struct StageFilm {
        const char* name;
        const Look* look;
        int frames;
        Bytes paths;
    };
    const StageFilm films[] = {
        {"a1", &kMorning, 560, make_paths(10, 60, 7, {0, 1}, 101, 2)},
        {"a11", &kHaze, 470, make_paths(10, 60, 7, {1, 0}, 202)},
        {"a2", &kMorning, 340, make_paths(10, 60, 5, {0, 1}, 303)},
        {"a3", &kHaze, 340, make_paths(10, 60, 5, {1, 2}, 404)},
        {"a4", &kEvening, 340, make_paths(10, 60, 5, {2, 0}, 505)},
        {"a5", &kNight, 340, make_paths(10, 60, 5, {0, 1, 2}, 606)},
    };
    uint32_t seed = 1;
    for (const StageFilm& f : films) {
        out.archive_member(std::string(f.name) + ".ktv", make_film(*f.look, f.frames, seed++));
        out.disc_file(std::string(f.name) + ".kte", f.paths);
    }

    const char* captions[4] = {"SECOND WAVE", "PUSH ON", "DEEPER IN", "LAST PASS"};
    const Look* looks[4] = {&kHaze, &kHaze, &kEvening, &kNight};
    for (int k = 0; k < 4; ++k) {
        const std::string name = "ani" + std::to_string(k + 1);
        out.archive_member(name + ".fli", make_cut_film(*looks[k], captions[k], 45, 50 + uint32_t(k)));
        const std::string script = "1 " + name + ".fli\n10 k_lock.wav\n";
        out.disc_file(name + ".seq", Bytes(script.begin(), script.end()));
    }

    out.disc_file("screen01.ktf", screen_images());
    out.disc_file("fliexp.ktf", explosion_frames());
    out.disc_file("ktli.ktf", panel());

    out.disc_file("sdrone.3dk", model_file(drone()));
    out.disc_file("sfight.3dk", model_file(fighter()));
    out.disc_file("sgunship.3dk", model_file(gunship()));
    out.disc_file("sdrone.ktt", demo::picture_file(target_texture(0)));
    out.disc_file("sfight.ktt", demo::picture_file(target_texture(1)));
    out.disc_file("sgunship.ktt", demo::picture_file(target_texture(2)));
    const std::string list = "sdrone.3dk sdrone.ktt\r\nsfight.3dk sfight.ktt\r\nsgunship.3dk sgunship.ktt\r\n~ ~\r\n";
    out.disc_file("3dl.ktd", Bytes(list.begin(), list.end()));

    out.archive_member("KTli0.WAV", demo::wav8(loop_tune(220, 0), 11025));
    out.archive_member("KTli1.WAV", demo::wav8(loop_tune(196, 3), 11025));
}

}  // namespace

DEMO_GENERATOR("stages", generate);
