#include "film/display.h"

#include <cstdlib>
#include <cstring>

#include "platform/fatal.h"
#include "platform/pc.h"

namespace film {

StageView stage_view;

void stage_view_init() {
    stage_view.vram = pc::video_window();
    stage_view.width = kPictureWidth;
    stage_view.height = kPictureHeight;
    stage_view.centre_x = 160;
    stage_view.centre_y = 100;
    if (!stage_view.backbuf) {
        stage_view.backbuf = static_cast<uint8_t*>(std::calloc(1, kBackbufBytes));
        if (!stage_view.backbuf) pc::fatal_out_of_memory("stage back buffer");
    }
}

void stage_view_free() {
    std::free(stage_view.backbuf);
    stage_view.backbuf = nullptr;
}

void vga_set_scanline_mode() {
    pc::outpw(0x3D4, 0x0009);  // one scan line per row: 400 lines
    pc::outpw(0x3C4, 0x0604);  // chain-4 and odd/even off
    pc::outpw(0x3C4, 0x0F02);  // all four planes
    std::memset(pc::video_window(), 0, 32768);
    pc::outpw(0x3D4, 0x0014);  // doubleword addressing off
    pc::outpw(0x3D4, 0xE317);  // byte addressing
}

void vga_fill_planes(uint8_t colour) {
    pc::outpw(0x3C4, 0x0F02);
    std::memset(pc::video_window(), colour, 32000);
    pc::present();
}

void fli_show_scanlines(const uint8_t* picture) {
    for (int y = 0; y < kPictureHeight; ++y) {
        const uint8_t* row = picture + kPictureWidth * y;
        for (int p = 0; p < 4; ++p) {
            pc::outpw(0x3C4, uint16_t((0x100 << p) | 0x02));
            uint8_t* line = pc::video_window() + 160 * y;  // the window is the plane just enabled
            for (int i = 0; i < 80; ++i) line[i] = row[4 * i + p];
        }
    }
    pc::present();
}

void stage_backbuf_present() {
    if (stage_view.backbuf) fli_show_scanlines(stage_view.backbuf);
}

}  // namespace film
