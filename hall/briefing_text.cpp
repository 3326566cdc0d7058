/*
 * Supplies the briefing with its two kinds of text: lines read from a file, which move up through
 * a narrow band of the screen, and fixed descriptions looked up by mission number.
 * briefing_text_read fills the record and resets its scroll; after that each briefing_band_step
 * call returns the lines to draw and moves the scroll on. The step therefore belongs in a loop
 * that calls it once per frame.
 */
#include "hall/briefing_text.h"

#include <cstdio>
#include <cstring>

#include "platform/pc.h"

namespace rooms {

void briefing_text_read(BriefingText& t, const std::string& file) {
    // Reset before the file is opened, so a failed open leaves no lines from an earlier briefing.
    t = BriefingText{};
    FILE* f = pc::fopen(file, "rt");
    if (!f) return;
    while (t.count < kBriefingMaxLines && std::fgets(t.lines[t.count], kBriefingLineBytes, f)) {
        // Only the line end comes off: a line cut at 79 characters, or the
        // file's last line without an end, keeps all its characters.
        char* s = t.lines[t.count];
        size_t n = std::strlen(s);
        if (n > 0 && s[n - 1] == '\n') s[--n] = 0;
        // Tested after the newline is gone, because only then can the carriage return of a CR LF
        // pair be the last character.
        if (n > 0 && s[n - 1] == '\r') s[--n] = 0;
        ++t.count;
    }
    std::fclose(f);
}

std::vector<BandLine> briefing_band_step(BriefingText& t) {
    std::vector<BandLine> out;
    if (t.scroll < 600) t.scroll = 600;
    bool stopped = false;
    for (int32_t i = 0; i < t.count; ++i) {
        const int32_t y = 640 - t.scroll / 2 + 16 * i;
        if (y < 300) continue;
        if (y > 348) {
            // Rows only grow with i, so once one line is below the band all later ones are too.
            stopped = true;
            break;
        }
        out.push_back({i, y});
    }
    ++t.scroll;
    if (!stopped) t.scroll = 600;
    return out;
}

namespace {
// The index is the mission number, so the order of the entries matters.
const TargetDescription kDescriptions[kBriefingMissions] = {
    {"|     mission||   - tairia field -  || length   20 km| wide    432 km| fighters   ic mp-7 finder ||",
     "     safely pass  "},
    {"|     mission|| - barumania cave -  || length   320 km| wide    500 m  | fighters   ic mp-7 finder ||",
     "     safely pass  "},
    {"|     mission|| - fuel support system - || length  320m | support    fuel tank| side weapons   g86 gt-80| "
     "mass   722000 metric| armor   front back  0| shields    1000||",
     "    completly destroy  "},
    {"|     mission||  - cemical weapon - || length  1220m| population   123250 | side weapons   mp-7 finder| "
     "mass   1723000 metric| armor   front back  0| shields   15000||",
     "    completly destroy  "},
    {"|     mission||   - raider system - || length  220m| raider  fire control system| weapons   rt-70 tank| "
     "armor   front back  0| shields     800||",
     "    completly destroy  "},
    {"|     mission|| - fighter product base - || length  850m| product   ic mp finder| weapons   balcan laser| "
     "armor   front back  2000| shields   3000||",
     "    completly destroy  "},
    {"|     mission|| - kttaria area - || circle dimention      800m | side weapons   0 kps | shields     1000",
     "    completly destroy  "},
};
}  // namespace

// The result points into the static table; the caller must not free it.
const TargetDescription* target_description(int32_t mission) {
    return mission >= 0 && mission < kBriefingMissions ? &kDescriptions[mission] : nullptr;
}

}  // namespace rooms
