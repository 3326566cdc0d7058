// Campaign progress file.
#include "engine/base/progress.h"

#include <cstdio>

#include "platform/bytes.h"
#include "platform/fatal.h"
#include "platform/pc.h"

namespace {

// Keeps the campaign's one progress record and moves it between memory and disk. The record's
// memory order differs from the file's, where experience comes last, so loading and saving both go
// through file_field, which maps a file position to its member. The kttool functions exchange just
// the equipment values, and the KTDIR functions build the folder prefix and check that the folder
// can be used.
constexpr ProgressRecord default_record() {
    ProgressRecord r{};
    r.armour = 200;
    r.fuel = 99;
    r.ammunition[0] = 20;
    return r;
}

// The fields in file order.
int32_t* file_field(ProgressRecord& r, int i) {
    if (i < kMissionCount) return &r.completed[i];
    switch (i) {
    case 16: return &r.armour;
    case 17: return &r.fuel;
    case 18: return &r.gun_level;
    case 19: return &r.weapon_selection;
    case 20: return &r.second_level;
    case 25: return &r.experience;
    // Positions 21..24 land here, so 23 is ammunition[2]. The caller must keep i within 0..25, as
    // progress_file_field does, or the index leaves the array.
    default: return &r.ammunition[i - 21];
    }
}

}  // namespace

ProgressRecord progress = default_record();

int32_t* progress_file_field(ProgressRecord& r, int i) {
    return i >= 0 && i < kProgressValues ? file_field(r, i) : nullptr;
}

void progress_defaults() { progress = default_record(); }

int32_t progress_level() { return progress.experience / 100; }

void progress_load(const char* path) {
    FILE* f = pc::fopen(path ? path : "", "rb");
    if (!f) {
        // Without a file only the completed flags are cleared; equipment and experience stay as
        // they were.
        for (int32_t& c : progress.completed) c = 0;
        return;
    }
    // A short file fills what it holds; the rest keeps its values.
    for (int i = 0; i < kProgressValues; ++i) {
        uint8_t b[4];
        // A 102-byte file fills fields 0..24 and leaves experience alone, since its last two bytes
        // make no whole value.
        if (std::fread(b, 1, 4, f) != 4) break;
        *file_field(progress, i) = pc::i32le(b);
    }
    std::fclose(f);
}

int32_t boss_progress_load(const char* path) {
    FILE* f = pc::fopen(path ? path : "", "rb");
    if (!f) {
        for (int32_t& c : progress.completed) c = 0;
        return 0;
    }
    // Each value is read on its own; one the file does not hold whole keeps
    // its field (a partial last value is dropped).
    bool experience_read = false;
    for (int i = 0; i < kProgressValues; ++i) {
        uint8_t b[4];
        if (std::fread(b, 1, 4, f) != 4) continue;
        *file_field(progress, i) = pc::i32le(b);
        // Experience is the last value in the file, so this flag stays false for a 102-byte file
        // and experience becomes 0, where progress_load would keep it.
        if (i == kProgressValues - 1) experience_read = true;
    }
    if (!experience_read) progress.experience = 0;
    std::fclose(f);
    return 0;
}

int progress_count_completed() {
    int n = 0;
    for (int32_t c : progress.completed) n += c != 0;
    return n;
}

int progress_recompute_experience() {
    const int n = progress_count_completed();
    // The random part stays below 100, so progress_level still equals the count: 3 missions and a
    // remainder of 20 give 320, level 3.
    progress.experience = 100 * n + pc::rand() % 50;
    return n;
}

void progress_clamp_equipment() {
    progress.gun_level = equipment_choice_or_zero(progress.gun_level, 2);
    progress.second_level = equipment_choice_or_zero(progress.second_level, 2);
    progress.weapon_selection = equipment_choice_or_zero(progress.weapon_selection, 3);
}

namespace {
// i must be 0..8. The order is that of kttool.ktd, and reader and writer share it.
int32_t* kttool_field(int i) {
    int32_t* fields[9] = {&progress.armour,           &progress.fuel,          &progress.gun_level,
                          &progress.weapon_selection, &progress.second_level,  &progress.ammunition[0],
                          &progress.ammunition[1],    &progress.ammunition[2], &progress.ammunition[3]};
    return fields[i];
}
}  // namespace

bool kttool_read(const std::string& dos_path) {
    auto data = pc::read_file(dos_path);
    if (!data) return false;
    // Stops before a value that is not whole: 10 bytes set armour and fuel only. The result is
    // still true, even for an empty file.
    for (size_t i = 0; i < 9 && (i + 1) * 4 <= data->size(); ++i) {
        const uint8_t* p = data->data() + i * 4;
        *kttool_field(int(i)) = pc::i32le(p);
    }
    return true;
}

bool kttool_write(const std::string& dos_path) {
    uint8_t bytes[36];
    for (int i = 0; i < 9; ++i) pc::put_u32le(bytes + i * 4, uint32_t(*kttool_field(i)));
    if (!pc::save_file(dos_path, bytes, sizeof bytes)) return false;
    return true;
}

bool progress_save(const char* path) {
    const std::string name = path ? path : "";
    uint8_t bytes[kProgressFileSize];
    for (int i = 0; i < kProgressValues; ++i) pc::put_u32le(bytes + i * 4, uint32_t(*file_field(progress, i)));
    if (!pc::save_file(name, bytes, sizeof bytes)) return false;
    // Reached only after a successful write; the true below speaks for the data, not for the
    // attribute.
    pc::set_attributes(name, pc::kHidden);
    return true;
}

std::string ktdir_prefix() {
    std::string dir = pc::getenv("KTDIR").value_or("");
    if (dir.empty()) return "c:\\";
    // Adds a separator only where none ends the name, so callers can append a file name directly;
    // a final forward slash is kept.
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

void campaign_lock_or_quit() {
    const std::string dir = ktdir_prefix();
    // The two failing cases have no break and rely on pc::fatal_error not returning. The folder is
    // locked before the probe file is created in it.
    switch (pc::lock_folder(dir)) {
    case pc::FolderLock::kBusy:
        pc::fatal_error("", dir, "another copy of the game is playing from this campaign folder");
    case pc::FolderLock::kNoFolder:
        pc::fatal_error("", dir, "the campaign folder is not there (KTDIR); nothing could be saved");
    case pc::FolderLock::kHeld: break;
    }
    // Results and saves all go here: a folder that takes no file is said at
    // once, not after a whole mission.
    const std::string probe = dir + "ktwrite.tmp";
    FILE* f = pc::fopen(probe, "wb");
    if (!f) pc::fatal_error("", dir, "the campaign folder cannot be written; nothing could be saved");
    std::fclose(f);
    pc::remove(probe);
}

std::string ktdir_path(const std::string& file) { return ktdir_prefix() + file; }
