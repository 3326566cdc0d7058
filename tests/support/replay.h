// Replays of the game's programs: each run on a fresh copy of the demo
// drives, started headless with a key script, and what it left behind in
// the campaign folder C:\VOSK\.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace testing_support {

struct ReplayRun {
    int exit_code = -1;
    std::filesystem::path dir;  // the run's drives
    std::string out, err;       // the program's stdout and stderr
    bool kt_written = false;
    std::string kt;                    // kt.dat, empty when not written
    std::vector<uint8_t> mission_ktd;  // empty when not written
    std::vector<int32_t> progress;     // mission.ktd as 32-bit values
    std::vector<uint8_t> ktsetup;      // empty when not written

    // Both streams, for a failure message.
    std::string output() const { return out + err; }
    // The picture of a present, when the run captured it.
    std::filesystem::path capture(int present) const;
};

// Starts `program` (a path) with `args` and the clean environment with
// `env` on the drives in `dir` (game_environment's settings), waits, and
// reads the campaign folder.
ReplayRun replay_run(const std::filesystem::path& dir, const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env);

// A suite of replays: skipped when the demo data lacks one of `needed` (names
// in its D:\KT\), else every test gets a scratch folder (left behind when
// VOSK_KEEP_REPLAYS is set) to make run folders in.
class ReplayTest : public ::testing::Test {
protected:
    ReplayTest(std::string tag, std::vector<std::string> needed) : tag_(std::move(tag)), needed_(std::move(needed)) {}
    void SetUp() override;

    // A fresh copy of the demo drives in the scratch folder's `name`.
    std::filesystem::path prepare(const std::string& name);
    static std::filesystem::path campaign_dir(const std::filesystem::path& dir) { return dir / "c" / "VOSK"; }
    // A program of the build.
    static std::string program(const std::string& name);

    std::unique_ptr<TempFolder> folder_;
    std::filesystem::path root_;

private:
    std::string tag_;
    std::vector<std::string> needed_;
};

}  // namespace testing_support
