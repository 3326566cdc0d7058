// Scaled and anchored images with colour 0 transparent.
#include "engine/render/sprite.h"

#include "engine/base/image.h"
#include "engine/render/zbuf.h"

#include <algorithm>

#include "engine/base/screen.h"

namespace {

constexpr int32_t kWidth = 640;    // Viewport width
constexpr int32_t kMaxRows = 400;  // never drawn beyond row 399

// The result can still be null when the viewport has no buffer, so both drawing functions test it.
uint8_t* resolve_target(uint8_t* target) {
    if (target) return target;
    return viewport.buffer;
}

bool image_ok(const ImageSlot* image) {
    return image && image->data && image->width > 0 && image->height > 0;
}

}  // namespace

uint8_t* sprite_default_buffer() { return nullptr; }
int32_t zero_stub_e() { return 0; }

// The image is turned on screen: its rows run along x and its columns down y. So the height sets
// the width drawn, and an image 40 wide and 20 high at distance 200 covers 10 x 20 pixels.
void sprite_draw_scaled(const ImageSlot* image, int32_t x, int32_t y, int32_t distance, uint8_t* target) {
    uint8_t* out = resolve_target(target);
    if (!out || !image_ok(image)) return;
    const int32_t w = image->width, h = image->height;
    // Keeps the divisions below from meeting zero and limits the enlargement to ten times.
    if (distance < 10) distance = 10;
    const int32_t sw = w * 100 / distance, sh = h * 100 / distance;
    int32_t left = x - sh / 2, top = y - sw / 2;
    int32_t right = left + sh, bottom = top + sw;
    // Image pixels per screen pixel in 16.16 fixed point, multiplied in 64 bits so that the
    // product cannot overflow; distance 200 gives 131070, just under 2.
    const int32_t step = int32_t(int64_t(distance) * 65535 / 100);
    int64_t cu = 0, cv = 0;
    if (top < first_drawn_row) {
        // The rows cut off must be skipped in the image too, or the sprite would slide down
        // instead of being clipped.
        cv = int64_t(first_drawn_row - top) * step;
        top = first_drawn_row;
    }
    if (left < 0) {
        cu = int64_t(-left) * step;
        left = 0;
    }
    bottom = std::min({bottom, last_drawn_row, kMaxRows});
    right = std::min(right, kWidth);
    top = std::max(top, 0);
    const uint8_t* px = image->pixels();
    int64_t v = cv;
    for (int32_t sy = top; sy < bottom; ++sy, v += step) {
        const int64_t j = v >> 16;  // image column
        if (j >= w) break;
        uint8_t* row = out + sy * kWidth;
        int64_t u = cu;
        for (int32_t sx = left; sx < right; ++sx, u += step) {
            const int64_t k = u >> 16;  // image row
            if (k >= h) break;
            const uint8_t p = px[k * w + j];
            if (p) row[sx] = p;
        }
    }
}

void sprite_draw_anchored(const ImageSlot* image, int32_t x, int32_t y, int32_t mode, int32_t offset,
                          uint8_t* target) {
    uint8_t* out = resolve_target(target);
    if (!out || !image_ok(image)) return;
    const int32_t w = image->width, h = image->height;
    const int32_t W = kWidth, L = last_drawn_row, F = first_drawn_row;
    int32_t left, top, cols, rows, rclamp, bclamp;
    bool transposed = true;
    // Mode 0 centres the image unturned; the others turn it, with (x, y) as the centre in 1, the
    // top left corner in 3, the bottom left in 4 and the bottom right in 5. The right and bottom
    // limits are exclusive.
    switch (mode) {
    case 0: left = x - w / 2; top = y - h / 2; cols = w; rows = h; rclamp = W - 1; bclamp = L; transposed = false; break;
    case 1: left = x - h / 2; top = y - w / 2; cols = h; rows = w; rclamp = W; bclamp = L; break;
    case 3: left = x; top = y; cols = h; rows = w; rclamp = W; bclamp = L; break;
    case 4: left = x; top = y - w; cols = h; rows = w; rclamp = W - 1; bclamp = L - 1; break;
    case 5: left = x - h; top = y - w; cols = h; rows = w; rclamp = W - 1; bclamp = L - 1; break;
    default: return;
    }
    const int32_t right = std::min(left + cols, rclamp);
    const int32_t bottom = std::min({top + rows, bclamp, kMaxRows});
    const int32_t x0 = std::max(left, 0);
    const int32_t y0 = std::max({top, F, 0});
    const uint8_t* px = image->pixels();
    for (int32_t sy = y0; sy < bottom; ++sy) {
        uint8_t* row = out + sy * W;
        for (int32_t sx = x0; sx < right; ++sx) {
            const int32_t k = transposed ? sx - left : sy - top;
            const int32_t j = transposed ? sy - top : sx - left;
            const uint8_t p = px[k * w + j];
            // Transparency is decided before the offset, which shifts the palette index and wraps
            // modulo 256.
            if (p) row[sx] = uint8_t(p + offset);
        }
    }
}
