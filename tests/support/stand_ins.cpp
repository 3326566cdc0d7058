/*
 * Fills a program folder with links to one stub, tells the stub through environment variables
 * where to log and which real programs to start, and reads the log back. stubs() and real() come
 * before run(): real() only records a setting and makes no link, so a name needs stubs() as well.
 */
#include "tests/support/stand_ins.h"

#include <fstream>

#include "platform/ascii.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

const fs::path kBuildBin = VOSK_BIN_DIR;

}  // namespace

StandIns::StandIns(const fs::path& dir) : dir_(dir) { fs::create_directories(bin()); }

void StandIns::stubs(const std::vector<std::string>& names) {
    // create_symlink throws when the link is already there, so a name can be given only once per
    // folder.
    for (const std::string& name : names) fs::create_symlink(kBuildBin / "seq_stub_stage", bin() / name);
}

bool StandIns::real(const std::string& name) {
    const fs::path program = kBuildBin / name;
    if (!fs::exists(program)) return false;
    real_.push_back("SEQ_STUB_REAL_" + pc::upper(name) + "=" + program.string());
    return true;
}

std::vector<std::string> StandIns::environment() const {
    std::vector<std::string> env = {"VOSK_BIN=" + bin().string(), "SEQ_STUB_LOG=" + (dir_ / "log.txt").string()};
    env.insert(env.end(), real_.begin(), real_.end());
    return env;
}

ProgramRun StandIns::run(const std::string& program, const std::vector<std::string>& env,
                         const std::vector<std::string>& args) const {
    std::vector<std::string> all = env;
    for (const std::string& v : environment()) all.push_back(v);
    return spawn_and_capture((kBuildBin / program).string(), args, clean_environment(all));
}

std::vector<std::string> StandIns::log() const {
    std::vector<std::string> lines;
    // When no log has been written the stream fails to open and the result is an empty list.
    std::ifstream in(dir_ / "log.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace testing_support
