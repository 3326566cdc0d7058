/*
 * Fills the point tables of a wire-frame half sphere once, then turns and projects all the points
 * for each drawing and joins them with coloured lines. arena_dome_build must run before the first
 * arena_dome_draw, because drawing only reads the tables; arena_point gives both the same index. A
 * counter kept in the struct moves on with each drawing and shifts the edge colours.
 */
#include "boss/arena_dome.h"

#include "engine/base/draw2d.h"
#include "engine/base/trig.h"
#include "engine/render/terrain.h"

ArenaDome::~ArenaDome() { delete objects; }

void arena_dome_build(ArenaDome& d, int32_t stage_number) {
    d.stage_number = stage_number;
    const double big = 16.0 * d.unit;
    for (int i = 0; i < ArenaDome::kRings; ++i) {
        const int32_t lat = 10 * i;
        // The sine look-up gives the sine of the negated angle.
        d.heights[i] = int32_t(-(big * double(sin_f(lat))));
        // Rings shrink with latitude: with unit 1000 the radius is about 16000 at latitude 0 and
        // about 8000 at latitude 60.
        const int32_t r = int32_t(big * double(cos_f(lat)));
        for (int m = 0; m < ArenaDome::kMeridians; ++m) {
            const int32_t lon = 18 * m;
            d.x[arena_point(i, m)] = int32_t(big + double(r) * double(cos_f(lon)));
            d.y[arena_point(i, m)] = int32_t(big + double(r) * double(sin_f(lon)));
        }
    }
    d.counter = 0;
}

void arena_dome_load_objects(ArenaDome& d, const char* name) {
    delete d.objects;
    d.objects = new ObjectMap();
    d.objects->load(name);
}

// For i = 2, m = 3 and counter 4 the sum is 3 * 4 * 2 + 2 * 3 + 4 = 34, so the index is 4.
int32_t arena_quad_colour(int32_t i, int32_t m, int32_t counter) {
    return ((m % 7) * (m + 1) * i + (i % 3) * (i + 1) + counter) % 10;
}

void arena_dome_draw(ArenaDome& d, int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch) {
    // 25000 is a multiple of 10, so the colours step on evenly when the counter goes from 24999 to
    // 0.
    d.counter = (d.counter + 1) % 25000;
    // Every point projected once; the quads share their corners.
    constexpr int kN = ArenaDome::kPoints;
    int32_t px[kN], py[kN], depth[kN];
    for (int m = 0; m < ArenaDome::kMeridians; ++m)
        for (int ring = 0; ring < ArenaDome::kRings; ++ring) {
            const int p = arena_point(ring, m);
            // Unsigned subtraction wraps, where a signed overflow would be undefined.
            px[p] = int32_t(uint32_t(d.x[p]) - uint32_t(cx));
            py[p] = int32_t(uint32_t(d.y[p]) - uint32_t(cy));
            depth[p] = int32_t(uint32_t(d.heights[ring]) - uint32_t(cz));
        }
    turn_project_points(turn_of(heading, roll, pitch), kViewFocal, kN, px, py, depth, px, py, depth);
    for (int m = 0; m < ArenaDome::kMeridians - 1; ++m) {
        // A quad spans rings i and i + 1, so the last one ends at ring 8 and the top above 80
        // degrees stays open.
        for (int i = 0; i < ArenaDome::kRings - 2; ++i) {
            const int corners[4] = {arena_point(i, m), arena_point(i, m + 1), arena_point(i + 1, m + 1),
                                    arena_point(i + 1, m)};
            int32_t sx[4], sy[4];
            bool behind = false;
            for (int k = 0; k < 4; ++k) {
                const int p = corners[k];
                if (depth[p] < 0) behind = true;
                sx[k] = 320 + px[p];
                sy[k] = 200 - py[p];
            }
            if (behind) continue;
            const int32_t k = arena_quad_colour(i, m, d.counter);
            draw_line(sx[0], sy[0], sx[1], sy[1], d.colours[k]);
            draw_line(sx[1], sy[1], sx[2], sy[2], d.colours[(k + 2) % 10]);
            draw_line(sx[2], sy[2], sx[3], sy[3], d.colours[(k + 3) % 10]);
            draw_line(sx[3], sy[3], sx[0], sy[0], d.colours[(k + 1) % 10]);
        }
    }
}
