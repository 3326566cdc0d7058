// Whole headless runs: the stand-in programs on their own, and kt2 running
// the campaign loop with the programs that are built.  Every program in the
// run's program folder is a link to a logging stub, which then becomes the
// real program when it is built, so the log shows each command kt2 ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/support/scratch.h"
#include "tests/support/stand_ins.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = VOSK_BIN_DIR;
const std::string kDemo = VOSK_DEMO_DIR;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A temporary machine: drive C with the campaign folder, a program folder.
class Machine {
public:
    Machine() {
        fs::create_directories(root_ / "c" / "VOSK");
        fs::path cfg = fs::path(kDemo) / "c" / "vosk.cfg";
        if (fs::exists(cfg)) {
            fs::copy_file(cfg, root_ / "c" / "vosk.cfg");
        } else {
            std::string rec = "C:\\VOSK";
            rec.resize(80, ' ');
            rec += std::string(4, '\0') + "# ";
            std::ofstream(root_ / "c" / "vosk.cfg", std::ios::binary) << rec;
        }
        env_ = {
            {"VOSK_BACKEND", "headless"},
            {"VOSK_DRIVE_C", (root_ / "c").string()},
            {"VOSK_DRIVE_D", (fs::path(kDemo) / "d").string()},
            {"VOSK_START", "D:\\KT\\"},
            {"KTDIR", "C:\\VOSK\\"},
            {"VOSK_KEYS", (root_ / "keys.txt").string()},
            {"VOSK_MAX_VTIME", "120"},
        };
        std::ofstream(root_ / "keys.txt");
    }

    const fs::path& root() const { return root_; }
    fs::path bin() const { return programs_.bin(); }
    fs::path campaign(const std::string& name) const { return root_ / "c" / "VOSK" / name; }
    void set(const std::string& var, const std::string& value) { env_[var] = value; }
    void keys(const std::string& script) { std::ofstream(root_ / "keys.txt") << script; }

    // A program of the run: a link to the logging stub; it becomes the real
    // program when that is built, unless forced to stay a stub.
    // Returns whether the real program is used.
    bool install(const std::string& name, bool stub_only = false) {
        programs_.stubs({name});
        return !stub_only && programs_.real(name);
    }

    // Runs a program of the build folder; returns its exit status.
    int run(const std::string& program, const std::vector<std::string>& args = {}) {
        std::vector<std::string> env;
        for (const auto& [k, v] : env_) env.push_back(k + "=" + v);
        last_ = programs_.run(program, env, args);
        return last_.exit_code;
    }
    std::string output() const { return last_.out + last_.err; }
    std::vector<std::string> log() const { return programs_.log(); }

private:
    testing_support::TempFolder folder_{"kt2-run"};
    fs::path root_ = folder_.path();
    testing_support::StandIns programs_{root_};
    testing_support::ProgramRun last_;
    std::map<std::string, std::string> env_;
};

// ---------------------------------------------------------------- stand-ins
TEST(SequencerTitleStandIn, KeysChooseTheResult) {
    struct Case {
        const char* keys;
        const char* result;  // nullptr: no result file
    };
    const std::vector<Case> cases = {
        {"@20 tap enter\n", "0"},
        {"@20 tap down\n@40 tap enter\n", "1"},
        {"@20 tap down\n@40 tap down\n@60 tap enter\n", "2"},
        {"@20 tap down\n@40 tap down\n@60 tap down\n@80 tap enter\n", "0"},  // wraps round
        {"@20 tap up\n@40 tap enter\n", "2"},
        {"@20 tap esc\n", "2"},
        {"@20 tap space\n@40 tap x\n@60 tap enter\n", "0"},  // other keys do nothing
        {"", nullptr},                                       // nobody at the keys: no choice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Machine m;
        m.keys(c.keys);
        EXPECT_EQ(m.run("title", {"vosk"}), 0) << m.output();
        if (c.result) {
            EXPECT_EQ(read_text(m.campaign("kt.dat")), c.result);
        } else {
            EXPECT_FALSE(fs::exists(m.campaign("kt.dat")));
        }
    }
}

