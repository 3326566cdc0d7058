// The entity base behaviour, the hit tests and the enemy classes.
#include <gtest/gtest.h>

#include <memory>

#include "fixture.h"
#include "mission/objects/enemies.h"
#include "platform/pc.h"

namespace {

// Builds an object with roll and pitch 0. The object keeps a raw pointer to w, so each test
// declares its TestWorld first and lets the object die before it. It is not entered in the world's
// lists, so the unique_ptr stays its owner. The model index must not be -1, because an object
// without a model cannot be hit.
template <class T>
std::unique_ptr<T> make(TestWorld& w, Vec3 p, int32_t heading, int32_t speed, int32_t hp, int32_t shots, int32_t turn) {
    auto e = std::make_unique<T>(p.x, p.y, p.z, heading, 0, 0, speed, hp, shots, turn);
    e->world = &w;
    e->model_index = 0;
    return e;
}

TEST(EntityUpdate, WakesBelow30000AndStaysAwake) {
    need_tables();
    TestWorld w;
    const struct {
        int32_t player_x;
        bool wakes;
    } cases[] = {{29999, true}, {30000, false}, {-29999, true}, {-30000, false}};
    // The player shares the object's y and height, so x alone sets the distance. The limit is
    // exclusive on both sides: 29999 wakes the fighter, 30000 does not. An awake one heads along
    // +x, so a changed x shows that it flew.
    for (const auto& c : cases) {
        auto f = make<Fighter>(w, {0, 0, 5000}, 0, 10, 3, 3, 2);
        f->update(c.player_x, 0, 5000);
        EXPECT_EQ(f->awake, c.wakes ? 1 : 0) << c.player_x;
        EXPECT_EQ(f->position.x != 0, c.wakes) << c.player_x;
        if (!c.wakes) continue;
        const int32_t x = f->position.x;
        f->update(c.player_x * 10, 0, 5000);  // far away now: still flies
        EXPECT_NE(f->position.x, x);
    }
}

TEST(EntityUpdate, SpeedBandsByDistance) {
    need_tables();
    TestWorld w;
    // Each row sits on or next to a band edge. With base speed 10, a player 15001 away gives 20,
    // 15000 and 8001 give 50, and 8000 gives 30. The base must stay 10, or the factor would pile
    // up from one update to the next.
    const struct { int32_t d, factor; } cases[] = {{15001, 2}, {15000, 5}, {8001, 5}, {8000, 3}, {100, 3}, {29999, 2}};
    for (const auto& c : cases) {
        auto f = make<Fighter>(w, {0, 0, 5000}, 0, 10, 3, 3, 2);
        f->update(0, c.d, 5000);
        EXPECT_EQ(f->speed, 10 * c.factor) << c.d;
        EXPECT_EQ(f->base_speed, 10);
    }
}

TEST(EntityUpdate, TerrainFloorComesFromTheWorld) {
    need_tables();
    TestWorld w;
    // Pitch is 0, so the move adds no height and the whole change from 100 to 200 comes from the
    // floor.
    auto low = make<Fighter>(w, {0, 0, 100}, 0, 10, 3, 3, 2);
    low->update(5000, 0, 200);
    EXPECT_EQ(low->position.z, 200);  // lifted to ground + 200 before the move
    // The floor is now -1000 + 200 = -800. A fighter at 100 is well above it and keeps its height,
    // which a floor fixed at 200 would not allow.
    w.ground = [](int32_t, int32_t) { return -1000; };
    auto valley = make<Fighter>(w, {0, 0, 100}, 0, 10, 3, 3, 2);
    valley->update(5000, 0, 100);
    EXPECT_EQ(valley->position.z, 100);
}

TEST(EntityFire, AlternateSidesAndOnlyFreeShots) {
    need_tables();
    TestWorld w;
    auto f = make<Fighter>(w, {0, 0, 1000}, 0, 10, 3, 3, 2);
    // Each update moves the fighter, fires at most one shot and then steps the shots. At distance
    // 5000 the speed is 3 * 10 = 30, which is why shot 0 starts from x = 30. The fourth update
    // finds all three shots in use and fires nothing.
    for (int i = 0; i < 4; ++i) f->update(5000, 0, 1000);
    // Shot 0 left the fighter at (30, 0) one step ahead (250) and 20 to its
    // left (heading - 90 is +y), then flew three more steps.
    EXPECT_EQ(f->shots[0].position.x, 30 + 250 + 4 * 250);
    const int32_t want_y[3] = {20, -20, 20};
    // A shot starts with life 30 and is already stepped in the update that fires it. After four
    // updates shot 0 has made 4 steps, shot 1 has made 3 and shot 2 has made 2.
    const int32_t want_life[3] = {26, 27, 28};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->shots[i].position.y, want_y[i]) << i;
        EXPECT_EQ(f->shots[i].life, want_life[i]) << i;
        EXPECT_EQ(f->shots[i].velocity.x, 250);
        EXPECT_EQ(f->shots[i].velocity.z, 0);
    }
}

