// Running the game's programs headless from a test: a clean environment, a
// fresh copy of the demo drives, and a start by argument vector.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The host environment without the machine's own settings (VOSK_*, KTDIR, BLASTER,
// DISPLAY, WAYLAND_DISPLAY), followed by `extra` ("NAME=value" each), which
// takes the place of a host variable of the same name.
std::vector<std::string> clean_environment(const std::vector<std::string>& extra);

// Starts `program` with `args` (argv[1..]) and `env`, waits, and gives its
// exit code; -1 when it could not start or was killed.
int spawn_and_wait(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env);

// The same with the program's stdout and stderr kept.
struct ProgramRun {
    int exit_code = -1;
    std::string out, err;
};
ProgramRun spawn_and_capture(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& env);

// The settings of a headless run on the drives in `dir` (as copy_demo_drives
// makes them): `keys` written to dir/keys.txt, start in D:\KT\, campaign
// folder C:\VOSK\, a virtual-time limit of `max_vtime` seconds, and with
// `capture_at` ("5,20,40") pictures in dir/cap.  For clean_environment.
std::vector<std::string> game_environment(const std::filesystem::path& dir, const std::string& keys,
                                          const std::string& max_vtime, const std::string& capture_at = "");

// A file's bytes or text; empty when it cannot be read.
std::vector<uint8_t> file_bytes(const std::filesystem::path& p);
std::string file_text(const std::filesystem::path& p);
// Campaign files are little-endian 32-bit values.
std::vector<int32_t> le32_values(const std::vector<uint8_t>& bytes);
void write_le32_values(const std::filesystem::path& p, const std::vector<int32_t>& values);

// Copies the demo drives `demo`/c and `demo`/d into `dir`/c and `dir`/d and
// makes the campaign folder C:\VOSK\.
void copy_demo_drives(const std::filesystem::path& demo, const std::filesystem::path& dir);

}  // namespace testing_support
