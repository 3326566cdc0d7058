// The hall's rooms: the briefing maps, palettes and texts of missions 0..5
// ("bm000" .. "bm005" .pal/.kbd/.kbt), the data room ("ktdata" .pal/.dat/
// .ktf) and the technical room ("kttech" .pal/.dat/.ktf).
//
// Every palette keeps the hall's grey ramp in colours 16..31 (the rooms show
// the hall in those greys) and gives the colours the rooms draw with or
// animate their part: the glyph text greys 10..15, the briefing's text
// colours 1..14, the data room's caret 92, cursor 191 and notice text
// 176..181, the technical room's green 32, glow 96..110 and rotation
// 180..182.  Images in .ktf files are stored transposed (put_ktf_image).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/demo.h"

namespace {

using demo::Bytes;

// ---------------------------------------------------------------- palettes
struct Rgb {
    int r, g, b;
};
using Palette = std::array<Rgb, 256>;

int clamp63(int v) { return std::clamp(v, 0, 63); }

// Colour 16 + k of the hall's grey ramp: 16 the lightest, 31 black.
Rgb hall_grey(int k) {
    const int v = demo::hall_grey_level(k);
    return {v, v, v};
}

Palette base_palette() {
    Palette p{};
    for (int i = 0; i < 16; ++i) {
        const int v = i * 63 / 15;
        p[size_t(i)] = {v, v, v};  // the glyph fonts draw in these greys
    }
    for (int k = 0; k < 16; ++k) p[size_t(16 + k)] = hall_grey(k);
    return p;
}

// n colours from dark to light toward the given colour, from `at`.
void ramp(Palette& p, int at, int n, Rgb dark, Rgb light) {
    for (int i = 0; i < n; ++i) {
        const int t = n > 1 ? i : 1, d = n > 1 ? n - 1 : 1;
        p[size_t(at + i)] = {dark.r + (light.r - dark.r) * t / d, dark.g + (light.g - dark.g) * t / d,
                             dark.b + (light.b - dark.b) * t / d};
    }
}

Bytes palette_bytes(const Palette& p) {
    Bytes b;
    for (const Rgb& c : p) {
        demo::put8(b, uint32_t(clamp63(c.r)));
        demo::put8(b, uint32_t(clamp63(c.g)));
        demo::put8(b, uint32_t(clamp63(c.b)));
    }
    return b;
}

// ---------------------------------------------------------------- drawing
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth value noise 0..1 with cells of `cell` pixels.
double value_noise(double x, double y, int cell, uint32_t seed) {
    const double fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    auto v = [&](int a, int b) { return double(hash(a, b, seed) & 0xFFFF) / 65535.0; };
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    const double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * s(tx);
    const double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * s(tx);
    return a + (b - a) * s(ty);
}

double fractal(double x, double y, uint32_t seed) {
    return 0.55 * value_noise(x, y, 96, seed) + 0.3 * value_noise(x, y, 40, seed + 1) +
           0.15 * value_noise(x, y, 14, seed + 2);
}

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width, int height, uint8_t fill = 0) : w(width), h(height), px(size_t(width * height), fill) {}
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = c;
    }
    uint8_t at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y * w + x)] : 0; }
    void fill(int x1, int y1, int x2, int y2, uint8_t c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) set(x, y, c);
    }
    void outline(int x1, int y1, int x2, int y2, uint8_t c, int thick = 1) {
        for (int t = 0; t < thick; ++t) {
            for (int x = x1 + t; x <= x2 - t; ++x) set(x, y1 + t, c), set(x, y2 - t, c);
            for (int y = y1 + t; y <= y2 - t; ++y) set(x1 + t, y, c), set(x2 - t, y, c);
        }
    }
    // Unifont text, each glyph pixel scale x scale, glyphs `advance`
    // glyph pixels apart; a shadow one pixel down and right when given.
    void text(int x, int y, const std::string& s, int scale, uint8_t c, int shadow = -1, int advance = 8) {
        for (size_t k = 0; k < s.size(); ++k) {
            const auto& g = demo::ascii_glyph(s[k]);
            for (int gy = 0; gy < 16; ++gy)
                for (int gx = 0; gx < 8; ++gx) {
                    if (!(g[size_t(gy)] & (0x80 >> gx))) continue;
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) {
                            const int px_x = x + (int(k) * advance + gx) * scale + sx, px_y = y + gy * scale + sy;
                            if (shadow >= 0 && at(px_x + 1, px_y + 1) != c) set(px_x + 1, px_y + 1, uint8_t(shadow));
                            set(px_x, px_y, c);
                        }
                }
        }
    }
    int text_width(const std::string& s, int scale, int advance = 8) const { return int(s.size()) * advance * scale; }
    demo::Pattern pattern() const {
        return [this](int x, int y) { return at(x, y); };
    }
};

