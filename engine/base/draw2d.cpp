// 2D drawing primitives.
#include "engine/base/draw2d.h"

#include "engine/base/screen.h"
#include "engine/base/trig.h"
#include "engine/base/raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The buffer holds one byte per pixel in rows of kW bytes, so (x, y) lies at y * kW + x.
constexpr int32_t kW = 640;
constexpr int32_t kH = 400;

uint8_t* target() { return viewport.buffer; }

// Single pixels and lines leave out column 0 and row 0, while the rectangle routines clip at 0.
// Without a buffer no pixel is visible, which guards the writes that follow this test.
bool pixel_visible(int32_t x, int32_t y) { return target() && x >= 1 && x < kW && y >= 1 && y < kH; }

uint8_t shaded(uint8_t p, int32_t amount) {
    // The low four bits are the shade and the high four the hue. Clamping keeps a pixel in its
    // hue: 3Ch raised by 5 becomes 3Fh, not 41h.
    int32_t s = std::clamp<int32_t>(int32_t(p & 0x0F) + amount, 0, 15);
    return uint8_t((p & 0xF0) | s);
}

// The points of a line on the Viewport, each handed to f(x, y).
template <class F>
void line_points(int32_t x1, int32_t y1, int32_t x2, int32_t y2, F f) {
    line_walk(x1, y1, x2, y2, kW, kH, kW - 1, f);
}

enum class Run { Fill, Blit, Checker };

// The on-screen columns of a rectangle's rows: [start, start + n).
bool clip_run(int32_t x1, int32_t x2, Run kind, int32_t& start, int32_t& n) {
    int64_t a = std::max<int32_t>(x1, 0), b = std::min<int32_t>(x2, kW - 1);
    if (x2 >= x1 && b < a) return false;  // wholly left or right of the screen
    // The kinds differ in whether the right edge belongs to the run: from 10 to 20, Fill covers 10
    // to 19, while Blit and Checker cover 10 to 20.
    int64_t len = kind == Run::Fill   ? std::llabs(b - a)
                  : kind == Run::Blit ? std::llabs(b - a + 1)
                                      : std::llabs(b - a) + 1;
    int64_t end = std::min<int64_t>(a + len, kW);
    start = int32_t(a);
    n = int32_t(end - a);
    return n > 0;
}

bool clip_rows(int32_t y1, int32_t y2, int32_t& top, int32_t& bottom) {
    // Callers write through target() after a true result, so a missing buffer has to fail here.
    if (!target()) return false;
    top = std::max<int32_t>(y1, 0);
    bottom = std::min<int32_t>(y2, kH - 1);
    // Both rows are included; y1 below y2 is required, or equal to it, for anything to be drawn.
    return top <= bottom;
}

void checker(uint8_t* buf, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    int32_t x, n;
    if (!buf || !clip_run(x1, x2, Run::Checker, x, n)) return;
    int32_t top = std::max<int32_t>(y1, 0), bottom = std::min<int32_t>(y2, kH - 1);
    for (int32_t y = top; y <= bottom; ++y) {
        uint8_t* row = buf + y * kW;
        // Picks the pixels whose column and row add up to an even number: at x 10 and y 3 it
        // starts at 11. The pattern is tied to the screen, so neighbouring rectangles join without
        // a seam.
        for (int32_t c = x + ((x + y) & 1); c < x + n; c += 2) row[c] = uint8_t(colour);
    }
}

}  // namespace

void put_pixel(int32_t x, int32_t y, int32_t colour) {
    if (pixel_visible(x, y)) target()[y * kW + x] = uint8_t(colour);
}

void copy_pixel(const uint8_t* saved, int32_t x, int32_t y) {
    // saved is a full picture laid out like the screen, since the same offset is used in both.
    if (saved && pixel_visible(x, y)) target()[y * kW + x] = saved[y * kW + x];
}

void shade_pixel(int32_t x, int32_t y, int32_t amount) {
    if (!pixel_visible(x, y)) return;
    uint8_t& p = target()[y * kW + x];
    // Works on what is already there, so shading a pixel twice moves it twice, until it reaches 0
    // or 15.
    p = shaded(p, amount);
}

void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    // Both ends on screen, so every point between them is.
    if (pixel_visible(x1, y1) && pixel_visible(x2, y2))
        return line_fill(target() + y1 * kW + x1, kW, x2 - x1, y2 - y1, uint8_t(colour));
    line_points(x1, y1, x2, y2, [&](int32_t x, int32_t y) { put_pixel(x, y, colour); });
}

void copy_line(const uint8_t* saved, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    line_points(x1, y1, x2, y2, [&](int32_t x, int32_t y) { copy_pixel(saved, x, y); });
}

void shade_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
    line_points(x1, y1, x2, y2, [&](int32_t x, int32_t y) { shade_pixel(x, y, amount); });
}

