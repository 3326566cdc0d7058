/*
 * Builds pictures in one heap buffer and copies chosen rows of it to the mode-13h window. Pixel,
 * line, block, sprite and transform routines reach the buffer through put() or at(), which test
 * the coordinates and do nothing while the buffer is null, so vscreen_alloc() has to run before
 * drawing has an effect. The tile and fast routines instead work on raw pointers with no bounds
 * test. The pal_ functions only compute on byte arrays; colours reach the hardware through the
 * dac_ functions, and the screen changes when a show call copies rows.
 */
#include "film/vscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/palette.h"
#include "engine/base/rsc.h"
#include "film/display.h"
#include "platform/fatal.h"
#include "platform/pc.h"

namespace film {

uint8_t* vscreen = nullptr;

namespace {

// Byte offset of picture pixel (x, y) in the buffer, or -1 outside it.
inline long offset(int x, int y) {
    // Picture (-120, -120) gives offset 0, (0, 0) gives kVsOrigin and (439, 319) gives 246,399,
    // the last byte. Both axes need their own test: a column past 559 would otherwise land at the
    // start of the next row.
    const long bx = long(x) + kVsMargin, by = long(y) + kVsMargin;
    if (bx < 0 || bx >= kVsWidth || by < 0 || by >= kVsHeight) return -1;
    return by * kVsWidth + bx;
}
inline void put(int x, int y, uint8_t c) {
    const long o = offset(x, y);
    if (o >= 0 && vscreen) vscreen[o] = c;
}
inline uint8_t* at(int x, int y) {
    const long o = offset(x, y);
    return o >= 0 && vscreen ? vscreen + o : nullptr;
}

// Spins on bit 3 of the VGA status port, which is set during vertical retrace. It returns at once
// when a retrace is already running, so a caller that needs the start of a new one must call
// wait_retrace_over() first.
void wait_retrace_begin() {
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
}
void wait_retrace_over() {
    while (pc::inp(0x3DA) & 0x08) {
    }
}

// Rows a..b-1 of the picture to the same rows of the mode-13h screen.
void show_rows(int a, int b) {
    if (!vscreen) return;
    // The clamps keep both the source and the 320 x 200 window in range. An empty band returns
    // without a present.
    a = std::max(a, 0);
    b = std::min(b, kPictureHeight);
    if (b <= a) return;
    uint8_t* screen = pc::video_window();
    // Rows go one at a time because the buffer's rows are 560 bytes apart and the screen's 320.
    for (int y = a; y < b; ++y)
        std::memcpy(screen + kPictureWidth * y, vscreen + kVsOrigin + kVsWidth * y, kPictureWidth);
    pc::present();
}

}  // namespace

// ------------------------------------------------------------------ buffer

void vscreen_alloc() {
    // A repeated call keeps the present buffer and its contents; a new one starts zeroed.
    if (vscreen) return;
    vscreen = static_cast<uint8_t*>(std::calloc(1, kVsBytes));
    if (!vscreen) pc::fatal_out_of_memory("virtual screen");
}

// Clearing the pointer makes a second free harmless, turns later pixel drawing into no-ops and
// lets vscreen_alloc() allocate again.
void vscreen_free() {
    std::free(vscreen);
    vscreen = nullptr;
}

void vscreen_show() { show_rows(0, kPictureHeight); }
void vscreen_show_rows(int n) { show_rows(0, n); }
void vscreen_show_band(int a, int b) { show_rows(a, b); }

void display_mode_set(int mode) {
    pc::Regs r;
    // With a mode up to 255, AH is 0, the BIOS set-mode function, and AL carries the mode.
    r.eax = uint32_t(mode) & 0xFFFF;
    pc::int386(0x10, r);
    // Mode 3 is text, so the graphics window is only cleared for the other modes.
    if (mode != 3) std::memset(pc::video_window(), 0, kPictureBytes);
}

// ------------------------------------------------------------------ DAC

void dac_write_all(const uint8_t* palette) { dac_write_range(0, 256, palette); }

void dac_write_all_vsync(const uint8_t* palette) {
    // The start index goes out once. The DAC steps to the next colour after each three data bytes,
    // so 768 writes fill all 256 colours, provided nothing else sets the index meanwhile.
    pc::outp(0x3C8, 0);
    wait_retrace_begin();
    wait_retrace_over();
    for (int i = 0; i < 768; ++i) pc::outp(0x3C9, palette[i]);
}

void dac_write_range_vsync(int first, int count, const uint8_t* data) {
    // Waiting out a retrace already in progress first means the writes start at the beginning of a
    // fresh one and have its whole length.
    wait_retrace_over();
    wait_retrace_begin();
    dac_write_range(first, count, data);
}

void dac_read_all(uint8_t* palette) { dac_read_range(0, 256, palette); }

void dac_read_range(int first, int count, uint8_t* data) {
    // Reading has its own index port. The DAC advances by itself after three reads, so data must
    // have room for 3 * count bytes.
    pc::outp(0x3C7, uint8_t(first));
    for (int i = 0; i < 3 * count; ++i) data[i] = pc::inp(0x3C9);
}

// Called during a retrace, this returns when that one ends; called between two, it waits through
// the whole of the next.
void vretrace_wait_end() {
    wait_retrace_begin();
    wait_retrace_over();
}

// ------------------------------------------------------------------ pixels

void vscreen_put_pixel(int x, int y, uint8_t colour) { put(x, y, colour); }

// Outside the buffer, or without one, the answer is 0, which a caller cannot tell from a pixel of
// colour 0.
int vscreen_get_pixel(int x, int y) {
    const uint8_t* p = at(x, y);
    return p ? *p : 0;
}

void vscreen_clear(uint8_t colour) { vscreen_clear_rows(colour, kPictureHeight); }

// Only the 320 picture columns of rows 0..n-1 are filled, so anything drawn in the margin stays. A
// zero or negative n does nothing.
void vscreen_clear_rows(uint8_t colour, int n) {
    if (!vscreen) return;
    n = std::min(n, kPictureHeight);
    for (int y = 0; y < n; ++y) std::memset(vscreen + kVsOrigin + kVsWidth * y, colour, kPictureWidth);
}

void vscreen_hline(int x, int y, int n, uint8_t colour) {
    for (int i = 0; i < n; ++i) put(x + i, y, colour);
}
void vscreen_vline(int x, int y, int n, uint8_t colour) {
    for (int i = 0; i < n; ++i) put(x, y + i, colour);
}
// XOR undoes itself: the same call made twice restores the pixels, so a marker can be removed
// without saving what was under it.
void vscreen_hline_xor(int x, int y, int n, uint8_t value) {
    for (int i = 0; i < n; ++i)
        if (uint8_t* p = at(x + i, y)) *p ^= value;
}
void vscreen_vline_xor(int x, int y, int n, uint8_t value) {
    for (int i = 0; i < n; ++i)
        if (uint8_t* p = at(x, y + i)) *p ^= value;
}

void vscreen_fill_rect(int x1, int y1, int x2, int y2, uint8_t colour) {
    // Both corners are included, so (10, 10) to (12, 11) paints 3 x 2 pixels. A rectangle with y1
    // equal to y2 draws nothing, while x1 equal to x2 still gives one column.
    if (y2 <= y1) return;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) put(x, y, colour);
}

