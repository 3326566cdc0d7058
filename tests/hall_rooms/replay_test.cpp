// Headless runs of the hall program on the demo data, and of kt2 running the
// hall and the mission program: saving, loading and erasing slots, a whole
// briefing, and a refit that outlives a mission.
//
// Key times leave each screen well over a second of machine time, since the
// hall drops the keys waiting when it enters a room.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/support/headless_run.h"
#include "tests/support/png_io.h"
#include "tests/support/replay.h"

namespace fs = std::filesystem;

namespace {

using Values = std::vector<int32_t>;

// Campaign values in file order: completed flags 0..15, armour, fuel, gun
// level, weapon selection, second level, ammunition 0..3, experience.
Values campaign(std::vector<int32_t> completed, int32_t armour, int32_t gun, int32_t weapon, int32_t second,
                Values ammo, int32_t experience) {
    completed.resize(16, 0);
    Values v = completed;
    for (int32_t x : {armour, 99, gun, weapon, second}) v.push_back(x);
    v.insert(v.end(), ammo.begin(), ammo.end());
    v.push_back(experience);
    return v;
}

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

Values le32_values(const std::string& bytes, size_t from) {
    Values v;
    for (size_t at = from; at + 4 <= bytes.size(); at += 4)
        v.push_back(pc::i32le(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
    return v;
}

std::string le32_bytes(const Values& values) {
    std::vector<uint8_t> out;
    for (int32_t v : values) pc::append_u32le(out, uint32_t(v));
    return std::string(out.begin(), out.end());
}

// A slot file as the data room writes it.
std::string slot_bytes(const std::string& name, Values first25) {
    std::string out = name;
    out.resize(32, '\0');
    first25.resize(25);
    return out + le32_bytes(first25);
}

class HallReplay : public testing_support::ReplayTest {
protected:
    HallReplay() : ReplayTest("hall-replay", {"vwd.dat", "kttech.ktf"}) {}
    void SetUp() override {
        ReplayTest::SetUp();
        if (!IsSkipped()) testing_support::copy_demo_drives(VOSK_DEMO_DIR, root_);
    }

    fs::path file(const std::string& name) const { return root_ / "c" / "VOSK" / name; }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const { return slurp(file(name)); }

    // Runs a program of the build with the demo drives and this key script.
    int run(const std::string& name, const std::string& keys, const std::vector<std::string>& extra_env = {}) {
        std::vector<std::string> env = testing_support::game_environment(root_, keys, "200");
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        return testing_support::replay_run(root_, program(name), {"vosk"}, env).exit_code;
    }
};

// The mission map starts on mission 3; Space there opens the hall screen on
// the DATA ROOM, whose menu starts on SAVE.
constexpr const char* kToDataRoom = "@400 tap space\n@800 tap space\n";

TEST_F(HallReplay, SaveQuitStartAgainAndLoad) {
    const Values saved = campaign({1, 0, 1}, 150, 1, 1, 1, {30, 7, 0, 0}, 777);
    put("Mission.ktd", le32_bytes(saved));
    // SAVE, Down twice in the editor to slot 2, the name "ace", Enter; F10.
    ASSERT_EQ(run("hall", std::string(kToDataRoom) +
                              "@1200 tap space\n@1300 tap down\n@1350 tap down\n"
                              "@1400 tap a\n@1420 tap c\n@1440 tap e\n@1500 tap enter\n@2300 tap f10\n"),
              0);
    const std::string slot = get("save002.ktd");
    ASSERT_EQ(slot.size(), 132u);
    EXPECT_EQ(std::string(slot.c_str()), "ACE");
    EXPECT_EQ(le32_values(slot, 32), Values(saved.begin(), saved.begin() + 25));
    EXPECT_FALSE(fs::exists(file("save000.ktd")));

    // Another campaign in both files, then LOAD slot 2: back on the map, F10.
    put("Mission.ktd", le32_bytes(campaign({}, 90, 0, 0, 0, {5, 0, 0, 0}, 333)));
    put("kttool.ktd", le32_bytes({120, 50, 2, 0, 2, 1, 1, 1, 1}));
    ASSERT_EQ(run("hall", std::string(kToDataRoom) + "@1200 tap down\n@1250 tap space\n@1300 tap down\n@1350 tap down\n"
                                                     "@1400 tap space\n@2500 tap f10\n"),
              0);
    EXPECT_EQ(get("kt.dat"), "-1");
    const Values now = le32_values(get("Mission.ktd"), 0);
    ASSERT_EQ(now.size(), 26u);
    EXPECT_EQ(Values(now.begin(), now.begin() + 25), Values(saved.begin(), saved.begin() + 25));
    // Experience is the hall's own (no mission of the campaign it replaced
    // was complete), neither the slot's campaign's nor the old file's.
    EXPECT_LT(now[25], 50);
    // The loaded equipment is what the hall hands on.
    EXPECT_EQ(le32_values(get("kttool.ktd"), 0), Values(saved.begin() + 16, saved.begin() + 25));
    EXPECT_EQ(get("save002.ktd"), slot);
}

TEST_F(HallReplay, LoadOfAnEmptySlotChangesNothing) {
    const std::string before = le32_bytes(campaign({1}, 150, 0, 0, 0, {30, 0, 0, 0}, 120));
    put("Mission.ktd", before);
    ASSERT_EQ(
        run("hall", std::string(kToDataRoom) + "@1200 tap down\n@1250 tap space\n@1300 tap space\n@2300 tap f10\n"), 0);
    // Back on the hall screen (not the map), where F10 ends the hall.
    EXPECT_EQ(get("kt.dat"), "-1");
    EXPECT_EQ(get("Mission.ktd"), before);
}

TEST_F(HallReplay, EraseDeletesOnlyTheChosenSlotAndEscKeepsIt) {
    const std::string one = slot_bytes("ONE", campaign({1}, 150, 0, 0, 0, {1, 0, 0, 0}, 0));
    const std::string two = slot_bytes("TWO", campaign({1, 1}, 150, 0, 0, 0, {2, 0, 0, 0}, 0));
    put("save001.ktd", one);
    put("save002.ktd", two);
    // ERASE; slot 2 and Esc; ERASE again, Up to slot 1 and Space; LEAVE.
    ASSERT_EQ(run("hall", std::string(kToDataRoom) +
                              "@1200 tap down\n@1250 tap down\n@1300 tap space\n@1400 tap down\n"
                              "@1420 tap down\n@1450 tap esc\n@1500 tap space\n@1550 tap up\n@1600 tap space\n"
                              "@1700 tap down\n@1750 tap space\n@2600 tap f10\n"),
              0);
    EXPECT_EQ(get("kt.dat"), "-1");
    EXPECT_FALSE(fs::exists(file("save001.ktd")));
    EXPECT_EQ(get("save002.ktd"), two);
}

TEST_F(HallReplay, SlotWithLevelsOutOfRangeLoadsThemAsZero) {
    // Gun level 9, weapon selection 7, second level -2.
    put("save000.ktd", slot_bytes("BAD", campaign({1}, 150, 9, 7, -2, {30, 4, 0, 0}, 0)));
    // LOAD slot 0; the map again; the TECHNICAL ROOM (Left, Space), Esc; F10.
    ASSERT_EQ(
        run("hall", std::string(kToDataRoom) + "@1200 tap down\n@1250 tap space\n@1300 tap space\n@2500 tap space\n"
                                               "@2900 tap left\n@3000 tap space\n@3700 tap esc\n@4500 tap f10\n"),
        0);
    const Values tool = le32_values(get("kttool.ktd"), 0);
    ASSERT_EQ(tool.size(), 9u);
    EXPECT_EQ(Values(tool.begin() + 2, tool.end()), Values({0, 0, 0, 30, 4, 0, 0}));
    // Load 30 x 50 + 4 x 60 + 200 - 500 + 990 = 2430: armour 151.
    EXPECT_EQ(tool[0], 151);
}

// Room pictures, frames and palettes that are missing or cut short: the
// rooms draw what they have and are left as always.
TEST_F(HallReplay, RoomsRunWithMissingOrShortFiles) {
    const std::string data_room =
        std::string(kToDataRoom) + "@1200 tap down\n@1250 tap down\n@1300 tap down\n@1350 tap space\n@2200 tap f10\n";
    const std::string tech_room =
        "@400 tap space\n@800 tap left\n@900 tap space\n@1600 tap down\n@1650 tap space\n"
        "@1700 tap right\n@1750 tap space\n@1800 tap esc\n@2600 tap f10\n";
    struct Case {
        const char* file;
        bool cut;  // cut to half its size, else removed
        const std::string& keys;
    };
    const Case cases[] = {
        {"ktdata.ktf", false, data_room}, {"ktdata.ktf", true, data_room},  {"ktdata.dat", false, data_room},
        {"ktdata.pal", false, data_room}, {"kttech.ktf", false, tech_room}, {"kttech.ktf", true, tech_room},
        {"kttech.dat", true, tech_room},  {"hall.dat", false, tech_room},
    };
    const fs::path kt = root_ / "d" / "KT";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.cut ? " cut short" : " missing"));
        const std::string whole = slurp(kt / c.file);
        if (c.cut) std::ofstream(kt / c.file, std::ios::binary) << whole.substr(0, whole.size() / 2);
        else fs::remove(kt / c.file);
        fs::remove(file("kt.dat"));
        EXPECT_EQ(run("hall", c.keys), 0);
        EXPECT_EQ(get("kt.dat"), "-1");
        std::ofstream(kt / c.file, std::ios::binary) << whole;
    }
}

