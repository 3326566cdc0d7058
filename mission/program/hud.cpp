#include "mission/program/hud.h"

// The full display comes with the instruments; for now nothing is drawn.
void hud_draw(const Vec3&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