// Each pixel is replaced by the table entry it indexes, so table needs 256 entries. Corners count
// as in vscreen_fill_rect().
void vscreen_remap_rect(int x1, int y1, int x2, int y2, const uint8_t* table) {
    if (y2 <= y1) return;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (uint8_t* p = at(x, y)) *p = table[*p];
}

void vscreen_line(int x1, int y1, int x2, int y2, uint8_t colour) {
    const int dx = x2 - x1, dy = y2 - y1;
    const int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    const int ax = std::abs(dx), ay = std::abs(dy);
    int x = x1, y = y1;
    // The longer axis advances every pass and the shorter one only when the error passes the
    // longer length. From (0, 0) to (4, 2), e starts at 2 and the pixels are (0,0), (1,0), (2,1),
    // (3,1), (4,2). Equal lengths take the other branch, where a zero-length line still draws its
    // one pixel.
    if (ax > ay) {
        int e = ax >> 1;
        while (sx > 0 ? x <= x2 : x >= x2) {
            put(x, y, colour);
            x += sx;
            e += ay;
            if (e > ax) {
                e -= ax;
                y += sy;
            }
        }
    } else {
        int e = ay >> 1;
        while (sy > 0 ? y <= y2 : y >= y2) {
            put(x, y, colour);
            y += sy;
            e += ax;
            if (e > ay) {
                e -= ay;
                x += sx;
            }
        }
    }
}

