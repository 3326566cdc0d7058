// The boss arena: its model list (the missiles and the enemy aircraft of
// the missions, and the three parts of the boss fortress), boss.pal and
// boss.lnd with the boss's parts at the head of the ground list.
//
// The boss: a core (a structure of 100 hit points) and two parts without a
// model (structures too, 100 each), so the pool holds 300 and deals it all
// to the core; the hidden parts, dealt nothing, are gone from the first
// step.  The gun counts a hit when an object's centre lies within 20 pixels
// of the sight and nearer than 8000, and a missile homes on that centre, so
// the core's model is built about the middle of its eye: the eye is what
// the sight, the lock marker and the missiles go for.  Six missiles (50
// each) or 300 gun hits win.
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkdemo/demo.h"
#include "tools/mkdemo/mesh.h"

namespace {

using demo::Bytes;
using demo::Mesh;
using demo::P3;

constexpr uint8_t ci(int hue, int shade) { return demo::ramp_colour(hue, shade); }

// Slots of boss3dk.ktd (3, 7, 8 and 9 are the missiles, as in 3dk.ktd).
// Slot 4 has no model: an object there is never drawn.
enum BossSlot { kFighter = 0, kInterceptor = 1, kFlakTank = 2, kHidden = 4, kCore = 10, kPylon = 11, kSpire = 12 };

// Faceted ball of radius r about (0, 0, z0): n sides, m rings.
void ball(Mesh& mesh, double r, double z0, int n, int m, int mat_a, int mat_b) {
    auto p = [&](int i, int j) {
        const double lat = -1.5707963 + 3.1415926 * j / m, lon = 6.2831853 * i / n;
        return P3{r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), z0 + r * std::sin(lat)};
    };
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            const int mat = ((i + j) & 1) ? mat_a : mat_b;
            if (j == 0) mesh.tri(p(i, 0), p(i + 1, 1), p(i, 1), mat);
            else if (j == m - 1) mesh.tri(p(i, j), p(i + 1, j), p(i, j + 1), mat);
            else mesh.quad(p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1), mat);
        }
}

// The core, built about the middle of its eye, which stands kCoreEye above
// the floor: the plinth reaches down to the floor, four horns rise beside
// the eye to 1500 above its middle.  The horns' tips make the model's radius
// 1500, the reach within which a missile strikes it.
constexpr int kCoreEye = 960;

Mesh core() {
    Mesh m;
    const double floor = -kCoreEye;
    m.tube_z(0, 0, floor - 30, floor + 180, 1050, 900, 8, 0);  // plinth
    ball(m, 780, 0, 10, 6, 1, 2);                              // the eye
    for (int k = 0; k < 4; ++k) {                              // four horns
        const double a = 1.5707963 * k + 0.785398, c = std::cos(a), s = std::sin(a);
        m.both({840 * c, 840 * s, floor + 180}, {1350 * c, 1350 * s, floor + 180}, {840 * c, 840 * s, 1500}, 3);
    }
    return m;
}

Mesh pylon(double height) {
    Mesh m;
    m.tube_z(0, 0, -20, height, 260, 120, 6, 0);
    m.tube_z(0, 0, height, height + 260, 200, 0, 6, 2);
    ball(m, 160, height * 0.6, 6, 4, 1, 3);
    return m;
}

// Texture of the fortress: dark metal, glowing red, orange lights, pink fins.
std::vector<uint8_t> fortress_texture() {
    static const int ramps[4][2] = {{0, 4}, {1, 9}, {2, 10}, {13, 7}};
    std::vector<uint8_t> img(65536);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            const int mat = v / 64, level = u / 64, x = u % 64, y = v % 64;
            int shade = ramps[mat][1] + (level - 1) * 2;
            if ((x % 16) == 0 || (y % 16) == 0) shade -= 2;  // plates
            img[size_t(v * 256 + u)] = ci(ramps[mat][0], std::clamp(shade, 0, 15));
        }
    return img;
}

Bytes plain_model(const Mesh& m) {
    return demo::model_bytes(
        m, [](const P3& p) { return p; }, false);
}

struct Record {
    int32_t code, model, x, y, z, heading, roll, pitch;
};

Bytes object_map(const std::vector<Record>& records) {
    std::vector<uint8_t> tiles(65536, 0);
    Bytes b = demo::picture_file(tiles);
    for (const Record& r : records)
        for (int32_t v : {r.code, r.model, r.x, r.y, r.z, r.heading, r.roll, r.pitch}) pc::append_u32le(b, uint32_t(v));
    return b;
}

void generate(demo::Output& out) {
    out.disc_file("bcore.3dk", plain_model(core()));
    out.disc_file("bpylon.3dk", plain_model(pylon(900)));
    out.disc_file("bspire.3dk", plain_model(pylon(1400)));
    out.disc_file("bfort.ktt", demo::picture_file(fortress_texture()));

    // The enemy aircraft and the missiles are the missions' own files.
    // clang-format off
    const char* slots[13][2] = {
        {"fighter.3dk", "fighter.ktt"}, {"intercep.3dk", "intercep.ktt"}, {"flaktank.3dk", "flaktank.ktt"},
        {"missa.3dk", "missa.ktt"},     {"!", "!"},                       {"!", "!"},
        {"!", "!"},                     {"missb.3dk", "missb.ktt"},       {"missc.3dk", "missc.ktt"},
        {"missd.3dk", "missd.ktt"},     {"bcore.3dk", "bfort.ktt"},       {"bpylon.3dk", "bfort.ktt"},
        {"bspire.3dk", "bfort.ktt"},
    };
    // clang-format on
    std::string list;
    for (auto& s : slots) list += std::string(s[0]) + " " + s[1] + "\r\n";
    list += "~ ~\r\n";
    out.disc_file("boss3dk.ktd", Bytes(list.begin(), list.end()));

    out.disc_file("boss.pal", demo::with_text_colours(demo::standard_palette()));

    // The parts first (they form the pool), ahead of the start at (12000,
    // 12000, 5000) beyond the arena's centre, far enough out that the line
    // from the start to the eye keeps clear of the inner shell; then the
    // guards.
    // clang-format off
    const std::vector<Record> records = {
        {111, kCore, 21000, 21000, kCoreEye, 0, 0, 0},
        {111, kHidden, 21000, 21000, kCoreEye, 0, 0, 0},
        {111, kHidden, 21000, 21000, kCoreEye, 0, 0, 0},
        {2, kFlakTank, 20500, 16500, 20, 180, 0, 0},
        {2, kFlakTank, 16500, 20500, 20, -90, 0, 0},
        {1, kFighter, 24000, 24000, 3000, -135, 0, 0},
        {1, kFighter, 8000, 24000, 2500, -45, 0, 0},
        {3, kInterceptor, 26000, 10000, 4000, 135, 0, 0},
    };
    // clang-format on
    out.disc_file("boss.lnd", object_map(records));
}

}  // namespace

DEMO_GENERATOR("boss", generate);
