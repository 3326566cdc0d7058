// sbprobe run headless: the WAV capture holds the generated long sample,
// sample for sample, then the start of its repeat.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/support/headless_run.h"
#include "tests/support/scratch.h"

namespace {

// Left channel of a 16-bit stereo WAV.
std::vector<int16_t> left_channel(const std::string& path) {
    // A file that can't be opened leaves d empty, and the result is then an empty list.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
    // The first 12 bytes are the RIFF header. After it each chunk has a 4-byte name and a 4-byte
    // length, so chunks before "data" are stepped over by their length.
    for (size_t i = 12; i + 8 <= d.size();) {
        const uint32_t n = pc::u32le(&d[i + 4]);
        if (std::memcmp(&d[i], "data", 4) == 0) {
            std::vector<int16_t> out;
            // A frame is 4 bytes, left sample first. The test against d.size() ends the loop at
            // the end of the file even if the chunk claims more.
            for (size_t k = i + 8; k + 4 <= d.size() && k < i + 8 + n; k += 4) out.push_back(int16_t(pc::u16le(&d[k])));
            return out;
        }
        i += 8 + n;
    }
    return {};
}

// The 8-bit levels the card played, one for each run of equal frames.
std::vector<int> levels(const std::vector<int16_t>& frames) {
    // Merging equal frames undoes the stretching to the WAV's rate, but works only if neighbouring
    // samples differ. A level of 64 is stored as -16384, and -16384 / 256 + 128 gives 64 again.
    std::vector<int> out;
    for (size_t i = 0; i < frames.size(); ++i)
        if (i == 0 || frames[i] != frames[i - 1]) out.push_back(frames[i] / 256 + 128);
    return out;
}

struct ProbeRun {
    testing_support::ProgramRun result;
    std::vector<int> played;
};

ProbeRun run_probe(const std::vector<std::string>& args, const std::vector<std::string>& settings) {
    testing_support::TempFolder dir{"sbprobe"};
    ProbeRun r;
    std::filesystem::create_directories(dir / "c");
    std::filesystem::create_directories(dir / "d");
    std::vector<std::string> env = {"VOSK_BACKEND=headless", "VOSK_DRIVE_C=" + (dir / "c").string(),
                                    "VOSK_DRIVE_D=" + (dir / "d").string(), "VOSK_WAV=" + (dir / "out.wav").string()};
    env.insert(env.end(), settings.begin(), settings.end());
    r.result = testing_support::spawn_and_capture(std::string(VOSK_BIN_DIR) + "/sbprobe", args,
                                                  testing_support::clean_environment(env));
    // Read once the program has ended. Without a WAV the list is empty, so callers check the exit
    // code first.
    r.played = levels(left_channel((dir / "out.wav").string()));
    return r;
}

TEST(SbProbe, PlaysTheLongSampleSampleForSample) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> settings;
        uint32_t length;
    };
    const Case cases[] = {
        {"defaults", {}, {}, 70000},
        {"card found by probing",
         {"140000", "8000"},
         {"BLASTER=A240 I5 D3", "VOSK_SOUNDCARD=port=260,irq=7,dma=3"},
         140000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeRun r = run_probe(c.args, c.settings);
        ASSERT_EQ(r.result.exit_code, 0) << r.result.out << r.result.err;
        std::vector<int> sample(c.length);
        // Must match the sample sbprobe generates. Neighbours always differ by 3 or 4 modulo 128,
        // so levels merges none of them: i = 127 gives 189 and i = 128 gives 65. The shifted term
        // keeps the pattern from repeating every 128 samples, so a block played from the wrong
        // place shows.
        for (uint32_t i = 0; i < c.length; ++i) sample[i] = 64 + int((i * 3 + (i >> 7)) % 128);
        // Silence before the speaker comes on, then the sample whole, then
        // its start again.
        ASSERT_GT(r.played.size(), c.length + 100);
        // 128 is the middle of the 8-bit range. The whole silence before the sample merges into
        // this one entry, hence the + 1 below.
        EXPECT_EQ(r.played[0], 128);
        const std::vector<int> pass(r.played.begin() + 1, r.played.begin() + 1 + c.length);
        EXPECT_TRUE(pass == sample) << "first pass differs";
        const std::vector<int> again(r.played.begin() + 1 + c.length, r.played.begin() + 1 + c.length + 100);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), sample.begin())) << "the repeat";
    }
}

TEST(SbProbe, SaysWhyThereIsNoCard) {
    struct Case {
        std::string card;
        std::string says;
    };
    // With wire=0 the DSP still answers, so the search gets past the port and fails at the line.
    const Case cases[] = {{"VOSK_SOUNDCARD=none", "no DSP answers"},
                          {"VOSK_SOUNDCARD=wire=0", "no interrupt line works"}};
    for (const Case& c : cases) {
        ProbeRun r = run_probe({}, {c.card});
        EXPECT_EQ(r.result.exit_code, 1) << c.card;
        EXPECT_NE(r.result.out.find("sbprobe: no sound card: " + c.says), std::string::npos) << r.result.out;
    }
}

}  // namespace
