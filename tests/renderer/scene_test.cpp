// A whole 3D picture of demo mission 2 (sky, terrain, models, smoke)
// compared with a golden image.  VOSK_UPDATE_GOLDEN=1 writes a new golden.
#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "engine/render/model.h"
#include "engine/render/sky.h"
#include "engine/render/smoke.h"
#include "engine/render/terrain.h"
#include "engine/render/zbuf.h"
#include "platform/pc.h"
#include "tests/renderer/scene.h"
#include "tests/renderer/support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool write_png(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, uint32_t(w), uint32_t(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, rgb.data() + size_t(y) * size_t(w) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

bool read_png(const std::string& path, std::vector<uint8_t>& rgb, int& w, int& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    w = int(img.width);
    h = int(img.height);
    rgb.resize(PNG_IMAGE_SIZE(img));
    const bool ok = png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

}  // namespace

TEST(Scene, DemoMissionTwoMatchesTheGolden) {
    renderer_test_boot();
    Picture pic;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(render_demo_scene(pic.px(), rgb));
    EXPECT_TRUE(pic.guards_intact());

    const std::string out = std::string(VOSK_BIN_DIR) + "/scene_mission2.png";
    ASSERT_TRUE(write_png(out, rgb, 640, 400));
    const std::string golden = std::string(RENDER_GOLDEN_DIR) + "/mission2.png";
    if (const char* u = std::getenv("VOSK_UPDATE_GOLDEN"); u && *u == '1') {
        ASSERT_TRUE(write_png(golden, rgb, 640, 400));
        GTEST_SKIP() << "golden image written: " << golden;
    }
    std::vector<uint8_t> want;
    int w = 0, h = 0;
    ASSERT_TRUE(read_png(golden, want, w, h)) << "no golden image " << golden
                                              << " (run with VOSK_UPDATE_GOLDEN=1 to make it)";
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 400);
    size_t differ = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        differ += std::memcmp(&rgb[i], &want[i], 3) != 0;
    EXPECT_EQ(differ, 0u) << "pixels differ from the golden; the picture is " << out;
}

// Pictures of the other demo missions, and of every mission's start view,
// for a look (not compared):
//   renderer_tests --gtest_also_run_disabled_tests --gtest_filter=*OtherMissions
TEST(Scene, DISABLED_OtherMissions) {
    renderer_test_boot();
    for (int mission = 3; mission <= 5; ++mission) {
        Picture pic;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(render_demo_scene(pic.px(), rgb, mission));
        const std::string out = std::string(VOSK_BIN_DIR) + "/scene_mission" + std::to_string(mission) + ".png";
        ASSERT_TRUE(write_png(out, rgb, 640, 400));
    }
    const DemoCamera start = {10000, 10000, 1000, 90, 0, 0};
    for (int mission = 2; mission <= 5; ++mission) {
        Picture pic;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(render_demo_scene(pic.px(), rgb, mission, &start));
        const std::string out = std::string(VOSK_BIN_DIR) + "/start_mission" + std::to_string(mission) + ".png";
        ASSERT_TRUE(write_png(out, rgb, 640, 400));
    }
}
