/*
 * Moves a player's name and progress values between memory and a fixed-size slot file. Encoding
 * and decoding work on plain byte buffers; the save, load and name functions put the file access
 * around them. Both directions reach the record through progress_file_field, so its index alone
 * sets the order of the values in the file.
 */
#include "hall/slots.h"

#include <cstdio>
#include <cstring>

#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/pc.h"

namespace rooms {

std::string slot_path(int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "save%03d.ktd", slot);
    return ktdir_path(name);
}

void name_upper(char* name) {
    for (char* c = name; *c; ++c) *c = pc::ascii_upper(*c);
}

SlotBytes slot_file_encode(const SlotName& name, const ProgressRecord& p) {
    SlotBytes out{};
    // The bytes after the terminator are cleared rather than carried along.
    const size_t n = strnlen(name, kSlotNameBytes - 1);
    std::memcpy(out.data(), name, n);
    // A copy to work on: p is const, while progress_file_field gives a pointer the decoder writes
    // through.
    ProgressRecord r = p;
    for (int i = 0; i < kSlotValues; ++i)
        pc::put_u32le(out.data() + kSlotNameBytes + 4 * i, uint32_t(*progress_file_field(r, i)));
    return out;
}

void slot_file_decode(const uint8_t* bytes, size_t size, SlotName& name, ProgressRecord& p) {
    const size_t n = size < size_t(kSlotNameBytes) ? size : size_t(kSlotNameBytes);
    std::memcpy(name, bytes, n);
    name_terminate(name);
    for (int i = 0; i < kSlotValues; ++i) {
        const size_t at = size_t(kSlotNameBytes + 4 * i);
        // A short file stops at the first value it does not hold whole: of 40 bytes, values 0 (at
        // 32) and 1 (at 36) are read, and value 2 (at 40) keeps its field.
        if (at + 4 > size) break;
        const uint8_t* b = bytes + at;
        *progress_file_field(p, i) = pc::i32le(b);
    }
}

void slot_name_read(int slot, SlotName& name) {
    std::memset(name, 0, sizeof name);
    FILE* f = pc::fopen(slot_path(slot), "rb");
    if (!f) return;
    const size_t got = std::fread(name, 1, sizeof name, f);
    (void)got;  // a short file gives the bytes it has, the rest stays 0
    std::fclose(f);
    name_terminate(name);
    name_upper(name);
}

bool slot_save(int slot, const SlotName& name, const ProgressRecord& p) {
    const std::string path = slot_path(slot);
    const SlotBytes bytes = slot_file_encode(name, p);
    if (!pc::save_file(path, bytes.data(), bytes.size())) return false;
    // Set on the finished file; its outcome does not change the result.
    pc::set_attributes(path, pc::kHidden);
    return true;
}

bool slot_load(int slot, SlotName& name, ProgressRecord& p) {
    const std::string path = slot_path(slot);
    FILE* f = pc::fopen(path, "rb");
    if (!f) return false;
    uint8_t bytes[kSlotFileSize];
    const size_t got = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    slot_file_decode(bytes, got, name, p);
    pc::set_attributes(path, pc::kHidden);
    return true;
}

void slot_erase(int slot) {
    const std::string path = slot_path(slot);
    if (pc::exists(path)) pc::remove(path);
}

}  // namespace rooms
