// Target paths of a shooting scene (.kte): which model flies when, one key
// (position and rotation) per scene frame.
//
// File: int32 count, then count records of start frame, key count, kind
// and key count keys of seven int32 (x, y, z, rx, ry, rz, extra).  At most
// 60 targets are read.  The two stages keep the keys differently: ktli0
// keeps every key (a file cut short repeats its last key, read value by
// value, for the keys it lacks); ktli1 keeps keys 0..199 (missing values
// read as 0) and drops the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stage {

constexpr int kMaxTargets = 60;
constexpr int kArrayKeys = 200;
// Where a target counts as being before it is first drawn: no crosshair
// position comes near it.
constexpr int32_t kOffScreen = -10000;

enum class KeyStore { List, Array200 };

struct TargetKey {
    int32_t x = 0, y = 0, z = 0;
    int32_t rx = 0, ry = 0, rz = 0;
    int32_t extra = 0;
};

struct SceneTarget {
    int32_t start_frame = -1;
    int32_t key_count = 0;
    int32_t kind = -1;
    int32_t hit_frame = -1;
    std::vector<TargetKey> keys;  // the keys the file holds (a last partial one included)
    int32_t screen_x = kOffScreen, screen_y = kOffScreen;
    int32_t hit_points = 10;

    bool active(int32_t frame) const {
        return frame >= start_frame && int64_t(frame) < int64_t(start_frame) + key_count;
    }
    // The key of a frame offset; null where the store keeps none.
    const TargetKey* key_at(int32_t offset, KeyStore store) const;
};

struct TargetPaths {
    bool opened = false;
    int32_t count = 0;                 // the file's count, 60 at most, 0 when negative
    std::vector<SceneTarget> targets;  // count of them

    // Whether some target is active on some frame from 0 on.
    bool any_flies() const;
};

// Reads a .kte file from disk.  opened is false when it cannot be read.
TargetPaths targets_read(const char* file, KeyStore store);
TargetPaths targets_parse(const uint8_t* data, size_t size, KeyStore store);

}  // namespace stage
