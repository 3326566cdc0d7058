// The real ktboss, headless on a copy of the demo drives: a won fight
// against a small test-made boss, the pause menu's answers, the failure
// screen's, refused arena files, and kt2 taking the hall's 10 to the fight
// and the fight's win to the ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/support/headless_run.h"
#include "tests/support/png_io.h"
#include "tests/support/replay.h"
#include "tests/support/stand_ins.h"

namespace fs = std::filesystem;

namespace {

using testing_support::file_bytes;
using testing_support::le32_values;
using testing_support::write_le32_values;

struct Record {
    int32_t code, model, x, y, z, heading, roll, pitch;
};

// boss.lnd: the 1080-byte header, the 256 x 256 tile codes, the records.
void write_arena(const fs::path& p, const std::vector<Record>& records) {
    std::vector<uint8_t> b(1080 + 65536, 0);
    for (const Record& r : records) {
        const int32_t v[8] = {r.code, r.model, r.x, r.y, r.z, r.heading, r.roll, r.pitch};
        const auto* bytes = reinterpret_cast<const uint8_t*>(v);
        b.insert(b.end(), bytes, bytes + sizeof v);
    }
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Three small parts (100 hit points each, 300 in the pool) just ahead of
// the start, where the first step of a missile launched at once strikes.
const std::vector<Record> kSmallBoss = {
    {111, 11, 12300, 12300, 4950, 0, 0, 0},
    {111, 11, 12300, 12300, 4950, 0, 0, 0},
    {111, 11, 12300, 12300, 4950, 0, 0, 0},
};

// Weapon 3 (350 damage) with five rounds: one hit empties the pool.
const std::vector<int32_t> kHeavyMissiles = {200, 99, 0, 3, 0, 0, 0, 0, 5};
// Mission 3 done, 1234 experience.
const std::vector<int32_t> kCampaign = {0, 0, 0, 1,   0,  0, 0, 0, 0,  0, 0, 0, 0,
                                        0, 0, 0, 200, 99, 0, 0, 0, 20, 0, 0, 0, 1234};

const char* const kLaunch = "@50 down lalt\n@60 up lalt\n";

// The same pool a little further ahead and lower: the default loadout
// (weapon 0, 50 damage) empties it with a missile every 0.8 s.
const std::vector<Record> kReachableBoss = {
    {111, 11, 13500, 13500, 4000, 0, 0, 0},
    {111, 11, 13500, 13500, 4000, 0, 0, 0},
    {111, 11, 13500, 13500, 4000, 0, 0, 0},
};

std::string launches_every_800ms() {
    std::string keys;
    for (int t = 50; t <= 930; t += 80)
        keys += "@" + std::to_string(t) + " down lalt\n@" + std::to_string(t + 10) + " up lalt\n";
    return keys;
}

using testing_support::ReplayRun;

class BossReplay : public testing_support::ReplayTest {
protected:
    BossReplay() : ReplayTest("ktboss", {"boss.lnd"}) {}

    std::vector<std::string> environment(const fs::path& dir, const std::string& keys, const std::string& vtime,
                                         const std::string& capture_at) {
        return testing_support::game_environment(dir, keys, vtime, capture_at);
    }

    ReplayRun run(const fs::path& dir, const std::string& keys, std::vector<std::string> args = {"vosk"},
                  const std::string& capture_at = "", const std::string& vtime = "300") {
        return testing_support::replay_run(dir, program("ktboss"), args, environment(dir, keys, vtime, capture_at));
    }

    fs::path small_boss(const std::string& name) {
        const fs::path dir = prepare(name);
        write_arena(dir / "d" / "KT" / "boss.lnd", kSmallBoss);
        write_le32_values(campaign_dir(dir) / "kttool.ktd", kHeavyMissiles);
        write_le32_values(campaign_dir(dir) / "mission.ktd", kCampaign);
        return dir;
    }
};

// Bright pixels (any component above 100) in a band of rows of a capture.
int bright_pixels(const fs::path& png, int row0, int row1) {
    testing_support::RgbImage image;
    if (!testing_support::read_png(png.string(), image)) return -1;
    int n = 0;
    for (int y = row0; y < row1 && y < int(image.height); ++y)
        for (int x = 0; x < int(image.width); ++x) {
            const uint8_t* p = &image.rgb[(size_t(y) * image.width + size_t(x)) * 3];
            n += (p[0] > 100 || p[1] > 100 || p[2] > 100) ? 1 : 0;
        }
    return n;
}

TEST_F(BossReplay, WonFightMarksTheStageAndHandsBackZero) {
    struct Case {
        std::vector<std::string> args;
        int flag;  // completed flag the win sets, -1 none
    };
    const Case cases[] = {
        {{"vosk"}, 0},       // as kt2 starts it
        {{"3", "vosk"}, 3},  // the first argument is the stage number
        {{"2", "x", "vosk"}, 2},
        {{"20", "vosk"}, -1},  // no such flag: none is set, nothing is overrun
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path dir = small_boss("won" + std::to_string(n++));
        const ReplayRun r = run(dir, kLaunch, c.args, n == 1 ? "200" : "");
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.kt, "0");
        ASSERT_EQ(r.progress.size(), 26u);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(r.progress[size_t(i)], (i == c.flag || i == 3) ? 1 : 0) << i;
        EXPECT_EQ(r.progress[25], 1234);  // no experience for the boss
        EXPECT_EQ(r.progress[16], 200);
        EXPECT_EQ(r.progress[19], 3);  // the equipment file's values, saved
        EXPECT_EQ(r.ktsetup.size(), 88u);
        if (n == 1) {
            // The statistics screen: the picture and the captions stand out
            // of the red last frame.
            EXPECT_GT(bright_pixels(dir / "cap" / "000200.png", 60, 110), 1000);
            EXPECT_GT(bright_pixels(dir / "cap" / "000200.png", 220, 320), 500);
        }
    }
}

// The demo fight as built, with the default loadout (no equipment or
// campaign file), flown as a player would: only the cockpit, the arrow keys,
// the gun and the missiles, no key pressed or let go on a world step.  Down
// brings the fortress's eye onto the sight, missiles go when the lock
// arrows frame it and the gun is held while the eye sits on the sight, with
// a tap of Up now and then to keep it there; over the fortress Down levels
// out, the aircraft flies on and turns back with Left, and a second run at
// the eye ends the fight in about 40 s.  The times were found by trying; a
// change to the flight, the homing or the arena means finding them again.
TEST_F(BossReplay, DemoFightIsWonFromTheCockpitInUnderThreeMinutes) {
    const struct {
        int at, hundredths;
        const char* key;
    } holds[] = {
        {97, 34, "down"},   {713, 12, "lalt"},    {853, 538, "space"}, {1093, 12, "lalt"},  {1187, 12, "up"},
        {1331, 14, "up"},   {1459, 12, "lalt"},   {1583, 128, "down"}, {2911, 598, "left"}, {3557, 74, "up"},
        {3671, 12, "lalt"}, {3703, 694, "space"}, {3719, 20, "left"},  {3949, 14, "up"},    {4049, 12, "lalt"},
    };
    std::vector<std::pair<int, std::string>> events;
    for (const auto& h : holds) {
        events.emplace_back(h.at, std::string("down ") + h.key);
        events.emplace_back(h.at + h.hundredths, std::string("up ") + h.key);
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string keys;
    for (const auto& e : events) {
        ASSERT_NE(e.first % 6, 0) << e.first << " falls on a world step";
        keys += "@" + std::to_string(e.first) + " " + e.second + "\n";
    }
    const fs::path dir = prepare("demo_win");
    // Three minutes of game time, then the time limit would end the run.
    const ReplayRun r = run(dir, keys, {"vosk"}, "", "180");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.kt, "0");
    ASSERT_EQ(r.progress.size(), 26u);
    EXPECT_EQ(r.progress[0], 1);  // the fight's completed flag
}

TEST_F(BossReplay, PauseMenuAnswers) {
    struct Case {
        const char* keys;
        const char* kt;
    };
    const Case cases[] = {
        // Down moves, Enter confirms: restart, end mission, end game.
        {"@100 down esc\n@110 up esc\n@200 down down\n@210 up down\n@300 down enter\n@310 up enter\n", "1"},
        {"@100 down esc\n@110 up esc\n@200 down down\n@210 up down\n@250 down down\n@260 up down\n"
         "@300 down enter\n@310 up enter\n",
         "2"},
        // Up from the first entry wraps to "end game".
        {"@100 down esc\n@110 up esc\n@200 down up\n@210 up up\n@300 down enter\n@310 up enter\n", "3"},
        // Esc inside the menu is no answer, Space neither; Enter then takes
        // the entry chosen.
        {"@100 down esc\n@110 up esc\n@150 down esc\n@160 up esc\n@200 down down\n@210 up down\n"
         "@250 down space\n@260 up space\n@300 down enter\n@310 up enter\n",
         "1"},
        // "continue mission", then F10 in the fight and N on the failure screen.
        {"@100 down esc\n@110 up esc\n@200 down enter\n@210 up enter\n@400 down f10\n@420 up f10\n"
         "@600 down n\n@610 up n\n",
         "5"},
        // F10 leaves the menu (as "continue"); it does not end the fight.
        {"@100 down esc\n@110 up esc\n@200 down f10\n@210 up f10\n@400 down esc\n@410 up esc\n"
         "@500 down up\n@510 up up\n@600 down enter\n@610 up enter\n",
         "3"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path dir = prepare("menu" + std::to_string(n++));
        const ReplayRun r = run(dir, c.keys);
        EXPECT_EQ(r.exit_code, 0) << c.keys << r.err;
        EXPECT_EQ(r.kt, c.kt) << c.keys;
        EXPECT_TRUE(r.progress.empty() || r.progress[0] == 0);  // nothing won
        EXPECT_EQ(r.ktsetup.size(), 88u);
    }
}

TEST_F(BossReplay, FailureScreenAnswers) {
    {
        const fs::path dir = prepare("fail_yes");
        const ReplayRun r = run(dir, "@100 down f10\n@120 up f10\n@400 down y\n@410 up y\n");
        EXPECT_EQ(r.kt, "4");
    }
    {
        // No answer for 120 seconds: 5.
        const fs::path dir = prepare("fail_none");
        const ReplayRun r = run(dir, "@100 down f10\n@120 up f10\n", {"vosk"}, "", "400");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.kt, "5");
    }
}

// Arenas the fight cannot be had on: no boss, or nothing to destroy (the
// first frame would be a win).
TEST_F(BossReplay, ArenaWithoutItsThreePartsOrATargetIsRefused) {
    struct Case {
        const char* name;
        int kind;  // 0 missing, 1 short, 2 two parts only, 3 no target
        const char* reason;
    };
    const Case cases[] = {{"missing", 0, "is missing"},
                          {"short", 1, "three ground objects"},
                          {"two_parts", 2, "three ground objects"},
                          {"no_target", 3, "no target"}};
    for (const Case& c : cases) {
        const fs::path dir = prepare(c.name);
        const fs::path lnd = dir / "d" / "KT" / "boss.lnd";
        if (c.kind == 0) fs::remove(lnd);
        if (c.kind == 1) fs::resize_file(lnd, 2000);
        if (c.kind == 2)
            write_arena(lnd, {{107, 10, 19500, 19500, 0, 0, 0, 0},
                              {107, 11, 17500, 22000, 0, 0, 0, 0},
                              {1, 0, 24000, 24000, 3000, 0, 0, 0}});
        if (c.kind == 3) {
            // The demo arena with every code above 100 lowered by 100.
            std::vector<uint8_t> b = file_bytes(lnd);
            for (size_t at = 1080 + 65536; at + 32 <= b.size(); at += 32) {
                const int32_t code = pc::i32le(&b[at]);
                if (code > 100) pc::put_u32le(&b[at], uint32_t(code - 100));
            }
            std::ofstream(lnd, std::ios::binary)
                .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        }
        write_le32_values(campaign_dir(dir) / "mission.ktd", kCampaign);
        const ReplayRun r = run(dir, "", {"vosk"}, "", "60");
        EXPECT_EQ(r.exit_code, 1) << c.name;
        EXPECT_FALSE(r.kt_written) << c.name;        // kt2 goes back to the hall
        EXPECT_EQ(r.progress, kCampaign) << c.name;  // nothing marked done
        // The refusal's line names the file (a short file also gets the
        // map reader's own line before it).
        const size_t last = r.err.rfind('\n', r.err.size() - 2);
        const std::string line = r.err.substr(last == std::string::npos ? 0 : last + 1);
        EXPECT_NE(line.find("boss.lnd"), std::string::npos) << r.err;
        EXPECT_NE(line.find(c.reason), std::string::npos) << r.err;
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), c.kind == 1 ? 2 : 1) << r.err;
    }
}

