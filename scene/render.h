// Renderers of the 16-slot model store: flat-shaded and textured models
// placed relative to a camera, a textured model at a screen point, and two
// wireframes.  Filled models go through the z-buffer into the Viewport's
// back buffer; no faces are sorted.
#pragma once

#include <cstdint>

#include "engine/base/raster.h"

namespace scene {

// Screen centre of the two camera renderers (the Viewport's).
constexpr int32_t kCentreX = 320;
constexpr int32_t kCentreY = 200;

// Where and how the textured camera renderer draws.  The default is the
// hall's: focal length 400 about (320, 200), the first model angle negated,
// into the Viewport and the renderer's z-buffer.  A shooting stage passes
// its own 320 x 200 screen.
struct CameraView {
    int32_t focal = 400;
    int32_t centre_x = kCentreX;
    int32_t centre_y = kCentreY;
    bool negate_first_angle = true;
    uint8_t* pixels = nullptr;             // null: the Viewport
    const RasterTarget* raster = nullptr;  // null: the screen target
};

// Flat-shaded model at (px, py, pz) relative to the camera.  The projected
// centre goes to the outputs (before the screen centre is added) even when
// the model is behind the camera, beyond draw_distance or the slot empty.
void model_draw_shaded(int32_t* out_x, int32_t* out_y, int32_t* out_depth, int32_t px, int32_t py, int32_t pz,
                       int32_t ca, int32_t cb, int32_t cc, int32_t oa, int32_t ob, int32_t oc, int slot);
// The same placement, faces textured; nothing (outputs untouched) for a
// slot without texture coordinates; a slot with coordinates but no texture
// reports its centre and is not drawn.
void model_draw_textured(int32_t* out_x, int32_t* out_y, int32_t* out_depth, int32_t px, int32_t py, int32_t pz,
                         int32_t ca, int32_t cb, int32_t cc, int32_t oa, int32_t ob, int32_t oc, int slot);
void model_draw_textured(const CameraView& view, int32_t* out_x, int32_t* out_y, int32_t* out_depth, int32_t px,
                         int32_t py, int32_t pz, int32_t ca, int32_t cb, int32_t cc, int32_t oa, int32_t ob, int32_t oc,
                         int slot);
// Textured model turned by (a, b, c) and drawn at a screen point, scaled by
// 400 / depth.
void model_draw_textured_at(int32_t sx, int32_t sy, int32_t depth, int32_t a, int32_t b, int32_t c, int slot);
// Wireframe projected by project_point about a screen point: front faces in
// the front colour, the rest in the back colour.
void model_draw_wire(int32_t sx, int32_t sy, int32_t a, int32_t b, int32_t c, int slot, int32_t front, int32_t back);
// Wireframe with perspective by depth (scale 100): back faces, then front
// faces over them; edge-on faces not at all.
void model_draw_at(int32_t sx, int32_t sy, int32_t depth, int32_t a, int32_t b, int32_t c, int slot, int32_t front,
                   int32_t back);

// Shade of a flat face from its screen-space normal (light (10, 10, 10)):
// 0 (darkest) to 15; the face is drawn in colour 16 + shade.
int32_t flat_shade_hall(int32_t nx, int32_t ny, int32_t nz);

}  // namespace scene
