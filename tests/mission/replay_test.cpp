// Headless replays of the real ktmain on the demo data with scripted keys.
#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "tests/support/headless_run.h"
#include "tests/support/replay.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct TraceFrame {
    int frame = 0;
    long clock = 0;
    int steps = 0;
    long x = 0, y = 0, z = 0;
    int heading = 0, pitch = 0, roll = 0, speed = 0, fuel = 0, view = 0;
};

// A run with its flight trace.
struct RunResult : testing_support::ReplayRun {
    std::vector<TraceFrame> frames;
    int end_test = -1, end_kind = -1, end_outcome = -1;
};

std::string slurp(const fs::path& p) { return testing_support::file_text(p); }

class Replay : public testing_support::ReplayTest {
protected:
    Replay() : ReplayTest("ktmain-replay", {"vwd.dat", "3dk.ktd"}) {}

    // Campaign files to put in C:\VOSK\ before the next run.
    std::vector<std::pair<std::string, std::vector<int32_t>>> campaign_files_;
    // Files (relative to the run folder) to take away before the next run.
    std::vector<std::string> remove_;
    // Files to cut to 100 bytes before the next run.
    std::vector<std::string> cut_;
    // Mission worlds to make empty (no objects) before the next run.
    std::vector<int> empty_worlds_;

    // Mission `n`'s world becomes mission 3's ground with no objects on it.
    static void make_empty_world(const fs::path& kt, int n) {
        char name[16];
        std::snprintf(name, sizeof name, "d%03d.", n);
        const std::string heights = slurp(kt / "d003.ktd");
        std::string objects = slurp(kt / "d003.lnd");
        objects.resize(1080 + 256 * 256);  // header and grid, no records
        std::ofstream(kt / (std::string(name) + "ktd"), std::ios::binary) << heights;
        std::ofstream(kt / (std::string(name) + "lnd"), std::ios::binary) << objects;
    }

    // Mission worlds whose targets become plain objects (every code of 100
    // or more lowered to its kind) before the next run.
    std::vector<int> untargeted_worlds_;

    static void make_untargeted_world(const fs::path& kt, int n) {
        char name[16];
        std::snprintf(name, sizeof name, "d%03d.lnd", n);
        std::string objects = slurp(kt / name);
        for (size_t at = 1080 + 256 * 256; at + 32 <= objects.size(); at += 32) {
            uint8_t* p = reinterpret_cast<uint8_t*>(&objects[at]);
            pc::put_u32le(p, uint32_t(pc::i32le(p) % 100));
        }
        std::ofstream(kt / name, std::ios::binary) << objects;
    }

    RunResult run(const std::string& name, const std::string& keys, std::vector<std::string> args = {"2", "vosk"},
                  const std::string& capture_at = "") {
        const fs::path dir = prepare(name);
        for (auto& [file, values] : campaign_files_)
            testing_support::write_le32_values(dir / "c" / "VOSK" / file, values);
        campaign_files_.clear();
        for (int n : empty_worlds_) make_empty_world(dir / "d" / "KT", n);
        empty_worlds_.clear();
        for (int n : untargeted_worlds_) make_untargeted_world(dir / "d" / "KT", n);
        untargeted_worlds_.clear();
        for (const std::string& f : remove_) fs::remove(dir / f);
        remove_.clear();
        for (const std::string& f : cut_) fs::resize_file(dir / f, 100);
        cut_.clear();
        std::vector<std::string> env = testing_support::game_environment(dir, keys, "400", capture_at);
        env.push_back("VOSK_MISSION_TRACE=C:\\trace.txt");
        RunResult r;
        static_cast<testing_support::ReplayRun&>(r) = testing_support::replay_run(dir, program("ktmain"), args, env);

        std::ifstream t(dir / "c" / "trace.txt");
        std::string line;
        while (std::getline(t, line)) {
            TraceFrame f;
            if (std::sscanf(
                    line.c_str(),
                    "frame %d clock %ld steps %d pos %ld %ld %ld heading %d pitch %d roll %d speed %d fuel %d view %d",
                    &f.frame, &f.clock, &f.steps, &f.x, &f.y, &f.z, &f.heading, &f.pitch, &f.roll, &f.speed, &f.fuel,
                    &f.view) == 12)
                r.frames.push_back(f);
            else std::sscanf(line.c_str(), "end test %d kind %d outcome %d", &r.end_test, &r.end_kind, &r.end_outcome);
        }
        last_dir_ = dir;
        return r;
    }

    fs::path last_dir_;
};

// Ends of EndTest, in order: go on, square, crash, targets, fuel, F10, health.
constexpr int kCrash = 2, kF10 = 5;

