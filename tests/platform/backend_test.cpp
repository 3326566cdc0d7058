// The window back end is a module loaded when a window opens: a program
// without a window maps none of SDL's libraries, and a program whose module
// is missing says so in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/headless_run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

TEST(WindowModule, AProgramWithoutAWindowMapsNoWindowLibrary) {
    // This test program links the platform as every program does.
    std::ifstream f("/proc/self/maps");
    std::stringstream maps;
    maps << f.rdbuf();
    ASSERT_FALSE(maps.str().empty());
    EXPECT_EQ(maps.str().find("libSDL2"), std::string::npos);
    EXPECT_EQ(maps.str().find("vosk_window"), std::string::npos);
}

// A copy of the probe in a folder of its own has no module beside it.
TEST(WindowModule, MissingModuleIsSaidWhenAWindowOpens) {
    testing_support::TempFolder dir("window-module");
    const fs::path probe = dir.path() / "platform_probe";
    fs::copy_file(fs::path(VOSK_BIN_DIR) / "platform_probe", probe);
    const std::vector<std::string> home = {"HOME=" + dir.path().string(),
                                           "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                                           "XDG_DATA_HOME=" + (dir.path() / "data").string()};
    struct Case {
        std::vector<std::string> env;
        int code;
        bool says;
    } cases[] = {
        {{"VOSK_BACKEND=headless"}, 0, false},
        {{"VOSK_BACKEND=sdl", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env[0]);
        std::vector<std::string> env = home;
        env.insert(env.end(), c.env.begin(), c.env.end());
        const auto r =
            testing_support::spawn_and_capture(probe.string(), {"video", "2"}, testing_support::clean_environment(env));
        EXPECT_EQ(r.exit_code, c.code) << r.err;
        const bool says = r.err.find("platform_probe: cannot open a window (") != std::string::npos &&
                          r.err.find("vosk_window.so") != std::string::npos;
        EXPECT_EQ(says, c.says) << r.err;
        if (c.says) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

}  // namespace