TEST(SequencerShortScreens, EndByThemselvesOrOnAKey) {
    for (const char* program : {"prologue", "epilogue", "staff"}) {
        for (const char* keys : {"", "@30 tap space\n"}) {
            SCOPED_TRACE(std::string(program) + " keys: " + keys);
            Machine m;
            m.keys(keys);
            m.set("VOSK_MAX_VTIME", "30");  // well past the few seconds they show
            EXPECT_EQ(m.run(program, {"vosk"}), 0) << m.output();
            EXPECT_FALSE(fs::exists(m.campaign("kt.dat")));
        }
    }
}

// ---------------------------------------------------------------- kt2
// Title -> hall (stub) -> mission 2 -> hall -> title -> opening again ->
// title -> quit.  Programs that are not built yet are reported and skipped.
TEST(SequencerRun, CampaignLoopEndsAtTheTitleQuit) {
    Machine m;
    std::map<std::string, bool> present;
    for (const char* p : {"vosk", "prologue", "title", "mofli", "epilogue", "staff"}) {
        present[p] = fs::exists(fs::path(kBin) / p);
        if (present[p]) m.install(p);
    }
    m.install("hall", /*stub_only=*/true);
    m.set("SEQ_STUB_HALL", "2,-1");
    m.install("ktmain", true);
    m.set("SEQ_STUB_KTMAIN", "0");
    // The title: start; then the opening again; then quit.
    m.keys(
        "[title:1]\n@50 tap enter\n"
        "[title:2]\n@50 tap down\n@70 tap enter\n"
        "[title:3]\n@50 tap down\n@70 tap down\n@90 tap enter\n");
    std::ofstream(m.campaign("save001.ktd")) << "slot";
    std::ofstream(m.campaign("kt.dat")) << "0";  // stale: must not be read

    int status = m.run("kt2");
    EXPECT_EQ(status, 0) << m.output();

    auto when = [&](const char* p, std::vector<std::string> lines) {
        return present[p] ? lines : std::vector<std::string>{};
    };
    auto cat = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const auto opening = cat({when("vosk", {"vosk"}), when("prologue", {"prologue vosk"})});
    std::vector<std::string> log = m.log();
    const auto head =
        cat({opening, {"title vosk", "hall vosk"}, when("mofli", {"mofli /start.seq 0 32"}), {"ktmain 2 vosk"}});
    // A won mission 2: its own film and the end film, then the hall again.
    const auto tail = cat({when("mofli", {"mofli /mic.seq 0 48", "mofli /end.seq 0 160"}),
                           {"hall vosk", "title vosk"},
                           opening,
                           {"title vosk"}});
    EXPECT_EQ(log, cat({head, tail})) << m.output();

    // Programs that are not there are named on the terminal, one line each.
    for (const auto& [p, is_there] : present) {
        if (!is_there) {
            EXPECT_NE(m.output().find("the program " + p + " "), std::string::npos) << p;
            EXPECT_NE(m.output().find("is missing from " + m.bin().string()), std::string::npos) << p;
        }
    }
    EXPECT_FALSE(fs::exists(m.campaign("kt.dat")));
    EXPECT_FALSE(fs::exists(m.campaign("Mission.ktd")));
    EXPECT_FALSE(fs::exists(m.campaign("kttool.ktd")));
    EXPECT_TRUE(fs::exists(m.campaign("save001.ktd")));
}