// The BRIEFING ROOM is one Right from the DATA ROOM and MISSION PLAY one
// further; MISSION PLAY launches only after a briefing.
TEST_F(HallReplay, BriefingEndsOnItsKeysOrByItselfAndCountsAsSeen) {
    struct Case {
        const char* name;
        const char* in_briefing;  // keys while the briefing runs
        const char* launch;       // then Right and Space on the hall screen
    };
    const Case cases[] = {
        {"by itself after 3000 frames", "", "@6000 tap right\n@6100 tap space\n"},
        {"F10", "@2000 tap f10\n", "@2500 tap right\n@2600 tap space\n"},
        {"Shift+D (the code of F10)", "@2000 down lshift\n@2005 tap d\n@2020 up lshift\n",
         "@2500 tap right\n@2600 tap space\n"},
        {"Space", "@2000 tap space\n", "@2500 tap right\n@2600 tap space\n"},
        // Had X ended it, the Space would enter the briefing again.
        {"other keys do nothing", "@1500 tap x\n@1600 tap d\n@1700 tap left\n@2000 tap space\n",
         "@2500 tap right\n@2600 tap space\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file("kt.dat"));
        EXPECT_EQ(
            run("hall", std::string("@400 tap space\n@800 tap right\n@900 tap space\n") + c.in_briefing + c.launch), 0);
        EXPECT_EQ(get("kt.dat"), "3");
    }
}

// Present 800 falls in the frame loop of mission 3's briefing.  Without its
// palette the briefing is shown in the hall's colours; the fade before it
// has left the target palette black.
TEST_F(HallReplay, BriefingWithoutItsPaletteIsNotBlack) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "with bm003.pal" : "without bm003.pal");
        if (!keep) fs::remove(root_ / "d" / "KT" / "bm003.pal");
        fs::remove_all(root_ / "cap");
        fs::create_directories(root_ / "cap");
        ASSERT_EQ(run("hall", "@400 tap space\n@800 tap right\n@900 tap space\n@2500 tap f10\n@3500 tap f10\n",
                      {"VOSK_CAPTURE=" + (root_ / "cap").string(), "VOSK_CAPTURE_AT=800"}),
                  0);
        testing_support::RgbImage picture;
        ASSERT_TRUE(testing_support::read_png((root_ / "cap" / "000800.png").string(), picture));
        int lit = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = picture.at(x, y);
                if (p[0] + p[1] + p[2] > 120) ++lit;
            }
        EXPECT_GT(lit, picture.width * picture.height / 3);
    }
}

