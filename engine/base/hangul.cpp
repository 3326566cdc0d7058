// Hangul and English bitmap text.
#include "engine/base/hangul.h"

#include "engine/base/screen.h"
#include "platform/fatal.h"
#include "platform/pc.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

HangulFont hangul_font;
uint8_t english_font[180][16];

namespace {

// Jamo code (5 bits) to glyph number; codes not listed give glyph 0.
struct JamoMaps {
    // With 32 entries each, the tables take any 5-bit code without a range test. The largest
    // results, 19, 21 and 27, are the last of the 20, 22 and 28 glyphs in a font set. Medial codes
    // come in four runs with gaps between them: 7 gives 5 and 10 gives 6.
    uint8_t initial[32] = {}, medial[32] = {}, final_[32] = {};
    constexpr JamoMaps() {
        for (int c = 2; c <= 20; ++c) initial[c] = uint8_t(c - 1);
        for (int c = 3; c <= 7; ++c) medial[c] = uint8_t(c - 2);
        for (int c = 10; c <= 15; ++c) medial[c] = uint8_t(c - 4);
        for (int c = 18; c <= 23; ++c) medial[c] = uint8_t(c - 6);
        for (int c = 26; c <= 29; ++c) medial[c] = uint8_t(c - 8);
        for (int c = 2; c <= 17; ++c) final_[c] = uint8_t(c - 1);
        for (int c = 19; c <= 29; ++c) final_[c] = uint8_t(c - 2);
    }
};
constexpr JamoMaps kMaps;

void plot(int32_t x, int32_t y, int32_t colour) {
    if (viewport.buffer && x >= 1 && x < 640 && y >= 1 && y < 400) viewport.buffer[y * 640 + x] = uint8_t(colour);
}

// Reads up to n bytes; the rest of the table stays zero.
void read_table(FILE* f, void* table, size_t n) {
    std::memset(table, 0, n);
    size_t got = std::fread(table, 1, n, f);
    (void)got;
}

int load(const char* hangul_file, const char* english_file, const char* mode) {
    FILE* f = pc::fopen(hangul_file, mode);
    if (!f) return 1;
    // One stream feeds the three reads, so their order is the file's layout: 4480 bytes of
    // initials, 2112 of medials, 2688 of finals. A short file is not reported; the glyphs it lacks
    // come out blank.
    read_table(f, hangul_font.initials, sizeof hangul_font.initials);
    read_table(f, hangul_font.medials, sizeof hangul_font.medials);
    read_table(f, hangul_font.finals, sizeof hangul_font.finals);
    std::fclose(f);
    // The Hangul tables are already replaced here, so a return of 2 leaves them loaded and
    // english_font as it was.
    f = pc::fopen(english_file, mode);
    if (!f) return 2;
    read_table(f, english_font, sizeof english_font);
    std::fclose(f);
    return 0;
}

}  // namespace

int hangul_fonts_load() { return load("HXBHAN.FON", "HXBENG.FON", "rb"); }

int hangul_fonts_load_named(const char* hangul_file, const char* english_file) {
    if (!hangul_file || !english_file) return 1;
    return load(hangul_file, english_file, "r+b");
}

