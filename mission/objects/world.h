// CombatWorld: what the combat objects need from the program that runs them.
//
// The objects (movers, entities, particles, explosions, the placement) see
// their mission only through this record.  A stage program makes its own
// state derive from it (the mission program's MissionState does), so the
// lists and pools live in one place and nothing here depends on the program:
//
//   data (the program fills and reads them; the names are the mission's own)
//     heading, roll, pitch, position   the player, which is also the cockpit
//                                      camera; the objects only read them
//     terrain                          the landscape under the objects; null
//                                      means flat ground at 0 (boss arena)
//     air_objects / air_count          flying list, up to 50, creation order
//     ground_objects / ground_count    ground list, up to 50
//     targets_left                     mission targets still alive
//     particles[256], explosions[32]   the spark and fireball pools
//     images[128], image_count         "screen00.ktf"; 46..55 are the
//                                      explosion frames, null where absent
//     samples[10]                      the effect-sample cells (kSample*)
//
//   behaviour a program supplies (virtual, so each stage can choose)
//     ground_level(x, y)               ground z under a point (0 or below);
//                                      default: the terrain's height map
//     play_sample(cell)                an effect; default sfx_play(127, 0, ...)
//     raise_warning(code, timer)       the cockpit warning pair (1 = LOCK)
//     take_lock_marker()               true for the first object that draws
//                                      its lock brackets since the program
//                                      last cleared its flag, which it sets
//
// The world owns what is in its lists and pools: destroy_combat_objects
// frees them (through the virtual destructors) and empties the tables.
#pragma once

#include <cstdint>

#include "engine/base/trig.h"

class Entity;
class Particle;
class Explosion;
struct Terrain;
struct ImageSlot;
struct ModSample;

// Cells of the effect-sample table.
enum SampleCell : int32_t {
    kSampleGun = 0,
    kSampleMissile = 1,
    kSampleLock = 2,
    kSampleHit = 3,
    kSampleExplode = 4,
    kSampleDanger = 5,
    kSampleHitMe = 6,
    kSampleCells = 10,
};

struct CombatWorld {
    static constexpr int kListMax = 50;
    static constexpr int kParticles = 256;
    static constexpr int kExplosions = 32;
    static constexpr int kImages = 128;

    int32_t heading = 90;
    int32_t roll = 0;
    int32_t pitch = 0;
    Vec3 position{10000, 10000, 1000};

    Terrain* terrain = nullptr;

    Entity* air_objects[kListMax] = {};
    Entity* ground_objects[kListMax] = {};
    int32_t air_count = 0;
    int32_t ground_count = 0;
    int32_t targets_left = 0;

    Particle* particles[kParticles] = {};
    Explosion* explosions[kExplosions] = {};
    ImageSlot* images[kImages] = {};
    int32_t image_count = 0;

    ModSample* samples[kSampleCells] = {};

    CombatWorld() = default;
    CombatWorld(const CombatWorld&) = delete;
    CombatWorld& operator=(const CombatWorld&) = delete;
    virtual ~CombatWorld() = default;

    virtual int32_t ground_level(int32_t x, int32_t y) const;
    virtual void play_sample(int32_t cell);
    virtual void raise_warning(int32_t code, int32_t timer) = 0;
    virtual bool take_lock_marker() = 0;
};

// Builds the 256 idle particles and the 32 idle explosions (image table =
// world.images, divisor 10).
void create_combat_pools(CombatWorld& world);
// Frees both object lists and both pools and clears their tables and counts.
// The image table is the program's to free.
void destroy_combat_objects(CombatWorld& world);
