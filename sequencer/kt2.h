// The game sequencer: runs the logo, the opening, the title, the hall, the
// stages and the films one program at a time and picks the next step from the
// number each program leaves in the result file "kt.dat".
#pragma once

#include <cstdint>
#include <string>

namespace kt2 {

// Result defaults when a program leaves no readable result.
constexpr int32_t kTitleDefault = 2;  // quit
constexpr int32_t kHallDefault = -1;  // back to the title
// A stage that leaves no result (it ended early or crashed) goes back to the
// hall without a film.  No stage program writes this value itself.
constexpr int32_t kStageNoResult = -1;

// The hall's choice that means the boss stage.
constexpr int32_t kBossStage = 10;

// Campaign folder prefix: KTDIR, else "c:\"; always ends in a backslash.
extern std::string campaign_dir;
std::string campaign_file(const char* name);

// Reads "kt.dat": the number in it, or the default when the file is missing
// or holds no number.  A file that opened is deleted.
int32_t stage_result_read(int32_t default_result);

// Runs one command line with a fresh result file: any "kt.dat" left behind is
// deleted first, so a program that writes nothing reads as the default.
void run_step(const std::string& command_line);

int32_t run_title();
int32_t run_hall();
int32_t run_scene(int32_t n);
int32_t run_mission(int32_t n);
int32_t run_boss();
void run_prologue();
void run_ending();

void set_text_cursor(int column, int row);
// Reads and drops every key waiting in the keyboard buffer.
void drain_keys();

// Start-up and the whole state machine; returns when the game is quit.
void kt2_main();

}  // namespace kt2
