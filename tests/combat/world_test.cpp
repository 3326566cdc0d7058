// A small mission world: objects placed from an object map over a sloping
// height map, then 200 fixed steps with the player flying a straight line.
// Two objects are checked against values worked out by hand from the rules:
//
// Fighter at (30000, 10000, 1000), heading 180 (toward -x), the player
// coming at it along y = 10000, z = 1000, x = 10000 + 27 t.  With rand
// seeded 1 the placement draws 4, 23 for the interceptor placed before it
// and then turn 3, speed 25 for the fighter.  cos(180) is -1 in the table
// and the lateral offsets stay below 1, so it flies straight along -x:
// 50 a step while the distance is above 15000, 125 above 8000, 75 nearer,
// and fires once the player is within 10000 ahead, one shot a step from
// the first free one, 250 ahead and 20 to the side (shot 0 at y - 20, shot
// 1 at y + 20), each shot flying 250 a step for 30 steps.
//
// GroundChaser at (25000, 30000), speed 0: it waits in step 0 (the player at
// x = 10000 is still inside the box of 10000 round the origin), then stays
// where it is, 10 above the ground (-500 there), and turns 2 degrees a step
// by the sign of s = (cos_i(h) dy >> 8) - (sin_i(h) dx >> 8) toward the
// player's far side.
#include <gtest/gtest.h>

#include "engine/render/terrain.h"
#include "fixture.h"
#include "mission/objects/enemies.h"
#include "mission/objects/ground.h"
#include "mission/objects/particles.h"
#include "mission/objects/placement.h"
#include "platform/pc.h"

namespace {

PlacementValues rec_for_pools() {
    PlacementValues v;
    v.code = 1;
    return v;
}

struct World {
    HeightMap* heights = new HeightMap();
    ObjectMap objects;
    Terrain terrain;
    TestWorld w;

    World() {
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c) heights->rows[r][c] = uint8_t(r);  // falls 20 a cell along x
        terrain.heights = heights;
        w.terrain = &terrain;
        // clang-format off
        const int32_t recs[][6] = {
            // code, model, x, y, z, heading
            {107, 0, 12345, 5000, 999, 0},
            {3, 1, 200000, 200000, 2000, 0},
            {1, 2, 30000, 10000, 1000, 180},
            {4, 3, 25000, 30000, 0, 0},
            {2, 4, 100000, 100000, 0, 0},
            {112, 5, 0, 0, 0, 0},
            {201, 6, 150000, 150000, 3000, 0},
        };
        // clang-format on
        int i = 0;
        for (const auto& r : recs) {
            PlacementRecord* p = new PlacementRecord();
            p->code = r[0];
            p->model = r[1];
            p->position = Vec3{r[2], r[3], r[4]};
            p->angles = Vec3{r[5], 0, 0};
            objects.records[i++] = p;
        }
    }
    ~World() { delete heights; }

    void step(const Vec3& p) {
        for (int i = 0; i < w.ground_count; ++i)
            if (w.ground_objects[i]->hit_points != 0) w.ground_objects[i]->update(p.x, p.y, p.z);
        for (int i = 0; i < w.air_count; ++i)
            if (w.air_objects[i]->hit_points != 0) w.air_objects[i]->update(p.x, p.y, p.z);
    }
};

