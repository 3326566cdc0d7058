// The scene library's sine and cosine look-ups and the by-value camera matrix.
//
// The look-ups read entry angle + 360 of the base library's tables without a
// wrap: angle 360 reads entry 720 (the value at -360 degrees), so
// sin_f_hall(360) is about +0.0000013.  Angles beyond -360..360 are first
// folded into that range (by the remainder of 360), so no look-up reads
// outside the tables.
#pragma once

#include <cstdint>

#include "engine/base/trig.h"

namespace scene {

int32_t hall_angle(int32_t angle);  // the folding rule
float sin_f_hall(int32_t angle);    // sin(-angle)
float cos_f_hall(int32_t angle);    // cos(angle)
int32_t sin_i_hall(int32_t angle);  // 256 sin(-angle), truncated
int32_t cos_i_hall(int32_t angle);  // 256 cos(angle), truncated

// rotate_point and project_point of the base library, with the hall
// look-ups (angles folded into -360..360).
void rotate_point_hall(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                       int32_t c);
void project_point_hall(int32_t* ox, int32_t* oy, int32_t* od, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                        int32_t c, int32_t focal = 400);

// The base library's prepared turn of hall angles.
inline Turn turn_of_hall(int32_t a, int32_t b, int32_t c) {
    return turn_of(hall_angle(a), hall_angle(b), hall_angle(c));
}

// The camera matrix of camera_look_at from a copy of the eye and target
// record, the roll read through cos_f_hall and sin_f_hall.
void camera_look_at_value(ViewMatrix& matrix, CameraAim aim, int32_t roll);

}  // namespace scene
