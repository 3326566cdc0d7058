// Scaled and anchored images with colour 0 transparent.
#include "engine/base/sprite.h"

#include "engine/base/image.h"
#include "engine/base/zbuf.h"

#include <algorithm>

#include "engine/base/screen.h"

#if defined(__SSE2__) && defined(__x86_64__)
#define SPRITE_SSE2 1
#include <emmintrin.h>
#endif

namespace {

// Also the row stride: a target passed by a caller is stepped 640 bytes a row, whatever picture it
// belongs to.
constexpr int32_t kWidth = 640;    // Viewport width
constexpr int32_t kMaxRows = 400;  // never drawn beyond row 399

#if defined(SPRITE_SSE2)
inline __m128i load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// Two picture rows of eight from the two halves of v, each pixel plus the
// offset; colour 0 keeps the picture unless the block has none.
inline void put_two_rows(uint8_t* d0, __m128i v, __m128i add, bool opaque) {
    uint8_t* d1 = d0 + kWidth;
    // The add wraps at 8 bits, as the uint8_t casts in the plain loops do, so both paths give the
    // same colours.
    __m128i res = _mm_add_epi8(v, add);
    if (!opaque) {
        // The mask comes from the source pixels, not the sums: a nonzero colour that wraps to 0
        // after the offset is still drawn.
        const __m128i keep = _mm_cmpeq_epi8(v, _mm_setzero_si128());
        const __m128i old = _mm_unpacklo_epi64(load8(d0), load8(d1));
        res = _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, res));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d0), res);
    _mm_storeh_pd(reinterpret_cast<double*>(d1), _mm_castsi128_pd(res));
}
#endif

// The result is still null when the Viewport has no buffer, so callers test it before drawing.
uint8_t* resolve_target(uint8_t* target) {
    if (target) return target;
    return viewport.buffer;
}

bool image_ok(const ImageSlot* image) { return image && image->data && image->width > 0 && image->height > 0; }

}  // namespace

uint8_t* sprite_default_buffer() { return nullptr; }
int32_t zero_stub_e() { return 0; }

// Draws the image turned: its columns run down the screen and its rows across. Size goes inversely
// with distance, where 100 is natural size, 200 half and 10 the largest at ten times.
void sprite_draw_scaled(const ImageSlot* image, int32_t x, int32_t y, int32_t distance, uint8_t* target) {
    uint8_t* out = resolve_target(target);
    if (!out || !image_ok(image)) return;
    const int32_t w = image->width, h = image->height;
    // Keeps the divisions below away from zero and limits the enlargement to ten times.
    if (distance < 10) distance = 10;
    // A 64 x 32 image at distance 200 gives sw = 32 and sh = 16. As the image is turned, sw is the
    // height on screen and sh the width, which is why left uses sh and top uses sw.
    const int32_t sw = w * 100 / distance, sh = h * 100 / distance;
    int32_t left = x - sh / 2, top = y - sw / 2;
    int32_t right = left + sh, bottom = top + sw;
    // Image pixels per screen pixel in 16.16 fixed point, a shade under the exact ratio. At
    // distance 100 it is 65535, so screen pixels 0, 1 and 2 read image positions 0, 0 and 1.
    const int32_t step = int32_t(int64_t(distance) * 65535 / 100);
    int64_t cu = 0, cv = 0;
    if (top < first_drawn_row) {
        // Rows cut off at the top still advance the image position; otherwise the sprite would
        // slide down instead of being clipped. The left edge is treated the same way.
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
            // Along a screen row j stays fixed and k moves, so each step across jumps to another
            // image row.
            const uint8_t p = px[k * w + j];
            if (p) row[sx] = p;
        }
    }
}

