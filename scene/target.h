// Pixel target of the scene library's 2D routines.
//
// Text, glyph text, lines and sprites plot into a target with its own size:
// the hall's 640 x 400 view of the back buffer, or a shooting stage's
// 320 x 200 back buffer.  The same drawing code serves both.
#pragma once

#include <cstdint>

namespace scene {

struct PixelTarget {
    uint8_t* pixels = nullptr;  // pixel (x, y) at pixels + y * pitch + x
    int32_t pitch = 640;
    int32_t width = 640;
    int32_t height = 400;
};

// The target in use: the one set with set_pixel_target, else the Viewport
// (the 640 x 400 view of the back buffer).
PixelTarget pixel_target();
// A program with its own screen (the shooting stages) points the 2D routines
// at it; a target with null pixels returns to the Viewport.
void set_pixel_target(const PixelTarget& t);
// The Viewport's buffer (row 40 of the back buffer), where the filled 3D
// renderers draw; null before the screen is set up.
uint8_t* viewport_pixels();

// The pixel clip of the text and line routines: drawn only when
// 0 < x < width and 0 < y < height (column 0 and row 0 never).
inline void target_put_pixel(const PixelTarget& t, int32_t x, int32_t y, int32_t colour) {
    if (x > 0 && x < t.width && y > 0 && y < t.height && t.pixels) t.pixels[y * t.pitch + x] = uint8_t(colour);
}

}  // namespace scene
