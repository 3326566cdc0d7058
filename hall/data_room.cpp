// The data room: a menu of SAVE, LOAD, ERASE and LEAVE beside the list of
// the six slots, over the hall shown in greys.
#include <algorithm>
#include <cstring>

#include "engine/base/draw2d.h"
#include "engine/base/image.h"
#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "hall/data_room_record.h"
#include "hall/hall_state.h"
#include "hall/rooms.h"
#include "hall/transition.h"
#include "platform/pc.h"
#include "scene/audio.h"
#include "scene/draw.h"
#include "scene/picture.h"
#include "scene/text.h"

namespace rooms {

namespace {

constexpr int32_t kCaretColour = 92, kCursorColour = 191;

// Erases what was drawn by copying the rectangle back from the work buffer. Without a work buffer
// nothing is erased.
void restore(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (scene::workbuf) blit_rect(scene::workbuf, x1, y1, x2, y2);
}

// Gives null for an index that was not loaded, so a short or missing frame file cannot lead to a
// read past the loaded entries.
ImageSlot* frame(const DataRoomScreen& s, int i) { return i >= 0 && i < s.frame_count ? s.frames[i] : nullptr; }

void play(const DataRoomScreen& s, RoomSound sound) {
    ModSample* sample = sound == RoomSound::move      ? s.move_sound
                        : sound == RoomSound::confirm ? s.confirm_sound
                        : sound == RoomSound::type    ? s.type_sound
                                                      : nullptr;
    if (sample) scene::sfx_play_hall(127, 0, sample);
}

// Colours the room keeps black while it is shown.
void hide_colours() {
    // Only the copy in fade_palette is blacked out; working_palette keeps the real colours. A
    // colour takes three bytes, so colour 80 starts at byte 240.
    std::memcpy(fade_palette, working_palette, sizeof fade_palette);
    for (int c = 80; c <= 87; ++c) std::memset(fade_palette + 3 * c, 0, 3);
    for (int c = 112; c <= 127; ++c) std::memset(fade_palette + 3 * c, 0, 3);
    dac_write_palette(fade_palette);
}

void frames_load(DataRoomScreen& s) {
    // Loads behind the frames already held and offers only the space that is left, so the array
    // cannot overflow.
    s.frame_count += image_list_load("ktdata.ktf", s.frames + s.frame_count, kDataRoomFrames - s.frame_count);
}

void frames_free(DataRoomScreen& s) {
    image_list_free(s.frames, s.frame_count);
    s.frame_count = 0;
}

// The notice of saving and loading: the message box without its wait.
void notice(const char* text) {
    dac_set_colour(1, 63, 63, 63);
    dac_set_colour(2, 32, 32, 32);
    dac_set_colour(3, 0, 0, 0);
    scene::message_box_draw(text, -90);
    // Presented at once, because the slot is written or read straight afterwards and no further
    // frame is drawn until that is done.
    backbuf_present();
}

}  // namespace

// Redraws only what has changed. drawn_menu_item and drawn_mode remember what is on the screen;
// their entry values 0 and 1 differ from menu_item 1 and mode 0, so the first call draws both
// areas. Every call also advances the pulse, which ties the blinking to the number of draws.
void data_room_screen_draw(DataRoomScreen& s, int caret_shown) {
    slot_cursor_pulse(s);
    if (s.drawn_menu_item != s.menu_item) {
        // Clears the whole menu column, rows 109 to 337 with the entry values, so the previously
        // marked item disappears before the new one is drawn.
        restore(s.menu_x, s.menu_y[1], s.menu_x + 80, s.menu_y[4] + 34);
        scene::sprite_draw_modes(frame(s, s.menu_item), s.menu_x, s.menu_y[s.menu_item], 3, nullptr);
        s.drawn_menu_item = s.menu_item;
    }
    const int32_t list_bottom = s.slot_y[5] + 32;
    // A typed name and its caret reach past the list's right edge: the
    // restored area takes them in, so no letter or caret is left behind.
    const int32_t area_right = std::max(s.list_right, s.list_left + 8 + 10 * kSlotNameTyped);
    auto restore_list = [&] {
        restore(s.list_left, s.slot_y[0], area_right, list_bottom);
        // The widened area can run into the menu column and wipe part of the marked item, which is
        // then drawn again.
        if (area_right >= s.menu_x)
            scene::sprite_draw_modes(frame(s, s.menu_item), s.menu_x, s.menu_y[s.menu_item], 3, nullptr);
    };
    if (s.drawn_mode != s.mode) {
        restore_list();
        s.drawn_mode = s.mode;
    }
    const int32_t item_y = s.menu_y[s.menu_item];
    if (s.mode == 1) {
        // With a list open the area is restored on every draw, since the slot cursor, the names
        // and the caret may all have changed since the last one.
        restore_list();
        scene::sprite_draw_modes(frame(s, 0), s.pointer_x, item_y, 3, nullptr);
        scene::draw_rect_hall(s.list_left, s.slot_y[s.slot], s.list_right, s.slot_y[s.slot] + 18, kCursorColour);
    } else {
        // With the list closed only the pointer beside the item has to go.
        restore(s.pointer_x, item_y, s.pointer_x + 22, item_y + 34);
    }
    // The length is bounded by the buffer, so a name without a terminator is not read past its
    // end.
    const int32_t n = int32_t(strnlen(s.names[s.slot], kSlotNameBytes - 1));
    for (int i = 0; i < kSlotCount; ++i) {
        scene::glyph_text_draw_edge(s.list_left + 1, s.slot_y[i] + 1, s.names[i], 0, 0);
        // The caret shows on odd pulse levels only, which makes it blink. It sits one 10-pixel
        // cell per character to the right: for 3 characters and list_left 163 it spans x 195 to
        // 201.
        if (i == s.slot && caret_shown && (s.pulse_level & 1))
            scene::draw_rect_hall(s.list_left + 2 + 10 * n, s.slot_y[i] + 11, s.list_left + 8 + 10 * n,
                                  s.slot_y[i] + 12, kCaretColour);
    }
    backbuf_present();
}

}  // namespace rooms

