// The end tests run once a frame after its steps, and the values a mission
// hands back.
#pragma once

#include <cstdint>
#include <string>

#include "mission/program/mission_state.h"

// How a mission ended.
enum EndKind : int32_t { kEndFailed = 0, kEndCompleted = 1, kEndMenu = 2 };

// Which test ended it (for the caller and the tests); kGoOn when none did.
enum class EndTest { kGoOn, kLeftSquare, kCrash, kTargetsDone, kNoFuel, kF10, kDestroyed };

// The aircraft's own position: in the missile camera the cockpit fields hold
// the camera, and the aircraft waits in the saved view.
const Vec3& aircraft_position(const MissionState& s);

// Map cell (truncating division) outside -margin..cells+margin on either axis.
bool outside_square(const MissionState& s, const Vec3& p);

// The end tests in their order; the first that holds wins.
EndTest end_tests(const MissionState& s);
inline EndKind end_kind_of(EndTest t) { return t == EndTest::kTargetsDone ? kEndCompleted : kEndFailed; }

// A stage without the crash test keeps the aircraft on its ground limit
// instead (run before the end tests).
void hold_at_ground_limit(MissionState& s);

// The hidden refill chord: five keys play never uses.
extern const int kRefillChord[5];
// While all five are down: health, ammunition and missile weights refilled.
bool refill_chord(MissionState& s);

// Stage result for the sequencer: "%d" with no line end, the file written whole.
bool write_stage_result(const std::string& dos_path, int32_t outcome);
