#include "film/display.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/fatal.h"
#include "platform/pc.h"

namespace film {

namespace {

// Pixels p, p + 4, p + 8, ... of a picture row: its 80 bytes in plane p.
void plane_bytes(const uint8_t* row, int p, uint8_t* line) {
#if defined(__SSE2__)
    // Byte p of each 4-pixel group, sixteen groups at a time.
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i shift = _mm_cvtsi32_si128(8 * p);
    for (int i = 0; i < kPictureWidth / 4; i += 16) {
        const uint8_t* s = row + 4 * i;
        auto group = [&](int k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k));
            return _mm_and_si128(_mm_srl_epi32(v, shift), low);
        };
        const __m128i ab = _mm_packs_epi32(group(0), group(1));
        const __m128i cd = _mm_packs_epi32(group(2), group(3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), _mm_packus_epi16(ab, cd));
    }
#else
    for (int i = 0; i < kPictureWidth / 4; ++i) line[i] = row[4 * i + p];
#endif
}

}  // namespace

StageView stage_view;

void stage_view_init() {
    stage_view.vram = pc::video_window();
    stage_view.width = kPictureWidth;
    stage_view.height = kPictureHeight;
    stage_view.centre_x = 160;
    stage_view.centre_y = 100;
    if (!stage_view.backbuf) {
        stage_view.backbuf = static_cast<uint8_t*>(std::calloc(1, kBackbufBytes));
        if (!stage_view.backbuf) pc::fatal_out_of_memory("stage back buffer");
    }
}

void stage_view_free() {
    std::free(stage_view.backbuf);
    stage_view.backbuf = nullptr;
}

void vga_set_scanline_mode() {
    pc::outpw(0x3D4, 0x0009);  // one scan line per row: 400 lines
    pc::outpw(0x3C4, 0x0604);  // chain-4 and odd/even off
    pc::outpw(0x3C4, 0x0F02);  // all four planes
    std::memset(pc::video_window(), 0, 32768);
    pc::outpw(0x3D4, 0x0014);  // doubleword addressing off
    pc::outpw(0x3D4, 0xE317);  // byte addressing
}

void vga_fill_planes(uint8_t colour) {
    pc::outpw(0x3C4, 0x0F02);
    std::memset(pc::video_window(), colour, 32000);
    pc::present();
}

void fli_show_scanlines(const uint8_t* picture) {
    for (int y = 0; y < kPictureHeight; ++y) {
        const uint8_t* row = picture + kPictureWidth * y;
        for (int p = 0; p < 4; ++p) {
            pc::outpw(0x3C4, uint16_t((0x100 << p) | 0x02));
            plane_bytes(row, p, pc::video_window() + 160 * y);  // the window is the plane just enabled
        }
    }
    pc::present();
}

void stage_backbuf_present() {
    if (stage_view.backbuf) fli_show_scanlines(stage_view.backbuf);
}

}  // namespace film
