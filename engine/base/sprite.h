// Images (ImageSlot) on a 640-wide picture, colour 0 transparent, clipped to
// columns 0..639 and to the drawn-row window of zbuf.h.
#pragma once

#include <cstdint>

struct ImageSlot;

// Centred on (x, y), scaled by 100 / distance (below 10 counts as 10),
// transposed: image row k becomes a screen column.  Null target: the
// Viewport back buffer.
void sprite_draw_scaled(const ImageSlot* image, int32_t x, int32_t y, int32_t distance, uint8_t* target);
// Unscaled at (x, y) with an anchor mode, each pixel written as
// (pixel + offset) mod 256:
//   0 centred, upright            1 centred, transposed
//   3 top-left corner, transposed 4 bottom-left corner, transposed
//   5 bottom-right corner, transposed;  2, 6 and others draw nothing.
void sprite_draw_anchored(const ImageSlot* image, int32_t x, int32_t y, int32_t mode, int32_t offset, uint8_t* target);
// The value callers pass as target: null, the Viewport back buffer.
uint8_t* sprite_default_buffer();
int32_t zero_stub_e();