void put_frame(Bytes& out, const Canvas& c) { demo::put_ktf_image(out, c.w, c.h, c.pattern()); }

// ---------------------------------------------------------------- briefing
struct Theme {
    const char* title;
    uint32_t seed;
    double water, hills;  // height thresholds
    Rgb water_dark, water_light, land_dark, land_light, rock_dark, rock_light;
    std::vector<std::string> text;
};

// clang-format off
const Theme kThemes[6] = {
    {"TAIRIA FIELD", 11, 0.30, 0.78, {2, 6, 18}, {10, 24, 44}, {8, 20, 6}, {30, 46, 18}, {30, 26, 16}, {52, 48, 36},
     {"Mission 0: the Tairia field run.",
      "The field is open ground, twenty kilometres long.",
      "Enemy finders patrol low over the grass.",
      "Fly the length of the field and keep your speed up.",
      "Do not stop to fight: getting through is the task.",
      "Your guns are ready; missiles are few.",
      "Good luck, pilot."}},
    {"BARUMANIA CAVE", 23, 0.18, 0.55, {2, 4, 10}, {8, 14, 26}, {16, 12, 8}, {38, 30, 20}, {22, 20, 20}, {48, 46, 44},
     {"Mission 1: the Barumania cave.",
      "A narrow passage through the mountain, 320 km end to end.",
      "The walls close in to 500 metres in places.",
      "Finders wait in the side tunnels. Watch your height.",
      "Come out of the far end in one piece.",
      "Keep the throttle steady in the turns."}},
    {"FUEL SUPPORT SYSTEM", 37, 0.34, 0.80, {2, 8, 20}, {12, 28, 46}, {10, 22, 8}, {34, 44, 20}, {30, 24, 14}, {54, 46, 34},
     {"Mission 2: the fuel support system.",
      "Tanks and pumps feed the enemy's forward air bases.",
      "Two lines of tanks lie along the river valley.",
      "Ground guns guard the pumps. Come in low, from the east.",
      "Destroy every target marked on the map.",
      "When the tanks burn, their fighters are grounded.",
      "Return by the same valley."}},
    {"CHEMICAL WEAPON PLANT", 41, 0.22, 0.62, {4, 4, 14}, {14, 18, 34}, {22, 16, 8}, {48, 36, 20}, {36, 26, 16}, {56, 46, 34},
     {"Mission 3: the chemical weapon plant.",
      "The plant stands in a canyon, lit only at night.",
      "Its stores must not leave the valley.",
      "Finders fly cover above the rim.",
      "Hit the storage halls first, then the towers.",
      "Leave nothing standing."}},
    {"RAIDER SYSTEM", 53, 0.20, 0.70, {6, 6, 12}, {18, 20, 30}, {30, 22, 10}, {56, 44, 24}, {40, 28, 14}, {60, 50, 36},
     {"Mission 4: the raider system.",
      "A fire control radar leads the raider tanks in the desert.",
      "Two trucks carry its supplies along the road.",
      "Take out the trucks on the road, then the radar.",
      "Without the radar the tanks are blind.",
      "Stay above the dunes: their guns are quick."}},
    {"FIGHTER PRODUCTION BASE", 67, 0.28, 0.72, {6, 10, 20}, {24, 34, 48}, {30, 34, 36}, {56, 58, 60}, {34, 36, 40}, {50, 54, 58},
     {"Mission 5: the fighter production base.",
      "Here the enemy builds its finder fighters.",
      "The base lies in the snow, guarded by laser guns.",
      "Hangars, towers and the factory halls are targets.",
      "Expect fighters from the moment you arrive.",
      "This is the last strike before their home world.",
      "Bring everyone back."}},
};
// clang-format on