TEST_F(Replay, LevelFlightKeepsOneStepPerSixHundredthsAndFliesTheExpectedWay) {
    const RunResult r = run("level", "@20 down n\n@3000 down f10\n");
    ASSERT_FALSE(r.frames.empty());
    ASSERT_EQ(r.end_test, kF10);
    EXPECT_EQ(r.kt, "5");

    // The frames of the first 30 s of virtual time.
    long start = r.frames.front().clock;
    int steps = 0;
    const TraceFrame* last = nullptr;
    for (const TraceFrame& f : r.frames) {
        if (f.clock - start > 3000) break;
        steps += f.steps;
        last = &f;
        EXPECT_GE(f.steps, 1);
        EXPECT_LE(f.steps, 10);
    }
    ASSERT_NE(last, nullptr);
    const long elapsed = last->clock - start;
    EXPECT_GE(elapsed, 2900);
    // One step per 6 hundredths however fast the frames come.
    EXPECT_NEAR(steps, elapsed / 6, 2);

    // Level flight at heading 90: cruise from 30 to a quarter of the top
    // speed (200 / 4), 1 a step; each step moves x by ((v * 247) >> 8) * 255 >> 8.
    long x = 10000, y = 10000;
    int v = 30;
    for (int i = 0; i < steps; ++i) {
        if (v < 50) ++v;
        const long r8 = (long(v) * 247) >> 8;
        x += (r8 * 255) >> 8;
    }
    EXPECT_EQ(last->x, x);
    EXPECT_EQ(last->y, y);
    EXPECT_GT(last->z, 1000);  // pitch 0 climbs gently
    EXPECT_EQ(last->heading, 90);
    EXPECT_EQ(last->speed, 50);
    // Fuel follows time: one unit per 250 steps.
    EXPECT_EQ(last->fuel, 99 - steps / 250);
}

TEST_F(Replay, DiveIntoTheGroundCrashes) {
    // Nose down for 15 steps, full throttle, answer N on the failure screen.
    const RunResult r = run("dive", "@20 down n\n@60 down up\n@60 down lshift\n@150 up up\n");
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.end_test, kCrash);
    EXPECT_EQ(r.end_kind, 0);
    ASSERT_TRUE(r.kt_written);
    EXPECT_EQ(r.kt, "5");
    EXPECT_EQ(r.ktsetup.size(), 88u);
    EXPECT_LT(r.frames.back().clock - r.frames.front().clock, 6000);
}

TEST_F(Replay, F10FailsTheMissionAndTheAnswerIsHandedBack) {
    struct Case {
        const char* answer;
        const char* want;
    };
    const Case cases[] = {{"y", "4"}, {"n", "5"}};
    int i = 0;
    for (const Case& c : cases) {
        const RunResult r =
            run("f10-" + std::to_string(i++), std::string("@20 down ") + c.answer + "\n@200 down f10\n");
        EXPECT_EQ(r.end_test, kF10) << c.answer;
        EXPECT_EQ(r.kt, c.want) << c.answer;
        EXPECT_EQ(r.ktsetup.size(), 88u);
    }
}

template <typename Bytes>
int32_t le32_at(const Bytes& b, size_t i) {
    return pc::i32le(reinterpret_cast<const uint8_t*>(b.data()) + i * 4);
}

TEST_F(Replay, BadCampaignValuesFallBackInsteadOfIndexingPastTables) {
    // Accelerate key 500 and brake key -3 cannot index the key table; gun
    // level 9, weapon 7 and second level -2 cannot index their tables.
    std::vector<int32_t> setup = {0, 0, 1, 0, 5, 0, 20, 20, 200, 200, 72, 77, 80, 75, 500, -3, 57, 56, 44, 45, 46, 0};
    campaign_files_.push_back({"ktsetup.dat", setup});
    campaign_files_.push_back({"kttool.ktd", {200, 99, 9, 7, -2, 20, 0, 0, 0}});
    const RunResult r = run("badvalues", "@20 down n\n@100 down f10\n");
    EXPECT_EQ(r.end_test, kF10);
    EXPECT_EQ(r.kt, "5");
    ASSERT_EQ(r.ktsetup.size(), 88u);
    EXPECT_EQ(le32_at(r.ktsetup, 14), 42);
    EXPECT_EQ(le32_at(r.ktsetup, 15), 29);
    EXPECT_EQ(le32_at(r.ktsetup, 16), 57);
}

