// The ground level under a point and the placement of a mission's objects.
#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>

#include "engine/render/terrain.h"
#include "fixture.h"
#include "mission/objects/enemies.h"
#include "mission/objects/ground.h"
#include "mission/objects/placement.h"
#include "platform/pc.h"

namespace {

// A 256 x 256 height map, 0 except where a test sets bytes.
struct Bytes {
    // The first index runs along x and the second along y.
    uint8_t b[256][256] = {};
    int32_t level(int32_t x, int32_t y) const {
        // Cells are 1000 wide. A byte lowers the ground by 20 per unit, so 10 gives -200.
        return ground_level_at(1000, x, y, [this](int32_t r, int32_t c) { return b[r][c]; });
    }
};

TEST(GroundLevel, InterpolatesTheTwoDrawnTriangles) {
    Bytes m;
    // Cell (0, 0): A (0,0) = 0, B (1,0) = -200, C (1,1) = -400, D (0,1) = -100.
    m.b[1][0] = 10;
    m.b[1][1] = 20;
    m.b[0][1] = 5;
    m.b[255][0] = 50;  // the cell west of the origin: -1000
    // Each cell is split along the diagonal A-C. At (750, 250) the level is 0.75 * -200 plus 0.25
    // * (-400 + 200), which is -200; at (250, 750) it is 0.75 * -100 plus 0.25 * (-400 + 100),
    // which is -150. Averaging all four corners would give -175 in the middle instead of -200. At
    // (999, 999) the exact -399.6 is cut towards zero.
    const struct {
        const char* name;
        int32_t x, y, want;
    } cases[] = {
        {"own corner, not the neighbour's", 0, 0, 0},
        {"next corner along x", 1000, 0, -200},
        {"diagonal corner", 1000, 1000, -400},
        {"corner along y", 0, 1000, -100},
        {"middle of edge A-B", 500, 0, -100},
        {"middle of edge A-D", 0, 500, -50},
        {"on the diagonal", 500, 500, -200},
        {"triangle A-B-C", 750, 250, -200},
        {"triangle A-D-C", 250, 750, -150},
        {"near the far corner", 999, 999, -399},
        {"negative x folds to the last cell", -500, 0, -500},
        {"one period on", 256000 + 500, 0, -100},
        {"negative y folds", 0, -256000 + 500, -50},
    };
    // The map repeats every 256 cells, or 256000 units. At x = -500 the point is halfway between
    // row 255 (-1000) and row 0 (0), hence -500.
    for (const auto& c : cases) EXPECT_EQ(m.level(c.x, c.y), c.want) << c.name;
}

TEST(GroundLevel, FromTheTerrainRecord) {
    HeightMap heights;
    heights.rows[3][4] = 100;
    Terrain t;
    t.heights = &heights;
    EXPECT_EQ(terrain_ground_level(&t, 3000, 4000), -2000);
    // Halfway to the next row, which is 0, the -2000 is halved. Without a terrain or a height map
    // the ground is flat at 0.
    EXPECT_EQ(terrain_ground_level(&t, 3500, 4000), -1000);
    EXPECT_EQ(terrain_ground_level(nullptr, 3000, 4000), 0);
    t.heights = nullptr;
    EXPECT_EQ(terrain_ground_level(&t, 3000, 4000), 0);
}

// Heading, roll and pitch differ from each other, so values that change places would show up.
PlacementValues rec(int32_t code, int32_t x = 1000, int32_t y = 2000, int32_t z = 3000) {
    PlacementValues v;
    v.code = code;
    v.model = 5;
    v.x = x;
    v.y = y;
    v.z = z;
    v.heading = 30;
    v.roll = 1;
    v.pitch = 2;
    return v;
}

TEST(Placement, CodesChooseClassListAndTarget) {
    need_tables();
    // The last two digits of a code are the kind and the hundreds are the target mark: 209 is kind
    // 9 with is_target 2. A mark of 2 still adds just one target. A code whose kind has no class,
    // such as 112, places nothing and adds no target either.
    const struct {
        int32_t code;
        const std::type_info* cls;  // null: nothing placed
        bool air;
        int32_t hp, shots, is_target, targets;
    } cases[] = {
        {1, &typeid(Fighter), true, 3, 3, 0, 0},
        {101, &typeid(Fighter), true, 3, 3, 1, 1},
        {201, &typeid(Fighter), true, 3, 3, 2, 1},
        {2, &typeid(FlakMover), false, 3, 10, 0, 0},
        {3, &typeid(Interceptor), true, 3, 3, 0, 0},
        {4, &typeid(GroundChaser), false, 5, 1, 0, 0},
        {5, &typeid(LowFlyer), false, 3, 3, 0, 0},
        {106, &typeid(Landmark), false, 100, 1, 1, 1},
        {7, &typeid(Structure), false, 100, 1, 0, 0},
        {8, &typeid(SteadyFlyer), true, 3, 1, 0, 0},
        {209, &typeid(Structure), false, 3, 1, 2, 1},
        {10, &typeid(Structure), false, 100, 1, 0, 0},
        {11, &typeid(Structure), false, 3, 1, 0, 0},
        {112, nullptr, false, 0, 0, 0, 0},
        {100, nullptr, false, 0, 0, 0, 0},
        {0, nullptr, false, 0, 0, 0, 0},
        {-1, nullptr, false, 0, 0, 0, 0},
        {-101, nullptr, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TestWorld w;
        Entity* e = place_object(w, rec(c.code), mission_class_table());
        EXPECT_EQ(w.targets_left, c.targets) << c.code;
        if (!c.cls) {
            EXPECT_EQ(e, nullptr) << c.code;
            EXPECT_EQ(w.air_count + w.ground_count, 0) << c.code;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.code;
        // typeid on the dereferenced pointer gives the class really created, not Entity.
        EXPECT_EQ(typeid(*e), *c.cls) << c.code;
        EXPECT_EQ(c.air ? w.air_count : w.ground_count, 1) << c.code;
        EXPECT_EQ(c.air ? w.air_objects[0] : w.ground_objects[0], e) << c.code;
        EXPECT_EQ(e->hit_points, c.hp) << c.code;
        EXPECT_EQ(e->shot_count, c.shots) << c.code;
        EXPECT_EQ(e->is_target, c.is_target) << c.code;
        EXPECT_EQ(e->kind, c.code % 100) << c.code;
        EXPECT_EQ(e->model_index, 5) << c.code;
        EXPECT_EQ(e->world, &w) << c.code;
        EXPECT_EQ(e->heading, 30) << c.code;
        EXPECT_EQ(e->speed, e->base_speed) << c.code;
    }
}

TEST(Placement, RandomSpeedsDrawTurnFirstOnlyForKinds135) {
    need_tables();
    pc::srand(12345);
    int32_t r[6];
    // The numbers are drawn ahead and the seed is set again, so place_object meets the same
    // sequence. The FlakMover sits between two kinds that draw; if it took a number, the
    // Interceptor would no longer get r[2] and r[3].
    for (int32_t& v : r) v = pc::rand();
    pc::srand(12345);
    TestWorld w;
    Entity* f = place_object(w, rec(1), mission_class_table());
    Entity* flak = place_object(w, rec(2), mission_class_table());  // draws nothing
    Entity* i = place_object(w, rec(3), mission_class_table());
    Entity* l = place_object(w, rec(5), mission_class_table());
    // The turn rate takes the first number and the speed the second. A drawn 7 gives a turn rate
    // of 7 % 4 + 2 = 5.
    EXPECT_EQ(f->turn_rate, r[0] % 4 + 2);
    EXPECT_EQ(f->speed, r[1] % 20 + 10);
    EXPECT_EQ(flak->turn_rate, 4);
    EXPECT_EQ(flak->speed, 0);
    EXPECT_EQ(i->turn_rate, r[2] % 4 + 2);
    EXPECT_EQ(i->speed, r[3] % 10 + 15);
    EXPECT_EQ(l->turn_rate, r[4] % 4 + 2);
    EXPECT_EQ(l->base_speed, r[5] % 20 + 5);
}

TEST(Placement, FiftyFirstOfAListIsDroppedOthersGoOn) {
    need_tables();
    TestWorld w;
    pc::srand(1);
    for (int i = 0; i < 50; ++i) ASSERT_NE(place_object(w, rec(101), mission_class_table()), nullptr);
    pc::srand(99);
    const int32_t next = pc::rand();
    pc::srand(99);
    // The air list is full at 50, so this one is refused before anything is drawn or counted. Were
    // it counted, targets_left would be 51 with only 50 objects to destroy.
    EXPECT_EQ(place_object(w, rec(101), mission_class_table()), nullptr);
    EXPECT_EQ(pc::rand(), next);  // a dropped object draws no numbers
    // The ground list has its own room, so a full air list does not block it.
    EXPECT_NE(place_object(w, rec(7), mission_class_table()), nullptr);
    EXPECT_EQ(w.air_count, 50);
    EXPECT_EQ(w.ground_count, 1);
    EXPECT_EQ(w.targets_left, 50);
}

TEST(Placement, HeightsOnTheGround) {
    need_tables();
    TestWorld w;
    // Only x = 7000 has the level -640, so a look-up at another x would give -4980 instead of
    // -620. The kinds set on the ground stand 20 above it; the others keep the 3000 of their
    // record.
    w.ground = [](int32_t x, int32_t) { return x == 7000 ? -640 : -5000; };
    const struct {
        int32_t code, want_z;
    } cases[] = {
        {4, -620},  {5, -620}, {6, -620}, {7, -620}, {9, -620}, {10, 3000},
        {11, 3000}, {1, 3000}, {2, 3000}, {3, 3000}, {8, 3000},
    };
    for (const auto& c : cases) {
        Entity* e = place_object(w, rec(c.code, 7000, 1, 3000), mission_class_table());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->position.z, c.want_z) << c.code;
    }
}

TEST(Placement, FromTheObjectMapInIndexOrder) {
    need_tables();
    ObjectMap map;
    // Code 7 goes to the ground list. Codes 101 and 3 go to the air list in the order of the map,
    // so record 2 becomes air object 1 with x = 2000.
    const int32_t codes[] = {7, 101, 3};
    for (int i = 0; i < 3; ++i) {
        map.records[i] = new PlacementRecord();
        map.records[i]->code = codes[i];
        map.records[i]->model = i;
        map.records[i]->position = Vec3{1000 * i, 0, 500};
        map.records[i]->angles = Vec3{10, 20, 30};
    }
    TestWorld w;
    place_objects(w, map);
    ASSERT_EQ(w.ground_count, 1);
    ASSERT_EQ(w.air_count, 2);
    EXPECT_EQ(w.air_objects[0]->kind, 1);
    EXPECT_EQ(w.air_objects[1]->kind, 3);
    EXPECT_EQ(w.air_objects[1]->position.x, 2000);
    EXPECT_EQ(w.air_objects[0]->roll, 20);
    EXPECT_EQ(w.air_objects[0]->pitch, 30);
    EXPECT_EQ(w.targets_left, 1);
}

// Another program's class table: its own class for kind 1, kind 12 allowed.
class ArenaFighter : public Fighter {
public:
    using Fighter::Fighter;
    // Ignores the player and sets a fixed height, so that a z of 200 proves the table's own class
    // was created and called.
    void update(int32_t, int32_t, int32_t) override { position.z = 200; }
};

TEST(Placement, AProgramSuppliesItsOwnClassTable) {
    need_tables();
    ClassTable table = mission_class_table();
    table.kinds[1].create = create_entity<ArenaFighter>;
    // A modulus of 0 has to mean no random part, since a remainder by 0 is undefined. The speed is
    // then the plain base of 10.
    table.kinds[1].speed_mod = 0;
    table.kinds[1].turn_mod = 0;
    // With this entry code 112 is accepted, though the mission's own table refuses it. The object
    // behaves as kind 7 does but keeps kind 12, which comes from the code.
    table.kinds[12] = table.kinds[7];
    TestWorld w;
    Entity* f = place_object(w, rec(1), table);
    Entity* s = place_object(w, rec(112), table);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(typeid(*f), typeid(ArenaFighter));
    f->update(0, 0, 0);
    EXPECT_EQ(f->position.z, 200);
    EXPECT_EQ(f->speed, 10);
    EXPECT_EQ(s->kind, 12);
    EXPECT_EQ(w.targets_left, 1);
}

}  // namespace
