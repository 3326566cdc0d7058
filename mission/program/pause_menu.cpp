/*
 * Runs the pause menu as a loop of its own until a key ends it, drawing the choices over the frame
 * already in the back buffer. The fade changes just the DAC and leaves working_palette as it is,
 * so running the same steps backwards brings the colours back. The step code gets no turn until
 * the menu returns.
 */
#include "mission/program/pause_menu.h"

#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "engine/base/scan_codes.h"
#include "mission/program/mission_state.h"
#include "platform/pc.h"

namespace {

struct Entry {
    const char* text;
    int32_t y;
};
// The index in this table is the value pause_menu_run returns, so reordering the rows changes what
// a choice means.
const Entry kEntries[4] = {
    {"continue mission", 160}, {"restart mission", 180}, {"end mission ", 200}, {"end game ", 220}};

}  // namespace

void grey_fade_step(int32_t step) {
    // The DAC moves on to the next colour after three writes, so the index is set just once.
    pc::outp(0x3C8, 0);
    for (int i = 0; i < 255; ++i) {
        const int32_t r = working_palette[3 * i], g = working_palette[3 * i + 1], b = working_palette[3 * i + 2];
        const int32_t grey = (r + g + b) / 3;
        // For the colour (60, 30, 0) grey is 30: step 15 gives red 60 - 14 = 46 and blue 14, and
        // step 31 gives 30 for all three.
        pc::outp(0x3C9, uint8_t(r + ((grey - r) * step) / 31));
        pc::outp(0x3C9, uint8_t(g + ((grey - g) * step) / 31));
        pc::outp(0x3C9, uint8_t(b + ((grey - b) * step) / 31));
    }
}

int32_t pause_menu_run(MissionState& s, int32_t) {
    uint8_t* keys = s.keys ? s.keys : KeyState;
    ModSample* select = sample_load("ktop1.wav");
    ModSample* move = sample_load("ktop2.wav");

    for (int32_t step = 0; step <= 31; ++step) {
        grey_fade_step(step);
        backbuf_present();
    }

    int32_t selection = 0, result = 0;
    for (;;) {
        for (int32_t k = 0; k < 4; ++k)
            glyph_text_centre(320, kEntries[k].y, kEntries[k].text, k == selection ? 162 : 159);
        backbuf_present();
        if (kbd_take(keys, sc::kUp)) {
            selection = selection - 1 < 0 ? 3 : selection - 1;
            sfx_play(127, 0, move);
        }
        if (kbd_take(keys, sc::kDown)) {
            selection = selection + 1 > 3 ? 0 : selection + 1;
            sfx_play(127, 0, move);
        }
        // Leaving by F10 or Esc keeps `result` at 0, whichever row is highlighted.
        if (kbd_take(keys, sc::kF10)) break;
        if (s.params.menu_esc_leaves && kbd_take(keys, sc::kEsc)) break;
        if (kbd_take(keys, s.params.menu_confirm_key & 0x7F)) {
            sfx_play(127, 0, select);
            result = selection;
            break;
        }
    }

    for (int32_t step = 31; step >= 0; --step) {
        grey_fade_step(step);
        backbuf_present();
    }
    // The select sound may still be playing: its voice is stopped first.
    sample_free_safely(select);
    sample_free_safely(move);
    return result;
}
