// The data tool on an output folder it cannot write: one line naming the
// file and the reason, exit status 1, no temporary file left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/headless_run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

TEST(MkdemoRefusal, UnwritableOutputNamesTheFileAndTheReason) {
    struct Case {
        const char* what;
        const char* blocked;  // made before the run, under the scratch folder
        bool as_folder;       // a folder holding a file, else a plain file
        const char* output;   // the tool's output folder, under the scratch folder
        const char* named;    // the file the line must name
    };
    const Case cases[] = {
        {"output below a plain file", "plain", false, "plain/out", "plain/out"},
        {"a data file's place taken by a folder", "out/c/vosk.cfg", true, "out", "vosk.cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir("mkdemo");
        const fs::path blocked = dir / c.blocked;
        fs::create_directories(blocked.parent_path());
        if (c.as_folder) {
            fs::create_directories(blocked);
            std::ofstream(blocked / "keep") << "x";
        } else {
            std::ofstream(blocked) << "x";
        }
        const ProgramRun run = spawn_and_capture(
            std::string(VOSK_BIN_DIR) + "/mkdemo", {(dir / c.output).string()},
            clean_environment({"HOME=" + dir.str(), "XDG_DATA_HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.str()}));
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_EQ(run.err.rfind("mkdemo: cannot write ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        // The reason follows the name.
        EXPECT_NE(run.err.find(": ", run.err.find(c.named)), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    }
}

}  // namespace
