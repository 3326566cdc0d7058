// The headless machine for in-process drawing tests: drive C in a fresh host folder,
// the back buffer up.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/screen.h"
#include "platform/pc.h"

inline std::filesystem::path& drive_c() {
    static std::filesystem::path p;
    return p;
}

inline void boot_headless() {
    static const bool booted = [] {
        drive_c() = std::filesystem::temp_directory_path() / ("vosk-mission-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(drive_c());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(drive_c(), ec);
        });
        ::setenv("VOSK_DRIVE_C", drive_c().c_str(), 1);
        ::setenv("VOSK_DRIVE_D", drive_c().c_str(), 1);
        ::setenv("VOSK_START", "C:\\", 1);
        ::setenv("VOSK_BACKEND", "headless", 1);
        ::unsetenv("VOSK_CAPTURE");
        ::unsetenv("VOSK_KEYS");
        ::unsetenv("VOSK_WAV");
        pc::boot(0, nullptr);
        gfx_init();
        return true;
    }();
    (void)booted;
}
