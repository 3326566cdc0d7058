// Screen, back buffer and video modes.
#include "engine/base/screen.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>

#include "engine/base/hangul.h"
#include "engine/base/trig.h"
#include "engine/base/zbuf.h"
#include "platform/bytes.h"
#include "platform/fatal.h"
#include "platform/pc.h"

Viewport viewport;
int32_t screen_width = 0;
int32_t screen_height = 0;
uint8_t* backbuf = nullptr;
uint16_t backbuf_banks = 0;
int32_t* row_offsets = nullptr;
uint8_t* vram_window = nullptr;
uint16_t vram_bank = 0;
uint16_t bank_routine = 0;

namespace {

// The mode set reports a 64 KB window granularity, so the window position
// in granules is the bank number itself.
constexpr uint32_t kWindowGranularityKb = 64;

size_t backbuf_size() { return size_t(backbuf_banks) * kBankSize; }

// Offset of the Viewport in the back buffer, or -1 when it points elsewhere.
int64_t viewport_offset() {
    const uintptr_t v = reinterpret_cast<uintptr_t>(viewport.buffer);
    const uintptr_t b = reinterpret_cast<uintptr_t>(backbuf);
    if (!backbuf || !viewport.buffer || v < b || v >= b + backbuf_size()) return -1;
    return int64_t(v - b);
}

void* alloc_or_quit(size_t size, const char* what) {
    void* p = std::calloc(size ? size : 1, 1);
    if (!p) pc::fatal_out_of_memory(what);
    return p;
}

void vesa_window_select(uint16_t bank) {
    pc::Regs r;
    r.eax = 0x4F05;
    r.ebx = 0;  // window A, set position
    r.edx = uint32_t(bank) * 64 / kWindowGranularityKb;
    pc::int386(0x10, r);
}

using PageSelect = void (*)(uint16_t);
// Only the VESA window function stands behind the routine indexes.
constexpr PageSelect kPageSelect[] = {vesa_window_select};

void page_select(uint16_t bank) {
    const size_t n = sizeof kPageSelect / sizeof kPageSelect[0];
    kPageSelect[bank_routine < n ? bank_routine : 0](bank);
}

// The window moves with the bank the card maps (and with a mode set).
uint8_t* window_now() { return vram_window = pc::video_window(); }

// Byte offset of (x, y) on the screen; negative or past the buffer for
// points off it (x + row offset of y, without reading the table out of range).
int64_t screen_offset(int32_t x, int32_t y) { return int64_t(x) + int64_t(y) * screen_width; }

void int10(uint32_t ax, uint32_t bx = 0, uint32_t dx = 0) {
    pc::Regs r;
    r.eax = ax;
    r.ebx = bx;
    r.edx = dx;
    pc::int386(0x10, r);
}

// Fills n bytes from start, the part inside the area of size bytes only.
void fill_clipped(uint8_t* area, int64_t size, int64_t start, int64_t n, uint8_t colour) {
    if (!area || n <= 0) return;
    int64_t end = start + n;
    if (start < 0) start = 0;
    if (end > size) end = size;
    if (end > start) std::memset(area + start, colour, size_t(end - start));
}

void fill_inside(int64_t start, int64_t n, uint8_t colour) {
    fill_clipped(backbuf, int64_t(backbuf_size()), start, n, colour);
}

template <typename Plot>
void line_points(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
    const int32_t dx = wrap32(int64_t(x2) - x1), dy = wrap32(int64_t(y2) - y1);
    const int64_t adx = dx < 0 ? -int64_t(dx) : dx, ady = dy < 0 ? -int64_t(dy) : dy;
    const int64_t count = adx >= ady ? adx : ady;
    for (int64_t i = 0; i < count; ++i)
        plot(wrap32(int64_t(x1) + wrap32(int64_t(dx) * i) / count),
             wrap32(int64_t(y1) + wrap32(int64_t(dy) * i) / count));
}

}  // namespace

// ------------------------------------------------------------ start-up

void gfx_init_screen() {
    svga_set_chipset(0);
    svga_set_mode(0);
    vga_set_border(0);
    viewport.buffer = backbuf + 40 * screen_width;
    viewport.reserved = 256;
    viewport.width = 640;
    viewport.height = 400;
    viewport.centre_x = 320;
    viewport.centre_y = 200;
    trig_init();
}

