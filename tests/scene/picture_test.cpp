// The work buffer, the bottom-up picture reader and the anchored image modes.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/image.h"
#include "engine/base/screen.h"
#include "platform/bytes.h"
#include "scene/picture.h"
#include "scene/target.h"
#include "support.h"

using namespace scene;
using namespace scene_test;

namespace {

Bytes picture_file(int rows, bool header = true, int32_t width = 640, int32_t height = 400) {
    Bytes b(1078, 0);
    if (header) {
        b[0] = 'B';
        b[1] = 'M';
        pc::put_u32le(&b[18], uint32_t(width));
        pc::put_u32le(&b[22], uint32_t(height));
        b[28] = 8;
    }
    // File row k holds the value k + 1 (picture row 399 - k).
    for (int k = 0; k < rows; ++k) b.insert(b.end(), 640, uint8_t(k + 1));
    return b;
}

class ScenePicture : public ::testing::Test {
protected:
    void SetUp() override {
        screen_setup();
        set_pixel_target(PixelTarget{});
        workbuf_free();
    }
    void TearDown() override {
        workbuf_free();
        image_slot_free(image);
    }
    // A w x h image, pixel (x, y) = 1 + x + 20 y.
    void make(int w, int h) {
        image = image_new(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image->data[4 + y * w + x] = uint8_t(1 + x + 20 * y);
    }
    ImageSlot* image = nullptr;
};

}  // namespace

TEST_F(ScenePicture, WorkBufferLifetime) {
    workbuf_alloc();
    uint8_t* first = workbuf;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(workbuf_size, 258560u);
    workbuf_alloc();  // already there: kept
    EXPECT_EQ(workbuf, first);
    workbuf_free();
    EXPECT_EQ(workbuf, nullptr);
    workbuf_free();         // nothing allocated: fine
    workbuf_alloc(262400);  // the installer's larger buffer
    EXPECT_EQ(workbuf_size, 262400u);
}

TEST_F(ScenePicture, RowsAreReadBottomUp) {
    EXPECT_EQ(picture_load_bmp(disc_write("p.dat", picture_file(400))), 0);  // no work buffer yet
    workbuf_alloc();
    std::memset(workbuf, 0xEE, workbuf_size);
    EXPECT_EQ(picture_load_bmp("D:\\p.dat"), 1);
    EXPECT_EQ(workbuf[399 * 640], 1);  // first file row
    EXPECT_EQ(workbuf[399 * 640 + 639], 1);
    EXPECT_EQ(workbuf[0], uint8_t(400));     // last file row (400 mod 256)
    EXPECT_EQ(workbuf[200 * 640 + 5], 200);  // file row 199
    EXPECT_EQ(workbuf[400 * 640], 0xEE);     // the four spare rows untouched
}

TEST_F(ScenePicture, OverlayKeepsTheBufferUnderColourZero) {
    Bytes b = picture_file(400);
    for (int k = 0; k < 400; ++k) b[size_t(1078 + k * 640 + 10)] = 0;  // column 10 transparent
    workbuf_alloc();
    std::memset(workbuf, 0x33, workbuf_size);
    EXPECT_EQ(picture_overlay_bmp(disc_write("o.dat", b)), 1);
    EXPECT_EQ(workbuf[399 * 640 + 9], 1);
    EXPECT_EQ(workbuf[399 * 640 + 10], 0x33);
    EXPECT_EQ(workbuf[5 * 640 + 10], 0x33);
    EXPECT_EQ(workbuf[5 * 640 + 11], uint8_t(395));
    std::memset(workbuf, 0x44, workbuf_size);
    EXPECT_EQ(picture_overlay_bmp("D:\\none.dat"), 0);
    EXPECT_EQ(workbuf[0], 0x44);
}

TEST_F(ScenePicture, BadPicturesLeaveTheBufferAlone) {
    workbuf_alloc();
    struct Case {
        const char* name;
        Bytes data;
        int result;
        uint8_t row399, row0;
    } cases[] = {
        {"short.dat", picture_file(3), 1, 1, 0xEE},         // rows not reached keep their bytes
        {"bare.dat", picture_file(400, false), 1, 1, 144},  // no header: read as it stands
        {"wide.dat", picture_file(400, true, 320, 200), 0, 0xEE, 0xEE},
        {"tiny.dat", Bytes(100, 0), 1, 0xEE, 0xEE},
    };
    for (auto& c : cases) {
        std::memset(workbuf, 0xEE, workbuf_size);
        EXPECT_EQ(picture_load_bmp(disc_write(c.name, c.data)), c.result) << c.name;
        EXPECT_EQ(workbuf[399 * 640 + 3], c.row399) << c.name;
        EXPECT_EQ(workbuf[3], c.row0) << c.name;
    }
    std::memset(workbuf, 0xEE, workbuf_size);
    EXPECT_EQ(picture_load_bmp("D:\\nothere.dat"), 0);
    EXPECT_EQ(workbuf[5], 0xEE);
}

TEST_F(ScenePicture, AnchorModes) {
    make(20, 10);
    // clang-format off
    struct Case {
        int mode, x, y;
        int left, top, right, bottom;  // covered area; left < 0 for nothing
    } cases[] = {
        {3, 630, 395, 630, 395, 639, 399},
        {0, 320, 200, 310, 195, 329, 204},
        {1, 320, 200, 315, 190, 324, 209},
        {4, 100, 100, 100, 80, 109, 99},
        {5, 100, 100, 90, 80, 99, 99},
        {0, 635, 398, 625, 393, 638, 399},  // mode 0 never reaches column 639
        {4, 635, 410, 635, 390, 638, 398},  // modes 4 and 5 never reach column 639 or row 399
        {5, 645, 410, 635, 390, 638, 398},
        {1, 636, 398, 631, 388, 639, 399},
        {2, 100, 100, -1, 0, 0, 0},
        {6, 100, 100, -1, 0, 0, 0},
        {7, 100, 100, -1, 0, 0, 0},
        {-1, 100, 100, -1, 0, 0, 0},
    };
    // clang-format on
    for (auto& c : cases) {
        screen_setup();
        sprite_draw_modes(image, c.x, c.y, c.mode, nullptr);
        Box b = drawn_box();
        if (c.left < 0) {
            EXPECT_TRUE(b.empty()) << "mode " << c.mode;
            continue;
        }
        EXPECT_EQ(b.left, c.left) << "mode " << c.mode << " at " << c.x;
        EXPECT_EQ(b.top, c.top) << "mode " << c.mode << " at " << c.x;
        EXPECT_EQ(b.right, c.right) << "mode " << c.mode << " at " << c.x;
        EXPECT_EQ(b.bottom, c.bottom) << "mode " << c.mode << " at " << c.x;
    }
}

TEST_F(ScenePicture, OrientationClippingAndTargets) {
    make(20, 10);
    image->data[4 + 0] = 0;                      // image pixel (0, 0) transparent
    sprite_draw_modes(image, 0, 0, 3, nullptr);  // transposed: image row i at column i
    EXPECT_EQ(pixel(3, 7), 1 + 7 + 20 * 3);
    EXPECT_EQ(pixel(0, 0), 0);
    screen_setup();
    sprite_draw_modes(image, 10, 5, 0, nullptr);  // upright from (0, 0)
    EXPECT_EQ(pixel(7, 3), 1 + 7 + 20 * 3);
    screen_setup();
    sprite_draw_modes(image, -2, -3, 3, nullptr);  // cut at the left and top: source moves on
    EXPECT_EQ(pixel(0, 0), 1 + 3 + 20 * 2);
    EXPECT_EQ(drawn_box().right, 7);
    EXPECT_EQ(drawn_box().bottom, 16);

    // A destination of its own, and a 320 x 200 target with its own edges.
    std::vector<uint8_t> own(640 * 400, 0);
    screen_setup();
    sprite_draw_modes(image, 100, 100, 0, own.data());
    EXPECT_TRUE(drawn_box().empty());
    EXPECT_EQ(own[95 * 640 + 91], 2);
    std::vector<uint8_t> small(320 * 200, 0);
    set_pixel_target(PixelTarget{small.data(), 320, 320, 200});
    sprite_draw_modes(image, 315, 198, 0, nullptr);
    EXPECT_EQ(small[193 * 320 + 318], 1 + 13 + 20 * 0);
    EXPECT_EQ(small[193 * 320 + 319], 0);  // column 319 is not drawn in mode 0
    EXPECT_EQ(small[199 * 320 + 305], 1 + 0 + 20 * 6);
    sprite_draw_modes(image, 300, 150, 5, nullptr);
    EXPECT_EQ(small[149 * 320 + 299], 1 + 19 + 20 * 9);  // the corner just above and left of (x, y)
    EXPECT_TRUE(drawn_box().empty());

    // A record shorter than its width and height say is not drawn.
    set_pixel_target(PixelTarget{});
    image->size = 4 + 20 * 10 - 1;
    sprite_draw_modes(image, 100, 100, 0, nullptr);
    EXPECT_TRUE(drawn_box().empty());
}
