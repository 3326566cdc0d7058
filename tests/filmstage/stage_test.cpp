// The shooting stages in process, on the headless machine: target paths,
// aiming and the gun, hits and armour, explosion scale, the outcome rule,
// the result screens and whole scenes over a small test film.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/image.h"
#include "engine/base/keyboard.h"
#include "engine/base/progress.h"
#include "engine/base/scan_codes.h"
#include "film/display.h"
#include "filmstage/palette.h"
#include "filmstage/results.h"
#include "filmstage/screen.h"
#include "filmstage/setup.h"
#include "filmstage/shoot_scene.h"
#include "filmstage/stage_main.h"
#include "filmstage/stage_render.h"
#include "filmstage/targets.h"
#include "mission/program/controls.h"
#include "platform/bytes.h"
#include "platform/pc.h"
#include "tests/support/scratch.h"
#include "tools/fli/fli_writer.h"

namespace {

using stage::KeyStore;
using stage::SceneTarget;
using stage::TargetPaths;
using Bytes = std::vector<uint8_t>;

const std::filesystem::path& drive() {
    static const std::filesystem::path p = testing_support::per_test_folder("filmstage");
    return p;
}

void write_host(const std::string& name, const Bytes& data) {
    std::ofstream f(drive() / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// The machine and the stage screen, once per process; every test starts
// from the stage-wide state of a program start.
class Stage : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool booted = [] {
            testing_support::set_machine_environment(drive(), drive(), "C:\\");
            pc::boot(0, nullptr);
            stage::stage_gfx_init();
            stage::stage_zbuf_alloc();
            return true;
        }();
        (void)booted;
        std::memset(KeyState, 0, sizeof KeyState);
        stage::crosshair_x = 160;
        stage::crosshair_y = 80;
        stage::firing = 0;
        stage::gun_heat = 0;
        stage::targets_total = stage::targets_destroyed = 0;
        std::memset(stage::backbuf(), 0, 64000);
    }
};

// ---------------------------------------------------------------- .kte

struct Kte {
    Bytes b;
    Kte& i(int32_t v) {
        pc::append_u32le(b, uint32_t(v));
        return *this;
    }
    // A target whose key j is (base + j, 1000, 0, ...).
    Kte& target(int32_t start, int32_t keys, int32_t kind, int32_t base = 0) {
        i(start).i(keys).i(kind);
        for (int32_t j = 0; j < keys; ++j) i(base + j).i(1000).i(0).i(1).i(2).i(3).i(99);
        return *this;
    }
};

TEST(TargetPathsRead, CountsAndKeys) {
    // 75 targets of 2 keys: 60 read, the rest ignored.
    Kte many;
    many.i(75);
    for (int k = 0; k < 75; ++k) many.target(k, 2, 0);
    // Target 0 has 250 keys; target 1 starts right after them.
    Kte long_path;
    long_path.i(2).target(0, 250, 1, 0).target(7, 3, 2, 5000);
    // Cut off in the middle of key 2 of 5 (its x and y there, z not).
    Kte cut;
    cut.i(1).target(0, 5, 0, 10);
    cut.b.resize(4 + 12 + 2 * 28 + 8);
    // A key count far beyond the file and a count that is negative.
    Kte huge;
    huge.i(1).i(0).i(0x7FFFFFFF).i(0).target(0, 0, 0);
    Kte negative;
    negative.i(-7).target(0, 3, 0);

    // Records without keys, and flights that end before frame 0.
    Kte keyless;
    keyless.i(3).target(0, 0, 0).target(50, 0, 1).target(-4, 0, 2);
    Kte past;
    past.i(2).target(-5, 5, 0).target(-9, 3, 1);
    Kte last_frame;
    last_frame.i(1).target(-5, 6, 0);

    struct Case {
        const char* name;
        Bytes data;
        KeyStore store;
        int32_t count;
        size_t keys_of_first;
        bool flies;
    };
    const Case cases[] = {
        {"count above 60", many.b, KeyStore::List, 60, 2, true},
        {"count 0", Kte().i(0).b, KeyStore::List, 0, 0, false},
        {"empty file", {}, KeyStore::List, 0, 0, false},
        {"only a count", Kte().i(7).b, KeyStore::List, 7, 0, false},
        {"250 keys kept as 200", long_path.b, KeyStore::Array200, 2, 200, true},
        {"250 keys in a list", long_path.b, KeyStore::List, 2, 250, true},
        {"cut short", cut.b, KeyStore::List, 1, 3, true},
        {"huge key count stops at the end", huge.b, KeyStore::List, 1, 1, true},
        {"negative count", negative.b, KeyStore::List, 0, 0, false},
        {"records without keys", keyless.b, KeyStore::List, 3, 0, false},
        {"flights over before frame 0", past.b, KeyStore::List, 2, 5, false},
        {"a flight into frame 0", last_frame.b, KeyStore::List, 1, 6, true},
    };
    for (const Case& c : cases) {
        const TargetPaths p = stage::targets_parse(c.data.data(), c.data.size(), c.store);
        EXPECT_TRUE(p.opened) << c.name;
        EXPECT_EQ(p.count, c.count) << c.name;
        EXPECT_EQ(p.any_flies(), c.flies) << c.name;
        ASSERT_EQ(p.targets.size(), size_t(c.count)) << c.name;
        if (c.count > 0) {
            EXPECT_EQ(p.targets[0].keys.size(), c.keys_of_first) << c.name;
        }
    }
}

TEST(TargetPathsRead, RecordsFollowEachOther) {
    Kte k;
    k.i(2).target(0, 250, 1, 0).target(7, 3, 2, 5000);
    const TargetPaths p = stage::targets_parse(k.b.data(), k.b.size(), KeyStore::Array200);
    const SceneTarget& second = p.targets[1];
    EXPECT_EQ(second.start_frame, 7);
    EXPECT_EQ(second.key_count, 3);
    EXPECT_EQ(second.kind, 2);
    EXPECT_EQ(second.key_at(2, KeyStore::Array200)->x, 5002);
    // ktli1 keeps keys 0..199 of the long one; later offsets have none.
    const SceneTarget& first = p.targets[0];
    EXPECT_EQ(first.key_at(199, KeyStore::Array200)->x, 199);
    EXPECT_EQ(first.key_at(200, KeyStore::Array200), nullptr);
}

TEST(TargetPathsRead, ListLookupsAndACutFile) {
    Kte k;
    k.i(2).target(3, 5, 0, 10);
    k.b.resize(4 + 12 + 2 * 28 + 8);  // key 2 holds x and y only; target 1 is missing
    const TargetPaths p = stage::targets_parse(k.b.data(), k.b.size(), KeyStore::List);
    ASSERT_EQ(p.count, 2);
    const SceneTarget& t = p.targets[0];
    EXPECT_EQ(t.key_at(0, KeyStore::List)->x, 10);
    EXPECT_EQ(t.key_at(1, KeyStore::List)->x, 11);
    // Key 2 takes the values it has over key 1's; keys 3 and 4 repeat it.
    for (int32_t off : {2, 3, 4}) {
        const stage::TargetKey* key = t.key_at(off, KeyStore::List);
        ASSERT_NE(key, nullptr) << off;
        EXPECT_EQ(key->x, 12) << off;
        EXPECT_EQ(key->rx, 1) << off;
    }
    EXPECT_EQ(t.key_at(5, KeyStore::List), nullptr);
    // The missing target keeps its start values and is never active.
    const SceneTarget& missing = p.targets[1];
    EXPECT_EQ(missing.start_frame, -1);
    EXPECT_EQ(missing.key_count, 0);
    EXPECT_FALSE(missing.active(-1));
    EXPECT_FALSE(missing.active(0));
    EXPECT_EQ(missing.screen_x, stage::kOffScreen);
}

TEST_F(Stage, MissingPathFileIsNotOpened) { EXPECT_FALSE(stage::targets_read("C:\\NOPE.KTE", KeyStore::List).opened); }

// ---------------------------------------------------------------- aiming

TEST_F(Stage, HeldFireFollowsTheHeatRhythm) {
    // From a cold gun: 11 firing calls, then one in five.
    std::string pattern;
    std::vector<int32_t> heat;
    for (int k = 0; k < 21; ++k) {
        stage::aim_step(0, 0, false, false, false, false, true);
        pattern += stage::firing ? '1' : '0';
        heat.push_back(stage::gun_heat);
    }
    EXPECT_EQ(pattern, "111111111110000100001");
    EXPECT_EQ(heat[0], 4);
    EXPECT_EQ(heat[10], 44);
    EXPECT_EQ(heat[14], 40);
    // Released at 44, the gun is cold after 44 calls.
    stage::gun_heat = 44;
    int calls = 0;
    while (stage::gun_heat > 0 && calls < 100) {
        stage::aim_step(0, 0, false, false, false, false, false);
        EXPECT_EQ(stage::firing, 0);
        ++calls;
    }
    EXPECT_EQ(calls, 44);
}

TEST_F(Stage, CrosshairMovesAndIsClamped) {
    struct Case {
        const char* name;
        int32_t x0, y0, dx, dy;
        bool up, down, left, right;
        int32_t x, y;
    };
    const Case cases[] = {
        {"no input", 160, 80, 0, 0, false, false, false, false, 160, 80},
        {"mouse jump right", 160, 80, 500, 0, false, false, false, false, 310, 80},
        {"left and right together", 160, 80, 0, 0, false, false, true, true, 160, 80},
        {"arrows", 160, 80, 0, 0, true, false, false, true, 170, 70},
        {"clamp applies to the sum", 305, 155, 3, 3, false, true, false, true, 310, 160},
        {"upper left corner", 15, 15, -20, -30, true, false, true, false, 10, 10},
        {"mouse against the keys", 100, 100, 10, -10, false, true, true, false, 100, 100},
    };
    for (const Case& c : cases) {
        stage::crosshair_x = c.x0;
        stage::crosshair_y = c.y0;
        stage::aim_step(c.dx, c.dy, c.up, c.down, c.left, c.right, false);
        EXPECT_EQ(stage::crosshair_x, c.x) << c.name;
        EXPECT_EQ(stage::crosshair_y, c.y) << c.name;
    }
}

TEST_F(Stage, FireKeyComesFromTheSettings) {
    struct Case {
        int32_t key7;
        int held;
        int32_t firing;
    };
    const Case cases[] = {
        {28, sc::kEnter, 1},   // Enter made the fire key
        {28, sc::kSpace, 0},   // and the space bar no longer fires
        {300, sc::kSpace, 1},  // a code the key table cannot hold: the default
        {-1, sc::kSpace, 1},
    };
    ControlSetup setup;
    stage::controls = &setup;
    for (const Case& c : cases) {
        Bytes file(88, 0);
        ControlSetup defaults;
        controls_serialise(defaults, file.data());
        pc::put_u32le(file.data() + 16 * 4, uint32_t(c.key7));
        setup = ControlSetup();
        controls_parse(setup, file.data(), file.size());
        std::memset(KeyState, 0, sizeof KeyState);
        KeyState[c.held] = 1;
        stage::gun_heat = 0;
        stage::scene_input();
        EXPECT_EQ(stage::firing, c.firing) << c.key7;
    }
    std::memset(KeyState, 0, sizeof KeyState);
    stage::controls = nullptr;
}

// ---------------------------------------------------------------- hits

SceneTarget flying(int32_t kind, int32_t x, int32_t y) {
    SceneTarget t;
    t.start_frame = 0;
    t.key_count = 100;
    t.kind = kind;
    t.screen_x = x;
    t.screen_y = y;
    return t;
}

TEST_F(Stage, HitsNeedTheCrosshairTheGunAndAnActiveTarget) {
    struct Case {
        const char* name;
        SceneTarget t;
        int32_t firing;
        int32_t frame;
        int32_t hit_frame;
    };
    SceneTarget late = flying(0, 160, 80);
    late.start_frame = 10;
    const Case cases[] = {
        {"on the crosshair", flying(0, 160, 80), 1, 5, 5},
        {"19 away", flying(0, 150, 89), 1, 5, 5},
        {"20 away", flying(0, 150, 90), 1, 5, -1},
        {"gun not firing", flying(0, 160, 80), 0, 5, -1},
        {"not yet active", late, 1, 5, -1},
        {"past its last key", flying(0, 160, 80), 1, 100, -1},
        {"never drawn yet", flying(0, stage::kOffScreen, stage::kOffScreen), 1, 5, -1},
    };
    for (const Case& c : cases) {
        SceneTarget t = c.t;
        stage::firing = c.firing;
        stage::hit_test(&t, 1, c.frame, stage::kKtli0.rules);
        EXPECT_EQ(t.hit_frame, c.hit_frame) << c.name;
    }
}

TEST_F(Stage, ArmourTakesTenHitsOnlyInTheFirstStage) {
    stage::firing = 1;
    SceneTarget armoured = flying(2, 160, 80);
    for (int32_t f = 1; f <= 9; ++f) {
        EXPECT_EQ(stage::hit_test(&armoured, 1, f, stage::kKtli0.rules), 1);  // each hit sounds
        EXPECT_EQ(armoured.hit_frame, -1) << f;
    }
    stage::hit_test(&armoured, 1, 10, stage::kKtli0.rules);
    EXPECT_EQ(armoured.hit_frame, 10);
    // Later hits only sound; the explosion keeps its start.
    EXPECT_EQ(stage::hit_test(&armoured, 1, 11, stage::kKtli0.rules), 1);
    EXPECT_EQ(armoured.hit_frame, 10);
    EXPECT_LT(armoured.hit_points, 0);

    // The second stage has no armour; any target restarts its explosion.
    SceneTarget plain = flying(2, 160, 80);
    stage::hit_test(&plain, 1, 4, stage::kKtli1.rules);
    EXPECT_EQ(plain.hit_frame, 4);
    stage::hit_test(&plain, 1, 6, stage::kKtli1.rules);
    EXPECT_EQ(plain.hit_frame, 6);
    // Several targets in one frame.
    SceneTarget two[2] = {flying(0, 160, 80), flying(1, 165, 85)};
    EXPECT_EQ(stage::hit_test(two, 2, 3, stage::kKtli1.rules), 2);
}

// ---------------------------------------------------------------- explosions

TEST(ExplosionScale, ByDepth) {
    const struct { int32_t depth, s; } cases[] = {{-500, 10}, {0, 10}, {34, 10}, {35, 11}, {480, 100}, {4980, 1000}};
    for (const auto& c : cases) EXPECT_EQ(stage::explosion_scale(c.depth), c.s) << c.depth;
}

// An image of width 4 and height 6 whose pixel (column j, row k) is
// 10 k + j + 1.
ImageSlot* test_image() {
    Bytes data = {4, 0, 6, 0};
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 4; ++j) data.push_back(uint8_t(10 * k + j + 1));
    auto* s = new ImageSlot();
    s->size = int32_t(data.size());
    s->width = 4;
    s->height = 6;
    s->data = static_cast<uint8_t*>(std::malloc(data.size()));
    std::memcpy(s->data, data.data(), data.size());
    s->rows = static_cast<int32_t*>(std::malloc(6 * sizeof(int32_t)));
    for (int k = 0; k < 6; ++k) s->rows[k] = 4 * k;
    return s;
}

