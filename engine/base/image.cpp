// .ktf image files and the glyph fonts.
#include "engine/base/image.h"

#include "engine/base/sprite.h"
#include "platform/bytes.h"
#include "platform/pc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

ImageSlot* glyph_font1[kGlyphFontSize];
ImageSlot* glyph_font2[kGlyphFontSize];
int32_t glyph_fonts_loaded = 0;

// Both blocks must be null or come from malloc. Resetting the fields afterwards keeps a later
// clear or free from releasing them twice.
static void slot_clear(ImageSlot* slot) {
    std::free(slot->data);
    std::free(slot->rows);
    *slot = ImageSlot{};
}

// The slot's fields are set only after every check has passed, so any failure past the null test
// leaves it empty. The stream is not moved back on failure.
bool image_slot_read(FILE* file, ImageSlot* slot) {
    if (!file || !slot) return false;
    slot_clear(slot);
    if (std::feof(file)) return false;
    uint8_t head[4] = {};
    if (std::fread(head, 1, 4, file) != 4) return false;
    int32_t size = pc::i32le(head);
    // The size counts the width and height, so anything below 4 cannot hold them and ends the
    // list.
    if (size < 4) return false;
    // The record must fit in what is left of the file (a file's size from
    // the host keeps the stream's buffer; seeking to the end would drop it).
    long here = std::ftell(file);
    if (here < 0) return false;
    long end = -1;
    struct stat st;
    if (::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode)) {
        end = long(st.st_size);
    } else {
        if (std::fseek(file, 0, SEEK_END) != 0) return false;
        end = std::ftell(file);
        std::fseek(file, here, SEEK_SET);
    }
    // Checked before the allocation, so a damaged size cannot ask for more memory than the file
    // has bytes left.
    if (end < here || long(size) > end - here) return false;
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (!data) return false;
    if (std::fread(data, 1, size_t(size), file) != size_t(size)) {
        std::free(data);
        return false;
    }
    int32_t w = pc::u16le(data), h = pc::u16le(data + 2);
    // Every drawing routine reads w x h pixels: the record must hold them.
    if (int64_t(w) * h + 4 > size) {
        std::free(data);
        return false;
    }
    // At least one entry is requested, since malloc(0) may return null and a picture of height 0
    // would look like a failed allocation.
    auto* rows = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(std::max(h, 1))));
    if (!rows) {
        std::free(data);
        return false;
    }
    for (int32_t k = 0; k < h; ++k) rows[k] = k * w;
    slot->size = size;
    slot->width = w;
    slot->height = h;
    slot->data = data;
    slot->rows = rows;
    return true;
}

// Ends in delete, so the slot must come from new, as in image_list_read and bare_picture_load. The
// caller's pointer is left dangling; image_list_free nulls its own.
void image_slot_free(ImageSlot* slot) {
    if (!slot) return;
    std::free(slot->data);
    std::free(slot->rows);
    delete slot;
}

// Entries from the returned count on are not touched, which is why load_font nulls its table
// first.
int32_t image_list_read(FILE* file, ImageSlot** slots, int32_t n) {
    int32_t count = 0;
    while (count < n) {
        auto* slot = new ImageSlot();
        if (!image_slot_read(file, slot)) {
            image_slot_free(slot);
            break;
        }
        slots[count++] = slot;
    }
    return count;
}

int32_t image_list_load(const std::string& dos_path, ImageSlot** slots, int32_t n) {
    FILE* f = pc::fopen(dos_path, "rb");
    if (!f) return 0;
    const int32_t count = image_list_read(f, slots, n);
    std::fclose(f);
    return count;
}

void image_list_free(ImageSlot** slots, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        image_slot_free(slots[i]);
        slots[i] = nullptr;
    }
}

static void load_font(const char* name, ImageSlot** table) {
    // Old pointers are overwritten, not freed, so glyph_fonts_free must run before a second load.
    std::fill(table, table + kGlyphFontSize, nullptr);
    image_list_load(name, table, kGlyphFontSize);
}

void glyph_fonts_load() {
    load_font("gfont1.ktf", glyph_font1);
    load_font("gfont2.ktf", glyph_font2);
    // Set even if a file was missing; its entries are then null and glyph_text_draw skips them.
    glyph_fonts_loaded = 1;
}

void glyph_fonts_free() {
    image_list_free(glyph_font1, kGlyphFontSize);
    image_list_free(glyph_font2, kGlyphFontSize);
    glyph_fonts_loaded = 0;
}

// Both letter cases share slots 10..35, so 'c' and 'C' give 12. For -1 nothing is drawn, but
// glyph_text_draw still advances 10 pixels.
static int glyph_index(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    return -1;
}

void glyph_text_draw(int32_t x, int32_t y, const char* text, int32_t font, int32_t offset) {
    if (!glyph_fonts_loaded || !text) return;
    ImageSlot** table = font == 0 ? glyph_font1 : glyph_font2;
    for (const char* p = text; *p; ++p, x += 10) {
        int k = glyph_index(*p);
        if (k >= 0 && table[k]) sprite_draw_anchored(table[k], x, y, 3, offset, sprite_default_buffer());
    }
}

void glyph_text_centre(int32_t x, int32_t y, const char* text, int32_t offset) {
    if (!text) return;
    int32_t len = int32_t(std::strlen(text));
    // Half of 10 pixels per character: "AB12" centred on 320 starts at 300. Near the left or top
    // edge the start is held at 0, so the text shifts instead of being cut.
    glyph_text_draw(std::max(0, x - 5 * len), std::max(0, y - 8), text, 1, offset);
}

void glyph_text_right(int32_t x, int32_t y, const char* text, int32_t offset) {
    if (!text) return;
    int32_t len = int32_t(std::strlen(text));
    glyph_text_draw(std::max(0, x - 10 * len), std::max(0, y - 8), text, 1, offset);
}

ImageSlot* bare_picture_load(const char* dos_path) {
    ImageSlot* slot = new ImageSlot();
    auto data = pc::read_file(dos_path);
    // Failures return an empty slot rather than null, so callers test its data or size.
    if (!data || data->size() < 4) return slot;
    const int32_t w = pc::u16le(data->data());
    int32_t h = pc::u16le(data->data() + 2);
    // A file shorter than its header says keeps the whole rows it has.
    if (w == 0) h = 0;
    else h = int32_t(std::min<int64_t>(h, int64_t(data->size() - 4) / w));
    slot->size = int32_t(data->size());
    slot->width = w;
    slot->height = h;
    // The file is copied into a malloc block because image_slot_free releases data with free.
    slot->data = static_cast<uint8_t*>(std::malloc(data->size()));
    slot->rows = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(std::max(h, 1))));
    if (!slot->data || !slot->rows) {
        std::free(slot->data);
        std::free(slot->rows);
        slot->data = nullptr;
        slot->rows = nullptr;
        slot->width = slot->height = slot->size = 0;
        return slot;
    }
    std::memcpy(slot->data, data->data(), data->size());
    for (int32_t k = 0; k < h; ++k) slot->rows[k] = k * w;
    return slot;
}
