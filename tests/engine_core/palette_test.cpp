// Palettes, fades and DAC programming.
#include <gtest/gtest.h>

#include <cstring>

#include "core_fixture.h"
#include "engine/base/palette.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each value stays within the DAC's 0..63 and neighbouring bytes differ, so a shifted copy shows
// up. With base 5, byte 58 is 63 and byte 59 wraps to 0.
Bytes ramp_palette(uint8_t base) {
    Bytes p(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i) p[i] = uint8_t((base + i) % 64);
    return p;
}

class Palette : public ::testing::Test {
protected:
    void SetUp() override {
        core_test::boot();
        // The tests pass bare file names to the palette functions, while write_host puts the files
        // in the root of drive C.
        pc::chdir("C:\\");
        // Both palettes are globals that outlive a test. Starting from black is also what the step
        // counts of the fade tests rely on.
        std::memset(working_palette, 0, kPaletteSize);
        std::memset(fade_palette, 0, kPaletteSize);
    }
    // The values written to 3C9h after the last index written to 3C8h.
    static Bytes dac_data(const core_test::PortLog& log, int* index) {
        Bytes data;
        *index = -1;
        for (const auto& w : log.writes) {
            // A new index starts a new transfer, so data from earlier ones is dropped. With no
            // index write at all, index stays -1.
            if (w.port == 0x3C8) {
                *index = w.value;
                data.clear();
            } else if (w.port == 0x3C9) {
                data.push_back(w.value);
            }
        }
        return data;
    }
};

TEST_F(Palette, FadeOutStepLowersEachComponentByTwo) {
    // All the rows fit one rule: subtract 2 as a byte, and a result above 63 becomes 0. So 3 gives
    // 1 and 64 gives 62, but 66 gives 64 and ends at 0, and 1 wraps to 255 and ends at 0 as well.
    struct Case {
        uint8_t in, out;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {63, 61}, {64, 62}, {66, 0}, {200, 0}, {255, 0}};
    for (size_t i = 0; i < std::size(cases); ++i) working_palette[i] = cases[i].in;
    core_test::PortLog log;
    palette_fade_out_step();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(working_palette[i], cases[i].out) << int(cases[i].in);
    int index;
    // The step sends the whole palette, from index 0, after lowering it, so the DAC gets the new
    // values and not the old.
    EXPECT_EQ(dac_data(log, &index), Bytes(working_palette, working_palette + kPaletteSize));
    EXPECT_EQ(index, 0);
}

TEST_F(Palette, FadeOutReachesBlackIn32Steps) {
    const Bytes start = ramp_palette(0);
    std::memcpy(working_palette, start.data(), kPaletteSize);
    // The ramp contains 63. After 31 steps that component is 63 - 62 = 1, so the palette is not
    // yet black, and the 32nd step takes it to 0.
    for (int step = 0; step < 31; ++step) palette_fade_out_step();
    EXPECT_NE(Bytes(working_palette, working_palette + kPaletteSize), Bytes(kPaletteSize, 0));
    palette_fade_out_step();
    EXPECT_EQ(Bytes(working_palette, working_palette + kPaletteSize), Bytes(kPaletteSize, 0));
}

TEST_F(Palette, FadeInStepRaisesTheFadePaletteTowardTheWorkingOne) {
    // The fade value rises by 2 but stops at the working value: 62 toward 63 gives 63, not 64. A
    // value already above its target drops to it at once, as 40 toward 10 does.
    struct Case {
        uint8_t fade, work, out;
    } cases[] = {{62, 63, 63}, {40, 10, 10}, {0, 63, 2}, {0, 0, 0}, {0, 1, 1}, {61, 62, 62}, {10, 10, 10}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        fade_palette[i] = cases[i].fade;
        working_palette[i] = cases[i].work;
    }
    core_test::PortLog log;
    palette_fade_in_step();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(fade_palette[i], cases[i].out) << int(cases[i].fade) << " toward " << int(cases[i].work);
    int index;
    EXPECT_EQ(dac_data(log, &index), Bytes(fade_palette, fade_palette + kPaletteSize));
    // Entry 1 is the row where the fade value was higher than the working one, 40 against 10.
    EXPECT_EQ(working_palette[1], 10);  // the working palette is never changed
}

TEST_F(Palette, FadeInFromBlackReachesTheWorkingPaletteIn32Steps) {
    const Bytes target = ramp_palette(5);
    std::memcpy(working_palette, target.data(), kPaletteSize);
    // The 63 in the target needs all 32 steps: 31 of them reach 62, and the last one is cut to 1.
    for (int step = 0; step < 31; ++step) palette_fade_in_step();
    EXPECT_NE(Bytes(fade_palette, fade_palette + kPaletteSize), target);
    palette_fade_in_step();
    EXPECT_EQ(Bytes(fade_palette, fade_palette + kPaletteSize), target);
    EXPECT_EQ(Bytes(pc::dac(), pc::dac() + kPaletteSize), target);
}

