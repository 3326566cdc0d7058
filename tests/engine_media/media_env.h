// The virtual PC for the media tests: drives C and D in a fresh host folder.
#pragma once

#include "platform/pc.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace media_test {

inline const std::filesystem::path& root() {
    static const std::filesystem::path r = [] {
        auto p = std::filesystem::temp_directory_path() / ("vosk-media-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "c");
        std::filesystem::create_directories(p / "d");
        ::setenv("VOSK_BACKEND", "headless", 1);
        ::setenv("VOSK_DRIVE_C", (p / "c").c_str(), 1);
        ::setenv("VOSK_DRIVE_D", (p / "d").c_str(), 1);
        ::setenv("VOSK_START", "C:\\", 1);
        ::unsetenv("VOSK_CDROM");
        ::unsetenv("VOSK_WAV");
        ::unsetenv("VOSK_CAPTURE");
        pc::boot(0, nullptr);
        static std::filesystem::path cleanup = p;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(cleanup, ec);
        });
        return p;
    }();
    return r;
}

// Writes a file on drive C.
inline void write_c(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(root() / "c" / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void remove_c(const std::string& name) { std::filesystem::remove(root() / "c" / name); }

}  // namespace media_test
