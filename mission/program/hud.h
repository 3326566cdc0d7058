// The head-up display of the cockpit view.
#pragma once

#include <cstdint>

#include "engine/base/trig.h"

void hud_draw(const Vec3& position, int32_t heading, int32_t roll, int32_t pitch, int32_t speed,
              int32_t fuel, int32_t top_speed, int32_t shake, int32_t target_bearing);