// ------------------------------------------------------------------ blocks

namespace {

// Calls f for the block pixels that lie inside the buffer. The index comes from the row and
// column, not from a running count, so clipped pixels do not shift the source: with w = 4, row 2,
// column 1 is always byte 9.
template <class F>
void each_block_pixel(int x, int y, int w, int h, F f) {
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (uint8_t* p = at(x + c, y + r)) f(p, size_t(r) * size_t(w) + size_t(c));
}

}  // namespace

void vscreen_put_block4(int x, int y, int w, int h, const uint8_t* source) { vscreen_put_block(x, y, w, h, source); }
void vscreen_get_block4(int x, int y, int w, int h, uint8_t* target) { vscreen_get_block(x, y, w, h, target); }

void vscreen_put_block(int x, int y, int w, int h, const uint8_t* source) {
    each_block_pixel(x, y, w, h, [&](uint8_t* p, size_t i) { *p = source[i]; });
}
void vscreen_get_block(int x, int y, int w, int h, uint8_t* target) {
    // Every target byte is written, with 0 for pixels outside the buffer. each_block_pixel() would
    // skip those and leave old bytes in target.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) target[size_t(r) * w + c] = uint8_t(vscreen_get_pixel(x + c, y + r));
}
void vscreen_put_masked(int x, int y, int w, int h, const uint8_t* source) {
    each_block_pixel(x, y, w, h, [&](uint8_t* p, size_t i) {
        // Source value 0 is transparent here and in the three routines that follow.
        if (source[i]) *p = source[i];
    });
}
void vscreen_put_silhouette(int x, int y, int w, int h, const uint8_t* source) {
    each_block_pixel(x, y, w, h, [&](uint8_t* p, size_t i) {
        if (source[i]) *p = 15;
    });
}
void vscreen_put_masked_xor(int x, int y, int w, int h, const uint8_t* source, uint8_t value) {
    each_block_pixel(x, y, w, h, [&](uint8_t* p, size_t i) {
        // Transparency is decided before the XOR, so a source pixel equal to value is still drawn,
        // as colour 0.
        if (source[i]) *p = source[i] ^ value;
    });
}
void vscreen_xor_masked(int x, int y, int w, int h, const uint8_t* source, uint8_t value) {
    // Only the low byte of the height counts, and 0 then means 256: 300 draws 44 rows, while 0 and
    // 256 both draw 256. The source must hold that many rows.
    h &= 0xFF;
    if (h == 0) h = 256;
    // The picture's own pixels are XORed and the source serves only as a mask, so a second
    // identical call restores them.
    each_block_pixel(x, y, w, h, [&](uint8_t* p, size_t i) {
        if (source[i]) *p ^= value;
    });
}

// ------------------------------------------------------------------ sprites

