// The hall program itself, headless on the demo data and driven by scripted
// keys: leaving from the map and from the hall screen, choosing a site and
// launching it, the final-mission screen, and its guard word.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/support/headless_run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<uint8_t> le32s(const std::vector<int32_t>& v) {
    std::vector<uint8_t> b;
    for (int32_t x : v) pc::append_u32le(b, uint32_t(x));
    return b;
}

// Campaign folder C:\VOSK\ in a fresh drive C; drive D is the demo disc.
class HallRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(VOSK_DEMO_DIR) / "d" / "KT" / "hall.ktf")) GTEST_SKIP() << "demo data not built";
        fs::create_directories(campaign());
        fs::copy_file(fs::path(VOSK_DEMO_DIR) / "c" / "vosk.cfg", folder_ / "c" / "vosk.cfg");
    }
    fs::path campaign() const { return folder_ / "c" / "VOSK"; }
    void write(const std::string& name, const std::vector<uint8_t>& b) {
        std::ofstream(campaign() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // Missions done as flags; the rest of the record the defaults.
    void campaign_with(std::vector<int> done) {
        std::vector<int32_t> rec(26, 0);
        for (int m : done) rec[size_t(m)] = 1;
        rec[16] = 200, rec[17] = 99, rec[21] = 20;
        write("Mission.ktd", le32s(rec));
    }
    testing_support::ProgramRun run(const std::string& keys, std::vector<std::string> args = {"vosk"},
                                    const std::string& max_vtime = "120", const std::string& ktdir = "C:\\VOSK") {
        std::ofstream(folder_ / "keys.txt") << keys;
        const std::vector<std::string> env = {
            "VOSK_BACKEND=headless",
            "VOSK_DRIVE_C=" + (folder_ / "c").string(),
            "VOSK_DRIVE_D=" + (fs::path(VOSK_DEMO_DIR) / "d").string(),
            "VOSK_CDROM=" + (fs::path(VOSK_DEMO_DIR) / "cdaudio").string(),
            "VOSK_START=D:\\KT\\",
            "KTDIR=" + ktdir,  // the backslash is added
            "VOSK_KEYS=" + (folder_ / "keys.txt").string(),
            "VOSK_MAX_VTIME=" + max_vtime,
        };
        return testing_support::spawn_and_capture(std::string(VOSK_BIN_DIR) + "/hall", args,
                                                  testing_support::clean_environment(env));
    }
    std::string result() const {
        const auto b = slurp(campaign() / "kt.dat");
        return fs::exists(campaign() / "kt.dat") ? std::string(b.begin(), b.end()) : "(none)";
    }
    testing_support::TempFolder folder_{"hall-run"};
};

// Hall screen keys once the map has chosen: the cursor starts on the DATA
// ROOM; the briefing room ends on Space, so "space, space" there also works
// with a room that returns at once.
constexpr const char* kBriefThenLaunch =
    "@400 tap right\n@450 tap space\n@700 tap space\n@900 tap right\n@950 tap space\n";

TEST_F(HallRun, EachWayOutHandsItsResultToTheSequencer) {
    struct Case {
        const char* what;
        std::vector<int> done;
        std::string keys;  // empty: these map keys, Space, then brief and launch
        const char* result;
    };
    const std::vector<Case> cases = {
        {"F10 on the map", {}, "@200 tap f10\n", "-1"},
        {"F10 in the hall", {}, "@200 tap space\n@400 tap right\n@450 tap left\n@500 tap left\n@600 tap f10\n", "-1"},
        {"the site under the cursor", {}, std::string("@200 tap space\n") + kBriefThenLaunch, "3"},
        {"Left passes over site 1", {}, "", "0"},
        {"a done site is passed over", {3}, "", "2"},
        {"five done: site 1 whatever the keys", {0, 2, 3, 4, 5}, "", "1"},
        // The refusal's box waits for a key and puts the cursor on the
        // briefing room, so the next Space briefs.
        {"MISSION PLAY before the briefing is refused",
         {},
         "@200 tap space\n@400 tap right\n@450 tap right\n@500 tap space\n@600 tap x\n@700 tap space\n"
         "@900 tap space\n@1000 tap right\n@1050 tap space\n",
         "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(campaign() / "kt.dat");
        fs::remove(campaign() / "Mission.ktd");
        if (!c.done.empty()) campaign_with(c.done);
        std::string keys = c.keys;
        if (keys.empty()) {
            keys = std::string(c.result) == "0" ? "@200 tap left\n@220 tap left\n" : "@200 tap right\n@220 tap left\n";
            keys += std::string("@300 tap space\n") + kBriefThenLaunch;
        }
        const auto r = run(keys);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(result(), c.result) << r.err;
        // The loadout is handed on at every orderly end.
        EXPECT_EQ(fs::exists(campaign() / "kttool.ktd") ? fs::file_size(campaign() / "kttool.ktd") : 0u, 36u);
    }
}

// Six done missions: the final-mission screen after the map's sweep, Space
// ends it, the final mission counts as briefed and MISSION PLAY launches it.
// A key waiting before the screen is handled first.
TEST_F(HallRun, FinalMissionScreenOnceSixAreDone) {
    struct Case {
        const char* keys;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"@300 tap space\n@500 tap right\n@550 tap right\n@600 tap space\n", "10"},
        {"#1 tap f10\n", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        fs::remove(campaign() / "kt.dat");
        campaign_with({0, 2, 4, 7, 9, 15});
        const auto r = run(c.keys);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(result(), c.result) << r.err;
    }
}

// The hall reads the campaign whatever state it is in; the refit in
// kttool.ktd is the loadout handed on, with its choices held to their ranges.
TEST_F(HallRun, LoadoutOfKttoolIsHandedOnOverMissionKtd) {
    campaign_with({2});
    write("kttool.ktd", le32s({333, 77, 2, 7, 1, 40, 3, 2, 1}));
    const auto r = run("@200 tap f10\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(slurp(campaign() / "kttool.ktd"), le32s({333, 77, 2, 0, 1, 40, 3, 2, 1}));
    // A torn record on either side is no crash and still hands on nine values.
    write("Mission.ktd", std::vector<uint8_t>(50, 0x00));
    write("kttool.ktd", std::vector<uint8_t>(10, 0x01));
    const auto torn = run("@200 tap f10\n");
    EXPECT_EQ(torn.exit_code, 0) << torn.err;
    EXPECT_EQ(result(), "-1");
    EXPECT_EQ(fs::file_size(campaign() / "kttool.ktd"), 36u);
}

// A campaign folder name of any length.
TEST_F(HallRun, LongCampaignFolder) {
    const std::string name(90, 'k');
    fs::create_directories(folder_ / "c" / name);
    const auto r = run("@200 tap f10\n", {"vosk"}, "60", "C:\\" + name);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const auto b = slurp(folder_ / "c" / name / "kt.dat");
    EXPECT_EQ(std::string(b.begin(), b.end()), "-1");
    EXPECT_TRUE(fs::exists(folder_ / "c" / name / "kttool.ktd"));
}

TEST_F(HallRun, WithoutTheGameWordItSaysHowToStartAndWritesNothing) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"2"}, {"2", "vos"}}) {
        const auto r = run("", args, "5");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_NE((r.out + r.err).find("run kt2 to play"), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(fs::exists(campaign() / "kt.dat"));
        EXPECT_FALSE(fs::exists(campaign() / "kttool.ktd"));
    }
}

}  // namespace
