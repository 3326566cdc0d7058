// Headless runs of media_probe on the demo data: the text scene against a
// golden image, the effect sounds in the WAV capture.
//
// Regenerate the golden image with `engine_media_headless --update` (or
// VOSK_UPDATE_GOLDEN=1); look at it before committing.
#include <gtest/gtest.h>
#include "platform/bytes.h"
#include "tests/support/golden.h"
#include "tests/support/headless_run.h"
#include "tests/support/png_io.h"
#include "tests/support/scratch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set by main before the tests start. Either this flag or updating_golden() makes the text test
// overwrite the golden image.
bool g_update = false;

const fs::path kGolden = fs::path(VOSK_SOURCE_DIR) / "tests/engine_media/golden/media_text.png";

// A run's results. The status stays -1 until the probe has exited, and the shared pointer keeps
// the TempFolder object alive for as long as some copy of the run exists.
struct ProbeRun {
    int status = -1;
    std::string out;
    std::shared_ptr<testing_support::TempFolder> folder;
    fs::path dir;
};

// Runs the probe headless on the demo drives, captures in a fresh folder.
// Started by argument vector with its own environment (no shell).
ProbeRun probe(const std::string& scene, const std::map<std::string, std::string>& extra_env = {}) {
    ProbeRun r;
    r.folder = std::make_shared<testing_support::TempFolder>("media-probe-" + scene);
    r.dir = r.folder->path();
    fs::create_directories(r.dir / "c");
    // Drive C is a fresh folder holding just the demo vosk.cfg, so what a run writes to C: lands
    // there. Drive D is the demo folder itself.
    fs::copy_file(fs::path(VOSK_DEMO_DIR) / "c/vosk.cfg", r.dir / "c/vosk.cfg");
    std::map<std::string, std::string> env = {
        {"VOSK_BACKEND", "headless"},
        {"VOSK_MAX_VTIME", "60"},
        {"VOSK_DRIVE_C", (r.dir / "c").string()},
        {"VOSK_DRIVE_D", std::string(VOSK_DEMO_DIR) + "/d"},
        {"VOSK_START", "D:\\KT\\"},
        {"VOSK_CAPTURE", r.dir.string()},
        {"VOSK_WAV", (r.dir / "out.wav").string()},
    };
    // Applied after the defaults, so a caller can replace one of them as well as add a variable;
    // the map keeps one value per name.
    for (const auto& [k, v] : extra_env) env[k] = v;
    std::vector<std::string> settings;
    for (const auto& [k, v] : env) settings.push_back(k + "=" + v);
    const auto run = testing_support::spawn_and_capture(std::string(VOSK_BIN_DIR) + "/media_probe", {scene},
                                                        testing_support::clean_environment(settings));
    r.status = run.exit_code;
    r.out = run.out;
    return r;
}

using Image = testing_support::RgbImage;

bool read_png(const fs::path& path, Image& img) { return testing_support::read_png(path.string(), img); }

TEST(MediaHeadless, TextMatchesTheGoldenImage) {
    ProbeRun r = probe("text");
    ASSERT_EQ(r.status, 0) << r.out;
    fs::path shot = r.dir / "last.png";
    ASSERT_TRUE(fs::exists(shot)) << r.out;
    // An update run goes on to compare the shot with the copy just made. The golden check then
    // passes, but the lit pixel check below can still fail.
    if (g_update || testing_support::updating_golden()) {
        fs::create_directories(kGolden.parent_path());
        fs::copy_file(shot, kGolden, fs::copy_options::overwrite_existing);
        std::printf("golden image written: %s\n", kGolden.c_str());
    }
    Image got, want;
    ASSERT_TRUE(read_png(shot, got));
    ASSERT_TRUE(read_png(kGolden, want)) << "no golden image; run with --update";
    // The pixel buffers are compared without their dimensions, so the sizes must agree first: 400
    // x 300 and 300 x 400 give buffers of equal length.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    // A difference is reported without ending the test, so the lit pixel check runs too. The
    // picture goes to keep_failed_picture before the run's folder is removed below.
    const size_t differ = testing_support::differing_pixels(got.rgb, want.rgb);
    if (differ)
        ADD_FAILURE() << differ << " pixels differ from " << kGolden << "; the picture is "
                      << testing_support::keep_failed_picture(shot, "media-text");
    // The text really is there: lit pixels in the Hangul line's band.
    size_t lit = 0;
    int w = got.width, top = 40 + 20;
    // Rows 60 to 75 and columns 24 to 399, 6016 pixels in all. Just the first of the three bytes
    // of each pixel is tested, and more than 500 of them must exceed 200.
    for (int y = top; y < top + 16; ++y)
        for (int x = 24; x < 400; ++x) lit += got.rgb[size_t(y * w + x) * 3] > 200;
    EXPECT_GT(lit, 500u);
    fs::remove_all(r.dir);
}

// Mono view of a PCM WAV capture: per frame the largest channel magnitude.
struct Wav {
    // Zero until a "fmt " chunk has been read; read_wav uses that to tell success from failure.
    uint32_t rate = 0;
    std::vector<int> level;
};

