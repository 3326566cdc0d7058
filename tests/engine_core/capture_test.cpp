// End to end: a headless program sets mode 101h, draws, fades in and
// presents; its PNG capture must show the picture in the faded colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "tests/support/headless_run.h"
#include "tests/support/png_io.h"

namespace {

using testing_support::read_png;
using Picture = testing_support::RgbImage;

// Runs the capture program headless and gives its exit status.
int run_capture(const std::string& folder, int steps) {
    // The step count is the program's only argument. The captures and both drives share the one
    // folder, so everything a run writes stays inside it and last.png is found there afterwards.
    return testing_support::spawn_and_wait(std::string(VOSK_BIN_DIR) + "/engine_core_capture", {std::to_string(steps)},
                                           testing_support::clean_environment({
                                               "VOSK_BACKEND=headless",
                                               "VOSK_CAPTURE=" + folder,
                                               "VOSK_DRIVE_C=" + folder,
                                               "VOSK_DRIVE_D=" + folder,
                                               "VOSK_MAX_VTIME=60",
                                           }));
}

// The card shows a 6-bit DAC value as 8 bits.
int eight_bit(int v) { return (v << 2) | (v >> 4); }

struct Expect {
    int x, y;
    int r, g, b;  // 6-bit working colour
    const char* what;
};

// The parameter is the number of fade-in steps the program takes before it exits.
class Capture : public ::testing::TestWithParam<int> {};

TEST_P(Capture, PresentedPictureShowsTheFadedPalette) {
    const int steps = GetParam();
    // The folder name ends in the step count, so the runs with 32 and with 10 steps cannot read
    // each other's last.png.
    const std::string folder = core_test::drive_c() + "/capture" + std::to_string(steps);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(run_capture(folder, steps), 0);
    Picture pic;
    ASSERT_TRUE(read_png(folder + "/last.png", pic)) << folder << "/last.png";
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 480);

    // The points sit on both sides of each edge. At 640 bytes a row, (255,102) is byte 102 * 640 +
    // 255 = 65535, the last of bank 0, and (256,102) opens bank 1. Likewise (383,409) is byte
    // 262143 and (384,409) is 262144, where bank 4 begins.
    const Expect points[] = {
        {0, 0, 0, 0, 0, "black above the Viewport"},
        {320, 39, 0, 0, 0, "last row above the Viewport"},
        {320, 40, 63, 0, 0, "first Viewport row"},
        {10, 300, 63, 0, 0, "Viewport"},
        {320, 439, 63, 0, 0, "last Viewport row"},
        {320, 440, 0, 0, 0, "black below the Viewport"},
        {99, 102, 63, 0, 0, "left of the green band"},
        {100, 102, 0, 63, 0, "green band start"},
        {255, 102, 0, 63, 0, "end of bank 0"},
        {256, 102, 0, 63, 0, "start of bank 1"},
        {299, 110, 0, 63, 0, "green band end"},
        {300, 102, 63, 0, 0, "right of the green band"},
        {383, 409, 32, 16, 8, "end of bank 3"},
        {384, 409, 32, 16, 8, "start of bank 4"},
        {639, 479, 0, 0, 63, "last pixel"},
    };
    for (const auto& p : points) {
        const uint8_t* px = pic.at(p.x, p.y);
        const int want[3] = {p.r, p.g, p.b};
        for (int k = 0; k < 3; ++k) {
            // The fade starts from black and adds 2 per step until the working value is reached.
            // After 10 steps the limit is 20, so brown (32,16,8) shows as (20,16,8), and the 20 is
            // expected as 81 in the picture. After 32 steps the limit is 64, above any 6-bit
            // value.
            const int faded = std::min(2 * steps, want[k]);
            EXPECT_NEAR(px[k], eight_bit(faded), 2) << p.what << " (" << p.x << "," << p.y << ") channel " << k;
        }
    }
}

// 32 steps complete the fade, while 10 stop part way, which shows that the picture uses the faded
// colours and not the target ones.
INSTANTIATE_TEST_SUITE_P(Steps, Capture, ::testing::Values(32, 10));

}  // namespace
