// The hall screen: the base with its four rooms (DATA ROOM, BRIEFING ROOM,
// MISSION PLAY, TECHNICAL ROOM), an animated cursor moved with Left and
// Right, Space to enter a room, F10 to leave.
#pragma once

#include <cstdint>

enum class HallScreenEnd { kLaunch, kQuit, kBackToMap };

// Runs the screen for hall.chosen_mission until MISSION PLAY launches it
// (hall.hall_result set), F10 quits, or a game loaded in the DATA ROOM sends
// the player back to the mission map.
HallScreenEnd hall_screen_run();

// One pass's drawing: the cursor frame of the room (with the data room's
// second animation), its caption and subtitle, the ambient frame; then the
// cursor and ambient counters advance.
void hall_screen_draw_pass();
// Draws hall frame i at its position (nothing for a frame not read).
void hall_frame_draw(int32_t i);
// A subtitle centred on x (4 pixels a character), with a shadow in colour 0
// one pixel down and right.
void caption_draw_shadow(int32_t x, int32_t y, const char* text, int32_t colour);
// Called once when MISSION PLAY launches the mission, before the fade.
void mission_launch_hook();

struct HallRoomText {
    const char* caption;
    int32_t caption_x, caption_y;
    const char* subtitle;
    int32_t subtitle_x, subtitle_y;
};
extern const HallRoomText kHallRooms[4];