void sprite_draw_anchored(const ImageSlot* image, int32_t x, int32_t y, int32_t mode, int32_t offset, uint8_t* target) {
    uint8_t* out = resolve_target(target);
    if (!out || !image_ok(image)) return;
    const int32_t w = image->width, h = image->height;
    const int32_t W = kWidth, L = last_drawn_row, F = first_drawn_row;
    // The mode picks the anchor: 0 and 1 centre the image on (x, y), 3 puts its top left corner
    // there, 4 its bottom left and 5 its bottom right. Only mode 0 draws it upright. rclamp and
    // bclamp are exclusive bounds, so W - 1 ends drawing at column 638 while W reaches 639.
    int32_t left, top, cols, rows, rclamp, bclamp;
    bool transposed = true;
    // clang-format off
    switch (mode) {
    case 0: left = x - w / 2; top = y - h / 2; cols = w; rows = h; rclamp = W - 1; bclamp = L; transposed = false; break;
    case 1: left = x - h / 2; top = y - w / 2; cols = h; rows = w; rclamp = W; bclamp = L; break;
    case 3: left = x; top = y; cols = h; rows = w; rclamp = W; bclamp = L; break;
    case 4: left = x; top = y - w; cols = h; rows = w; rclamp = W - 1; bclamp = L - 1; break;
    case 5: left = x - h; top = y - w; cols = h; rows = w; rclamp = W - 1; bclamp = L - 1; break;
    // Mode 2 and any other value draw nothing.
    default: return;
    }
    // clang-format on
    const int32_t right = std::min(left + cols, rclamp);
    const int32_t bottom = std::min({top + rows, bclamp, kMaxRows});
    // left and top keep their unclipped values, because the source index is taken from them; only
    // x0 and y0 are clipped. An image wholly off the screen leaves an empty range.
    const int32_t x0 = std::max(left, 0);
    const int32_t y0 = std::max({top, F, 0});
    const uint8_t* px = image->pixels();
    if (!transposed) {
        for (int32_t sy = y0; sy < bottom; ++sy) {
            uint8_t* row = out + sy * W;
            const uint8_t* src = px + (sy - top) * w;
            for (int32_t sx = x0; sx < right; ++sx) {
                const uint8_t p = src[sx - left];
                if (p) row[sx] = uint8_t(p + offset);
            }
        }
        return;
    }
    // Image rows run down the screen.
#if defined(SPRITE_SSE2)
    if (right - x0 >= 8 && bottom - y0 >= 8) {
        const __m128i add = _mm_set1_epi8(char(uint8_t(offset)));
        const __m128i zero = _mm_setzero_si128();
        // In 8x8 blocks; the last of a row or a column ends at the edge, over
        // pixels already drawn, and drawing a pixel twice leaves what
        // drawing it once does.
        for (int32_t by = y0;; by += 8) {
            const int32_t ty = std::min(by, bottom - 8);
            for (int32_t bx = x0;; bx += 8) {
                // For 20 columns from x0 = 0, tx takes 0, 8 and 12, and columns 12..15 are drawn
                // twice. The test for at least 8 columns and rows keeps right - 8 and bottom - 8
                // from falling before x0 and y0.
                const int32_t tx = std::min(bx, right - 8);
                // Eight image rows of eight pixels, turned into eight
                // picture rows.
                const uint8_t* src = px + (tx - left) * w + (ty - top);
                // Register rN holds eight pixels of one image row, which belong in screen column
                // tx + N.
                const __m128i r0 = load8(src), r1 = load8(src + w), r2 = load8(src + 2 * w);
                const __m128i r3 = load8(src + 3 * w), r4 = load8(src + 4 * w), r5 = load8(src + 5 * w);
                const __m128i r6 = load8(src + 6 * w), r7 = load8(src + 7 * w);
                const __m128i a0 = _mm_unpacklo_epi8(r0, r1), a1 = _mm_unpacklo_epi8(r2, r3);
                const __m128i a2 = _mm_unpacklo_epi8(r4, r5), a3 = _mm_unpacklo_epi8(r6, r7);
                // After this step b0 and b2 hold pixels 0..3 of image rows 0..3 and 4..7, and b1
                // and b3 hold pixels 4..7. Joining them by 32 bits below gives two finished screen
                // rows per register.
                const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
                const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
                // A block without colour 0 covers the picture whole.
                const __m128i least = _mm_min_epu8(_mm_min_epu8(_mm_min_epu8(r0, r1), _mm_min_epu8(r2, r3)),
                                                   _mm_min_epu8(_mm_min_epu8(r4, r5), _mm_min_epu8(r6, r7)));
                // Only the low eight bytes carry pixels. The upper eight are zero from load8 and
                // would match every time, hence the 0xFF mask.
                const bool opaque = (_mm_movemask_epi8(_mm_cmpeq_epi8(least, zero)) & 0xFF) == 0;
                uint8_t* dst = out + ty * W + tx;
                put_two_rows(dst, _mm_unpacklo_epi32(b0, b2), add, opaque);
                put_two_rows(dst + 2 * W, _mm_unpackhi_epi32(b0, b2), add, opaque);
                put_two_rows(dst + 4 * W, _mm_unpacklo_epi32(b1, b3), add, opaque);
                put_two_rows(dst + 6 * W, _mm_unpackhi_epi32(b1, b3), add, opaque);
                if (tx == right - 8) break;
            }
            if (ty == bottom - 8) break;
        }
        return;
    }
#endif
    // Going down a column moves 640 bytes per pixel, so the work is cut into 32 x 32 tiles to keep
    // the memory touched at one time small. With SSE2 this loop still serves areas under 8 pixels
    // in either direction.
    constexpr int32_t kTile = 32;
    for (int32_t ty = y0; ty < bottom; ty += kTile) {
        const int32_t ey = std::min(ty + kTile, bottom);
        for (int32_t tx = x0; tx < right; tx += kTile) {
            const int32_t ex = std::min(tx + kTile, right);
            for (int32_t sx = tx; sx < ex; ++sx) {
                const uint8_t* src = px + (sx - left) * w;
                uint8_t* col = out + sx;
                for (int32_t sy = ty; sy < ey; ++sy) {
                    const uint8_t p = src[sy - top];
                    if (p) col[sy * W] = uint8_t(p + offset);
                }
            }
        }
    }
}
