// The boss stage's record: the mission record with the arena dome as its
// world, the boss's values, the hit-point pool of its three parts and the
// arena's shells.
#pragma once

#include <cstdint>

#include "boss/arena_dome.h"
#include "mission/program/mission_state.h"

// The values the shared step and frame code take in the arena.
MissionParams boss_params();

struct BossState : MissionState {
    ArenaDome dome;

    BossState() { params = boss_params(); }
    void draw_world(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t roll, int32_t pitch) override;
    void cockpit_bounds_step() override;
    void after_object_steps() override;
};

// The three parts (ground list 0..2) share their hit points: while none is
// dying the sum is dealt out again, 2000 to the first, 2000 to the second,
// the rest to the third; an empty pool leaves no objective.  Nothing with
// fewer than three ground objects.
void boss_hit_pool(MissionState& s);
void boss_pool_deal(int32_t& hp0, int32_t& hp1, int32_t& hp2, int32_t& objectives);

// Distance of the aircraft from the arena's centre (16 R, 16 R, 0), the root
// truncated; held at INT32_MAX for points far outside.
int32_t arena_distance(const Vec3& p, int32_t unit);
// The shells: WARRING from 15 R out and from 3 R in, a wall hit from 16 R
// out and from 2 R in; the height cap; OUT OF RANGE off the arena map.
void arena_bounds_check(MissionState& s);
