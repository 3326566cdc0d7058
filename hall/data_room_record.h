// The data room's screen record, its slot-cursor pulse, and the key rules
// of its menu, its two slot lists and the name editor.  Nothing here draws;
// hall/data_room.cpp draws the room from the record.
#pragma once

#include <cstdint>

#include "hall/room_key.h"
#include "hall/slots.h"

struct ImageSlot;
struct ModSample;

namespace rooms {

constexpr int kDataRoomFrames = 16;

struct DataRoomScreen {
    int32_t mode = 0;             // 0 menu, 1 a slot list is open
    int32_t drawn_mode = 1;       // the mode the slot area was last restored for
    int32_t menu_item = 1;        // 1 save, 2 load, 3 erase, 4 leave
    int32_t slot = 0;             // slot cursor 0..5
    int32_t drawn_menu_item = 0;  // the item the menu column was last drawn for
    SlotName names[kSlotCount] = {};
    SlotName name_backup = {};
    int32_t menu_x = 407;
    int32_t pointer_x = 382;
    int32_t list_left = 163;
    int32_t list_right = 317;
    int32_t menu_y[5] = {0, 109, 172, 237, 303};
    int32_t slot_y[6] = {131, 163, 194, 225, 257, 289};
    int32_t pulse_step = 0;
    int32_t pulse_level = 1;
    ModSample* move_sound = nullptr;     // KTDR1.WAV
    ModSample* confirm_sound = nullptr;  // KTDR2.WAV
    ModSample* type_sound = nullptr;     // KTDR3.WAV
    ImageSlot* frames[kDataRoomFrames] = {};
    int32_t frame_count = 0;
    int32_t edit_pos = 0;  // the name editor's next character position
};

// Entry values and the six names from the slot files.
void data_room_screen_init(DataRoomScreen& s);
// Drops the references to sounds and frames (the room frees those).
void data_room_screen_free(DataRoomScreen& s);
// One refresh of the room from the record, presented; caret_shown lets the
// caret blink after the name under the slot cursor.
void data_room_screen_draw(DataRoomScreen& s, int caret_shown);

// One step of the cursor pulse: levels 3, 4, 5, 6, 5, 4, 3, 2, 3, ... from
// the entry values.  The red of colour 191 at a level is level x 63 / 6.
void slot_pulse_step(DataRoomScreen& s);
inline uint8_t slot_pulse_red(int32_t level) { return uint8_t(level * 63 / 6); }
// The step, then DAC colour 191 from it.
void slot_cursor_pulse(DataRoomScreen& s);

enum class RoomSound { none, move, confirm, type };

enum class MenuResult { stay, save, load, erase, leave };
// Menu keys: Up/Down move the item (1..4), F10/Esc only sound, Space opens
// the list and names the chosen item.
MenuResult menu_key(DataRoomScreen& s, RoomKey k, RoomSound& sound);

enum class ListResult { stay, chosen, back };
// Load list (silent moves) and erase list (moves sound): Up/Down move the
// slot (0..5), Space chooses it, Esc goes back.
ListResult list_key(DataRoomScreen& s, RoomKey k, bool moves_sound, RoomSound& sound);

enum class EditorResult { stay, save, leave };
// Opens the editor on the slot under the cursor.
void name_editor_open(DataRoomScreen& s);
// One key of the name editor on names[slot].
EditorResult name_editor_key(DataRoomScreen& s, RoomKey k, RoomSound& sound);

}  // namespace rooms
