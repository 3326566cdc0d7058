// Mission program files: the gun tracer frames gun00..gun02.ktf (the
// cockpit images screen00.ktf come from gen_cockpit.cpp).
//
// Images of these files are drawn transposed (image rows become screen
// columns), so each one is made from a screen-oriented pattern here.
#include <cstdio>
#include <functional>

#include "tools/mkdemo/demo.h"

namespace {

using demo::Bytes;
using demo::Pattern;

void put_image(Bytes& out, int cols, int rows, const Pattern& f) { demo::put_ktf_image(out, cols, rows, f); }

constexpr uint8_t shade(int hue, int s) { return demo::ramp_colour(hue, s & 15); }

Pattern disc(int size, int hue, int bright) {
    return [=](int x, int y) -> uint8_t {
        const int c = size / 2, dx = x - c, dy = y - c, r2 = dx * dx + dy * dy, rr = c * c;
        if (r2 > rr) return 0;
        const int s = bright - (r2 * 6) / (rr ? rr : 1);
        return shade(hue, s < 1 ? 1 : s);
    };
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
    for (int level = 0; level < 3; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "gun%02d.ktf", level);
        out.disc_file(name, gun_images(level));
    }
}

}  // namespace

DEMO_GENERATOR("mission", generate);
