// The window's own keys and the window settings kept between programs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host_keys.h"
#include "platform/window_settings.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using pc::detail::HostKeys;
using pc::detail::WindowSettings;

namespace {

constexpr uint16_t kAlt = 0x38, kAltGr = 0xE038, kEnter = 0x1C, kKpEnter = 0xE01C, kSpace = 0x39;

struct Step {
    uint16_t code;
    bool down;
    uint64_t ms;
};

// What the game sees of a run of host key events, pumped every millisecond.
struct Seen {
    std::vector<std::pair<uint16_t, bool>> events;  // code, up
    int toggles = 0;
};

Seen feed(const std::vector<Step>& steps, uint64_t until_ms) {
    HostKeys k;
    Seen seen;
    size_t i = 0;
    for (uint64_t t = 0; t <= until_ms; ++t) {
        for (auto& o : k.tick(t)) seen.events.push_back({o.code, o.up});
        while (i < steps.size() && steps[i].ms == t) {
            bool fs = false;
            for (auto& o : k.key(steps[i].code, steps[i].down, t, &fs)) seen.events.push_back({o.code, o.up});
            seen.toggles += fs;
            ++i;
        }
    }
    return seen;
}

}  // namespace

TEST(HostKeys, AltEnterNeverReachesTheGame) {
    for (uint16_t alt : {kAlt, kAltGr}) {
        for (uint16_t enter : {kEnter, kKpEnter}) {
            // Alt, Enter 10 ms later (or at a hand's pace, a tenth of a
            // second), both released in either order.
            for (bool alt_first_up : {true, false}) {
                for (uint64_t gap : {10, 100}) {
                    std::vector<Step> s = {{alt, true, 0}, {enter, true, gap}};
                    if (alt_first_up) s.insert(s.end(), {{alt, false, 200}, {enter, false, 210}});
                    else s.insert(s.end(), {{enter, false, 200}, {alt, false, 210}});
                    Seen seen = feed(s, 300);
                    EXPECT_TRUE(seen.events.empty()) << "alt " << alt << " enter " << enter << " gap " << gap;
                    EXPECT_EQ(seen.toggles, 1);
                }
            }
        }
    }
}

TEST(HostKeys, AltAloneStillFires) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<uint16_t, bool>> want;
    } cases[] = {
        {"held past the moment", {{kAlt, true, 0}, {kAlt, false, 500}}, {{kAlt, false}, {kAlt, true}}},
        {"quick tap", {{kAlt, true, 0}, {kAlt, false, 5}}, {{kAlt, false}, {kAlt, true}}},
        {"alt then space",
         {{kAlt, true, 0}, {kSpace, true, 3}, {kSpace, false, 50}, {kAlt, false, 60}},
         {{kAlt, false}, {kSpace, false}, {kSpace, true}, {kAlt, true}}},
        {"enter alone", {{kEnter, true, 0}, {kEnter, false, 20}}, {{kEnter, false}, {kEnter, true}}},
    };
    for (const auto& c : cases) {
        Seen seen = feed(c.steps, 600);
        EXPECT_EQ(seen.events, c.want) << c.name;
        EXPECT_EQ(seen.toggles, 0) << c.name;
    }
}

TEST(HostKeys, AltHeldPastTheMomentPressIsPassedOnInTime) {
    Seen seen = feed({{kAlt, true, 0}}, HostKeys::kAltHoldMs - 1);
    EXPECT_TRUE(seen.events.empty());
    seen = feed({{kAlt, true, 0}}, HostKeys::kAltHoldMs);
    ASSERT_EQ(seen.events.size(), 1u);
}

// Events are timed by when they were typed: a queue read late decides as the
// keys came, with no pump in between.
TEST(HostKeys, TimedByWhenTypedNotWhenRead) {
    HostKeys k;
    bool fs = false;
    EXPECT_TRUE(k.key(kAlt, true, 0, &fs).empty());
    EXPECT_TRUE(k.key(kEnter, true, HostKeys::kAltHoldMs - 1, &fs).empty());
    EXPECT_TRUE(fs);

    HostKeys late;
    late.key(kAlt, true, 0, nullptr);
    auto out = late.key(kEnter, true, HostKeys::kAltHoldMs, &fs);  // Alt was held on its own first
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].code, kAlt);
    EXPECT_FALSE(out[0].up);
    EXPECT_TRUE(fs);  // still Alt+Enter for the window
}

