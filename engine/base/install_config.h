// c:\vosk.cfg: the installation's folder and sound settings, 86 bytes.
//
//   0..79  folder, blank-padded, no terminator
//   80     card type (0 none, 1..5 Sound Blaster models)
//   81     port code: the decimal number spelled by the port's hex digits
//          (220 for port 220h)
//   82     IRQ
//   83     DMA channel
//   84     '#'
//   85     ' '
//
// The file carries the hidden and archive attributes.  Readers take the
// folder as the field's first blank-delimited word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

constexpr char kInstallConfigPath[] = "c:\\vosk.cfg";
constexpr size_t kInstallConfigSize = 86;
constexpr size_t kInstallFolderField = 80;
// The longest folder a writer stores: one blank always ends the word.
constexpr size_t kInstallFolderMax = kInstallFolderField - 1;

struct InstallConfig {
    std::string folder;
    uint8_t card_type = 0;
    uint8_t port_code = 0;
    uint8_t irq = 0;
    uint8_t dma = 0;
};

// The record's 86 bytes.  A folder longer than kInstallFolderMax is cut.
std::array<uint8_t, kInstallConfigSize> install_config_bytes(const InstallConfig& cfg);
// The record from the bytes a reader got (bytes past `size` read as 0, so a
// short file names no card).  The folder is the first word of the folder
// field: leading blanks skipped, ended by a blank, a control character, a
// byte of 128 or more or the field's end.
InstallConfig install_config_parse(const uint8_t* bytes, size_t size);

// Reads c:\vosk.cfg (at most its 86 bytes); empty when it cannot be opened.
std::optional<InstallConfig> install_config_read(const std::string& dos_path = kInstallConfigPath);
// Writes the record whole (temporary file, then rename; a hidden file is
// replaced) and sets hidden + archive.  False when it could not be written.
bool install_config_write(const InstallConfig& cfg, const std::string& dos_path = kInstallConfigPath);

// Port code <-> port: the code's three decimal digits ("%03d") read as hex
// digits (220 -> 220h, 5 -> 5h); a port's hex digits read as decimal.
int sound_port_from_code(uint8_t code);

// The six sound-card names of the installers' lists (21 characters each,
// blank-padded), indexed by card type 0..5.
constexpr int kCardTypeCount = 6;
extern const char* const kCardNames[kCardTypeCount];
// The name of a card type; types above 5 show as the last one, below 0 as
// the first.
const char* card_name(int type);
