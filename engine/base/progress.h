// Campaign progress: the one ProgressRecord and its file mission.ktd.
//
// mission.ktd: 26 little-endian int32 values, no header: completed[0..15],
// armour, fuel, gun level, weapon selection, second level, ammunition[0..3],
// experience.  The file carries the hidden attribute after every save.
#pragma once

#include <cstdint>
#include <string>

constexpr int kMissionCount = 16;
constexpr int kProgressValues = 26;
constexpr int kProgressFileSize = kProgressValues * 4;

struct ProgressRecord {
    int32_t completed[kMissionCount];
    int32_t experience;
    // The nine equipment values lie together in this order (kttool.ktd).
    int32_t armour;
    int32_t fuel;
    int32_t gun_level;
    int32_t weapon_selection;
    int32_t second_level;
    int32_t ammunition[4];
};

extern ProgressRecord progress;

// Start values: armour 200, fuel 99, ammunition 20, 0, 0, 0, the rest 0.
// They are in place before main; this puts them back.
void progress_defaults();
int32_t progress_level();
// Field i (0..25) of a record in the file's order; null outside it.  Save
// slots store the first 25 of them.
int32_t* progress_file_field(ProgressRecord& r, int i);
void progress_load(const char* path);
// Writes the whole file (temporary file, then rename) and makes it hidden.
// When the write fails it says so on one line, keeps the old file and
// gives false.
bool progress_save(const char* path);

// The reader the hall, the boss stage and the shooting stages share.  Unlike
// progress_load it reads on past a short value, and a file that ends before
// experience sets experience to 0.  A missing file clears only the completed
// flags.  Gives 0.
int32_t boss_progress_load(const char* path);
// Completed flags that are not 0 (0..16).
int progress_count_completed();
// Experience from the completed missions: 100 per completed flag plus
// rand() mod 50.  Gives the count.
int progress_recompute_experience();

// A gun or second level (0..2) or weapon selection (0..3) from a file that
// lies outside its range reads as 0, before it indexes a table.
inline int32_t equipment_choice_or_zero(int32_t value, int32_t highest) {
    return value < 0 || value > highest ? 0 : value;
}
// The three choices of `progress` brought into range that way.
void progress_clamp_equipment();

// kttool.ktd: the nine equipment values (armour, fuel, gun level, weapon
// selection, second level, ammunition[0..3]) as little-endian int32.
// Reading replaces the values the file holds whole; false when it is missing.
bool kttool_read(const std::string& dos_path);
// Writes the nine values whole (temporary file, then rename); on failure one
// line and false.
bool kttool_write(const std::string& dos_path);

// The campaign folder prefix from KTDIR ("c:\" when unset), always ending
// in a backslash, so "%smission.ktd"-style names work with any setting.
std::string ktdir_prefix();
// Holds the campaign folder for this program and the ones it starts; a
// second copy of the game on the same folder ends here with one line.
void campaign_lock_or_quit();
// ktdir_prefix() + file name.
std::string ktdir_path(const std::string& file);
