/*
 * Runs the hall as a loop of passes: read one key, act on it, draw the room's animation and
 * captions into the back buffer, wait, present. The state lives in the global hall, so the
 * selected room and the briefed flag outlast a call. Space goes through room_action, whose Action
 * tells the loop to go on, return to the map or fade out for a launch. kHallRooms, the switch in
 * room_action and the frame numbers all use the same room number, so their order must agree.
 */
#include "hall/hall_screen.h"

#include <algorithm>
#include <cstring>

#include "engine/base/image.h"
#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "hall/hall_state.h"
#include "hall/rooms.h"
#include "platform/pc.h"
#include "scene/audio.h"
#include "scene/draw.h"
#include "scene/picture.h"
#include "scene/text.h"

const HallRoomText kHallRooms[4] = {
    {"DATA ROOM", 142, 180, "'save'or'load'", 142, 190},
    {"BRIEFING ROOM", 422, 197, "mission briefing", 422, 207},
    {"MISSION PLAY", 572, 222, "good luck! pilot!", 572, 232},
    {"TECHNICAL ROOM", 57, 227, "iron cross acquire", 57, 237},
};

namespace {

constexpr int kKeyLeft = 75, kKeyRight = 77, kKeyF10 = 68, kKeySpace = 32;
constexpr int32_t kCaptionOffset = -90;
constexpr int32_t kSubtitleColour = 16;
constexpr int32_t kFadeSteps = 32;

void restore_picture() {
    if (scene::workbuf) backbuf_copy_in(scene::workbuf);
}

void play(ModSample* s) { scene::sfx_play_hall(127, 0, s); }

void fade_in() {
    scene::palette_file_load("hall.pal");
    std::memset(fade_palette, 0, sizeof fade_palette);
    scene::picture_load_bmp("hall.dat");
    restore_picture();
    for (int i = 0; i < kFadeSteps; ++i) {
        scene::palette_fade_step2();
        backbuf_present();
    }
}

void fade_out() {
    restore_picture();
    for (int i = 0; i < kFadeSteps; ++i) {
        backbuf_present();
        palette_fade_out_step();
    }
}

enum class Action { kGoOn, kLaunch, kBackToMap };

Action room_action() {
    switch (hall.room) {
    case 0:
        play(hall.select_sound);
        restore_picture();
        return data_room_run() != 0 ? Action::kBackToMap : Action::kGoOn;
    case 1:
        play(hall.select_sound);
        briefing_room_run(hall.chosen_mission);
        hall.briefed = 1;
        return Action::kGoOn;
    case 2:
        // A launch needs hall.briefed, which room 1 sets and nothing here clears. Without it the
        // selection moves to room 1, so the next Space opens the briefing.
        if (hall.briefed) {
            play(hall.select_sound);
            mission_launch_hook();
            hall.hall_result = hall.chosen_mission;
            return Action::kLaunch;
        }
        scene::message_box("KEEP YOUR BRIEFING, FIRST", kCaptionOffset);
        hall.room = 1;
        return Action::kGoOn;
    default:
        play(hall.select_sound);
        restore_picture();
        tech_room_run();
        return Action::kGoOn;
    }
}

}  // namespace

void hall_frame_draw(int32_t i) {
    if (i < 0 || i >= hall.frame_count || !hall.frames[i]) return;
    scene::sprite_draw_modes(hall.frames[i], hall.frame_x[i], hall.frame_y[i], 3, nullptr);
}

void caption_draw_shadow(int32_t x, int32_t y, const char* text, int32_t colour) {
    // The 17 characters of "good luck! pilot!" at x 572 start at 572 - 68 = 504. The shadow is
    // drawn first so that the text lies over it.
    const int32_t left = std::max<int32_t>(0, x - 4 * int32_t(std::strlen(text)));
    const int32_t top = std::max<int32_t>(0, y);
    scene::hangul_string_draw(left + 1, top + 1, text, 0);
    scene::hangul_string_draw(left, top, text, colour);
}

void mission_launch_hook() {}

void hall_screen_draw_pass() {
    if (hall.room != hall.shown_room) {
        hall.cursor_step = 0;
        hall.shown_room = hall.room;
    }
    // Room 2 at step 3 draws frame 15. The step stops at 5, so the animation plays once and holds
    // its last frame until the room changes; the ambient one repeats, and 3600 being a multiple of
    // 6 its wrap does not jump.
    hall_frame_draw(6 * hall.room + hall.cursor_step);
    if (hall.room == 0) hall_frame_draw(24 + hall.cursor_step);
    const HallRoomText& t = kHallRooms[hall.room & 3];
    glyph_text_centre(t.caption_x, t.caption_y, t.caption, kCaptionOffset);
    caption_draw_shadow(t.subtitle_x, t.subtitle_y, t.subtitle, kSubtitleColour);
    hall_frame_draw(30 + hall.ambient_counter % 6);
    hall.cursor_step = std::min(hall.cursor_step + 1, 5);
    hall.ambient_counter = (hall.ambient_counter + 1) % 3600;
}

HallScreenEnd hall_screen_run() {
    fade_in();
    for (;;) {
        const uint32_t start = pc::clock_hundredths();
        const int key = hall_read_key();
        if (key >= 0) {
            switch (key & 0xFF) {
            case kKeyLeft:
                play(hall.move_sound);
                hall.room = hall.room == 0 ? 3 : hall.room - 1;
                break;
            case kKeyRight:
                play(hall.move_sound);
                hall.room = hall.room == 3 ? 0 : hall.room + 1;
                break;
            case kKeyF10: fade_out(); return HallScreenEnd::kQuit;
            case kKeySpace: {
                // Keys already waiting are dropped so that the room does not take them; the drain
                // afterwards keeps the room's leftover keys from moving the hall cursor.
                hall_drain_keys();
                const Action a = room_action();
                if (a == Action::kBackToMap) return HallScreenEnd::kBackToMap;
                if (a == Action::kLaunch) {
                    fade_out();
                    return HallScreenEnd::kLaunch;
                }
                hall_drain_keys();
                break;
            }
            default: break;
            }
            // Wipes the previous room's cursor and captions. A pass without a key skips this and
            // draws over the last one.
            restore_picture();
        }
        hall_screen_draw_pass();
        // Time spent reading, drawing or inside a room counts towards the pass, so only the
        // remainder is waited out.
        while (pc::clock_hundredths() - start < uint32_t(hall.frame_ticks)) {
        }
        backbuf_present();
    }
}
