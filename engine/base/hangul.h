// Hangul (Johab, composed from jamo glyphs) and English bitmap text.
//
// A string's byte with bit 7 set begins a two-byte Johab syllable (first
// byte high): bits 10-14 initial, 5-9 medial, 0-4 final (1 = none).  Other
// bytes are ASCII.  Glyphs are 1-bit, rows from the top, bit 7 leftmost:
// 16 x 16 Hangul jamo (32 bytes), 8 x 16 English (16 bytes).  Only set bits
// are drawn, each under put_pixel's clip.
#pragma once

#include <cstdint>

// "HXBHAN.FON": initials, medials, finals back to back (9280 bytes).
struct HangulFont {
    uint8_t initials[7][20][32];
    uint8_t medials[3][22][32];
    uint8_t finals[3][28][32];
};
static_assert(sizeof(HangulFont) == 9280);
extern HangulFont hangul_font;
// "HXBENG.FON": 180 glyphs, glyph n for character code n.
extern uint8_t english_font[180][16];

// 0, 1 when the Hangul file is missing (nothing read), 2 when the English one is.
int hangul_fonts_load();
int hangul_fonts_load_named(const char* hangul_file, const char* english_file);
// Draws from the top-left corner (x, y); the string's length.  A syllable
// advances 16; a-z, 0-9, '-' and blank advance 4, other characters 9.
int hangul_text_draw(int32_t x, int32_t y, const char* text, int32_t colour);
void hangul_syllable_draw(int32_t x, int32_t y, uint16_t code, int32_t colour);
void english_glyph_draw(int32_t x, int32_t y, int32_t ch, int32_t colour);

// Glyph choice for a syllable (sets and glyph numbers of its three jamo).
struct JamoChoice {
    int initial_set, initial_glyph;
    int medial_set, medial_glyph;
    int final_set, final_glyph;
};
JamoChoice hangul_jamo_choice(uint16_t code);

// ---------------------------------------------------------------- full-screen text
// A second, larger font pair drawn straight into the 640 x 480 back buffer
// (full-screen coordinates), optionally at double size.
struct ScreenHangulFont {
    uint8_t initials[8][20][32];
    uint8_t medials[4][22][32];
    uint8_t finals[4][28][32];
};
static_assert(sizeof(ScreenHangulFont) == 11520);
extern ScreenHangulFont screen_hangul_font;
extern uint8_t screen_english_font[256][16];
extern int32_t screen_text_transparent;  // 1: clear bits leave the picture
extern int32_t screen_text_background;   // drawn for clear bits otherwise (0)
extern int32_t screen_text_colour;       // colour of screen_text_printf (15)
extern uint8_t screen_text_glyph[32];    // the last composed glyph

// A missing file prints "'name' file NOT found" and ends the program.
void screen_text_fonts_load(const char* hangul_file, const char* english_file);
void screen_text_set_scale(int scale);  // 1 or 2
void screen_text_compose_hangul(uint8_t high, uint8_t low);
void screen_text_compose_ascii(uint8_t c);
void screen_text_put_bitmap(int32_t x, int32_t y, int32_t width, int32_t rows, const uint8_t* bitmap, int32_t colour);
void screen_text_draw(int32_t x, int32_t y, const char* text, int32_t colour);
void screen_text_printf(int32_t x, int32_t y, const char* format, ...);
