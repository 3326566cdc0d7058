// .ktf image files and the two glyph fonts drawn from them.
//
// A .ktf file is a list of records back to back: 32-bit size (4 + w x h),
// 16-bit width, 16-bit height, w x h pixels row by row; a size of 0 or less,
// or the end of the file, ends the list.  Colour 0 is transparent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// One loaded image.  data holds the record after its size field: the 16-bit
// width and height, then the pixels, so pixel (x, y) is data[4 + y * width + x].
struct ImageSlot {
    int32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* data = nullptr;
    int32_t* rows = nullptr;  // rows[k] = k * width

    const uint8_t* pixels() const { return data + 4; }
};

// Reads the next record of an open file into the slot (emptied first).
// False at the end of the list or on a record that does not fit.
bool image_slot_read(FILE* file, ImageSlot* slot);
// Releases the slot's blocks and the slot itself (null is fine).
void image_slot_free(ImageSlot* slot);
// Up to n records of an open file, each into a new slot of slots[0..n); the
// first record that does not fit ends the list.  The number read.
int32_t image_list_read(FILE* file, ImageSlot** slots, int32_t n);
// The same from a DOS path; none when the file cannot be opened.
int32_t image_list_load(const std::string& dos_path, ImageSlot** slots, int32_t n);
// Frees the slots of slots[0..n) and leaves them null (null ones are fine).
void image_list_free(ImageSlot** slots, int32_t n);

// A bare picture file (16-bit width, height, pixels, no size in front) read
// whole: the slot's size is the file's length and its data the file.  A
// file shorter than its header says keeps the whole rows it has; an empty
// slot when the file is missing or shorter than 4 bytes.  Free with
// image_slot_free.
ImageSlot* bare_picture_load(const char* dos_path);

constexpr int kGlyphFontSize = 60;
extern ImageSlot* glyph_font1[kGlyphFontSize];  // "gfont1.ktf"
extern ImageSlot* glyph_font2[kGlyphFontSize];  // "gfont2.ktf"
extern int32_t glyph_fonts_loaded;

void glyph_fonts_load();
void glyph_fonts_free();
// Draws with glyph font 1 (font 0) or 2 (any other value); digits and
// letters only, every character 10 pixels wide.
void glyph_text_draw(int32_t x, int32_t y, const char* text, int32_t font, int32_t offset);
// Font 2, centred on x.
void glyph_text_centre(int32_t x, int32_t y, const char* text, int32_t offset);
// Font 2, ending at x.
void glyph_text_right(int32_t x, int32_t y, const char* text, int32_t offset);
inline void glyph_text_centre_wide(int32_t x, int32_t y, const char* text, int32_t offset) {
    glyph_text_right(x, y, text, offset);
}
