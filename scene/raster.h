// The scene library's z-buffer clear, polygon fillers and spans.
//
// Buffers are 640-byte rows of the Viewport; the z-buffer and the drawn-row
// window are the renderer's (engine/base/zbuf.h).
#pragma once

#include <cstdint>

namespace scene {

// Every row from first_drawn_row through last_drawn_row set to 7F7Fh.
void zbuf_clear_hall();
// Convex polygon, one colour, through the z-buffer; spans are the distance
// between the two edges plus one pixel.
void poly_flat_z_hall(uint8_t* buf, const int32_t* xs, const int32_t* ys, const int32_t* zs, int32_t count,
                      int32_t colour);
// The same without a depth test, every row.
void poly_flat_hall(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour);
// Triangle through poly_flat_z_hall, always drawn.
void tri_flat_z_hall(uint8_t* buf, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                     int32_t y2, int32_t z2, int32_t colour);
// One textured, z-buffered span (the renderer's span_textured_z).
void span_textured_z_hall(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t count, int32_t z0, int32_t z1,
                          int32_t y, int32_t u0, int32_t v0, int32_t u1, int32_t v1);
// Textured, z-buffered span with a brightness offset: 16 levels in the low
// nibble, the texel's hue kept, the level held to 0..15.
void span_textured_shade_z_hall(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t count, int32_t z0, int32_t z1,
                                int32_t y, int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t shade);
// The shaded pixel rule of span_textured_shade_z_hall.
uint8_t shade_texel_hall(uint8_t texel, int32_t shade);
// Textured, z-buffered convex polygon with one shade for the whole of it:
// x and depth stepped along the edges in 16.16, texture coordinates exact
// for each row, each row filled with the walkers' own positions (then they
// step) by span_textured_shade_z_hall, |xA - xB| + 1 pixels; rows above 0
// are skipped, odd rows under interlace by the span.
void poly_textured_shade_z(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                           const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count, int32_t shade);

}  // namespace scene
