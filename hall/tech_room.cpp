// The technical room: the equipment refitted over the hall shown in greys,
// a frame every 2 hundredths of a second until Esc.
#include <cstdio>
#include <cstring>

#include "engine/base/draw2d.h"
#include "engine/base/image.h"
#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "engine/base/sprite.h"
#include "hall/hall_state.h"
#include "hall/loadout.h"
#include "hall/room_key.h"
#include "hall/rooms.h"
#include "hall/transition.h"
#include "platform/pc.h"
#include "scene/audio.h"
#include "scene/draw.h"
#include "scene/picture.h"
#include "scene/text.h"

namespace rooms {

namespace {

constexpr int32_t kGreen = 32;

// What one visit holds: the loadout being edited, which reaches progress only through
// loadout_commit at the end, and the pictures and samples freed on leaving.
struct TechRoom {
    LoadoutRecord r;
    ImageSlot* frames[kTechFrames] = {};
    int32_t frame_count = 0;
    ModSample* cursor_sound = nullptr;   // KTTR1.WAV
    ModSample* confirm_sound = nullptr;  // KTTR2.WAV
    ModSample* change_sound = nullptr;   // KTDR1.WAV
};

// An index outside the loaded pictures gives null instead of reading past the list, so a short
// picture file does not yield stray pointers.
ImageSlot* frame(const TechRoom& t, int32_t i) { return i >= 0 && i < t.frame_count ? t.frames[i] : nullptr; }

// Erases by copying the rectangle back from the work buffer, which holds the room without its
// moving parts.
void restore(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (scene::workbuf) blit_rect(scene::workbuf, x1, y1, x2, y2);
}

void draw(const TechRoom& t, int32_t i, int32_t x, int32_t y, int32_t mode) {
    scene::sprite_draw_modes(frame(t, i), x, y, mode, nullptr);
}

// Colours a range of the DAC as the target palette's times num / den.
void dac_scaled(int32_t first, int32_t last, int32_t num, int32_t den) {
    // One index write serves the whole range: the VGA DAC moves on to the next colour by itself
    // after every third component.
    pc::outp(0x3C8, uint8_t(first));
    for (int32_t c = first; c <= last; ++c)
        for (int k = 0; k < 3; ++k) pc::outp(0x3C9, uint8_t(working_palette[3 * c + k] * num / den));
}

constexpr int32_t kFadedRanges[3][2] = {{48, 63}, {80, 87}, {112, 127}};

// Appends behind the pictures already held, and the count passed is the room left, so the array
// cannot be overrun.
void frames_load(TechRoom& t) {
    t.frame_count += image_list_load("kttech.ktf", t.frames + t.frame_count, kTechFrames - t.frame_count);
}

// Odd fields sit 5 pixels further right: for an anchor at 100, field 2 gives 155 and field 3 gives
// 160.
int32_t picture_x(const LoadoutRecord& r, int32_t f) { return r.anchor_x[f] + 55 + 5 * (f % 2); }
int32_t picture_y(const LoadoutRecord& r, int32_t f) { return r.anchor_y[f] + 45; }

void number(int32_t x, int32_t y, const char* format, int32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, format, v);
    scene::glyph_text_draw_edge(x, y, s, 0, 0);
}

// Restores the areas it redraws, draws the marker, then pictures and figures over it, and
// presents; the palette effects follow. The frame count moves on last, so the marker's blink and
// the colour rotation read the same value within a frame.
void draw_frame(TechRoom& t) {
    LoadoutRecord& r = t.r;
    const int32_t* ax = r.anchor_x;
    const int32_t* ay = r.anchor_y;
    restore(ax[0], ay[0], ax[5] + 120, ay[5] + 120);
    restore(ax[9], ay[9], ax[11] + 120, ay[11] + 120);
    restore(ax[6], ay[6], ax[6] + 320, ay[6] + 40);
    restore(ax[7], ay[7], ax[7] + 40, ay[7] + 20);
    restore(ax[8], ay[8], ax[8] + 40, ay[8] + 20);

    // The marker glides to the selected field's point, then blinks there.
    if (marker_step(r)) {
        // The four lines reach across the whole span between points 12 and 16, so all of it is
        // restored before they are drawn at the new place.
        restore(ax[12], ay[12], ax[16], ay[16]);
        scene::draw_line_hall(ax[12], r.marker_y, r.marker_x - 10, r.marker_y, kGreen);
        scene::draw_line_hall(ax[16], r.marker_y, r.marker_x + 10, r.marker_y, kGreen);
        scene::draw_line_hall(r.marker_x, ay[12], r.marker_x, r.marker_y - 10, kGreen);
        scene::draw_line_hall(r.marker_x, ay[16], r.marker_x, r.marker_y + 10, kGreen);
    } else {
        // At rest only the marker's square is touched, with a pixel to spare around the box. The
        // box appears on odd frames only, which makes the blink.
        restore(r.marker_x - 11, r.marker_y - 11, r.marker_x + 11, r.marker_y + 11);
        if (r.frame_count & 1)
            scene::draw_rect_hall(r.marker_x - 10, r.marker_y - 10, r.marker_x + 10, r.marker_y + 10, kGreen);
    }
    put_pixel(r.marker_x, r.marker_y, kGreen);

    draw(t, 15 + r.gun_level_choice, ax[1] + 55, ay[1] + 60, 1);
    draw(t, 18 + r.second_level_choice, ax[0] + 55, ay[0] + 60, 1);
    // Kinds are shown up to the first one not available. The kind being edited takes its second
    // picture: with the cursor on field 3, kind 1 is drawn with picture 12 instead of 8.
    for (int32_t k = 0; k < 4 && kind_available(r, k); ++k)
        draw(t, (r.editing && r.cursor == k + 2 ? 11 : 7) + k, picture_x(r, k + 2), picture_y(r, k + 2), 1);
    // A negative level means nothing is fitted, so no picture is drawn.
    if (r.gun_level >= 0) draw(t, 15 + r.gun_level, ax[10] + 55, ay[10] + 35, 1);
    if (r.second_level >= 0) draw(t, 18 + r.second_level, ax[9] + 55, ay[9] + 35, 1);
    draw(t, 7 + r.weapon_selection, ax[11] + 55, ay[11] + 35, 1);
    const bool level_field = r.cursor < 2;
    // Fields 0 and 1 use boxes 3 and 4, the weapon fields 1 and 2, the higher number while
    // editing. Box 4 is placed one pixel further left.
    const int32_t box = r.editing ? (level_field ? 4 : 2) : (level_field ? 3 : 1);
    draw(t, box, ax[r.cursor] - (box == 4 ? 1 : 0), ay[r.cursor], 3);
    draw(t, 0, armour_marker_x(r), ay[6], 3);

    // The load is shown in whole hundreds: 4250 reads 42.
    number(ax[7] + 2, ay[7], "%3d", r.load / 100);
    number(ax[8] + 2, ay[8], "%3d", r.fuel);
    number(339, 343, "%2d", r.ammunition[r.weapon_selection]);
    for (int32_t k = 0; k < 4; ++k) number(ax[k + 2] + 40, ay[k + 2] + 75, "%4d", r.ammunition[k]);
    backbuf_present();

    // Fifteen colours glow, three rotate.
    blink_step(r);
    // The level counts quarters, so 2 shows these colours at half strength.
    dac_scaled(96, 110, r.blink_level, 4);
    // At frame count 1, colours 180, 181 and 182 show the palette's 181, 182 and 180. The palette
    // itself is not changed.
    uint8_t turned[9];
    for (int32_t i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) turned[3 * i + k] = working_palette[3 * (180 + (r.frame_count + i) % 3) + k];
    dac_write_range(180, 3, turned);
    // Wrapping at an even number keeps the blink alternating: frame 99 is odd and 0 is even.
    r.frame_count = (r.frame_count + 1) % 100;
}

void enter(TechRoom& t) {
    t.cursor_sound = sample_load("KTTR1.WAV");
    t.confirm_sound = sample_load("KTTR2.WAV");
    t.change_sound = sample_load("KTDR1.WAV");
    loadout_init(t.r, progress, progress_recompute_experience());
    frames_load(t);
    t.r.frames = t.frames;

    // Must come before kttech.pal is loaded: the map is made from the hall's colours in
    // working_palette, and hall_restore_from_mono needs the same map on leaving.
    mono_map_build();
    hall_fade_to_mono();
    scene::palette_file_load("kttech.pal");
    // The three ranges start black on the DAC, while working_palette keeps their full values for
    // dac_scaled to bring up below.
    std::memcpy(fade_palette, working_palette, sizeof fade_palette);
    for (const auto& range : kFadedRanges)
        for (int32_t c = range[0]; c <= range[1]; ++c) std::memset(fade_palette + 3 * c, 0, 3);
    // 63 is the top of the DAC's 6-bit range. Only the fade palette gets this green;
    // working_palette stays as loaded.
    fade_palette[3 * kGreen] = 0, fade_palette[3 * kGreen + 1] = 63, fade_palette[3 * kGreen + 2] = 0;
    dac_write_palette(fade_palette);

    const LoadoutRecord& r = t.r;
    // The dither goes into the work buffer rather than onto the screen, so that later restores
    // bring it back along with the picture.
    if (scene::workbuf)
        for (int b = 9; b <= 11; ++b)
            fill_rect_checker_buf(scene::workbuf, r.anchor_x[b] + 2, r.anchor_y[b] + 2, r.anchor_x[b] + 112,
                                  r.anchor_y[b] + 69, 0);
    if (scene::picture_overlay_bmp("kttech.dat")) reveal_from_middle();

    // Brings the black ranges up in 32 steps: at step 16 a component of 40 is sent as 20.
    for (int32_t i = 0; i < 32; ++i) {
        for (const auto& range : kFadedRanges) dac_scaled(range[0], range[1], i, 32);
        restore(388, 66, 629, 409);
        restore(6, 315, 374, 435);
        backbuf_present();
    }
    // Nine frames with d from 500 down to 100. Each restores the panel first, since the pictures
    // of the frame before covered a different area.
    for (int32_t d = 500; d >= 100; d -= 50) {
        restore(388, 66, 629, 409);
        sprite_draw_scaled(frame(t, 15), 565, 126, d, nullptr);
        sprite_draw_scaled(frame(t, 18), 443, 126, d, nullptr);
        // Field f shows picture f + 5, the same one draw_frame picks as 7 + k for kind k = f - 2.
        for (int32_t f = 2; f <= 5 && kind_available(r, f - 2); ++f)
            sprite_draw_scaled(frame(t, f + 5), picture_x(r, f), picture_y(r, f), d, nullptr);
        backbuf_present();
    }
}

void play(ModSample* sample) {
    if (sample) scene::sfx_play_hall(127, 0, sample);
}

}  // namespace

}  // namespace rooms

