// The cockpit panel, its read-outs and radar, and the warnings: drawn last in
// the cockpit view.  It alone shows, sounds, counts down and clears warnings.
#pragma once

struct MissionState;
void cockpit_overlay_draw(MissionState& s);
