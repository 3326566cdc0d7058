/*
 * Shows a stage's closing screen: a picture, a colour glow, then text redrawn every pass until
 * time runs out or Escape is down. The three public result calls share result_screen() and differ
 * in picture, kind and, for a win, the progress saved beforehand. The counts come from the shared
 * target counters, which must still hold the stage's final values.
 */
#include "filmstage/results.h"

#include <string>

#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/palette.h"
#include "engine/base/progress.h"
#include "engine/base/scan_codes.h"
#include "film/display.h"
#include "filmstage/screen.h"
#include "filmstage/shoot_scene.h"
#include "mission/program/result_screens.h"
#include "platform/pc.h"
#include "scene/picture.h"

namespace stage {

namespace {

// Picture turned (stored row k on screen column left + k) about (160, 50).
void picture_show(const char* file) {
    ImageSlot* picture = bare_picture_load(file);
    scene::sprite_draw_modes(picture, 160, 50, 1, nullptr);
    image_slot_free(picture);
}

// 249..251 rise to 64 in 64 passes, then fall 32 passes to their floors.
void glow() {
    static const uint8_t floors[9] = {63, 63, 63, 63, 52, 5, 47, 26, 0};
    // All nine components start black and reach 64 together. In the 32 falling passes, 52 and 47
    // are reached after 12 and 17 steps, while components with a floor below 32 end at 32.
    uint8_t c[9] = {};
    dac_write_range(249, 3, c);
    for (int pass = 0; pass < 64; ++pass) {
        for (uint8_t& x : c) ++x;
        dac_write_range(249, 3, c);
    }
    for (int pass = 0; pass < 32; ++pass) {
        for (int i = 0; i < 9; ++i)
            if (c[i] > floors[i]) --c[i];
        dac_write_range(249, 3, c);
    }
}

void count_line(int32_t row, const char* label, int32_t value) {
    stage_text_draw(100, row, label, 5);
    stage_text_draw(180, row, std::to_string(value).c_str(), 5);
}

void result_screen(const char* file, ResultKind kind, int32_t miss_limit, int32_t limit_colour) {
    picture_show(file);
    glow();
    const uint32_t t0 = pc::clock_hundredths();
    for (;;) {
        // Escape is tested before drawing, so holding it on entry skips the text entirely.
        if (KeyState[sc::kEsc]) break;
        const uint32_t now = pc::clock_hundredths();
        if (now > t0 + 500) break;
        result_text_draw(kind, now - t0, miss_limit, limit_colour);
        film::stage_backbuf_present();
    }
}

}  // namespace

void result_text_draw(ResultKind kind, uint32_t elapsed, int32_t miss_limit, int32_t limit_colour) {
    const int32_t misses = targets_total - targets_destroyed;
    switch (kind) {
    case ResultKind::Complete:
        // Each line appears once its time has passed and is redrawn on every later pass, so the
        // lines build up a second apart.
        if (elapsed > 100) count_line(100, "target", targets_total);
        if (elapsed > 200) count_line(120, "distroy", targets_destroyed);
        if (elapsed > 300) count_line(140, " miss ", misses);
        break;
    case ResultKind::Failed:
        if (elapsed > 100) count_line(110 - 10, "target", targets_total);
        if (elapsed > 200) count_line(110, "distroy", targets_destroyed);
        if (elapsed > 300) count_line(120, " miss ", misses);
        stage_text_draw(100, 130, " limit ", limit_colour);
        stage_text_draw(180, 130, std::to_string(miss_limit).c_str(), 5);
        break;
    case ResultKind::Abandoned:
        stage_text_draw(100, 110, "mission", 5);
        stage_text_draw(100, 120, "abandon", 5);
        break;
    }
}

void result_complete(int n) {
    // A number outside the table marks no mission, but the experience is still added and saved.
    if (n >= 0 && n < kMissionCount) progress.completed[n] = 1;
    progress.experience += 100;
    // Saving comes before the screen, so the win is written before the player waits through it.
    progress_save(ktdir_path("mission.ktd").c_str());
    // The last two arguments are read only for the Failed kind.
    result_screen("complet.ktf", ResultKind::Complete, 0, 5);
}

void result_failed(int32_t miss_limit, int32_t limit_colour) {
    result_screen("fail.ktf", ResultKind::Failed, miss_limit, limit_colour);
}

void result_abandoned() { result_screen("fail.ktf", ResultKind::Abandoned, 0, 5); }

}  // namespace stage