int32_t at(int x, int y) { return stage::backbuf()[320 * y + x]; }

TEST_F(Stage, ExplosionFramesAreTurnedScaledAndClipped) {
    ImageSlot* img = test_image();
    // Depth 480: its own size, image rows along the screen's columns, a box
    // of 6 columns by 4 rows centred on (100, 50).  The step of 65535/65536
    // source pixels repeats the first row and column and leaves out the last.
    stage::explosion_draw(img, 100, 50, 480);
    EXPECT_EQ(at(97, 48), 1);    // row 0, column 0
    EXPECT_EQ(at(98, 48), 1);    // row 0 again
    EXPECT_EQ(at(102, 48), 41);  // row 4
    EXPECT_EQ(at(97, 51), 3);    // row 0, column 2
    EXPECT_EQ(at(96, 48), 0);
    EXPECT_EQ(at(103, 48), 0);
    EXPECT_EQ(at(100, 52), 0);
    // Near the viewer: ten times the size (60 x 40), cut at the left edge
    // with the image rows that fall off skipped.
    std::memset(stage::backbuf(), 0, 64000);
    stage::explosion_draw(img, 10, 100, 10);
    EXPECT_EQ(at(0, 80), 11);  // screen column 0 is 20 columns into the box: image row 1
    EXPECT_EQ(at(39, 119), 54);
    EXPECT_EQ(at(40, 100), 0);
    image_slot_free(img);
}

