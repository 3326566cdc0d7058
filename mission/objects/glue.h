// The few engine and renderer calls the combat objects make, in one place.
#pragma once

#include <cstdint>

struct ImageSlot;

namespace combat {

struct Projected {
    int32_t x, y, depth;  // offsets from the view centre (y up) and depth
};
Projected project(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch);
// Centre x of the Viewport (320).
int32_t view_centre_x();
// model_draw of a slot; false when it left its outputs unwritten (no model).
bool draw_model(Projected& out, int32_t dx, int32_t dy, int32_t dz, int32_t cam_heading, int32_t cam_roll,
                int32_t cam_pitch, int32_t heading, int32_t roll, int32_t pitch, int32_t slot);
// Radius of a model slot; 0 when empty or out of range.
int32_t model_radius(int32_t slot);
// Flat convex polygon into the Viewport back buffer.
void fill_polygon(const int32_t* xs, const int32_t* ys, int32_t count, int32_t colour);
void pixel(int32_t x, int32_t y, int32_t colour);
void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void text(int32_t x, int32_t y, const char* s, int32_t colour);
void sprite_scaled(const ImageSlot* image, int32_t x, int32_t y, int32_t distance);
void sprite_centred_transposed(const ImageSlot* image, int32_t x, int32_t y);
int32_t rows_first();
int32_t rows_last();
int32_t random();

}  // namespace combat
