// The machine the combat tests run on: headless, drive D the demo disc,
// drive C a scratch folder.  Set before anything starts the machine.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const bool machine_set = [] {
    const std::string scratch = (std::filesystem::temp_directory_path() / "vosk-combat-tests").string();
    std::filesystem::create_directories(scratch);
    setenv("VOSK_BACKEND", "headless", 1);
    setenv("VOSK_DRIVE_C", scratch.c_str(), 1);
    setenv("VOSK_DRIVE_D", (std::string(VOSK_DEMO_DIR) + "/d").c_str(), 1);
    setenv("VOSK_START", "D:\\KT\\", 1);
    return true;
}();

}  // namespace
