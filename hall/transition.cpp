/*
 * Carries the screen between the hall and a room by fading colours to greys and copying bands of
 * rows. Both directions share mono_map, which must be built while working_palette holds the hall's
 * colours.
 */
#include "hall/transition.h"

#include <cstring>

#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "platform/pc.h"
#include "scene/draw.h"
#include "scene/picture.h"

uint8_t mono_map[256];

namespace {

constexpr int32_t kRows = 400;
constexpr int32_t kWidth = 640;
constexpr int32_t kBand = 8;
constexpr int32_t kBandSteps = 25;
constexpr int32_t kFadeSteps = 32;

void remap_workbuf() {
    if (!scene::workbuf) return;
    uint8_t* p = scene::workbuf;
    for (int32_t i = 0; i < kWidth * kRows; ++i) p[i] = mono_map[p[i]];
}

void copy_rows(int32_t first, int32_t count) {
    if (!scene::workbuf || !viewport.buffer) return;
    std::memcpy(viewport.buffer + first * kWidth, scene::workbuf + first * kWidth, size_t(count * kWidth));
}

void show_workbuf() {
    if (scene::workbuf) backbuf_copy_in(scene::workbuf);
    backbuf_present();
}

}  // namespace

// Components run 0..63, so black gives 31, white 31 - 189 / 12 = 16, and (30, 24, 18) gives 25.
uint8_t mono_index(const uint8_t* rgb) { return uint8_t(31 - (rgb[0] + rgb[1] + rgb[2]) / 12); }

void mono_map_build() {
    for (int j = 0; j < 256; ++j) mono_map[j] = mono_index(working_palette + 3 * j);
}

void mono_fade_step(int32_t s) {
    // Target palette = working_palette, fade palette = fade_palette.
    for (int j = 32; j < 256; ++j) {
        const uint8_t* from = working_palette + 3 * j;
        // The grey is read from the same palette, so colours 16..31 must hold the grey ramp.
        const uint8_t* grey = working_palette + 3 * mono_index(from);
        for (int c = 0; c < 3; ++c) fade_palette[3 * j + c] = uint8_t(from[c] + (grey[c] - from[c]) * s / kFadeSteps);
    }
    dac_write_palette(fade_palette);
}

void hall_fade_to_mono() {
    for (int32_t s = 0; s < kFadeSteps; ++s) {
        mono_fade_step(s);
        backbuf_present();
    }
    // Once the pixels themselves use 16..31, colours 32 and up can be reloaded without disturbing
    // the picture.
    remap_workbuf();
    show_workbuf();
}

void reveal_from_middle() {
    for (int32_t s = 0; s < kBandSteps; ++s) {
        // Step 0 copies rows 200..207 and 192..199, step 24 rows 392..399 and 0..7.
        copy_rows(200 + kBand * s, kBand);
        copy_rows(192 - kBand * s, kBand);
        backbuf_present();
    }
    show_workbuf();
}

void hall_restore_from_mono() {
    scene::picture_load_bmp("hall.dat");
    remap_workbuf();
    for (int32_t s = 0; s < kBandSteps; ++s) {
        copy_rows(kBand * s, kBand);
        copy_rows(392 - kBand * s, kBand);
        backbuf_present();
    }
    // Loaded again because the remap overwrote the picture's own indexes. It is first presented
    // after step 32 has set colours 32 and up to their greys.
    scene::picture_load_bmp("hall.dat");
    if (scene::workbuf) backbuf_copy_in(scene::workbuf);
    scene::palette_file_load("hall.pal");
    for (int32_t s = kFadeSteps; s >= 0; --s) {
        mono_fade_step(s);
        backbuf_present();
    }
    palette_fade_step();
}