TEST(EntityFire, NotBehindNorBeyond10000) {
    need_tables();
    TestWorld w;
    const struct {
        const char* name;
        Vec3 player;
    } cases[] = {{"behind", {-5000, 0, 1000}}, {"beyond 10000", {10100, 0, 1000}}};
    for (const auto& c : cases) {
        auto f = make<Fighter>(w, {0, 0, 1000}, 0, 10, 3, 3, 2);
        // The fighter moves before it tests the range. From 10100 away it flies 5 * 10 = 50 first,
        // which leaves 10050, still out of range. A player at 10001 would end up 9951 away and be
        // shot at.
        f->update(c.player.x, c.player.y, c.player.z);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f->shots[i].life, 0) << c.name;
    }
}

TEST(EntityHit, GunWindowOnTheRealScreenPosition) {
    need_tables();
    // The sight is at pixel (320, 160). An offset of 19 hits and one of 20 misses, and the depth
    // must lie from 1 to 7999. With in_pixels 0 the position counts from the middle of the view,
    // so there (0, 0) is on the sight and (320, 160) is far off it.
    const struct {
        const char* name;
        Vec3 screen;
        int32_t in_pixels;
        int32_t want;
    } cases[] = {
        {"on the sight", {320, 160, 100}, 1, 1},
        {"19 right", {339, 160, 100}, 1, 1},
        {"20 right", {340, 160, 100}, 1, 0},
        {"20 left", {300, 160, 100}, 1, 0},
        {"19 below", {320, 179, 100}, 1, 1},
        {"20 above", {320, 140, 100}, 1, 0},
        {"depth 7999", {320, 160, 7999}, 1, 1},
        {"depth 8000", {320, 160, 8000}, 1, 0},
        {"depth 0", {320, 160, 0}, 1, 0},
        {"projected centre, not converted", {0, 0, 500}, 0, 1},
        {"top-right of the view, not converted", {320, 160, 500}, 0, 0},
        {"projected 10 up", {0, 10, 500}, 0, 1},
        {"projected 20 up", {0, 20, 500}, 0, 0},
    };
    for (const auto& c : cases) {
        TestWorld w;
        auto f = make<Fighter>(w, {0, 0, 0}, 0, 10, 3, 3, 2);
        f->screen_position = c.screen;
        f->screen_in_pixels = c.in_pixels;
        // A hit that does not kill takes 1 of the 3 points and plays the hit sample once. The gun
        // leaves damage_timer at 0, unlike hit_test_point, which sets it to 10.
        EXPECT_EQ(f->hit_by_gun(1), c.want) << c.name;
        EXPECT_EQ(f->hit_points, c.want ? 2 : 3) << c.name;
        EXPECT_EQ(f->damage_timer, 0) << c.name;
        EXPECT_EQ(w.sounds, c.want ? std::vector<int32_t>{kSampleHit} : std::vector<int32_t>{}) << c.name;
    }
}

