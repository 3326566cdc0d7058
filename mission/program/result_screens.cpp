/*
 * Plays the screens that end a stage, on top of its last frame. Both drain the frame to red, copy
 * it, lay a picture over it and then redraw text until a key or a time limit ends the loop, with
 * closing_fade last. The copy is taken before the picture is drawn and is put back before the text
 * of a new frame, so moving or blinking text leaves no trail. Colours 249..251 are written to the
 * DAC separately, while working_palette is read but not changed.
 */
#include "mission/program/result_screens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/cdaudio.h"
#include "engine/base/draw2d.h"
#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/palette.h"
#include "engine/base/progress.h"
#include "engine/base/screen.h"
#include "engine/base/sprite.h"
#include "mission/program/mission_state.h"
#include "engine/base/scan_codes.h"
#include "platform/pc.h"

std::string campaign_dir = "c:\\";
int32_t kill_count = 0;
int64_t mission_start_time = 0;

namespace {

constexpr uint8_t kHighlight[9] = {63, 63, 63, 63, 52, 5, 47, 26, 0};

int32_t grey_of(int c) {
    return (working_palette[3 * c] + working_palette[3 * c + 1] + working_palette[3 * c + 2]) / 3;
}

// A copy of the 640 x 400 view; empty when it cannot be had.
std::vector<uint8_t> save_frame() {
    std::vector<uint8_t> saved;
    if (!viewport.buffer) return saved;
    saved.assign(viewport.buffer, viewport.buffer + 640 * 400);
    return saved;
}

void draw_picture(const ImageSlot* picture) {
    if (picture && picture->data) sprite_draw_anchored(picture, 320, 50, 1, 0, sprite_default_buffer());
}

// The difference is taken modulo 2^32, so a 32-bit count that wraps during a screen still gives
// the right elapsed time.
int32_t hundredths_since(uint32_t t0) { return int32_t(pc::clock_hundredths() - t0); }

}  // namespace

void record_mission_won(const std::string& path, int32_t m) {
    // The record is read from disk first, so the mark and the experience are added to the stored
    // values. Experience grows even when m is out of range and no stage is marked.
    progress_load(path.c_str());
    if (m >= 0 && m < kMissionCount) progress.completed[m] = 1;
    progress.experience += 90;
    progress_save(path.c_str());
}

void red_fade() {
    for (int32_t i = 0; i <= 31; ++i) {
        pc::outp(0x3C8, 0);
        for (int c = 0; c <= 251; ++c) {
            const int32_t r = working_palette[3 * c], g = working_palette[3 * c + 1], b = working_palette[3 * c + 2];
            // Red goes to the colour's average while green and blue go to 0. For (20, 60, 10) the
            // average is 30: i = 15 gives (24, 31, 6) and i = 31 gives (30, 0, 0).
            pc::outp(0x3C9, uint8_t(r + ((r + g + b) / 3 - r) * i / 31));
            pc::outp(0x3C9, uint8_t(g - g * i / 31));
            pc::outp(0x3C9, uint8_t(b - b * i / 31));
        }
        backbuf_present();
    }
}

void closing_fade() {
    for (int32_t n = 32; n >= 0; --n) {
        pc::outp(0x3C8, 0);
        for (int c = 0; c <= 251; ++c) {
            // n = 32 gives the full average, the same red that red_fade ends on, so these colours
            // do not jump when this fade starts.
            pc::outp(0x3C9, uint8_t(n * grey_of(c) / 32));
            pc::outp(0x3C9, 0);
            pc::outp(0x3C9, 0);
        }
        backbuf_present();
    }
}

std::string mission_time_text(int32_t t) {
    char buf[64];
    // 3725 seconds become "01 h 02 m 05 sec".
    std::snprintf(buf, sizeof buf, "%02d h %02d m %02d sec", int(t / 3600), int((t / 60) % 60), int(t % 60));
    return buf;
}

std::string hit_rate_text(int32_t kills, int32_t shots) {
    char buf[32];
    // The product is 64-bit so that a large kill count does not overflow. 3 kills from 8 shots
    // give 300 / 8 = 37, and no shots at all give 0.
    std::snprintf(buf, sizeof buf, "%d percent", int(shots != 0 ? int64_t(kills) * 100 / shots : 0));
    return buf;
}

void mission_complete_screen(int32_t m) { stage_complete_screen(m, WonScreen{}); }

