// The sequencer's steps, run in-process against a recording program starter:
// each started program's argument vector is recorded and the "program"
// leaves a scripted result in kt.dat.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "engine/base/command_line.h"
#include "sequencer/kt2.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// The trailing backslash matters: campaign() appends a file name directly. On the host this is the
// c/VOSK folder under MachineEnv::root.
const char* const kCampaign = "C:\\VOSK\\";

// One headless machine for the whole test program; its drive C is empty at
// the start of every test.
class MachineEnv : public ::testing::Environment {
public:
    // googletest calls this once, before the first test. The drive mapping has to be in the
    // environment before pc::boot runs, so the order of these steps matters.
    void SetUp() override {
        root = testing_support::per_test_folder("kt2").string();
        testing_support::set_machine_environment(root + "/c", root + "/d", "C:\\");
        fs::create_directories(root + "/c");
        // Both arrays are static so that the argument pointers stay valid after SetUp returns.
        static char arg0[] = "sequencer_test";
        static char* argv[] = {arg0, nullptr};
        pc::boot(1, argv);
    }
    static std::string root;
};
std::string MachineEnv::root;
// The initializer registers the environment before main runs. googletest takes ownership of the
// object, so it must not be deleted here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new MachineEnv);

std::string campaign(const std::string& name) { return kCampaign + name; }

// Replaces any earlier content, since the file is opened with "w". ASSERT_NE needs a function
// returning void and leaves only this helper, so a caller carries on after a failed open.
void write_dos(const std::string& path, const std::string& text) {
    FILE* f = pc::fopen(path, "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// What a scripted program does when it is started.
struct Outcome {
    // kNoFile is a program that ran but left no kt.dat, kText one that wrote the given text, and
    // kNotInstalled one whose start fails with -1.
    enum Kind { kNoFile, kText, kNotInstalled } kind = kNoFile;
    std::string text;
};
// The number is written as bare decimal text with no line end: result(-3) leaves "-3".
// StageResultChoosesFilmsAndNextStep also compares this text to find the stage program that
// belongs to a hall choice.
Outcome result(int v) { return {Outcome::kText, std::to_string(v)}; }
Outcome text(const char* s) { return {Outcome::kText, s}; }
const Outcome kNone{Outcome::kNoFile, ""};
const Outcome kNotInstalled{Outcome::kNotInstalled, ""};

// The recording starter.  Each program takes its next scripted outcome; a
// program with none left writes nothing (so the title ends the game).
class Sequencer : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(MachineEnv::root + "/c/VOSK");
        // With this file present kt2 does not start the installer, so the expected runs can begin
        // with kOpening. InstallerRunsOnlyWithoutConfig removes it to see the other path.
        write_dos("c:\\vosk.cfg", std::string(86, ' '));
        pc::setenv("KTDIR", kCampaign);
        // The lambda holds this fixture's address, which is why TearDown has to take the starter
        // away before the fixture is destroyed.
        pc::set_program_starter(
            [this](const std::string& name, const std::vector<std::string>& args) { return start(name, args); });
    }
    void TearDown() override { pc::set_program_starter(nullptr); }

    // Stands in for starting a program. The order is log, hook, scripted outcome: a program that
    // is "not installed" still appears in runs, and on_start sees the campaign files as they were
    // before this program's own result is written.
    int start(const std::string& name, const std::vector<std::string>& args) {
        std::string line = name;
        // Arguments are joined with single spaces, so {"2", "vosk"} for ktmain is logged as
        // "ktmain 2 vosk".
        for (const auto& a : args) line += " " + a;
        runs.push_back(line);
        if (on_start) on_start(name);
        // A loop that never reaches the quit: stop it by quitting.
        if (runs.size() > 200) return -1;
        Outcome o = kNone;
        // operator[] makes an empty queue for a program without a script, which then falls through
        // to kNone and returns 0 without touching kt.dat. A kt.dat written by on_start therefore
        // survives for kt2 to read.
        auto& queue = script[name];
        if (!queue.empty()) {
            o = queue.front();
            queue.pop_front();
        }
        // The outcome has already been taken from the queue here, so one kNotInstalled entry
        // covers one start and the next start takes the entry after it.
        if (o.kind == Outcome::kNotInstalled) return -1;
        if (o.kind == Outcome::kText) write_dos(campaign("kt.dat"), o.text);
        return 0;
    }

    // Outcomes by program name, used up from the front. They outlast a kt2_main call, so tests
    // that loop over cases clear the map before each one.
    std::map<std::string, std::deque<Outcome>> script;
    std::vector<std::string> runs;
    // Optional hook, called with the program name at each start. It stays set between kt2_main
    // calls in a test, and the hooks capture locals by reference, so a case with its own counter
    // must install a new one.
    std::function<void(const std::string&)> on_start;
};