TEST(EntityHit, DestructionByClass) {
    // What a fatal hit does: dying countdown, result, sound.
    const struct {
        const char* name;
        int32_t kind;  // 1 fighter, 7 structure, 6 landmark
        int32_t is_target;
        // A kill returns 1, or 2 when is_target is not zero, whether that is 1 or 2. The hit
        // points then become the start of a countdown below zero: -10 for a Fighter, -40 for a
        // Structure. A Landmark takes no damage, returns 0 and makes no sound.
        int32_t want_result, want_hp;
        bool by_gun;
    } cases[] = {
        {"fighter by gun", 1, 0, 1, -10, true},
        {"target fighter by gun", 1, 2, 2, -10, true},
        {"fighter by missile", 1, 1, 2, -10, false},
        {"structure by gun", 7, 0, 1, -40, true},
        {"target structure by missile", 7, 1, 2, -40, false},
        {"landmark by gun", 6, 1, 0, 1, true},
        {"landmark by missile", 6, 1, 0, 1, false},
    };
    for (const auto& c : cases) {
        TestWorld w;
        std::unique_ptr<Entity> e;
        if (c.kind == 1) e = make<Fighter>(w, {0, 0, 0}, 0, 0, 1, 1, 0);
        if (c.kind == 7) e = make<Structure>(w, {0, 0, 0}, 0, 0, 1, 1, 0);
        if (c.kind == 6) e = make<Landmark>(w, {0, 0, 0}, 0, 0, 1, 1, 0);
        e->is_target = c.is_target;
        e->screen_position = Vec3{320, 160, 100};
        e->screen_in_pixels = 1;
        // Both ways deal 1 damage to an object with 1 point left. The gun hits because the screen
        // position set above is on the sight; the missile's point is 10 away on x, inside the
        // radius of 200.
        const int32_t r = c.by_gun ? e->hit_by_gun(1) : e->hit_test_point(Vec3{10, 0, 0}, 200, 1);
        EXPECT_EQ(r, c.want_result) << c.name;
        EXPECT_EQ(e->hit_points, c.want_hp) << c.name;
        EXPECT_EQ(w.sounds.size(), c.want_result ? 1u : 0u) << c.name;
        if (c.want_result) {
            EXPECT_EQ(w.sounds[0], kSampleExplode) << c.name;
        }
        // A dying object is hit no more.
        EXPECT_EQ(e->hit_by_gun(1), 0) << c.name;
    }
}

TEST(EntityHit, PointTestRangeAndModel) {
    TestWorld w;
    // The test is a box with its edge included, not a sphere: (200, -200, 200) is about 346 away
    // in a straight line and still hits with radius 200.
    const struct {
        const char* name;
        int32_t model;
        Vec3 point;
        int32_t radius, want;
    } cases[] = {
        {"inside on every axis", 31, {200, -200, 200}, 200, 1},
        {"one axis outside", 31, {201, 0, 0}, 200, 0},
        {"no model never hit", -1, {0, 0, 0}, 5000, 0},
    };
    for (const auto& c : cases) {
        auto f = make<Fighter>(w, {0, 0, 0}, 0, 0, 3, 1, 0);
        f->model_index = c.model;
        EXPECT_EQ(f->hit_test_point(c.point, c.radius, 1), c.want) << c.name;
        EXPECT_EQ(f->damage_timer, c.want ? 10 : 0) << c.name;
    }
    auto f = make<Fighter>(w, {0, 0, 0}, 0, 0, 3, 1, 0);
    // Radius 0 still hits a point exactly at the object, since the edge counts.
    EXPECT_EQ(f->hit_test_point(Vec3{0, 0, 0}, 0, 3), 1);  // exactly 0 left kills
    EXPECT_EQ(f->hit_points, -10);
}

TEST(EntityUpdate, DyingFighterSinksAndRolls) {
    need_tables();
    TestWorld w;
    auto f = make<Fighter>(w, {0, 0, 1000}, 0, 10, -10, 3, 2);
    // Dying adds 1 to the roll in each update, and 181 wraps to -179. The height drops by 5.
    f->roll = 180;
    f->update(0, 0, 1000);
    EXPECT_EQ(f->position.z, 995);
    EXPECT_EQ(f->roll, -179);
    EXPECT_EQ(f->hit_points, -10);  // the drawing counts it up, not the update
}