namespace {

// mode 0: as stored, 1: four lower, 2: one colour.
void sprite_rle(int x, int y, int w, int h, const uint8_t* data, int mode, uint8_t colour) {
    // A non-zero byte skips that many columns; a zero is followed by a count and that many pixels.
    // With w = 8, the bytes 3, 0, 2, 7, 9, 3 skip three columns, draw 7 and 9 at columns 3 and 4,
    // then skip to the row's end. One index runs through all rows and no length is passed, so the
    // data must hold h complete rows.
    size_t i = 0;
    for (int r = 0; r < h; ++r) {
        int col = 0;
        while (col < w) {
            const uint8_t k = data[i++];
            if (k != 0) {
                col += k;
                continue;
            }
            const int c = data[i++];
            if (c == 0) break;  // a run of nothing would never end the row
            for (int j = 0; j < c; ++j) {
                const uint8_t v = data[i + j];
                // Mode 1 wraps as a byte: a stored 3 becomes 255. No stored value is transparent
                // here, since gaps are coded as skips.
                put(x + col + j, y + r, mode == 0 ? v : mode == 1 ? uint8_t(v - 4) : colour);
            }
            i += size_t(c);
            col += c;
        }
    }
}

// One bit per pixel, highest bit leftmost, width / 8 bytes a row; clear bits leave the picture
// alone. Shading adds the row number to the colour, so a 16-row glyph in colour 20 runs from 20 to
// 35 and needs those palette entries as a ramp.
void glyph(int x, int y, const uint8_t* bits, int width, int rows, uint8_t colour, bool shaded) {
    const int bytes = width / 8;
    for (int r = 0; r < rows; ++r)
        for (int b = 0; b < bytes; ++b) {
            const uint8_t v = bits[r * bytes + b];
            for (int k = 0; k < 8; ++k)
                if (v & (0x80 >> k)) put(x + 8 * b + k, y + r, shaded ? uint8_t(colour + r) : colour);
        }
}

}  // namespace

void vscreen_sprite_rle(int x, int y, int w, int h, const uint8_t* data) { sprite_rle(x, y, w, h, data, 0, 0); }
void vscreen_sprite_rle_shift(int x, int y, int w, int h, const uint8_t* data) { sprite_rle(x, y, w, h, data, 1, 0); }
void vscreen_sprite_rle_solid(int x, int y, int w, int h, const uint8_t* data, uint8_t colour) {
    sprite_rle(x, y, w, h, data, 2, colour);
}
void vscreen_glyph8(int x, int y, const uint8_t* bits, uint8_t colour) { glyph(x, y, bits, 8, 16, colour, false); }
void vscreen_glyph8_shaded(int x, int y, const uint8_t* bits, uint8_t colour) {
    glyph(x, y, bits, 8, 16, colour, true);
}
void vscreen_glyph16(int x, int y, const uint8_t* bits, uint8_t colour) { glyph(x, y, bits, 16, 16, colour, false); }
void vscreen_glyph16_shaded(int x, int y, const uint8_t* bits, uint8_t colour) {
    glyph(x, y, bits, 16, 16, colour, true);
}
void vscreen_glyph8x7(int x, int y, const uint8_t* bits, uint8_t colour) { glyph(x, y, bits, 8, 7, colour, false); }

// The source is 256 packed bytes. The target must have room for 15 rows of 560 bytes plus 16,
// since nothing is clipped.
void tile16_copy(uint8_t* target, const uint8_t* source) {
    for (int r = 0; r < 16; ++r) std::memcpy(target + kVsWidth * r, source + 16 * r, 16);
}
void tile16_copy_masked(uint8_t* target, const uint8_t* source) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (source[16 * r + c]) target[kVsWidth * r + c] = source[16 * r + c];
}
// memmove lets the two ranges overlap.
void fast_copy(uint8_t* target, const uint8_t* source, size_t n) { std::memmove(target, source, n); }
void fast_fill(uint8_t* target, uint8_t value, size_t n) { std::memset(target, value, n); }

// ------------------------------------------------------------------ palettes

namespace {

// Changes both bounds in place and returns how many colours remain; zero or less means there is
// nothing to do.
inline int clamp_colours(int& first, int& last) {
    first = std::max(first, 0);
    last = std::min(last, 255);
    return last - first + 1;
}
// Level is a percentage of the original colour: 100 leaves it unchanged and 0 gives black here, or
// full white in white_rule. For component 40 at level 50 the results are 20 and 63 - 11 = 52.
inline uint8_t black_rule(int c, int level) { return uint8_t(c * level / 100); }
inline uint8_t white_rule(int c, int level) { return uint8_t(63 - (63 - c) * level / 100); }

}  // namespace

