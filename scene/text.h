// Hall text: Hangul (Johab) and English bitmap text, glyph-image text
// clipped at the target's edges, and the modal message box.
//
// All text plots through the pixel target (scene/target.h), so the same
// routines serve the hall's 640 x 400 view and a 320 x 200 stage screen.
// The font tables are the base library's (engine/base/hangul.h and
// engine/base/image.h).
#pragma once

#include <cstdint>

namespace scene {

// Loads the Hangul tables (4480 + 2112 + 2688 bytes) from the first file and
// the English glyphs (2880 bytes) from the second, both read-only.  1 when
// the first is missing, 2 when the second is (the Hangul tables then stay
// loaded), else 0.
uint8_t hangul_fonts_load_named_hall(const char* hangul_file, const char* english_file);

void hangul_glyph_draw(int32_t x, int32_t y, uint16_t code, int32_t colour);
void ascii_glyph_draw(int32_t x, int32_t y, int32_t ch, int32_t colour);
// Syllables 16 pixels apart, other bytes 8; returns the string's length.
int32_t hangul_string_draw(int32_t x, int32_t y, const char* text, int32_t colour);

// Glyph number of a character in the glyph fonts: '0'..'9' 0..9, letters of
// either case 10..35, anything else -1 (its 10-pixel cell stays empty).
int32_t glyph_for_char(char c);
// Glyph-image text: font 0 the first glyph font, any other the second; each
// glyph transposed from its top-left corner, pixels written as
// (value + offset) mod 256, 10 pixels a character.  Nothing while the glyph
// fonts are not loaded; a glyph the font file lacked leaves its cell empty.
void glyph_text_draw_edge(int32_t x, int32_t y, const char* text, int32_t font, int32_t offset);
// The same with a caller's character map (the installer's two extra signs).
void glyph_text_draw_mapped(int32_t x, int32_t y, const char* text, int32_t font, int32_t offset, int32_t (*map)(char));

// The message box drawn over the back buffer, without present and wait.
void message_box_draw(const char* text, int32_t colour);
// Draws the box, presents, waits for one key and returns its code (0 for an
// extended key, whose second code stays waiting).
int message_box(const char* text, int32_t colour);

}  // namespace scene