// ---------------------------------------------------------------- drawing

TEST_F(Stage, ProjectionWithFocalLengthTwoHundred) {
    const struct {
        int32_t dx, dy, dz;
        int32_t x, y, depth;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},           // on the viewer: no division by zero
        {100, 400, 40, 50, 20, 400},  // ahead: perspective
        {400, 100, 0, 200, 0, 100},   // off to the side: held at the square's edge
        {0, -300, 30, 0, 20, -300},   // behind: the depth says so
    };
    for (const auto& c : cases) {
        int32_t x = -1, y = -1, d = -1;
        stage::point_project(&x, &y, &d, c.dx, c.dy, c.dz, 0, 0, 0);
        EXPECT_EQ(x, c.x) << c.dx << "," << c.dy << "," << c.dz;
        EXPECT_EQ(y, c.y) << c.dx << "," << c.dy << "," << c.dz;
        EXPECT_EQ(d, c.depth) << c.dx << "," << c.dy << "," << c.dz;
    }
}

TEST_F(Stage, TracersAlternateSidesFromTheLeft) {
    stage::tracer_side = 0;
    stage::crosshair_x = 160;
    stage::crosshair_y = 80;
    stage::gun_fire_draw();
    EXPECT_NE(at(60, 144), 0);  // inside the triangle from the lower left corner
    EXPECT_EQ(at(260, 144), 0);
    std::memset(stage::backbuf(), 0, 64000);
    stage::gun_fire_draw();
    EXPECT_EQ(at(60, 144), 0);
    EXPECT_NE(at(260, 144), 0);
    // Nothing of a tracer outside the screen's rows.
    for (int x = 0; x < 320; ++x) EXPECT_EQ(at(x, 199), 0) << x;
}

