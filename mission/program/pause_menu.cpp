#include "mission/program/pause_menu.h"

#include "mission/program/mission_state.h"
#include "mission/program/scan_codes.h"

// The menu itself is still to come: continue, without acting on Esc or F10
// again in this frame.
int32_t pause_menu_run(MissionState& s, int32_t) {
    if (s.keys) {
        s.keys[sc::kEsc] = 0;
        s.keys[sc::kF10] = 0;
    }
    return 0;
}
