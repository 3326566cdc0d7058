// The briefing room's texts: the scrolling briefing text of "bm%03d.kbt"
// and the built-in target descriptions typed into its window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rooms {

constexpr int kBriefingMissions = 7;  // missions 0..6 have a briefing
constexpr int kBriefingLineBytes = 80;
constexpr int kBriefingMaxLines = 79;
constexpr int32_t kBriefingScrollStart = 1280;

struct BriefingText {
    char lines[kBriefingMaxLines + 1][kBriefingLineBytes] = {};
    int32_t count = 0;
    int32_t scroll = kBriefingScrollStart;
};

// Reads up to 79 lines of at most 79 characters (a longer line goes on in
// the next line) and takes its line end off each.  A missing file leaves
// no lines.
void briefing_text_read(BriefingText& t, const std::string& file);

// One frame of the band: the lines to draw this frame and their rows, and
// the scroll position moved on.  The text rises half a pixel a frame
// through rows 300..348 and starts again below when its last line is out.
struct BandLine {
    int32_t line;
    int32_t y;
};
std::vector<BandLine> briefing_band_step(BriefingText& t);

struct TargetDescription {
    const char* text;
    const char* closing;
};
// Mission 0..6; null outside.
const TargetDescription* target_description(int32_t mission);

}  // namespace rooms
