// What the hall program keeps for its whole run: the campaign folder, the
// hall frames and their positions, the two hall sounds, the chosen mission
// and the hall screen's cursor state.  The campaign values themselves are
// the engine's ProgressRecord (`progress`).
#pragma once

#include <cstdint>
#include <string>

struct ImageSlot;
struct ModSample;

constexpr int kHallFrameMax = 40;
// Frames the hall screen draws: cursor animations 0..23, the data room's
// second animation 24..29, the ambient animation 30..35.
constexpr int kHallFramesUsed = 36;

struct HallState {
    // Campaign folder prefix (KTDIR, else "c:\"), ending in a backslash.
    std::string campaign_dir = "c:\\";

    ImageSlot* frames[kHallFrameMax] = {};
    int32_t frame_count = 0;  // frames read from hall.ktf
    int32_t frame_x[kHallFrameMax] = {};
    int32_t frame_y[kHallFrameMax] = {};

    ModSample* move_sound = nullptr;    // KTBS1.WAV
    ModSample* select_sound = nullptr;  // KTBS2.WAV

    int32_t chosen_mission = 0;  // last result of the mission map
    int32_t hall_result = -1;    // what kt.dat receives
    int32_t briefed = 0;         // MISSION PLAY may be entered

    // Hall screen: selected room, room whose cursor animation runs, its
    // frame 0..5, ambient counter 0..3599, shortest pass in hundredths.
    int32_t room = 0;
    int32_t shown_room = 0;
    int32_t cursor_step = 0;
    int32_t ambient_counter = 0;
    int32_t frame_ticks = 3;
};

extern HallState hall;

// Campaign file name: the campaign folder + name.
std::string hall_campaign_file(const char* name);

// Console keys as the hall reads them: -1 when none is waiting, else the
// code read; a 0 is followed by a second read, whose code is the key (so
// an extended key's scan code stands for it).
int hall_read_key();
// Reads and drops every waiting key.
void hall_drain_keys();