// The jamo change shape with their neighbours: the medial picks the sets of the initial and the
// final, and the initial picks the medial's set once there is a final. The switches test raw 5-bit
// codes, not glyph numbers. Code 0x8861 splits into 2, 3, 1 and gives set 0 for all three, with
// glyphs 1, 1 and 0.
JamoChoice hangul_jamo_choice(uint16_t code) {
    int i = (code >> 10) & 31, m = (code >> 5) & 31, f = code & 31;
    int e = 0, g = 0, ms = 0;
    // clang-format off
    switch (m) {
    case 13: case 19: case 27: e = 1; break;
    case 20: case 26: e = 2; break;
    case 14: case 15: case 18: case 21: case 22: case 23: case 28: e = 3; break;
    default: break;
    }
    switch (m) {
    case 4: case 6: case 10: case 12: case 15: case 22: g = 1; break;
    case 13: case 19: case 20: case 26: case 27: g = 2; break;
    default: break;
    }
    // clang-format on
    if (f != 1) {
        // Initial sets 0..3 serve syllables without a final, 4..6 those with one: 0 becomes 4, 1
        // and 2 become 5, 3 becomes 6. Only final code 1 counts as none, so code 0 comes through
        // here too. 0x8862 (2, 3, 2) gets initial set 4 and medial set 1.
        e = e == 0 ? 4 : e == 3 ? 6 : 5;
        ms = (i == 2 || i == 17) ? 1 : 2;
    }
    return {e, kMaps.initial[i], ms, kMaps.medial[m], g, kMaps.final_[f]};
}

namespace {

// For each byte of glyph bits, 0xFF in the bytes of the pixels it sets
// (leftmost bit the first byte in memory).
struct ByteMasks {
    // Entry 0x81 is 0xFF000000000000FF: the leftmost pixel is the lowest byte, which is first in
    // memory only on a little-endian machine. GlyphRows::row uses the table only there.
    uint64_t m[256];
    constexpr ByteMasks() : m{} {
        for (int b = 0; b < 256; ++b)
            for (int c = 0; c < 8; ++c)
                if (b & (0x80 >> c)) m[b] |= uint64_t(0xFF) << (8 * c);
    }
};
constexpr ByteMasks kByteMasks;

// One glyph row of `width` bits (leftmost the highest) at (x, y): written
// straight when the glyph lies wholly inside the clip, else point by point.
struct GlyphRows {
    int32_t x, y, width;
    uint8_t* base;  // the glyph's top-left pixel; null when it needs the clip

    GlyphRows(int32_t x_, int32_t y_, int32_t width_) : x(x_), y(y_), width(width_), base(nullptr) {
        // Same limits as plot, tested once for the whole glyph: a 16-wide one fits for x 1..624
        // and y 1..384. The base pointer is formed only after the tests pass, so it points inside
        // the picture.
        if (viewport.buffer && x >= 1 && x <= 640 - width && y >= 1 && y <= 400 - 16)
            base = viewport.buffer + y * 640 + x;
    }
    void row(int r, unsigned bits, int32_t colour) const {
        const unsigned top = 1u << (width - 1);
        if (!base) {
            for (int col = 0; col < width; ++col)
                if (bits & (top >> col)) plot(x + col, y + r, colour);
            return;
        }
        uint8_t* p = base + r * 640;
        if constexpr (std::endian::native == std::endian::little) {
            // Eight pixels at a time under the byte mask of the row's bits.
            const uint64_t c8 = 0x0101010101010101ull * uint8_t(colour);
            // Takes the row's bytes from the left, so width must be a multiple of 8; the callers
            // pass 8 and 16.
            for (int k = width - 8; k >= 0; k -= 8, p += 8) {
                const unsigned byte = (bits >> k) & 0xFF;
                if (!byte) continue;
                const uint64_t m = kByteMasks.m[byte];
                // memcpy allows p to be at any alignment. All eight pixels are written back, those
                // under clear bits with the value just read.
                uint64_t v;
                std::memcpy(&v, p, 8);
                v = (v & ~m) | (c8 & m);
                std::memcpy(p, &v, 8);
            }
        } else {
            // From the row's last pixel, the number of trailing zero bits is the distance to the
            // left: 0x8001 sets the last pixel, then the one 15 before it. bits &= bits - 1 drops
            // the bit just drawn.
            p += width - 1;
            for (; bits; bits &= bits - 1) p[-__builtin_ctz(bits)] = uint8_t(colour);
        }
    }
};

}  // namespace