// Briefing palette: 1..10 the fading tail up to the description's green,
// 12 the marker yellow, 14 the visited-target red (pulsed by the room),
// 15 white; 32.. water, 48.. land, 64.. rock, 80.. lines, 96.. the same
// three ramps darkened for the text band.
Palette briefing_palette(const Theme& t) {
    Palette p = base_palette();
    for (int i = 1; i <= 10; ++i) p[size_t(i)] = {i * 4, i * 63 / 10, i * 4};
    p[11] = {40, 40, 40};
    p[12] = {63, 58, 22};
    p[13] = {48, 48, 48};
    p[14] = {63, 0, 0};
    p[15] = {63, 63, 63};
    ramp(p, 32, 16, t.water_dark, t.water_light);
    ramp(p, 48, 16, t.land_dark, t.land_light);
    ramp(p, 64, 16, t.rock_dark, t.rock_light);
    p[80] = {20, 26, 20};  // grid
    p[81] = {44, 44, 36};  // frame
    p[82] = {8, 10, 8};    // border
    p[83] = {56, 52, 36};  // caption
    for (int i = 0; i < 48; ++i) {
        const Rgb c = p[size_t(32 + i)];
        p[size_t(96 + i)] = {c.r * 2 / 5, c.g * 2 / 5, c.b * 2 / 5};
    }
    return p;
}

Canvas briefing_map(const Theme& t, int mission) {
    Canvas c(640, 400, 82);
    for (int y = 40; y <= 361; ++y)
        for (int x = 40; x <= 561; ++x) {
            const double h = fractal(x, y, t.seed);
            int base, shade;
            if (h < t.water) {
                base = 32, shade = int(h / t.water * 12) + 2;
            } else if (h < t.hills) {
                base = 48, shade = int((h - t.water) / (t.hills - t.water) * 12) + 2;
            } else {
                base = 64, shade = int((h - t.hills) / (1 - t.hills) * 10) + 5;
            }
            // Light from the top left.
            const double dx = fractal(x + 2, y, t.seed) - fractal(x - 2, y, t.seed);
            const double dy = fractal(x, y + 2, t.seed) - fractal(x, y - 2, t.seed);
            if (base != 32) shade += int(std::clamp(-(dx + dy) * 60.0, -3.0, 3.0));
            shade = std::clamp(shade, 0, 15);
            // The text band (rows 300..348) in darker colours.
            const bool band = y >= 296 && y <= 352;
            c.set(x, y, uint8_t((band ? base + 64 : base) + shade));
        }
    // Grid every 50 pixels from the map origin, and the frame.
    for (int y = 40; y <= 361; ++y)
        for (int x = 40; x <= 561; ++x)
            if (((x - 50) % 50 == 0 || (y - 50) % 50 == 0) && (x + y) % 3 == 0 && !(y >= 296 && y <= 352))
                c.set(x, y, 80);
    c.outline(38, 38, 563, 363, 81, 2);
    // Caption under the map.
    char head[32];
    std::snprintf(head, sizeof head, "BRIEFING %02d", mission);
    c.text(40, 370, head, 1, 83, 0);
    c.text(40 + c.text_width(head, 1) + 16, 370, t.title, 1, 15, 0);
    // Compass rose at the right.
    const int cx = 600, cy = 300;
    for (int r = -20; r <= 20; ++r) c.set(cx, cy + r, 81), c.set(cx + r, cy, 81);
    c.text(cx - 4, cy - 40, "N", 1, 83, 0);
    return c;
}