// kt2: the hall's 10 starts the fight after its film; the win plays the
// epilogue and the staff roll and starts over.
TEST_F(BossReplay, SequencerTakesTheHallsTenToTheFightAndTheWinToTheEnding) {
    // kt2 deletes kttool.ktd when it starts: the default loadout fights.
    const fs::path dir = prepare("kt2");
    write_arena(dir / "d" / "KT" / "boss.lnd", kReachableBoss);
    // Every program is the logging stub; ktboss becomes the real one.
    testing_support::StandIns programs(dir);
    programs.stubs({"vosk", "prologue", "title", "hall", "mofli", "ktboss", "epilogue", "staff"});
    programs.real("ktboss");
    std::vector<std::string> env = environment(dir, "[ktboss]\n" + launches_every_800ms(), "400", "");
    env.push_back("SEQ_STUB_TITLE=0,2");
    env.push_back("SEQ_STUB_HALL=10");
    const testing_support::ProgramRun run = programs.run("kt2", env);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::vector<std::string> log = programs.log();
    auto at = std::find(log.begin(), log.end(), "ktboss vosk");
    ASSERT_NE(at, log.end());
    ASSERT_GE(log.end() - at, 3);
    EXPECT_EQ(at[1], "epilogue vosk");
    EXPECT_EQ(at[2], "staff vosk");
    EXPECT_EQ(at[-1].rfind("mofli ", 0), 0u) << at[-1];
    EXPECT_EQ(std::find(log.begin(), log.end(), "hall vosk") < at, true);
}