// The same road with the real mission program on the demo data: it is left
// through its pause menu ("end mission"); should it not end by itself within
// a minute of virtual time, it leaves no result, which leads back to the hall
// without a film all the same.
TEST(SequencerRun, RealMissionProgramHandsBackToTheHall) {
    if (!fs::exists(fs::path(kBin) / "ktmain")) GTEST_SKIP() << "ktmain is not built";
    Machine m;
    for (const char* p : {"vosk", "prologue", "title", "mofli", "ktmain"}) {
        if (fs::exists(fs::path(kBin) / p)) m.install(p);
    }
    m.install("hall", /*stub_only=*/true);
    m.set("SEQ_STUB_HALL", "2,-1");
    m.set("SEQ_STUB_VTIME_KTMAIN", "60");
    m.set("VOSK_MAX_VTIME", "300");
    m.keys(
        "[title:1]\n@50 tap enter\n"
        "[title:2]\n@50 tap esc\n"
        "[ktmain]\n@1000 down esc\n@1030 up esc\n@1200 down down\n@1230 up down\n"
        "@1300 down down\n@1330 up down\n@1400 down space\n@1430 up space\n");
    EXPECT_EQ(m.run("kt2"), 0) << m.output();
    std::vector<std::string> log = m.log();
    auto at = std::find(log.begin(), log.end(), "ktmain 2 vosk");
    ASSERT_NE(at, log.end()) << m.output();
    std::vector<std::string> after(at + 1, log.end());
    // Films at most, then the hall, then the title that quits.
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[after.size() - 2], "hall vosk");
    EXPECT_EQ(after.back(), "title vosk");
    for (size_t i = 0; i + 2 < after.size(); ++i) EXPECT_EQ(after[i].rfind("mofli ", 0), 0u) << after[i];
    EXPECT_FALSE(fs::exists(m.campaign("kt.dat")));
}

// Every film command kt2 runs, each with the real player: missions 3, 4, 5
// and 2 won, the boss stage left with "continue", then mission 2 lost for
// good; the logo before the title.
TEST(SequencerRun, EveryFilmCommandRunsTheRealPlayer) {
    if (!fs::exists(fs::path(kBin) / "mofli")) GTEST_SKIP() << "mofli is not built";
    Machine m;
    m.install("vosk");
    m.install("mofli");
    m.install("title", /*stub_only=*/true);
    m.set("SEQ_STUB_TITLE", "0,2");
    m.install("hall", true);
    m.set("SEQ_STUB_HALL", "3,4,5,2,10,2");
    m.install("ktmain", true);
    m.set("SEQ_STUB_KTMAIN", "0,0,0,0,5");
    m.install("ktboss", true);
    m.set("SEQ_STUB_KTBOSS", "4");
    const fs::path cap = m.root() / "cap";
    fs::create_directories(cap);
    m.set("VOSK_CAPTURE", cap.string());
    m.set("VOSK_MAX_VTIME", "900");
    EXPECT_EQ(m.run("kt2"), 0) << m.output();

    std::vector<std::string> films;
    for (const auto& line : m.log())
        if (line.rfind("mofli ", 0) == 0) films.push_back(line);
    // clang-format off
    const std::vector<std::string> want = {
        "mofli /start.seq 0 32", "mofli /myt.seq 0 48",      "mofli /end.seq 0 160",
        "mofli /start.seq 0 32", "mofli /sum.seq 0 48",      "mofli /end.seq 0 160",
        "mofli /start.seq 0 32", "mofli /dib.seq 0 97",      "mofli /end.seq 0 160",
        "mofli /start.seq 0 32", "mofli /mic.seq 0 48",      "mofli /end.seq 0 160",
        "mofli /start.seq 0 32", "mofli /beforebw.seq 0 33", "mofli /bom.seq 0 32",
        "mofli /start.seq 0 32", "mofli /die.seq 0 32",
    };
    // clang-format on
    EXPECT_EQ(films, want) << m.output();
    // Each run of the players presented pictures of its own.
    EXPECT_TRUE(fs::exists(cap / "vosk-1-last.png"));
    for (size_t k = 1; k <= want.size(); ++k)
        EXPECT_TRUE(fs::exists(cap / ("mofli-" + std::to_string(k) + "-last.png"))) << want[k - 1];
}

