// The briefing text reader, the scrolling band and the descriptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hall/briefing_text.h"
#include "tests/support/headless_machine.h"

using namespace rooms;

namespace {

std::string write_text(const std::string& name, const std::string& bytes) {
    boot_headless();
    std::ofstream(drive_c() / name, std::ios::binary) << bytes;
    return "C:\\" + name;
}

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

    briefing_text_read(t, write_text("b2.kbt", long_line + "\r\nlast"));
    ASSERT_EQ(t.count, 3);
    EXPECT_STREQ(t.lines[2], "last");  // the unterminated last line keeps its last character
}

TEST(BriefingText, AtMost79LinesAndMissingFile) {
    std::string many;
    for (int i = 0; i < 120; ++i) many += "line " + std::to_string(i) + "\r\n";
    BriefingText t;
    briefing_text_read(t, write_text("b3.kbt", many));
    EXPECT_EQ(t.count, 79);
    EXPECT_STREQ(t.lines[78], "line 78");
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
    band = briefing_band_step(s);
    EXPECT_EQ(band[0].y, 339);
}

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
