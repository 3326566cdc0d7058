// The virtual PC for the media tests: drives C and D in a host folder that is
// empty at the start of every test.
#pragma once

#include "platform/pc.h"
#include "tests/support/scratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace media_test {

inline const std::filesystem::path& root() {
    static const std::filesystem::path r = [] {
        const auto& p = testing_support::per_test_folder("media");
        testing_support::set_machine_environment(p / "c", p / "d", "C:\\");
        pc::boot(0, nullptr);
        return p;
    }();
    // Emptied before every test: drives C and D are made again.
    std::filesystem::create_directories(r / "c");
    std::filesystem::create_directories(r / "d");
    return r;
}

// Writes a file on drive C.
inline void write_c(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(root() / "c" / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void remove_c(const std::string& name) { std::filesystem::remove(root() / "c" / name); }

}  // namespace media_test
