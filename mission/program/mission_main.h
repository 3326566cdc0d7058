// The mission program's main routine and the stages of its loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "mission/program/end_tests.h"
#include "mission/program/mission_state.h"
#include "mission/program/step_clock.h"

int ktmain_main(int argc, char** argv);

// The start both flying programs share: the campaign folder held, its
// progress read with `read_progress`, then the hall's refit, the CD looked
// for.  The stage number the first argument gives (0 without one).
int32_t campaign_open(int argc, char** argv, void (*read_progress)(const std::string& path));

// The loop's own state: how the mission ended and what it hands back, and
// what its program chose for the frame (music track, clear colour) and for
// a won end (its result screen).
struct MissionRun {
    int32_t mission_number = 0;
    StepClock clock;
    int32_t cd_track = 1;
    int32_t clear_colour = 0;
    void (*won_screen)(int32_t stage_number) = nullptr;
    int32_t end_kind = kEndFailed;
    int32_t outcome = 0;
    EndTest ended = EndTest::kGoOn;
};

// Optional per-frame trace for the replay tests: VOSK_MISSION_TRACE names a
// DOS path; one line a frame and one at the end.
class MissionTrace {
public:
    MissionTrace();
    ~MissionTrace();
    MissionTrace(const MissionTrace&) = delete;
    MissionTrace& operator=(const MissionTrace&) = delete;
    void frame(const MissionState& s, int32_t steps);
    void end(int test, int32_t kind, int32_t outcome);

private:
    FILE* file_ = nullptr;
    int32_t frames_ = 0;
};

// Gun level 1 shows colours 41..47 with red and blue exchanged (working
// palette and DAC).
void swap_gun_colours();
// Gives back the keyboard and the timer when the window is closed mid-stage.
void install_quit_hook();
// The frame loop: draw, present, the steps due, the end of the frame; until
// an end test or a menu choice ends the stage.
void stage_frame_loop(MissionState& s, MissionRun& run, MissionTrace& trace);

// Steps due after a frame, waiting until at least one is.
int32_t steps_due(StepClock& clock);
// Pause menu, end tests, refill chord, keyboard hand-back; true when the
// mission has ended.
bool end_of_frame(MissionState& s, MissionRun& run);
// '9': the system has the keyboard until a 0 is typed.
void lend_keyboard();
// Kill count, result screen, teardown, engine shutdown, kt.dat; ends the program.
[[noreturn]] void mission_shutdown(std::unique_ptr<MissionState>& state, MissionRun& run, MissionTrace& trace);
// A built stage from its first frame to the end of the program: the keys,
// the gun colours, the keyboard and quit hook, the frame loop with the
// stage's music track, clear colour and won screen, and the shutdown.
[[noreturn]] void stage_run(std::unique_ptr<MissionState> state, int32_t stage_number, int32_t cd_track,
                            int32_t clear_colour, void (*won_screen)(int32_t stage_number));
