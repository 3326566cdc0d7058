// Shared set-up of the renderer tests: a scratch drive C for small data
// files, the demo data as drive D, and a 640 x 400 picture with guard bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Boots the virtual PC once (headless, drives mapped) and builds the trig tables.
void renderer_test_boot();
// Host folder of drive C (scratch, empty at the start of every test).
const std::string& scratch_dir();
// Writes a file on drive C; returns its DOS name ("C:\\name").
std::string put_file(const std::string& name, const std::vector<uint8_t>& data);
std::string put_text(const std::string& name, const std::string& text);
// 1080-byte header, then the 256 x 256 pixels.
std::vector<uint8_t> picture_file(const std::vector<uint8_t>& pixels);

// A 640 x 400 picture with 640 guard bytes before and after it.
struct Picture {
    std::vector<uint8_t> mem = std::vector<uint8_t>(640 * 402, 0xEE);
    uint8_t* px() { return mem.data() + 640; }
    uint8_t at(int x, int y) { return px()[y * 640 + x]; }
    bool guards_intact() const;
    void fill(uint8_t v) { std::fill(mem.begin() + 640, mem.end() - 640, v); }
    // Columns [first, last] of row y holding value v; -1, -1 when none.
    std::pair<int, int> span_of(int y, uint8_t v);
    int count(uint8_t v);
};

// Resets the drawn-row window and the z-buffer (allocated, cleared).
void reset_raster_state();
