// Mission program files: the gun tracer frames gun00..gun02.ktf and the
// cockpit images screen00.ktf (instruments 0..45, fireball frames 46..55).
//
// Images of these files are drawn transposed (image rows become screen
// columns), so each one is made from a screen-oriented pattern here.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "tools/mkdemo/demo.h"

namespace {

using demo::Bytes;
using Pattern = std::function<uint8_t(int col, int row)>;

// One .ktf record covering cols x rows screen pixels.
void put_image(Bytes& out, int cols, int rows, const Pattern& f) {
    const int w = rows, h = cols;  // transposed
    demo::put32(out, uint32_t(4 + w * h));
    demo::put16(out, uint32_t(w));
    demo::put16(out, uint32_t(h));
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) demo::put8(out, f(i, j));
}

constexpr uint8_t shade(int hue, int s) { return uint8_t((hue << 4) | (s & 15)); }

// Seven-segment digits, 8 x 12.
const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
uint8_t digit_pixel(int d, int x, int y) {
    const uint8_t m = kSegments[d];
    const bool top = y == 0, mid = y == 5 || y == 6, bot = y == 11;
    const bool left = x == 0 || x == 1, right = x == 6 || x == 7;
    const bool upper = y <= 5, lower = y >= 6;
    bool on = false;
    if (top && (m & 0x01)) on = true;
    if (right && upper && (m & 0x02)) on = true;
    if (right && lower && (m & 0x04)) on = true;
    if (bot && (m & 0x08)) on = true;
    if (left && lower && (m & 0x10)) on = true;
    if (left && upper && (m & 0x20)) on = true;
    if (mid && (m & 0x40)) on = true;
    return on ? shade(1, 15) : 0;
}

Pattern box(int cols, int rows, uint8_t fill, uint8_t edge) {
    return [=](int x, int y) -> uint8_t {
        return (x == 0 || y == 0 || x == cols - 1 || y == rows - 1) ? edge : fill;
    };
}

Pattern disc(int size, int hue, int bright) {
    return [=](int x, int y) -> uint8_t {
        const int c = size / 2, dx = x - c, dy = y - c, r2 = dx * dx + dy * dy, rr = c * c;
        if (r2 > rr) return 0;
        const int s = bright - (r2 * 6) / (rr ? rr : 1);
        return shade(hue, s < 1 ? 1 : s);
    };
}

// A missile silhouette for the weapon images: body, nose and fins.
Pattern missile_icon(int cols, int rows, int hue, int phase) {
    return [=](int x, int y) -> uint8_t {
        const int cy = rows / 2;
        const bool body = std::abs(y - cy) <= 1 && x >= 3 && x < cols - 4;
        const bool nose = x >= cols - 4 && x < cols - 1 && std::abs(y - cy) <= (cols - 1 - x) / 2;
        const bool fin = x >= 3 && x <= 6 && std::abs(y - cy) <= 4 - (x - 3);
        const bool flame = phase && x < 3 && std::abs(y - cy) <= 1;
        if (flame) return shade(4, 15);
        if (nose) return shade(hue, 15);
        if (body || fin) return shade(hue, 11);
        return 0;
    };
}

Bytes screen_images() {
    Bytes out;
    for (int d = 0; d < 10; ++d) put_image(out, 8, 12, [d](int x, int y) { return digit_pixel(d, x, y); });
    const int weapon_hue[4] = {1, 2, 3, 5};
    for (int w = 0; w < 4; ++w) put_image(out, 30, 12, missile_icon(30, 12, weapon_hue[w], 0));  // 10-13
    put_image(out, 3, 8, box(3, 8, shade(2, 12), shade(2, 8)));   // 14 heat low
    put_image(out, 3, 8, box(3, 8, shade(3, 13), shade(3, 9)));   // 15 heat middle
    put_image(out, 3, 8, box(3, 8, shade(4, 14), shade(4, 10)));  // 16 heat high
    put_image(out, 10, 10, disc(10, 4, 15));                       // 17 overheat lamp
    put_image(out, 10, 10, disc(10, 2, 15));                       // 18 accelerate lamp
    for (int w = 0; w < 4; ++w) put_image(out, 40, 14, missile_icon(40, 14, weapon_hue[w], 0));  // 19-22
    // The cockpit frame along the bottom: left, middle, right.
    auto frame = [](int variant) -> Pattern {
        return [=](int x, int y) -> uint8_t {
            if (y < 3) return shade(0, 12);
            const int v = 5 + ((x / 16 + y / 16 + variant) & 1);
            return shade(0, v);
        };
    };
    put_image(out, 220, 80, frame(0));  // 23
    put_image(out, 210, 80, frame(1));  // 24
    put_image(out, 220, 80, frame(0));  // 25
    for (int w = 0; w < 4; ++w)
        for (int ph = 0; ph < 2; ++ph) put_image(out, 50, 20, missile_icon(50, 20, weapon_hue[w], ph));  // 26-33
    put_image(out, 12, 12, disc(12, 4, 15));  // 34 hit / danger lamp
    for (int i = 35; i <= 38; ++i) put_image(out, 4, 4, box(4, 4, shade(0, 4), shade(0, 6)));  // unused
    put_image(out, 16, 48, box(16, 48, shade(0, 3), shade(0, 9)));  // 39 health gauge
    put_image(out, 8, 2, box(8, 2, shade(2, 15), shade(2, 15)));    // 40 top, normal
    put_image(out, 8, 2, box(8, 2, shade(4, 15), shade(4, 15)));    // 41 top, low
    put_image(out, 8, 2, box(8, 2, shade(2, 10), shade(2, 10)));    // 42 normal
    put_image(out, 8, 2, box(8, 2, shade(4, 10), shade(4, 10)));    // 43 low
    put_image(out, 4, 4, box(4, 4, shade(0, 4), shade(0, 6)));      // 44 unused
    put_image(out, 10, 10, disc(10, 4, 12));                         // 45 danger lamp
    // Fireball frames 46..55, growing and cooling.
    for (int f = 0; f < 10; ++f) {
        const int size = 8 + 4 * f;
        put_image(out, size, size, disc(size, f < 5 ? 3 : 4, 15 - f / 2));
    }
    return out;
}

// Tracer frames: 0..3 the left-hand tracer, 4..7 the right-hand one,
// shrinking as they fly toward the sight.
Bytes gun_images(int level) {
    Bytes out;
    const int hue = level == 1 ? 2 : 3;  // level 1 swaps red and blue of 41..47 anyway
    for (int side = 0; side < 2; ++side)
        for (int f = 0; f < 4; ++f) {
            const int size = 4 + (3 - f) * 3 + level * 2;
            put_image(out, size, size, disc(size, hue, 15));
        }
    return out;
}

void generate(demo::Output& out) {
    out.disc_file("screen00.ktf", screen_images());
    for (int level = 0; level < 3; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "gun%02d.ktf", level);
        out.disc_file(name, gun_images(level));
    }
}

}  // namespace

DEMO_GENERATOR("mission", generate);