void draw_line_shaded(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    // Eight shades brighter within the same hue, at most 15: 25h gives 2Dh and 2Ah gives 2Fh.
    int32_t bright = (colour & 0xF0) + std::min<int32_t>((colour & 0x0F) + 8, 15);
    bool first = true;
    int32_t px = 0, py = 0;
    line_points(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        // A point that shares neither column nor row with the one before is a diagonal step and
        // gets the bright colour. After (5,5) and (6,5), the point (7,6) is bright. The first
        // point has no predecessor and counts as straight.
        bool straight = first || x == px || y == py;
        put_pixel(x, y, straight ? colour : bright);
        first = false;
        px = x;
        py = y;
    });
}

void draw_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    // Each side is clipped by itself, so a box partly off the screen still shows the sides that
    // are on it.
    draw_line(x1, y1, x2, y1, colour);
    draw_line(x1, y2, x2, y2, colour);
    draw_line(x1, y1, x1, y2, colour);
    draw_line(x2, y1, x2, y2, colour);
}

void copy_rect_outline(const uint8_t* saved, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    copy_line(saved, x1, y1, x2, y1);
    copy_line(saved, x1, y2, x2, y2);
    copy_line(saved, x1, y1, x1, y2);
    copy_line(saved, x2, y1, x2, y2);
}

void draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t colour) {
    draw_line(x1, y1, x2, y2, colour);
    draw_line(x2, y2, x3, y3, colour);
    draw_line(x1, y1, x3, y3, colour);
}

void draw_circle(int32_t cx, int32_t cy, int32_t radius, int32_t colour) {
    float r = float(radius);
    // Nine chords of 10 degrees cover one quarter and are mirrored into the other three. The
    // offsets are truncated before the centre is added, which keeps the quarters symmetrical.
    for (int32_t a = 0; a <= 80; a += 10) {
        int32_t ox1 = int32_t(cos_f(a) * r), oy1 = int32_t(sin_f(a) * r);
        int32_t ox2 = int32_t(cos_f(a + 10) * r), oy2 = int32_t(sin_f(a + 10) * r);
        draw_line_shaded(cx + ox1, cy + oy1, cx + ox2, cy + oy2, colour);
        draw_line_shaded(cx - ox1, cy + oy1, cx - ox2, cy + oy2, colour);
        draw_line_shaded(cx + ox1, cy - oy1, cx + ox2, cy - oy2, colour);
        draw_line_shaded(cx - ox1, cy - oy1, cx - ox2, cy - oy2, colour);
    }
}

void fill_disc_dither(int32_t cx, int32_t cy, int32_t radius, int32_t colour) {
    int32_t xs[10], ys[10];
    float r = float(radius);
    for (int k = 0; k < 10; ++k) {
        // The disc is a ten-sided polygon with corners 36 degrees apart; here the centre is added
        // before truncation.
        xs[k] = int32_t(float(cx) + cos_f(36 * k) * r);
        ys[k] = int32_t(float(cy) + sin_f(36 * k) * r);
    }
    if (target()) poly_dither(target(), xs, ys, 10, colour);
}

void fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    int32_t x, n, top, bottom;
    // The right column is left out but the bottom row is not: (10, 5) to (20, 6) fills columns 10
    // to 19 of rows 5 and 6.
    if (!clip_run(x1, x2, Run::Fill, x, n) || !clip_rows(y1, y2, top, bottom)) return;
    for (int32_t y = top; y <= bottom; ++y) std::memset(target() + y * kW + x, uint8_t(colour), size_t(n));
}

void blit_rect(const uint8_t* saved, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t x, n, top, bottom;
    // Unlike fill_rect, this includes column x2. The source is read at the same place it is
    // written to, so saved must be a whole 640 by 400 picture.
    if (!saved || !clip_run(x1, x2, Run::Blit, x, n) || !clip_rows(y1, y2, top, bottom)) return;
    for (int32_t y = top; y <= bottom; ++y) std::memcpy(target() + y * kW + x, saved + y * kW + x, size_t(n));
}

void fill_rect_checker(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    checker(target(), x1, y1, x2, y2, colour);
}

// The same pattern in a buffer of the caller's, which must have the screen's 640 by 400 layout
// because clipping uses those limits.
void fill_rect_checker_buf(uint8_t* buffer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    checker(buffer, x1, y1, x2, y2, colour);
}

void shade_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
    int32_t x, n, top, bottom;
    // Run::Checker is used only for its width, which includes x2; every pixel in the rectangle is
    // shaded.
    if (!clip_run(x1, x2, Run::Checker, x, n) || !clip_rows(y1, y2, top, bottom)) return;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t c = x; c < x + n; ++c) target()[y * kW + c] = shaded(target()[y * kW + c], amount);
}

void hue_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    int32_t x, n, top, bottom;
    if (!clip_run(x1, x2, Run::Checker, x, n) || !clip_rows(y1, y2, top, bottom)) return;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t c = x; c < x + n; ++c) {
            uint8_t& p = target()[y * kW + c];
            // Takes the hue from colour and keeps each pixel's shade, so the picture stays
            // readable under the tint: colour 52h over a pixel of 3Ch gives 5Ch.
            p = uint8_t((colour & 0xF0) | (p & 0x0F));
        }
}
