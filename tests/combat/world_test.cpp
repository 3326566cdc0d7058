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
// GroundChaser at (25000, 30000), speed 0: it stays where it is, 10 above
// the ground (-500 there), and turns 2 degrees a step by the sign of
// s = (cos_i(h) dy >> 8) - (sin_i(h) dx >> 8) toward the player's far side.
#include <gtest/gtest.h>

#include "engine/render/terrain.h"
#include "fixture.h"
#include "mission/objects/enemies.h"
#include "mission/objects/placement.h"
#include "platform/pc.h"

namespace {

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
        w.ground = [this](int32_t x, int32_t y) { return w.CombatWorld::ground_level(x, y); };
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
        {0, 29950, {0, 0, 0}, {0, 0, 0}, -2},
        {1, 29900, {0, 0, 0}, {0, 0, 0}, -4},
        {50, 27450, {0, 0, 0}, {0, 0, 0}, -54},
        {100, 22250, {27, 28, 29}, {21500, 21625, 21750}, -58},
        {150, 17950, {7, 8, 9}, {13600, 13775, 13950}, -62},
        {199, 14275, {18, 0, 0}, {11850, 9525, 9450}, -64},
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
        EXPECT_EQ(chaser->position.z, -490) << t;
    }
    EXPECT_EQ(next, std::size(checks));
    // Asleep or out of reach all along.
    EXPECT_EQ(w.air_objects[0]->position.x, 200000);
    EXPECT_EQ(w.air_objects[2]->awake, 0);
    EXPECT_EQ(structure->position.z, -226);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(w.ground_objects[2]->shots[i].life, 0);
}

}  // namespace