using namespace rooms;

// Each turn draws, takes at most one key, brings the load up to date, plays the key's sound and
// waits. Without a key the result keeps its defaults.
void tech_room_run() {
    TechRoom t;
    enter(t);
    for (;;) {
        // Taken before drawing, so the wait at the end covers only what is left of the two
        // hundredths.
        const uint32_t t0 = pc::clock_hundredths();
        draw_frame(t);
        TechKeyResult res;
        RoomKey k;
        if (room_key_poll(k)) {
            res = loadout_key(t.r, k.code, k.scan);
            if (res.refused) {
                // The box takes one key, an extended one whole.
                if (scene::message_box("DO NOT USE THIS LEVEL", 0) == 0) pc::getch();
                // draw_frame restores only its own areas, so the message box has to be wiped here.
                restore(0, 0, 640, 400);
                backbuf_present();
            }
        }
        loadout_update_load(t.r);
        if (res.sound == TechSound::cursor) play(t.cursor_sound);
        if (res.sound == TechSound::confirm || res.sound == TechSound::leave) play(t.confirm_sound);
        if (res.sound == TechSound::change) play(t.change_sound);
        // Tested after the sounds, so the leaving key is still heard.
        if (res.sound == TechSound::leave) break;
        while (pc::clock_hundredths() - t0 < 2) pc::idle();
    }
    hall_restore_from_mono();
    image_list_free(t.frames, t.frame_count);
    sample_free_safely(t.cursor_sound);
    sample_free_safely(t.confirm_sound);
    sample_free_safely(t.change_sound);
    // Until this call the edits live only in t.r.
    loadout_commit(t.r, progress);
}