TEST(HostKeys, ReleaseAllLetsGoOfEveryHeldKey) {
    HostKeys k;
    k.key(kSpace, true, 0, nullptr);
    k.key(kAlt, true, 1, nullptr);
    k.tick(1 + HostKeys::kAltHoldMs);
    auto out = k.release_all();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].up && out[1].up);
    EXPECT_TRUE(k.key(kSpace, false, 200, nullptr).empty());  // already let go
}

TEST(WindowSettings, TextRoundTripAndBadLines) {
    WindowSettings s;
    s.fullscreen = true;
    s.scale = 3;
    s.has_position = true;
    s.x = -20;
    s.y = 45;
    EXPECT_EQ(pc::detail::parse_window_settings(pc::detail::format_window_settings(s)), s);

    WindowSettings d = pc::detail::parse_window_settings("fullscreen=yes\nscale=99\nx=10\nnonsense\n\nscale=2\r\n");
    EXPECT_FALSE(d.fullscreen);
    EXPECT_EQ(d.scale, 2);
    EXPECT_FALSE(d.has_position);  // x without y
}

TEST(WindowSettings, FileIsWrittenWholeUnderTheConfigFolder) {
    const testing_support::TempFolder tmp("window");
    const fs::path dir = tmp / "config";
    const testing_support::ScopedEnv config("XDG_CONFIG_HOME", dir.string());
    EXPECT_EQ(pc::detail::window_settings_path(), (dir / "vosk" / "window.cfg").string());
    EXPECT_EQ(pc::detail::load_window_settings(), WindowSettings{});  // none yet
    WindowSettings s;
    s.scale = 2;
    ASSERT_TRUE(pc::detail::save_window_settings(s));
    EXPECT_EQ(pc::detail::load_window_settings(), s);
    // A temporary left by a writer that was killed goes with the next write.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    std::ofstream(dir / "vosk" / ("window.cfg.~" + std::to_string(gone))) << "half";
    s.fullscreen = true;
    ASSERT_TRUE(pc::detail::save_window_settings(s));
    EXPECT_EQ(pc::detail::load_window_settings(), s);
    int files = 0;
    for (auto& e : fs::directory_iterator(dir / "vosk")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // no temporary left behind

    // Something other than a file in its place: not replaced.
    fs::remove(dir / "vosk" / "window.cfg");
    fs::create_directories(dir / "vosk" / "window.cfg");
    EXPECT_FALSE(pc::detail::save_window_settings(s));
    EXPECT_EQ(pc::detail::load_window_settings(), WindowSettings{});
    EXPECT_TRUE(fs::is_directory(dir / "vosk" / "window.cfg"));
}

TEST(WindowSettings, ScaleChoice) {
    // clang-format off
    struct Case {
        const char* env;
        int saved, w, h;
        int want;
        bool says;
    } cases[] = {
        {nullptr, 0, 1280, 1024, 2, false},  // common desktops get the largest fit
        {nullptr, 0, 1366, 768, 1, false},
        {nullptr, 0, 1680, 1050, 2, false},
        {nullptr, 0, 1680, 1020, 2, false},  // less a panel
        {nullptr, 0, 1920, 1080, 2, false},
        {nullptr, 0, 2560, 1440, 2, false},
        {nullptr, 0, 3840, 2160, 4, false},
        {nullptr, 0, 0, 0, 1, false},       // desktop unknown
        {nullptr, 3, 3840, 2160, 3, false},  // the player's saved choice
        {nullptr, 3, 1280, 1024, 2, false},  // saved but no longer fits: quietly the largest fit
        {"1", 0, 1920, 1080, 1, false},
        {"5", 0, 1920, 1080, 2, true},      // clamped, with a line
        {"abc", 0, 1920, 1080, 2, true},    // refused, with a line
        {"0", 0, 1920, 1080, 2, true},
        {"2x", 0, 1920, 1080, 2, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string msg;
        EXPECT_EQ(pc::detail::choose_window_scale(c.env, c.saved, c.w, c.h, &msg), c.want)
            << (c.env ? c.env : "-") << " " << c.w << "x" << c.h;
        EXPECT_EQ(!msg.empty(), c.says) << msg;
    }
}
