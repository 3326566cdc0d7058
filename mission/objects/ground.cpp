/*
 * Feeds a terrain's cell size and height map bytes to ground_level_at, after checking that both
 * objects exist.
 */
#include "mission/objects/ground.h"

#include "engine/render/terrain.h"

int32_t terrain_ground_level(const Terrain* terrain, int32_t x, int32_t y) {
    if (!terrain || !terrain->heights) return 0;
    const HeightMap* map = terrain->heights;
    return ground_level_at(terrain->cell_size, x, y, [map](int32_t r, int32_t c) { return heightmap_get(map, r, c); });
}
