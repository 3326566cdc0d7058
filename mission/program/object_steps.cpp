#include "mission/program/object_steps.h"

#include "mission/program/combat_bridge.h"

void nearest_target_reset(MissionState&) {}

// For now: the objects move; shots, debris and the target search follow.
void object_list_step(MissionState& s, bool ground) {
    object_updates_list(s, ground, s.position);
}

void target_bearing_step(MissionState&) {}
