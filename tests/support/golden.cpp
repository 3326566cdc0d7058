/*
 * Judges captured pictures by a hash of their decoded pixels and keeps a copy of each one that
 * fails the comparison. check_golden_hashes drives the work: picture_hash turns the captures into
 * text, which is then either merged into the golden file or compared with it. File-system errors
 * while a picture is being kept end up in the returned text, so the failure message still gets
 * out.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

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
    // Pictures of unequal size count as differing in all pixels of the larger one: 300 bytes
    // against 240 gives 100.
    if (a.size() != b.size()) return a.size() > b.size() ? a.size() / 3 : b.size() / 3;
    size_t differ = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) differ += std::memcmp(&a[i], &b[i], 3) != 0;
    return differ;
}

std::string picture_hash(const fs::path& png) {
    RgbImage image;
    if (!read_png(png.string(), image)) return "unreadable";
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : image.rgb) h = (h ^ b) * 1099511628211ull;
    char buf[40];
    // The hash covers only the pixel bytes, so the size in front tells a 2x3 picture from a 3x2
    // one with equal bytes.
    std::snprintf(buf, sizeof buf, "%ux%u-%016llx", unsigned(image.width), unsigned(image.height),
                  (unsigned long long)h);
    return buf;
}

void check_golden_hashes(const std::string& golden_file, const std::map<std::string, fs::path>& captures,
                         const std::string& tag) {
    std::map<std::string, std::string> golden;
    {
        std::ifstream f(golden_file);
        // Names and hashes are split at white space, so a capture name must not contain any.
        std::string name, hash;
        while (f >> name >> hash) golden[name] = hash;
    }
    std::map<std::string, std::string> got;
    for (auto& [name, png] : captures) got[name] = picture_hash(png);
    if (updating_golden()) {
        // Merging keeps the entries of captures that this run did not make.
        for (auto& [k, v] : got) golden[k] = v;
        std::ofstream f(golden_file);
        for (auto& [k, v] : golden) f << k << ' ' << v << '\n';
        return;
    }
    for (auto& [k, v] : got) {
        // ASSERT_TRUE returns from this function, so the first name without an entry ends the
        // comparison, while a differing hash lets it go on to the next name.
        ASSERT_TRUE(golden.count(k)) << k << " has no golden hash (run with VOSK_UPDATE_GOLDEN=1)";
        if (v != golden[k])
            ADD_FAILURE() << k << ": hash " << v << ", golden " << golden[k] << "; the picture is "
                          << keep_failed_picture(captures.at(k), tag + "-" + k);
    }
}

}  // namespace testing_support