void gfx_init() {
    gfx_init_screen();
    zbuf_alloc();
    hangul_fonts_load();
}

void gfx_shutdown() {
    svga_close();
    trig_free();
    zbuf_free();
}

void svga_set_mode(int mode) {
    static const struct {
        uint16_t number;
        int32_t width, height;
    } kModes[] = {{0x101, 640, 480}, {0x103, 800, 600}, {0x105, 1024, 768}};
    if (mode >= 0 && mode <= 2) {
        int10(0x4F02, kModes[mode].number);
        screen_width = kModes[mode].width;
        screen_height = kModes[mode].height;
        // The mode set maps bank 0; keep the record in step with the card.
        page_select(0);
        vram_bank = 0;
    }
    vram_window = pc::video_window();
    // A Viewport into the old buffer moves along to the new one.
    const int64_t viewport_at = viewport_offset();
    std::free(backbuf);
    std::free(row_offsets);
    backbuf_banks = uint16_t(int64_t(screen_width) * screen_height / kBankSize + 1);
    backbuf = static_cast<uint8_t*>(alloc_or_quit(backbuf_size(), "back buffer"));
    // One that pointed anywhere else (a caller's own picture) is left alone.
    if (viewport_at >= 0) viewport.buffer = viewport_at < int64_t(backbuf_size()) ? backbuf + viewport_at : nullptr;
    row_offsets = static_cast<int32_t*>(
        alloc_or_quit(sizeof(int32_t) * size_t(screen_height > 0 ? screen_height : 0), "row table"));
    for (int32_t y = 0; y < screen_height; ++y) row_offsets[y] = y * screen_width;
}

void svga_close() {
    if (viewport_offset() >= 0) viewport.buffer = nullptr;  // it would point into freed memory
    std::free(backbuf);
    std::free(row_offsets);
    backbuf = nullptr;
    row_offsets = nullptr;
    backbuf_banks = 0;
    int10(0x0003);
}

void svga_set_chipset(int index) { bank_routine = uint16_t(index); }

void bios_set_mode(uint16_t mode) { int10(mode); }

void vga_set_border(uint8_t colour) { int10(0x1001, uint32_t(colour) << 8); }

void text_cursor_home() { int10(0x0200, 0, 0); }

// ------------------------------------------------------------ back buffer

void backbuf_clear(uint8_t colour) {
    const int64_t at = viewport_offset();
    if (at >= 0) fill_inside(at, int64_t(viewport.width) * viewport.height, colour);
    else if (viewport.buffer && viewport.width > 0 && viewport.height > 0)
        std::memset(viewport.buffer, colour, size_t(viewport.width) * size_t(viewport.height));
}

void backbuf_copy_in(const uint8_t* picture) {
    if (!viewport.buffer || !picture) return;
    int64_t n = int64_t(viewport.width) * viewport.height;
    const int64_t start = viewport_offset();
    if (start >= 0 && start + n > int64_t(backbuf_size())) n = int64_t(backbuf_size()) - start;
    if (n > 0) std::memcpy(viewport.buffer, picture, size_t(n));
}

namespace {

// A whole bank into video memory, past the cache when the processor can:
// the picture is not read back, and the textures of the next frame stay.
void copy_to_video(uint8_t* dst, const uint8_t* src, size_t n) {
#if defined(__SSE2__)
    if ((reinterpret_cast<uintptr_t>(dst) & 15) == 0 && n % 64 == 0) {
        for (size_t i = 0; i < n; i += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), d);
        }
        _mm_sfence();
        return;
    }
#endif
    std::memcpy(dst, src, n);
}

}  // namespace

void backbuf_present() {
    if (backbuf) {
        for (uint16_t i = 0; i < backbuf_banks; ++i) {
            vram_select_bank(i);
            copy_to_video(window_now(), backbuf + size_t(i) * kBankSize, kBankSize);
        }
    }
    pc::present();
}

