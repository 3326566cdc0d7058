// The virtual screen: one 560 x 440 off-screen buffer around a 320 x 200
// picture (a 120-pixel margin on every side for drawing that hangs over the
// edge), its copies to the mode-13h screen, DAC access with and without
// retrace waits, palette computations and the drawing routines.
//
// Coordinates are picture coordinates: (0, 0) is buffer column 120, row 120.
// The drawing routines do not clip to the picture; what falls outside the
// whole buffer is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace film {

constexpr int kVsWidth = 560;
constexpr int kVsHeight = 440;
constexpr int kVsMargin = 120;
constexpr int kVsBytes = kVsWidth * kVsHeight;               // 246,400
constexpr int kVsOrigin = kVsMargin * kVsWidth + kVsMargin;  // 67,320

extern uint8_t* vscreen;

// Buffer, screen and mode.
void vscreen_alloc();
void vscreen_free();
void vscreen_show();
void vscreen_show_rows(int n);
void vscreen_show_band(int a, int b);
void display_mode_set(int mode);

// DAC and retrace.
void dac_write_all(const uint8_t* palette);
void dac_write_all_vsync(const uint8_t* palette);
void dac_write_range_vsync(int first, int count, const uint8_t* data);
void dac_read_all(uint8_t* palette);
void dac_read_range(int first, int count, uint8_t* data);
void vretrace_wait_end();

// Pixels, lines, rectangles.
void vscreen_put_pixel(int x, int y, uint8_t colour);
int vscreen_get_pixel(int x, int y);
void vscreen_clear(uint8_t colour);
void vscreen_clear_rows(uint8_t colour, int n);
void vscreen_hline(int x, int y, int n, uint8_t colour);
void vscreen_vline(int x, int y, int n, uint8_t colour);
void vscreen_hline_xor(int x, int y, int n, uint8_t value);
void vscreen_vline_xor(int x, int y, int n, uint8_t value);
void vscreen_fill_rect(int x1, int y1, int x2, int y2, uint8_t colour);
void vscreen_remap_rect(int x1, int y1, int x2, int y2, const uint8_t* table);
void vscreen_line(int x1, int y1, int x2, int y2, uint8_t colour);

// Packed blocks (w bytes a row, h rows).
void vscreen_put_block4(int x, int y, int w, int h, const uint8_t* source);
void vscreen_get_block4(int x, int y, int w, int h, uint8_t* target);
void vscreen_put_block(int x, int y, int w, int h, const uint8_t* source);
void vscreen_get_block(int x, int y, int w, int h, uint8_t* target);
void vscreen_put_masked(int x, int y, int w, int h, const uint8_t* source);
void vscreen_put_silhouette(int x, int y, int w, int h, const uint8_t* source);
void vscreen_put_masked_xor(int x, int y, int w, int h, const uint8_t* source, uint8_t value);
void vscreen_xor_masked(int x, int y, int w, int h, const uint8_t* source, uint8_t value);

// Sprites, glyphs, tiles.
void vscreen_sprite_rle(int x, int y, int w, int h, const uint8_t* data);
void vscreen_sprite_rle_shift(int x, int y, int w, int h, const uint8_t* data);
void vscreen_sprite_rle_solid(int x, int y, int w, int h, const uint8_t* data, uint8_t colour);
void vscreen_glyph8(int x, int y, const uint8_t* bits, uint8_t colour);
void vscreen_glyph8_shaded(int x, int y, const uint8_t* bits, uint8_t colour);
void vscreen_glyph16(int x, int y, const uint8_t* bits, uint8_t colour);
void vscreen_glyph16_shaded(int x, int y, const uint8_t* bits, uint8_t colour);
void vscreen_glyph8x7(int x, int y, const uint8_t* bits, uint8_t colour);
// Target rows are 560 bytes apart.
void tile16_copy(uint8_t* target, const uint8_t* source);
void tile16_copy_masked(uint8_t* target, const uint8_t* source);
void fast_copy(uint8_t* target, const uint8_t* source, size_t n);
void fast_fill(uint8_t* target, uint8_t value, size_t n);

// Palettes: colours first..last of source into target.
void pal_scale_black(int first, int last, int level, const uint8_t* source, uint8_t* target);
void pal_scale_white(int first, int last, int level, const uint8_t* source, uint8_t* target);
void pal_scale_primary(int first, int last, int level, const uint8_t* source, uint8_t* target, int which);
void pal_grey(int first, int last, int level, const uint8_t* source, uint8_t* target);
void pal_tint(int first, int last, int level, const uint8_t* tint, const uint8_t* source, uint8_t* target);
void pal_invert_blend(int first, int last, int level, const uint8_t* source, uint8_t* target);
void pal_rotate(uint8_t* palette, int count, int first, int direction);
void pal_match(const uint8_t* palette_a, const uint8_t* palette_b, uint8_t* table);
// 1 when 768 bytes were read (from the open archive while there is one).
int pal_load(const char* name, uint8_t* target);

// Transforms, clipped to the picture.
void vscreen_rotate_zoom(int x, int y, int w, int h, int angle, int scale, const uint8_t* source);
void vscreen_scale(int x, int y, int w, int h, int percent, const uint8_t* source);

// cos(d) x 1024 and sin(d) x 1024, truncated, d = 0..359.
struct AngleEntry {
    int32_t cos, sin;
};
const AngleEntry* angle_table();

}  // namespace film