// The load keeps the file's colour 255 in the working palette but sends black for it to the DAC.
// Its three components are bytes 255 * 3 = 765 to 767. They differ from one another here, so a
// swapped order would be noticed.
TEST_F(Palette, DefaultPaletteShowsColour255Black) {
    Bytes file = ramp_palette(9);
    file[765] = 63;
    file[766] = 62;
    file[767] = 61;
    core_test::write_host("myp.pal", file);
    palette_load_default();
    EXPECT_EQ(Bytes(working_palette, working_palette + kPaletteSize), file);
    const uint8_t* dac = pc::dac();
    EXPECT_EQ(Bytes(dac, dac + 765), Bytes(file.begin(), file.begin() + 765));
    EXPECT_EQ(Bytes(dac + 765, dac + 768), Bytes(3, 0));
    // This sends the working palette as it stands, so colour 255 gets its real value in the DAC
    // from here on.
    palette_fade_step();
    EXPECT_EQ(Bytes(pc::dac() + 765, pc::dac() + 768), (Bytes{63, 62, 61}));
}

TEST_F(Palette, LoadProgramsAllColoursAndMissingFileChangesNothing) {
    const Bytes file = ramp_palette(17);
    core_test::write_host("other.pal", file);
    EXPECT_EQ(palette_load("other.pal"), 1);
    EXPECT_EQ(Bytes(working_palette, working_palette + kPaletteSize), file);
    EXPECT_EQ(Bytes(pc::dac(), pc::dac() + kPaletteSize), file);

    // The log starts after the successful load, so it holds only what the two calls for the
    // missing file write.
    core_test::PortLog log;
    EXPECT_EQ(palette_load("missing.pal"), 0);
    palette_read("missing.pal");
    EXPECT_TRUE(log.only({0x3C8, 0x3C9}).empty());
    EXPECT_EQ(Bytes(working_palette, working_palette + kPaletteSize), file);
}

// A file of 30 bytes replaces the first ten colours. The load still reports success, and the old
// values stay from byte 30 on.
TEST_F(Palette, ShortFileKeepsTheRest) {
    std::memset(working_palette, 7, kPaletteSize);
    core_test::write_host("short.pal", Bytes(30, 1));
    EXPECT_EQ(palette_load("short.pal"), 1);
    EXPECT_EQ(working_palette[29], 1);
    EXPECT_EQ(working_palette[30], 7);
}

TEST_F(Palette, ReadBlackensColourZeroAndLeavesTheDac) {
    // Base 33 makes the first three bytes 33, 34 and 35, so the zeros found in colour 0 cannot
    // come from the file.
    const Bytes file = ramp_palette(33);
    core_test::write_host("read.pal", file);
    core_test::PortLog log;
    palette_read("read.pal");
    EXPECT_TRUE(log.only({0x3C8, 0x3C9}).empty());
    EXPECT_EQ(working_palette[0] | working_palette[1] | working_palette[2], 0);
    EXPECT_EQ(Bytes(working_palette + 3, working_palette + kPaletteSize), Bytes(file.begin() + 3, file.end()));
}

TEST_F(Palette, BackupAndRestoreCopyTheWorkingPalette) {
    const Bytes a = ramp_palette(1);
    std::memcpy(working_palette, a.data(), kPaletteSize);
    palette_backup();
    // Ten steps take up to 20 off each component, enough to make the working palette differ from
    // the backup.
    for (int i = 0; i < 10; ++i) palette_fade_out_step();
    core_test::PortLog log;
    palette_restore();
    // Restoring changes memory only, so the DAC shows the old colours again only after a call that
    // programs it.
    EXPECT_TRUE(log.only({0x3C8, 0x3C9}).empty());
    EXPECT_EQ(Bytes(working_palette, working_palette + kPaletteSize), a);
}

TEST_F(Palette, SetColourWritesOneEntry) {
    core_test::PortLog log;
    dac_set_colour(200, 1, 2, 70);
    const auto dac = log.only({0x3C8, 0x3C9});
    // One index write and three data writes. Colour 200 starts at component 200 * 3 = 600.
    ASSERT_EQ(dac.size(), 4u);
    EXPECT_EQ(dac[0].port, 0x3C8);
    EXPECT_EQ(dac[0].value, 200);
    EXPECT_EQ(pc::dac()[600], 1);
    EXPECT_EQ(pc::dac()[601], 2);
    // 70 & 63 is 6.
    EXPECT_EQ(pc::dac()[602], 70 & 63);  // the DAC keeps 6 bits
}

}  // namespace