void backbuf_fill_rows(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    // The area the fill may touch: the whole back buffer, or the Viewport
    // itself when it is set on another picture.
    uint8_t* area = backbuf;
    int64_t size = int64_t(backbuf_size());
    int64_t base = viewport_offset();
    if (base < 0) {
        if (!viewport.buffer || viewport.width <= 0 || viewport.height <= 0) return;
        area = viewport.buffer;
        size = int64_t(viewport.width) * viewport.height;
        base = 0;
    }
    const int64_t n = x2 > x1 ? int64_t(x2) - x1 : int64_t(x1) - x2;
    // Rows above the Viewport are skipped (all at once: y1 may be far below 0).
    for (int64_t y = y1 < 0 ? 0 : y1; y <= y2; ++y) {
        if (y > 399) break;
        fill_clipped(area, size, base + y * viewport.width + x1, n, colour);
    }
}

void screen_fill(uint8_t value) {
    if (backbuf) std::memset(backbuf, value, backbuf_size());
}

void screen_put_pixel(int32_t x, int32_t y, uint8_t colour) {
    const int64_t o = screen_offset(x, y);
    if (backbuf && o >= 0 && o < int64_t(backbuf_size())) backbuf[o] = colour;
}

void screen_draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    line_points(x1, y1, x2, y2, [colour](int32_t x, int32_t y) { screen_put_pixel(x, y, colour); });
}

void screen_draw_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    screen_draw_line(x1, y1, x2, y1, colour);
    screen_draw_line(x1, y2, x2, y2, colour);
    screen_draw_line(x1, y1, x1, y2, colour);
    screen_draw_line(x2, y1, x2, y2, colour);
}

// ------------------------------------------------------------ video memory

void vram_select_bank(uint16_t bank) {
    if (bank == vram_bank) return;
    page_select(bank);
    vram_bank = bank;
}

void vram_select_bank_at(int32_t x, int32_t y) {
    const int64_t o = screen_offset(x, y);
    if (o >= 0) vram_select_bank(uint16_t(o / kBankSize));
}

uint16_t vram_current_bank() { return vram_bank; }

void vram_put_pixel(int32_t x, int32_t y, uint8_t colour) {
    const int64_t o = screen_offset(x, y);
    if (o < 0 || !vram_window) return;
    vram_select_bank(uint16_t(o / kBankSize));
    window_now()[o % kBankSize] = colour;
}

uint8_t vram_get_pixel(int32_t x, int32_t y) {
    const int64_t o = screen_offset(x, y);
    if (o < 0 || !vram_window) return 0;
    vram_select_bank(uint16_t(o / kBankSize));
    return window_now()[o % kBankSize];
}

void vram_draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    line_points(x1, y1, x2, y2, [colour](int32_t x, int32_t y) { vram_put_pixel(x, y, colour); });
}

void vram_draw_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    vram_draw_line(x1, y1, x2, y1, colour);
    vram_draw_line(x1, y2, x2, y2, colour);
    vram_draw_line(x1, y1, x1, y2, colour);
    vram_draw_line(x2, y1, x2, y2, colour);
}

void vram_put_image(int32_t x, int32_t y, const uint8_t* image) {
    if (!image || !vram_window) return;
    const int32_t w = int32_t(pc::u16le(image));
    const int32_t h = int32_t(pc::u16le(image + 2));
    const uint8_t* src = image + 4;
    for (int32_t r = 0; r < h; ++r, src += w) {
        int64_t o = screen_offset(x, y + r);
        int32_t done = 0;
        if (o < 0) continue;
        while (done < w) {
            vram_select_bank(uint16_t(o / kBankSize));
            const int64_t in_bank = kBankSize - o % kBankSize;
            const int32_t n = int32_t(in_bank < w - done ? in_bank : w - done);
            std::memcpy(window_now() + o % kBankSize, src + done, size_t(n));
            done += n;
            o += n;
        }
    }
}

// ------------------------------------------------------------ VGA registers

void vga_write_reg(uint16_t port, uint8_t index, uint8_t value) {
    pc::outp(port, index);
    pc::outp(uint16_t(port + 1), value);
}

uint8_t vga_read_reg(uint16_t port, uint8_t index) {
    pc::outp(port, index);
    return pc::inp(uint16_t(port + 1));
}

void vga_set_line_mode(int polarity) {
    const uint8_t misc = pc::inp(0x3CC);
    vga_write_reg(0x3C4, 0x00, 0x01);  // synchronous reset
    pc::outp(0x3C2, uint8_t((misc & 0x3F) | ((polarity & 3) << 6)));
    vga_write_reg(0x3C4, 0x00, 0x03);  // reset ends
}
