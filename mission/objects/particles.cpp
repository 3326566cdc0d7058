/*
 * Projects a spark or fireball relative to a camera point and draws it about row 160, the spark as
 * one pixel and the fireball as a scaled image. Neither draw ages the slot.
 */
#include "mission/objects/particles.h"

#include "mission/objects/glue.h"

void Particle::particle_draw(int32_t cx, int32_t cy, int32_t cz, int32_t a, int32_t b, int32_t c) const {
    if (life <= 0) return;
    const combat::Projected p = combat::project(position.x - cx, position.y - cy, position.z - cz, a, b, c);
    if (p.depth < 1) return;
    const int32_t x = p.x + combat::view_centre_x();
    const int32_t y = 160 - p.y;
    if (y < combat::rows_first() || y > combat::rows_last()) return;
    combat::pixel(x, y, particle_colour(life));
}

void Explosion::explosion_draw(int32_t cx, int32_t cy, int32_t cz, int32_t a, int32_t b, int32_t c) {
    if (life <= 0) {
        size_divisor = 10;
        return;
    }
    if (!images) return;
    const combat::Projected p = combat::project(position.x - cx, position.y - cy, position.z - cz, a, b, c);
    if (p.depth < 1) return;
    // Life 9 or more gives frame 46; the index then climbs to 54 at life 1.
    const ImageSlot* frame = images[explosion_frame(life)];
    if (!frame) return;
    // The fallback keeps the division below from using zero; with 10, depth 400 passes 40.
    const int32_t divisor = size_divisor > 0 ? size_divisor : 10;
    combat::sprite_scaled(frame, p.x + combat::view_centre_x(), 160 - p.y, p.depth / divisor);
}