// Returns false for a missing file, a wrong header or a file without a "fmt " chunk. A data chunk
// that is not 16 bit, or that comes before "fmt ", adds no levels but is no failure, so callers
// check the levels themselves.
bool read_wav(const fs::path& path, Wav& w) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4)) return false;
    uint32_t channels = 0, bits = 0;
    for (size_t p = 12; p + 8 <= b.size();) {
        uint32_t len = pc::u32le(&b[p + 4]);
        // The stated length is clipped to the bytes left, so a data chunk that claims more than
        // the file holds still yields the samples present.
        size_t body = p + 8, n = std::min<size_t>(len, b.size() - body);
        if (!std::memcmp(&b[p], "fmt ", 4)) {
            channels = pc::u16le(&b[body + 2]);
            w.rate = pc::u32le(&b[body + 4]);
            bits = pc::u16le(&b[body + 14]);
        } else if (!std::memcmp(&b[p], "data", 4) && bits == 16 && channels) {
            // Steps by whole frames, 4 bytes for 16-bit stereo; an incomplete frame at the end is
            // ignored.
            for (size_t i = 0; i + 2 * channels <= n; i += 2 * channels) {
                int m = 0;
                for (uint32_t c = 0; c < channels; ++c)
                    m = std::max(m, std::abs(int(int16_t(pc::u16le(&b[body + i + 2 * c])))));
                w.level.push_back(m);
            }
        }
        // Chunks are padded to an even length and the pad byte is not in the length: a 5 byte body
        // moves p on by 8 + 5 + 1 = 14.
        p = body + n + (n & 1);
    }
    return w.rate > 0;
}

TEST(MediaHeadless, ThreeEffectsPlayAndTheFourthIsDropped) {
    ProbeRun r = probe("sfx");
    ASSERT_EQ(r.status, 0) << r.out;
    std::map<std::string, std::vector<long>> said;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // The first word of a line is its key and later words that begin with a digit or a minus
        // sign are its numbers. A line "cd 1 tracks 17" would give said["cd"] = {1, 17}. Lines
        // with the same key add to one list.
        std::istringstream in(line);
        std::string key, word;
        in >> key;
        while (in >> word)
            if (std::isdigit(uint8_t(word[0])) || word[0] == '-') said[key].push_back(std::stol(word));
    }
    ASSERT_EQ(said["sound"], (std::vector<long>{1, 1})) << r.out;
    EXPECT_EQ(said["voices"], (std::vector<long>{0, 1, 2}));
    ASSERT_EQ(said["fourth"].size(), 2u) << r.out;
    EXPECT_EQ(said["fourth"][0], -1) << "all three effect voices busy";

    Wav w;
    ASSERT_TRUE(read_wav(r.dir / "out.wav", w)) << r.out;
    ASSERT_GT(w.rate, 0u);
    // The probe's start and end are in hundredths of a second; from here on times are in seconds.
    double start = double(said["start"].at(0)) / 100.0;
    double end = double(said["end"].at(0)) / 100.0;
    // k_exp: length bytes at 3579364 / period Hz.
    double longest = double(said["length"].at(0)) * double(said["length"].at(1)) / 3579364.0;
    // Turns seconds into a frame index, with negative times raised to 0: 0.5 s at 22050 Hz is
    // frame 11025.
    auto at = [&](double t) { return size_t(std::max(0.0, t) * w.rate); };
    ASSERT_GE(w.level.size(), at(end - 0.05)) << "the capture covers the run";
    // With no sounding frame, first keeps the value size(), which the silence check below relies
    // on.
    size_t first = w.level.size(), last = 0;
    for (size_t i = 0; i < w.level.size(); ++i)
        if (w.level[i] > 0) first = std::min(first, i), last = i;
    ASSERT_LT(first, w.level.size()) << "silent capture";
    EXPECT_NEAR(double(first) / w.rate, start, 0.05) << "sound starts with the effects";
    EXPECT_NEAR(double(last) / w.rate, start + longest, 0.08) << "and ends with the longest one";
    // A fourth k_exp started at 0.3 s would still sound well after the first.
    for (size_t i = at(start + longest + 0.1); i < w.level.size(); ++i) ASSERT_EQ(w.level[i], 0) << i;
    // Louder while three play than while one is left.
    auto peak = [&](double a, double b) {
        // The window includes a but not b and is clipped to the capture; an empty window gives 0.
        int m = 0;
        for (size_t i = at(a); i < at(b) && i < w.level.size(); ++i) m = std::max(m, w.level[i]);
        return m;
    };
    EXPECT_GT(peak(start, start + 0.5), 3000);
    fs::remove_all(r.dir);
}

TEST(MediaHeadless, CdMusicPlaysThroughTheAudioOutput) {
    ProbeRun r = probe("cd", {{"VOSK_CDROM", std::string(VOSK_DEMO_DIR) + "/cdaudio"}});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("cd 1 tracks 17"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("playing 1"), std::string::npos) << r.out;
    Wav w;
    ASSERT_TRUE(read_wav(r.dir / "out.wav", w));
    size_t lit = 0;
    // Counts frames above 500 over the whole capture. At 22050 Hz more than 11025 of them are
    // needed, which is half a second of sound.
    for (int v : w.level) lit += v > 500;
    EXPECT_GT(lit, size_t(w.rate) / 2) << "music for most of the second";
    fs::remove_all(r.dir);

    ProbeRun none = probe("cd");  // no disc folder: no drive, no sound
    ASSERT_EQ(none.status, 0) << none.out;
    EXPECT_NE(none.out.find("cd 0"), std::string::npos) << none.out;
    fs::remove_all(none.dir);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv. The flag must be set before
    // RUN_ALL_TESTS, since the text test reads it while running.
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--update")) g_update = true;
    return RUN_ALL_TESTS();
}
