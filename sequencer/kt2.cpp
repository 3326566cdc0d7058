/*
 * Runs the game as a chain of separate programs: the state machine in kt2_main launches a command
 * line, reads the number it left in kt.dat and picks the next state from it. run_step clears that
 * file before a launch and stage_result_read consumes it afterwards, so one program's number is
 * not taken for the next one's. Both find the file through campaign_dir, which has to be set
 * before the first step. The hall's choice and the stage's result live in kt2_main and carry over
 * between states.
 */
#include "sequencer/kt2.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/command_line.h"
#include "engine/base/install_config.h"
#include "engine/base/progress.h"
#include "engine/base/screen.h"
#include "platform/pc.h"

namespace kt2 {

// In force until campaign_dir_init replaces it. campaign_file joins without adding a separator, so
// the backslash must be part of the value.
std::string campaign_dir = "c:\\";

std::string campaign_file(const char* name) { return campaign_dir + name; }

namespace {

void campaign_dir_init() { campaign_dir = ktdir_prefix(); }

void delete_campaign_file(const char* name) { pc::remove(campaign_file(name)); }

// One signed decimal number after optional white space, as "%d" reads it;
// a number that does not fit 32 bits counts as no number.
bool parse_result(const std::string& text, int32_t* out) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtoll sets errno only on failure, so an ERANGE left by an earlier call would reject a good
    // number.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // end == s covers empty text and text without digits. The range test is needed because
    // 2147483648 fits a long long but not the result. Text after the number is ignored: "3\r\n"
    // gives 3.
    if (end == s || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    *out = int32_t(v);
    return true;
}

// Command lines, blanks included.
constexpr const char* kInstall = "install.exe";
constexpr const char* kLogo = "vosk.exe";
constexpr const char* kPrologue = "prologue.exe  vosk";
constexpr const char* kTitle = "title.exe  vosk";
constexpr const char* kHall = "Hall.exe vosk";
constexpr const char* kStartFilm = "mofli.exe /start.seq 0 32";
constexpr const char* kScene[2] = {"ktli0.exe  vosk", "ktli1.exe  vosk"};
constexpr const char* kMissionFormat = "ktmain %d vosk";
constexpr const char* kBossFilm = "mofli /beforebw.seq 0 33 \n";
constexpr const char* kBoss = "ktboss.exe vosk \n";
constexpr const char* kEndFilm = "mofli.exe /end.seq 0 160";
constexpr const char* kContinueFilm = "mofli.exe /bom.seq 0 32";
constexpr const char* kGameOverFilm = "mofli.exe /die.seq 0 32";
constexpr const char* kEpilogue = "epilogue.exe   vosk ";
constexpr const char* kStaff = "staff.exe  vosk";

// A null return means that the mission has no film of its own; run_mission then goes on without
// one.
const char* mission_film(int32_t n) {
    switch (n) {
    case 2: return "mofli.exe /mic.seq 0 48";
    case 3: return "mofli.exe /myt.seq 0 48";
    case 4: return "mofli.exe /sum.seq 0 48";
    case 5: return "mofli.exe /dib.seq 0 97";
    default: return nullptr;
    }
}

int32_t run_with_result(const std::string& command_line, int32_t default_result) {
    run_step(command_line);
    return stage_result_read(default_result);
}

}  // namespace

int32_t stage_result_read(int32_t default_result) {
    int32_t result = default_result;
    std::string name = campaign_file("kt.dat");
    FILE* f = pc::fopen(name, "r");
    if (!f) return result;
    std::string text;
    char buf[64];
    size_t got;
    // The number is at the front; a little of the file is enough.
    while (text.size() < 256 && (got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    // Closed before the remove below, because some systems refuse to delete an open file.
    std::fclose(f);
    int32_t value;
    if (parse_result(text, &value)) result = value;
    pc::remove(name);
    return result;
}

void run_step(const std::string& command_line) {
    pc::remove(campaign_file("kt.dat"));
    command_run(command_line, "kt2");
}

int32_t run_title() { return run_with_result(kTitle, kTitleDefault); }

int32_t run_hall() { return run_with_result(kHall, kHallDefault); }

// Any n other than 1 selects the first scene, which keeps the table index in range.
int32_t run_scene(int32_t n) {
    set_text_cursor(1, 1);
    return run_with_result(kScene[n == 1 ? 1 : 0], kStageNoResult);
}

int32_t run_mission(int32_t n) {
    // The longest line is 7 + 11 + 5 characters and the terminator, 24 bytes, even for the most
    // negative number.
    char line[80];
    std::snprintf(line, sizeof line, kMissionFormat, int(n));
    int32_t d = run_with_result(line, kStageNoResult);
    // d is already read, so the film's run_step may clear kt.dat without losing the mission's
    // result.
    if (d == 0) {
        if (const char* film = mission_film(n)) run_step(film);
    }
    return d;
}

// The film goes first, and run_with_result clears kt.dat again after it, so nothing the film
// leaves can pass for the fight's result.
int32_t run_boss() {
    pc::remove(campaign_file("kt.dat"));
    run_step(kBossFilm);
    return run_with_result(kBoss, kStageNoResult);
}

void run_prologue() { run_step(kPrologue); }

void run_ending() {
    run_step(kEpilogue);
    run_step(kStaff);
}

// BIOS video function 2 takes the row in DH and the column in DL, both counted from 0: (1, 1)
// gives edx 0x0101, the second column of the second row.
void set_text_cursor(int column, int row) {
    pc::text_print("\n");
    pc::Regs r;
    r.eax = 0x0200;
    r.ebx = 0;
    r.edx = uint32_t((row & 0xFF) << 8 | (column & 0xFF));
    pc::int386(0x10, r);
}

void drain_keys() {
    while (pc::kbhit()) pc::getch();
}

void kt2_main() {
    pc::bios_keyboard_flags() &= uint8_t(~0x20);
    // The campaign folder first, so that even the installer's run starts
    // without a stale result file in it.
    campaign_dir_init();
    campaign_lock_or_quit();
    if (!pc::exists(kInstallConfigPath)) run_step(kInstall);

    enum class State { Opening, Title, Hall, Stage, AfterStage, Ending, End };
    State state = State::Opening;
    int32_t c = 0;  // the hall's choice
    int32_t d = 0;  // the stage's result
    while (state != State::End) {
        switch (state) {
        case State::Opening:
            delete_campaign_file("kttool.ktd");
            delete_campaign_file("ktsetup.dat");
            run_step(kLogo);
            run_prologue();
            state = State::Title;
            break;
        case State::Title: {
            // A new game starts from the defaults, not the last loadout.
            delete_campaign_file("Mission.ktd");
            delete_campaign_file("kttool.ktd");
            int32_t r = run_title();
            // Only 2 leads out of the main loop. After 1, or a number not listed here, the state
            // stays Title and the title program runs again.
            if (r == 2) {
                state = State::End;
            } else if (r == 1) {
                run_step(kLogo);
                run_prologue();
            } else if (r == 0) {
                state = State::Hall;
            }
            break;
        }
        case State::Hall:
            c = run_hall();
            state = c < 0 ? State::Title : State::Stage;
            break;
        case State::Stage:
            drain_keys();
            run_step(kStartFilm);
            if (c == kBossStage) {
                d = run_boss();
                // Result 1 keeps c, so the same stage starts again, start film included. Unlike a
                // mission, the boss turns 0 into the ending instead of the usual end film.
                state = d == 0 ? State::Ending : d == 1 ? State::Stage : d == 3 ? State::Title : State::AfterStage;
            } else if (c == 0 || c == 1) {
                d = run_scene(c);
                // Scenes do not branch on the result here: a 1 or 3 falls through AfterStage to
                // the hall without a film.
                state = State::AfterStage;
            } else {
                d = run_mission(c);
                state = d == 1 ? State::Stage : d == 3 ? State::Title : State::AfterStage;
            }
            break;
        case State::AfterStage:
            drain_keys();
            // The hall is the default and only result 5 overrides it. Mission 3 ending with 0, for
            // example, has played its own film in run_mission, then plays the end film here and
            // returns to the hall.
            state = State::Hall;
            if (d == 0 || d == 2) {
                run_step(kEndFilm);
            } else if (d == 4) {
                run_step(kContinueFilm);
            } else if (d == 5) {
                run_step(kGameOverFilm);
                state = State::Title;
            }
            break;
        case State::Ending:
            run_ending();
            state = State::Opening;
            break;
        // Not reached, as the loop condition stops first; it lets the switch name every state.
        case State::End: break;
        }
    }
    bios_set_mode(3);
    delete_campaign_file("kttool.ktd");
    delete_campaign_file("Mission.ktd");
}

}  // namespace kt2