// The whole road on the real programs: title -> hall (a refit waiting in
// kttool.ktd beside an older loadout in Mission.ktd) -> mission 2, crashed
// and continued -> hall -> mission 2 again, given up -> title, quit.  Each
// program gets its own argument vector, and the refit is still the loadout
// the hall hands to the second flight.
TEST(SequencerRun, RealHallAndMissionKeepTheRefit) {
    for (const char* p : {"hall", "ktmain", "title"})
        if (!fs::exists(fs::path(kBin) / p)) GTEST_SKIP() << p << " is not built";
    Machine m;
    for (const char* p : {"title", "hall", "ktmain"}) m.install(p);
    for (const char* p : {"vosk", "prologue", "mofli"}) m.install(p, /*stub_only=*/true);
    m.set("VOSK_DRIVE_D", (fs::path(kDemo) / "d").string());
    m.set("VOSK_MAX_VTIME", "600");
    m.set("SEQ_STUB_VTIME_KTMAIN", "90");

    auto le32s = [](std::vector<int32_t> v) {
        std::vector<uint8_t> b;
        for (int32_t x : v) pc::append_u32le(b, uint32_t(x));
        return std::string(b.begin(), b.end());
    };
    // What an earlier visit left: an older loadout in Mission.ktd (mission 3
    // done), the refit in kttool.ktd.
    const fs::path seed = m.root() / "seed";
    fs::create_directories(seed);
    std::vector<int32_t> old(26, 0);
    old[3] = 1, old[16] = 200, old[17] = 99, old[21] = 20;
    std::ofstream(seed / "Mission.ktd", std::ios::binary) << le32s(old);
    const std::string refit = le32s({320, 99, 2, 3, 1, 40, 6, 4, 2});
    std::ofstream(seed / "kttool.ktd", std::ios::binary) << refit;
    m.set("SEQ_STUB_COPY_HALL_1", seed.string() + "|" + m.campaign("").string());
    m.set("SEQ_STUB_COPY_KTMAIN_2", m.campaign("kttool.ktd").string() + "|" + (m.root() / "handed.ktd").string());

    // The map starts on site 3, done here: it moves to 2 by itself.  In the
    // hall: Right to the briefing room, Space in and out, Right, Space.
    const std::string launch =
        "@300 tap space\n@500 tap right\n@550 tap space\n@800 tap space\n"
        "@1000 tap right\n@1050 tap space\n";
    m.keys(
        "[title:1]\n@50 tap enter\n"
        "[hall:1]\n" +
        launch +
        "[ktmain:1]\n@60 down up\n@60 down lshift\n@150 up up\n@3400 down y\n"
        "[hall:2]\n" +
        launch +
        "[ktmain:2]\n#100 down f10\n#180 down n\n"
        "[title:2]\n@50 tap esc\n");
    EXPECT_EQ(m.run("kt2"), 0) << m.output();

    std::vector<std::string> programs;
    for (const auto& line : m.log())
        if (line.rfind("vosk", 0) != 0 && line.rfind("prologue", 0) != 0) programs.push_back(line);
    const std::vector<std::string> want = {
        "title vosk",          "hall vosk",  "mofli /start.seq 0 32", "ktmain 2 vosk",
        "mofli /bom.seq 0 32", "hall vosk",  "mofli /start.seq 0 32", "ktmain 2 vosk",
        "mofli /die.seq 0 32", "title vosk",
    };
    EXPECT_EQ(programs, want) << m.output();
    EXPECT_EQ(read_text(m.root() / "handed.ktd"), refit);
}

// A title that always chooses to start while there is no hall: the loop
// ends at the time limit, never hangs.
TEST(SequencerRun, EndlessLoopEndsAtTheTimeLimit) {
    Machine m;
    m.install("title");
    m.set("VOSK_MAX_VTIME", "20");
    m.keys("[title]\n@50 tap enter\n");
    EXPECT_EQ(m.run("kt2"), 124) << m.output();
    EXPECT_NE(m.output().find("the program hall (\"Hall.exe\") is missing from " + m.bin().string()),
              std::string::npos);
}

}  // namespace