TEST_F(Stage, PixelFillAndTextOnThe320Screen) {
    struct Pixel {
        int32_t x, y;
        bool drawn;
    };
    const Pixel pixels[] = {{0, 50, false},   {50, 0, false},   {319, 50, true}, {50, 199, true},
                            {320, 50, false}, {50, 200, false}, {-1, -1, false}};
    for (const Pixel& p : pixels) {
        std::memset(stage::backbuf(), 0, 64000);
        stage::put_pixel_320(p.x, p.y, 9);
        int set = 0;
        for (int i = 0; i < 64000; ++i) set += stage::backbuf()[i] == 9;
        EXPECT_EQ(set, p.drawn ? 1 : 0) << p.x << "," << p.y;
        if (p.drawn) {
            EXPECT_EQ(at(p.x, p.y), 9);
        }
    }

    struct Fill {
        int32_t x1, x2;
        int first, last;  // columns filled, first > last for none
    };
    const Fill fills[] = {{5, 8, 5, 7}, {5, 5, 1, 0}, {8, 5, 8, 10}};
    for (const Fill& f : fills) {
        std::memset(stage::backbuf(), 0, 64000);
        stage::fill_rect_unclipped(f.x1, 30, f.x2, 125, 7);
        for (int x = 0; x < 20; ++x) {
            const bool want = x >= f.first && x <= f.last;
            EXPECT_EQ(at(x, 30) == 7, want) << f.x1 << "-" << f.x2 << " column " << x;
            EXPECT_EQ(at(x, 125) == 7, want) << f.x1 << "-" << f.x2 << " column " << x;
        }
        EXPECT_EQ(at(f.first, 29), 0);
        EXPECT_EQ(at(f.first, 126), 0);
    }
    // Rows far outside the picture are dropped, not written past it.
    stage::fill_rect_unclipped(0, -5000, 320, 5000, 3);
    EXPECT_EQ(at(0, 0), 3);
    EXPECT_EQ(at(319, 199), 3);

    // "target" at x = 100: 'a' at 110, the 'r' after it at 116.
    write_host("HXBHAN.FON", Bytes(4480 + 2112 + 2688, 0));
    Bytes font(2880, 0);
    for (int r = 0; r < 16; ++r) font[size_t(16 * 'r' + r)] = 0x80;  // 'r': its left column only
    write_host("HXBENG.FON", font);
    ASSERT_EQ(stage::stage_fonts_load(), 0);
    std::memset(stage::backbuf(), 0, 64000);
    EXPECT_EQ(stage::stage_text_draw(100, 20, "target", 4), 6);
    EXPECT_EQ(at(116, 25), 4);
    for (int x = 100; x < 130; ++x) {
        if (x != 116) {
            EXPECT_EQ(at(x, 25), 0) << x;
        }
    }
}

