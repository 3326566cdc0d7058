// kt2 and the stand-in programs: a program folder whose programs are links to
// the logging stub (seq_stub_stage), which writes each command it is started
// with to a log and, where asked, then runs the build's real program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace testing_support {

class StandIns {
public:
    // The program folder `dir`/bin and the log `dir`/log.txt.
    explicit StandIns(const std::filesystem::path& dir);

    // Each of `names` in the program folder: a link to the stub.
    void stubs(const std::vector<std::string>& names);
    // The stub `name` runs the build's real program; false when that is not built.
    bool real(const std::string& name);

    std::filesystem::path bin() const { return dir_ / "bin"; }
    // The settings the stubs need: VOSK_BIN, SEQ_STUB_LOG, SEQ_STUB_REAL_*.
    std::vector<std::string> environment() const;
    // The build's `program` (kt2, or a stand-in on its own) with `args`, on the
    // clean environment with `env` and these settings; its output kept.
    ProgramRun run(const std::string& program, const std::vector<std::string>& env,
                   const std::vector<std::string>& args = {}) const;
    // The commands the stubs were started with, one a line.
    std::vector<std::string> log() const;

private:
    std::filesystem::path dir_;
    std::vector<std::string> real_;
};

}  // namespace testing_support