// kt2 with the real hall and mission program: a refit in the TECHNICAL ROOM
// (weapon 0 from 20 to 22 rounds), MISSION PLAY after the briefing, the
// mission won or failed, and in the hall again the campaign is saved to slot
// 0, which shows what the hall holds.
TEST_F(HallReplay, RefitOutlivesTheMissionWonOrFailed) {
    for (const char* p : {"kt2", "title", "hall", "ktmain"})
        if (!fs::exists(fs::path(VOSK_BIN_DIR) / p)) GTEST_SKIP() << p << " is not built";
    struct Case {
        const char* name;
        bool one_target;  // mission 3 with one small target where the first missile strikes
        const char* mission_keys;
        int32_t completed3;
    };
    const Case cases[] = {
        {"failed (F10, then Y to go on)", false, "@20 down y\n@200 down f10\n", 0},
        // Alt held from the start: one missile at the first step.
        {"won", true, "@50 down lalt\n", 1},  // last: its land file stays changed
    };
    const std::string hall_first =
        "[hall:1]\n@400 tap space\n"
        // TECHNICAL ROOM: Down to weapon 0, Space, Right twice, Space, Esc.
        "@800 tap left\n@900 tap space\n@1600 tap down\n@1650 tap space\n@1700 tap right\n@1750 tap right\n"
        "@1800 tap space\n@1900 tap esc\n"
        // BRIEFING ROOM, ended with Space; MISSION PLAY.
        "@2600 tap right\n@2650 tap right\n@2700 tap space\n@3500 tap space\n@4300 tap right\n@4400 tap space\n";
    const std::string hall_again =
        "[hall:2]\n@400 tap space\n@800 tap space\n@1200 tap space\n@1300 tap w\n@1400 tap enter\n@2300 tap f10\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_ / "c" / "VOSK");
        fs::create_directories(root_ / "c" / "VOSK");
        // The object file keeps its header and grid; its records give way
        // to one target of kind 11 (3 hit points, at its recorded height)
        // 700 ahead of the start, with the model of the file's first target.
        const fs::path land = root_ / "d" / "KT" / "d003.lnd";
        if (c.one_target) {
            std::string objects = testing_support::file_text(land);
            int32_t record[8] = {0};
            for (size_t at = 1080 + 256 * 256; at + 32 <= objects.size() && record[0] < 100; at += 32)
                for (size_t k = 0; k < 8; ++k)
                    record[k] = pc::i32le(reinterpret_cast<const uint8_t*>(objects.data()) + at + 4 * k);
            ASSERT_GE(record[0], 100);
            objects.resize(1080 + 256 * 256);
            objects += le32_bytes({111, record[1], 10700, 10000, 1000, 0, 0, 0});
            std::ofstream(land, std::ios::binary | std::ios::trunc) << objects;
        }
        fs::create_directories(root_ / "bin");
        for (const char* p : {"title", "hall", "ktmain"})
            if (!fs::exists(root_ / "bin" / p)) fs::create_symlink(fs::path(VOSK_BIN_DIR) / p, root_ / "bin" / p);

        const std::string keys = "[title:1]\n@50 tap enter\n" + hall_first + "[ktmain]\n" + c.mission_keys +
                                 hall_again + "[title:2]\n@50 tap esc\n";
        ASSERT_EQ(run("kt2", keys, {"VOSK_BIN=" + (root_ / "bin").string(), "VOSK_MAX_VTIME=300"}), 0);
        const std::string slot = get("save000.ktd");
        ASSERT_EQ(slot.size(), 132u);
        EXPECT_EQ(std::string(slot.c_str()), "W");
        const Values v = le32_values(slot, 32);
        EXPECT_EQ(v[3], c.completed3);
        // Weapon 0 refitted to 22 rounds: load 22 x 50 + 200 - 500 + 990 =
        // 1790, armour 200 x 8210 / 10000 = 164.
        EXPECT_EQ(Values(v.begin() + 16, v.end()), Values({164, 99, 0, 0, 0, 22, 0, 0, 0}));
    }
}

