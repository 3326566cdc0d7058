// PNG pictures for the tests: captures are read back as 8-bit RGB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3, row by row
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

bool read_png(const std::string& path, RgbImage& out);
bool write_png(const std::string& path, const uint8_t* rgb, int width, int height);

// The same for pictures kept as a plain RGB vector.
bool read_png(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height);
bool write_png(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);

}  // namespace testing_support
