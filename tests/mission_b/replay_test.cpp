// Whole missions of the real ktmain, headless on a copy of the demo data,
// driven only by scripted keys: a win, crashes with each answer, every pause
// menu answer, and captures of each view compared with golden hashes.
//
// VOSK_UPDATE_GOLDEN=1 rewrites the golden file from this run's captures.
#include <gtest/gtest.h>

#include "tests/support/headless_run.h"
#include "tests/support/golden.h"
#include "tests/support/png_io.h"
#include "tests/support/replay.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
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

extern char** environ;

namespace fs = std::filesystem;

namespace {

using testing_support::file_bytes;
std::vector<int32_t> ints(const std::vector<uint8_t>& b) { return testing_support::le32_values(b); }

using testing_support::picture_hash;

using RunResult = testing_support::ReplayRun;

class MissionReplay : public testing_support::ReplayTest {
protected:
    MissionReplay() : ReplayTest("ktmain-b", {"vwd.dat", "complet.ktf"}) {}

    RunResult run(const fs::path& dir, const std::string& keys, const std::string& capture_at = "",
                  const std::string& max_vtime = "300", const std::string& mission = "2") {
        return testing_support::replay_run(dir, program("ktmain"), {mission, "vosk"},
                                           testing_support::game_environment(dir, keys, max_vtime, capture_at));
    }
};

// The win, on demo mission 4 as built: its three targets (two trucks on the
// road, then the outpost's radar) lie on the straight course from the start.
// Dive from 1000 to pitch 88, pull out to pitch 10 (level at speed 50) about
// 1000 above the targets, then one missile per target, each launched where
// its first pass strikes: a truck 3800 ahead, the next 3800, the radar 4000.
// Each launch key is held for 10 hundredths: a tap can fall between two
// steps and go unseen.
const char* const kWinFlight =
    "@30 down up\n@294 up up\n"          // nose down to pitch 88
    "@2040 down down\n@2274 up down\n"   // pull out to pitch 10 at -1993
    "@2748 down lalt\n@2758 up lalt\n"   // the first truck
    "@3354 down lalt\n@3364 up lalt\n"   // the second truck
    "@4238 down lalt\n@4248 up lalt\n";  // the radar

// Missions 0 and 3 done, the default equipment, 1234 experience.
const int32_t kCampaign[26] = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 99, 0, 0, 0, 20, 0, 0, 0, 1234};

void write_campaign(const fs::path& dir) {
    std::ofstream(dir / "c" / "VOSK" / "mission.ktd", std::ios::binary)
        .write(reinterpret_cast<const char*>(kCampaign), sizeof kCampaign);
}

TEST_F(MissionReplay, DestroyingEveryTargetMarksTheMissionAndHandsBackZero) {
    const fs::path dir = prepare("win");
    write_campaign(dir);
    const RunResult r = run(dir, kWinFlight, "", "300", "4");
    EXPECT_EQ(r.exit_code, 0) << "the flight no longer destroys every target of demo mission 4";
    EXPECT_EQ(r.kt, "0");
    const auto p = ints(r.mission_ktd);
    ASSERT_EQ(p.size(), 26u);
    for (int m = 0; m < 16; ++m) EXPECT_EQ(p[size_t(m)], m == 4 ? 1 : kCampaign[m]) << m;
    for (int i = 16; i < 25; ++i) EXPECT_EQ(p[size_t(i)], kCampaign[i]) << i;
    EXPECT_EQ(p[25], 1234 + 90);
    EXPECT_EQ(r.ktsetup.size(), 88u);
}

// A launch key pressed and let go in one hundredth (as a quick tap reaches
// the window) is still seen by the simulation step: the same flight wins.
TEST_F(MissionReplay, LaunchKeysTappedInOneHundredthStillFire) {
    const fs::path dir = prepare("win_quick_taps");
    write_campaign(dir);
    std::string flight = kWinFlight;
    for (const char* t : {"2748", "3354", "4238"}) {
        const std::string held = std::to_string(std::stoi(t) + 10);
        flight.replace(flight.find("@" + held + " up lalt"), held.size() + 1, std::string("@") + t);
    }
    ASSERT_EQ(flight.find("@2758"), std::string::npos) << flight;
    const RunResult r = run(dir, flight, "", "300", "4");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.kt, "0") << "a launch was not seen";
}

struct CrashCase {
    const char* name;
    const char* answer;  // script lines after the crash
    const char* kt;
};

class Crash : public MissionReplay, public ::testing::WithParamInterface<CrashCase> {};