TEST_F(Stage, HudArrowsShowWhatMovedSinceTheLastCall) {
    // Colour 5 draws the pointers and arrows while the highlight is off.
    auto arrow = [](int x, int y) { return at(x, y) == 5; };
    stage::stage_hud_draw(1000, 0, 0, 80, 100, 180, 0);
    std::memset(stage::backbuf(), 0, 64000);
    stage::stage_hud_draw(1000, 0, 0, 80, 100, 180, 0);
    EXPECT_FALSE(arrow(97, 14));    // heading lower
    EXPECT_FALSE(arrow(223, 14));   // heading higher
    EXPECT_FALSE(arrow(282, 50));   // pitch lower
    EXPECT_FALSE(arrow(282, 110));  // pitch higher
    EXPECT_FALSE(arrow(302, 20));   // altitude higher
    EXPECT_TRUE(arrow(296, 110));   // the altitude pointer at 130 - 1000 / 50
    EXPECT_TRUE(arrow(43, 80));     // the gauge pointer at 160 - 80 * 180 / 180
    std::memset(stage::backbuf(), 0, 64000);
    stage::stage_hud_draw(1200, 10, -5, 80, 100, 180, 0);
    EXPECT_FALSE(arrow(97, 14));
    EXPECT_TRUE(arrow(223, 14));
    EXPECT_TRUE(arrow(282, 50));
    EXPECT_FALSE(arrow(282, 110));
    EXPECT_TRUE(arrow(302, 20));
    // A gauge maximum of 0 draws no gauge rather than dividing by it.
    std::memset(stage::backbuf(), 0, 64000);
    stage::stage_hud_draw(1200, 10, -5, 80, 100, 0, 0);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(at(38, y), 0) << y;
}