// The name editor with the longest name, 26 letters: the shown picture
// (the last one, when machine time runs out) is compared with the room as
// it opens the editor, in the rows of slot 0 (names at x 164, 10 pixels a
// letter, the caret bar just after the name, up to x 431).
TEST_F(HallReplay, LongestNameFitsTheListAndLeavesNothingBehind) {
    auto shown = [&](const std::string& name, const std::string& keys) {
        const fs::path dir = root_ / name;
        fs::create_directories(dir);
        fs::copy(root_ / "c", dir / "c", fs::copy_options::recursive);
        fs::copy(root_ / "d", dir / "d", fs::copy_options::recursive);
        const auto env =
            testing_support::game_environment(dir, std::string(kToDataRoom) + "@1200 tap space\n" + keys, "22", "1");
        testing_support::spawn_and_wait(std::string(VOSK_BIN_DIR) + "/hall", {"vosk"},
                                        testing_support::clean_environment(env));
        testing_support::RgbImage image;
        EXPECT_TRUE(testing_support::read_png((dir / "cap" / "last.png").string(), image)) << name;
        return image;
    };
    std::string typed, erased;
    for (int k = 0; k < 26; ++k) typed += "@" + std::to_string(1300 + 20 * k) + " tap w\n";
    erased = typed + "@1900 tap backspace\n@1940 tap backspace\n@1980 tap backspace\n";
    const auto before = shown("before", "");
    const auto full = shown("full", typed);
    const auto shorter = shown("shorter", erased);
    ASSERT_EQ(before.height, full.height);
    ASSERT_EQ(before.height, shorter.height);
    const int top = (before.height - 400) / 2;  // the page is shown centred
    auto same = [&](const testing_support::RgbImage& a, int x0, int x1) {
        int differing = 0;
        for (int y = 132; y < 150; ++y)
            for (int x = x0; x < x1; ++x) differing += std::memcmp(a.at(x, top + y), before.at(x, top + y), 3) != 0;
        return differing;
    };
    // All 26 letters are shown, and nothing of them or the caret beyond the
    // list (the menu plates begin there).
    EXPECT_GT(same(full, 404, 424), 20);
    EXPECT_EQ(same(full, 432, 640), 0);
    // Letters taken back (two at least) leave no letter or caret bar behind.
    EXPECT_EQ(same(shorter, 164 + 10 * 24 + 9, 640), 0);
    EXPECT_GT(same(shorter, 164, 164 + 10 * 24), 100);
}

}  // namespace
