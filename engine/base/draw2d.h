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
