// A headless machine on the demo drives for a benchmark: drive C a fresh
// copy of the demo's (with the campaign folder C:\VOSK\), drive D the demo
// disc, start in D:\KT\, and no time limit a long run could reach.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/pc.h"

namespace bench_support {

// A headless machine whose drives C and D are one fresh empty folder (the
// folder), started in C:\.
inline std::filesystem::path boot_on_empty_drive(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path c = fs::temp_directory_path() / ("vosk-" + name + "-bench-" + std::to_string(::getpid()));
    fs::remove_all(c);
    fs::create_directories(c);
    ::setenv("VOSK_BACKEND", "headless", 1);
    ::setenv("VOSK_DRIVE_C", c.c_str(), 1);
    ::setenv("VOSK_DRIVE_D", c.c_str(), 1);
    ::setenv("VOSK_START", "C:\\", 1);
    ::setenv("VOSK_MAX_VTIME", "1000000", 1);
    ::unsetenv("VOSK_CAPTURE");
    ::unsetenv("VOSK_KEYS");
    pc::boot(0, nullptr);
    return c;
}

#ifdef VOSK_DEMO_DIR
// The copy of drive C (the caller removes it once the files it needs are
// read); empty when the demo data is not built.
inline std::filesystem::path boot_on_demo_drives(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path demo = VOSK_DEMO_DIR;
    if (!fs::exists(demo / "d" / "KT" / "vwd.dat")) return {};
    const fs::path c = fs::temp_directory_path() / ("vosk-" + name + "-bench-" + std::to_string(::getpid()));
    fs::remove_all(c);
    fs::copy(demo / "c", c, fs::copy_options::recursive);
    fs::create_directories(c / "VOSK");
    ::setenv("VOSK_BACKEND", "headless", 1);
    ::setenv("VOSK_DRIVE_C", c.c_str(), 1);
    ::setenv("VOSK_DRIVE_D", (demo / "d").c_str(), 1);
    ::setenv("VOSK_START", "D:\\KT\\", 1);
    ::setenv("VOSK_MAX_VTIME", "1000000", 1);
    ::unsetenv("VOSK_CAPTURE");
    ::unsetenv("VOSK_KEYS");
    pc::boot(0, nullptr);
    return c;
}
#endif

}  // namespace bench_support
