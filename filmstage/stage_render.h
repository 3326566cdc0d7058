// The shooting stages' 3D drawing: the 320 x 200 z-buffer, the projection
// with focal length 200, the model renderer over the scene library's 16
// slots and the two polygon fillers, all on the stage screen.
#pragma once

#include <cstdint>

#include "engine/base/raster.h"

namespace stage {

constexpr int32_t kStageWidth = 320;
constexpr int32_t kStageHeight = 200;
constexpr int32_t kStageCentreX = 160;
constexpr int32_t kStageCentreY = 100;
constexpr int32_t kStageFocal = 200;

// 200 rows of 320 depths; null rows until stage_zbuf_alloc.
extern int16_t* stage_zbuf[kStageHeight];

// Allocates the rows (cleared); a second call keeps them.
void stage_zbuf_alloc();
void stage_zbuf_clear();
void stage_zbuf_free();

// The stage screen as a filler target: pitch and width 320, rows 0..199.
RasterTarget stage_raster_target();

// rotate_point, then x * 200 / m and z * 200 / m with m the largest of the
// three magnitudes (1 when all are 0); the depth is the rotated y.
void point_project(int32_t* ox, int32_t* oy, int32_t* od, int32_t dx, int32_t dy, int32_t dz, int32_t a, int32_t b,
                   int32_t c);

// The renderer's fillers on the stage target.
void stage_poly_flat(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour);
void stage_poly_textured_z(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                           const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count);
void stage_span_textured_z(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t za, int32_t zb,
                           int32_t y, int32_t ua, int32_t va, int32_t ub, int32_t vb);

// Projects the model centre into the outputs (before the screen centre is
// added) and draws the slot's model textured into buf, the model angles
// used as given.  An empty slot (no texture coordinates, or a slot number
// outside 0..15) leaves the outputs alone; a centre at a depth below 1 or
// beyond the draw distance is projected but not drawn.
void model_render(uint8_t* buf, int32_t* ox, int32_t* oy, int32_t* od, int32_t dx, int32_t dy, int32_t dz, int32_t a,
                  int32_t b, int32_t c, int32_t g, int32_t h, int32_t l, int slot);

// The model list (pairs of model and texture names; "!" skips a slot, "~"
// ends the list, a used slot keeps its model); draw distance 20000.
// The slots are freed with scene::models_free_16.
void model_list_load_16(const char* file);

}  // namespace stage
