/*
 * Runs a game program to its end and collects the files it left. A test gets a folder from
 * prepare() and a path from program(), then passes both to replay_run(), whose ReplayRun holds the
 * results. The dir given there only says where to look afterwards: env has to point the program at
 * the same drives.
 */
#include "tests/support/replay.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/headless_run.h"

namespace fs = std::filesystem;

namespace testing_support {

fs::path ReplayRun::capture(int present) const {
    // Sixteen bytes hold any 32-bit present with its suffix; present 42 gives 000042.png.
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", present);
    return dir / "cap" / name;
}

ReplayRun replay_run(const fs::path& dir, const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env) {
    ReplayRun r;
    r.dir = dir;
    const ProgramRun p = spawn_and_capture(program, args, clean_environment(env));
    r.exit_code = p.exit_code;
    r.out = p.out;
    r.err = p.err;
    const fs::path vosk = dir / "c" / "VOSK";
    // kt_written tells an empty kt.dat from one that is not there.
    if (fs::exists(vosk / "kt.dat")) {
        const auto b = file_bytes(vosk / "kt.dat");
        r.kt.assign(b.begin(), b.end());
        r.kt_written = true;
    }
    if (fs::exists(vosk / "mission.ktd")) {
        r.mission_ktd = file_bytes(vosk / "mission.ktd");
        r.progress = le32_values(r.mission_ktd);
    }
    if (fs::exists(vosk / "ktsetup.dat")) r.ktsetup = file_bytes(vosk / "ktsetup.dat");
    return r;
}

void ReplayTest::SetUp() {
    const fs::path demo = VOSK_DEMO_DIR;
    // GTEST_SKIP returns from SetUp, so a skipped test has no folder_ and an empty root_.
    for (const std::string& name : needed_)
        if (!fs::exists(demo / "d" / "KT" / name)) GTEST_SKIP() << "demo data not built";
    folder_ = std::make_unique<TempFolder>(tag_);
    if (std::getenv("VOSK_KEEP_REPLAYS")) folder_->keep();
    root_ = folder_->path();
}

fs::path ReplayTest::prepare(const std::string& name) {
    const fs::path dir = root_ / name;
    copy_demo_drives(VOSK_DEMO_DIR, dir);
    return dir;
}

std::string ReplayTest::program(const std::string& name) { return std::string(VOSK_BIN_DIR) + "/" + name; }

}  // namespace testing_support
