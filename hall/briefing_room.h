// The briefing room: the mission's map with its targets marked one after
// another, the typed description window and the rising briefing text.
#pragma once

#include <cstdint>
#include <vector>

class LandMap;

namespace rooms {

// Frames after which the room ends by itself.
constexpr int32_t kBriefingFrameLimit = 3000;

struct TargetBox {
    int32_t x1, y1, x2, y2;
    int32_t colour;
};

// Frame f's target marks: the closing square of the first ten frames, the
// reveal of the next target every tenth frame after them, and a box for
// every target (12 ahead of the selection, 14 up to it, the selected one
// zooming in from 25 pixels first).  settled is set in the frame whose zoom
// reaches 0.
std::vector<TargetBox> briefing_targets_step(LandMap& map, int32_t f, bool& settled);

}  // namespace rooms
