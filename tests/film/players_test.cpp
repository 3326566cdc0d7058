// The real players headless on a copy of the demo drives: every film command
// kt2 runs, captures at fixed presents (the same on every run), the logo,
// and the players' ends on missing files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/command_line.h"
#include "tests/support/headless_run.h"
#include "tests/support/png_io.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// What one player run leaves behind. exit_code stays -1 until the child process has been waited
// for, and dir is the capture folder of that run.
struct PlayerRun {
    int exit_code = -1;
    fs::path dir;
    std::string output;
};

// Googletest builds a new fixture object for each test, so a test may delete files from its drive
// copies or add to extra_env_ without touching the tests after it.
class Players : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = std::make_unique<testing_support::TempFolder>("film");
        dir_ = tmp_->path();
        testing_support::copy_demo_drives(VOSK_DEMO_DIR, dir_);
    }
    void TearDown() override {
        // Set to any value, even an empty one, the variable keeps the folder. keep() has to come
        // before reset(), which destroys the TempFolder object.
        if (std::getenv("VOSK_KEEP_REPLAYS")) tmp_->keep();
        tmp_.reset();
    }

    // Runs one player to its end against the copied drives. capture_at is a comma-separated list
    // of present numbers, and tag names the capture folder. Runs in one test that share a tag
    // share the folder, so use a new tag when captures are compared or a file must be absent.
    PlayerRun run(const std::string& program, const std::vector<std::string>& args, const std::string& capture_at = "",
                  const std::string& keys = "", const std::string& tag = "run") {
        const fs::path cap = dir_ / ("cap-" + tag);
        fs::create_directories(cap);
        std::vector<std::string> env = {"VOSK_BACKEND=headless",
                                        "VOSK_DRIVE_C=" + (dir_ / "c").string(),
                                        "VOSK_DRIVE_D=" + (dir_ / "d").string(),
                                        "VOSK_START=D:\\KT\\",
                                        "KTDIR=C:\\VOSK\\",
                                        "VOSK_MAX_VTIME=60",
                                        "VOSK_CAPTURE=" + cap.string(),
                                        "VOSK_WAV=" + (cap / "sound.wav").string()};
        if (!capture_at.empty()) env.push_back("VOSK_CAPTURE_AT=" + capture_at);
        // Goes in after the fixed entries, so a test has to fill extra_env_ before it calls run().
        env.insert(env.end(), extra_env_.begin(), extra_env_.end());
        if (!keys.empty()) {
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before the child process starts.
            std::ofstream(dir_ / "keys.txt") << keys;
            env.push_back("VOSK_KEYS=" + (dir_ / "keys.txt").string());
        }
        // The runner shares the test's stdout; the players' text goes there.
        PlayerRun r;
        r.dir = cap;
        r.exit_code = testing_support::spawn_and_wait(std::string(VOSK_BIN_DIR) + "/" + program, args,
                                                      testing_support::clean_environment(env));
        return r;
    }
    static testing_support::RgbImage png(const fs::path& p) {
        testing_support::RgbImage img;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. After a failed read the caller still gets img and its own checks go on.
        EXPECT_TRUE(testing_support::read_png(p.string(), img)) << p;
        return img;
    }
    // Bytes of the capture's sound track past its header that are not silence.
    static size_t sound_bytes(const fs::path& wav) {
        std::ifstream f(wav, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string s = ss.str();
        size_t n = 0;
        // Writing i + 1 < size avoids an unsigned wrap on files shorter than the 44-byte header,
        // and leaves out an odd last byte.
        for (size_t i = 44; i + 1 < s.size(); i += 2)
            if (s[i] != 0 || s[i + 1] != 0) ++n;
        return n;
    }
    std::vector<std::string> extra_env_;
    std::unique_ptr<testing_support::TempFolder> tmp_;
    fs::path dir_;
};

