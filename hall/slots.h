// The six save slots: "save000.ktd" .. "save005.ktd" in the campaign folder.
//
// A slot file is 132 bytes: the 32-byte name field (text ended by a 0 byte),
// then the first 25 values of mission.ktd (completed flags, armour, fuel,
// gun level, weapon selection, second level, ammunition) as little-endian
// int32.  Experience is not stored.  Slot files carry the hidden attribute.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/progress.h"

namespace rooms {

constexpr int kSlotCount = 6;
constexpr int kSlotNameBytes = 32;
constexpr int kSlotValues = 25;
constexpr int kSlotFileSize = kSlotNameBytes + 4 * kSlotValues;  // 132
// Characters the name editor stores before it drops keys.
constexpr int kSlotNameTyped = 26;

using SlotName = char[kSlotNameBytes];
using SlotBytes = std::array<uint8_t, kSlotFileSize>;

// "%ssave%03d.ktd" with the campaign folder.
std::string slot_path(int slot);

// Letters a..z to upper case, the rest as it is.
void name_upper(char* name);
// Ends the name at byte 31 at the latest.
inline void name_terminate(SlotName& name) { name[kSlotNameBytes - 1] = 0; }

SlotBytes slot_file_encode(const SlotName& name, const ProgressRecord& p);
// Fills name and record from what the bytes hold: a value the bytes do not
// hold whole keeps its field, and bytes past the 132 are not read.  The
// name is taken as stored and ended at byte 31.
void slot_file_decode(const uint8_t* bytes, size_t size, SlotName& name, ProgressRecord& p);

// The name shown for a slot: the file's first 32 bytes, upper case; empty
// when the file cannot be read.
void slot_name_read(int slot, SlotName& name);
// Writes the slot whole (temporary file, then rename) and makes it hidden;
// false, with the old file kept, when the write fails.
bool slot_save(int slot, const SlotName& name, const ProgressRecord& p);
// Reads the slot into name and record (experience untouched) and keeps the
// file hidden; false when the file cannot be opened, nothing changed then.
bool slot_load(int slot, SlotName& name, ProgressRecord& p);
// Deletes the slot file; nothing when there is none.
void slot_erase(int slot);

}  // namespace rooms
