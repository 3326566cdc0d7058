/*
 * Owns the stages' z-buffer and passes the stage's screen size, centre and focal length to the
 * shared rasteriser and scene renderer. The fillers and model_render take their target from
 * stage_raster_target, which points at the rows in stage_zbuf, so stage_zbuf_alloc has to run
 * before depth-tested drawing and stage_zbuf_clear before each new frame.
 */
#include "filmstage/stage_render.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/trig.h"
#include "platform/fatal.h"
#include "scene/render.h"
#include "scene/store.h"

namespace stage {

int16_t* stage_zbuf[kStageHeight] = {};

namespace {
int16_t* zbuf_block = nullptr;
constexpr size_t kZbufBytes = sizeof(int16_t) * kStageWidth * kStageHeight;
}  // namespace

void stage_zbuf_alloc() {
    if (zbuf_block) return;
    zbuf_block = static_cast<int16_t*>(std::malloc(kZbufBytes));
    if (!zbuf_block) pc::fatal_out_of_memory("the stage z-buffer");
    // The rows lie end to end in one block, which lets the clear work with a single memset.
    for (int r = 0; r < kStageHeight; ++r) stage_zbuf[r] = zbuf_block + r * kStageWidth;
    stage_zbuf_clear();
}

void stage_zbuf_clear() {
    // Bytes of 0x7F make each depth 0x7F7F, or 32639, close to the int16_t maximum, so a cleared
    // pixel counts as far away.
    if (zbuf_block) std::memset(zbuf_block, 0x7F, kZbufBytes);
}

void stage_zbuf_free() {
    std::free(zbuf_block);
    zbuf_block = nullptr;
    for (auto& r : stage_zbuf) r = nullptr;
}

RasterTarget stage_raster_target() {
    return {kStageWidth, kStageWidth, 0, kStageHeight - 1, kStageHeight, false, stage_zbuf, kStageHeight};
}

void point_project(int32_t* ox, int32_t* oy, int32_t* od, int32_t dx, int32_t dy, int32_t dz, int32_t a, int32_t b,
                   int32_t c) {
    // Results are relative to the screen centre: a rotated point (100, 400, 50) gives x = 50, y =
    // 25 and depth 400, which target_draw turns into screen position 210, 75.
    project_point_focal(ox, oy, od, dx, dy, dz, a, b, c, kStageFocal);
}

void stage_poly_flat(uint8_t* buf, const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    poly_flat(stage_raster_target(), buf, xs, ys, count, colour);
}

void stage_poly_textured_z(uint8_t* buf, const uint8_t* texture, const int32_t* xs, const int32_t* ys,
                           const int32_t* zs, const int32_t* us, const int32_t* vs, int32_t count) {
    poly_textured_z(stage_raster_target(), buf, texture, xs, ys, zs, us, vs, count);
}

void stage_span_textured_z(uint8_t* buf, const uint8_t* texture, int32_t x, int32_t n, int32_t za, int32_t zb,
                           int32_t y, int32_t ua, int32_t va, int32_t ub, int32_t vb) {
    span_textured_z(stage_raster_target(), buf, texture, x, n, za, zb, y, ua, va, ub, vb);
}

void model_render(uint8_t* buf, int32_t* ox, int32_t* oy, int32_t* od, int32_t dx, int32_t dy, int32_t dz, int32_t a,
                  int32_t b, int32_t c, int32_t g, int32_t h, int32_t l, int slot) {
    const RasterTarget target = stage_raster_target();
    scene::CameraView view;
    view.focal = kStageFocal;
    view.centre_x = kStageCentreX;
    view.centre_y = kStageCentreY;
    view.negate_first_angle = false;
    view.pixels = buf;
    // view holds the address of the local target, so it must not be kept beyond this call.
    view.raster = &target;
    scene::model_draw_textured(view, ox, oy, od, dx, dy, dz, a, b, c, g, h, l, slot);
}

void model_list_load_16(const char* file) { scene::scene_list_load(file, true); }

}  // namespace stage
