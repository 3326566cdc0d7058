// The real ktli0 and ktli1, headless on a copy of the demo drives and
// driven by scripted keys: won, abandoned and failed stages, a film missing
// from the archive, the guard word, and kt2 taking the real hall's site 0
// through the start film to the stage and on to the end film.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/headless_run.h"
#include "tests/support/replay.h"
#include "tests/support/stand_ins.h"
#include "tools/rscpack/rsc_writer.h"

namespace fs = std::filesystem;

namespace {

using testing_support::file_bytes;
using testing_support::le32_values;
using testing_support::write_le32_values;

// mission.ktd in file order: completed[16], the nine equipment values,
// experience.  Mission 3 done, 1234 experience, a loadout the hall then
// changed (kttool.ktd).
const std::vector<int32_t> kCampaign = {0, 0, 0, 1,   0,  0, 0, 0, 0,  0, 0, 0, 0,
                                        0, 0, 0, 200, 99, 0, 0, 0, 20, 0, 0, 0, 1234};
const std::vector<int32_t> kHallLoadout = {150, 80, 1, 2, 1, 10, 5, 3, 2};
// The defaults a new campaign starts with.
const std::vector<int32_t> kDefaultLoadout = {200, 99, 0, 0, 0, 20, 0, 0, 0};

// The gun kept on the crosshair's start position from the first frames.
const char* const kHoldFire = "#3 down space\n";

using testing_support::ReplayRun;

class StageReplay : public testing_support::ReplayTest {
protected:
    StageReplay() : ReplayTest("ktli", {"a1.kte"}) {}

    fs::path prepare(const std::string& name, bool campaign_files = true) {
        const fs::path dir = ReplayTest::prepare(name);
        fs::create_directories(campaign_dir(dir));
        if (campaign_files) {
            write_le32_values(campaign_dir(dir) / "mission.ktd", kCampaign);
            write_le32_values(campaign_dir(dir) / "kttool.ktd", kHallLoadout);
        }
        return dir;
    }

    std::vector<std::string> environment(const fs::path& dir, const std::string& keys,
                                         const std::string& capture_at = "") {
        return testing_support::game_environment(dir, keys, "300", capture_at);
    }

