// The cockpit pictures: "screen00.ktf" (the panel frame with its radar scope
// and instrument wells, the instruments, lamps, weapon pictures and digits,
// fireball frames 46..55) and the result-screen pictures "complet.ktf" and
// "fail.ktf", one bare image each (16-bit width, 16-bit height, pixels; no
// size word), drawn transposed and centred at (320, 50) over the last frame
// of the mission.  Their lettering uses the highlight colours 249 (white),
// 250 (gold) and 251 (amber) that the screens ramp in.
//
// Every image is drawn transposed (image rows become screen columns), so
// each is made here from a screen-oriented pattern.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <utility>
#include <map>
#include <string>

#include "tools/mkdemo/demo.h"

namespace {

using demo::Bytes;

// ---------------------------------------------------------------- screen00.ktf

using demo::Pattern;

constexpr uint8_t shade(int hue, int s) { return demo::ramp_colour(hue, s < 1 ? 1 : (s > 15 ? 15 : s)); }

void put_image(Bytes& out, int cols, int rows, const Pattern& f) { demo::put_ktf_image(out, cols, rows, f); }

uint32_t noise(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

bool inside(int x, int y, int x1, int y1, int x2, int y2) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }

// A recessed well: dark floor, shadowed top-left rim, lit bottom-right rim.
bool well(int x, int y, int x1, int y1, int x2, int y2, int floor_hue, uint8_t& c) {
    if (!inside(x, y, x1 - 1, y1 - 1, x2 + 1, y2 + 1)) return false;
    if (x == x1 - 1 || y == y1 - 1) c = shade(0, 1);
    else if (x == x2 + 1 || y == y2 + 1) c = shade(0, 9);
    else c = shade(floor_hue, 1 + int(noise(x, y) % 2));
    return true;
}

constexpr int kPanelTop = 304;
constexpr int kScopeX1 = 486, kScopeY1 = 264, kScopeX2 = 597, kScopeY2 = 346;  // the radar window
constexpr int kHousingX1 = 474, kHousingX2 = 609, kHousingTop = 252;

// The whole cockpit frame in screen coordinates; the three frame images
// are windows of it, so they meet without seams.
uint8_t cockpit_pixel(int x, int y) {
    uint8_t c = 0;
    // Radar scope: dark green glass with range rings and a cross.
    if (inside(x, y, kScopeX1, kScopeY1, kScopeX2, kScopeY2)) {
        const int dx = x - 541, dy = y - 305, r2 = dx * dx + dy * dy;
        for (int r : {14, 28, 42})
            if (std::abs(r2 - r * r) <= r) return shade(5, 6);
        if (dx == 0 || dy == 0) return shade(5, 4);
        return shade(5, 1 + int(noise(x, y) % 2));
    }
    if (inside(x, y, kScopeX1 - 3, kScopeY1 - 3, kScopeX2 + 3, kScopeY2 + 3))
        return (x < kScopeX1 - 1 || y < kScopeY1 - 1) ? shade(0, 2) : shade(0, 11);
    // The housing that carries the scope above the panel line.
    if (y < kPanelTop) {
        if (!inside(x, y, kHousingX1, kHousingTop, kHousingX2, kPanelTop)) return 0;
        if (y == kHousingTop || x == kHousingX1) return shade(0, 12);
        if (x == kHousingX2) return shade(0, 3);
        return shade(0, 5 + int(noise(x, y) % 2));
    }
    // Panel top edge and bevel, the foot.
    if (y == kPanelTop) return shade(0, 13);
    if (y <= kPanelTop + 2) return shade(0, 9);
    if (y >= 396) return shade(0, 2);
    // Instrument wells: gun heat, health, weapon display, lamps.
    if (well(x, y, 167, 309, 263, 321, 0, c)) return c;
    if (well(x, y, 336, 317, 359, 369, 0, c)) return c;
    if (well(x, y, 390, 312, 476, 394, 0, c)) return c;
    for (auto [lx, ly] : {std::pair{197, 330}, std::pair{185, 362}, std::pair{94, 328}, std::pair{351, 332}}) {
        const int dx = x - lx, dy = y - ly, r2 = dx * dx + dy * dy;
        if (r2 <= 64) return r2 >= 49 ? shade(0, dx + dy > 0 ? 10 : 2) : shade(0, 1);
    }
    // Rivets along the top and the foot.
    if ((y == kPanelTop + 7 || y == 390) && (x % 40) >= 19 && (x % 40) <= 20) return shade(0, 11);
    // Brushed dark metal with a seam between the sections.
    if (x == 219 || x == 220 || x == 429 || x == 430) return shade(0, 2);
    return shade(0, 4 + int(noise(x / 3, y) % 2));
}

// Frame image: screen columns x0..x0+cols-1, rows y0..399.
Pattern frame_window(int x0, int y0) {
    return [=](int col, int row) { return cockpit_pixel(x0 + col, y0 + row); };
}

// Seven-segment LCD digits on a dark plate, 10 x 14.
const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
Pattern digit(int d) {
    return [d](int x, int y) -> uint8_t {
        const uint8_t m = kSegments[d];
        const int gx = x - 1, gy = y - 1;  // 8 x 12 glyph inside the plate
        bool on = false;
        if (gx >= 0 && gx < 8 && gy >= 0 && gy < 12) {
            const bool top = gy == 0, mid = gy == 5 || gy == 6, bot = gy == 11;
            const bool left = gx <= 1, right = gx >= 6, upper = gy <= 5, lower = gy >= 6;
            on = (top && (m & 0x01)) || (right && upper && (m & 0x02)) || (right && lower && (m & 0x04)) ||
                 (bot && (m & 0x08)) || (left && lower && (m & 0x10)) || (left && upper && (m & 0x20)) ||
                 (mid && (m & 0x40));
        }
        return on ? shade(5, 14) : shade(0, 1);
    };
}

Pattern disc(int size, int hue, int bright) {
    return [=](int x, int y) -> uint8_t {
        const int c = size / 2, dx = x - c, dy = y - c, r2 = dx * dx + dy * dy, rr = c * c;
        if (r2 > rr) return 0;
        return shade(hue, bright - (r2 * 6) / (rr ? rr : 1));
    };
}

Pattern solid(int hue, int s) {
    return [=](int, int) { return shade(hue, s); };
}

// A missile silhouette pointing right: body, nose, fins, a flame in phase 1.
Pattern missile_icon(int cols, int rows, int hue, int phase) {
    return [=](int x, int y) -> uint8_t {
        const int cy = rows / 2;
        const bool body = std::abs(y - cy) <= 1 && x >= 4 && x < cols - 5;
        const bool nose = x >= cols - 5 && x < cols - 1 && std::abs(y - cy) <= (cols - 1 - x) / 2;
        const bool fin = x >= 4 && x <= 8 && std::abs(y - cy) <= 5 - (x - 4);
        const bool flame = x < 4 && std::abs(y - cy) <= (phase ? 1 : 0) && (phase || x >= 2);
        if (flame) return shade(phase ? 3 : 2, 15);
        if (nose) return shade(hue, 14);
        if (body || fin) return shade(hue, 10 + (y == cy ? 2 : 0));
        return 0;
    };
}

// Fireball frame f: a hot core that grows, cools and breaks up.
Pattern fireball(int size, int f) {
    return [=](int x, int y) -> uint8_t {
        const int c = size / 2, dx = x - c, dy = y - c, r2 = dx * dx + dy * dy, rr = c * c;
        if (r2 > rr) return 0;
        if (f >= 6 && noise(x + 17 * f, y) % 10 < uint32_t(f - 4)) return 0;  // smoke breaking up
        const int heat = 15 - (r2 * 8) / (rr ? rr : 1) - f / 2;
        const int hue = heat > 11 ? 3 : (heat > 7 ? 2 : (f >= 7 ? 0 : 1));
        return shade(hue, heat + 2);
    };
}

Bytes screen_images() {
    Bytes out;
    for (int d = 0; d < 10; ++d) put_image(out, 10, 14, digit(d));  // 0-9
    const int weapon_hue[4] = {7, 4, 2, 12};
    for (int w = 0; w < 4; ++w) put_image(out, 30, 8, missile_icon(30, 8, weapon_hue[w], 0));  // 10-13
    auto segment = [](int hue) {
        return Pattern([hue](int x, int y) -> uint8_t { return x == 2 ? 0 : shade(hue, y == 0 ? 15 : 12); });
    };
    // clang-format off
    put_image(out, 3, 8, segment(5));  // 14 heat: low
    put_image(out, 3, 8, segment(3));  // 15 middle
    put_image(out, 3, 8, segment(1));  // 16 high
    put_image(out, 10, 10, disc(10, 1, 15));  // 17 overheat lamp
    put_image(out, 10, 10, disc(10, 5, 15));  // 18 accelerate lamp
    for (int w = 0; w < 4; ++w) put_image(out, 40, 14, missile_icon(40, 14, weapon_hue[w], 0));  // 19-22
    put_image(out, 220, 400 - kPanelTop, frame_window(0, kPanelTop));      // 23 left
    put_image(out, 210, 400 - kPanelTop, frame_window(220, kPanelTop));    // 24 middle
    put_image(out, 220, 400 - kHousingTop, frame_window(420, kHousingTop));  // 25 right, with the scope
    for (int w = 0; w < 4; ++w)
        for (int ph = 0; ph < 2; ++ph) put_image(out, 50, 20, missile_icon(50, 20, weapon_hue[w], ph));  // 26-33
    put_image(out, 12, 12, disc(12, 2, 15));  // 34 hit and danger lamp
    for (int i = 35; i <= 38; ++i) put_image(out, 2, 2, solid(0, 4));  // not drawn by the panel
    put_image(out, 16, 48, [](int x, int y) -> uint8_t {  // 39 health gauge: a slot with a scale
        if (x == 0 || y == 0) return shade(0, 2);
        if (x == 15 || y == 47) return shade(0, 10);
        if (x <= 3 && y % 4 == 1) return shade(0, 12);
        return shade(0, 1);
    });
    put_image(out, 6, 2, solid(5, 15));   // 40 top segment
    put_image(out, 6, 2, solid(1, 15));   // 41 top segment, low
    put_image(out, 6, 2, [](int, int y) { return shade(5, y == 0 ? 11 : 8); });  // 42 segment
    put_image(out, 6, 2, [](int, int y) { return shade(1, y == 0 ? 11 : 8); });  // 43 segment, low
    put_image(out, 2, 2, solid(0, 4));        // 44 not drawn by the panel
    put_image(out, 10, 10, disc(10, 1, 13));  // 45 low-health lamp
    for (int f = 0; f < 10; ++f) {            // 46-55 fireball frames
        const int size = 10 + 4 * f;
        put_image(out, size, size, fireball(size, f));
    }
    // clang-format on
    return out;
}

// At most 320 x 100, so the picture fits the 640-wide mission screens and
// the 320-wide stage screens alike.
constexpr int kCols = 320;  // screen columns the picture covers
constexpr int kRows = 84;   // screen rows
constexpr int kScale = 2;

// Screen-oriented picture: a bevelled plate with the caption in the
// highlight colours, its top rows white, the middle gold, the foot amber.
Bytes result_picture(const std::string& caption, int plate_hue) {
    std::array<std::array<uint8_t, kCols>, kRows> px{};
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x) {
            const int edge = std::min(std::min(x, kCols - 1 - x), std::min(y, kRows - 1 - y));
            uint8_t c = 0;
            if (edge < 2) c = uint8_t(plate_hue << 4 | 12);
            else if (edge < 5) c = uint8_t(plate_hue << 4 | 8);
            else c = uint8_t(plate_hue << 4 | (2 + ((x + y) / 6) % 2));
            px[size_t(y)][size_t(x)] = c;
        }
    // The drop shadow: the plate's shade 1, or 0 where shade 1 is a sight colour.
    const int shadow = demo::sight_colour(plate_hue << 4 | 1) ? plate_hue << 4 : plate_hue << 4 | 1;
    const int text_w = int(caption.size()) * 8 * kScale;
    const int x0 = (kCols - text_w) / 2, y0 = (kRows - 16 * kScale) / 2;
    for (size_t k = 0; k < caption.size(); ++k) {
        const auto& glyph = demo::ascii_glyph(caption[k]);
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx) {
                if (!(glyph[size_t(gy)] & (0x80 >> gx))) continue;
                const uint8_t c = gy < 6 ? 249 : (gy < 11 ? 250 : 251);
                for (int sy = 0; sy < kScale; ++sy)
                    for (int sx = 0; sx < kScale; ++sx) {
                        const int x = x0 + (int(k) * 8 + gx) * kScale + sx, y = y0 + gy * kScale + sy;
                        px[size_t(y)][size_t(x)] = c;
                        // A dark drop shadow one pixel down and right.
                        if (y + 2 < kRows && x + 2 < kCols && px[size_t(y + 2)][size_t(x + 2)] < 249)
                            px[size_t(y + 2)][size_t(x + 2)] = uint8_t(shadow);
                    }
            }
    }
    // Transposed: image row i is screen column i, image column j screen row j.
    Bytes out;
    const int w = kRows, h = kCols;
    pc::append_u16le(out, uint32_t(w));
    pc::append_u16le(out, uint32_t(h));
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) demo::put8(out, px[size_t(j)][size_t(i)]);
    return out;
}

void generate(demo::Output& out) {
    out.disc_file("screen00.ktf", screen_images());
    out.disc_file("complet.ktf", result_picture("MISSION COMPLETE", 1));
    out.disc_file("fail.ktf", result_picture("MISSION FAILED", 0));
}

}  // namespace

// Named to run after "mission", whose first cockpit images these replace.
DEMO_GENERATOR("mission_cockpit", generate);