// ---------------------------------------------------------------- outcome

TEST(StageOutcome, MissesAgainstTheLimit) {
    using stage::StageOutcome;
    const struct {
        int r;
        int32_t total, destroyed, limit;
        StageOutcome want;
    } cases[] = {
        {1, 15, 10, 5, StageOutcome::Won},    // misses equal to the limit
        {1, 15, 9, 5, StageOutcome::Failed},  // one more
        {1, 24, 13, 11, StageOutcome::Won},
        {1, 24, 12, 11, StageOutcome::Failed},
        {0, 15, 15, 5, StageOutcome::Abandoned},  // abandoning wins over the count
        {1, 0, 0, 5, StageOutcome::Won},
        {1, INT32_MAX, INT32_MIN + 1, 5, StageOutcome::Failed},  // no wrap-around
    };
    for (const auto& c : cases)
        EXPECT_EQ(stage::stage_outcome(c.r, c.total, c.destroyed, c.limit), c.want) << c.total << " " << c.destroyed;
}

// ---------------------------------------------------------------- screens

// Glyph fonts with every English pixel set, so text shows as blocks.
void solid_fonts() {
    write_host("HXBHAN.FON", Bytes(4480 + 2112 + 2688, 0));
    write_host("HXBENG.FON", Bytes(2880, 0xFF));
    ASSERT_EQ(stage::stage_fonts_load(), 0);
}