TEST_F(Replay, KeyboardHandBackReleasesKeysHeldWhenItBegan) {
    // Right is held when 9 is pressed and let go while the system has the
    // keyboard; after the 0 the aircraft must not keep turning.
    const RunResult r =
        run("handback", "@100 down right\n@150 tap 9\n@200 up right\n@300 tap 0\n@600 down f10\n@650 down n\n");
    ASSERT_EQ(r.end_test, kF10);
    ASSERT_GE(r.frames.size(), 4u);
    const TraceFrame* after = nullptr;
    for (const TraceFrame& f : r.frames)
        if (f.clock >= 350 && !after) after = &f;
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->heading, 90);  // it did turn before the hand-back
    EXPECT_EQ(r.frames.back().heading, after->heading);
}

TEST_F(Replay, SideViewAndPauseInTheRealLoop) {
    // F2 held: side view, which stays after the key is let go; F1 returns.
    // P pauses: frames go on, the aircraft stands still; P again resumes.
    const RunResult r = run("views",
                            "@100 down f2\n@160 up f2\n@200 down f1\n@212 up f1\n"
                            "@300 down p\n@312 up p\n@400 down p\n@412 up p\n@500 down f10\n@550 down n\n");
    ASSERT_EQ(r.end_test, kF10);
    auto at = [&](long t) -> const TraceFrame& {
        for (const TraceFrame& f : r.frames)
            if (f.clock >= t) return f;
        return r.frames.back();
    };
    EXPECT_EQ(at(90).view, 0);
    EXPECT_EQ(at(130).view, 3);
    EXPECT_EQ(at(190).view, 3);
    EXPECT_EQ(at(230).view, 0);
    const TraceFrame& p1 = at(330);
    const TraceFrame& p2 = at(390);
    EXPECT_LT(p1.frame, p2.frame);  // still drawing
    EXPECT_EQ(p1.x, p2.x);
    EXPECT_EQ(p1.z, p2.z);
    EXPECT_GT(at(460).x, p2.x);
}

TEST_F(Replay, FirstRunWritesTheDefaultControlSettings) {
    const RunResult r = run("defaults", "@100 down f10\n@150 down n\n");
    const std::vector<int32_t> want = {0,  0,  1,  0,  5,  0,  20, 20, 200, 200, 72,
                                       77, 80, 75, 42, 29, 57, 56, 44, 45,  46,  0};
    ASSERT_EQ(r.ktsetup.size(), 88u);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(le32_at(r.ktsetup, i), want[i]) << i;
}

