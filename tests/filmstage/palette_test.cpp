// The stages' palette file, built with the undefined-behaviour checks on:
// whole, short, empty and missing files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filmstage/palette.h"
#include "platform/pc.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path& drive() {
    static const fs::path p = testing_support::per_test_folder("stage-palette");
    return p;
}

Bytes dac() {
    Bytes out(768);
    // Writing the read index once is enough: the DAC steps to the next component after each read
    // of the data port.
    pc::outp(0x3C7, 0);
    for (uint8_t& b : out) b = pc::inp(0x3C9);
    return out;
}

// The mask keeps values within the DAC's six bits. Seeds 1 and 30 differ by 29 at every index, so
// a byte from the file is never mistaken for one that was there before.
Bytes pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 7 + seed) & 63);
    return b;
}

TEST(StagePalette, FileOverThePaletteAsFarAsItReaches) {
    testing_support::set_machine_environment(drive(), drive(), "C:\\");
    pc::boot(0, nullptr);
    struct Case {
        const char* what;
        long size;  // -1: no file
    };
    const Case cases[] = {{"whole", 768}, {"longer", 800}, {"short", 6}, {"empty", 0}, {"missing", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes before = pattern(768, 1);
        std::copy(before.begin(), before.end(), stage::stage_palette);
        const Bytes file = c.size < 0 ? Bytes{} : pattern(size_t(c.size), 30);
        // Removes the previous case's file, without which the missing case would find one.
        fs::remove(drive() / "myp.pal");
        if (c.size >= 0)
            std::ofstream(drive() / "myp.pal", std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        Bytes want = before;
        // Bytes past 768 are ignored, and a short file leaves the rest: with 6 bytes only colours
        // 0 and 1 change.
        std::copy_n(file.begin(), std::min<size_t>(file.size(), 768), want.begin());

        stage::palette_read("myp.pal");
        EXPECT_EQ(Bytes(stage::stage_palette, stage::stage_palette + 768), want);

        // The DAC gets colours 0..254 of it and black; a missing file
        // leaves the DAC alone.
        std::copy(before.begin(), before.end(), stage::stage_palette);
        // Fills the DAC with a flat 5, so that any write in the missing case shows.
        pc::outp(0x3C8, 0);
        for (int i = 0; i < 768; ++i) pc::outp(0x3C9, 5);
        stage::palette_load_254("myp.pal");
        // Colour 255 is black even when the file holds another value for it.
        Bytes shown = want;
        std::fill(shown.end() - 3, shown.end(), 0);
        EXPECT_EQ(dac(), c.size < 0 ? Bytes(768, 5) : shown);
    }
}

}  // namespace