std::string dos_text(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// ---------------------------------------------------------------- data room
// 32.. steel blue, 48.. the lit cyan of the chosen item, 64.. amber, 88..95
// yellow (92 the caret), 176..181 the notice text, 191 the pulsing cursor.
// 80..87 and 112..127 stay unused: the room shows them black.
Palette data_palette() {
    Palette p = base_palette();
    ramp(p, 32, 16, {2, 4, 8}, {36, 44, 56});
    ramp(p, 48, 16, {0, 12, 16}, {40, 63, 63});
    ramp(p, 64, 16, {16, 8, 0}, {63, 48, 16});
    ramp(p, 88, 8, {24, 20, 0}, {63, 63, 20});
    p[92] = {63, 63, 16};
    ramp(p, 176, 6, {63, 63, 63}, {44, 44, 48});
    p[191] = {63, 0, 0};
    return p;
}

constexpr int kMenuX = 407, kPointerX = 382, kListLeft = 163, kListRight = 317;
// A name of 26 characters, 10 pixels each, and its caret end at 431: the
// list's well reaches past it, and the menu plates stand right of it, up to
// the menu's restored column (kMenuX .. kMenuX + 80); the lit plates are
// drawn from kMenuX, so their frames start transparent.
constexpr int kNameRight = kListLeft + 8 + 10 * 26, kPlateX = kNameRight + 6, kPlateW = kMenuX + 81 - kPlateX;
constexpr int kMenuY[5] = {0, 109, 172, 237, 303};
constexpr int kSlotY[6] = {131, 163, 194, 225, 257, 289};
const char* const kMenuLabels[4] = {"SAVE", "LOAD", "ERASE", "LEAVE"};

// A menu plate kPlateW columns x 35 rows; lit or not.
Canvas menu_plate(const std::string& label, bool lit) {
    const int w = kPlateW;
    Canvas c(w, 35);
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < w; ++x) {
            const int edge = std::min(std::min(x, w - 1 - x), std::min(y, 34 - y));
            uint8_t v;
            if (edge == 0) v = uint8_t(lit ? 48 + 15 : 32 + 10);
            else if (edge < 3) v = uint8_t(lit ? 48 + 10 : 32 + 6);
            else v = uint8_t(lit ? 48 + 3 + (y / 8) : 32 + 2 + (y / 12));
            c.set(x, y, v);
        }
    const int tw = c.text_width(label, 1, 8);
    c.text((w - tw) / 2, 9, label, 1, uint8_t(lit ? 15 : 64 + 11), lit ? 48 : 32, 8);
    return c;
}

Canvas data_picture() {
    Canvas c(640, 400, 0);
    // The panel's frame: the panel itself stays open, showing the dotted hall.
    c.outline(78, 49, 569, 349, 32 + 12, 3);
    c.outline(82, 53, 565, 345, 32 + 5, 1);
    c.fill(82, 56, 565, 96, 32 + 3);
    c.text(100, 60, "DATA ROOM", 2, 64 + 13, 32 + 1);
    c.text(360, 76, "SIX SAVED GAMES", 1, 32 + 13, 32 + 1);
    // Slot list: a dark well with a row a slot, numbers on the left.
    c.fill(kListLeft - 24, kSlotY[0] - 6, kNameRight + 4, kSlotY[5] + 32 + 4, 32 + 1);
    c.fill(kListLeft, kSlotY[0], kNameRight, kSlotY[5] + 32, 32 + 0);
    for (int i = 0; i < 6; ++i) {
        const int y = kSlotY[i];
        for (int x = kListLeft; x <= kNameRight; x += 2) c.set(x, y + 21, 32 + 6);
        c.text(kListLeft - 18, y + 1, std::to_string(i + 1), 1, 64 + 12);
    }
    c.outline(kListLeft - 24, kSlotY[0] - 6, kNameRight + 4, kSlotY[5] + 36, 32 + 10, 1);
    // The four unlit menu plates.
    for (int i = 1; i <= 4; ++i) {
        const Canvas plate = menu_plate(kMenuLabels[i - 1], false);
        for (int y = 0; y < plate.h; ++y)
            for (int x = 0; x < plate.w; ++x) c.set(kPlateX + x, kMenuY[i] + y, plate.at(x, y));
    }
    c.text(100, 326, "UP DOWN  SPACE  ESC", 1, 32 + 11, 32 + 1);
    return c;
}

Bytes data_frames() {
    Bytes out;
    // The marker, drawn from kPointerX, lies inside the list's well: it keeps
    // to rows 9..20 of its frame, which fall between the names' rows for
    // every item.
    Canvas arrow(23, 35);
    for (int y = 9; y <= 20; ++y)
        for (int x = 2; x < 23; ++x)
            if (std::abs(2 * y - 29) <= (22 - x) * 11 / 20) arrow.set(x, y, uint8_t(64 + 8 + x / 4));
    put_frame(out, arrow);         // 0 the marker beside the chosen item
    for (int i = 0; i < 4; ++i) {  // 1..4
        const Canvas plate = menu_plate(kMenuLabels[i], true);
        Canvas shifted(kPlateX - kMenuX + plate.w, plate.h);
        for (int y = 0; y < plate.h; ++y)
            for (int x = 0; x < plate.w; ++x) shifted.set(kPlateX - kMenuX + x, y, plate.at(x, y));
        put_frame(out, shifted);
    }
    return out;
}

