// Palettes, fades and the VGA DAC.
#include "engine/base/palette.h"

#include <cstdio>
#include <cstring>

#include "platform/pc.h"

// Loads palette files into memory and sends colours to the VGA DAC through its index and data
// ports. The loaders fill working_palette, which the fade-out step darkens in place, so
// palette_backup must run first if the colours are wanted again. The fade-in step only reads
// working_palette and raises fade_palette toward it.
uint8_t working_palette[kPaletteSize] = {};
uint8_t backup_palette[kPaletteSize] = {};
uint8_t fade_palette[kPaletteSize] = {};

namespace {

constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

// Reads up to 768 bytes; what the file lacks keeps its old value.
bool read_palette_file(const char* name, uint8_t* palette) {
    FILE* f = pc::fopen(name ? name : "", "rb");
    if (!f) return false;
    const size_t got = std::fread(palette, 1, kPaletteSize, f);
    (void)got;
    std::fclose(f);
    return true;
}

}  // namespace

void dac_write_palette(const uint8_t* palette) { dac_write_range(0, 256, palette); }

void dac_write_range(int first, int count, const uint8_t* rgb) {
    // The index is set once: the DAC moves on to the next colour after three data bytes, so rgb
    // must hold whole triples.
    pc::outp(kDacWriteIndex, uint8_t(first));
    for (int i = 0; i < 3 * count; ++i) pc::outp(kDacData, rgb[i]);
}

void dac_set_colour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    pc::outp(kDacWriteIndex, index);
    pc::outp(kDacData, red);
    pc::outp(kDacData, green);
    pc::outp(kDacData, blue);
}

void palette_load_default() {
    if (!read_palette_file("myp.pal", working_palette)) return;
    dac_write_range(0, 255, working_palette);
    // After colours 0..254 the DAC index already stands at 255. Only the DAC entry turns black;
    // working_palette keeps its own colour 255.
    for (int i = 0; i < 3; ++i) pc::outp(kDacData, 0);  // colour 255 shows black
}

int palette_load(const char* name) {
    if (!read_palette_file(name, working_palette)) return 0;
    dac_write_palette(working_palette);
    return 1;
}

void palette_read(const char* name) {
    FILE* f = pc::fopen(name ? name : "", "rb");
    if (!f) return;
    for (int i = 0; i < 256; ++i)
        if (std::fread(working_palette + 3 * i, 1, 3, f) != 3) break;
    std::fclose(f);
    working_palette[0] = working_palette[1] = working_palette[2] = 0;
}

void palette_backup() { std::memcpy(backup_palette, working_palette, kPaletteSize); }

void palette_restore() { std::memcpy(working_palette, backup_palette, kPaletteSize); }

void palette_fade_step() { dac_write_palette(working_palette); }

void palette_fade_out_step() {
    for (uint8_t& c : working_palette) {
        if (c != 0) c = uint8_t(c - 2);  // 1 wraps to 255 ...
        if (c > 63) c = 0;               // ... and lands on 0
    }
    dac_write_palette(working_palette);
}

void palette_fade_in_step() {
    for (int i = 0; i < kPaletteSize; ++i) {
        uint8_t& f = fade_palette[i];
        const uint8_t w = working_palette[i];
        if (w > f) f = uint8_t(f + 2);
        // Cuts back an overshoot: 62 on its way to 63 becomes 64, then 63. An entry already above
        // its target drops to it at once.
        if (f > w) f = w;
    }
    dac_write_palette(fade_palette);
}