// The runs from start-up to the first title when vosk.cfg exists. The logo program is started
// without an argument, unlike the two after it.
const std::vector<std::string> kOpening = {"vosk", "prologue vosk", "title vosk"};

// Takes the first list by value and extends the copy, so shared constants such as kOpening stay
// unchanged.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------- title
struct TitleCase {
    const char* what;
    // Results of successive title runs. When they are used up, the title leaves no file, and that
    // ends the game.
    std::vector<Outcome> title;
    std::vector<std::string> after_first_title;
};

// Cases that do not quit at once need a second title result of 2 to end the run. For {0, 2}, the
// first title leads to the hall; the hall has no script and leaves nothing, so kt2 returns to the
// title, which reads 2 and quits.
TEST_F(Sequencer, TitleResultChoosesNextStep) {
    const std::vector<TitleCase> cases = {
        {"2 quits", {result(2)}, {}},
        {"no result quits", {kNone}, {}},
        {"title not installed quits", {kNotInstalled}, {}},
        {"text that is no number quits", {text("start")}, {}},
        {"1 replays logo and prologue", {result(1), result(2)}, {"vosk", "prologue vosk", "title vosk"}},
        {"other value shows the title again", {result(7), result(2)}, {"title vosk"}},
        {"negative value shows the title again", {result(-3), result(2)}, {"title vosk"}},
        {"0 goes to the hall; no hall result goes back", {result(0), result(2)}, {"hall vosk", "title vosk"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Outcomes left unused by an earlier case would otherwise be taken by this one, and its
        // runs would be compared along with the new ones.
        script.clear();
        runs.clear();
        script["title"].assign(c.title.begin(), c.title.end());
        kt2::kt2_main();
        EXPECT_EQ(runs, concat(kOpening, c.after_first_title));
    }
}

// ---------------------------------------------------------------- hall and stages
struct StageCase {
    const char* what;
    Outcome hall;                         // the hall's first choice; later runs go back to the title
    std::vector<Outcome> stage;           // results of the stage program, in turn
    std::vector<std::string> after_hall;  // every run after the first hall, to the quit
    // Outcomes for programs other than the title, the hall and the stage. The default lets most
    // cases leave it out of their braces.
    std::map<std::string, std::vector<Outcome>> others = {};
};

// Each case runs a whole game: title 0, one hall choice, the stage results in turn, then the way
// back to a title that reads 2. "mission 2 restarted" shows the loop: result 1 plays the start
// film and runs ktmain 2 again, and result 2 then plays the end film and leads to the hall.
TEST_F(Sequencer, StageResultChoosesFilmsAndNextStep) {
    const std::vector<std::string> hall_then_title = {"hall vosk", "title vosk"};
    // The second hall visit finds its queue empty and leaves no result, so a return to the hall is
    // followed by the title that quits.
    auto then_hall = [&](std::vector<std::string> v) { return concat(v, hall_then_title); };
    auto then_title = [&](std::vector<std::string> v) { return concat(v, {"title vosk"}); };
    const std::string start = "mofli /start.seq 0 32";
    const std::string end_film = "mofli /end.seq 0 160";
    const std::string bom = "mofli /bom.seq 0 32";
    const std::string die = "mofli /die.seq 0 32";
    const std::string boss_film = "mofli /beforebw.seq 0 33";

    // The same number can mean different things by stage: result 3 returns to the title after a
    // mission or the boss, but to the hall after a shooting stage. Result 4 plays the bom film and
    // goes to the hall, and 5 plays the die film and goes to the title. In the last boss case the
    // second mofli run leaves a 0, which would look like a won boss and start the epilogue if it
    // were read.
    const std::vector<StageCase> cases = {
        // The hall's choice.
        {"hall -5 goes to the title", result(-5), {}, {"title vosk"}},
        {"hall text goes to the title", text("mission"), {}, {"title vosk"}},
        {"hall not installed goes to the title", kNotInstalled, {}, {"title vosk"}},
        // Shooting stages.
        {"scene 0 result 0", result(0), {result(0)}, then_hall({start, "ktli0 vosk", end_film})},
        {"scene 1 result 2", result(1), {result(2)}, then_hall({start, "ktli1 vosk", end_film})},
        {"scene 1 result 1: no film", result(1), {result(1)}, then_hall({start, "ktli1 vosk"})},
        {"scene 0 result 3: no film", result(0), {result(3)}, then_hall({start, "ktli0 vosk"})},
        {"scene 0 result 4", result(0), {result(4)}, then_hall({start, "ktli0 vosk", bom})},
        {"scene 1 result 5", result(1), {result(5)}, then_title({start, "ktli1 vosk", die})},
        {"scene 0 no result: hall, no film", result(0), {kNone}, then_hall({start, "ktli0 vosk"})},
        {"scene 1 not installed: hall, no film", result(1), {kNotInstalled}, then_hall({start, "ktli1 vosk"})},
        // Missions.
        {"mission 2 won", result(2), {result(0)}, then_hall({start, "ktmain 2 vosk", "mofli /mic.seq 0 48", end_film})},
        {"mission 3 won", result(3), {result(0)}, then_hall({start, "ktmain 3 vosk", "mofli /myt.seq 0 48", end_film})},
        {"mission 4 won", result(4), {result(0)}, then_hall({start, "ktmain 4 vosk", "mofli /sum.seq 0 48", end_film})},
        {"mission 5 won", result(5), {result(0)}, then_hall({start, "ktmain 5 vosk", "mofli /dib.seq 0 97", end_film})},
        {"mission 7 won: end film only", result(7), {result(0)}, then_hall({start, "ktmain 7 vosk", end_film})},
        {"mission 2 restarted",
         result(2),
         {result(1), result(2)},
         then_hall({start, "ktmain 2 vosk", start, "ktmain 2 vosk", end_film})},
        {"mission 3 ended: end film only", result(3), {result(2)}, then_hall({start, "ktmain 3 vosk", end_film})},
        {"mission 4 game ended", result(4), {result(3)}, then_title({start, "ktmain 4 vosk"})},
        {"mission 4 continue", result(4), {result(4)}, then_hall({start, "ktmain 4 vosk", bom})},
        {"mission 5 game over", result(5), {result(5)}, then_title({start, "ktmain 5 vosk", die})},
        {"mission 6 result 9: no film", result(6), {result(9)}, then_hall({start, "ktmain 6 vosk"})},
        {"mission 2 no result: hall, no film", result(2), {kNone}, then_hall({start, "ktmain 2 vosk"})},
        {"mission 2 text result: hall, no film", result(2), {text("won")}, then_hall({start, "ktmain 2 vosk"})},
        {"mission 2 not installed: hall, no film", result(2), {kNotInstalled}, then_hall({start, "ktmain 2 vosk"})},
        {"a result left by the start film is not read",
         result(3),
         {kNone},
         then_hall({start, "ktmain 3 vosk"}),
         {{"mofli", {result(0)}}}},
        {"mission 123456", result(123456), {result(2)}, then_hall({start, "ktmain 123456 vosk", end_film})},
        // The boss stage.
        {"boss won: ending, then the opening",
         result(10),
         {result(0)},
         {start, boss_film, "ktboss vosk", "epilogue vosk", "staff vosk", "vosk", "prologue vosk", "title vosk"}},
        {"boss restarted",
         result(10),
         {result(1), result(2)},
         then_hall({start, boss_film, "ktboss vosk", start, boss_film, "ktboss vosk", end_film})},
        {"boss result 2", result(10), {result(2)}, then_hall({start, boss_film, "ktboss vosk", end_film})},
        {"boss result 3", result(10), {result(3)}, then_title({start, boss_film, "ktboss vosk"})},
        {"boss result 4", result(10), {result(4)}, then_hall({start, boss_film, "ktboss vosk", bom})},
        {"boss result 5", result(10), {result(5)}, then_title({start, boss_film, "ktboss vosk", die})},
        {"boss result 6: no film", result(10), {result(6)}, then_hall({start, boss_film, "ktboss vosk"})},
        {"boss no result: hall, no film", result(10), {kNone}, then_hall({start, boss_film, "ktboss vosk"})},
        {"a result left by the boss film is not read",
         result(10),
         {kNone},
         then_hall({start, boss_film, "ktboss vosk"}),
         {{"mofli", {kNone, result(0)}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        script.clear();
        runs.clear();
        // The first title enters the hall and the second quits. Only the won boss passes through
        // the opening on its way to that second title.
        script["title"] = {result(0), result(2)};
        script["hall"] = {c.hall};
        // Choices 0, 1 and 10 have stage programs of their own, and other numbers from 2 up go to
        // ktmain with the number as its first argument. For a choice that leads to no stage this
        // only fills a queue that is never used.
        const char* stage = "ktmain";
        if (c.hall.text == "0") stage = "ktli0";
        if (c.hall.text == "1") stage = "ktli1";
        if (c.hall.text == "10") stage = "ktboss";
        script[stage].assign(c.stage.begin(), c.stage.end());
        for (const auto& [prog, outs] : c.others) script[prog].assign(outs.begin(), outs.end());
        kt2::kt2_main();
        EXPECT_EQ(runs, concat(concat(kOpening, {"hall vosk"}), c.after_hall));
    }
}

// ---------------------------------------------------------------- start-up and files
TEST_F(Sequencer, InstallerRunsOnlyWithoutConfig) {
    kt2::kt2_main();
    EXPECT_EQ(runs, kOpening);

    runs.clear();
    // The assertion also confirms that the file was still there after the first run, so the change
    // in the next run comes from its removal.
    ASSERT_TRUE(pc::remove("c:\\vosk.cfg"));
    kt2::kt2_main();
    EXPECT_EQ(runs, concat({"install"}, kOpening));

    // Once only, even when the installer wrote nothing.
    runs.clear();
    // The config is still missing, because the scripted installer creates nothing. Title result 1
    // then replays the opening, which shows that the installer belongs to the start of kt2_main
    // and not to each opening.
    script["title"] = {result(1), result(2)};
    kt2::kt2_main();
    EXPECT_EQ(runs, concat({"install"}, concat(kOpening, kOpening)));
}

TEST_F(Sequencer, NumLockIsOffBeforeTheFirstProgram) {
    // In the BIOS keyboard flags 0x20 is NumLock and 0x40 is CapsLock. Both are set first, so the
    // test can tell clearing one bit from clearing the whole byte.
    pc::bios_keyboard_flags() |= 0x20 | 0x40;
    std::vector<uint8_t> flags;
    on_start = [&](const std::string&) { flags.push_back(pc::bios_keyboard_flags()); };
    kt2::kt2_main();
    // front() on an empty vector is undefined, so the test must stop here if no program was
    // started.
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.front() & 0x20, 0);
    EXPECT_EQ(flags.front() & 0x40, 0x40);  // CapsLock untouched
}

TEST_F(Sequencer, StaleResultFromAnEarlierRunIsNotRead) {
    // A kt.dat left over says "start"; the title itself leaves nothing: quit.
    write_dos(campaign("kt.dat"), "0");
    // Reading the old 0 would add a hall run after the title, so runs equal to kOpening shows that
    // it was dropped before the title's result was looked for.
    kt2::kt2_main();
    EXPECT_EQ(runs, kOpening);
    EXPECT_FALSE(pc::exists(campaign("kt.dat")));
}

TEST_F(Sequencer, CampaignFilesDeletedAtTheirSteps) {
    const std::vector<std::string> files = {"kttool.ktd", "ktsetup.dat", "Mission.ktd", "save000.ktd", "save005.ktd"};
    // All five files exist before the first program starts, so one missing from a snapshot was
    // deleted by kt2 on the way there.
    for (const auto& f : files) write_dos(campaign(f), "x");

    // Which of the files exist when each program starts.
    std::vector<std::pair<std::string, std::set<std::string>>> seen;
    on_start = [&](const std::string& name) {
        std::set<std::string> present;
        for (const auto& f : files)
            if (pc::exists(campaign(f))) present.insert(f);
        // The snapshot comes before the writes below, so a program's own files first show up in
        // the entry after it: hall sees no kttool.ktd, and the mofli that follows does.
        seen.push_back({name, present});
        // The hall and the mission write campaign files as they end.
        if (name == "hall") {
            write_dos(campaign("kttool.ktd"), "x");
            write_dos(campaign("Mission.ktd"), "x");
        }
        if (name == "ktmain") write_dos(campaign("ktsetup.dat"), "x");
    };
    // The script gives one long road: hall, mission 2, hall, title, hall, boss, ending, opening
    // and a title that quits. It passes both ways back to a title, since returning from the hall
    // keeps ktsetup.dat while a new opening deletes it.
    script["title"] = {result(0), result(0), result(2)};
    script["hall"] = {result(2), result(-1), result(10), result(-1)};
    script["ktmain"] = {result(2)};
    script["ktboss"] = {result(0)};
    kt2::kt2_main();

    using S = std::set<std::string>;
    const S saves = {"save000.ktd", "save005.ktd"};
    auto with = [&](S s) {
        s.insert(saves.begin(), saves.end());
        return s;
    };
    // One entry for each started program, in order. Mission.ktd is still there during the opening
    // and goes just before the title, while kttool.ktd and ktsetup.dat are already gone when the
    // logo starts.
    const std::vector<std::pair<std::string, S>> expected = {
        {"vosk", with({"Mission.ktd"})},  // opening: kttool, ktsetup gone
        {"prologue", with({"Mission.ktd"})},
        {"title", with({})},  // Mission.ktd gone before the title
        {"hall", with({})},
        {"mofli", with({"kttool.ktd", "Mission.ktd"})},
        {"ktmain", with({"kttool.ktd", "Mission.ktd"})},
        {"mofli", with({"kttool.ktd", "Mission.ktd", "ktsetup.dat"})},
        {"hall", with({"kttool.ktd", "Mission.ktd", "ktsetup.dat"})},
        {"title", with({"ktsetup.dat"})},  // kttool.ktd gone with Mission.ktd
        {"hall", with({"ktsetup.dat"})},
        {"mofli", with({"kttool.ktd", "Mission.ktd", "ktsetup.dat"})},
        {"mofli", with({"kttool.ktd", "Mission.ktd", "ktsetup.dat"})},
        {"ktboss", with({"kttool.ktd", "Mission.ktd", "ktsetup.dat"})},
        {"epilogue", with({"kttool.ktd", "Mission.ktd", "ktsetup.dat"})},
        {"staff", with({"kttool.ktd", "Mission.ktd", "ktsetup.dat"})},
        {"vosk", with({"Mission.ktd"})},  // won boss: the opening again
        {"prologue", with({"Mission.ktd"})},
        {"title", with({})},
    };
    EXPECT_EQ(seen, expected);

    // Quit: kttool and Mission gone, the control settings and the saves kept.
    write_dos(campaign("kttool.ktd"), "x");
    write_dos(campaign("Mission.ktd"), "x");
    write_dos(campaign("ktsetup.dat"), "x");
    seen.clear();
    // This title quits at once, so the hall and the mission are not started and the hook writes
    // none of the files again.
    script["title"] = {result(2)};
    kt2::kt2_main();
    EXPECT_FALSE(pc::exists(campaign("kttool.ktd")));
    EXPECT_FALSE(pc::exists(campaign("Mission.ktd")));
    EXPECT_FALSE(pc::exists(campaign("kt.dat")));
    EXPECT_TRUE(pc::exists(campaign("save000.ktd")));
    EXPECT_TRUE(pc::exists(campaign("save005.ktd")));
}

TEST_F(Sequencer, QuitLeavesTextMode) {
    pc::Regs r;
    // With AH = 0, interrupt 0x10 sets the video mode in AL, here the 320 x 200 graphics mode
    // 0x13. The assertion below makes sure the switch took effect, so that finding text mode 3 at
    // the end is kt2's doing.
    r.eax = 0x13;
    pc::int386(0x10, r);
    ASSERT_EQ(pc::video_mode(), 0x13);
    kt2::kt2_main();
    EXPECT_EQ(pc::video_mode(), 3);
}

// The result is written by the hook rather than the script, because the script writes only to
// kCampaign and the place of the file is what changes between cases.
TEST_F(Sequencer, CampaignFolderFromKtdir) {
    struct Case {
        std::optional<std::string> ktdir;
        std::string result_file;
    };
    const std::vector<Case> cases = {
        {"C:\\VOSK\\", "C:\\VOSK\\kt.dat"},
        {"C:\\VOSK", "C:\\VOSK\\kt.dat"},  // no trailing backslash: still the folder
        {std::nullopt, "c:\\kt.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ktdir.value_or("(unset)"));
        // An empty value stands for the unset variable. kt2 then looks for its files in the root
        // of drive C.
        pc::setenv("KTDIR", c.ktdir.value_or(""));
        int titles = 0;
        on_start = [&](const std::string& name) {
            // Only the first title leaves a 0. The second leaves nothing, which ends the run; a 0
            // every time would keep the loop going until the cap in start().
            if (name == "title" && ++titles == 1) write_dos(c.result_file, "0");
        };
        runs.clear();
        kt2::kt2_main();
        // The title's 0 was read from the campaign folder: the hall ran.
        EXPECT_EQ(runs, concat(kOpening, {"hall vosk", "title vosk"}));
        // Reading a result also deletes it, so the missing file confirms which path was used.
        EXPECT_FALSE(pc::exists(c.result_file));
    }
}

TEST_F(Sequencer, ShootingStageStartsWithTheCursorAtColumn1Row1) {
    // Interrupt 0x10 with AH = 2 places the cursor, with the row in DH and the column in DL.
    // Column 20, row 10 gives 0x0A14, the value seen in the expected list.
    auto set_cursor = [](int col, int row) {
        pc::Regs r;
        r.eax = 0x0200;
        r.edx = uint32_t(row << 8 | col);
        pc::int386(0x10, r);
    };
    std::vector<std::pair<std::string, int>> cursor;  // program, row x 256 + column
    // The position is recorded first and the film moves the cursor afterwards, so each entry shows
    // what the program found at its start. Function 3 returns the position in DX.
    on_start = [&](const std::string& name) {
        pc::Regs r;
        r.eax = 0x0300;
        pc::int386(0x10, r);
        cursor.push_back({name, r.dx()});
        if (name == "mofli") set_cursor(20, 10);
    };
    set_cursor(20, 10);
    script["title"] = {result(0), result(2)};
    // Choice 1 runs the shooting stage and choice 3 a mission, so both kinds of stage follow a
    // film that left the cursor at 0x0A14. Only ktli1 finds 0x0101; ktmain finds the film's
    // position unchanged.
    script["hall"] = {result(1), result(3), result(-1)};
    script["ktli1"] = {result(1)};
    script["ktmain"] = {result(2)};
    kt2::kt2_main();
    const std::vector<std::pair<std::string, int>> expected = {
        {"vosk", 0x0A14},   {"prologue", 0x0A14}, {"title", 0x0A14}, {"hall", 0x0A14},
        {"mofli", 0x0A14},  {"ktli1", 0x0101},    {"hall", 0x0101},  {"mofli", 0x0101},
        {"ktmain", 0x0A14}, {"mofli", 0x0A14},    {"hall", 0x0A14},  {"title", 0x0A14},
    };
    EXPECT_EQ(cursor, expected);
}

// ---------------------------------------------------------------- result file
TEST_F(Sequencer, ResultFileReading) {
    struct Case {
        std::optional<std::string> content;  // nullopt: no file
        int32_t expected;
    };
    // No valid content here yields 99, so a 99 can only be the default passed in below. The lowest
    // value is written as a subtraction because 2147483648 does not fit in an int before the minus
    // is applied.
    const std::vector<Case> cases = {
        {"3", 3},
        {"-5", -5},
        {"  12", 12},
        {"7\r\n", 7},
        {"+4", 4},
        {"12abc", 12},
        {"abc", 99},
        {"", 99},
        {"99999999999", 99},
        {"-", 99},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {std::nullopt, 99},
    };
    // Set directly because kt2_main, which takes the folder from KTDIR, is not run in this test.
    kt2::campaign_dir = kCampaign;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.value_or("(no file)"));
        if (c.content) write_dos(campaign("kt.dat"), *c.content);
        EXPECT_EQ(kt2::stage_result_read(99), c.expected);
        // The file is removed even when its content could not be used, so a bad result cannot be
        // read a second time by a later step.
        EXPECT_FALSE(pc::exists(campaign("kt.dat")));
    }
}

// ---------------------------------------------------------------- command lines
TEST(SequencerCommandLine, ParsedIntoProgramAndArguments) {
    struct Case {
        const char* line;
        std::optional<Command> expected;
    };
    using V = std::vector<std::string>;
    // The interpreter cases depend on this value: a command that names COMMAND.COM, with or
    // without its path and in either case, is unwrapped to the program after /c.
    pc::setenv("COMSPEC", "C:\\DOS\\COMMAND.COM");
    // Program names come back in lower case without .exe, and runs of blanks or a line end produce
    // no empty arguments. The first member is the drive letter in upper case, or 0 when the line
    // names none: "c:ktmain 2 vosk" gives 'C', "ktmain" and two arguments.
    const std::vector<Case> cases = {
        {"Hall.exe vosk", Command{0, "hall", V{"vosk"}}},
        {"ktli0.exe  vosk", Command{0, "ktli0", V{"vosk"}}},
        {"epilogue.exe   vosk ", Command{0, "epilogue", V{"vosk"}}},
        {"mofli /beforebw.seq 0 33 \n", Command{0, "mofli", V{"/beforebw.seq", "0", "33"}}},
        {"ktboss.exe vosk \n", Command{0, "ktboss", V{"vosk"}}},
        {"ktmain 12 vosk", Command{0, "ktmain", V{"12", "vosk"}}},
        {"install.exe", Command{0, "install", V{}}},
        {"COMMAND.COM /C title.exe  vosk", Command{0, "title", V{"vosk"}}},
        {"c:\\dos\\command.com /c Hall.exe vosk", Command{0, "hall", V{"vosk"}}},
        {"command.com", std::nullopt},  // an interactive interpreter: nothing to run
        {"", std::nullopt},
        {" \n", std::nullopt},
        {"..\\..\\bin\\sh -c x", std::nullopt},  // only bare program names
        {"/bin/sh -c x", std::nullopt},
        {"c:ktmain 2 vosk", Command{'C', "ktmain", V{"2", "vosk"}}},  // a drive prefix is taken
        {"D:kt2.exe ", Command{'D', "kt2", V{}}},
        {"c:\\kt\\kt2", std::nullopt},
        {"c:", std::nullopt},
        {"1:kt2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto got = command_parse(c.line);
        // Compares only whether both sides hold a command. Stopping here on a mismatch keeps the
        // comparisons below from dereferencing an empty optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->drive, c.expected->drive);
            EXPECT_EQ(got->program, c.expected->program);
            EXPECT_EQ(got->args, c.expected->args);
        }
    }
    // Another interpreter named by COMSPEC.
    pc::setenv("COMSPEC", "C:\\4DOS\\4DOS.COM");
    // The interpreter is recognised by the file name in COMSPEC, so 4dos.com is unwrapped here
    // just as command.com was above.
    auto got = command_parse("4dos.com /c staff.exe  vosk");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->program, "staff");
    // Environment changes last as long as the process, so the variable is emptied for tests that
    // run after this one.
    pc::setenv("COMSPEC", "");
}

}  // namespace
