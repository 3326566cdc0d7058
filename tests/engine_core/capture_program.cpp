// Draws a known picture in mode 101h, fades it in and presents each step.
// Argument: the number of fade-in steps (default 32).
#include <cstdlib>

#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "platform/pc.h"

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 32;
    gfx_init();
    const uint8_t colours[][3] = {{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {32, 16, 8}};
    for (int c = 0; c < 5; ++c)
        for (int k = 0; k < 3; ++k) working_palette[c * 3 + k] = colours[c][k];

    backbuf_clear(1);                          // the Viewport red, rows 40..439
    backbuf_fill_rows(100, 62, 300, 70, 2);    // green on screen rows 102..110, across bank 0/1
    backbuf_fill_rows(300, 367, 500, 372, 4);  // brown on screen rows 407..412, across bank 3/4
    screen_put_pixel(639, 479, 3);             // blue in the last bank, below the Viewport

    for (int i = 0; i < steps; ++i) {
        palette_fade_in_step();
        backbuf_present();
    }
    gfx_shutdown();
    pc::exit_program(0);
}
