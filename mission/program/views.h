// Drawing one frame: the scene of view_mode, then the frame's end.
#pragma once

#include <cstdint>

struct MissionState;

// Back-buffer clear colour of a mission (70, 0, 73, 0 for missions 2..5).
int32_t mission_clear_colour(int32_t mission_number);
// The scene of the current view into the back buffer (nothing outside 0..5).
void draw_view(MissionState& s);
void cockpit_view_draw(MissionState& s);
void missile_view_draw(MissionState& s);
void outside_view_draw(MissionState& s);
// Frame counter, the map on CapsLock, the present.
void frame_finish(MissionState& s, int32_t mission_number);
// Image a dying object shows in the look views (-1 for none).
int32_t dying_image_index(const MissionState& s, int32_t hit_points);
