/*
 * Forwards the combat objects' projection, drawing and random number calls to the engine, so that
 * callers need only the combat namespace for them. Most functions pass their arguments straight
 * on. The model and polygon calls add checks for slots out of range, models that were not loaded
 * and an absent back buffer.
 */
#include "mission/objects/glue.h"

#include "engine/base/draw2d.h"
#include "engine/base/hangul.h"
#include "engine/base/screen.h"
#include "engine/base/trig.h"
#include "engine/render/model.h"
#include "engine/base/raster.h"
#include "engine/base/sprite.h"
#include "engine/base/zbuf.h"
#include "platform/pc.h"

#include <climits>

namespace combat {

Projected project(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch) {
    Projected p{};
    project_point(&p.x, &p.y, &p.depth, x, y, z, heading, roll, pitch);
    return p;
}

int32_t view_centre_x() { return viewport.centre_x; }

bool draw_model(Projected& out, int32_t dx, int32_t dy, int32_t dz, int32_t cam_heading, int32_t cam_roll,
                int32_t cam_pitch, int32_t heading, int32_t roll, int32_t pitch, int32_t slot) {
    if (slot < 0 || slot >= kModelSlots) return false;
    // model_draw leaves its outputs alone for an empty slot.
    constexpr int32_t kUnset = INT32_MIN;
    // Presetting the sentinel lets the depth test below tell a projected model from an empty slot,
    // where 0 could be taken for a result.
    Projected p{kUnset, kUnset, kUnset};
    model_draw(&p.x, &p.y, &p.depth, dx, dy, dz, cam_heading, cam_roll, cam_pitch, heading, roll, pitch, slot);
    if (p.depth == kUnset) return false;
    // Copied only on success, so the caller's earlier values survive a false return.
    out = p;
    return true;
}

int32_t model_radius(int32_t slot) {
    // A released slot may keep its old radius: only a loaded model counts.
    if (slot < 0 || slot >= kModelSlots || !model_slot_used(slot)) return 0;
    return model_table[slot].radius;
}

void fill_polygon(const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour) {
    // Without a back buffer the polygon is dropped silently.
    if (!viewport.buffer) return;
    poly_flat(viewport.buffer, xs, ys, count, colour);
}

void pixel(int32_t x, int32_t y, int32_t colour) { put_pixel(x, y, colour); }
void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) { draw_line(x1, y1, x2, y2, colour); }
void rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) { draw_rect(x1, y1, x2, y2, colour); }
void text(int32_t x, int32_t y, const char* s, int32_t colour) { hangul_text_draw(x, y, s, colour); }

void sprite_scaled(const ImageSlot* image, int32_t x, int32_t y, int32_t distance) {
    sprite_draw_scaled(image, x, y, distance, sprite_default_buffer());
}
void sprite_centred_transposed(const ImageSlot* image, int32_t x, int32_t y) {
    sprite_draw_anchored(image, x, y, 1, 0, sprite_default_buffer());
}

int32_t rows_first() { return first_drawn_row; }
int32_t rows_last() { return last_drawn_row; }
int32_t random() { return pc::rand(); }

}  // namespace combat
