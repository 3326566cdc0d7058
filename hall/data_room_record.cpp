/*
 * Holds the data room's state and decides what each key does to it. A poll turns keyboard input
 * into a RoomKey, and the menu, list or editor rule for the current state changes the record,
 * names a sound and returns what should happen next. The caller does the drawing, the playing and
 * the saving, loading and erasing. menu, lists and editor share the slot cursor and the names, so
 * a change made in one is seen by the others.
 */
#include "hall/data_room_record.h"

#include <cstring>

#include "engine/base/palette.h"
#include "engine/base/scan_codes.h"
#include "platform/pc.h"
#include "scene/draw.h"

namespace rooms {

namespace {
constexpr int kSpace = 32, kEsc = 27, kEnter = 13, kBackspace = 8;
constexpr int kPulseColour = 191;
}  // namespace

bool room_key_poll(RoomKey& k) {
    if (!pc::kbhit()) return false;
    k.code = pc::getch();
    // An extended key arrives as 0 followed by a second code. Both are taken in one poll, or the
    // second would pass for an ordinary character next time.
    k.scan = k.code == 0 ? pc::getch() : 0;
    return true;
}

void data_room_screen_init(DataRoomScreen& s) {
    s = DataRoomScreen{};
    // Follows the reset, which would otherwise wipe the names again.
    for (int i = 0; i < kSlotCount; ++i) slot_name_read(i, s.names[i]);
}

void data_room_screen_free(DataRoomScreen& s) {
    for (ImageSlot*& f : s.frames) f = nullptr;
    s.frame_count = 0;
    s.move_sound = s.confirm_sound = s.type_sound = nullptr;
}

void slot_pulse_step(DataRoomScreen& s) { scene::pulse_step(s.pulse_level, s.pulse_step, scene::kSlotPulse); }

void slot_cursor_pulse(DataRoomScreen& s) {
    slot_pulse_step(s);
    // Level 3 gives red 3 x 63 / 6 = 31 after integer division, and level 6 the full 63.
    dac_set_colour(kPulseColour, slot_pulse_red(s.pulse_level), 0, 0);
}

MenuResult menu_key(DataRoomScreen& s, RoomKey k, RoomSound& sound) {
    sound = RoomSound::none;
    if (k.extended(sc::kUp)) {
        // The item stops at the ends instead of wrapping; the move sound plays there all the same.
        if (s.menu_item > 1) --s.menu_item;
        sound = RoomSound::move;
    } else if (k.extended(sc::kDown)) {
        if (s.menu_item < 4) ++s.menu_item;
        sound = RoomSound::move;
    } else if (k.extended(sc::kF10)) {
        sound = RoomSound::confirm;
    }
    // Space and Esc count on the last code read, extended or not.
    if (k.last() == kEsc) {
        sound = RoomSound::confirm;
    } else if (k.last() == kSpace) {
        sound = RoomSound::confirm;
        // Set for all items, so the next draw shows the pointer and the slot cursor.
        s.mode = 1;
        switch (s.menu_item) {
        case 1: return MenuResult::save;
        case 2: return MenuResult::load;
        case 3: return MenuResult::erase;
        default: return MenuResult::leave;
        }
    }
    return MenuResult::stay;
}

ListResult list_key(DataRoomScreen& s, RoomKey k, bool moves_sound, RoomSound& sound) {
    sound = RoomSound::none;
    if (k.extended(sc::kUp) || k.extended(sc::kDown)) {
        s.slot += k.scan == sc::kUp ? -1 : 1;
        // Stops at the first and last slot, so the index into names stays valid.
        if (s.slot < 0) s.slot = 0;
        if (s.slot > kSlotCount - 1) s.slot = kSlotCount - 1;
        if (moves_sound) sound = RoomSound::move;
        return ListResult::stay;
    }
    // Tests code and not the last code read: an extended key has code 0 and can neither choose nor
    // go back here, unlike in menu_key.
    if (k.code == kSpace) return ListResult::chosen;
    if (k.code == kEsc) return ListResult::back;
    return ListResult::stay;
}

void name_editor_open(DataRoomScreen& s) {
    // Saved before the first edit, so that moving to another slot can undo the changes.
    std::memcpy(s.name_backup, s.names[s.slot], sizeof s.name_backup);
    const int32_t n = int32_t(strnlen(s.names[s.slot], kSlotNameBytes - 1));
    s.edit_pos = n < 30 ? n : 30;
}

EditorResult name_editor_key(DataRoomScreen& s, RoomKey k, RoomSound& sound) {
    sound = RoomSound::none;
    char* name = s.names[s.slot];
    if (k.code == 0) {
        if (k.scan != sc::kUp && k.scan != sc::kDown) return EditorResult::stay;
        // The edits to this slot are dropped; the next slot is edited from
        // its last character on.
        std::memcpy(name, s.name_backup, sizeof s.name_backup);
        // At either end the slot stays the same, but its edits have been dropped just the same.
        s.slot += k.scan == sc::kUp ? -1 : 1;
        if (s.slot < 0) s.slot = 0;
        if (s.slot > kSlotCount - 1) s.slot = kSlotCount - 1;
        const int32_t n = int32_t(strnlen(s.names[s.slot], kSlotNameBytes - 1));
        // On the last character, not behind it: for SAM this gives 2, so the next letter replaces
        // the M, where name_editor_open gives 3 and the letter is appended. An empty name gives 0.
        s.edit_pos = n - 1 < 0 ? 0 : n - 1;
        // Has to come after the move, so that the backup belongs to the slot now being edited.
        std::memcpy(s.name_backup, s.names[s.slot], sizeof s.name_backup);
        sound = RoomSound::move;
        return EditorResult::stay;
    }
    switch (k.code) {
    case kEnter:
        // Ends the name behind the character at edit_pos. With SAM reached by an arrow key
        // edit_pos is 2, and the end at 3 keeps the M.
        name[s.edit_pos + 1] = 0;
        sound = RoomSound::confirm;
        return EditorResult::save;
    case kEsc: return EditorResult::leave;
    case kBackspace:
        name[s.edit_pos] = 0;
        if (s.edit_pos > 0) --s.edit_pos;
        sound = RoomSound::type;
        return EditorResult::stay;
    default:
        if (s.edit_pos >= kSlotNameTyped) {
            s.edit_pos = kSlotNameTyped - 1;
            return EditorResult::stay;
        }
        name[s.edit_pos] = char(k.code);
        // Each typed character also ends the name, so whatever stood to its right is cut off.
        name[s.edit_pos + 1] = 0;
        ++s.edit_pos;
        sound = RoomSound::type;
        return EditorResult::stay;
    }
}

}  // namespace rooms
