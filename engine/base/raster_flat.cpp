// The flat family of polygon fillers (family F of raster_walk.h): flat,
// depth-tested flat, hue, shade and dither.
#include "engine/base/raster.h"

#include "engine/base/raster_spans.h"

// Fills polygons with one colour, or recolours the pixels already there, a row at a time. Each
// target form gives walk a callback in which row_f turns the two walkers into a RowF, drawn by a
// shared row routine or by memset. The screen forms only add screen_target(), and the triangle
// forms pack their corners into arrays for the screen forms. Depths are tested and stored by the
// flat_z fillers alone; the others draw regardless of depth.
void poly_flat_z(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, const int32_t* zs,
                 int32_t count, int32_t colour) {
    walk<true, true>(t, xs, ys, zs, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<2, false>(t, y, a, b, r)) flat_z_row(t, buf, r.start, r.n, r.z0, r.z1, y, colour);
    });
}

// Takes the high four bits from colour and keeps each pixel's low four: colour 0x57 over pixel
// 0x3A gives 0x5A.
void poly_hue(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count,
              int32_t colour) {
    walk<false, true>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<1, false>(t, y, a, b, r)) hue_row(t, buf, r.start, r.n, y, colour);
    });
}

// Adds delta to each pixel's low four bits and clamps them to 0..15, the high four untouched: 0x3A
// becomes 0x3F with delta 9 and 0x30 with delta -12.
void poly_shade(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count,
                int32_t delta) {
    walk<false, true>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        if (row_f<1, false>(t, y, a, b, r)) shade_row(t, buf, r.start, r.n, y, delta);
    });
}

void poly_flat(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count,
               int32_t colour) {
    const uint8_t c = uint8_t(colour);
    walk<false, true>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        // r.n is tested before the cast because a negative count as size_t would send memset far
        // past the row. Nothing clips after row_f here.
        if (row_f<1, true>(t, y, a, b, r) && r.n > 0) std::memset(buf + y * t.pitch + r.start, c, size_t(r.n));
    });
}

void poly_dither(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count,
                 int32_t colour) {
    walk<false, true>(t, xs, ys, nullptr, count, [&](int32_t y, const Walker& a, const Walker& b) {
        RowF r;
        // Even rows start on the span's first pixel and odd rows on its second, so the pattern
        // follows the polygon's left edge, not the screen columns.
        if (row_f<1, true>(t, y, a, b, r)) dither_row(buf + y * t.pitch + r.start, colour, r.n, y);
    });
}

// ---------------------------------------------------------------- the screen

void poly_flat_z(uint8_t* buf, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count, int32_t colour) {
    poly_flat_z(screen_target(), buf, xs, ys, zs, count, colour);
}

void poly_hue(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    poly_hue(screen_target(), buf, xs, ys, count, colour);
}

void poly_shade(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t delta) {
    poly_shade(screen_target(), buf, xs, ys, count, delta);
}

void poly_flat(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    poly_flat(screen_target(), buf, xs, ys, count, colour);
}

void poly_dither(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    poly_dither(screen_target(), buf, xs, ys, count, colour);
}

// ---------------------------------------------------------------- triangles

void tri_flat(uint8_t* buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    // Only a negative winding is dropped; zero still goes on to the walk.
    if (winding(x0, y0, x1, y1, x2, y2) < 0) return;
    const int32_t xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    poly_flat(buf, xs, ys, 3, colour);
}

void tri_flat_z_cw(uint8_t* buf, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                   int32_t y2, int32_t z2, int32_t colour) {
    // tri_flat_z makes no such test and draws both windings.
    if (winding(x0, y0, x1, y1, x2, y2) < 0) return;
    tri_flat_z(buf, x0, y0, z0, x1, y1, z1, x2, y2, z2, colour);
}

void tri_flat_z(uint8_t* buf, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                int32_t y2, int32_t z2, int32_t colour) {
    const int32_t xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, zs[3] = {z0, z1, z2};
    poly_flat_z(buf, xs, ys, zs, 3, colour);
}