// ---------------------------------------------------------------- technical room
// 32 the crosshair green, 33..47 the scanner's dark greens, 48..63 the
// field frames (faded in), 64..79 steel, 80..87 the bottom frames (faded
// in), 88..95 amber labels, 96..110 the glowing cursor, 112..127 the
// equipment plates (faded in), 128.. metal, 144.. flame, 160.. blue glass,
// 180..182 the rotating edit cursor.
Palette tech_palette() {
    Palette p = base_palette();
    p[1] = {40, 40, 40};  // message box outline
    p[32] = {0, 63, 0};
    ramp(p, 33, 15, {0, 6, 2}, {10, 30, 16});
    ramp(p, 48, 16, {0, 10, 14}, {24, 56, 63});
    ramp(p, 64, 16, {4, 5, 8}, {40, 44, 50});
    ramp(p, 80, 8, {10, 10, 4}, {50, 50, 20});
    ramp(p, 88, 8, {24, 14, 0}, {63, 50, 16});
    ramp(p, 96, 15, {30, 24, 0}, {63, 63, 30});
    ramp(p, 112, 16, {4, 6, 12}, {28, 34, 46});
    ramp(p, 128, 16, {10, 10, 12}, {58, 60, 63});
    ramp(p, 144, 16, {20, 4, 0}, {63, 56, 20});
    ramp(p, 160, 16, {0, 6, 20}, {30, 50, 63});
    p[180] = {20, 63, 63};
    p[181] = {8, 36, 44};
    p[182] = {2, 14, 20};
    return p;
}

constexpr int kAx[17] = {388, 510, 399, 509, 399, 509, 15, 157, 157, 6, 130, 254, 10, 144, 173, 180, 282};
constexpr int kAy[17] = {66, 66, 200, 200, 289, 289, 253, 275, 292, 315, 315, 315, 29, 224, 86, 149, 249};
constexpr int kLevelW = 112, kLevelH = 121, kWeaponW = 101, kWeaponH = 89;

// Top view of the aircraft in the scanner, nose up.
void aircraft(Canvas& c) {
    auto body = [&](int x, int y) -> int {
        const int dx = std::abs(x - 146);
        if (y >= 45 && y <= 236 && dx <= (y < 80 ? (y - 45) * 10 / 35 : 10)) return 12;                 // fuselage
        if (y >= 118 && y <= 178 && dx <= 106 && dx >= 10 && y - 118 >= (dx - 10) * 30 / 96) return 8;  // wings
        if (y >= 200 && y <= 230 && dx <= 48 && y - 200 >= dx * 18 / 48) return 7;                      // tailplane
        if (std::abs(x - 173) <= 3 && y >= 72 && y <= 104) return 14;                                   // gun pod
        if (std::abs(x - 180) <= 4 && y >= 130 && y <= 168) return 10;                                  // weapon pylon
        if (dx <= 6 && y >= 224 && y <= 240) return 4;                                                  // engine nozzle
        return -1;
    };
    for (int y = 30; y < 249; ++y)
        for (int x = 11; x < 282; ++x) {
            const int v = body(x, y);
            if (v >= 0) c.set(x, y, uint8_t(64 + v));
        }
    // Cockpit glass.
    for (int y = 62; y <= 84; ++y)
        for (int x = 141; x <= 151; ++x)
            if (std::abs(x - 146) * 4 <= 22 - std::abs(y - 73)) c.set(x, y, uint8_t(160 + 10 - std::abs(y - 73) / 3));
}

