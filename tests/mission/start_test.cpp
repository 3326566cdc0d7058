// ktmain on a broken disc: the game's message, one line naming the archive
// and its reason, exit status 0 and no result file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// The table pairs a way of damaging the copied disc with the reason text the program must then
// report; `what` labels a failing case.
struct BrokenDisc {
    const char* what;
    void (*damage)(const fs::path& kt);  // the disc's game folder
    const char* reason;
};

// remove_all deletes the folder itself as well, so it is made again: the folder exists but the
// archive cannot be opened, which gives reason -1.
void empty_folder(const fs::path& kt) {
    fs::remove_all(kt);
    fs::create_directories(kt);
}

// The archive is still present and opens, so this case gets past the open and ends with -2
// instead.
void truncated_archive(const fs::path& kt) { fs::resize_file(kt / "vwd.dat", 40); }

TEST(MissionStart, BrokenDiscEndsWithTheGamesMessageAndTheArchivesReason) {
    const fs::path demo = VOSK_DEMO_DIR;
    if (!fs::exists(demo / "d" / "KT" / "vwd.dat")) GTEST_SKIP() << "demo data not built";
    const BrokenDisc cases[] = {
        {"empty disc folder", empty_folder, "Trouble At RSC File Open... (-1)"},
        {"truncated archive", truncated_archive, "Icorrect(Or Corrupt) RSC File... (-2)"},
    };
    for (const BrokenDisc& c : cases) {
        // A fresh folder per case keeps the damage of one case out of the next, and the demo data
        // itself stays whole.
        const testing_support::TempFolder folder("ktmain-start");
        const fs::path& dir = folder.path();
        testing_support::copy_demo_drives(demo, dir);
        const fs::path kt = dir / "d" / "KT";
        c.damage(kt);

        // Both drive variables point into the scratch copy, so the damage has to be done before
        // this launch.
        const auto run = testing_support::spawn_and_capture(std::string(VOSK_BIN_DIR) + "/ktmain", {"2", "vosk"},
                                                            testing_support::clean_environment({
                                                                "VOSK_BACKEND=headless",
                                                                "VOSK_DRIVE_C=" + (dir / "c").string(),
                                                                "VOSK_DRIVE_D=" + (dir / "d").string(),
                                                                "VOSK_START=D:\\KT\\",
                                                                "KTDIR=C:\\VOSK\\",
                                                                "VOSK_MAX_VTIME=60",
                                                            }));
        EXPECT_EQ(run.exit_code, 0) << c.what;
        EXPECT_EQ(run.out, "Couldn't Found 'vosk.dat'\n") << c.what;
        // The whole of stderr is compared, so one extra line fails the case too.
        EXPECT_EQ(run.err, "ktmain: 'vwd.dat' (" + (kt / "vwd.dat").string() + "): " + c.reason + "\n") << c.what;
        EXPECT_FALSE(fs::exists(dir / "c" / "VOSK" / "kt.dat")) << c.what;
    }
}

}  // namespace
