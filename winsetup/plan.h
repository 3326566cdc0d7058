// setupwiz's installation as data: the settings, folders and answer in;
// the configuration record, the two PIF files, the batch text and the copy
// list out.  Nothing here draws or touches a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/install_config.h"

namespace winsetup {

// The PIF template and the three fields setupwiz fills (offset, width with
// the closing NUL).
constexpr size_t kPifSize = 967;
constexpr size_t kPifProgram = 36, kPifProgramWidth = 63;
constexpr size_t kPifFolder = 101, kPifFolderWidth = 64;
constexpr size_t kPifIcon = 627, kPifIconWidth = 80;
// The longest target folder: U + "\START.EXE" must fit the program field.
constexpr size_t kTargetMax = kPifProgramWidth - 1 - 10;

constexpr char kDefaultTarget[] = "C:\\VOSK\\KT";
constexpr char kPifTemplate[] = "GQ58.pif";

// The dialog's settings.  The port is the number typed: 220 for port 220h.
struct Settings {
    std::string target = kDefaultTarget;
    int32_t card_type = 0;  // list selection; -1 none
    int32_t port = 0;
    int32_t irq = 0;
    int32_t dma = 0;
};

// Defaults, then BLASTER in the Windows form (the port read as decimal); a
// card type above 5 shows as 5.
Settings settings_from_blaster();

struct Inputs {
    Settings settings;
    std::string source;   // S: the current folder, "D:" for a drive's root
    bool korean = false;  // the answer to the Windows-type question
};

// S from the current folder: "D:\" -> "D:", "D:\CD" stays.
std::string source_from_cwd(const std::string& cwd);

// Why the target folder cannot be used, or empty: the installer's folder
// rule (drive, letters, digits, "\ : _ - .", on a mapped drive), a folder
// below the drive's root, at most kTargetMax characters.
std::string target_refusal(const std::string& target);
// Why a number field cannot be stored in its byte, or empty.
std::string settings_refusal(const Settings& s);

struct Copy {
    std::vector<std::string> from;  // the first that can be read is copied
    std::string to;                 // a name in the target folder
    bool optional = false;          // the staff film: a disc may come without it
};

struct Plan {
    std::string target;        // T, a trailing backslash dropped
    std::string target_upper;  // U
    InstallConfig config;
    std::vector<uint8_t> gq58_pif, start_pif;
    std::string batch;  // lines end in "\n"
    std::vector<Copy> copies;
    std::string setup_folder;  // S\WINSETUP, where setup is started
    std::string run_path;      // setup_folder + "\setup.exe"
};

// The whole installation for these inputs and template.  Empty on success,
// else the refusal (nothing is planned then).
std::string plan_make(const Inputs& in, const std::vector<uint8_t>& pif_template, Plan& out);

// A PIF field: cleared over its whole width, then the text and a NUL.
// False (the buffer untouched) when the text does not fit.
bool pif_field_set(std::vector<uint8_t>& pif, size_t offset, size_t width, const std::string& text);

// The Windows form of GQ58.BAT (10 lines, 11 with the Yes answer).
std::string batch_text(const std::string& source, const std::string& target_upper, bool korean);

}  // namespace winsetup
