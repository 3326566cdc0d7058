// The head-up display of the cockpit view: roll indicator, brackets, heading
// tape with compass letters and the target mark, pitch tape, altitude and
// speed scales, fuel bar, and trend arrows against the previous call.
#pragma once

#include <cstdint>

#include "engine/base/trig.h"

// Heading, pitch and altitude of the previous call (0 at program start).
extern int32_t hud_last_heading;
extern int32_t hud_last_pitch;
extern int32_t hud_last_altitude;

// Colours: main 17 and accent 5, exchanged while shake is 1 or more.
void hud_draw(const Vec3& position, int32_t heading, int32_t roll, int32_t pitch, int32_t speed, int32_t fuel,
              int32_t top_speed, int32_t shake, int32_t target_bearing);
// Row of the speed pointer: 240 at speed 0, 60 at top speed; 240 when there
// is no top speed.
int32_t hud_speed_row(int32_t speed, int32_t top_speed);
