// Screen, back buffer and video modes.
//
// The whole screen is kept as a back buffer in ordinary memory (whole 64 KB
// banks, row y at y x width) and shown by backbuf_present, which copies it
// into the 64 KB video window one bank at a time.  All drawing uses the
// Viewport: the 640 x 400 region from row 40 of the 640 x 480 picture; the
// rows above and below it stay black.
#pragma once

#include <cstdint>

constexpr int32_t kBankSize = 65536;

struct Viewport {
    uint8_t* buffer = nullptr;  // row 40 of the back buffer
    int32_t reserved = 0;       // 256; read by nothing
    int32_t width = 0;          // 640
    int32_t height = 0;         // 400
    int32_t centre_x = 0;       // 320
    int32_t centre_y = 0;       // 200
};
extern Viewport viewport;

extern int32_t screen_width;
extern int32_t screen_height;
extern uint8_t* backbuf;  // backbuf_banks x 64 KB
extern uint16_t backbuf_banks;
extern int32_t* row_offsets;   // row_offsets[y] = y x screen_width
extern uint8_t* vram_window;   // the 64 KB window at A0000h (moves with the bank)
extern uint16_t vram_bank;     // bank now mapped into the window
extern uint16_t bank_routine;  // page-select routine index (0: VESA 4F05h)

// Start-up and modes.
void gfx_init();
// gfx_init without the z-buffer and the Hangul fonts (the installer's screen).
void gfx_init_screen();
// Text mode; frees the screen buffer, the sine tables and any z-buffer.
void gfx_shutdown();
// 0: 101h 640 x 480, 1: 103h 800 x 600, 2: 105h 1024 x 768.  Any other value
// sets no mode and keeps the previous size.  Always makes a new zeroed back
// buffer and row table.
void svga_set_mode(int mode);
void svga_close();
void svga_set_chipset(int index);
void bios_set_mode(uint16_t mode);
void vga_set_border(uint8_t colour);
void text_cursor_home();

// Back buffer.  Nothing here ever writes outside the back buffer.
void backbuf_clear(uint8_t colour);
void backbuf_copy_in(const uint8_t* picture);  // 640 x 400
void backbuf_present();
// Viewport rows y1..y2 (those in 0..399), |x2 - x1| pixels from x1 on each.
void backbuf_fill_rows(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
void screen_fill(uint8_t value);
// Full-screen coordinates, unclipped.
void screen_put_pixel(int32_t x, int32_t y, uint8_t colour);
// Points from (x1, y1) up to but not including (x2, y2).
void screen_draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
void screen_draw_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);

// Banked video memory, full-screen coordinates, unclipped.
void vram_select_bank(uint16_t bank);
void vram_select_bank_at(int32_t x, int32_t y);
uint16_t vram_current_bank();
void vram_put_pixel(int32_t x, int32_t y, uint8_t colour);
uint8_t vram_get_pixel(int32_t x, int32_t y);
void vram_draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
void vram_draw_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
// image: 16-bit width, 16-bit height, then the pixels row by row; rows that
// cross a bank boundary are split there.
void vram_put_image(int32_t x, int32_t y, const uint8_t* image);

// VGA registers.
void vga_write_reg(uint16_t port, uint8_t index, uint8_t value);
uint8_t vga_read_reg(uint16_t port, uint8_t index);
// Sync polarity bits 6-7 of the miscellaneous output register (3 = 480 lines).
void vga_set_line_mode(int polarity);
