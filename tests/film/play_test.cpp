// The play loop's flag word: the palette a film ends on for each fade, the
// presents of every fade step, pacing, Esc and the page clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/base/keyboard.h"
#include "engine/base/rsc.h"
#include "engine/base/sound.h"
#include "film/display.h"
#include "film/fli.h"
#include "film/play.h"
#include "platform/pc.h"
#include "tests/support/headless_machine.h"
#include "tools/fli/fli_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using film::FilmFlags;

// Every component 50, but colour 0 black and colour 7 at 20.
fli_writer::Palette film_palette() {
    fli_writer::Palette p{};
    for (int i = 0; i < 768; ++i) p[size_t(i)] = 50;
    p[0] = p[1] = p[2] = 0;
    p[21] = p[22] = p[23] = 20;
    return p;
}

// Frame k (1-based) holds k at byte 0 and 3 everywhere else.
Bytes picture(int k) {
    Bytes pic(fli_writer::kPictureBytes, 3);
    pic[0] = uint8_t(k);
    return pic;
}

void write_film(int n) {
    fli_writer::FilmWriter w;
    for (int k = 1; k <= n; ++k) w.add(picture(k).data(), film_palette());
    const Bytes b = w.finish();
    std::ofstream f(drive_c() / "play.fli", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A cue that presses Esc.
int press_esc(ModSample*) {
    pc::push_scancodes({0x01, 0x81});
    return 0;
}

class PlayLoop : public ::testing::Test {
protected:
    void SetUp() override {
        boot_headless();
        rsc_close();
        sound_on = 0;
        film::fli.save_name.clear();
    }
    void TearDown() override {
        sound_on = 0;
        film::fli.save_name.clear();
        while (pc::kbhit()) pc::getch();
    }
    // Plays play.fli; the presents it made.
    static uint64_t play(uint32_t flags, const film::FilmForm& form = film::player_form(),
                         const std::vector<film::FilmCue>* cues = nullptr, int cue_count = 0) {
        const uint64_t before = pc::present_count();
        EXPECT_TRUE(film::film_play("C:\\PLAY.FLI", 0, flags, form, cues, cue_count));
        return pc::present_count() - before;
    }
};

TEST_F(PlayLoop, PaletteAtTheEndAndFadeStepsByFlag) {
    struct Case {
        const char* name;
        uint32_t flags;
        int frames;
        std::function<int(int)> rule;  // the film's component -> the DAC's at the end
        int64_t presents;              // -1: not checked
    };
    const auto black = [](int) { return 0; };
    const auto white = [](int) { return 63; };
    const auto same = [](int c) { return c; };
    const auto at = [](int level) { return [level](int c) { return c * level / 100; }; };
    const std::vector<Case> cases = {
        {"closing fade to black in 101 steps", 0x100, 30, black, 29 + 101},
        {"no closing fade keeps the film's colours", 0x101, 30, same, 29},
        {"black, then white in 51 steps", 0x108, 30, white, 29 + 101 + 51},
        {"white without the black fade", 0x109, 30, white, 29 + 51},
        {"opening: black, the first frame, 101 steps up", 0x103, 30, same, 29 + 2 + 101},
        {"fade over the last 25: the last shown frame at 8 percent", 0x141, 30, at(8), -1},
        {"fade over the last 25 of a short film starts at once", 0x141, 10, at(8), -1},
        {"soft opening: frame counter 8 at 16 percent", 0x105, 10, at(16), -1},
        {"page cleared before the film", 0x001, 30, same, 1 + 29},
    };
    const fli_writer::Palette p = film_palette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_film(c.frames);
        const uint64_t presents = play(c.flags);
        if (c.presents >= 0) {
            EXPECT_EQ(presents, uint64_t(c.presents));
        }
        const uint8_t* d = pc::dac();
        for (int i : {0, 21, 300, 767}) EXPECT_EQ(int(d[i]), c.rule(p[size_t(i)])) << "component " << i;
    }
}

TEST_F(PlayLoop, FramesArePacedByTheFrameTime) {
    write_film(21);
    uint64_t t0 = pc::machine_microseconds();
    play(0x101);
    const uint64_t normal = pc::machine_microseconds() - t0;
    t0 = pc::machine_microseconds();
    play(0x101 | film::kFilmSlow);
    const uint64_t slow = pc::machine_microseconds() - t0;
    EXPECT_GE(normal, 20u * 30'000u) << "3 hundredths a frame at least";
    EXPECT_GE(slow, 20u * 60'000u) << "6 with the slow flag";
    EXPECT_LT(normal, 20u * 60'000u);
}

// Esc read in the pass that decodes frame k + 1 ends the film before that
// frame is shown; the save file gets it.  With 200h Esc does nothing.
// The whole-film player of mode 13h: a thirtieth of a second a frame, Esc
// ends it after the frame on the screen, and the screen is cleared after.
TEST_F(PlayLoop, WholeFilmPlayerOfModeThirteen) {
    write_film(10);
    struct Case {
        bool esc;
    };
    uint64_t whole = 0;
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.esc ? "Esc" : "to the end");
        if (c.esc) pc::push_scancodes({0x01, 0x81});
        const uint64_t before = pc::present_count();
        const uint32_t t0 = pc::clock_hundredths();
        film::stage_fli_play13("C:\\PLAY.FLI");
        const uint64_t shown = pc::present_count() - before - 1;  // the last present shows the cleared screen
        const uint32_t took = pc::clock_hundredths() - t0;
        EXPECT_GE(took, 4 * shown);  // 1/30 s is 4 hundredths on this clock
        if (c.esc) EXPECT_EQ(shown, 1u);
        else whole = shown;
        const uint8_t* screen = pc::video_window();
        EXPECT_TRUE(std::all_of(screen, screen + 64000, [](uint8_t b) { return b == 0; }));
    }
    EXPECT_GE(whole, 9u);
    // A film that cannot be opened shows nothing and leaves the screen clear.
    const uint64_t before = pc::present_count();
    film::stage_fli_play13("C:\\NONE.FLI");
    EXPECT_EQ(pc::present_count() - before, 1u);
}

TEST(FrameCopy, MaskedCopyKeepsTheTargetUnderZero) {
    std::vector<uint8_t> target(64000, 9), source(64000, 0);
    source[0] = 1, source[63999] = 2, source[100] = 0, source[101] = 255;
    film::frame_copy_masked(target.data(), source.data());
    EXPECT_EQ(target[0], 1);
    EXPECT_EQ(target[63999], 2);
    EXPECT_EQ(target[100], 9);
    EXPECT_EQ(target[101], 255);
    EXPECT_EQ(std::count(target.begin(), target.end(), 9), 64000 - 3);
}

TEST_F(PlayLoop, EscEndsTheFilmBeforeTheFrameIsShownUnlessNoSkip) {
    write_film(12);
    sound_on = 1;  // cues start only with sound on; nothing here plays
    ModSample dummy{};
    const std::vector<film::FilmCue> cues = {{4, &dummy, false}};
    film::FilmForm form = film::player_form();
    form.cue_start = press_esc;
    struct Case {
        uint32_t flags;
        uint64_t shown;
        int saved;
    };
    for (const Case& c : {Case{0x101, 4, 5}, Case{0x101 | film::kFilmNoSkip, 11, 12}}) {
        SCOPED_TRACE(c.flags);
        film::fli.save_name = "C:\\LAST.RAW";
        pc::remove("C:\\LAST.RAW");
        EXPECT_EQ(play(c.flags, form, &cues, 1), c.shown);
        EXPECT_EQ(film::film_last_key, 27);
        const auto saved = pc::read_file("C:\\LAST.RAW");
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved, picture(c.saved));
    }
}

// Without 100h the page is cleared, odd lines included; with it the odd
// lines keep what was there.
TEST_F(PlayLoop, KeepScreenLeavesThePage) {
    write_film(3);
    pc::Regs r;
    r.eax = 0x13;
    pc::int386(0x10, r);
    film::vga_set_scanline_mode();
    for (const auto& [flags, odd] : std::vector<std::pair<uint32_t, int>>{{0x001, 0}, {0x101, 7}}) {
        SCOPED_TRACE(flags);
        film::vga_fill_planes(7);
        play(flags);
        int w = 0, h = 0;
        const auto rgb = pc::screenshot_rgb(&w, &h);
        ASSERT_EQ(h, 400);
        const uint8_t* d = pc::dac();
        const auto shown = [&](int colour) { return uint8_t((d[3 * colour] << 2) | (d[3 * colour] >> 4)); };
        EXPECT_EQ(rgb[size_t(3 * (1 * 320 + 10))], shown(odd)) << "an odd line";
        EXPECT_EQ(rgb[size_t(3 * (2 * 320 + 10))], shown(3)) << "an even line shows the film";
    }
}

// A cue that holds Esc down (the stages read KeyState, not the key buffer).
int hold_esc(ModSample*) {
    KeyState[1] = 1;
    return 0;
}

// The stages' form of the same loop: the page is always cleared, 010h makes
// frames faster, Esc is the held key and 200h does not stop it, and at the
// end page and back buffer are cleared.
TEST_F(PlayLoop, StageFormDiffersByItsValues) {
    film::stage_view_init();
    pc::Regs r;
    r.eax = 0x13;
    pc::int386(0x10, r);
    film::vga_set_scanline_mode();
    film::FilmForm form = film::stage_form();

    write_film(21);
    film::vga_fill_planes(7);
    std::memset(film::stage_view.backbuf, 9, film::kPictureBytes);
    const uint64_t t0 = pc::machine_microseconds();
    // Keep-screen is not the stages' flag: the page is cleared anyway.
    const uint64_t presents = play(0x101 | film::kFilmSlow, form);
    const uint64_t took = pc::machine_microseconds() - t0;
    EXPECT_EQ(presents, uint64_t(1 + 20 + 1)) << "clear, 20 frames, the closing clear";
    EXPECT_GE(took, 20u * 10'000u) << "a hundredth a frame with 010h";
    EXPECT_LT(took, 20u * 30'000u);
    EXPECT_EQ(film::stage_view.backbuf[0], 0);
    EXPECT_EQ(film::stage_view.backbuf[film::kPictureBytes - 1], 0);
    int w = 0, h = 0;
    const auto rgb = pc::screenshot_rgb(&w, &h);
    EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](uint8_t v) { return v == 0; })) << "the page ends clear";

    sound_on = 1;
    ModSample dummy{};
    const std::vector<film::FilmCue> cues = {{4, &dummy, false}};
    form.cue_start = hold_esc;
    EXPECT_EQ(play(0x101 | film::kFilmNoSkip, form, &cues, 1), uint64_t(1 + 4 + 1)) << "Esc held ends it anyway";
    EXPECT_EQ(film::film_last_key, 27);
    KeyState[1] = 0;
}

}  // namespace
