#include "scene/text.h"

#include <cstdio>
#include <cstring>

#include "engine/base/draw2d.h"
#include "engine/base/hangul.h"
#include "engine/base/image.h"
#include "engine/base/screen.h"
#include "platform/pc.h"
#include "scene/draw.h"
#include "scene/picture.h"
#include "scene/target.h"

namespace scene {

uint8_t hangul_fonts_load_named_hall(const char* hangul_file, const char* english_file) {
    FILE* f = pc::fopen(hangul_file ? hangul_file : "", "rb");
    if (!f) return 1;
    // A short file fills only the bytes it holds.
    size_t got = std::fread(hangul_font.initials, 1, sizeof hangul_font.initials, f);
    got = std::fread(hangul_font.medials, 1, sizeof hangul_font.medials, f);
    got = std::fread(hangul_font.finals, 1, sizeof hangul_font.finals, f);
    std::fclose(f);
    f = pc::fopen(english_file ? english_file : "", "rb");
    if (!f) return 2;
    got = std::fread(english_font, 1, sizeof english_font, f);
    (void)got;
    std::fclose(f);
    return 0;
}

void hangul_glyph_draw(int32_t x, int32_t y, uint16_t code, int32_t colour) {
    const PixelTarget t = pixel_target();
    const JamoChoice c = hangul_jamo_choice(code);
    const uint8_t* parts[3] = {hangul_font.initials[c.initial_set][c.initial_glyph],
                               hangul_font.medials[c.medial_set][c.medial_glyph],
                               hangul_font.finals[c.final_set][c.final_glyph]};
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t half = 0; half < 2; ++half)
            for (const uint8_t* g : parts) {
                const uint8_t bits = g[2 * r + half];
                for (int32_t b = 0; b < 8; ++b)
                    if (bits & (0x80 >> b)) target_put_pixel(t, x + 8 * half + b, y + r, colour);
            }
}

void ascii_glyph_draw(int32_t x, int32_t y, int32_t ch, int32_t colour) {
    if (ch < 0 || ch >= 180) return;
    const PixelTarget t = pixel_target();
    for (int32_t r = 0; r < 16; ++r) {
        const uint8_t bits = english_font[ch][r];
        for (int32_t b = 0; b < 8; ++b)
            if (bits & (0x80 >> b)) target_put_pixel(t, x + b, y + r, colour);
    }
}

int32_t hangul_string_draw(int32_t x, int32_t y, const char* text, int32_t colour) {
    if (!text) return 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    size_t i = 0;
    while (i < std::strlen(text)) {
        if (s[i] & 0x80) {
            // A lone lead byte pairs with the terminating NUL and ends the string.
            hangul_glyph_draw(x, y, uint16_t((s[i] << 8) | s[i + 1]), colour);
            x += 16;
            i += 2;
        } else {
            ascii_glyph_draw(x, y, s[i], colour);
            x += 8;
            i += 1;
        }
    }
    return int32_t(std::strlen(text));
}

int32_t glyph_for_char(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    return -1;
}

void glyph_text_draw_mapped(int32_t x, int32_t y, const char* text, int32_t font, int32_t offset,
                            int32_t (*map)(char)) {
    if (!glyph_fonts_loaded || !text) return;
    ImageSlot* const* table = font == 0 ? glyph_font1 : glyph_font2;
    const PixelTarget t = pixel_target();
    for (size_t i = 0; i < std::strlen(text); ++i, x += 10) {
        const int32_t g = map(text[i]);
        if (g < 0 || g >= kGlyphFontSize) continue;
        image_draw_mode(t, table[g], x, y, 3, offset);
    }
}

void glyph_text_draw_edge(int32_t x, int32_t y, const char* text, int32_t font, int32_t offset) {
    glyph_text_draw_mapped(x, y, text, font, offset, glyph_for_char);
}

void message_box_draw(const char* text, int32_t colour) {
    const int32_t n = text ? int32_t(std::strlen(text)) : 0;
    const int32_t cx = viewport.centre_x, cy = viewport.centre_y;
    const int32_t left = cx - 8 * n, right = cx + 8 * n, top = cy - 20, bottom = cy + 20;
    fill_rect_checker(left, top, right, bottom, 0);
    draw_rect_hall(left, top, right, bottom, 1);
    glyph_text_draw_edge(cx - 4 * n + 2, cy - 6, text, 1, colour);
}

int message_box(const char* text, int32_t colour) {
    message_box_draw(text, colour);
    backbuf_present();
    return pc::getch();
}

}  // namespace scene