bool row_drawn(int y) {
    for (int x = 100; x < 200; ++x)
        if (at(x, y)) return true;
    return false;
}

TEST_F(Stage, ResultLinesAppearOnTime) {
    solid_fonts();
    stage::targets_total = 12;
    stage::targets_destroyed = 12;
    struct Case {
        uint32_t elapsed;
        bool rows[3];  // rows 100, 120, 140 of the complete screen
    };
    const Case cases[] = {
        {100, {false, false, false}},
        {101, {true, false, false}},
        {201, {true, true, false}},
        {301, {true, true, true}},
    };
    for (const Case& c : cases) {
        std::memset(stage::backbuf(), 0, 64000);
        stage::result_text_draw(stage::ResultKind::Complete, c.elapsed, 5, 5);
        EXPECT_EQ(row_drawn(105), c.rows[0]) << c.elapsed;
        EXPECT_EQ(row_drawn(125), c.rows[1]) << c.elapsed;
        EXPECT_EQ(row_drawn(145), c.rows[2]) << c.elapsed;
    }
    // The failed screen's limit line is there from the first pass, in the
    // stage's label colour.
    std::memset(stage::backbuf(), 0, 64000);
    stage::result_text_draw(stage::ResultKind::Failed, 0, 11, 11);
    EXPECT_EQ(at(111, 135), 11);
}

TEST_F(Stage, ResultScreenLastsFiveSecondsOrUntilEscape) {
    solid_fonts();
    const uint64_t t0 = pc::machine_microseconds();
    stage::result_abandoned();
    const uint64_t took = pc::machine_microseconds() - t0;
    EXPECT_GE(took, 5'000'000u);
    EXPECT_LT(took, 5'200'000u);

    KeyState[sc::kEsc] = 1;
    const uint64_t presents = pc::present_count();
    stage::result_abandoned();
    EXPECT_EQ(pc::present_count(), presents);  // left before the first page copy
    KeyState[sc::kEsc] = 0;
}

TEST_F(Stage, CompleteScreenMarksTheStage) {
    progress_defaults();
    progress.experience = 50;
    KeyState[sc::kEsc] = 1;
    stage::result_complete(1);
    stage::result_complete(1);
    KeyState[sc::kEsc] = 0;
    EXPECT_EQ(progress.completed[1], 1);
    EXPECT_EQ(progress.experience, 250);
    std::ifstream f(drive() / "mission.ktd", std::ios::binary);
    Bytes saved((std::istreambuf_iterator<char>(f)), {});
    ASSERT_EQ(saved.size(), 104u);
    EXPECT_EQ(pc::i32le(saved.data() + 100), 250);
}

// ---------------------------------------------------------------- scenes

// A film of n frames and a path file of one target per frame offset.
void scene_files(int frames, const Kte& paths) {
    fli_writer::FilmWriter w;
    Bytes pic(fli_writer::kPictureBytes, 40);
    fli_writer::Palette pal{};
    for (int k = 0; k < frames; ++k) {
        pic[size_t(320 * 50 + k)] = uint8_t(41 + k);
        w.add(pic.data(), pal);
    }
    write_host("T.KTV", w.finish());
    write_host("T.KTE", paths.b);
}