void hangul_syllable_draw(int32_t x, int32_t y, uint16_t code, int32_t colour) {
    JamoChoice j = hangul_jamo_choice(code);
    const uint8_t* a = hangul_font.initials[j.initial_set][j.initial_glyph];
    const uint8_t* b = hangul_font.medials[j.medial_set][j.medial_glyph];
    const uint8_t* c = hangul_font.finals[j.final_set][j.final_glyph];
    const GlyphRows g(x, y, 16);
    // The three jamo are merged before drawing, with the even byte as the left half of the row.
    // Glyph 0 is merged like any other, so whatever the font holds there shows.
    for (int r = 0; r < 16; ++r)
        g.row(r, unsigned((a[2 * r] | b[2 * r] | c[2 * r]) << 8 | (a[2 * r + 1] | b[2 * r + 1] | c[2 * r + 1])),
              colour);
}

void english_glyph_draw(int32_t x, int32_t y, int32_t ch, int32_t colour) {
    if (ch < 0 || ch >= 180) return;
    const GlyphRows g(x, y, 8);
    for (int r = 0; r < 16; ++r) g.row(r, english_font[ch][r], colour);
}

int hangul_text_draw(int32_t x, int32_t y, const char* text, int32_t colour) {
    if (!text) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    // The test is < rather than != because a lone lead byte moves i to one past the length.
    while (i < std::strlen(text)) {
        unsigned c = s[i];
        if (c & 0x80) {
            // A lone lead byte at the end pairs with the terminator.
            hangul_syllable_draw(x, y, uint16_t(c << 8 | s[i + 1]), colour);
            i += 2;
            x += 16;
        } else {
            english_glyph_draw(x, y, int32_t(c), colour);
            // Glyphs are 8 pixels wide, so after an advance of 4 the next one overlaps the right
            // half of this one; clear bits leave it intact. "Ab-1" moves x by 9 + 4 + 4 + 4 = 21.
            bool narrow = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == ' ';
            x += narrow ? 4 : 9;
            i += 1;
        }
    }
    return int(std::strlen(text));
}

// ---------------------------------------------------------------- full-screen text

ScreenHangulFont screen_hangul_font;
uint8_t screen_english_font[256][16];
int32_t screen_text_transparent = 0;
int32_t screen_text_background = 0;
int32_t screen_text_colour = 15;
uint8_t screen_text_glyph[32];
static int32_t screen_text_scale = 1;

void screen_text_fonts_load(const char* hangul_file, const char* english_file) {
    const char* names[2] = {hangul_file ? hangul_file : "", english_file ? english_file : ""};
    void* tables[2] = {&screen_hangul_font, screen_english_font};
    size_t sizes[2] = {sizeof screen_hangul_font, sizeof screen_english_font};
    for (int i = 0; i < 2; ++i) {
        FILE* f = pc::fopen(names[i], "rb");
        // The read below relies on fatal_error not returning, since f is null in that case.
        if (!f) pc::fatal_error(std::string("\n'") + names[i] + "' file NOT found", names[i], "not found", 0);
        read_table(f, tables[i], sizes[i]);
        std::fclose(f);
    }
    // Loading also resets the drawing state, so a scale or background mode has to be chosen after
    // it.
    screen_text_transparent = 1;
    screen_text_scale = 1;
}

void screen_text_set_scale(int scale) {
    if (scale == 1 || scale == 2) screen_text_scale = scale;
}