TEST(Classes, InterceptorActsWithin20000Only) {
    need_tables();
    TestWorld w;
    auto far = make<Interceptor>(w, {0, 0, 5000}, 0, 15, 3, 3, 2);
    far->update(20001, 0, 5000);
    EXPECT_EQ(far->position.x, 0);
    EXPECT_EQ(far->awake, 0);
    // The range gate comes before the dying branch, so z stays at 5000 instead of sinking by 5.
    far->hit_points = -10;
    far->update(20001, 0, 5000);  // dying far away: frozen
    EXPECT_EQ(far->position.z, 5000);
    auto near = make<Interceptor>(w, {0, 0, 5000}, 0, 15, 3, 3, 2);
    // Exactly 20000 is still inside. The distance is over 15000, so the factor is 2 and the speed
    // 2 * 15 = 30.
    near->update(20000, 0, 5000);
    EXPECT_EQ(near->speed, 30);
    EXPECT_EQ(near->position.x, 30);
}

TEST(Classes, LowFlyerIgnoresHeightAndHugsTheGround) {
    need_tables();
    TestWorld w;
    w.ground = [](int32_t, int32_t) { return -400; };
    // Only x and y count for the range, so a player 25000 overhead is at distance 0. The speed
    // bands are its own: at 20000 the base 5 becomes 20, at 15000 it becomes 10, and at 8000 it
    // stays 5.
    const struct {
        const char* name;
        Vec3 player;
        bool acts;
        int32_t factor;
    } cases[] = {
        {"25000 straight above", {0, 0, 25000}, true, 1},
        {"20001 aside", {20001, 0, 0}, false, 0},
        {"20000 aside", {20000, 0, 0}, true, 4},
        {"15000 aside", {15000, 0, 0}, true, 2},
        {"8000 aside", {8000, 0, 0}, true, 1},
    };
    for (const auto& c : cases) {
        auto l = make<LowFlyer>(w, {0, 0, 1000}, 0, 5, 3, 3, 2);
        l->pitch = 20;
        l->roll = 30;
        l->update(c.player.x, c.player.y, c.player.z);
        // Out of range nothing is touched, not even the height or the roll.
        if (!c.acts) {
            EXPECT_EQ(l->position.z, 1000) << c.name;
            EXPECT_EQ(l->roll, 30) << c.name;
            continue;
        }
        EXPECT_EQ(l->speed, 5 * c.factor) << c.name;
        // The height is set to the ground plus 300, here -400 + 300, whatever it was before.
        EXPECT_EQ(l->position.z, -100) << c.name;
        EXPECT_EQ(l->pitch, 0) << c.name;
        EXPECT_EQ(l->roll, 0) << c.name;
    }
    // Dying is handled at any distance here, even 90000. The roll grows by 5, so 178 becomes 183
    // and wraps to -177. Unlike a Fighter, this class counts its own hit points up in update.
    auto dying = make<LowFlyer>(w, {0, 0, 1000}, 0, 5, -5, 3, 2);
    dying->roll = 178;
    dying->update(90000, 0, 0);
    EXPECT_EQ(dying->roll, -177);
    EXPECT_EQ(dying->hit_points, -4);
}

TEST(Classes, FlakMoverThrowsSteepFlakFromFreeShots) {
    need_tables();
    TestWorld w;
    auto f = make<FlakMover>(w, {0, 0, 0}, 0, 0, 3, 10, 4);
    pc::srand(7);  // the first number is 19564: elevation -(19564 mod 70) - 10 = -44
    f->update(5000, 0, 3000);
    EXPECT_EQ(f->position.x, 0);
    EXPECT_EQ(f->shots[0].life, 49);  // fired and stepped once
    // At 44 degrees up, a shot of speed 100 has parts 71.9 and 69.4, cut to 71 and 69. A negative
    // elevation gives a positive z.
    EXPECT_EQ(f->shots[0].velocity.x, 71);
    EXPECT_EQ(f->shots[0].velocity.y, 0);
    EXPECT_EQ(f->shots[0].velocity.z, 69);
    EXPECT_EQ(f->shots[0].position.z, 69);
    // Nine more updates use up the other nine shots. Shot 0 has then made ten steps and has life
    // 40, so none has run out and none is free.
    for (int i = 1; i < 10; ++i) f->update(5000, 0, 3000);
    for (int i = 0; i < 10; ++i) EXPECT_GT(f->shots[i].life, 0);
    const int32_t life0 = f->shots[0].life;
    f->update(5000, 0, 3000);  // all ten in the air: nothing new
    EXPECT_EQ(f->shots[0].life, life0 - 1);
    f->shots[3].life = 0;
    f->update(5000, 0, 3000);
    EXPECT_EQ(f->shots[3].life, 49);  // the freed shot is reused at once
}

