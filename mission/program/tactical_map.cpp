#include "mission/program/tactical_map.h"

#include "mission/program/mission_state.h"

void tactical_map(MissionState&, int32_t) {}
