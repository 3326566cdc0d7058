/*
 * Supplies the default ground height and sample playback of the combat world, and builds and frees
 * its objects. Creation fills only empty pool slots and destruction nulls what it deletes, so
 * either can be repeated and the pools can be rebuilt afterwards.
 */
#include "mission/objects/world.h"

#include "engine/base/sound.h"
#include "mission/objects/entity.h"
#include "mission/objects/ground.h"
#include "mission/objects/particles.h"

int32_t CombatWorld::ground_level(int32_t x, int32_t y) const { return terrain_ground_level(terrain, x, y); }

void CombatWorld::play_sample(int32_t cell) {
    if (cell < 0 || cell >= kSampleCells) return;
    sfx_play(127, 0, samples[cell]);
}

void create_combat_pools(CombatWorld& world) {
    for (Particle*& p : world.particles)
        if (!p) p = new Particle();
    for (Explosion*& e : world.explosions)
        if (!e) e = new Explosion(world.images);
}

void destroy_combat_objects(CombatWorld& world) {
    for (int i = 0; i < CombatWorld::kListMax; ++i) {
        // The loop covers all 50 slots whatever the counts say; deleting a null pointer does
        // nothing.
        delete world.air_objects[i];
        world.air_objects[i] = nullptr;
        delete world.ground_objects[i];
        world.ground_objects[i] = nullptr;
    }
    world.air_count = 0;
    world.ground_count = 0;
    for (Particle*& p : world.particles) {
        delete p;
        p = nullptr;
    }
    for (Explosion*& e : world.explosions) {
        delete e;
        e = nullptr;
    }
}
