#include "scene/trig.h"

#include <cmath>

namespace scene {

int32_t hall_angle(int32_t angle) {
    // In range the entry is angle + 360 (so 360 reads entry 720); beyond it
    // the angle keeps its remainder of 360, which names the same direction.
    if (angle < -360 || angle > 360) return angle % 360;
    return angle;
}

float sin_f_hall(int32_t angle) { return sin_tables.sin_f[hall_angle(angle) + 360]; }
float cos_f_hall(int32_t angle) { return sin_tables.cos_f[hall_angle(angle) + 360]; }
int32_t sin_i_hall(int32_t angle) { return sin_tables.sin_i[hall_angle(angle) + 360]; }
int32_t cos_i_hall(int32_t angle) { return sin_tables.cos_i[hall_angle(angle) + 360]; }

// Over -360..360 the integer tables give the same values through the hall
// look-ups as through the base ones (entries 0 and 720 hold equal integers),
// so the base rotation serves once the angles are folded.
void rotate_point_hall(int32_t* ox, int32_t* oy, int32_t* oz, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                       int32_t c) {
    rotate_point(ox, oy, oz, x, y, z, hall_angle(a), hall_angle(b), hall_angle(c));
}

void project_point_hall(int32_t* ox, int32_t* oy, int32_t* od, int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                        int32_t c, int32_t focal) {
    project_point_focal(ox, oy, od, x, y, z, hall_angle(a), hall_angle(b), hall_angle(c), focal);
}

void camera_look_at_value(ViewMatrix& m, CameraAim aim, int32_t roll) {
    const double dx = aim.target[0] - aim.eye[0], dy = aim.target[1] - aim.eye[1], dz = aim.target[2] - aim.eye[2];
    const double r = std::sqrt(dy * dy + dz * dz), l = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(r > 0.00001) || !(l > 0.00001)) {
        m = ViewMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        return;
    }
    const double c = cos_f_hall(roll), s = sin_f_hall(roll);
    m.m[0][0] = c * r / l;
    m.m[0][1] = -c * dx * dy / (r * l) - s * dz / r;
    m.m[0][2] = -c * dx * dz / (r * l) + s * dy / r;
    m.m[1][0] = s * r / l;
    m.m[1][1] = -s * dx * dy / (r * l) + c * dz / r;
    m.m[1][2] = -s * dx * dz / (r * l) - c * dy / r;
    m.m[2][0] = dx / l;
    m.m[2][1] = dy / l;
    m.m[2][2] = dz / l;
}

}  // namespace scene
