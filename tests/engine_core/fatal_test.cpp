// Programs that cannot go on: the game's message, one line naming the file
// and the reason, the keyboard and the clock given back, the exit status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "core_fixture.h"
#include "engine/base/hangul.h"
#include "engine/base/keyboard.h"
#include "engine/base/rsc.h"
#include "engine/base/timer.h"
#include "platform/fatal.h"

namespace {

namespace fs = std::filesystem;

// `text` as a pattern that matches it exactly.
std::string regex_quoted(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (std::strchr("\\^$.|?*+()[]{}", ch)) out += '\\';
        out += ch;
    }
    return out;
}

struct FatalCase {
    const char* what;
    std::function<void()> fail;
    int status;
    std::string output;  // stdout then stderr, as a pattern
};

// Runs in the dying child: the keyboard and timer taken over, then `fail`.
// The first quit hook runs last and reports what the others gave back.
void die_with_handlers_installed(const std::function<void()>& fail) {
    std::fflush(stdout);
    ::dup2(2, 1);  // one stream for the pattern: the message, then the line
    core_test::boot();
    pc::on_quit([] {
        std::fprintf(stderr, "[keyboard %s, clock %s]\n", pc::dos_get_vector(9) == kbd_isr ? "kept" : "restored",
                     pc::dos_get_vector(8) == timer_isr ? "kept" : "restored");
    });
    kbd_install();
    timer_install();
    fail();
}

TEST(FatalError, MessageLineHooksAndStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    core_test::boot();
    // The child makes its own drive C, next to this one.
    const std::string c = regex_quoted(fs::path(core_test::drive_c()).parent_path().string()) + "/vosk-core-[^/]+";
    core_test::write_host("bad.dat", std::vector<uint8_t>(20, 0xAB));
    const FatalCase cases[] = {
        {"out of memory", [] { pc::fatal_out_of_memory("z-buffer"); }, pc::kFatalExitStatus,
         "Not enough memory for the z-buffer\nengine_core_tests: out of memory for the z-buffer\n"
         "\\[keyboard restored, clock restored\\]\n$"},
        {"missing archive", [] { rsc_open_or_quit("vwd.dat"); }, 0,
         "Couldn't Found 'vosk.dat'\nengine_core_tests: 'vwd.dat' \\(" + c +
             "/vwd.dat\\): Trouble At RSC File Open\\.\\.\\. \\(-1\\)\n\\[keyboard restored, clock restored\\]\n$"},
        {"corrupt archive", [] { rsc_open_or_quit("bad.dat"); }, 0,
         "Couldn't Found 'vosk.dat'\nengine_core_tests: 'bad.dat' \\(" + c +
             "/bad.dat\\): Icorrect\\(Or Corrupt\\) RSC File\\.\\.\\. \\(-2\\)\n"},
        {"missing text font", [] { screen_text_fonts_load("nofont.fnt", "nofont.eng"); }, 0,
         "\n'nofont.fnt' file NOT found\nengine_core_tests: 'nofont.fnt' \\(" + c +
             "/nofont.fnt\\): not found\n"
             "\\[keyboard restored, clock restored\\]\n$"},
        {"outside the drives", [] { pc::fatal_error("", "Q:\\none.dat", "cannot be read", 7); }, 7,
         "engine_core_tests: 'Q:\\\\none.dat' \\(outside the game's drives\\): cannot be read\n"},
    };
    for (const FatalCase& fc : cases) {
        SCOPED_TRACE(fc.what);
        EXPECT_EXIT(die_with_handlers_installed(fc.fail), ::testing::ExitedWithCode(fc.status), fc.output);
    }
}

}  // namespace
