// Pictures of failed checks: kept in the build's failed-pictures folder so a
// failure message can name a file to look at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// The folder the pictures of failed checks go to (made on first use).
std::filesystem::path failed_pictures_folder();

// Copies the picture at `png` there as <name>.png; the copy's path.
std::string keep_failed_picture(const std::filesystem::path& png, const std::string& name);

// Writes an RGB picture there as <name>.png; its path.
std::string write_failed_picture(const std::string& name, const std::vector<uint8_t>& rgb, int width, int height);

// True when the run asks for golden files to be rewritten (VOSK_UPDATE_GOLDEN=1).
bool updating_golden();

// The number of pixels of two RGB pictures of the same size that differ.
size_t differing_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// "<width>x<height>-<FNV-1a of the decoded RGB pixels>" of a PNG, independent
// of the encoder; "unreadable" when it cannot be read.
std::string picture_hash(const std::filesystem::path& png);

// Named captures against the golden file's "<name> <hash>" lines; a capture
// that differs fails the test and its picture is kept as <tag>-<name>.png.
// With VOSK_UPDATE_GOLDEN=1 the file takes this run's hashes instead.
void check_golden_hashes(const std::string& golden_file, const std::map<std::string, std::filesystem::path>& captures,
                         const std::string& tag);

}  // namespace testing_support