void pal_scale_black(int first, int last, int level, const uint8_t* s, uint8_t* t) {
    if (clamp_colours(first, last) <= 0) return;
    for (int i = first * 3; i < (last + 1) * 3; ++i) t[i] = black_rule(s[i], level);
}

void pal_scale_white(int first, int last, int level, const uint8_t* s, uint8_t* t) {
    if (clamp_colours(first, last) <= 0) return;
    for (int i = first * 3; i < (last + 1) * 3; ++i) t[i] = white_rule(s[i], level);
}

// Component number which (0..2) moves toward 63 while the other two move toward 0, so level 0
// leaves only that component lit.
void pal_scale_primary(int first, int last, int level, const uint8_t* s, uint8_t* t, int which) {
    if (which < 0 || which > 2 || clamp_colours(first, last) <= 0) return;
    for (int c = first; c <= last; ++c)
        for (int k = 0; k < 3; ++k) {
            const int i = c * 3 + k;
            t[i] = k == which ? white_rule(s[i], level) : black_rule(s[i], level);
        }
}

void pal_grey(int first, int last, int level, const uint8_t* s, uint8_t* t) {
    // Here and in pal_tint() last itself is excluded, unlike in the pal_scale_ functions, so 0 and
    // 256 cover the whole palette.
    last = std::min(last, 256);
    for (int c = std::max(first, 0); c < last; ++c) {
        // The weights 3, 6 and 1 add up to 10, which the first division removes; the second
        // removes the percentage. White (63, 63, 63) at level 100 gives 630 * 100 / 10 / 100 = 63.
        const int g = ((3 * s[c * 3] + 6 * s[c * 3 + 1] + s[c * 3 + 2]) * level / 10) / 100;
        t[c * 3] = t[c * 3 + 1] = t[c * 3 + 2] = uint8_t(g);
    }
}

void pal_tint(int first, int last, int level, const uint8_t* tint, const uint8_t* s, uint8_t* t) {
    last = std::min(last, 256);
    for (int c = std::max(first, 0); c < last; ++c) {
        const int g = ((3 * s[c * 3] + 6 * s[c * 3 + 1] + s[c * 3 + 2]) * level / 10) / 100;
        // A tint component of 64 passes the grey through and 32 halves it: grey 40 becomes 20.
        for (int k = 0; k < 3; ++k) t[c * 3 + k] = uint8_t(tint[k] * g / 64);
    }
}

void pal_invert_blend(int first, int last, int level, const uint8_t* s, uint8_t* t) {
    const int n = std::min(3 * (last - first + 1), 768);
    // Level 0 keeps the colour and 100 gives its inverse, 63 - s. Each share is truncated on its
    // own: s = 10 at level 25 gives 7 + 13 = 20.
    for (int i = 0; i < n; ++i) t[i] = uint8_t(s[i] * (100 - level) / 100 + (63 - s[i]) * level / 100);
}

void pal_rotate(uint8_t* palette, int count, int first, int direction) {
    // Fewer than two colours, or a span reaching past entry 255, leaves the palette as it is.
    if (count <= 1 || first < 0 || first + count > 256) return;
    uint8_t* p = palette + first * 3;
    uint8_t keep[3];
    if (direction != 0) {
        // The colour that wraps round is saved first because the shift overwrites it. A non-zero
        // direction moves colours one entry up, zero one entry down.
        std::memcpy(keep, p + (count - 1) * 3, 3);
        std::memmove(p + 3, p, size_t(count - 1) * 3);
        std::memcpy(p, keep, 3);
    } else {
        std::memcpy(keep, p, 3);
        std::memmove(p, p + 3, size_t(count - 1) * 3);
        std::memcpy(p + (count - 1) * 3, keep, 3);
    }
}

