#include "mission/objects/glue.h"

#include "engine/base/draw2d.h"
#include "engine/base/hangul.h"
#include "engine/base/trig.h"
#include "engine/render/raster.h"
#include "engine/render/sprite.h"
#include "engine/render/zbuf.h"
#include "platform/pc.h"

namespace combat {

Projected project(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch) {
    Projected p{};
    project_point(&p.x, &p.y, &p.depth, x, y, z, heading, roll, pitch);
    return p;
}

void pixel(int32_t x, int32_t y, int32_t colour) { put_pixel(x, y, colour); }
void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    draw_line(x1, y1, x2, y2, colour);
}
void rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    draw_rect(x1, y1, x2, y2, colour);
}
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
