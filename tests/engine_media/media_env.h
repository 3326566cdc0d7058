// The virtual PC for the media tests: drives C and D in a host folder that is
// empty at the start of every test.
#pragma once

#include "platform/bytes.h"
#include "platform/pc.h"
#include "tests/support/scratch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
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

struct WavFormat {
    uint32_t rate, byte_rate;
    uint16_t block, bits;
};

// A mono PCM WAV: the 44-byte header (RIFF size left 0) with a data chunk
// that claims `claimed` bytes, then `data`.
inline std::vector<uint8_t> wav_bytes(const WavFormat& f, uint32_t claimed, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> w(44 + data.size(), 0);
    std::memcpy(w.data(), "RIFF", 4);
    std::memcpy(w.data() + 8, "WAVEfmt ", 8);
    pc::put_u32le(w.data() + 16, 16);
    pc::put_u16le(w.data() + 20, 1);
    pc::put_u16le(w.data() + 22, 1);
    pc::put_u32le(w.data() + 24, f.rate);
    pc::put_u32le(w.data() + 28, f.byte_rate);
    pc::put_u16le(w.data() + 32, f.block);
    pc::put_u16le(w.data() + 34, f.bits);
    std::memcpy(w.data() + 36, "data", 4);
    pc::put_u32le(w.data() + 40, claimed);
    if (!data.empty()) std::memcpy(w.data() + 44, data.data(), data.size());
    return w;
}

}  // namespace media_test