// Every film command of the sequencer, through its own command splitter.
TEST_F(Players, EveryFilmCommandOfTheSequencerPlays) {
    // The flag tells whether the last picture is black. The line without .exe and with a trailing
    // blank and newline must still split to the program name mofli.
    const std::vector<std::pair<const char*, bool>> lines = {
        {"mofli.exe /start.seq 0 32", true}, {"mofli.exe /mic.seq 0 48", true},  {"mofli.exe /myt.seq 0 48", true},
        {"mofli.exe /sum.seq 0 48", true},   {"mofli.exe /dib.seq 0 97", false}, {"mofli /beforebw.seq 0 33 \n", false},
        {"mofli.exe /end.seq 0 160", true},  {"mofli.exe /bom.seq 0 32", true},  {"mofli.exe /die.seq 0 32", true},
    };
    int k = 0;
    for (const auto& [line, ends_black] : lines) {
        SCOPED_TRACE(line);
        const auto cmd = command_parse(line);
        ASSERT_TRUE(cmd);
        ASSERT_EQ(cmd->program, "mofli");
        // The tags run from f0 to f8, so last.png cannot be left over from the film before.
        const PlayerRun r = run(cmd->program, cmd->args, "20", "", "f" + std::to_string(k++));
        EXPECT_EQ(r.exit_code, 0);
        // The page at present 20: a film frame on the unchained page.
        const auto mid = png(r.dir / "000020.png");
        EXPECT_EQ(mid.width, 320);
        EXPECT_EQ(mid.height, 400);
        size_t lit = 0;
        // Takes the 200 even lines, 64,000 pixels, of which more than half must be lit. The sum is
        // compared first and the result added as 0 or 1: 20+20+20 is not lit, 21+20+20 is.
        for (int y = 0; y < 400; y += 2)
            for (int x = 0; x < 320; ++x) lit += mid.at(x, y)[0] + mid.at(x, y)[1] + mid.at(x, y)[2] > 60;
        EXPECT_GT(lit, 320u * 100u) << "the film is on the even lines";
        for (int x = 0; x < 320; x += 7) EXPECT_EQ(mid.at(x, 101)[0], 0) << "odd lines stay black";
        // The end: black after the closing fade, the last frame without it.
        const auto last = png(r.dir / "last.png");
        bool black = true;
        for (size_t i = 0; i < last.rgb.size(); ++i) black = black && last.rgb[i] == 0;
        // Checks both ways: a film listed with false must leave at least one nonzero byte in its
        // last picture.
        EXPECT_EQ(black, ends_black);
        EXPECT_GT(sound_bytes(r.dir / "sound.wav"), 1000u) << "the cues and the background are heard";
    }
}

TEST_F(Players, CapturesAreTheSameOnEveryRun) {
    const PlayerRun a = run("mofli", {"/start.seq", "0", "32"}, "10,25,40", "", "a");
    const PlayerRun b = run("mofli", {"/start.seq", "0", "32"}, "10,25,40", "", "b");
    const PlayerRun la = run("vosk", {}, "15,40,60", "", "la");
    const PlayerRun lb = run("vosk", {}, "15,40,60", "", "lb");
    for (const auto& [x, y, name] : {std::tuple{&a, &b, "000025.png"}, std::tuple{&a, &b, "000040.png"},
                                     std::tuple{&la, &lb, "000040.png"}, std::tuple{&la, &lb, "000060.png"}}) {
        SCOPED_TRACE(name);
        // Compares decoded pixels, not PNG files. If a capture is missing in both runs, the check
        // inside png() still fails the test.
        EXPECT_EQ(png(x->dir / name).rgb, png(y->dir / name).rgb);
    }
    EXPECT_EQ(png(a.dir / "000010.png").rgb, png(b.dir / "000010.png").rgb);
}

TEST_F(Players, LogoShowsItsFramesInMode13AndPlaysItsSounds) {
    // Keys do not skip the logo.
    const PlayerRun r = run("vosk", {}, "5,40", "@10 tap esc\n@30 tap esc\n");
    EXPECT_EQ(r.exit_code, 0);
    const auto mid = png(r.dir / "000040.png");
    EXPECT_EQ(mid.width, 320);
    EXPECT_EQ(mid.height, 200);
    size_t gold = 0;
    // Red must be above 100 and blue below red, so (200, 150, 40) counts and a neutral (200, 200,
    // 200) does not.
    for (size_t i = 0; i + 2 < mid.rgb.size(); i += 3) gold += mid.rgb[i] > 100 && mid.rgb[i + 2] < mid.rgb[i];
    EXPECT_GT(gold, 2000u) << "the lettering is there";
    // The screen is cleared at the end.
    const auto last = png(r.dir / "last.png");
    bool black = true;
    for (uint8_t v : last.rgb) black = black && v == 0;
    EXPECT_TRUE(black);
    EXPECT_GT(sound_bytes(r.dir / "sound.wav"), 5000u) << "the seven chimes";
}

