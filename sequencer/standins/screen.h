// A very small screen for the stand-in programs: VGA mode 13h (320 x 200,
// one byte a pixel, straight into the video window), a fixed palette and a
// built-in 5 x 7 capital-letter font.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/scan_codes.h"

namespace standin {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Palette: 0 black, 1-63 a blue ramp, 64-127 an orange ramp, 128-191 a grey
// ramp, and these few text colours.
constexpr uint8_t kDim = 250, kGreen = 251, kRed = 252, kCyan = 253, kYellow = 254, kWhite = 255;

void screen_open();   // mode 13h and the palette
void screen_close();  // back to text mode 3

void fill(int x, int y, int w, int h, uint8_t colour);
void put(int x, int y, uint8_t colour);
// Text in the built-in font, each pixel drawn scale x scale; lower case is
// shown as capitals.  Returns the width drawn.
int text(int x, int y, const std::string& s, uint8_t colour, int scale = 1);
int text_width(const std::string& s, int scale = 1);
void text_centred(int y, const std::string& s, uint8_t colour, int scale = 1);

// Shows the picture and waits up to `hundredths` of the clock (forever when
// negative) for a key; returns the key (extended keys as 0x100 + scan code)
// or -1 when the time ran out.
int wait_key(int32_t hundredths);
constexpr int kKeyUp = 0x100 + sc::kUp;
constexpr int kKeyDown = 0x100 + sc::kDown;

// The short screens of the opening and the ending: the lines centred, shown
// until a key or a few seconds have passed.
void show_text_screen(const char* const* lines, int count, uint8_t colour);

}  // namespace standin
