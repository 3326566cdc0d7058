// Writes resource archives (vwd.dat and friends) in the layout the engine's
// reader expects.  The name-scrambling offset is the engine's own constant.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Members in any order; the directory is sorted the way the reader searches.
std::vector<uint8_t> rsc_build_archive(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members);