TEST_F(Replay, MissingArchiveEndsAtOnce) {
    remove_.push_back("d/KT/vwd.dat");
    const RunResult r = run("noarchive", "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.frames.empty());
    EXPECT_FALSE(r.kt_written);
    EXPECT_TRUE(r.ktsetup.empty());
}

// A world with nothing to destroy would be won at its first frame: it is
// refused with one line naming the object map, with no result and nothing
// marked done.
TEST_F(Replay, MissionWithoutTargetsIsRefused) {
    struct Case {
        const char* what;
        bool objects;
    };
    const Case cases[] = {{"no objects", false}, {"objects but no target", true}};
    int i = 0;
    for (const Case& c : cases) {
        if (c.objects) untargeted_worlds_ = {3};
        else empty_worlds_ = {3};
        const RunResult r = run("notargets-" + std::to_string(i++), "", {"3", "vosk"});
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_NE(r.err.find("d003.lnd"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("no target"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_TRUE(r.frames.empty()) << c.what;
        EXPECT_FALSE(r.kt_written) << c.what;
        const std::string progress = slurp(last_dir_ / "c" / "VOSK" / "mission.ktd");
        if (progress.size() == 104u) {
            EXPECT_EQ(le32_at(std::vector<char>(progress.begin(), progress.end()), 3), 0) << c.what;
        }
    }
}

TEST_F(Replay, MissionNumberComesFromTheFirstArgument) {
    // Missions 0 and 1 are film stages with no demo world: the refusal
    // names the world file of the mission that was read.
    struct Case {
        std::vector<std::string> args;
        int want_mission;
    };
    const Case cases[] = {
        {{"vosk"}, 0},            // the word alone: mission 0
        {{"+1", "vosk"}, 1},      // a sign before the digits
        {{"1x", "vosk"}, 1},      // digits, then anything
        {{"x1", "vosk"}, 0},      // no number at its start
        {{"1", "x", "vosk"}, 1},  // the word may come later
    };
    int i = 0;
    for (const Case& c : cases) {
        const RunResult r = run("number-" + std::to_string(i++), "", c.args);
        const std::string want = "d00" + std::to_string(c.want_mission) + ".ktd";
        EXPECT_NE(r.err.find(want), std::string::npos) << c.args[0] << ": " << r.err;
        EXPECT_FALSE(r.kt_written) << c.args[0];
    }
}

// A campaign folder the game cannot use ends the start with one line and
// leaves no result: held by another copy, not there, or not writable.
TEST_F(Replay, CampaignFolderThatCannotBeUsedEndsWithOneLine) {
    enum How { kHeldByAnother, kMissing, kReadOnly };
    struct Case {
        const char* what;
        How how;
        const char* said;
    };
    const Case cases[] = {
        {"another copy", kHeldByAnother, "another copy of the game"},
        {"no folder", kMissing, "campaign folder is not there"},
        {"read-only folder", kReadOnly, "cannot be written"},
    };
    int i = 0;
    for (const Case& c : cases) {
        if (c.how == kReadOnly && ::geteuid() == 0) continue;  // root writes anyway
        const fs::path dir = prepare("folder-" + std::to_string(i++));
        const fs::path vosk = dir / "c" / "VOSK";
        int other = -1;
        std::string ktdir = "KTDIR=C:\\VOSK\\";
        if (c.how == kHeldByAnother) {
            other = ::open(vosk.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(other, 0);
            ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        }
        if (c.how == kMissing) ktdir = "KTDIR=C:\\NOWHERE\\";
        if (c.how == kReadOnly) fs::permissions(vosk, fs::perms::owner_read | fs::perms::owner_exec);
        const auto r = testing_support::spawn_and_capture(
            std::string(VOSK_BIN_DIR) + "/ktmain", {"2", "vosk"},
            testing_support::clean_environment({"VOSK_BACKEND=headless", "VOSK_DRIVE_C=" + (dir / "c").string(),
                                                "VOSK_DRIVE_D=" + (dir / "d").string(), "VOSK_START=D:\\KT\\", ktdir,
                                                "VOSK_MAX_VTIME=50"}));
        if (other >= 0) ::close(other);
        if (c.how == kReadOnly) fs::permissions(vosk, fs::perms::owner_all);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_FALSE(fs::exists(vosk / "kt.dat")) << c.what;
        EXPECT_FALSE(fs::exists(vosk / "ktsetup.dat")) << c.what;
        EXPECT_FALSE(fs::exists(vosk / "ktwrite.tmp")) << c.what;
    }
}

TEST_F(Replay, MissionWithoutItsFilesEndsWithOneLineAndNoResult) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string remove, cut, named;
        int code;
    };
    const Case cases[] = {
        {"no object map", {"3", "vosk"}, "d/KT/d003.lnd", "", "d003.lnd", 1},
        {"no height map", {"3", "vosk"}, "d/KT/d003.ktd", "", "d003.ktd", 1},
        {"object map cut short", {"3", "vosk"}, "", "d/KT/d003.lnd", "d003.lnd", 1},
        {"no such mission", {"99", "vosk"}, "", "", "d099.ktd", 1},
        // Not installed: the program's own quiet end, now with its reason.
        {"no setup file", {"2", "vosk"}, "c/vosk.cfg", "", "vosk.cfg", 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string name = "noworld-" + std::to_string(i++);
        if (!c.remove.empty()) remove_ = {c.remove};
        if (!c.cut.empty()) cut_ = {c.cut};
        const RunResult r = run(name, "", c.args);
        EXPECT_EQ(r.exit_code, c.code) << c.what;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_TRUE(r.frames.empty()) << c.what;
        EXPECT_FALSE(r.kt_written) << c.what;
    }
}

TEST_F(Replay, WithoutTheHandoverWordNothingRuns) {
    const RunResult r = run("noword", "", {"2"});
    EXPECT_NE(r.err.find("run kt2"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.frames.empty());
    EXPECT_FALSE(r.kt_written);
    EXPECT_TRUE(r.ktsetup.empty());
}

TEST_F(Replay, CapturesAtFixedPresentsAreTheSameEveryRun) {
    const std::string keys = "@20 down n\n@100 down right\n@200 up right\n@300 down f10\n";
    run("cap-a", keys, {"2", "vosk"}, "5,20,40");
    const fs::path a = last_dir_ / "cap";
    run("cap-b", keys, {"2", "vosk"}, "5,20,40");
    const fs::path b = last_dir_ / "cap";
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(a)) names.push_back(e.path().filename().string());
    ASSERT_GE(names.size(), 3u);
    for (const std::string& n : names) {
        ASSERT_TRUE(fs::exists(b / n)) << n;
        EXPECT_EQ(slurp(a / n), slurp(b / n)) << n;
    }
}

}  // namespace
