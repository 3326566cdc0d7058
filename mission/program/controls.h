// Control settings (ktsetup.dat): ten options, then twelve key scan codes.
#pragma once

#include <cstdint>
#include <string>

struct ControlSetup {
    static constexpr int kOptions = 10;
    static constexpr int kKeys = 12;
    static constexpr int kValues = kOptions + kKeys;
    static constexpr int kFileBytes = kValues * 4;  // 88

    int32_t option[kOptions];
    int32_t key[kKeys];

    ControlSetup();  // the defaults

    // Keys the mission reads (indexes into key[]).
    static constexpr int kAccelerate = 4;
    static constexpr int kBrake = 5;
    static constexpr int kGun = 6;
    static constexpr int kMissile = 7;
    static constexpr int kNextWeapon = 8;

    int32_t accelerate_key() const { return key[kAccelerate]; }
    int32_t brake_key() const { return key[kBrake]; }
    int32_t gun_key() const { return key[kGun]; }
    int32_t missile_key() const { return key[kMissile]; }
    int32_t next_weapon_key() const { return key[kNextWeapon]; }
    bool interlace() const { return option[1] != 0; }
    bool small_view() const { return option[2] != 0; }
};

// Default values, in file order.
extern const int32_t kControlDefaults[ControlSetup::kValues];

// Reads the values a file holds over the defaults (a short file leaves the
// rest).  Key codes that cannot index the 128-entry key table fall back to
// their defaults.  Returns the number of values read (0 when missing).
int controls_read(ControlSetup& c, const std::string& dos_path);
// Same over raw bytes (the file's content).
int controls_parse(ControlSetup& c, const uint8_t* data, size_t size);
// Writes the 88 bytes whole; false when the file cannot be written.
bool controls_write(const ControlSetup& c, const std::string& dos_path);
void controls_serialise(const ControlSetup& c, uint8_t out[ControlSetup::kFileBytes]);