    ReplayRun run(const fs::path& dir, const std::string& program_name, const std::string& keys,
                  const std::vector<std::string>& args = {"vosk"}, const std::string& capture_at = "") {
        return testing_support::replay_run(dir, program(program_name), args, environment(dir, keys, capture_at));
    }
};

std::vector<int32_t> loadout(const ReplayRun& r) {
    if (r.progress.size() != 26) return {};
    return std::vector<int32_t>(r.progress.begin() + 16, r.progress.begin() + 25);
}

struct Outcome {
    const char* name;
    const char* program;
    const char* keys;
    bool campaign_files;
    const char* kt;
    int flag;  // completed flag set by the run, -1 none
    int32_t experience;
    std::vector<int32_t> loadout;
};

const Outcome kOutcomes[] = {
    {"ktli0_won", "ktli0", kHoldFire, true, "0", 0, 1334, kHallLoadout},
    // A new campaign played through a stage first keeps the defaults.
    {"ktli0_won_on_a_new_campaign", "ktli0", kHoldFire, false, "0", 0, 100, kDefaultLoadout},
    {"ktli0_abandoned_with_F10", "ktli0", "#3 down space\n#200 down f10\n", true, "2", -1, 1234, kHallLoadout},
    {"ktli1_failed_with_no_input", "ktli1", "", true, "0", -1, 1234, kHallLoadout},
    {"ktli1_won", "ktli1", kHoldFire, true, "0", 1, 1334, kHallLoadout},
    {"ktli1_abandoned_in_its_first_scene", "ktli1", "#10 down f10\n", true, "2", -1, 1234, kHallLoadout},
    // The mouse: its left button fires; moved away, the gun misses everything.
    {"ktli1_won_with_the_left_button", "ktli1", "#3 down mouse1\n", true, "0", 1, 1334, kHallLoadout},
    {"ktli0_aimed_away_with_the_mouse", "ktli0", "#5 move 120,0\n#6 down space\n", true, "0", -1, 1234, kHallLoadout},
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name; }

class StageOutcomes : public StageReplay, public ::testing::WithParamInterface<Outcome> {};

// Each stage played to its end: the result code, the progress flags, the
// experience and the loadout kept (the hall's, or the defaults).
TEST_P(StageOutcomes, ResultAndProgress) {
    const Outcome& c = GetParam();
    const fs::path dir = prepare(c.name, c.campaign_files);
    const ReplayRun r = run(dir, c.program, c.keys);
    EXPECT_EQ(r.exit_code, 0) << r.output();
    EXPECT_EQ(r.kt, c.kt);
    ASSERT_EQ(r.progress.size(), 26u);
    for (int i = 0; i < 16; ++i) {
        const bool was_done = c.campaign_files && i == 3;
        EXPECT_EQ(r.progress[size_t(i)], (i == c.flag || was_done) ? 1 : 0) << "flag " << i;
    }
    EXPECT_EQ(r.progress[25], c.experience);
    EXPECT_EQ(loadout(r), c.loadout);
    EXPECT_EQ(r.ktsetup.size(), 88u);
}

INSTANTIATE_TEST_SUITE_P(Runs, StageOutcomes, ::testing::ValuesIn(kOutcomes),
                         [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

// Pictures of a won ktli0 against their golden hashes: the armoured
// gunship hovering at the sight, an explosion over it, the cut-scene and the
// result screen.  VOSK_UPDATE_GOLDEN=1 rewrites the file.
TEST_F(StageReplay, CapturesMatchTheirGoldenHashes) {
    const fs::path dir = prepare("captures");
    const ReplayRun r = run(dir, "ktli0", kHoldFire, {"vosk"}, "60,80,600");
    ASSERT_EQ(r.kt, "0") << r.output();
    const fs::path cap = dir / "cap";
    testing_support::check_golden_hashes(VOSK_GOLDEN_FILE,
                                         {{"gunship", cap / "000060.png"},
                                          {"explosion", cap / "000080.png"},
                                          {"cut_scene", cap / "000600.png"},
                                          {"complete_screen", cap / "last.png"}},
                                         "filmstage");
}

TEST_F(StageReplay, FilmMissingFromTheArchiveEndsWithOneLine) {
    const fs::path dir = prepare("nofilm");
    // An archive with the samples' names only.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members = {{"k_gun.wav", {0}}};
    const auto archive = rsc_build_archive(members);
    std::ofstream(dir / "d" / "KT" / "vwd.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    const ReplayRun r = run(dir, "ktli0", kHoldFire);
    EXPECT_NE(r.output().find("Can't Open 'a1.ktv'"), std::string::npos) << r.output();
    EXPECT_NE(r.exit_code, 124) << r.output();  // no hang
    EXPECT_FALSE(r.kt_written);                 // kt2 takes "no result"
    EXPECT_EQ(le32_values(file_bytes(campaign_dir(dir) / "mission.ktd")), kCampaign);
}

// A path file as a scene finds it: bytes, or none at all.
struct PathFile {
    const char* name;
    bool missing;
    std::vector<int32_t> values;
};

struct NoTargets {
    const char* name;
    const char* program;
    std::vector<PathFile> files;
    const char* said;  // the reason in the stage's line
};

void PrintTo(const NoTargets& c, std::ostream* os) { *os << c.name; }

const char* const kNoneFly = "no target flies in the path files";
const NoTargets kNoTargets[] = {
    {"count_0", "ktli0", {{"a1.kte", false, {0}}, {"a11.kte", false, {0}}}, kNoneFly},
    {"negative_count", "ktli0", {{"a1.kte", false, {-3}}, {"a11.kte", false, {-1}}}, kNoneFly},
    {"INT_MIN_count", "ktli0", {{"a1.kte", false, {INT32_MIN}}, {"a11.kte", false, {INT32_MIN}}}, kNoneFly},
    {"0_bytes", "ktli0", {{"a1.kte", false, {}}, {"a11.kte", false, {}}}, kNoneFly},
    // A count with no records behind it: targets that never fly.
    {"4_bytes", "ktli0", {{"a1.kte", false, {7}}, {"a11.kte", false, {7}}}, kNoneFly},
    {"missing", "ktli0", {{"a1.kte", true, {}}, {"a11.kte", true, {}}}, kNoneFly},
    {"every_kind_at_once",
     "ktli1",
     {{"a2.kte", false, {0}}, {"a3.kte", true, {}}, {"a4.kte", false, {}}, {"a5.kte", false, {INT32_MIN}}},
     kNoneFly},
    // a4 and a5 keep their 5 each: 10 misses, within the 11 allowed.
    {"ktli1_without_a2_and_a3",
     "ktli1",
     {{"a2.kte", true, {}}, {"a3.kte", true, {}}},
     "hold only 10 targets, no more than the 11 a player may miss, so the stage would be won without a shot"},
};

class StageWithoutTargets : public StageReplay, public ::testing::WithParamInterface<NoTargets> {};

// A stage that cannot be played for a result: one line naming the program
// and every path file, status 1, no result and the campaign as it was.
TEST_P(StageWithoutTargets, IsRefusedInOneLine) {
    const NoTargets& c = GetParam();
    const fs::path dir = prepare(c.name);
    for (const PathFile& f : c.files) {
        const fs::path p = dir / "d" / "KT" / f.name;
        if (f.missing) fs::remove(p);
        else write_le32_values(p, f.values);
    }
    const ReplayRun r = run(dir, c.program, kHoldFire);
    EXPECT_EQ(r.exit_code, 1) << r.output();
    EXPECT_FALSE(r.kt_written);
    EXPECT_EQ(r.progress, kCampaign);
    EXPECT_FALSE(fs::exists(campaign_dir(dir) / "ktsetup.dat"));
    ASSERT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind(std::string(c.program) + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    const std::vector<std::string> names = std::string(c.program) == "ktli0"
                                               ? std::vector<std::string>{"a1.kte", "a11.kte"}
                                               : std::vector<std::string>{"a2.kte", "a3.kte", "a4.kte", "a5.kte"};
    for (const std::string& name : names) EXPECT_NE(r.err.find("'" + name + "'"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Runs, StageWithoutTargets, ::testing::ValuesIn(kNoTargets),
                         [](const ::testing::TestParamInfo<NoTargets>& info) { return std::string(info.param.name); });

// Targets lost from part of a stage: what is left still plays and is judged
// as always.
TEST_F(StageReplay, StageWithSomeTargetsLeftPlays) {
    const struct {
        const char* program;
        const char* lost;
        const char* keys;
        int flag;
    } cases[] = {
        {"ktli0", "a11.kte", kHoldFire, 0},  // the 8 of a1, all shot
        {"ktli1", "a2.kte", "", -1},         // 15 missed, more than 11
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lost);
        const fs::path dir = prepare(std::string("some_left_") + c.program);
        fs::remove(dir / "d" / "KT" / c.lost);
        const ReplayRun r = run(dir, c.program, c.keys);
        EXPECT_EQ(r.exit_code, 0) << r.output();
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.kt, "0");
        ASSERT_EQ(r.progress.size(), 26u);
        EXPECT_EQ(r.progress[0], c.flag == 0 ? 1 : 0);
        EXPECT_EQ(r.progress[1], 0);
        EXPECT_EQ(r.progress[25], c.flag == 0 ? 1334 : 1234);
    }
}

TEST_F(StageReplay, GuardWord) {
    const struct {
        std::vector<std::string> args;
        bool plays;
    } cases[] = {
        {{}, false},
        {{"VOSK"}, false},
        {{"x", "vosk"}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path dir = prepare("guard" + std::to_string(n++));
        // F10 at once: a played stage ends abandoned within seconds.
        const ReplayRun r = run(dir, "ktli0", "#3 down f10\n", c.args);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.kt_written, c.plays) << r.output();
        EXPECT_EQ(fs::exists(campaign_dir(dir) / "ktsetup.dat"), c.plays);
    }
}

// kt2: the real hall chooses site 0, the start film, ktli0 (won), the end
// film, the hall again (left with F10), and the title that quits.
TEST_F(StageReplay, SequencerRunsTheStageBetweenItsFilms) {
    const fs::path dir = prepare("kt2");
    testing_support::StandIns programs(dir);
    programs.stubs({"vosk", "prologue", "title", "hall", "mofli", "ktli0", "epilogue", "staff"});
    for (const char* p : {"hall", "mofli", "ktli0"}) programs.real(p);
    const std::string keys = std::string("[hall:1]\n") +
                             // Site 0 on the map, then the briefing room and MISSION PLAY.
                             "@200 tap left\n@220 tap left\n@300 tap space\n"
                             "@400 tap right\n@450 tap space\n@700 tap space\n@900 tap right\n@950 tap space\n"
                             "[hall:2]\n@200 tap f10\n"
                             "[ktli0]\n" +
                             kHoldFire;
    std::vector<std::string> env = environment(dir, keys);
    env.push_back("SEQ_STUB_TITLE=0,2");
    fs::create_directories(dir / "cap");
    env.push_back("VOSK_CAPTURE=" + (dir / "cap").string());
    const testing_support::ProgramRun run = programs.run("kt2", env);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::vector<std::string> log = programs.log();
    const std::vector<std::string> want = {
        "title vosk", "hall vosk", "mofli /start.seq 0 32", "ktli0 vosk", "mofli /end.seq 0 160",
        "hall vosk",  "title vosk"};
    auto at = std::find(log.begin(), log.end(), "title vosk");
    ASSERT_NE(at, log.end());
    EXPECT_EQ(std::vector<std::string>(at, log.end()), want);
    // The stage showed its pictures (its result screen last).
    EXPECT_TRUE(fs::exists(dir / "cap" / "ktli0-1-last.png"));
}

}  // namespace
