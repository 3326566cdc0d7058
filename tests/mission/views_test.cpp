// What each view draws, the cockpit images file and the lock latch, on the
// headless machine.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/support/images.h"
#include "engine/base/image.h"
#include "engine/base/screen.h"
#include "engine/base/zbuf.h"
#include "mission/objects/entity.h"
#include "mission/objects/mover.h"
#include "mission/objects/particles.h"
#include "mission/program/mission_build.h"
#include "engine/base/scan_codes.h"
#include "mission/program/sim_step.h"
#include "mission/program/views.h"
#include "tests/support/headless_machine.h"
#include "mission_fixture.h"
#include "platform/pc.h"

namespace fs = std::filesystem;

namespace {

// The slots built here go into `s_.images` and are released by image_list_free in TearDown.
ImageSlot* dot(uint8_t colour) { return testing_support::one_pixel_image(colour); }

// An object whose drawing only places its projected centre.
struct PlacedEntity : Entity {
    // `hp` goes to the base class as its eighth argument. `draw` then reports the preset `at` as
    // the projected centre, so a test knows beforehand where a sprite must land, and `draws` tells
    // whether the view called it.
    PlacedEntity(int32_t hp, Vec3 screen) : Entity(0, 0, 0, 0, 0, 0, 0, hp, 0, 0), at(screen) {}
    int32_t draw(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
        ++draws;
        screen_in_pixels = 1;
        screen_position = at;
        return 0;
    }
    Vec3 at;
    int draws = 0;
};

// Boots the headless machine ahead of the base setup and starts from a black buffer with the full
// row range, so a nonzero pixel was put there by the view under test.
class Views : public MissionFixture {
protected:
    void SetUp() override {
        boot_headless();
        MissionFixture::SetUp();
        first_drawn_row = 0;
        last_drawn_row = 399;
        interlace = 0;
        backbuf_clear(0);
    }
    void TearDown() override {
        image_list_free(s_.images, s_.image_count);
        // With the count back at 0, a second call has no images to free again; one test calls
        // TearDown itself between cases.
        s_.image_count = 0;
        // The objects and missiles are locals of the tests, so their pointers must not stay behind
        // in `s_`.
        for (auto& e : s_.ground_objects) e = nullptr;
        s_.ground_count = 0;
        for (auto& m : s_.missiles) m = nullptr;
    }
    // Images 0..count-1, image k one pixel of colour 100 + k.
    void load_images(int count) {
        // The colour names the image: a pixel of 146 means image 46 was drawn.
        for (int k = 0; k < count; ++k) s_.images[k] = dot(uint8_t(100 + k));
        s_.image_count = count;
    }
    uint8_t pixel(int x, int y) const { return viewport.buffer[y * 640 + x]; }
};

TEST_F(Views, TerrainSwitchFlipsOncePerFrameInTheCockpitAndMissileViewsOnly) {
    PlayerMissile m;
    s_.missiles[0] = &m;
    s_.missile_count = 1;
    hold(sc::kF1);
    hold(sc::k1);
    struct Case {
        int32_t mode;
        int32_t want_after_three;
    };
    // Three frames with both keys held flip the switch 1, 0, 1, 0. An odd number is needed, as an
    // even one would end at 1 and look like no flip.
    const Case cases[] = {
        {kViewCockpit, 0}, {kViewMissile, 0}, {kViewLookAround, 1}, {kViewRight, 1}, {kViewBack, 1},
    };
    for (const Case& c : cases) {
        s_.view_mode = c.mode;
        s_.terrain_visible = 1;
        for (int f = 0; f < 3; ++f) draw_view(s_);
        EXPECT_EQ(s_.terrain_visible, c.want_after_three) << "view " << c.mode;
        EXPECT_TRUE(down(sc::kF1) && down(sc::k1)) << "the drawing does not take the keys";
    }
}

TEST_F(Views, DyingObjectsShowAFireballFrameOnlyInTheLookViews) {
    // The frame grows with the dying count, held to the fireball frames.
    load_images(56);
    struct Index {
        int32_t hp, want;
    };
    // The index is 56 plus the hit points: -1 gives 55, -5 gives 51, -10 gives 46. -40 would give
    // 16, an instrument image, and is held at 46.
    for (const Index& c : {Index{-10, 46}, Index{-1, 55}, Index{-5, 51}, Index{-40, 46}})
        EXPECT_EQ(dying_image_index(s_, c.hp), c.want) << c.hp;

    PlacedEntity dying(-10, {200, 100, 50});
    s_.ground_objects[0] = &dying;
    s_.ground_count = 1;
    struct Case {
        int32_t mode;
        Vec3 at;
        bool want_sprite;
    };
    const Case cases[] = {
        {kViewLookAround, {200, 100, 50}, true},
        {kViewRight, {200, 100, 50}, true},
        {kViewCockpit, {200, 100, 50}, false},
        {kViewLookAround, {200, 100, 1}, false},  // only while its depth is above 1
    };
    for (const Case& c : cases) {
        backbuf_clear(0);
        s_.view_mode = c.mode;
        dying.at = c.at;
        draw_view(s_);
        // Hit points of -10 select image 46, whose single pixel has colour 100 + 46 and lands on
        // the object's centre.
        EXPECT_EQ(pixel(200, 100) == 146, c.want_sprite) << "view " << c.mode << " depth " << c.at.z;
    }
    // Dead objects are not drawn at all.
    dying.hit_points = 0;
    // The view mode is still look-around, where this object was drawn a moment ago, so an
    // unchanged count is due to the 0 hit points.
    const int before = dying.draws;
    draw_view(s_);
    EXPECT_EQ(dying.draws, before);
}

TEST_F(Views, DyingObjectWithoutItsFireballImageShowsNothing) {
    load_images(46);  // instruments only
    // 46 images fill indexes 0 to 45, so frame 46 is absent and the lookup answers -1; drawing
    // must cope with that.
    EXPECT_EQ(dying_image_index(s_, -10), -1);
    PlacedEntity dying(-3, {200, 100, 50});
    s_.ground_objects[0] = &dying;
    s_.ground_count = 1;
    s_.view_mode = kViewLookAround;
    draw_view(s_);
    // Checks ten pixels to either side of the centre too, in case a sprite is placed slightly off.
    for (int x = 190; x <= 210; ++x) EXPECT_EQ(pixel(x, 100), 0) << x;
}

// .ktf records: size word, width, height, pixels.
void put_record(std::vector<char>& out, int32_t size, uint16_t w, uint16_t h) {
    // The size is written as given, without comparing it to the pixels, so a test can make a bad
    // record.
    uint8_t head[8];
    pc::put_u32le(head, uint32_t(size));
    pc::put_u16le(head + 4, w);
    pc::put_u16le(head + 6, h);
    out.insert(out.end(), head, head + 8);
    for (int i = 0; i < w * h; ++i) out.push_back(char(7));
}

TEST_F(Views, CockpitImagesStopAtTheFirstBadRecordAndAtTheTableSize) {
    struct Case {
        const char* what;
        int records;
        int zero_at;
        int want;
    };
    // 130 records stop at 127, which leaves a null entry behind the last image. A zero size at
    // index 3 keeps the three images before it and drops the good records after it.
    const Case cases[] = {
        {"130 records", 130, -1, 127},
        {"fourth record of size 0", 10, 3, 3},
        {"empty file", 0, -1, 0},
    };
    for (const Case& c : cases) {
        std::vector<char> bytes;
        // The size counts the width and height words and the pixels but not itself: 4 + 2 * 3 =
        // 10.
        for (int i = 0; i < c.records; ++i) put_record(bytes, i == c.zero_at ? 0 : 4 + 6, 2, 3);
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // the loader opens it.
        std::ofstream(drive_c() / "IMAGES.KTF", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        cockpit_images_load(s_, "C:\\IMAGES.KTF");
        EXPECT_EQ(s_.image_count, c.want) << c.what;
        EXPECT_EQ(s_.images[c.want], nullptr) << c.what;
        // Frees this case's images before the next load fills the same table.
        TearDown();
    }
    cockpit_images_load(s_, "C:\\MISSING.KTF");
    EXPECT_EQ(s_.image_count, 0);
}

TEST_F(Views, OnlyCockpitStepsClearTheLockLatch) {
    struct Case {
        int32_t mode;
        int32_t want;
    };
    const Case cases[] = {{kViewLookAround, 1}, {kViewRight, 1}, {kViewMissile, 1}, {kViewCockpit, 0}};
    PlayerMissile m;
    s_.missiles[0] = &m;
    s_.missile_count = 1;
    for (const Case& c : cases) {
        release_all();
        // Without Tab the look-around view would end in this step.
        if (c.mode == kViewLookAround) hold(sc::kTab);
        s_.view_mode = c.mode;
        // Set again for each case, since the cockpit step clears it.
        lock_marker_drawn = 1;
        simulation_step(s_);
        EXPECT_EQ(lock_marker_drawn, c.want) << "view " << c.mode;
    }
}

}  // namespace