void stage_complete_screen(int32_t m, const WonScreen& w) {
    const std::string path = campaign_dir + "mission.ktd";
    if (w.reload_and_experience) {
        record_mission_won(path, m);
    } else {
        if (m >= 0 && m < kMissionCount) progress.completed[m] = 1;
        progress_save(path.c_str());
    }
    // Taken before the fade, so the time spent on these screens does not count as played.
    const int32_t played = int32_t(pc::calendar_time() - mission_start_time);
    red_fade();
    ImageSlot* picture = bare_picture_load("complet.ktf");
    std::vector<uint8_t> saved = save_frame();
    cd_stop();
    const uint8_t black[9] = {};
    // With these three colours black, whatever the picture holds in them stays dark until the
    // flash below.
    dac_write_range(249, 3, black);
    draw_picture(picture);
    backbuf_present();

    uint8_t v[9] = {};
    for (int t = 0; t < 64; ++t) {
        for (uint8_t& x : v) x = uint8_t(t + 1);
        dac_write_range(249, 3, v);
    }
    // Each step lowers every colour by 1, not below its target.
    for (int32_t t = 0; t < w.flash_down_steps; ++t) {
        // All nine values start from 64. After 32 steps a target of 47 has been reached, while a
        // value bound for 5 still stands at 32.
        for (int k = 0; k < 9; ++k)
            if (v[k] > kHighlight[k]) v[k] -= 1;
        dac_write_range(249, 3, v);
    }

    char kills[16];
    std::snprintf(kills, sizeof kills, "%d", int(kill_count));
    const std::string time_line = mission_time_text(played);
    const std::string rate_line = hit_rate_text(kill_count, shots_fired);
    const uint32_t t0 = pc::clock_hundredths();
    int32_t s = 0;
    while (hundredths_since(t0) <= 500 && !KeyState[sc::kEsc]) {
        if (!saved.empty()) blit_rect(saved.data(), 0, 190, 640, 320);
        if (s > 50) {
            // `a` is the distance left to slide: at s = 75 it is 225, so the caption ends at x =
            // 75 and the number starts at 565. From s = 300 on they rest at 300 and 340.
            const int32_t a = std::max(300 - s, 0);
            glyph_text_right(300 - a, 200, "total kill", 162);
            glyph_text_draw(a + 340, 192, kills, 1, 162);
        }
        if (s > 100) {
            const int32_t a = std::max(350 - s, 0);
            // s moves in steps of 25, so during the slide `a` alternates between odd and even: at
            // 225 a blinking caption is drawn, at 200 it is not. At rest `a` is 0, which counts as
            // even.
            if (!w.second_caption_blinks || (a & 1)) glyph_text_right(300 - a, 220, w.second_caption, 162);
        }
        if (s > 150) {
            const int32_t a = std::max(400 - s, 0);
            glyph_text_right(300 - a, 240, "mission time", 162);
            glyph_text_draw(a + 340, 232, time_line.c_str(), 1, 162);
        }
        if (s > 200) {
            const int32_t a = std::max(450 - s, 0);
            glyph_text_right(300 - a, 260, "hit rate", 162);
            glyph_text_draw(a + 340, 252, rate_line.c_str(), 1, 162);
        }
        s = (s + 25) % 10000;
        backbuf_present();
    }
    saved.clear();
    closing_fade();
    image_slot_free(picture);
}

int32_t mission_failed_screen() {
    // The 5 set here is what a timeout returns.
    int32_t outcome = 5, blink = 0;
    red_fade();
    dac_write_range(252, 4, working_palette + 3 * 252);
    ImageSlot* picture = bare_picture_load("fail.ktf");
    std::vector<uint8_t> saved = save_frame();
    cd_stop();
    const uint8_t black[9] = {};
    dac_write_range(249, 3, black);
    draw_picture(picture);
    backbuf_present();
    dac_write_range(249, 3, kHighlight);

    const uint32_t t0 = pc::clock_hundredths();
    while (hundredths_since(t0) <= 12000) {
        // Y is tested before N, so with both held the result is 4.
        if (KeyState[sc::kY]) {
            outcome = 4;
            break;
        }
        if (KeyState[sc::kN]) {
            outcome = 5;
            break;
        }
        if (!saved.empty()) blit_rect(saved.data(), 0, 190, 640, 220);
        if (blink & 1) glyph_text_centre(320, 200, "continue  Yes or No", 162);
        blink = (blink + 1) % 10000;
        backbuf_present();
    }
    saved.clear();
    closing_fade();
    image_slot_free(picture);
    return outcome;
}