TEST_F(Stage, SceneShowsAllButTheLastFilmFrame) {
    Kte paths;
    paths.i(2).target(0, 3, 0).target(1000, 3, 0);
    scene_files(6, paths);
    const uint64_t presents = pc::present_count();
    EXPECT_EQ(stage::shoot_scene_run("T.KTV", "T.KTE", 1, stage::kKtli0.rules), 1);
    // Two clears of the page, then frames 0..4; the fade to black is off
    // (flag 1).
    EXPECT_EQ(pc::present_count() - presents, 2u + 5u);
    EXPECT_EQ(stage::targets_total, 2);
    EXPECT_EQ(stage::targets_destroyed, 0);
    // Rows 10..159 are the film's; rows 0..9 cleared.
    EXPECT_EQ(at(3, 50), 44);
    EXPECT_EQ(at(200, 5), 0);
}

// The scene's fades by the flag word: each step written at a retrace and
// never shown by itself, the fade to white a level a step (101 steps).
TEST_F(Stage, SceneFadesByFlagAtRetracesUnshown) {
    Kte paths;
    paths.i(1).target(0, 3, 0);
    scene_files(6, paths);
    uint8_t kept[768];
    std::memcpy(kept, stage::stage_palette, sizeof kept);
    write_host("myp.pal", Bytes(768, 40));
    struct Case {
        const char* name;
        int32_t flags;
        int end;       // every component of colours 0 and 255 at the end
        int retraces;  // palette steps at the end
    };
    const Case cases[] = {
        {"no fade", 0x001, 40, 0},
        {"to black", 0x000, 0, 101},
        {"to white only", 0x009, 63, 101},
        {"to black, then white", 0x008, 63, 202},
    };
    uint64_t plain = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t presents = pc::present_count();
        const uint64_t t0 = pc::machine_microseconds();
        EXPECT_EQ(stage::shoot_scene_run("T.KTV", "T.KTE", c.flags, stage::kKtli0.rules), 1);
        const uint64_t took = pc::machine_microseconds() - t0;
        EXPECT_EQ(pc::present_count() - presents, 2u + 5u) << "page clears and frames only";
        for (int i : {0, 1, 2, 765, 766, 767}) EXPECT_EQ(int(pc::dac()[i]), c.end) << "component " << i;
        if (c.flags == 0x001) plain = took;
        if (c.retraces == 0) continue;
        // A retrace is a seventieth of a second.
        const double steps = double(took - plain) * 70.0 / 1e6;
        EXPECT_NEAR(steps, c.retraces, 5.0);
    }
    std::memcpy(stage::stage_palette, kept, sizeof kept);
    std::filesystem::remove(drive() / "myp.pal");
}

TEST_F(Stage, SceneEnds) {
    Kte paths;
    paths.i(3).target(0, 50, 0).target(20, 50, 1).target(500, 5, 0);
    struct Case {
        const char* name;
        std::vector<int> held;
        const char* path;
        int result;
        int32_t total, destroyed;
        uint64_t presents;  // page clears only: no frame was shown
    };
    const Case cases[] = {
        {"F10 abandons at once", {sc::kF10}, "T.KTE", 0, 3, 0, 2},
        {"the chord destroys every target", {sc::kCtrl, sc::kAlt, sc::kK, sc::kT, sc::kL}, "T.KTE", 1, 3, 3, 2},
        {"a missing path file skips the scene", {sc::kF10}, "NONE.KTE", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        scene_files(40, paths);
        stage::targets_total = stage::targets_destroyed = 0;
        std::memset(KeyState, 0, sizeof KeyState);
        for (int k : c.held) KeyState[k] = 1;
        const uint64_t presents = pc::present_count();
        EXPECT_EQ(stage::shoot_scene_run("T.KTV", c.path, 1, stage::kKtli0.rules), c.result) << c.name;
        EXPECT_EQ(stage::targets_total, c.total) << c.name;
        EXPECT_EQ(stage::targets_destroyed, c.destroyed) << c.name;
        EXPECT_EQ(pc::present_count() - presents, c.presents) << c.name;
    }
    std::memset(KeyState, 0, sizeof KeyState);
}

}  // namespace
