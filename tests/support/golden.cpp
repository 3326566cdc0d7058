#include "tests/support/golden.h"

#include <cstdlib>
#include <cstring>

#include "tests/support/png_io.h"

namespace testing_support {

namespace fs = std::filesystem;

fs::path failed_pictures_folder() {
    const fs::path dir = VOSK_FAILED_DIR;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string keep_failed_picture(const fs::path& png, const std::string& name) {
    const fs::path to = failed_pictures_folder() / (name + ".png");
    std::error_code ec;
    fs::copy_file(png, to, fs::copy_options::overwrite_existing, ec);
    return ec ? "(not kept: " + png.string() + " " + ec.message() + ")" : to.string();
}

std::string write_failed_picture(const std::string& name, const std::vector<uint8_t>& rgb, int width, int height) {
    const fs::path to = failed_pictures_folder() / (name + ".png");
    return write_png(to.string(), rgb, width, height) ? to.string() : "(not written: " + to.string() + ")";
}

bool updating_golden() {
    const char* u = std::getenv("VOSK_UPDATE_GOLDEN");
    return u && *u == '1';
}

size_t differing_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return a.size() > b.size() ? a.size() / 3 : b.size() / 3;
    size_t differ = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) differ += std::memcmp(&a[i], &b[i], 3) != 0;
    return differ;
}

}  // namespace testing_support
