#include "scene/target.h"

#include "engine/base/screen.h"

namespace scene {

static PixelTarget custom_target;

PixelTarget pixel_target() {
    if (custom_target.pixels) return custom_target;
    return PixelTarget{viewport.buffer, 640, 640, 400};
}

void set_pixel_target(const PixelTarget& t) { custom_target = t; }

uint8_t* viewport_pixels() { return viewport.buffer; }

}  // namespace scene
