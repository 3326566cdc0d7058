/*
 * Keeps a small pool of puffs: spawning fills a free record, and each drawing raises, projects,
 * shrinks and ages the active ones until their life reaches 0 and the record is free again.
 */
#include "engine/render/smoke.h"

#include "engine/base/draw2d.h"

Effect effects[kEffectCount];

void effect_spawn(int32_t x, int32_t y, int32_t z, int32_t colour) {
    for (Effect& e : effects) {
        if (e.life > 0) continue;
        e.position = {x, y, z};
        e.colour = colour;
        e.life = 10;
        return;
    }
}

void effects_draw(int32_t cx, int32_t cy, int32_t cz, int32_t heading, int32_t roll, int32_t pitch, int32_t rise) {
    for (Effect& e : effects) {
        if (e.life <= 0) continue;
        e.position.z = int32_t(uint32_t(e.position.z) + uint32_t(rise));
        project_point(&e.projected.x, &e.projected.y, &e.projected.z, int32_t(uint32_t(e.position.x) - uint32_t(cx)),
                      int32_t(uint32_t(e.position.y) - uint32_t(cy)), int32_t(uint32_t(e.position.z) - uint32_t(cz)),
                      heading, roll, pitch);
        if (e.projected.z < 0) continue;  // behind the camera: keeps its life
        // The radius falls from 100 at the camera to 1 far away: depth 250 gives 75, and depths
        // from 990 up stay at 1.
        int32_t r = e.projected.z / 10;
        if (r > 99) r = 99;
        e.projected.z = 100 - r;
        fill_disc_dither(320 + e.projected.x, 200 - e.projected.y, e.projected.z, e.colour);
        --e.life;
    }
}