// Entry k of table becomes the colour of a closest to colour k of b, so pixels drawn for b can be
// remapped for display under a.
void pal_match(const uint8_t* a, const uint8_t* b, uint8_t* table) {
    for (int k = 0; k < 256; ++k) {
        // With 6-bit components the largest distance is 3 * 63 = 189, so the first candidate
        // always beats 666. The strict comparison keeps the lowest index on a tie, and an exact
        // match ends the search.
        int best = 666, answer = 0;
        for (int i = 0; i < 256 && best != 0; ++i) {
            const int d = std::abs(a[i * 3] - b[k * 3]) + std::abs(a[i * 3 + 1] - b[k * 3 + 1]) +
                          std::abs(a[i * 3 + 2] - b[k * 3 + 2]);
            if (d < best) {
                best = d;
                answer = i;
            }
        }
        table[k] = uint8_t(answer);
    }
}

int pal_load(const char* name, uint8_t* target) {
    if (!name) return 0;
    // An open archive is the only source tried: a name missing there fails without a look on disk.
    // The read relies on rsc_seek() having positioned the archive's file at the member.
    if (rsc_archive.open == 1) {
        const int index = rsc_seek(name);
        if (index < 0 || rsc_member_size(index) < 768) return 0;
        return std::fread(target, 1, 768, rsc_archive.file) == 768 ? 1 : 0;
    }
    FILE* f = pc::fopen(name, "rb");
    if (!f) return 0;
    // A short read returns 0 but may already have overwritten part of target.
    const bool ok = std::fread(target, 1, 768, f) == 768;
    std::fclose(f);
    return ok ? 1 : 0;
}

// ------------------------------------------------------------------ transforms

const AngleEntry* angle_table() {
    // Built on the first call and kept for the rest of the run, so callers may hold the pointer.
    static const auto* table = [] {
        auto* t = new AngleEntry[360];
        for (int d = 0; d < 360; ++d) {
            const double r = d * 3.14159265358979323846 / 180.0;
            // Truncation is toward zero: 45 degrees gives 724 and 135 degrees gives -724.
            t[d].cos = int32_t(std::trunc(std::cos(r) * 1024.0));
            t[d].sin = int32_t(std::trunc(std::sin(r) * 1024.0));
        }
        return t;
    }();
    return table;
}

void vscreen_rotate_zoom(int x, int y, int w, int h, int angle, int scale, const uint8_t* source) {
    // The double modulo brings negative angles into 0..359: -90 becomes 270.
    const AngleEntry& e = angle_table()[((angle % 360) + 360) % 360];
    // The table's 1024 times a scale of 1024 is 1 << 20, which the shift below removes, so scale
    // 1024 is full size. At angle 0 and scale 512, a pixel 10 columns right of the centre lands 5
    // columns right.
    const int64_t C = int64_t(e.cos) * scale, S = int64_t(e.sin) * scale;
    const int cx = x + w / 2, cy = y + h / 2;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) {
            const uint8_t v = source[size_t(row - y) * w + size_t(col - x)];
            if (!v) continue;
            const int64_t u = C * (col - cx) - S * (row - cy);
            const int64_t t = S * (col - cx) + C * (row - cy);
            const int64_t tx = cx + (u >> 20), ty = cy + (t >> 20);
            if (tx >= 0 && tx < kPictureWidth && ty >= 0 && ty < kPictureHeight) put(int(tx), int(ty), v);
        }
}

void vscreen_scale(int x, int y, int w, int h, int percent, const uint8_t* source) {
    if (percent <= 0) return;
    int row_acc = 0, ty = y;
    for (int r = 0; r < h; ++r) {
        // The accumulator decides how often a source row is repeated: at 250 percent the first
        // three rows come out 2, 2 and 3 times. Columns work the same way.
        row_acc += percent;
        while (row_acc > 100) {
            row_acc -= 100;
            // Restarting the column state for each output row makes all repeats of a source row
            // identical. Colour 0 is copied like any other.
            int col_acc = 0, tx = x;
            for (int c = 0; c < w; ++c) {
                col_acc += percent;
                while (col_acc > 100) {
                    col_acc -= 100;
                    if (tx >= 0 && tx < kPictureWidth && ty >= 0 && ty < kPictureHeight)
                        put(tx, ty, source[size_t(r) * w + c]);
                    ++tx;
                }
            }
            ++ty;
        }
    }
}

}  // namespace film
