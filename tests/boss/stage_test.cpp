// The boss stage's own parts on the headless back buffer: placement codes,
// the boss classes' shots and moves, the blink, the two-colour renderer,
// the burst of a dying object in the outside views,
// the sinking puffs, the arena's map and the menu's keys, and the boss
// values in the shared steps.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "boss/boss_entities.h"
#include "boss/boss_state.h"
#include "engine/base/scan_codes.h"
#include "engine/base/screen.h"
#include "engine/render/model.h"
#include "engine/render/model_file.h"
#include "engine/render/smoke.h"
#include "engine/base/zbuf.h"
#include "mission/objects/entity.h"
#include "mission/program/object_steps.h"
#include "mission/program/pause_menu.h"
#include "mission/program/tactical_map.h"
#include "mission/program/views.h"
#include "tests/support/images.h"
#include "tests/support/headless_machine.h"

namespace {

struct QuietBoss : BossState {
    std::vector<int32_t> played;
    void play_sample(int32_t cell) override { played.push_back(cell); }
    ~QuietBoss() override { destroy_combat_objects(*this); }
};

class BossStage : public ::testing::Test {
protected:
    void SetUp() override {
        boot_headless();
        std::memset(keys_, 0, sizeof keys_);
        s_.keys = keys_;
        warning_code = 0;
        warning_timer = 0;
    }
    Entity* place(int32_t code, int32_t z = 500) {
        PlacementValues v;
        v.code = code;
        v.model = 11;
        v.x = 16000;
        v.y = 20000;
        v.z = z;
        return place_object(s_, v, boss_class_table());
    }
    uint8_t keys_[128];
    QuietBoss s_;
};

TEST_F(BossStage, PlacementCodes) {
    struct Case {
        int32_t code;
        int ground, air, objectives;
        std::vector<int32_t> hit_points;  // of the ground objects placed
    };
    const Case cases[] = {
        {109, 3, 0, 1, {100, 10000, 100}},
        {110, 2, 0, 1, {10000, 100}},
        {111, 1, 0, 1, {100}},
        {107, 1, 0, 1, {2000}},
        {100, 0, 0, 0, {}},  // kind 0: nothing, no objective
        {112, 0, 0, 1, {}},  // kind 12: nothing, yet an objective
        {-3, 0, 0, 0, {}},
        {7, 1, 0, 0, {2000}},  // no target group
        {106, 1, 0, 1, {10000}},
        {101, 0, 1, 1, {}},
    };
    for (const Case& c : cases) {
        QuietBoss s;
        PlacementValues v;
        v.code = c.code;
        v.model = 11;
        v.z = 777;
        place_object(s, v, boss_class_table());
        EXPECT_EQ(s.ground_count, c.ground) << c.code;
        EXPECT_EQ(s.air_count, c.air) << c.code;
        EXPECT_EQ(s.targets_left, c.objectives) << c.code;
        for (size_t i = 0; i < c.hit_points.size(); ++i) {
            const Entity* e = s.ground_objects[i];
            EXPECT_EQ(e->hit_points, c.hit_points[i]) << c.code;
            EXPECT_EQ(e->kind, c.code % 100);
            EXPECT_EQ(e->is_target, c.code / 100);
            EXPECT_EQ(e->position.z, 777);  // every kind keeps the record's height
        }
    }
}

TEST_F(BossStage, PlacementCapsEachList) {
    for (int i = 0; i < 49; ++i) place(7);
    place(109);  // room for one more part only
    EXPECT_EQ(s_.ground_count, 50);
    EXPECT_EQ(s_.ground_objects[49]->hit_points, 100);
    EXPECT_EQ(s_.targets_left, 1);
    for (int i = 0; i < 51; ++i) place(1);
    EXPECT_EQ(s_.air_count, 50);
    place(111);  // the list is full, the record still counts
    EXPECT_EQ(s_.targets_left, 2);
}

TEST_F(BossStage, AimedShotsFromAlternateSides) {
    Entity* e = place(1, 1000);  // a fighter, three shots
    ASSERT_NE(e, nullptr);
    e->position = Vec3{0, 0, 1000};
    e->heading = 0;
    e->pitch = 0;
    e->local_target.x = 100;  // the player ahead
    boss_fire_at_player(*e, 3000, 600, 1300);
    EXPECT_EQ(e->shots[0].life, 100);
    EXPECT_EQ(e->shots[0].velocity.x, 100);
    EXPECT_EQ(e->shots[0].velocity.y, 20);
    EXPECT_EQ(e->shots[0].velocity.z, 10);
    // Shot 0 leaves from heading - 90, shot 1 from heading + 90.
    boss_fire_at_player(*e, 3000, 600, 1300);
    EXPECT_EQ(e->shots[1].life, 100);
    EXPECT_EQ(e->shots[0].position.y, -e->shots[1].position.y);
    EXPECT_NE(e->shots[0].position.y, 0);
    // Behind, or beyond 20000: no shot.
    boss_fire_at_player(*e, 20001, 0, 1000);
    EXPECT_EQ(e->shots[2].life, 0);
    boss_fire_at_player(*e, 20000, 0, 1000);
    EXPECT_EQ(e->shots[2].life, 100);
    e->shots[2].life = 0;
    e->local_target.x = -1;
    boss_fire_at_player(*e, 3000, 0, 1000);
    EXPECT_EQ(e->shots[2].life, 0);
}

TEST_F(BossStage, ClassMovesOfTheArena) {
    // The ground chaser idles while the player's own coordinates lie within
    // 10000 of the origin, wherever the chaser is; else it keeps height 10.
    Entity* chaser = place(4, 500);
    chaser->speed = 20;
    const Vec3 before = chaser->position;
    chaser->update(9000, -10000, 10000);
    EXPECT_EQ(chaser->position.x, before.x);
    EXPECT_EQ(chaser->position.z, 500);
    chaser->update(20000, 20000, 3000);
    EXPECT_EQ(chaser->position.z, 10);
    // A fighter under 200 is lifted before it moves, and it never sleeps.
    Entity* fighter = place(1, 50);
    fighter->pitch = 0;
    fighter->update(16000 + 25000, 20000, 50);
    EXPECT_GE(fighter->position.z, 200 - 1);
    EXPECT_NE(fighter->position.x, 16000);
    // The low flyer flies 300 over the floor.
    Entity* low = place(5, 900);
    low->update(16000 + 5000, 20000, 3000);
    EXPECT_EQ(low->position.z, 300);
}

// Speed bands of the arena's fighter (largest axis distance) and low flyer
// (horizontal distance only): x4 beyond 15000, x2 beyond 8000, else x1; the
// fighter acts at any distance, the low flyer not beyond 20000.
TEST_F(BossStage, SpeedBandsOfTheArena) {
    struct Case {
        int32_t kind;
        Vec3 player;     // relative to the object at (16000, 20000, 2000)
        int32_t factor;  // 0: does not act
    };
    // clang-format off
    const Case cases[] = {
        {1, {8000, 0, 0}, 1},     {1, {0, -8001, 0}, 2},  {1, {0, 0, 15000}, 2},
        {1, {15001, 0, 0}, 4},    {1, {60000, 0, 0}, 4},
        {5, {8000, 0, 0}, 1},     {5, {0, 8001, 0}, 2},   {5, {15000, 0, 0}, 2},
        {5, {-15001, 0, 0}, 4},   {5, {20000, 0, 0}, 4},  {5, {20001, 0, 0}, 0},
        {5, {1000, 0, 30000}, 1},  // the height is not compared
    };
    // clang-format on
    for (const Case& c : cases) {
        QuietBoss s;
        PlacementValues v;
        v.code = c.kind;
        v.model = 0;
        v.x = 16000;
        v.y = 20000;
        v.z = 2000;
        Entity* e = place_object(s, v, boss_class_table());
        ASSERT_NE(e, nullptr);
        e->base_speed = 10;
        e->speed = 10;
        const Vec3 before = e->position;
        e->update(16000 + c.player.x, 20000 + c.player.y, 2000 + c.player.z);
        if (c.factor == 0) {
            EXPECT_EQ(e->position.x, before.x) << c.kind << " " << c.player.x;
            EXPECT_EQ(e->speed, 10);
        } else {
            EXPECT_EQ(e->speed, 10 * c.factor) << c.kind << " " << c.player.x << " " << c.player.y;
        }
    }
}

// The interceptor does nothing beyond 20000 (all three axes), dying or not;
// the flak mover keeps the pitch its steering gives (it climbs toward the
// player).
TEST_F(BossStage, InterceptorRangeAndFlakMoverClimb) {
    Entity* interceptor = place(3, 1000);
    const Vec3 at = interceptor->position;
    interceptor->hit_points = -10;
    interceptor->update(at.x, at.y, at.z + 20001);
    EXPECT_EQ(interceptor->hit_points, -10);
    EXPECT_EQ(interceptor->roll, 0);
    interceptor->update(at.x, at.y, at.z + 20000);
    EXPECT_EQ(interceptor->hit_points, -9);
    EXPECT_EQ(interceptor->roll, 5);

    Entity* flak = place(2, 1000);
    flak->speed = 100;
    for (int i = 0; i < 10; ++i) flak->update(flak->position.x + 3000, flak->position.y, 9000);
    EXPECT_NE(flak->pitch, 0);
    EXPECT_GT(flak->position.z, 1000);
    EXPECT_EQ(flak->roll, 0);
}

// A cube of side 200 in slot 0 from a .3dk file on drive C.
void load_cube() {
    const int v[8][3] = {{-100, -100, -100}, {100, -100, -100}, {100, 100, -100}, {-100, 100, -100},
                         {-100, -100, 100},  {100, -100, 100},  {100, 100, 100},  {-100, 100, 100}};
    const int f[12][3] = {{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6},
                          {3, 0, 4}, {3, 4, 7}, {4, 5, 6}, {4, 6, 7}, {3, 2, 1}, {3, 1, 0}};
    ModelFileWriter out(8, 12);
    for (auto& q : v)
        for (int c : q) out.coord(c);
    for (auto& q : f) {
        for (int c : q) out.face_word(uint16_t(c));
        out.face_word(0);
    }
    for (int i = 0; i < 12 * 6; ++i) out.uv(0);
    const std::vector<uint8_t>& b = out.bytes();
    std::ofstream(drive_c() / "cube.3dk", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    ASSERT_EQ(model_load("C:\\cube.3dk", 0), 1);
}

// Colours of the back buffer's view.
std::vector<int> colours_drawn() {
    std::vector<int> count(256, 0);
    for (int i = 0; i < 640 * 400; ++i) count[viewport.buffer[i]]++;
    return count;
}

TEST_F(BossStage, TwoColourModelAndItsLimits) {
    load_cube();
    model_set_draw_distance(200000);
    first_drawn_row = 0;
    last_drawn_row = 399;
    backbuf_clear(0);
    zbuf_clear();
    int32_t h = -1, w = -1, d = -1;
    // Turned so that three faces show, some toward the light, some away.
    model_draw_two_colour(&h, &w, &d, 0, 1500, 0, 0, 0, 0, 30, 20, 25, 0, 5, 1);
    std::vector<int> c = colours_drawn();
    EXPECT_GT(c[5] + c[1], 1000);
    for (int k = 0; k < 256; ++k)
        if (k != 0 && k != 1 && k != 5) {
            EXPECT_EQ(c[k], 0) << k;
        }
    EXPECT_EQ(d, 1500);
    // Beyond the draw distance, behind the camera, or an empty slot: nothing
    // drawn, the origin still reported.
    for (const int32_t depth : {200001, -10}) {
        backbuf_clear(0);
        model_draw_two_colour(&h, &w, &d, 0, depth, 0, 0, 0, 0, 0, 0, 0, 0, 5, 1);
        EXPECT_EQ(d, depth);
        EXPECT_EQ(colours_drawn()[0], 640 * 400);
    }
    backbuf_clear(0);
    model_draw_two_colour(&h, &w, &d, 0, 1700, 0, 0, 0, 0, 0, 0, 0, 31, 5, 1);
    EXPECT_EQ(d, 1700);
    EXPECT_EQ(colours_drawn()[0], 640 * 400);
    model_slot_release(0);
}

// One face tilted away from the viewer by moving its top corner deeper: the
// face turns from the light through a right angle.  A face takes the shadow
// colour only when its cosine against the light is -1/16 or less; nearer
// the right angle, on either side, it stays lit.
TEST_F(BossStage, TwoColourThresholdIsOneSixteenthPastTheRightAngle) {
    static int32_t corners[9];
    static uint16_t face[4] = {0, 1, 2, 0};
    const ModelRecord saved = model_table[0];
    model_table[0] = ModelRecord{};
    model_table[0].face_count = 1;
    model_table[0].vertex_count = 3;
    model_table[0].faces = face;
    model_table[0].vertices = corners;
    model_set_draw_distance(200000);
    first_drawn_row = 0;
    last_drawn_row = 399;
    struct Case {
        int32_t tilt;  // depth of the top corner behind the other two
        bool shadow;   // cosine against the light, 2000 in front of the camera
    };
    const Case cases[] = {
        {0, true},     // -0.577, facing the viewer
        {62, true},    // -0.093
        {66, true},    // -0.068
        {68, false},   // -0.056
        {72, false},   // -0.033
        {78, false},   //  0.000, at right angles
        {500, false},  //  0.489
    };
    for (const Case& c : cases) {
        const int32_t v[9] = {-300, 0, -200, 300, 0, -200, 0, c.tilt, 200};
        std::memcpy(corners, v, sizeof v);
        backbuf_clear(0);
        zbuf_clear();
        int32_t h, w, d;
        model_draw_two_colour(&h, &w, &d, 0, 2000, 0, 0, 0, 0, 0, 0, 0, 0, 5, 1);
        const std::vector<int> drawn = colours_drawn();
        EXPECT_GT(drawn[c.shadow ? 1 : 5], 4000) << c.tilt;
        EXPECT_EQ(drawn[c.shadow ? 5 : 1], 0) << c.tilt;
    }
    model_table[0] = saved;
}

TEST_F(BossStage, DestroyedObjectBlinksInTwoColours) {
    load_cube();
    model_set_draw_distance(200000);
    Entity* e = place(1, 1000);
    e->model_index = 0;
    e->position = Vec3{0, 1500, 0};
    e->screen_position = Vec3{0, 0, 1500};
    e->hit_points = 1;
    // The gun's window: the sight on it, depth under 8000.
    ASSERT_EQ(e->hit_by_gun(1), 1);  // destroyed, no mission target
    EXPECT_EQ(e->hit_points, -10);
    auto* f = static_cast<BossFighter*>(e);
    EXPECT_EQ(f->blink_count(), 3);
    int shown = 0, hidden = 0;
    for (int frame = 0; frame < 4; ++frame) {
        backbuf_clear(0);
        zbuf_clear();
        e->draw(0, 0, 0, 0, 0, 0, target_marker_range(), target_label_range());
        const std::vector<int> c = colours_drawn();
        if (c[0] == 640 * 400) ++hidden;
        else {
            ++shown;
            for (int k = 2; k < 256; ++k)
                if (k != 5) {
                    EXPECT_EQ(c[k], 0) << k;
                }
        }
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 2);
    // Only the fighter's update counts the blink down.
    f->update(0, 0, 0);
    EXPECT_EQ(f->blink_count(), 2);
    // A structure never blinks.
    Entity* part = place(107);
    part->screen_position = Vec3{0, 0, 1500};
    part->hit_points = 1;
    part->hit_by_gun(1);
    EXPECT_EQ(part->hit_points, -40);
    EXPECT_EQ(part->awake, 0);
    model_slot_release(0);
}

TEST_F(BossStage, PuffsSinkAndComeFirst) {
    for (Effect& e : effects) e = Effect{};
    effect_spawn(0, 500, 1000, 31);
    effects_draw(0, 0, 0, 0, 0, 0, s_.params.effects_rise);
    EXPECT_EQ(effects[0].position.z, 990);
    EXPECT_EQ(effects[0].life, 9);
    EXPECT_TRUE(s_.params.effects_first);
}

TEST_F(BossStage, ArenaMapScaleAndGrid) {
    EXPECT_EQ(map_offset(16000, 1000, 32), 150);
    EXPECT_EQ(map_offset(32000, 1000, 32), 300);
    EXPECT_EQ(map_offset(31999, 1000, 32), 299);  // three truncating steps
    // Wide: no overflow for far-off values.
    EXPECT_EQ(map_offset(2000000000, 1000, 32), 18750000);
    EXPECT_EQ(map_offset(-2000000000, 1000, 32), -18750000);
    backbuf_clear(0);
    s_.heading = 0;
    s_.position = Vec3{16000, 16000, 3000};
    tactical_map(s_, 0);
    // Grid lines every 20 pixels: at 340, not at 330.
    EXPECT_EQ(viewport.buffer[100 * 640 + 340], 16);
    EXPECT_EQ(viewport.buffer[105 * 640 + 330], 0);
}

TEST_F(BossStage, MenuKeys) {
    struct Case {
        std::vector<int> down;
        int32_t result;
        bool esc_left;    // Esc still marked after the menu
        bool enter_left;  // Enter not taken
    };
    const Case cases[] = {
        {{sc::kDown, sc::kEnter}, 1, false, false},
        {{sc::kUp, sc::kEnter}, 3, false, false},
        {{sc::kUp, sc::kDown, sc::kEnter}, 0, false, false},  // both: no move
        {{sc::kDown, sc::kF10, sc::kEnter}, 0, false, true},  // F10 wins
        {{sc::kEsc, sc::kDown, sc::kEnter}, 1, true, false},  // Esc means nothing here
        {{sc::kDown, sc::kSpace, sc::kEnter}, 1, false, false},
    };
    for (const Case& c : cases) {
        std::memset(keys_, 0, sizeof keys_);
        for (int k : c.down) keys_[k] = 1;
        EXPECT_EQ(pause_menu_run(s_, 0), c.result);
        EXPECT_EQ(keys_[sc::kEsc] != 0, c.esc_left);
        EXPECT_EQ(keys_[sc::kF10], 0);
        EXPECT_EQ(keys_[sc::kEnter] != 0, c.enter_left);
    }
}

TEST_F(BossStage, ShotsReachOnlyOneHundredAndCostOneHealth) {
    create_combat_pools(s_);
    Entity* e = place(7);  // a still structure with one shot record
    s_.position = Vec3{16000, 20000 + 2000, 500};
    s_.health = 100;
    e->shots[0].life = 50;
    e->shots[0].position = Vec3{16000, 20000 + 2000 - 150, 500};
    object_list_step(s_, true);
    EXPECT_EQ(s_.health, 100);  // 150 away: no hit
    EXPECT_EQ(e->shots[0].life, 50);
    e->shots[0].position = Vec3{16000, 20000 + 2000 - 99, 500};
    object_list_step(s_, true);
    EXPECT_EQ(s_.health, 99);
    EXPECT_EQ(e->shots[0].life, 0);
    EXPECT_EQ(s_.shake, 15);
}

}  // namespace

// An object whose drawing only places its projected centre in pixels.
struct PlacedEntity : Entity {
    PlacedEntity(int32_t hp, Vec3 screen) : Entity(0, 0, 0, 0, 0, 0, 0, hp, 0, 0), at(screen) {}
    int32_t draw(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
        screen_in_pixels = 1;
        screen_position = at;
        return 0;
    }
    Vec3 at;
};

TEST_F(BossStage, DyingObjectsInTheOutsideViewsShowTheScreenImageOfTheirHitPoints) {
    // Screen images 0..11 only, image k one pixel of colour 100 + k.
    for (int k = 0; k < 12; ++k) s_.images[k] = testing_support::one_pixel_image(uint8_t(100 + k));
    s_.image_count = 12;
    auto* dying = new PlacedEntity(-10, {200, 100, 50});
    s_.ground_objects[0] = dying;
    s_.ground_count = 1;
    // clang-format off
    struct Case {
        int32_t mode, hp;
        int want;  // colour at the object's place; 0: no burst
    } cases[] = {
        {kViewLookAround, -10, 106},
        {kViewRight, -5, 111},
        {kViewBack, -16, 100},
        {kViewLeft, -4, 0},   // image 12 not supplied
        {kViewRight, -17, 0},  // below image 0
        {kViewLookAround, -40, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        backbuf_clear(0);
        s_.view_mode = c.mode;
        dying->hit_points = c.hp;
        draw_view(s_);
        EXPECT_EQ(viewport.buffer[100 * 640 + 200], c.want) << "view " << c.mode << " hit points " << c.hp;
    }
    image_list_free(s_.images, 12);
    s_.image_count = 0;
}
