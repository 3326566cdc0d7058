// Writes resource archives (vwd.dat and friends) in the layout the engine's
// reader expects.  The name-scrambling offset is the engine's own constant.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Members in any order; the directory is sorted the way the reader searches.
// Throws std::invalid_argument for a name that is empty, longer than 12
// characters, holds a blank, or is given twice (names equal up to case).
std::vector<uint8_t> rsc_build_archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members);
