// The briefing text reader, the scrolling band and the descriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "hall/briefing_room.h"
#include "hall/briefing_text.h"
#include "hall/land_map.h"
#include "tests/support/headless_machine.h"

using namespace rooms;

namespace {

// Boots the headless machine before asking for drive_c(), then writes in binary so the \r\n and \n
// endings reach the reader unchanged. The stream is a temporary, so the file is closed before the
// path is returned.
std::string write_text(const std::string& name, const std::string& bytes) {
    boot_headless();
    std::ofstream(drive_c() / name, std::ios::binary) << bytes;
    return "C:\\" + name;
}

// Sets only the count. The band test depends on scroll keeping its default, because one step from
// there must leave 1281.
BriefingText with_lines(int n) {
    BriefingText t;
    t.count = n;
    return t;
}

}  // namespace

TEST(BriefingText, OnlyTheLineEndComesOff) {
    const std::string long_line(100, 'L');
    BriefingText t;
    briefing_text_read(t, write_text("b1.kbt", "first\r\nsecond\n\r\n" + long_line + "\r\nlast"));
    ASSERT_EQ(t.count, 6);
    EXPECT_STREQ(t.lines[0], "first");
    EXPECT_STREQ(t.lines[1], "second");
    EXPECT_STREQ(t.lines[2], "");
    EXPECT_EQ(std::string(t.lines[3]) + t.lines[4], long_line);  // 79 + 21, no character lost
    EXPECT_EQ(std::string(t.lines[3]).size(), 79u);
    EXPECT_STREQ(t.lines[5], "last");
    EXPECT_EQ(t.scroll, 1280);

    // Reusing t shows that a read replaces the earlier result: the count falls from 6 to 3, two
    // pieces of the long line plus "last".
    briefing_text_read(t, write_text("b2.kbt", long_line + "\r\nlast"));
    ASSERT_EQ(t.count, 3);
    EXPECT_STREQ(t.lines[2], "last");  // the unterminated last line keeps its last character
}

// 120 lines are offered and the first 79 kept, so the last filled index is 78.
TEST(BriefingText, AtMost79LinesAndMissingFile) {
    std::string many;
    for (int i = 0; i < 120; ++i) many += "line " + std::to_string(i) + "\r\n";
    BriefingText t;
    briefing_text_read(t, write_text("b3.kbt", many));
    EXPECT_EQ(t.count, 79);
    EXPECT_STREQ(t.lines[78], "line 78");
    // No boot is needed here, since write_text has already set up drive C. The count must drop
    // from 79 to 0, not keep the previous text.
    briefing_text_read(t, "C:\\NONE.KBT");
    EXPECT_EQ(t.count, 0);
}

TEST(BriefingBand, FirstFramesAndRestart) {
    // 30 lines: the first frame draws lines 19, 20, 21.
    BriefingText t = with_lines(30);
    auto band = briefing_band_step(t);
    ASSERT_EQ(band.size(), 3u);
    EXPECT_EQ(band[0].line, 19);
    EXPECT_EQ(band[0].y, 304);
    EXPECT_EQ(band[1].y, 320);
    EXPECT_EQ(band[2].line, 21);
    EXPECT_EQ(band[2].y, 336);
    EXPECT_EQ(t.scroll, 1281);

    // 3 lines: nothing in the band, then line 0 from y = 340.
    BriefingText s = with_lines(3);
    EXPECT_TRUE(briefing_band_step(s).empty());
    EXPECT_EQ(s.scroll, 600);
    band = briefing_band_step(s);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].line, 0);
    EXPECT_EQ(band[0].y, 340);
    // Half a pixel a frame.
    briefing_band_step(s);
    // Two steps after the frame at 340, the line has moved by one pixel.
    band = briefing_band_step(s);
    EXPECT_EQ(band[0].y, 339);
}

// Valid missions are 0 to 6, and an index on either side gives null. The closing text is compared
// exactly, spaces included; missions 0 and 1 have one wording and 2 to 6 the other.
TEST(BriefingDescriptions, SevenMissionsAndClosingLines) {
    EXPECT_EQ(target_description(-1), nullptr);
    EXPECT_EQ(target_description(7), nullptr);
    for (int m = 0; m < 7; ++m) {
        const TargetDescription* d = target_description(m);
        ASSERT_NE(d, nullptr);
        EXPECT_LE(std::string(d->text).size(), 255u);
        EXPECT_EQ(std::string(d->closing), m < 2 ? "     safely pass  " : "    completly destroy  ");
    }
    EXPECT_NE(std::string(target_description(6)->text).back(), '|');  // the closing line follows on
}

