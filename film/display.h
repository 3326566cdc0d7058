// The 320 x 200 picture shown on the unchained VGA page (320 x 400, four
// planes of 80 bytes a line): picture row r goes to scan line 2r, the odd
// lines keep the colour of the last page fill.
#pragma once

#include <cstdint>

namespace film {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
constexpr int kPictureBytes = kPictureWidth * kPictureHeight;  // 64,000
constexpr int kBackbufBytes = 65000;

// The stage programs' drawing variables.
struct StageView {
    uint8_t* vram = nullptr;     // the VGA page (the video window; it moves at plane switches)
    uint8_t* backbuf = nullptr;  // 65,000 bytes; the picture is the first 64,000
    int32_t width = kPictureWidth;
    int32_t height = kPictureHeight;
    int32_t centre_x = 160;
    int32_t centre_y = 100;
};
extern StageView stage_view;

// Sets the StageView values and allocates the zeroed back buffer (once).
void stage_view_init();
void stage_view_free();

// Mode 13h into the unchained 320 x 400 page, cleared to colour 0.
void vga_set_scanline_mode();
// The whole page, all four planes and all 400 lines, in one colour; shown.
void vga_fill_planes(uint8_t colour);
inline void stage_screen_clear(uint8_t colour) { vga_fill_planes(colour); }
// A 64,000-byte picture to the even scan lines of the page; shown.
void fli_show_scanlines(const uint8_t* picture);
// fli_show_scanlines of the back buffer.
void stage_backbuf_present();

}  // namespace film