TEST(SmallWorld, PlacementAndTwoHundredSteps) {
    need_tables();
    World world;
    pc::srand(1);
    place_objects(world.w, world.objects);
    TestWorld& w = world.w;
    ASSERT_EQ(w.air_count, 3);     // interceptor, fighter, target fighter
    ASSERT_EQ(w.ground_count, 3);  // structure, chaser, flak
    EXPECT_EQ(w.targets_left, 2);
    Entity* structure = w.ground_objects[0];
    Entity* chaser = w.ground_objects[1];
    Entity* fighter = w.air_objects[1];
    EXPECT_EQ(structure->position.z, -226);  // ground -246 under (12345, 5000) + 20
    EXPECT_EQ(chaser->position.z, -480);
    EXPECT_EQ(w.air_objects[0]->turn_rate, 4);
    EXPECT_EQ(w.air_objects[0]->speed, 23);
    EXPECT_EQ(fighter->turn_rate, 3);
    EXPECT_EQ(fighter->base_speed, 25);

    struct Check {
        int t;
        int32_t fighter_x;
        int32_t life[3];
        int32_t shot_x[3];
        int32_t chaser_heading;
    };
    const Check checks[] = {
        {0, 29950, {0, 0, 0}, {0, 0, 0}, 0},
        {1, 29900, {0, 0, 0}, {0, 0, 0}, -2},
        {50, 27450, {0, 0, 0}, {0, 0, 0}, -56},
        {100, 22250, {27, 28, 29}, {21500, 21625, 21750}, -60},
        {150, 17950, {7, 8, 9}, {13600, 13775, 13950}, -60},
        {199, 14275, {18, 0, 0}, {11850, 9525, 9450}, -66},
    };
    size_t next = 0;
    for (int t = 0; t < 200; ++t) {
        world.step(Vec3{10000 + 27 * t, 10000, 1000});
        if (next >= std::size(checks) || checks[next].t != t) continue;
        const Check& c = checks[next++];
        EXPECT_EQ(fighter->position.x, c.fighter_x) << t;
        EXPECT_EQ(fighter->position.y, 10000) << t;
        EXPECT_EQ(fighter->position.z, 1000) << t;
        EXPECT_EQ(fighter->heading, 180) << t;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fighter->shots[i].life, c.life[i]) << t << " shot " << i;
            if (c.shot_x[i]) {
                EXPECT_EQ(fighter->shots[i].position.x, c.shot_x[i]) << t << " shot " << i;
                EXPECT_EQ(fighter->shots[i].position.y, i % 2 ? 10020 : 9980) << t << " shot " << i;
            }
        }
        EXPECT_EQ(chaser->heading, c.chaser_heading) << t;
        EXPECT_EQ(chaser->position.x, 25000) << t;
        EXPECT_EQ(chaser->position.z, t == 0 ? -480 : -490) << t;
    }
    EXPECT_EQ(next, std::size(checks));
    // Asleep or out of reach all along.
    EXPECT_EQ(w.air_objects[0]->position.x, 200000);
    EXPECT_EQ(w.air_objects[2]->awake, 0);
    EXPECT_EQ(structure->position.z, -226);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(w.ground_objects[2]->shots[i].life, 0);
}

}  // namespace

