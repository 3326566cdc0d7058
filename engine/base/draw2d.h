// 2D drawing into the Viewport of the back buffer (x 0..639, y 0..399).
//
// Three kinds of clipping:
//  - pixels (put_pixel, copy_pixel, shade_pixel and every line): drawn only
//    when 1 <= x < 640 and 1 <= y < 400; column 0 and row 0 never are;
//  - rectangles (fill_rect, fill_rect_checker[_buf], blit_rect): cut to the
//    Viewport, only the part on screen is drawn;
//  - shade_rect and hue_rect are meant for rectangles inside the Viewport
//    and are cut to it as well.
// A saved picture is a 640 x 400 picture laid out like the Viewport.
// Colours: high nibble hue, low nibble shade.
#pragma once

#include <cstdint>

void put_pixel(int32_t x, int32_t y, int32_t colour);
void copy_pixel(const uint8_t* saved, int32_t x, int32_t y);
// Shade + amount, held to 0..15; hue kept.
void shade_pixel(int32_t x, int32_t y, int32_t amount);

// Lines: count = max(|dx|, |dy|) + 1 points including both ends; nothing
// for a single point, for count - 1 >= 640, or when both ends lie beyond
// the same edge.
void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void copy_line(const uint8_t* saved, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void shade_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
// Diagonal steps in the colour's shade + 8 (held at 15), straight ones in the colour.
void draw_line_shaded(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);

// The points of a line, each handed to f(x, y): n = max(|dx|, |dy|) steps,
// point i at (x1 + dx * i / n, y1 + dy * i / n) with the divisions
// truncating toward zero.  Nothing when both ends lie beyond the same edge
// of a width x height picture, for n = 0, or for n > max_steps (at most
// 2^30).
template <class F>
void line_walk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t height, int32_t max_steps, F f) {
    if ((y1 < 0 && y2 < 0) || (x1 < 0 && x2 < 0) || (x1 > width && x2 > width) || (y1 > height && y2 > height)) return;
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy, count = ax > ay ? ax : ay;
    if (count == 0 || count > max_steps) return;
    // Each quotient is the sign of d times |d| * i / n rounded down, stepped
    // as a whole part and a remainder.
    const int32_t n = int32_t(count);
    int32_t qx = 0, rx = 0, qy = 0, ry = 0;
    for (int32_t i = 0; i <= n; ++i) {
        f(dx < 0 ? x1 - qx : x1 + qx, dy < 0 ? y1 - qy : y1 + qy);
        rx += int32_t(ax);
        if (rx >= n) {
            rx -= n;
            ++qx;
        }
        ry += int32_t(ay);
        if (ry >= n) {
            ry -= n;
            ++qy;
        }
    }
}

// The same points of a line from p (its first end) by (dx, dy), rows
// `pitch` bytes apart, written in colour with no test: for lines whose ends
// are both inside the picture.
inline void line_fill(uint8_t* p, int32_t pitch, int32_t dx, int32_t dy, uint8_t colour) {
    const int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    // The longer axis steps every point (its remainder never builds up);
    // the shorter one when its remainder reaches n.
    const bool level = ax >= ay;
    const int32_t n = level ? ax : ay, a = level ? ay : ax;
    if (n == 0) return;
    const int32_t step_x = dx < 0 ? -1 : 1, step_y = dy < 0 ? -pitch : pitch;
    const int32_t major = level ? step_x : step_y, minor = level ? step_y : step_x;
    int32_t r = 0;
    for (int32_t i = 0; i <= n; ++i) {
        *p = colour;
        p += major;
        r += a;
        const bool over = r >= n;
        r -= over ? n : 0;
        p += over ? minor : 0;
    }
}

void draw_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void copy_rect_outline(const uint8_t* saved, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t colour);
void draw_circle(int32_t cx, int32_t cy, int32_t radius, int32_t colour);
// Ten-cornered screen-door disc.
void fill_disc_dither(int32_t cx, int32_t cy, int32_t radius, int32_t colour);

// Rows y1..y2; columns x1 .. x2-1 (column x2 not filled).
void fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
// Rows y1..y2, columns x1..x2, from the same place of the saved picture.
void blit_rect(const uint8_t* saved, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Columns x1..x2 where x + y is even (the pattern is fixed to the screen).
void fill_rect_checker(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void fill_rect_checker_buf(uint8_t* buffer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
// Columns x1..x2: shade + amount held to 0..15 / the colour's hue, shade kept.
void shade_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount);
void hue_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