// The whole road with the real title, hall and fight: a saved campaign with
// six missions done is loaded in the hall's data room, the map announces the
// final mission, MISSION PLAY hands 10 to kt2, and the fight, won, leads to
// the ending.  The films and the ending are logging stand-ins.
TEST_F(BossReplay, HallsFinalMissionLeadsThroughKt2ToTheFightAndTheEnding) {
    const fs::path build_bin = VOSK_BIN_DIR;
    const fs::path demo = VOSK_DEMO_DIR;
    for (const char* p : {"kt2", "title", "hall", "ktboss", "seq_stub_stage"})
        if (!fs::exists(build_bin / p)) GTEST_SKIP() << p << " is not built";
    if (!fs::exists(demo / "d" / "KT" / "kttech.ktf")) GTEST_SKIP() << "hall data not built";
    const fs::path dir = prepare("road");
    write_arena(dir / "d" / "KT" / "boss.lnd", kReachableBoss);
    // Slot 0, "END": missions 0..5 done, the default loadout.
    {
        std::vector<uint8_t> slot(32, 0);
        slot[0] = 'E', slot[1] = 'N', slot[2] = 'D';
        std::vector<int32_t> v = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 99, 0, 0, 0, 20, 0, 0, 0};
        const auto* b = reinterpret_cast<const uint8_t*>(v.data());
        slot.insert(slot.end(), b, b + v.size() * 4);
        std::ofstream(campaign_dir(dir) / "save000.ktd", std::ios::binary)
            .write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
    }
    testing_support::StandIns programs(dir);
    programs.stubs({"vosk", "prologue", "title", "hall", "mofli", "ktboss", "epilogue", "staff"});
    for (const char* p : {"title", "hall", "ktboss"}) programs.real(p);
    // Title: start.  Hall: Space on the map, Space into the DATA ROOM, LOAD,
    // slot 0; back on the map the final mission is announced (Space), then
    // Right twice to MISSION PLAY.  Fight: a missile every 0.8 s.  Then the
    // title again, left with Esc.
    const std::string keys =
        "[title:1]\n@50 tap enter\n"
        "[hall]\n@400 tap space\n@800 tap space\n@1200 tap down\n@1250 tap space\n"
        "@1300 tap space\n@2300 tap space\n@3100 tap right\n@3200 tap right\n"
        "@3300 tap space\n"
        "[ktboss]\n" +
        launches_every_800ms() + "[title:2]\n@50 tap esc\n";
    const testing_support::ProgramRun run = programs.run("kt2", environment(dir, keys, "300", ""));
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::vector<std::string> log = programs.log();
    std::string all;
    for (const std::string& line : log) all += line + "\n";
    const auto hall = std::find(log.begin(), log.end(), "hall vosk");
    const auto fight = std::find(log.begin(), log.end(), "ktboss vosk");
    ASSERT_NE(hall, log.end()) << all;
    ASSERT_LT(hall, fight) << all;
    // The hall ran once: its 10 went straight to the fight (after the films).
    EXPECT_EQ(std::count(log.begin(), log.end(), "hall vosk"), 1) << all;
    for (auto at = hall + 1; at < fight; ++at) EXPECT_EQ(at->rfind("mofli ", 0), 0u) << all;
    ASSERT_GE(log.end() - fight, 3) << all;
    EXPECT_EQ(fight[1], "epilogue vosk") << all;
    EXPECT_EQ(fight[2], "staff vosk") << all;
}

}  // namespace