using namespace rooms;

// Runs the room as a state machine that draws one frame and takes at most one key per pass.
// Returns 1 only when a slot was loaded into progress, otherwise 0.
int32_t data_room_run() {
    DataRoomScreen s;
    data_room_screen_init(s);
    // The sounds go in after the record is built, which starts them empty.
    s.move_sound = sample_load("KTDR1.WAV");
    s.confirm_sound = sample_load("KTDR2.WAV");
    s.type_sound = sample_load("KTDR3.WAV");
    int32_t result = 0;

    mono_map_build();
    hall_fade_to_mono();
    // Shades the panel area in the work buffer before the room's picture is laid over it.
    if (scene::workbuf) fill_rect_checker_buf(scene::workbuf, 78, 49, 569, 349, 0);
    scene::palette_file_load("ktdata.pal");
    hide_colours();
    if (scene::picture_overlay_bmp("ktdata.dat")) reveal_from_middle();
    frames_load(s);

    enum class State { menu, editor, load_list, erase_list, leave } state = State::menu;
    while (state != State::leave) {
        RoomKey k;
        RoomSound sound = RoomSound::none;
        switch (state) {
        case State::menu:
            data_room_screen_draw(s, 0);
            // Without a key the pass ends here and the loop draws again, which keeps the pulse
            // running while the room waits.
            if (!room_key_poll(k)) break;
            switch (menu_key(s, k, sound)) {
            // The editor needs its backup and its position set for the current slot before
            // name_editor_key sees the first key.
            case MenuResult::save: name_editor_open(s), state = State::editor; break;
            case MenuResult::load: state = State::load_list; break;
            case MenuResult::erase: state = State::erase_list; break;
            case MenuResult::leave: state = State::leave; break;
            case MenuResult::stay: break;
            }
            play(s, sound);
            break;
        case State::editor: {
            // Runs ahead of every draw, so a letter typed in one pass has been through it before
            // Enter can save the name in a later one.
            name_upper(s.names[s.slot]);
            data_room_screen_draw(s, 1);
            if (!room_key_poll(k)) break;
            const EditorResult r = name_editor_key(s, k, sound);
            play(s, sound);
            if (r == EditorResult::save) {
                notice("NOW SAVING..");
                slot_save(s.slot, s.names[s.slot], progress);  // a failed write keeps the old slot
            }
            // Both saving and Esc leave the room. After Esc the edited name is dropped with the
            // record, since only slot_save passes it on.
            if (r != EditorResult::stay) state = State::leave;
            break;
        }
        case State::load_list: {
            data_room_screen_draw(s, 0);
            if (!room_key_poll(k)) break;
            // Passing false keeps the list silent, which is why this state never calls play.
            const ListResult r = list_key(s, k, false, sound);
            if (r == ListResult::chosen) {
                notice("NOW LOADING..");
                if (slot_load(s.slot, s.names[s.slot], progress)) {
                    // The equipment is clamped before the campaign file is written, so the file
                    // receives the adjusted values.
                    progress_clamp_equipment();
                    progress_save(hall_campaign_file("Mission.ktd").c_str());
                    result = 1;
                } else {
                    // A slot that fails to load loses its name in the list for the final draw;
                    // result stays 0.
                    s.names[s.slot][0] = 0;
                }
            }
            // Any choice leaves the room, whether the load succeeded or not; only the erase list
            // goes back to the menu.
            if (r != ListResult::stay) state = State::leave;
            break;
        }
        case State::erase_list: {
            data_room_screen_draw(s, 1);
            if (!room_key_poll(k)) break;
            const ListResult r = list_key(s, k, true, sound);
            play(s, sound);
            if (r == ListResult::chosen) {
                slot_erase(s.slot);
                // Blanked by hand, because the names are read from the slot files only when the
                // record is built.
                s.names[s.slot][0] = 0;
            }
            // Esc ends the list like Space but keeps the slot.
            if (r != ListResult::stay) s.mode = 0, state = State::menu;
            break;
        }
        case State::leave: break;
        }
    }

    // Marks LEAVE for one last draw, whichever way the room was left.
    s.menu_item = 4;
    data_room_screen_draw(s, 0);
    // The frames are released only after that draw, which still uses them.
    frames_free(s);
    hall_restore_from_mono();
    sample_free_safely(s.move_sound);
    sample_free_safely(s.confirm_sound);
    sample_free_safely(s.type_sound);
    // Comes after the samples are freed, because it clears the pointers they are freed through.
    data_room_screen_free(s);
    return result;
}
