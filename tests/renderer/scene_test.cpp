// A whole 3D picture of demo mission 2 (sky, terrain, models, smoke)
// compared with a golden image.  VOSK_UPDATE_GOLDEN=1 writes a new golden.
#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "engine/render/model.h"
#include "engine/render/sky.h"
#include "engine/render/smoke.h"
#include "engine/render/terrain.h"
#include "engine/base/zbuf.h"
#include "platform/pc.h"
#include "tests/renderer/scene.h"
#include "tests/renderer/support.h"

#include <gtest/gtest.h>
#include "tests/support/golden.h"
#include "tests/support/png_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using testing_support::read_png;
using testing_support::write_png;

}  // namespace

// Passing no mission or camera selects mission 2 seen from its computed viewpoint. The guard check
// is an EXPECT, so damaged guards are reported and the comparison still runs.
TEST(Scene, DemoMissionTwoMatchesTheGolden) {
    renderer_test_boot();
    Picture pic;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(render_demo_scene(pic.px(), rgb));
    EXPECT_TRUE(pic.guards_intact());

    const std::string golden = std::string(RENDER_GOLDEN_DIR) + "/mission2.png";
    // In update mode the new picture is stored and GTEST_SKIP leaves the test, so such a run shows
    // as skipped, not passed. A failed write still fails it.
    if (testing_support::updating_golden()) {
        ASSERT_TRUE(write_png(golden, rgb, 640, 400));
        GTEST_SKIP() << "golden image written: " << golden;
    }
    std::vector<uint8_t> want;
    int w = 0, h = 0;
    ASSERT_TRUE(read_png(golden, want, w, h))
        << "no golden image " << golden << " (run with VOSK_UPDATE_GOLDEN=1 to make it)";
    // A golden of another size stops the test here, before any pixels are compared.
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 400);
    const size_t differ = testing_support::differing_pixels(rgb, want);
    // The rendered picture is written out only on a mismatch, while the failure message is being
    // built.
    if (differ)
        ADD_FAILURE() << differ << " pixels differ from the golden; the picture is "
                      << testing_support::write_failed_picture("renderer-mission2", rgb, 640, 400);
}

// Pictures of the other demo missions, and of every mission's start view,
// for a look (not compared):
//   renderer_tests --gtest_also_run_disabled_tests --gtest_filter=*OtherMissions
TEST(Scene, DISABLED_OtherMissions) {
    renderer_test_boot();
    // With no camera given, each mission is seen from near its own base: mission 5 gives x 35600,
    // y 24200.
    for (int mission = 3; mission <= 5; ++mission) {
        Picture pic;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(render_demo_scene(pic.px(), rgb, mission));
        const std::string out = std::string(VOSK_BIN_DIR) + "/scene_mission" + std::to_string(mission) + ".png";
        ASSERT_TRUE(write_png(out, rgb, 640, 400));
    }
    const DemoCamera start = {10000, 10000, 1000, 90, 0, 0};
    // Starts at 2, unlike the loop above, because the golden test shows mission 2 only from its
    // computed viewpoint. One camera serves all four missions.
    for (int mission = 2; mission <= 5; ++mission) {
        Picture pic;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(render_demo_scene(pic.px(), rgb, mission, &start));
        const std::string out = std::string(VOSK_BIN_DIR) + "/start_mission" + std::to_string(mission) + ".png";
        ASSERT_TRUE(write_png(out, rgb, 640, 400));
    }
}
