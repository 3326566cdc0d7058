// Convex-polygon fillers into a 640-byte-wide picture.
//
// Each filler walks the two edge chains of a convex polygon (corners in
// order, either direction) row by row in 16.16 fixed point and hands each row
// to a span routine.  Depths and texture coordinates are interpolated linearly
// in screen space.  Every filler obeys the drawn-row window of zbuf.h and
// never touches columns outside 0..639.  A texture is 256 x 256 bytes, texel
// (u, v) at byte v * 256 + u, both coordinates wrapping.
#pragma once

#include <cstdint>

constexpr int kPictureWidth = 640;

// Where a filler draws: rows of `pitch` bytes, columns 0..width-1, rows
// first_row..last_row; a polygon whose top row is at top_limit or below is
// skipped whole.  Depth-tested spans use zbuf[row] (rows 0..zbuf_rows-1; a
// missing row is not drawn).  Under interlace odd rows are left alone.
struct RasterTarget {
    int32_t pitch;
    int32_t width;
    int32_t first_row;
    int32_t last_row;
    int32_t top_limit;
    bool interlace;
    int16_t* const* zbuf;
    int32_t zbuf_rows;
    // Rows of zbuf still to be cleared (zbuf_clear_on_use), or null.
    const uint8_t* zbuf_waiting = nullptr;
};

// The 640 x 400 screen with the renderer's z-buffer and drawn-row window,
// which every filler without a target argument draws into.
RasterTarget screen_raster_target();

// ---------------------------------------------------------------- spans
// x is the first column, n the pixel count, row the screen row; start and end
// values belong to the first and last pixel.
void span_flat_z(uint8_t* buf, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row, int32_t colour);
void span_hue(uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t colour);
void span_shade(uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t delta);
void span_textured_keyed(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0,
                         int32_t v0, int32_t u1, int32_t v1);
void span_textured(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row, int32_t u0, int32_t v0,
                   int32_t u1, int32_t v1);
void span_textured_z(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row,
                     int32_t u0, int32_t v0, int32_t u1, int32_t v1);
void span_textured_z_tinted(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0, int32_t z1,
                            int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t base);
// Screen door: every other pixel from the span's first pixel, by row parity.
void span_dither(uint8_t* first, int32_t colour, int32_t n, int32_t row);

// ---------------------------------------------------------------- polygons
void poly_flat_z(uint8_t* buf, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count, int32_t colour);
void poly_hue(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour);
void poly_shade(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t delta);
void poly_textured_keyed(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* us,
                         const int32_t* vs, int32_t count);
void poly_textured(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* us,
                   const int32_t* vs, int32_t count);
void poly_textured_z(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* zs,
                     const int32_t* us, const int32_t* vs, int32_t count);
void poly_textured_z_exact(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                           const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count);
void poly_textured_z_tinted(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                            const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count, int32_t base);
void poly_flat(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour);
void poly_dither(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour);
// True when poly_textured_z can show no pixel of any polygon whose corners
// lie in columns x0..x1, rows y0..y1 and depths zmin..zmax, every value in
// -2^14..2^14-1: every stored depth of the rows y0..y1-1 (a polygon's bottom
// row is not drawn) in those columns lies at or in front of zmin.  False when
// not sure: rows waiting for their clear, zmin < 1, values out of range.
bool depth_box_hidden(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t zmin, int32_t zmax);

// ---------------------------------------------------------------- on a target
void span_flat_z(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t z0, int32_t z1, int32_t row,
                 int32_t colour);
void span_hue(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t colour);
void span_shade(const RasterTarget& t, uint8_t* buf, int32_t x, int32_t n, int32_t row, int32_t delta);
void span_textured_keyed(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row,
                         int32_t u0, int32_t v0, int32_t u1, int32_t v1);
void span_textured(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t row,
                   int32_t u0, int32_t v0, int32_t u1, int32_t v1);
void span_textured_z(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t z0,
                     int32_t z1, int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1);
void span_textured_z_tinted(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n,
                            int32_t z0, int32_t z1, int32_t row, int32_t u0, int32_t v0, int32_t u1, int32_t v1,
                            int32_t base);
void poly_flat_z(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, const int32_t* zs,
                 int32_t count, int32_t colour);
void poly_hue(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour);
void poly_shade(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count,
                int32_t delta);
void poly_textured_keyed(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                         const int32_t* ys, const int32_t* us, const int32_t* vs, int32_t count);
void poly_textured(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                   const int32_t* us, const int32_t* vs, int32_t count);
void poly_textured_z(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                     const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count);
bool depth_box_hidden(const RasterTarget& t, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t zmin,
                      int32_t zmax);
void poly_textured_z_exact(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                           const int32_t* ys, const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count);
void poly_textured_z_tinted(const RasterTarget& t, uint8_t* buf, const uint8_t* texture, const int32_t* xs,
                            const int32_t* ys, const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count,
                            int32_t base);
void poly_flat(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count,
               int32_t colour);
void poly_dither(const RasterTarget& t, uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count,
                 int32_t colour);

// ---------------------------------------------------------------- rows of poly_textured
// The spans poly_textured would hand to span_textured, without drawing: for
// every row y it draws (in the target's window, odd rows left out under
// interlace) the first column x, the pixel count n and the texture
// coordinates of the first and last pixel.  us and vs may be null: the
// coordinates are then 0.
struct TexturedSpan {
    int32_t x, n, u0, v0, u1, v1;
};
using TexturedSpanFn = void (*)(void* context, int32_t y, const TexturedSpan& span);
void poly_textured_spans(const RasterTarget& t, const int32_t* xs, const int32_t* ys, const int32_t* us,
                         const int32_t* vs, int32_t count, TexturedSpanFn row, void* context);
// span_textured's and span_textured_z's per-pixel step of a value over n > 0
// pixels, in 16.16.
int32_t span_value_step(int32_t c0, int32_t c1, int32_t n);

// ---------------------------------------------------------------- coverage
// The first run of rows that poly_textured (with a texture) or poly_flat
// would fill across every column of the target, as first..last; first > last
// when there is none.  Nothing is drawn.
struct RowRun {
    int32_t first = 1, last = 0;
};
RowRun poly_textured_full_rows(const RasterTarget& t, const int32_t* xs, const int32_t* ys, int32_t count);
RowRun poly_flat_full_rows(const RasterTarget& t, const int32_t* xs, const int32_t* ys, int32_t count);

// ---------------------------------------------------------------- triangles
// Twice the signed area: positive when the corners run clockwise on the
// screen (rows grow downward), zero when collinear.
int32_t tri_winding(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// These draw only when tri_winding >= 0 (clockwise or collinear) ...
void tri_flat(uint8_t* buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void tri_flat_z_cw(uint8_t* buf, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                   int32_t y2, int32_t z2, int32_t colour);
void tri_textured_z(uint8_t* buf, const uint8_t* texture, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1,
                    int32_t z1, int32_t x2, int32_t y2, int32_t z2, int32_t u0, int32_t v0, int32_t u1, int32_t v1,
                    int32_t u2, int32_t v2);
void tri_textured(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys, const int32_t* unused,
                  const int32_t* us, const int32_t* vs);
// ... and this one always draws.
void tri_flat_z(uint8_t* buf, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                int32_t y2, int32_t z2, int32_t colour);