// Same idea as hangul_jamo_choice for the larger font, but the set tables are indexed by the
// medial's glyph number, 0..21, and a final code of 0 also counts as none. Bytes 0x88 0x62 give
// glyphs 1, 1, 1 and sets 5, 2, 0.
void screen_text_compose_hangul(uint8_t high, uint8_t low) {
    static const uint8_t initial_plain[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0};
    static const uint8_t initial_final[22] = {0, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5};
    static const uint8_t final_set[22] = {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1};
    uint16_t code = uint16_t(high << 8 | low);
    int c = kMaps.initial[(code >> 10) & 31], d = kMaps.medial[(code >> 5) & 31], f = kMaps.final_[code & 31];
    int iset = f == 0 ? initial_plain[d] : initial_final[d];
    // Initial glyphs 1 and 16 are codes 2 and 17, the same pair hangul_jamo_choice singles out.
    int mset = f == 0 ? ((c == 0 || c == 1 || c == 16) ? 0 : 1) : (c == 0 ? 0 : (c == 1 || c == 16) ? 2 : 3);
    int fset = final_set[d];
    std::memset(screen_text_glyph, 0, sizeof screen_text_glyph);
    for (int i = 0; i < 32; ++i) {
        // Glyph 0 is skipped here, so a missing jamo adds nothing whatever the font stores in its
        // place.
        if (c) screen_text_glyph[i] |= screen_hangul_font.initials[iset][c][i];
        if (d) screen_text_glyph[i] |= screen_hangul_font.medials[mset][d][i];
        if (f) screen_text_glyph[i] |= screen_hangul_font.finals[fset][f][i];
    }
}

// Only the first 16 bytes change; the rest still hold the previous glyph, so the result must be
// drawn as 8 x 16.
void screen_text_compose_ascii(uint8_t c) { std::memcpy(screen_text_glyph, screen_english_font[c], 16); }

void screen_text_put_bitmap(int32_t x, int32_t y, int32_t width, int32_t rows, const uint8_t* bitmap, int32_t colour) {
    if (!backbuf || !row_offsets || !bitmap) return;
    // Bitmap rows start on a byte boundary: a width of 10 takes 2 bytes per row.
    int32_t k = screen_text_scale, bytes_per_row = (width + 7) / 8;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t j = 0; j < width; ++j) {
            bool on = (bitmap[r * bytes_per_row + j / 8] >> (7 - j % 8)) & 1;
            if (!on && screen_text_transparent) continue;
            uint8_t value = uint8_t(on ? colour : screen_text_background);
            for (int32_t dy = 0; dy < k; ++dy)
                for (int32_t dx = 0; dx < k; ++dx) {
                    // Each bitmap pixel becomes a k x k block: at scale 2, column 3 of row 1
                    // covers x + 6..7, y + 2..3. Unlike plot, this also draws in column 0 and row
                    // 0.
                    int32_t px = x + j * k + dx, py = y + r * k + dy;
                    // Kept inside the back buffer, whatever the caller asks.
                    if (px < 0 || py < 0 || px >= screen_width || py >= screen_height) continue;
                    backbuf[row_offsets[py] + px] = value;
                }
        }
}

void screen_text_draw(int32_t x, int32_t y, const char* text, int32_t colour) {
    if (!text) return;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; s[i];) {
        if (s[i] & 0x80) {
            screen_text_compose_hangul(s[i], s[i + 1]);
            screen_text_put_bitmap(x, y, 16, 16, screen_text_glyph, colour);
            x += 16 * screen_text_scale;
            // The lead byte was paired with the terminator; going on by 2 would read past the end
            // of the string.
            if (!s[i + 1]) break;
            i += 2;
        } else {
            screen_text_compose_ascii(s[i]);
            screen_text_put_bitmap(x, y, 8, 16, screen_text_glyph, colour);
            x += 8 * screen_text_scale;
            i += 1;
        }
    }
}

void screen_text_printf(int32_t x, int32_t y, const char* format, ...) {
    char buf[128];
    va_list args;
    va_start(args, format);
    // Text is cut to 127 characters. A cut through a syllable leaves a lone lead byte, which
    // screen_text_draw handles.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // Coordinates are taken modulo 65536, so -1 becomes 65535 and the text falls off the screen
    // instead of being cut at its left or top edge.
    screen_text_draw(int32_t(uint16_t(x)), int32_t(uint16_t(y)), buf, screen_text_colour);
}