Canvas tech_picture() {
    Canvas c(640, 400, 64 + 2);
    // Brushed steel background.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) c.set(x, y, uint8_t(64 + 2 + int(hash(x / 3, y, 5) % 2)));
    c.text(12, 6, "TECHNICAL ROOM", 1, 88 + 7, 64);
    c.text(150, 6, "REFIT FOR THE NEXT FLIGHT", 1, 64 + 11, 64);
    // Scanner box with its grid and the aircraft.
    c.fill(10, 29, 282, 249, 33);
    for (int y = 29; y <= 249; ++y)
        for (int x = 10; x <= 282; ++x)
            if ((x - 10) % 24 == 0 || (y - 29) % 24 == 0) c.set(x, y, 36);
    aircraft(c);
    c.outline(8, 27, 284, 251, 64 + 10, 2);
    // Speed gauge: a scale from 15 (speed 0) to 260 (full speed).
    c.fill(13, 252, 337, 313, 64 + 1);
    for (int x = 15; x <= 260; ++x) {
        const int t = (x - 15) * 15 / 245;
        for (int y = 266; y <= 271; ++y) c.set(x, y, uint8_t(x < 80 ? 144 + 6 + t / 2 : 33 + t));
        if ((x - 15) % 49 == 0)
            for (int y = 264; y <= 273; ++y) c.set(x, y, 64 + 13);
    }
    c.text(272, 258, "SPEED", 1, 88 + 7);
    c.text(100, 275, "LOAD", 1, 88 + 7);
    c.text(100, 292, "FUEL", 1, 88 + 7);
    c.fill(157, 275, 197, 291, 64);
    c.fill(157, 292, 197, 308, 64);
    // Field frames: two level fields, four weapon fields.
    c.text(392, 48, "SECOND", 1, 88 + 7);
    c.text(514, 48, "GUN", 1, 88 + 7);
    c.text(402, 186, "MISSILES", 1, 88 + 7);
    for (int f = 0; f < 6; ++f) {
        const int w = f < 2 ? kLevelW : kWeaponW, h = f < 2 ? kLevelH : kWeaponH;
        c.fill(kAx[f] + 1, kAy[f] + 1, kAx[f] + w - 2, kAy[f] + h - 2, 112 + 1);
        c.outline(kAx[f], kAy[f], kAx[f] + w - 1, kAy[f] + h - 1, 48 + 9, 1);
        if (f >= 2) c.fill(kAx[f] + 36, kAy[f] + 73, kAx[f] + 82, kAy[f] + 87, 64);  // count cell
    }
    // The three boxes of what is equipped; their insides show the darkened hall.
    for (int b = 9; b <= 11; ++b) {
        c.outline(kAx[b], kAy[b], kAx[b] + 114, kAy[b] + 73, 80 + 6, 2);
        c.fill(kAx[b] + 2, kAy[b] + 2, kAx[b] + 112, kAy[b] + 71, 0);
    }
    c.fill(334, 340, 364, 361, 64);
    return c;
}

// The missile of kind k, pointing up, 36 x 64; bright when edited.
Canvas weapon_icon(int k, bool bright) {
    Canvas c(36, 64);
    const int body_w[4] = {3, 4, 5, 6};
    const int head[4] = {144 + 10, 160 + 10, 88 + 6, 144 + 14};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 36; ++x) {
            const int dx = std::abs(x - 18);
            int v = -1;
            if (y >= 10 && y <= 54 && dx <= body_w[k]) v = 128 + 9 + (dx == 0 ? 4 : 0) - dx / 2;
            if (y < 10 && dx <= body_w[k] * y / 10) v = head[k];
            if (y >= 40 && y <= 56 && dx <= body_w[k] + (y - 40) * (6 + 2 * k) / 16) v = v < 0 ? 128 + 6 : v;
            if (k >= 2 && y >= 18 && y <= 26 && dx <= body_w[k] + 5 && dx > body_w[k]) v = 128 + 7;  // canards
            if (y > 54 && y <= 62 && dx <= 2) v = 144 + 15 - (y - 54);                               // exhaust
            if (v >= 0) c.set(x, y, uint8_t(bright && v < 144 ? 96 + std::min(14, v - 128) : v));
        }
    return c;
}

// Gun level n (0..2): n + 1 barrels on a mount, 90 x 60.
Canvas gun_icon(int n) {
    Canvas c(90, 60);
    const int barrels = n + 1;
    for (int b = 0; b < barrels; ++b) {
        const int x0 = 45 - (barrels - 1) * 9 + b * 18;
        for (int y = 4; y <= 40; ++y)
            for (int x = x0 - 3; x <= x0 + 3; ++x) c.set(x, y, uint8_t(128 + 12 - std::abs(x - x0) * 2));
        for (int x = x0 - 4; x <= x0 + 4; ++x) c.set(x, 4, 144 + 12);
    }
    c.fill(20, 40, 70, 54, 128 + 6);
    c.outline(20, 40, 70, 54, 128 + 11, 1);
    for (int i = 0; i <= n; ++i) c.fill(26 + i * 8, 46, 30 + i * 8, 49, 144 + 13);
    return c;
}