namespace {

// A land map whose records have these codes, at picture positions 100 + 10i.
void fill_map(LandMap& m, const std::vector<int32_t>& codes) {
    for (size_t i = 0; i < codes.size(); ++i) {
        m.records[i] = new PlacementRecord();
        m.records[i]->code = codes[i];
        m.records[i]->position.x = int32_t(100 + 10 * i);
        m.records[i]->position.y = int32_t(100 + 10 * i);
        // The cursor is set once, to the first record whose code is strictly above the limit, and
        // stays -1 if there is none. For codes 5, 7, 9, 150 it becomes 3.
        if (m.reveal_cursor() == -1 && codes[i] > kTargetCodeAbove) m.reveal_cursor() = int32_t(i);
    }
}

// The boxes round record i's position (x and y alike) in a frame.
std::vector<std::pair<int32_t, int32_t>> boxes_at(const std::vector<TargetBox>& boxes, int32_t i) {
    // Undoes the box geometry: a box grown by z on both sides is 2z + 5 wide and starts z before
    // the record. For record 3 at x = 130, a box from 105 to 160 gives z = 25. Only x is compared,
    // which is enough because fill_map gives the records different x values.
    std::vector<std::pair<int32_t, int32_t>> out;  // (half-size beyond the 5-pixel box, colour)
    const int32_t x = 100 + 10 * i;
    for (const TargetBox& b : boxes)
        if (b.x2 - b.x1 >= 5 && b.x1 + (b.x2 - b.x1 - 5) / 2 == x) out.push_back({(b.x2 - b.x1 - 5) / 2, b.colour});
    return out;
}

}  // namespace

// Records 3 and 5 are the targets. Record 3 shrinks from 25 to 5 in steps of five and reports
// settled at frame 4, then rests until frame 10, when the cursor skips record 4 and record 5
// starts at 25.
TEST(BriefingTargets, FirstTargetZoomsInSettlesAndTheNextFollowsAtFrameTen) {
    LandMap m;
    fill_map(m, {5, 7, 9, 150, 3, 201});
    std::vector<int32_t> zooms;
    int32_t settled_frame = -1;
    for (int32_t f = 0; f <= 10; ++f) {
        bool settled = false;
        const std::vector<TargetBox> boxes = briefing_targets_step(m, f, settled);
        if (settled) settled_frame = f;
        const auto at3 = boxes_at(boxes, 3);
        for (const auto& [z, colour] : at3)
            if (z > 0) zooms.push_back(z);
        // Records that are no targets get no box; the closing square runs
        // in the first ten frames only.
        EXPECT_TRUE(boxes_at(boxes, 0).empty() && boxes_at(boxes, 4).empty()) << f;
        // The closing square is told apart by its left edge below 70; the widest target box here
        // starts at 130 - 25 = 105.
        EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](const TargetBox& b) { return b.x1 < 70; }),
                  f < 10 ? 1 : 0)
            << f;
        if (f == 9) {
            // Settled: the first target in colour 14, the one ahead in 12.
            EXPECT_EQ(at3, (std::vector<std::pair<int32_t, int32_t>>{{0, 14}}));
            EXPECT_EQ(boxes_at(boxes, 5), (std::vector<std::pair<int32_t, int32_t>>{{0, 12}}));
        }
        if (f == 10) {
            EXPECT_EQ(m.reveal_cursor(), 5);
            EXPECT_EQ(boxes_at(boxes, 5), (std::vector<std::pair<int32_t, int32_t>>{{25, 12}, {0, 12}}));
        }
    }
    EXPECT_EQ(zooms, (std::vector<int32_t>{25, 20, 15, 10, 5}));
    EXPECT_EQ(settled_frame, 4);
}

// Code 100 is in the list to pin the limit: it is still no target. The cursor must stay at -1
// throughout the 40 frames.
TEST(BriefingTargets, WithoutTargetsOnlyTheClosingSquare) {
    for (const std::vector<int32_t>& codes : {std::vector<int32_t>{}, std::vector<int32_t>{5, 100, 42}}) {
        LandMap m;
        fill_map(m, codes);
        for (int32_t f = 0; f < 40; ++f) {
            // Starts as true so that the test fails if the step merely leaves the flag alone
            // instead of clearing it.
            bool settled = true;
            const std::vector<TargetBox> boxes = briefing_targets_step(m, f, settled);
            EXPECT_FALSE(settled);
            EXPECT_EQ(boxes.size(), f < 10 ? 1u : 0u) << f;
        }
        EXPECT_EQ(m.reveal_cursor(), -1);
    }
}