TEST(Classes, FlakMoverTurnsInPlaceAndLevels) {
    need_tables();
    TestWorld w;
    auto f = make<FlakMover>(w, {0, 0, 0}, 0, 0, 3, 10, 4);
    f->pitch = 10;
    f->roll = 10;
    // The heading drops by the turn rate, 4, while pitch and roll go from 10 to 0 at once, not
    // degree by degree.
    f->update(0, 20000, 0);  // far and to the +y side: turns, fires nothing
    EXPECT_EQ(f->heading, -4);
    EXPECT_EQ(f->pitch, 0);
    EXPECT_EQ(f->roll, 0);
    EXPECT_EQ(f->shots[0].life, 0);
}

TEST(Classes, SteadyFlyerAndGroundChaserGateOnThePlayersOwnPosition) {
    need_tables();
    TestWorld w;
    w.ground = [](int32_t, int32_t) { return -60; };
    const struct {
        const char* name;
        Vec3 object, player;
        bool acts;
    } cases[] = {
        // The gate looks at the player's coordinates only, not at the
        // distance to the object.
        {"far object, player near the origin", {100000, 100000, 0}, {5000, 5000, 1000}, false},
        {"player on the box's edge", {100000, 100000, 0}, {10000, -10000, 10000}, false},
        {"player 10001 out in x", {100000, 100000, 0}, {10001, 0, 0}, true},
        {"player 10001 out in height", {100000, 100000, 0}, {0, 0, -10001}, true},
        {"player next to the object, far from the origin", {50000, 50000, 0}, {50100, 50100, 0}, true},
    };
    for (const auto& c : cases) {
        // In each case the player is off the object's line of flight, so an object that acts has
        // to turn, and a heading other than 0 proves that it did. The chaser also settles 10 above
        // the ground: -60 + 10 = -50.
        auto s = make<SteadyFlyer>(w, c.object, 0, 0, 3, 1, 2);
        auto g = make<GroundChaser>(w, c.object, 0, 0, 5, 1, 2);
        s->update(c.player.x, c.player.y, c.player.z);
        g->update(c.player.x, c.player.y, c.player.z);
        EXPECT_EQ(s->heading != 0, c.acts) << c.name;
        EXPECT_EQ(g->heading != 0, c.acts) << c.name;
        EXPECT_EQ(g->position.z, c.acts ? -50 : 0) << c.name;
    }
}

TEST(Classes, SteadyFlyerTurnsAwayFromThePlayersSide) {
    need_tables();
    TestWorld w;
    // Player toward +y: a steering mover would lower its heading; this
    // class raises it, turning away.
    auto s = make<SteadyFlyer>(w, {0, 0, 0}, 0, 0, 3, 1, 2);
    s->update(20000, 20000, 0);
    EXPECT_EQ(s->heading, 2);
    // Heading 90 points to -y, so from 179 a steering mover would turn down to 177. This one adds
    // its turn rate of 2 instead.
    auto t = make<SteadyFlyer>(w, {0, 0, 0}, 179, 0, 3, 1, 2);
    t->update(0, -20000, 0);
    EXPECT_EQ(t->heading, -179);  // 181 wrapped
    auto dying = make<SteadyFlyer>(w, {0, 0, 0}, 0, 0, -3, 1, 2);
    // The gate is open here, yet a dying flyer only counts up and does not turn.
    dying->update(20000, 20000, 0);
    EXPECT_EQ(dying->hit_points, -2);
    EXPECT_EQ(dying->heading, 0);
}

TEST(Classes, StationaryOnes) {
    TestWorld w;
    auto s = make<Structure>(w, {0, 0, 0}, 0, 0, -40, 1, 0);
    s->update(0, 0, 0);
    EXPECT_EQ(s->hit_points, -39);
    // The first update cuts 100 hit points down to 10, and the second shows that 10 is kept.
    auto l = make<Landmark>(w, {0, 0, 0}, 0, 0, 100, 1, 0);
    l->update(0, 0, 0);
    EXPECT_EQ(l->hit_points, 10);
    l->update(0, 0, 0);
    EXPECT_EQ(l->hit_points, 10);
}

}  // namespace
