// What the objects draw: particles, explosions, the gun tracers, the entity
// with its shots and lock-on marker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/base/screen.h"
#include "engine/render/model.h"
#include "engine/base/zbuf.h"
#include "fixture.h"
#include "mission/objects/enemies.h"
#include "mission/objects/gun_sprites.h"
#include "mission/objects/particles.h"

namespace {

struct Screen : ::testing::Test {
    void SetUp() override {
        need_tables();
        backbuf_clear(0);
        first_drawn_row = 0;
        last_drawn_row = 399;
    }
};

using ParticleDraw = Screen;

TEST_F(ParticleDraw, ColourByLifeLeft) {
    const struct { int32_t life, colour; } cases[] = {{1, 38}, {3, 36}, {5, 34}, {6, 33}, {20, 33}};
    for (const auto& c : cases) {
        Particle p;
        p.spawn(Vec3{0, 1000, 0}, Vec3{1, 2, 3}, c.life);
        p.draw(0, 0, 0, 0, 0, 0);
        EXPECT_EQ(view_pixel(320, 160), c.colour) << c.life;
    }
    backbuf_clear(0);
    Particle dead;
    dead.spawn(Vec3{0, 1000, 0}, Vec3{}, 0);
    dead.draw(0, 0, 0, 0, 0, 0);
    Particle behind;
    behind.spawn(Vec3{0, -1000, 0}, Vec3{}, 5);
    behind.draw(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(view_pixel(320, 160), 0);
}

TEST_F(ParticleDraw, LastDrawnRowIsDrawnTheNextIsNot) {
    last_drawn_row = 300;
    Particle on, below;
    on.spawn(Vec3{0, 1000, -350}, Vec3{}, 1);     // row 160 + 140
    below.spawn(Vec3{0, 1000, -353}, Vec3{}, 1);  // row 301
    on.draw(0, 0, 0, 0, 0, 0);
    below.draw(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(view_pixel(320, 300), 38);
    EXPECT_EQ(view_pixel(320, 301), 0);
}

// The frames 46..55 as solid 10 x 10 images of their own number.
struct Frames {
    ImageSlot* table[CombatWorld::kImages] = {};
    explicit Frames(int count) {
        std::vector<std::array<int, 3>> list;
        for (int n = 0; n < count; ++n) list.push_back({10, 10, 46 + n});
        KtfFile file(list);
        for (int n = 0; n < count; ++n) table[46 + n] = file.next();
    }
    ~Frames() { image_list_free(table, CombatWorld::kImages); }
};

using ExplosionDraw = Screen;

TEST_F(ExplosionDraw, FrameByLifeLeft) {
    Frames frames(10);
    const struct { int32_t life, frame; } cases[] = {{20, 46}, {9, 46}, {8, 47}, {2, 53}, {1, 54}};
    for (const auto& c : cases) {
        Explosion e(frames.table);
        e.spawn(Vec3{0, 1000, 0}, Vec3{}, c.life);
        e.draw(0, 0, 0, 0, 0, 0);
        EXPECT_EQ(view_pixel(320, 160), c.frame) << c.life;
    }
}

TEST_F(ExplosionDraw, SpentOneResetsDivisorAndDrawsNothing) {
    Frames frames(10);
    Explosion e(frames.table);
    e.spawn(Vec3{0, 1000, 0}, Vec3{}, 0);
    e.size_divisor = 20;
    e.draw(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(e.size_divisor, 10);
    EXPECT_EQ(view_pixel(320, 160), 0);
}

TEST_F(ExplosionDraw, SizeFollowsDepthOverDivisor) {
    Frames frames(10);
    const struct {
        int32_t depth, divisor;
        int32_t half;  // half the drawn box
    } cases[] = {
        {1000, 10, 5},   // distance 100: own size
        {1000, 20, 10},  // distance 50: twice
        {50, 10, 50},    // distance 5 counts as 10: ten times
        {99, 10, 50},
    };
    for (const auto& c : cases) {
        backbuf_clear(0);
        Explosion e(frames.table);
        e.spawn(Vec3{0, c.depth, 0}, Vec3{}, 20);
        e.size_divisor = c.divisor;
        e.draw(0, 0, 0, 0, 0, 0);
        EXPECT_EQ(view_pixel(320 + c.half - 1, 160), 46) << c.depth << "/" << c.divisor;
        EXPECT_EQ(view_pixel(320 + c.half + 1, 160), 0) << c.depth << "/" << c.divisor;
    }
}

TEST_F(ExplosionDraw, FramesTheFileDidNotHaveDrawNothing) {
    Frames frames(3);  // 46, 47, 48 only
    Explosion e(frames.table);
    e.spawn(Vec3{0, 1000, 0}, Vec3{}, 3);  // frame 52
    e.draw(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(view_pixel(320, 160), 0);
    Explosion none(nullptr);
    none.spawn(Vec3{0, 1000, 0}, Vec3{}, 3);
    none.draw(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(view_pixel(320, 160), 0);
}

// A 10 x 10 image whose pixel (row r, column c) is 100 + c: the transposed
// drawing shows column j on box row j, so every drawn row has its own colour.
ImageSlot* column_image() {
    auto* s = new ImageSlot();
    s->width = s->height = 10;
    s->size = 4 + 100;
    s->data = static_cast<uint8_t*>(std::malloc(size_t(s->size)));
    s->data[0] = 10, s->data[1] = 0, s->data[2] = 10, s->data[3] = 0;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) s->data[4 + r * 10 + c] = uint8_t(100 + c);
    s->rows = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * 10));
    for (int k = 0; k < 10; ++k) s->rows[k] = k * 10;
    return s;
}

TEST_F(ExplosionDraw, ClippedRowsShowTheSamePartNotASqueezedCopy) {
    ImageSlot* table[CombatWorld::kImages] = {};
    table[46] = column_image();
    Explosion e(table);
    e.spawn(Vec3{0, 1000, 0}, Vec3{}, 20);  // distance 100: 10 x 10 box on rows 155..164
    e.draw(0, 0, 0, 0, 0, 0);
    uint8_t whole[10];
    for (int y = 155; y < 165; ++y) whole[y - 155] = view_pixel(320, y);
    EXPECT_EQ(view_pixel(320, 154), 0);
    EXPECT_NE(whole[0], 0);
    EXPECT_NE(whole[9], 0);

    backbuf_clear(0);
    first_drawn_row = 158;
    last_drawn_row = 162;  // the last drawn row itself is not drawn
    e.draw(0, 0, 0, 0, 0, 0);
    for (int y = 155; y < 165; ++y) {
        const bool inside = y >= 158 && y < 162;
        EXPECT_EQ(view_pixel(320, y), inside ? whole[y - 155] : 0) << "row " << y;
    }
    image_slot_free(table[46]);
}

using GunDraw = Screen;

TEST_F(GunDraw, TracersAlternateSidesAndLastFourDrawings) {
    GunSprites gun;
    // Fire in every frame: slots 0, 1, 2, 3 start in turn, then 0 again.
    const int32_t want_started[] = {0, 1, 2, 3, 0, 1};
    for (int32_t want : want_started) {
        int32_t before[5];
        std::copy(gun.slots, gun.slots + 5, before);
        gun.start_tracer();
        gun.start_tracer();  // one a frame
        int started = -1, count = 0;
        for (int k = 0; k < 5; ++k)
            if (before[k] == -1 && gun.slots[k] == 0) started = k, ++count;
        EXPECT_EQ(started, want);
        EXPECT_EQ(count, 1);
        gun_sprites_draw(gun);
        EXPECT_EQ(gun.fired, 0);
    }
}

TEST_F(GunDraw, HitFrameAndBusySlots) {
    GunSprites gun;
    gun.start_tracer();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(gun.at_hit_frame()) << frame;
        gun_sprites_draw(gun);
    }
    EXPECT_TRUE(gun.at_hit_frame());  // between the drawings of frames 2 and 3
    gun_sprites_draw(gun);
    EXPECT_FALSE(gun.at_hit_frame());
    EXPECT_EQ(gun.slots[0], -1);
    for (int32_t& s : gun.slots) s = 1;
    gun.start_tracer();
    for (int32_t s : gun.slots) EXPECT_EQ(s, 1);
    EXPECT_EQ(gun.fired, 1);
}

TEST_F(GunDraw, FramesAndPlacesFromTheFile) {
    // Five 2 x 2 images: the left frames 0..3 and the first right one.
    KtfFile file({{2, 2, 100}, {2, 2, 101}, {2, 2, 102}, {2, 2, 103}, {2, 2, 104}});
    GunSprites gun(file.f);
    EXPECT_EQ(gun.frame_count, 5);
    gun.slots[0] = 0;  // left, first frame: (150, 230)
    gun.slots[1] = 0;  // right, first frame: (490, 230), image 4
    gun.slots[3] = 1;  // right, second frame: image 5, not in the file
    gun_sprites_draw(gun);
    EXPECT_EQ(view_pixel(149, 229), 100);
    EXPECT_EQ(view_pixel(150, 230), 100);
    EXPECT_EQ(view_pixel(151, 230), 0);
    EXPECT_EQ(view_pixel(489, 229), 104);
    EXPECT_EQ(view_pixel(439, 209), 0);
    EXPECT_EQ(gun.slots[0], 1);
    EXPECT_EQ(gun.slots[3], 2);
}

TEST(GunFile, StopsAtASizeOfZeroAndKeepsTen) {
    KtfFile twelve(std::vector<std::array<int, 3>>(12, {1, 1, 7}));
    GunSprites a(twelve.f);
    EXPECT_EQ(a.frame_count, 10);
    KtfFile two({{1, 1, 7}, {1, 1, 8}});
    const uint8_t zero[4] = {0, 0, 0, 0};
    std::fseek(two.f, 0, SEEK_END);
    std::fwrite(zero, 1, 4, two.f);
    std::rewind(two.f);
    GunSprites b(two.f);
    EXPECT_EQ(b.frame_count, 2);
    GunSprites none(std::string("nosuch.ktf"));
    EXPECT_EQ(none.frame_count, 0);
    EXPECT_EQ(gun_file_name(2), "gun02.ktf");
}

// A model of no faces in slot 0 with a radius: it projects, draws nothing.
struct ModelSlot {
    explicit ModelSlot(int32_t radius) {
        model_table[0].radius = radius;
        model_table[0].face_uv = static_cast<int32_t*>(std::calloc(6, sizeof(int32_t)));
    }
    ~ModelSlot() {
        model_slot_release(0);
        model_table[0] = ModelRecord{};
    }
};

struct EntityDraw : Screen {
    TestWorld w;
    ModelSlot model{300};
    std::unique_ptr<Fighter> make(Vec3 p, int32_t target = 0) {
        auto f = std::make_unique<Fighter>(p.x, p.y, p.z, 0, 0, 0, 10, 3, 3, 2);
        f->world = &w;
        f->model_index = 0;
        f->is_target = target;
        return f;
    }
    int32_t draw(Entity& e) { return e.draw(0, 0, 0, 0, 0, 0, target_marker_range(), target_label_range()); }
    int lock_sounds() const { return int(std::count(w.sounds.begin(), w.sounds.end(), kSampleLock)); }
};

TEST_F(EntityDraw, LockClosesInFiveDrawingsAndSoundsOnce) {
    auto f = make({0, 5000, 0}, 1);
    const int32_t want_timer[] = {40, 30, 20, 10, 1, 1, 1};
    for (size_t i = 0; i < std::size(want_timer); ++i) {
        w.lock_taken = false;  // the mission clears the flag every step
        EXPECT_EQ(draw(*f), 0);
        EXPECT_EQ(f->marker_timer, want_timer[i]) << i;
        EXPECT_EQ(f->lockable, 1) << i;
        EXPECT_EQ(lock_sounds(), i >= 4 ? 1 : 0) << i;
    }
    ASSERT_EQ(w.warnings.size(), 1u);
    EXPECT_EQ(w.warnings[0], (std::pair<int32_t, int32_t>{1, 10}));
    EXPECT_EQ(f->screen_x(), 320);
    EXPECT_EQ(f->screen_y(), 160);
    EXPECT_EQ(f->screen_position.z, 5000);
    // A launch clears the flag; the closed marker sets it again.
    f->lockable = 0;
    draw(*f);
    EXPECT_EQ(f->lockable, 1);
    EXPECT_EQ(lock_sounds(), 1);
}

TEST_F(EntityDraw, OnlyTheFirstObjectOfAStepDrawsBrackets) {
    auto a = make({0, 5000, 0});
    auto b = make({100, 5000, 0});
    for (int i = 0; i < 6; ++i) {
        w.lock_taken = false;
        draw(*a);
        draw(*b);
    }
    EXPECT_EQ(b->marker_timer, 1);  // its timer ran all the same
    EXPECT_EQ(lock_sounds(), 1);    // but only a announced a lock
}

TEST_F(EntityDraw, DistanceBoxBeyondLabelRangeAndNoMarkerOutside) {
    auto far = make({0, 10001, 0});
    far->marker_timer = 30;
    far->lockable = 1;
    draw(*far);
    EXPECT_EQ(far->marker_timer, 0);
    EXPECT_EQ(far->lockable, 0);
    EXPECT_EQ(view_pixel(320, 160), 17);
    auto at = make({0, 10000, 0});
    draw(*at);
    EXPECT_EQ(at->marker_timer, 40);
    // Off to the side (projected x 240): no marker, and the gun test sees
    // the object where it is on the screen, far right of the sight.
    auto side = make({3000, 5000, 0});
    side->marker_timer = 20;
    draw(*side);
    EXPECT_EQ(side->marker_timer, 0);
    EXPECT_EQ(side->screen_in_pixels, 0);
    EXPECT_EQ(side->screen_x(), 560);
    EXPECT_EQ(side->hit_by_gun(1), 0);
}

TEST_F(EntityDraw, DyingCountsDownAtEachDrawing) {
    auto f = make({0, 5000, 0});
    f->hit_points = -2;
    f->damage_timer = 1;
    EXPECT_EQ(draw(*f), 1);
    EXPECT_EQ(f->hit_points, -1);
    EXPECT_EQ(f->screen_x(), 320);
    EXPECT_EQ(f->screen_position.x, 320);  // turned into pixels
    EXPECT_EQ(f->damage_timer, 0);
    EXPECT_EQ(draw(*f), 1);
    EXPECT_EQ(f->hit_points, 0);
    EXPECT_EQ(draw(*f), 0);  // dead: only its shots would be drawn
    EXPECT_EQ(f->frame_counter, 3);
}

TEST_F(EntityDraw, WithoutAModelNothingIsProjected) {
    auto f = make({0, 5000, 0});
    f->model_index = -1;
    draw(*f);
    EXPECT_EQ(f->screen_position.z, 0);
    EXPECT_EQ(f->marker_timer, 0);
    EXPECT_EQ(f->hit_test_point(f->position, 1000, 1), 0);
}

TEST_F(EntityDraw, ModelRadiusWidensThePointTest) {
    auto f = make({0, 5000, 0});
    EXPECT_EQ(f->hit_test_point(Vec3{300, 5000, 0}, 10, 1), 1);  // radius 10 raised to 300
    EXPECT_EQ(f->hit_test_point(Vec3{301, 5000, 0}, 10, 1), 0);
    // A released slot keeps its old radius in the table; it no longer counts.
    model_slot_release(0);
    EXPECT_EQ(f->hit_test_point(Vec3{300, 5000, 0}, 10, 1), 0);
    EXPECT_EQ(f->hit_test_point(Vec3{10, 5000, 0}, 10, 1), 1);
}

TEST_F(EntityDraw, ShotsShowAsNestedBandsInTheirFirstTenSteps) {
    auto f = make({0, 5000, 0});
    f->hit_points = 0;  // shots still drawn
    f->shots[0].position = Vec3{0, 1000, 0};
    f->shots[0].velocity = Vec3{250, 0, 0};
    f->shots[0].life = 21;
    draw(*f);
    EXPECT_EQ(f->shots[0].aim_point.y, 0);
    // The streak runs from x 390 to 480 on row 160; outer band 152..168.
    EXPECT_EQ(view_pixel(435, 160), 37);
    EXPECT_EQ(view_pixel(435, 154), 39);
    EXPECT_EQ(view_pixel(435, 157), 38);
    EXPECT_EQ(view_pixel(435, 140), 0);
    backbuf_clear(0);
    f->shots[0].life = 20;
    draw(*f);
    EXPECT_EQ(view_pixel(435, 160), 0);
}

}  // namespace
