// The hall program: start-up, the loop between the mission map and the hall
// screen, and the hand-over (kt.dat and kttool.ktd) when it ends.
#pragma once

#include <cstdint>
#include <string>

// Runs the whole program; returns (without any output) only when no
// argument is "vosk".
int hall_main(int argc, char** argv);

// hall.ktf: up to 40 records into hall.frames; hall.frame_count becomes the
// number read (0 when the file is missing).
void hall_frames_load(const std::string& file);
void hall_frames_free();
// hall.xy, text lines "%d:%d,%d,": line i gives the position of frame i;
// positions the file does not give stay 0.
void hall_positions_load(const std::string& file);
// The campaign files at start-up: mission.ktd, then kttool.ktd over it (the
// latest loadout is always the one in kttool.ktd), the choices then held to
// their ranges.
void hall_campaign_load();
// kt.dat ("%d" of hall.hall_result) and kttool.ktd, each written whole.
void hall_handover_write();
