// Small image fixtures for drawing tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/image.h"

namespace testing_support {

// A one-pixel image of one colour, as a loaded image slot.
inline ImageSlot* one_pixel_image(uint8_t colour) {
    auto* s = new ImageSlot();
    s->size = 5;
    s->width = 1;
    s->height = 1;
    s->data = static_cast<uint8_t*>(std::malloc(5));
    const uint8_t bytes[5] = {1, 0, 1, 0, colour};
    std::memcpy(s->data, bytes, 5);
    s->rows = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
    s->rows[0] = 0;
    return s;
}

}  // namespace testing_support
