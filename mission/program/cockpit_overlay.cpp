#include "mission/program/cockpit_overlay.h"

#include "mission/program/mission_state.h"

// Until the panel is drawn, warnings still run out one frame at a time.
void cockpit_overlay_draw(MissionState&) {
    if (warning_timer > 0 && --warning_timer == 0) warning_code = kWarnNone;
}