// Nose down at full throttle into the ground, then the failure screen.
TEST_P(Crash, FailureScreenAnswerIsTheOutcome) {
    const CrashCase& c = GetParam();
    const fs::path dir = prepare(c.name);
    const RunResult r = run(dir, std::string("@60 down up\n@60 down lshift\n@150 up up\n") + c.answer, "", "400");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.kt, c.kt);
    EXPECT_TRUE(r.mission_ktd.empty());  // a failure records nothing
    EXPECT_EQ(r.ktsetup.size(), 88u);
}

INSTANTIATE_TEST_SUITE_P(Answers, Crash,
                         ::testing::Values(CrashCase{"yes", "@3400 down y\n", "4"},
                                           CrashCase{"no", "@3400 down n\n", "5"}, CrashCase{"no_answer", "", "5"}),
                         [](const auto& i) { return std::string(i.param.name); });

struct MenuCase {
    const char* name;
    const char* keys;  // in the menu, opened at present 100
    const char* kt;
};

class PauseMenu : public MissionReplay, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(PauseMenu, EachAnswerEndsOrResumesAndLeavesTheProgressFile) {
    const MenuCase& c = GetParam();
    const fs::path dir = prepare(c.name);
    write_campaign(dir);
    std::vector<uint8_t> before(sizeof kCampaign);
    std::memcpy(before.data(), kCampaign, before.size());
    const RunResult r = run(dir, std::string("#100 down esc\n#103 up esc\n") + c.keys);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.kt, c.kt);
    EXPECT_EQ(r.mission_ktd, before);
    EXPECT_EQ(r.ktsetup.size(), 88u);
}

INSTANTIATE_TEST_SUITE_P(Answers, PauseMenu,
                         ::testing::Values(
                             // Continue, then F10 fails the mission and N answers the failure screen.
                             MenuCase{"continue", "#150 tap space\n#220 down f10\n#300 down n\n", "5"},
                             MenuCase{"esc_continues", "#150 tap esc\n#220 down f10\n#300 down n\n", "5"},
                             MenuCase{"restart", "#150 tap down\n#160 tap space\n", "1"},
                             MenuCase{"end_mission", "#150 tap down\n#155 tap down\n#160 tap space\n", "2"},
                             MenuCase{"end_game", "#150 tap up\n#160 tap space\n", "3"}),
                         [](const auto& i) { return std::string(i.param.name); });

// Named captures against their golden hashes.
void check_captures(const std::map<std::string, fs::path>& captures) {
    testing_support::check_golden_hashes(VOSK_GOLDEN_FILE, captures, "mission_b");
}

TEST_F(MissionReplay, CapturesOfEveryViewMatchTheirGoldenHashes) {
    const fs::path dir = prepare("views");
    const std::string keys =
        "#60 down f2\n#62 up f2\n#80 down f1\n#82 up f1\n"          // side view to the right, back
        "#90 down f3\n#92 up f3\n#110 down f1\n#112 up f1\n"        // side view to the left
        "#120 down f4\n#122 up f4\n#140 down f1\n#142 up f1\n"      // the negated heading
        "#150 down tab\n#170 up tab\n"                              // looking around
        "#180 down lalt\n#182 up lalt\n#184 down f5\n#186 up f5\n"  // missile camera
        "#230 down capslock\n#236 up capslock\n"                    // tactical map
        "#240 down esc\n#242 up esc\n#290 tap space\n"              // grey pause menu, continue
        "#330 down f10\n#420 down n\n";                             // failure screen
    const RunResult r = run(dir, keys, "50,70,100,130,165,188,233,280,400");
    EXPECT_EQ(r.kt, "5");
    const std::map<int, std::string> names = {{50, "cockpit"},       {70, "side_right"},   {100, "side_left"},
                                              {130, "back"},         {165, "look_around"}, {188, "missile_camera"},
                                              {233, "tactical_map"}, {280, "pause_menu"},  {400, "failure_screen"}};
    std::map<std::string, fs::path> captures;
    for (auto& [present, name] : names) captures[name] = r.capture(present);
    check_captures(captures);
}

TEST_F(MissionReplay, StatisticsScreenCaptureMatchesItsGoldenHash) {
    const fs::path dir = prepare("stats");
    const RunResult r = run(dir, kWinFlight, "752,780", "300", "4");
    EXPECT_EQ(r.kt, "0");
    check_captures({{"complete_screen", r.capture(752)}, {"statistics", r.capture(780)}});
}

TEST_F(MissionReplay, RunsAreIdentical) {
    std::string hashes[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path dir = prepare("again" + std::to_string(i));
        const RunResult r = run(
            dir, "#40 down left\n#80 up left\n#90 down space\n#120 up space\n#150 down f10\n#200 down n\n", "100,140");
        hashes[i] = picture_hash(r.capture(100)) + picture_hash(r.capture(140));
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
