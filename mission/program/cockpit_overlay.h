// The cockpit panel over the 3D scene: the frame images, health and gun-heat
// gauges, lamps, the selected weapon with its count, the radar, and the
// warnings.  It alone shows, sounds, counts down and clears warnings.
#pragma once

#include <cstdint>

struct MissionState;

// The whole panel step, once a frame in the cockpit view.
void cockpit_overlay_draw(MissionState& s);

// Its parts, in drawing order (each reads the state and draws; another
// stage may draw only some of them).
void cockpit_frame_draw(MissionState& s);
void health_gauge_draw(MissionState& s);  // also raises DANGER
void heat_gauge_draw(MissionState& s);
void weapon_readout_draw(MissionState& s);
void radar_draw(MissionState& s);
// The warning word on odd frames, the alarms, the countdown and the clear.
void warning_update(MissionState& s);

// Text of a warning code (null outside 1..6) and its left edge.
const char* warning_text(int32_t code);
int32_t warning_text_x(const char* text);
// A panel image by index: drawn only when the image file had it.
void panel_image(const MissionState& s, int32_t index, int32_t x, int32_t y, int32_t mode);
// Radar point of an offset from the player at a heading; false outside.
bool radar_point(int32_t dx, int32_t dy, int32_t heading, int32_t& px, int32_t& py);