TEST_F(Players, MissingFilesEndThePlayersCleanly) {
    {
        SCOPED_TRACE("no argument: ends at once");
        EXPECT_EQ(run("mofli", {}).exit_code, 0);
    }
    {
        SCOPED_TRACE("a film missing from the archive: exit -1");
        // The parent sees the low eight bits of the exit status, so -1 arrives as 255.
        EXPECT_EQ(run("mofli", {"nothere.fli", "0", "32"}).exit_code, 255);
    }
    {
        SCOPED_TRACE("a script that is not there: nothing played");
        const PlayerRun r = run("mofli", {"/nothere.seq", "0", "32"}, "", "", "noscript");
        EXPECT_EQ(r.exit_code, 0);
    }
    {
        SCOPED_TRACE("mofl without the archive: a missing loose film is skipped");
        EXPECT_EQ(run("mofl", {"nothere.fli", "0", "0"}).exit_code, 0);
    }
    {
        SCOPED_TRACE("no vosk.cfg: no film");
        // The removal lasts for the rest of the test, so checks that need vosk.cfg belong above
        // this block. The logo run below goes without it too.
        fs::remove(dir_ / "c" / "vosk.cfg");
        const PlayerRun r = run("mofli", {"/start.seq", "0", "32"}, "", "", "nocfg");
        EXPECT_EQ(r.exit_code, 0);
        // Depends on the tag of its own: a shared folder could hold last.png from an earlier run.
        EXPECT_FALSE(fs::exists(r.dir / "last.png"));
    }
    {
        SCOPED_TRACE("no vosk.dat: the logo ends with code 0");
        fs::remove(dir_ / "d" / "KT" / "vosk.dat");
        EXPECT_EQ(run("vosk", {}).exit_code, 0);
    }
}

TEST_F(Players, WithoutTheModeFlagTheFilmStillGetsItsPage) {
    const PlayerRun r = run("mofli", {"/start.seq", "0", "0"}, "20");
    EXPECT_EQ(r.exit_code, 0);
    const auto mid = png(r.dir / "000020.png");
    EXPECT_EQ(mid.width, 320);
    EXPECT_EQ(mid.height, 400);
}

TEST_F(Players, SaveFileHoldsTheLastDecodedFrame) {
    // Esc ends the film early; the save still comes.
    const PlayerRun r = run("mofli", {"start.fli", "0", "1", "C:\\LAST.RAW"}, "", "#10 tap esc\n");
    EXPECT_EQ(r.exit_code, 0);
    const fs::path saved = dir_ / "c" / "LAST.RAW";
    ASSERT_TRUE(fs::exists(saved));
    // 320 x 200 at one byte per pixel is 64,000, which leaves no room for a header or palette.
    EXPECT_EQ(fs::file_size(saved), 64000u);
}

// A bare film with a CD track: the track sounds for the film; track 0 starts
// none, and a data track turns CD audio off.
TEST_F(Players, FilmWithACdTrackPlaysIt) {
    extra_env_.push_back("VOSK_CDROM=" + (fs::path(VOSK_DEMO_DIR) / "cdaudio").string());
    struct Case {
        const char* track;
        bool music;
    };
    for (const Case& c : {Case{"3", true}, Case{"0", false}, Case{"1", false}}) {
        SCOPED_TRACE(c.track);
        const PlayerRun r = run("mofli", {"start.fli", c.track, "1"}, "", "", std::string("cd") + c.track);
        EXPECT_EQ(r.exit_code, 0);
        if (c.music) {
            EXPECT_GT(sound_bytes(r.dir / "sound.wav"), 10000u);
        } else {
            // The film is named directly, with no cue script to start sounds, so without a music
            // track the capture can be required to be fully silent.
            EXPECT_EQ(sound_bytes(r.dir / "sound.wav"), 0u);
        }
    }
}

}  // namespace