// Mission 2 of the demo disc: its height map and object map, placement with
// rand seeded 1, then 200 steps of the player along
// (10000 + 27 t, 10000 + 10 t, 1000 + t).  The values below were worked out
// step by step from the rules outside this code (the table look-ups, the
// two-triangle ground, the steering and firing rules) for two objects: the
// first target fighter (record 28: heading 200, turn 3, speed 25 drawn after
// the helicopter's two numbers) and the bomber, a SteadyFlyer at
// (32000, 34000) that stays in place and turns away from the player once
// the player's x has left the box of 10000 round the origin (step 1 on).
TEST(DemoWorld, MissionTwoObjectsOverTwoHundredSteps) {
    need_tables();
    HeightMap heights;
    ObjectMap objects;
    if (heights.load("d002.ktd") != 1 || objects.load("d002.lnd") != 1)
        GTEST_SKIP() << "demo mission 2 not built (the demo target makes it)";
    Terrain terrain;
    terrain.heights = &heights;
    TestWorld w;
    w.terrain = &terrain;
    pc::srand(1);
    place_objects(w, objects);
    ASSERT_EQ(w.ground_count, 28);
    ASSERT_EQ(w.air_count, 4);
    EXPECT_EQ(w.targets_left, 10);
    // Ground objects of kinds 4 to 9 stand 20 above the ground under their
    // record's point, whatever height the record gives.
    for (int i = 0; i < w.ground_count; ++i) {
        const PlacementRecord* r = objects.records[i];
        const Entity* e = w.ground_objects[i];
        const int32_t want =
            e->kind <= 9 ? terrain_ground_level(&terrain, r->position.x, r->position.y) + 20 : r->position.z;
        EXPECT_EQ(e->position.z, want) << "ground object " << i;
    }
    EXPECT_EQ(w.ground_objects[27]->turn_rate, 4);  // the helicopter drew first
    EXPECT_EQ(w.ground_objects[27]->base_speed, 23);

    // The values below were worked out for these records; a changed demo
    // mission needs them worked out again.
    const PlacementRecord* fr = objects.records[28];
    const PlacementRecord* br = objects.records[31];
    ASSERT_TRUE(fr && br);
    ASSERT_EQ(fr->code, 101);
    ASSERT_EQ(fr->position.x, 36000);
    ASSERT_EQ(fr->position.y, 16000);
    ASSERT_EQ(fr->position.z, 1500);
    ASSERT_EQ(fr->angles.x, 200);
    ASSERT_EQ(br->code, 8);
    ASSERT_EQ(br->position.x, 32000);
    ASSERT_EQ(br->position.y, 34000);
    ASSERT_EQ(br->angles.x, 90);
    Entity* fighter = w.air_objects[0];
    Entity* bomber = w.air_objects[3];
    ASSERT_EQ(fighter->kind, 1);
    ASSERT_EQ(bomber->kind, 8);
    EXPECT_EQ(fighter->turn_rate, 3);
    EXPECT_EQ(fighter->base_speed, 25);

    const struct {
        int t;
        Vec3 fighter;
        int32_t heading, pitch, bomber_heading;
    } checks[] = {
        {0, {35954, 16017, 1500}, -163, 1, 90},   {10, {35477, 16046, 1458}, 167, 11, 70},
        {50, {33752, 15644, 680}, 167, 17, -10},  {100, {31455, 15192, 988}, 167, -33, -50},
        {150, {29228, 14756, 1644}, 167, 9, -50}, {199, {23664, 13646, 640}, 170, -10, -52},
    };
    size_t next = 0;
    for (int t = 0; t < 200; ++t) {
        const Vec3 p{10000 + 27 * t, 10000 + 10 * t, 1000 + t};
        for (int i = 0; i < w.ground_count; ++i)
            if (w.ground_objects[i]->hit_points != 0) w.ground_objects[i]->update(p.x, p.y, p.z);
        for (int i = 0; i < w.air_count; ++i)
            if (w.air_objects[i]->hit_points != 0) w.air_objects[i]->update(p.x, p.y, p.z);
        if (t == 187) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(fighter->shots[i].life, 0);  // not yet in range
        }
        if (next >= std::size(checks) || checks[next].t != t) continue;
        const auto& c = checks[next++];
        EXPECT_EQ(fighter->position.x, c.fighter.x) << t;
        EXPECT_EQ(fighter->position.y, c.fighter.y) << t;
        EXPECT_EQ(fighter->position.z, c.fighter.z) << t;
        EXPECT_EQ(fighter->heading, c.heading) << t;
        EXPECT_EQ(fighter->pitch, c.pitch) << t;
        EXPECT_EQ(bomber->heading, c.bomber_heading) << t;
        EXPECT_EQ(bomber->position.x, 32000) << t;
    }
    EXPECT_EQ(next, std::size(checks));
    // Its first shot left at step 188; three in the air at the end.
    const struct {
        int32_t life;
        Vec3 at;
    } shots[] = {{18, {21851, 13167, 496}}, {19, {21918, 13389, 546}}, {20, {22092, 13231, 590}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fighter->shots[i].life, shots[i].life) << i;
        EXPECT_EQ(fighter->shots[i].position.x, shots[i].at.x) << i;
        EXPECT_EQ(fighter->shots[i].position.y, shots[i].at.y) << i;
        EXPECT_EQ(fighter->shots[i].position.z, shots[i].at.z) << i;
    }
}

TEST(Pools, BuiltIdleOnTheWorldsImagesAndFreedWithTheLists) {
    need_tables();
    TestWorld w;
    create_combat_pools(w);
    for (Particle* p : w.particles) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->life, 0);
    }
    for (Explosion* e : w.explosions) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->images, w.images);
        EXPECT_EQ(e->size_divisor, 10);
    }
    pc::srand(1);
    place_object(w, rec_for_pools(), mission_class_table());
    destroy_combat_objects(w);
    EXPECT_EQ(w.air_count, 0);
    EXPECT_EQ(w.air_objects[0], nullptr);
    EXPECT_EQ(w.particles[255], nullptr);
    EXPECT_EQ(w.explosions[0], nullptr);
}