// Second level n (0..2): an engine nozzle with n + 1 rings, 90 x 60.
Canvas engine_icon(int n) {
    Canvas c(90, 60);
    for (int y = 6; y <= 44; ++y)
        for (int x = 25; x <= 65; ++x) {
            const int dx = std::abs(x - 45), half = 10 + (y - 6) * 10 / 38;
            if (dx <= half) c.set(x, y, uint8_t(128 + 10 - dx / 3));
        }
    for (int r = 0; r <= n; ++r) {
        const int y = 14 + r * 10, half = 10 + (y - 6) * 10 / 38;
        for (int x = 45 - half; x <= 45 + half; ++x) c.set(x, y, 160 + 14), c.set(x, y + 1, 160 + 10);
    }
    for (int y = 45; y <= 56; ++y)
        for (int x = 30; x <= 60; ++x)
            if (std::abs(x - 45) <= (56 - y) * (8 + 3 * n) / 11) c.set(x, y, uint8_t(144 + 15 - (y - 45)));
    return c;
}

Canvas cursor_frame(int w, int h, bool edit) {
    Canvas c(w, h);
    for (int t = 0; t < 3; ++t) {
        for (int x = t; x < w - t; ++x)
            for (int y : {t, h - 1 - t}) c.set(x, y, uint8_t(edit ? 180 + ((x + y) / 6) % 3 : 96 + 14 - 4 * t));
        for (int y = t; y < h - t; ++y)
            for (int x : {t, w - 1 - t}) c.set(x, y, uint8_t(edit ? 180 + ((x + y) / 6) % 3 : 96 + 14 - 4 * t));
    }
    return c;
}

Bytes tech_frames() {
    Bytes out;
    Canvas marker(9, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 9; ++x)
            if (std::abs(x - 4) <= (11 - y) * 4 / 11) marker.set(x, y, uint8_t(88 + 7 - y / 4));
    put_frame(out, marker);                                   // 0 speed marker
    put_frame(out, cursor_frame(kWeaponW, kWeaponH, false));  // 1
    put_frame(out, cursor_frame(kWeaponW, kWeaponH, true));   // 2
    put_frame(out, cursor_frame(kLevelW, kLevelH, false));    // 3
    put_frame(out, cursor_frame(kLevelW, kLevelH, true));     // 4
    put_frame(out, Canvas(2, 2, 64 + 4));                     // 5, 6 not drawn
    put_frame(out, Canvas(2, 2, 64 + 4));
    for (int k = 0; k < 4; ++k) put_frame(out, weapon_icon(k, false));  // 7..10
    for (int k = 0; k < 4; ++k) put_frame(out, weapon_icon(k, true));   // 11..14
    for (int n = 0; n < 3; ++n) put_frame(out, gun_icon(n));            // 15..17
    for (int n = 0; n < 3; ++n) put_frame(out, engine_icon(n));         // 18..20
    return out;
}

void generate(demo::Output& out) {
    for (int m = 0; m < 6; ++m) {
        const Theme& t = kThemes[m];
        const Bytes pal = palette_bytes(briefing_palette(t));
        char name[16];
        std::snprintf(name, sizeof name, "bm%03d.pal", m);
        out.disc_file(name, pal);
        std::snprintf(name, sizeof name, "bm%03d.kbd", m);
        const Canvas map = briefing_map(t, m);
        out.disc_file(name, demo::picture_file(map.pattern(), pal));
        std::snprintf(name, sizeof name, "bm%03d.kbt", m);
        const std::string text = dos_text(t.text);
        out.disc_file(name, Bytes(text.begin(), text.end()));
    }
    const Bytes dpal = palette_bytes(data_palette());
    out.disc_file("ktdata.pal", dpal);
    const Canvas dpic = data_picture();
    out.disc_file("ktdata.dat", demo::picture_file(dpic.pattern(), dpal));
    out.disc_file("ktdata.ktf", data_frames());
    const Bytes tpal = palette_bytes(tech_palette());
    out.disc_file("kttech.pal", tpal);
    const Canvas tpic = tech_picture();
    out.disc_file("kttech.dat", demo::picture_file(tpic.pattern(), tpal));
    out.disc_file("kttech.ktf", tech_frames());
}

}  // namespace

DEMO_GENERATOR("rooms", generate);
